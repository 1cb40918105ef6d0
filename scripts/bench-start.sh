#!/usr/bin/env bash
# Start-up bench (not a test): under Xvfb against the simulated mouse, the time from exec to the
# main window mapped and to its first painted frame, the resident memory after start, and over 30 s of idle
# with the window shown and the update locations answering on this machine the processor time and the
# wake-ups (context switches of every thread); median of 5 runs. A program built with the layout answers
# (a tree configured with the tests) also tells where the time to its first frame went: loading, set-up,
# building the window with every page, the first paint. Then an ordinary GTK program of the desktop started
# the same way, the time to its window mapped beside ours ($VEXTOR_BENCH_PEER, default galculator, when
# installed). Then the window benchmark's repaint through the X server against the same frame offscreen,
# when it was built beside the program.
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
# viewable and its title bar holds drawn pixels (an unpainted window on Xvfb stays black), and prints
# when it saw the window mapped and painted (system clock, microseconds). With "map" it waits for any
# top-level window of at least 50 x 50 pixels to be mapped, as a peer program's window.
cc -O2 -o "$probe_dir/first-frame" -x c - -lX11 <<'PROBE'
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>
/* Windows come and go while the probe looks: their errors are not the probe's. */
static int ignore_error(Display* d, XErrorEvent* e)
{
    (void)d;
    (void)e;
    return 0;
}
static long long mapped_at = 0;
static int any_window = 0;
static long long now_us(void)
{
    struct timeval t;
    gettimeofday(&t, NULL);
    return (long long)t.tv_sec * 1000000 + t.tv_usec;
}
static int painted(Display* d, Window w)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable)
        return 0;
    if (any_window)
        return a.width >= 50 && a.height >= 50;
    if (a.width != 1400 || a.height != 788)
        return 0;
    if (!mapped_at)
        mapped_at = now_us();
    XImage* image = XGetImage(d, w, 300, 25, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel != 0;
}
int main(int argc, char** argv)
{
    any_window = argc > 1 && strcmp(argv[1], "map") == 0;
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
                    long long shown = now_us();
                    printf("%lld %lld\n", mapped_at ? mapped_at : shown, shown);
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
now_us() { echo $(($(date +%s%N) / 1000)); }
# One request to the layout answers of a test build: the answer line, or nothing.
ask_layout() {
    python3 - "$1" "$2" <<'ASK' 2>/dev/null || true
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.settimeout(5)
s.connect(sys.argv[1])
s.sendall((sys.argv[2] + "\n").encode())
print(s.makefile().readline().strip())
ASK
}
clock_ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Voluntary and involuntary context switches of every thread of the process.
switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches:/ { n += $2 } END { print n }'; }

# Other work on the machine moves every figure: its load is printed beside them (pin the bench with
# taskset -c N to keep its processor the same).
echo "load average before: $(cut -d ' ' -f 1-3 /proc/loadavg)"
first_frame=() mapped=() frame_cpu=() rss=() idle_cpu=() wakeups=()
loading=() setup=() building=() painting=() presenting=()
for run in $(seq "$runs"); do
    start=$(now_us)
    HOME="$home" XDG_RUNTIME_DIR="$runtime" XDG_DATA_HOME= XDG_CONFIG_HOME= VEXTOR_CONFIG_DIR="$config" \
        VEXTOR_EXTRA_CA_BUNDLE="$probe_dir/cert.pem" "$program" --simulated-mouse >/dev/null 2>&1 &
    pid=$!
    seen=$("$probe_dir/first-frame") || { echo "run $run: no painted main window" >&2; kill "$pid" 2>/dev/null; exit 1; }
    read -r map_us shown_us <<<"$seen"
    first_frame+=($(((shown_us - start) / 1000)))
    mapped+=($(((map_us - start) / 1000)))
    # The processor time of every thread until then: the share of the wait that a busy machine does not move.
    frame_cpu+=($(($(cpu_ticks "$pid") * 1000 / clock_ticks)))
    sleep 1
    # Where the time to the first frame went, from a program that answers layout requests.
    read -r ok entered configured built painted <<<"$(ask_layout "$runtime/vextor-mouse-layout-$pid.sock" start)"
    if [ "${ok:-}" = ok ]; then
        loading+=($(((entered - start) / 1000))) setup+=($(((configured - entered) / 1000)))
        building+=($(((built - configured) / 1000))) painting+=($(((painted - built) / 1000)))
        presenting+=($(((shown_us - painted) / 1000)))
    fi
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
    echo "run $run: mapped ${mapped[-1]} ms, first painted frame ${first_frame[-1]} ms (${frame_cpu[-1]} ms of processor time), RSS ${rss[-1]} kB, idle CPU ${idle_cpu[-1]} %, ${wakeups[-1]} wake-ups/s"
done

# A peer: an ordinary GTK program of the desktop, from exec to its window mapped, on the same server.
peer="${VEXTOR_BENCH_PEER:-galculator}"
peer_mapped=()
if command -v "$peer" >/dev/null; then
    for run in $(seq "$runs"); do
        start=$(now_us)
        HOME="$home" XDG_RUNTIME_DIR="$runtime" "$peer" >/dev/null 2>&1 &
        peer_pid=$!
        seen=$("$probe_dir/first-frame" map) || { echo "peer run $run: no window" >&2; kill "$peer_pid"; break; }
        read -r map_us _ <<<"$seen"
        peer_mapped+=($(((map_us - start) / 1000)))
        kill "$peer_pid"
        wait "$peer_pid" 2>/dev/null || true
        # The peer's window is gone before the next start.
        sleep 0.5
    done
fi

echo "median of $runs runs (goals: under 100 ms, under 80 ms, under 45 MB, under 0.05 %, under 2 wake-ups a second):"
echo "  main window mapped: $(printf '%s\n' "${mapped[@]}" | median) ms"
echo "  first painted frame: $(printf '%s\n' "${first_frame[@]}" | median) ms"
echo "  processor time to the first frame: $(printf '%s\n' "${frame_cpu[@]}" | median) ms"
if [ "${#loading[@]}" -gt 0 ]; then
    echo "  of which: loading $(printf '%s\n' "${loading[@]}" | median) ms, set-up $(printf '%s\n' "${setup[@]}" | median) ms," \
        "building the window $(printf '%s\n' "${building[@]}" | median) ms, first paint $(printf '%s\n' "${painting[@]}" | median) ms," \
        "on the server $(printf '%s\n' "${presenting[@]}" | median) ms"
else
    echo "  (where the time goes: a program built with the tests answers it)"
fi
if [ "${#peer_mapped[@]}" -gt 0 ]; then
    ours=$(printf '%s\n' "${mapped[@]}" | median)
    theirs=$(printf '%s\n' "${peer_mapped[@]}" | median)
    echo "  $peer's window mapped: $theirs ms; ours at $(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.2f", a / b }') times it (goal: at most 0.15)"
fi
echo "  RSS after start: $(printf '%s\n' "${rss[@]}" | median) kB"
echo "  idle CPU: $(printf '%s\n' "${idle_cpu[@]}" | median) % of one core"
echo "  idle wake-ups: $(printf '%s\n' "${wakeups[@]}" | median) a second across threads"

echo "load average after: $(cut -d ' ' -f 1-3 /proc/loadavg)"

window_bench="$program_dir/velora_window_bench"
if [ -x "$window_bench" ]; then
    echo "window benchmark (goal: through the X server under 1.3 times offscreen):"
    "$window_bench" repaint | sed 's/^/  /'
fi
