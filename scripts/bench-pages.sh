#!/usr/bin/env bash
# Memory bench (not a test): the program's resident memory after start and after every page and dialog in
# English and in Chinese, driven on a private desktop (Xvfb with openbox) through its layout answers; each
# run a new user's first start, median of 5. It needs a tree built with the layout answers and without
# sanitizers; the bench and the program run on one processor, and the machine's load is printed beside
# the figures.
# Usage: scripts/bench-pages.sh [build folder] [processor]   (default: build/bench, processor 0)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/bench}"
processor="${2:-0}"
bench="$build/bin/vextor_page_tour_bench"
if [ ! -x "$bench" ]; then
    echo "No bench at $bench; build it with:" >&2
    echo "  cmake -S $root -B $build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXTOR_TESTS=ON -DVEXTOR_SANITIZE=OFF" >&2
    echo "  cmake --build $build --target vextor_page_tour_bench" >&2
    exit 1
fi
echo "load average before: $(cut -d ' ' -f 1-3 /proc/loadavg)"
taskset -c "$processor" "$bench" 5
echo "load average after: $(cut -d ' ' -f 1-3 /proc/loadavg)"
