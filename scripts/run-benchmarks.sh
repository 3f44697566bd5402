#!/usr/bin/env bash
# Runs the five speed benchmarks against selector-sim (paced like a 9600 baud
# line), then the file benchmark, and prints each figure beside its goal. Run
# it on a quiet machine:
#   scripts/run-benchmarks.sh [build-dir [release-build-dir]]
#       (default: build and build-rel)
# The build folder must hold a build of the tests (cmake --build build); the
# file benchmark runs from the Release build when there is one
# (cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release &&
#  cmake --build build-rel --target file-bench), else from the first folder.
set -u
cd "$(dirname "$0")/.."
build=${1:-build}
release=${2:-build-rel}
[ -x "$release/bench/file-bench" ] || release=$build
export QT_QPA_PLATFORM=offscreen
status=0

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"

run() { # title, then the command; prints the benchmark's own result lines
    local title=$1
    shift
    echo
    echo "== $title"
    local out
    out=$("$@" 2>&1)
    local rc=$?
    printf '%s\n' "$out" | grep -E 'floor|core|ratio|goal' | grep -vE '^\[|Expected|Which is|^  '
    if [ $rc -ne 0 ]; then
        echo "   (goal missed or run failed: exit code $rc)"
        status=1
    fi
}

gtest() { # test program, filter
    "$build/tests/$1" --gtest_also_run_disabled_tests --gtest_filter="$2"
}

run "Link: identification (goal 1.05 x floor) and waiting (goal below 5 % of a core)" \
    "$build/bench/link-bench"
run "Selector test window polling for 30 s (goal below 5 % of a core)" \
    gtest test_checks 'SelectorTestBenchmark.*'
run "Upload and Download of the example template (goal 1.05 x floor)" \
    gtest test_exchange 'TransferBenchmark.*'
run "Firmware of 4,000 records at 9600 baud (goal 1.05 x floor)" \
    gtest test_tools 'FirmwareBenchmark.*'
run "File Open, File Save, start-up and the chooser with big templates ($release)" \
    "$release/bench/file-bench"

echo
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
exit $status
