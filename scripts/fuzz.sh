#!/usr/bin/env bash
# Builds the fuzz targets with clang (the readers of outside input and only what they use), replays every kept
# regression input, then fuzzes each target on its committed corpus. A crash, a leak or undefined behaviour
# fails the run, and the input that caused it is kept under the target's fuzz/regressions/<target>/ to be
# committed with the mend.
#
# By default the run is the same every time: a fixed seed and a fixed number of inputs per target,
# starting from the committed corpus alone. For a longer local search set FUZZ_SECONDS (time per target;
# the inputs found are then kept in the build folder from one run to the next) and, to repeat a run,
# FUZZ_SEED.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build/fuzz}"
seconds="${FUZZ_SECONDS:-}"
seed="${FUZZ_SEED:-}"
[ -z "$seconds" ] && seed="${seed:-1}"
targets=(rtf engine profile archive)
declare -A program=([rtf]=textserv_rtf_fuzzer [engine]=textserv_engine_fuzzer [profile]=profile_file_fuzzer
    [archive]=archive_fuzzer)
# The folder of each target's corpus/<target>/ and regressions/<target>/.
declare -A folder=([rtf]=platform/textserv/fuzz [engine]=platform/textserv/fuzz [profile]=app/storage/profiles/fuzz
    [archive]=app/device/update/fuzz)
# About a minute each on one core of the CI machine; the targets run side by side.
declare -A runs=([rtf]=60000 [engine]=4000 [profile]=20000 [archive]=20000)

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only" \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DVEXTOR_FUZZ=ON
programs=()
for target in "${targets[@]}"; do
    programs+=("${program[$target]}")
done
cmake --build "$build" --target "${programs[@]}"

replay_regressions() {
    local target="$1"
    local kept="$root/${folder[$target]}/regressions/$target"
    local inputs=()
    [ -d "$kept" ] && mapfile -t inputs < <(find "$kept" -type f | sort)
    [ ${#inputs[@]} -eq 0 ] && return 0
    echo "Replaying ${#inputs[@]} regression inputs of ${program[$target]}"
    "$build/bin/${program[$target]}" -timeout=30 -rss_limit_mb=2048 "${inputs[@]}"
}

fuzz_target() {
    local target="$1"
    local found="$build/found/$target" artifacts="$build/artifacts/$target"
    local kept="$root/${folder[$target]}/regressions/$target"
    local limit=(-runs="${runs[$target]}")
    [ -n "$seconds" ] && limit=(-max_total_time="$seconds")
    [ -z "$seconds" ] && rm -rf "$found"
    rm -rf "$artifacts"
    mkdir -p "$found" "$artifacts"
    if "$build/bin/${program[$target]}" "${limit[@]}" ${seed:+-seed="$seed"} -max_len=4096 -timeout=30 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" "$found" \
        "$root/${folder[$target]}/corpus/$target"; then
        return 0
    fi
    mkdir -p "$kept"
    find "$artifacts" -type f -exec cp -t "$kept" {} +
    echo "${program[$target]} failed; its input is kept in $kept" >&2
    return 1
}

for target in "${targets[@]}"; do
    replay_regressions "$target"
done

declare -A pids
for target in "${targets[@]}"; do
    limit="${runs[$target]} inputs"
    [ -n "$seconds" ] && limit="$seconds s"
    echo "Fuzzing ${program[$target]}: $limit, seed ${seed:-random}"
    fuzz_target "$target" >"$build/$target.log" 2>&1 &
    pids[$target]=$!
done
# The logs of the targets that failed come last, so that the end of the run's output shows what failed.
failed=()
for target in "${targets[@]}"; do
    wait "${pids[$target]}" || { failed+=("$target"); continue; }
    echo "== ${program[$target]}"
    cat "$build/$target.log"
done
for target in "${failed[@]}"; do
    echo "== ${program[$target]} FAILED"
    cat "$build/$target.log"
done
[ ${#failed[@]} -eq 0 ] || { echo "Fuzzing failed: ${failed[*]}" >&2; exit 1; }
