#!/usr/bin/env bash
# Builds the text services' fuzz targets with clang (only the layer's areas they use), replays every
# kept regression input, then fuzzes each target on its committed corpus. A crash, a leak or undefined
# behaviour fails the run, and the input that caused it is kept under fuzz/regressions/<target>/ to be
# committed with the mend.
#
# By default the run is the same every time: a fixed seed and a fixed number of inputs per target,
# starting from the committed corpus alone. For a longer local search set FUZZ_SECONDS (time per target;
# the inputs found are then kept in the build folder from one run to the next) and, to repeat a run,
# FUZZ_SEED.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build/fuzz}"
fuzz="$root/platform/textserv/fuzz"
seconds="${FUZZ_SECONDS:-}"
seed="${FUZZ_SEED:-}"
[ -z "$seconds" ] && seed="${seed:-1}"
# About a minute each on one core of the CI machine; the targets run side by side.
declare -A runs=([rtf]=60000 [engine]=4000)

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only" \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DVEXTOR_FUZZ=ON
cmake --build "$build" --target textserv_rtf_fuzzer textserv_engine_fuzzer

replay_regressions() {
    local target="$1"
    local inputs=()
    [ -d "$fuzz/regressions/$target" ] && mapfile -t inputs < <(find "$fuzz/regressions/$target" -type f | sort)
    [ ${#inputs[@]} -eq 0 ] && return 0
    echo "Replaying ${#inputs[@]} regression inputs of textserv_${target}_fuzzer"
    "$build/bin/textserv_${target}_fuzzer" -timeout=30 -rss_limit_mb=2048 "${inputs[@]}"
}

fuzz_target() {
    local target="$1"
    local found="$build/found/$target" artifacts="$build/artifacts/$target"
    local limit=(-runs="${runs[$target]}")
    [ -n "$seconds" ] && limit=(-max_total_time="$seconds")
    [ -z "$seconds" ] && rm -rf "$found"
    rm -rf "$artifacts"
    mkdir -p "$found" "$artifacts"
    if "$build/bin/textserv_${target}_fuzzer" "${limit[@]}" ${seed:+-seed="$seed"} -max_len=4096 -timeout=30 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" "$found" "$fuzz/corpus/$target"; then
        return 0
    fi
    mkdir -p "$fuzz/regressions/$target"
    find "$artifacts" -type f -exec cp -t "$fuzz/regressions/$target" {} +
    echo "textserv_${target}_fuzzer failed; its input is kept in $fuzz/regressions/$target" >&2
    return 1
}

for target in rtf engine; do
    replay_regressions "$target"
done

declare -A pids
for target in rtf engine; do
    limit="${runs[$target]} inputs"
    [ -n "$seconds" ] && limit="$seconds s"
    echo "Fuzzing textserv_${target}_fuzzer: $limit, seed ${seed:-random}"
    fuzz_target "$target" >"$build/$target.log" 2>&1 &
    pids[$target]=$!
done
status=0
for target in rtf engine; do
    wait "${pids[$target]}" || status=1
    echo "== textserv_${target}_fuzzer"
    cat "$build/$target.log"
done
exit $status
