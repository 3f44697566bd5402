#!/usr/bin/env bash
# Long fuzz campaign: runs fuzz drivers with random seeds for as long as asked.
#   scripts/fuzz-long.sh [driver|all] [minutes] [build-dir]
# driver is one of xml, dumpconv, settings, firmware, replies (or all, the
# default, which runs the five side by side); minutes defaults to 30; the
# build folder (default build-asan) must hold the built drivers (target
# fuzz_all, best with -DQV_SANITIZE=ON). Each driver runs its files as the
# test command does, then chunk after chunk of inputs, each from a fresh
# random seed. A failure prints its seed and input number and saves the
# input into <build-dir>/fuzz-long/; the driver is then started again for
# the minutes left. The output of each driver goes to
# <build-dir>/fuzz-long/<driver>.log.
set -uo pipefail
cd "$(dirname "$0")/.."
which=${1:-all}
minutes=${2:-30}
build=${3:-build-asan}
out=$build/fuzz-long
mkdir -p "$out"
out=$(cd "$out" && pwd)
export QT_QPA_PLATFORM=offscreen

campaign() {
  local d=$1 exe=$build/tests/fuzz/fuzz_$1 args_file=$build/tests/fuzz/fuzz_$1.args
  local log=$out/fuzz_$1.log end failures=0 inputs=0 left args
  if [ ! -x "$exe" ] || [ ! -f "$args_file" ]; then
    echo "fuzz_$d: not built in $build (cmake --build $build --target fuzz_all)" >&2
    return 2
  fi
  mapfile -t args < "$args_file"
  : > "$log"
  end=$(($(date +%s) + $(awk "BEGIN { printf \"%d\", $minutes * 60 }")))
  while left=$((end - $(date +%s))) && [ "$left" -gt 0 ]; do
    "$exe" "${args[@]}" --minutes "$(awk "BEGIN { print $left / 60 }")" --save "$out" \
      >> "$log" 2>&1 || failures=$((failures + 1))
  done
  inputs=$(awk '/^seed [0-9]+: [0-9]+ inputs$/ { n += $3 } END { print n + 0 }' "$log")
  echo "fuzz_$d: $minutes min, $inputs inputs, $(grep -c '^seed ' "$log") seeds," \
    "$failures failures, $(grep -c '^input saved as' "$log") inputs saved (log $log)"
  [ "$failures" -eq 0 ]
}

if [ "$which" = all ]; then
  pids=()
  for d in xml dumpconv settings firmware replies; do
    campaign "$d" &
    pids+=($!)
  done
  status=0
  for p in "${pids[@]}"; do wait "$p" || status=1; done
  exit $status
fi
campaign "$which"
