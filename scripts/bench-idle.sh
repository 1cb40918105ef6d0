#!/usr/bin/env bash
# Idle bench (not a test): the program against the simulated mouse (a wired mouse and a receiver with its
# linked mouse) under a private Xvfb, left alone. Over 30 s it counts the wake-ups of all the process's
# threads (the change of voluntary plus involuntary context switches in /proc/PID/task/*/status) and their
# time on the CPU (/proc/PID/task/*/schedstat, in nanoseconds); median of 5 runs. With --threads it also
# prints each thread's wake-ups in the last run.
# Usage: scripts/bench-idle.sh [--threads] [path to vextor-mouse]   (default: the tree of scripts/run.sh)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
show_threads=0
if [ "${1:-}" = "--threads" ]; then
    show_threads=1
    shift
fi
program="${1:-$root/build/release/bin/vextor-mouse}"
runs=5
settle_seconds=3
idle_seconds=30
[ -x "$program" ] || { echo "No program at $program; build it with scripts/run.sh first." >&2; exit 1; }

work="$(mktemp -d)"
xvfb=""
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and names it on the descriptor.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

# One user for every run; a private runtime folder, so that no copy running elsewhere holds the
# single-instance lock or the simulated mouse's control socket.
home="$work/home"
runtime="$work/runtime"
mkdir "$home"
mkdir -m 700 "$runtime"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%d", n }'; }
# "tid name switches" for every thread of the process.
thread_switches() {
    for status in /proc/"$1"/task/*/status; do
        awk -v tid="$(basename "$(dirname "$status")")" \
            '/^Name:/ { name = $2 } /ctxt_switches:/ { n += $2 } END { print tid, name, n }' "$status" 2>/dev/null || true
    done
}
total_switches() { thread_switches "$1" | awk '{ n += $3 } END { print n + 0 }'; }

wakeups=() cpu=()
for run in $(seq "$runs"); do
    HOME="$home" XDG_RUNTIME_DIR="$runtime" XDG_DATA_HOME= XDG_CONFIG_HOME= "$program" --simulated-mouse \
        >/dev/null 2>&1 &
    pid=$!
    sleep "$settle_seconds"
    kill -0 "$pid" 2>/dev/null || { echo "run $run: the program ended" >&2; exit 1; }
    thread_switches "$pid" >"$work/before"
    switches_before=$(total_switches "$pid")
    ns_before=$(cpu_ns "$pid")
    sleep "$idle_seconds"
    switches_after=$(total_switches "$pid")
    ns_after=$(cpu_ns "$pid")
    thread_switches "$pid" >"$work/after"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=""
    wakeups+=($(awk -v n="$((switches_after - switches_before))" -v s="$idle_seconds" 'BEGIN { printf "%.2f", n / s }'))
    cpu+=($(awk -v n="$((ns_after - ns_before))" -v s="$idle_seconds" 'BEGIN { printf "%.4f", 100 * n / 1e9 / s }'))
    echo "run $run: ${wakeups[-1]} wake-ups/s, CPU ${cpu[-1]} %"
done

if [ "$show_threads" = 1 ]; then
    echo "wake-ups/s by thread in the last run:"
    join <(sort "$work/before") <(sort "$work/after") |
        awk -v s="$idle_seconds" '{ printf "  %-8s %-16s %.2f\n", $1, $2, ($5 - $3) / s }' | sort -k3 -rn
fi

echo "median of $runs runs (goals: under 2 wake-ups/s, under 0.05 % CPU):"
echo "  wake-ups: $(printf '%s\n' "${wakeups[@]}" | median) per second"
echo "  CPU: $(printf '%s\n' "${cpu[@]}" | median) % of one core"
