#!/usr/bin/env bash
# Start-up bench (not a test): under Xvfb against the simulated mouse, the time from exec to the
# main window on screen, the resident memory after start and the idle CPU over 20 s; median of 5 runs.
# Usage: scripts/bench-start.sh [path to vextor-mouse]   (default: the release tree of scripts/run.sh)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="${1:-$root/build/release/bin/vextor-mouse}"
runs=5
idle_seconds=20
[ -x "$program" ] || { echo "No program at $program; build it with scripts/run.sh first." >&2; exit 1; }

probe_dir="$(mktemp -d)"
xvfb=
trap 'if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi; rm -rf "$probe_dir"' EXIT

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

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
clock_ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

first_frame=() rss=() idle_cpu=()
for run in $(seq "$runs"); do
    start=$(date +%s%N)
    HOME="$home" XDG_RUNTIME_DIR="$runtime" XDG_DATA_HOME= XDG_CONFIG_HOME= "$program" --simulated-mouse >/dev/null 2>&1 &
    pid=$!
    "$probe_dir/first-frame" || { echo "run $run: no painted main window" >&2; kill "$pid" 2>/dev/null; exit 1; }
    shown=$(date +%s%N)
    first_frame+=($(((shown - start) / 1000000)))
    sleep 1
    rss+=($(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"))
    before=$(cpu_ticks "$pid")
    sleep "$idle_seconds"
    after=$(cpu_ticks "$pid")
    idle_cpu+=($(awk -v t="$((after - before))" -v hz="$clock_ticks" -v s="$idle_seconds" \
        'BEGIN { printf "%.2f", 100 * t / hz / s }'))
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "run $run: first painted frame ${first_frame[-1]} ms, RSS ${rss[-1]} kB, idle CPU ${idle_cpu[-1]} %"
done

echo "median of $runs runs (goals: under 150 ms, under 60 MB, under 0.5 %):"
echo "  first painted frame: $(printf '%s\n' "${first_frame[@]}" | median) ms"
echo "  RSS after start: $(printf '%s\n' "${rss[@]}" | median) kB"
echo "  idle CPU: $(printf '%s\n' "${idle_cpu[@]}" | median) % of one core"
