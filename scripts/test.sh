#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build/test}"

"$root/scripts/install-deps.sh"
# Line tables only: sanitizer reports keep file and line, and the build is lighter.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
    -DVEXTOR_SANITIZE=ON -DVEXTOR_TESTS=ON
start=$SECONDS
cmake --build "$build"
echo "Built in $((SECONDS - start)) s"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
# Two programs more than cores: the end-to-end programs spend much of their time waiting on their desktops.
ctest --test-dir "$build" --output-on-failure -j "$(($(nproc) + 2))" "$@"
