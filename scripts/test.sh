#!/usr/bin/env bash
# Set-up, then the whole test suite headless: the build without Qt (which
# proves the engine needs no GUI), the normal build, and the build under
# AddressSanitizer and UndefinedBehaviorSanitizer, whose summary ends it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

run_suite() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@"
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" -j "$jobs" --output-on-failure
}

echo "== build without Qt"
run_suite build-noqt -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVENDEL_WITH_QT=OFF -DCORVENDEL_BENCHMARKS=OFF
echo "== normal build, the benchmarks compiled too"
run_suite build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVENDEL_BENCHMARKS=ON
echo "== AddressSanitizer and UndefinedBehaviorSanitizer"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DCORVENDEL_SANITIZE=ON -DCORVENDEL_BENCHMARKS=OFF
