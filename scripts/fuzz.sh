#!/usr/bin/env bash
# Builds the text services' fuzz targets with clang (only the layer's areas they use) and runs each
# for a while on its committed corpus; inputs it finds go to the build folder, the corpus is left
# as it is. A crash, a leak or undefined behaviour fails the run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build/fuzz}"
seconds="${FUZZ_SECONDS:-60}"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only" \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DVEXTOR_FUZZ=ON
cmake --build "$build" --target textserv_rtf_fuzzer textserv_engine_fuzzer
for target in rtf engine; do
    found="$build/found/$target"
    mkdir -p "$found"
    echo "Fuzzing textserv_${target}_fuzzer for ${seconds} s"
    "$build/bin/textserv_${target}_fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=30 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$found/" "$found" \
        "$root/platform/textserv/fuzz/corpus/$target"
done
