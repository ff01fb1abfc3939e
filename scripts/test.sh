#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: in a normal build and in a build
# with AddressSanitizer and UndefinedBehaviorSanitizer. Any failure fails the whole run.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
jobs=$(nproc)
failed=0

# run_suite BUILD_DIR BUILD_TYPE [cmake options...]; TEST_FILTER limits the tests run to a pattern.
run_suite() {
    local build_dir=$1 build_type=$2
    shift 2
    if ! scripts/setup.sh "$build_dir" "$build_type" -DVARIDA_WERROR=ON "$@"; then
        echo "== $build_dir: the build failed" >&2
        failed=1
        return
    fi
    echo "== Running the tests of $build_dir"
    if ! ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j "$jobs" --timeout 300 \
        ${TEST_FILTER:+--tests-regex "$TEST_FILTER"}; then
        failed=1
    fi
}

# run_whole_one LOG_DIR PROGRAM: runs one test program whole; on failure names its failed tests.
run_whole_one() {
    local log=$1/$(basename "$2").log
    if ! QT_QPA_PLATFORM=offscreen timeout 1800 "$2" >"$log" 2>&1; then
        echo "== $(basename "$2") failed when run whole (log: $log):" >&2
        grep -E '^\[  FAILED  \]' "$log" >&2 || tail -n 20 "$log" >&2
        return 1
    fi
}
export -f run_whole_one

# run_whole BUILD_DIR: every test program of the build once more, run whole as a developer runs it, so that
# its tests share one process (ctest runs each test in a process of its own).
run_whole() {
    local build_dir=$1
    mkdir -p "$build_dir/whole"
    echo "== Running the test programs of $build_dir whole"
    if ! ctest --test-dir "$build_dir" -N -V |
        sed -n 's/^[0-9]*: Test command: \([^ ]*\) "--gtest_filter=.*/\1/p' | sort -u |
        xargs -r -P "$jobs" -I{} bash -c 'run_whole_one "$0" "$1"' "$build_dir/whole" {}; then
        failed=1
    fi
}

run_suite build/test Debug
run_whole build/test

echo "== Starting Varida on a virtual display"
# Each check: its script and the folder that keeps its screenshots.
for check in desktop-check:desktop-check desktop-resize-check:desktop-resize desktop-check-links:desktop-check-links \
    desktop-check-stale-click:desktop-check-stale-click desktop-check-form-size:desktop-check-form-size \
    desktop-check-scroll:desktop-check-scroll desktop-check-damaged-index:desktop-check-damaged-index; do
    if ! "scripts/${check%%:*}.sh" build/test/app/varida "build/test/${check#*:}"; then
        failed=1
    fi
done

echo "== Checking the formatting"
if ! scripts/check-format.sh; then
    failed=1
fi

ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions=$root/tests/lsan.supp \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 run_suite build/asan RelWithDebInfo -DVARIDA_SANITIZE=ON

# The threading tests once more under ThreadSanitizer.
TSAN_OPTIONS=halt_on_error=1 VARIDA_BUILD_TARGET="runtime_tests data_tests" \
    TEST_FILTER='^(ProcessTest|ProcessEndDeathTest|EventLoopTest|ParallelScanTest)\.' \
    run_suite build/tsan RelWithDebInfo -DVARIDA_TSAN=ON

if ((failed)); then
    echo "== Some checks failed."
    exit 1
fi
echo "== Every check passed."
