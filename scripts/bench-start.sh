#!/usr/bin/env bash
# Start-up bench (not a test): under Xvfb against the simulated mouse, the time from exec to the
# main window on screen, the resident memory after start, and over 30 s of idle with the window shown
# and the update locations answering on this machine the processor time and the wake-ups (context
# switches of every thread); median of 5 runs. Then the window benchmark's repaint through the X server
# against the same frame offscreen, when it was built beside the program.
# Usage: scripts/bench-start.sh [path to vextor-mouse]   (default: the release tree of scripts/run.sh)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="${1:-$root/build/release/bin/vextor-mouse}"
runs=5
idle_seconds=30
[ -x "$program" ] || { echo "No program at $program; build it with scripts/run.sh first." >&2; exit 1; }

probe_dir="$(mktemp -d)"
xvfb=
server=
trap 'for p in $xvfb $server; do kill "$p" 2>/dev/null || true; done; rm -rf "$probe_dir"' EXIT

# The server picks a free display number itself and writes it once it accepts clients.
display_file="$probe_dir/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$display_file" &
xvfb=$!
for _ in $(seq 200); do [ -s "$display_file" ] && break; sleep 0.05; done
[ -s "$display_file" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$display_file")"

# One user for every run: the first start makes the data folder, the later ones start as a user's would.
home="$probe_dir/home"
mkdir "$home"
# A private runtime folder: a copy of the program already running elsewhere holds the single-instance
# lock under the shared one, and a run started beside it would quit at once.
runtime="$probe_dir/runtime"
mkdir -m 700 "$runtime"

# The first frame: a small X client that waits until a top-level window of the main window's size is
# viewable and its title bar holds drawn pixels (an unpainted window on Xvfb stays black).
cc -O2 -o "$probe_dir/first-frame" -x c - -lX11 <<'PROBE'
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <time.h>
/* Windows come and go while the probe looks: their errors are not the probe's. */
static int ignore_error(Display* d, XErrorEvent* e)
{
    (void)d;
    (void)e;
    return 0;
}
static int painted(Display* d, Window w)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable || a.width != 1400 || a.height != 788)
        return 0;
    XImage* image = XGetImage(d, w, 300, 25, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel != 0;
}
int main(void)
{
    Display* d = XOpenDisplay(NULL);
    if (!d)
        return 1;
    XSetErrorHandler(ignore_error);
    for (int i = 0; i < 60000; ++i) {
        Window root, parent, *children = NULL;
        unsigned int count = 0;
        if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
            for (unsigned int c = 0; c < count; ++c) {
                if (painted(d, children[c])) {
                    XFree(children);
                    return 0;
                }
            }
            if (children)
                XFree(children);
        }
        struct timespec pause = { 0, 1000000 };
        nanosleep(&pause, NULL);
    }
    return 1;
}
PROBE

# The update locations on an HTTPS server of this machine, with a certificate the program is told to
# trust, giving the versions the program and the simulated wired mouse already have: the checks run and
# offer nothing.
site="$probe_dir/site"
mkdir -p "$site/sw" "$site/fw/mouse"
echo "1.0.0" >"$site/sw/version"
echo "100" >"$site/fw/mouse/version"
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
    -keyout "$probe_dir/key.pem" -out "$probe_dir/cert.pem" 2>/dev/null
port=$((20000 + RANDOM % 20000))
(cd "$site" && exec openssl s_server -quiet -WWW -accept "127.0.0.1:$port" -cert "$probe_dir/cert.pem" \
    -key "$probe_dir/key.pem") >/dev/null 2>&1 &
server=$!
for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break; sleep 0.05; done
config="$probe_dir/config"
mkdir -p "$config/device"
program_dir="$(dirname "$program")"
sed "s|<upgrade url=\"[^\"]*\"|<upgrade url=\"https://127.0.0.1:$port/sw/\"|" "$program_dir/config.xml" >"$config/config.xml"
for model in "$program_dir"/device/*.xml; do
    sed "s|<firmware url=\"[^\"]*\"|<firmware url=\"https://127.0.0.1:$port/fw\"|" "$model" >"$config/device/$(basename "$model")"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
clock_ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Voluntary and involuntary context switches of every thread of the process.
switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches:/ { n += $2 } END { print n }'; }

# Other work on the machine moves every figure: its load is printed beside them (pin the bench with
# taskset -c N to keep its processor the same).
echo "load average before: $(cut -d ' ' -f 1-3 /proc/loadavg)"
first_frame=() frame_cpu=() rss=() idle_cpu=() wakeups=()
for run in $(seq "$runs"); do
    start=$(date +%s%N)
    HOME="$home" XDG_RUNTIME_DIR="$runtime" XDG_DATA_HOME= XDG_CONFIG_HOME= VEXTOR_CONFIG_DIR="$config" \
        VEXTOR_EXTRA_CA_BUNDLE="$probe_dir/cert.pem" "$program" --simulated-mouse >/dev/null 2>&1 &
    pid=$!
    "$probe_dir/first-frame" || { echo "run $run: no painted main window" >&2; kill "$pid" 2>/dev/null; exit 1; }
    shown=$(date +%s%N)
    first_frame+=($(((shown - start) / 1000000)))
    # The processor time of every thread until then: the share of the wait that a busy machine does not move.
    frame_cpu+=($(($(cpu_ticks "$pid") * 1000 / clock_ticks)))
    sleep 1
    rss+=($(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"))
    before=$(cpu_ticks "$pid")
    switched=$(switches "$pid")
    sleep "$idle_seconds"
    after=$(cpu_ticks "$pid")
    idle_cpu+=($(awk -v t="$((after - before))" -v hz="$clock_ticks" -v s="$idle_seconds" \
        'BEGIN { printf "%.3f", 100 * t / hz / s }'))
    wakeups+=($(awk -v n="$(($(switches "$pid") - switched))" -v s="$idle_seconds" 'BEGIN { printf "%.2f", n / s }'))
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "run $run: first painted frame ${first_frame[-1]} ms (${frame_cpu[-1]} ms of processor time), RSS ${rss[-1]} kB, idle CPU ${idle_cpu[-1]} %, ${wakeups[-1]} wake-ups/s"
done

echo "median of $runs runs (goals: under 120 ms, under 60 MB, under 0.05 %, under 2 wake-ups a second):"
echo "  first painted frame: $(printf '%s\n' "${first_frame[@]}" | median) ms"
echo "  processor time to the first frame: $(printf '%s\n' "${frame_cpu[@]}" | median) ms"
echo "  RSS after start: $(printf '%s\n' "${rss[@]}" | median) kB"
echo "  idle CPU: $(printf '%s\n' "${idle_cpu[@]}" | median) % of one core"
echo "  idle wake-ups: $(printf '%s\n' "${wakeups[@]}" | median) a second across threads"

echo "load average after: $(cut -d ' ' -f 1-3 /proc/loadavg)"

window_bench="$program_dir/velora_window_bench"
if [ -x "$window_bench" ]; then
    echo "window benchmark (goal: through the X server under 1.3 times offscreen):"
    "$window_bench" repaint | sed 's/^/  /'
fi
