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

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
export DISPLAY="$display"
for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.05; done

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
clock_ticks=$(getconf CLK_TCK)
mapped_windows() {
    local count=0 id
    for id in $(xwininfo -root -children -int 2>/dev/null | awk '/^ +[0-9]+ / { print $1 }'); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && count=$((count + 1))
    done
    echo "$count"
}
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

first_frame=() rss=() idle_cpu=()
for run in $(seq "$runs"); do
    baseline=$(mapped_windows)
    start=$(date +%s%N)
    "$program" --simulated-mouse >/dev/null 2>&1 &
    pid=$!
    # The main window counts as shown once a new top-level window is mapped on the otherwise empty screen.
    until [ "$(mapped_windows)" -gt "$baseline" ]; do
        kill -0 "$pid" 2>/dev/null || { echo "run $run: the program exited before showing a window" >&2; exit 1; }
        sleep 0.002
    done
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
    echo "run $run: first window ${first_frame[-1]} ms, RSS ${rss[-1]} kB, idle CPU ${idle_cpu[-1]} %"
done

echo "median of $runs runs (goals: under 150 ms, under 60 MB, under 0.5 %):"
echo "  first window: $(printf '%s\n' "${first_frame[@]}" | median) ms"
echo "  RSS after start: $(printf '%s\n' "${rss[@]}" | median) kB"
echo "  idle CPU: $(printf '%s\n' "${idle_cpu[@]}" | median) % of one core"
