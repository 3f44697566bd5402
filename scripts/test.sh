#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Debug
cmake --build build -j"$jobs"
export QT_QPA_PLATFORM=offscreen
(cd build && ctest --output-on-failure -j"$jobs" -E '^fuzz')
# The fuzz drivers run their files and a fixed number of inputs from fixed
# seeds under the address and undefined-behaviour sanitizers, and so do the
# tests of errors raised inside handlers (tests/sanitize).
if [ -f tests/fuzz/CMakeLists.txt ]; then
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON
  cmake --build build-asan -j"$jobs" --target fuzz_all test_sanitize
  # The drivers' own lines (the files and seeds each ran) are printed; the
  # whole output of the drivers is shown when one fails.
  fuzzlog=build-asan/fuzz-tests.log
  if (cd build-asan && ctest -V -j"$jobs" -R '^fuzz') > "$fuzzlog" 2>&1; then
    grep -E '^[0-9]+: (seed |[0-9]+ files|[0-9]+ inputs in all)|Test +#[0-9]+: fuzz' "$fuzzlog"
  else
    cat "$fuzzlog"
    exit 1
  fi
  (cd build-asan && ctest --output-on-failure -j"$jobs" -R '^Sanitized\.')
fi
