#!/usr/bin/env bash
# Builds as scripts/test.sh does and runs the same tests while every core of
# the machine is kept busy by a loop of our own, to show that the suite holds
# on a busy machine. The loops are ended by their process ids on every exit.
#   QV_LOAD_LOOPS  number of busy loops (default: nproc)
#   QV_TEST_JOBS   tests run side by side (default: nproc, as scripts/test.sh)
#   QV_BUILD_JOBS  jobs of the build (default: nproc)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=${QV_TEST_JOBS:-$(nproc)}
loops=${QV_LOAD_LOOPS:-$(nproc)}
cmake -S . -B build -DCMAKE_BUILD_TYPE=Debug
cmake --build build -j"${QV_BUILD_JOBS:-$(nproc)}"

pids=()
stop_load() {
  if [ ${#pids[@]} -gt 0 ]; then
    kill "${pids[@]}" 2>/dev/null || true
    wait "${pids[@]}" 2>/dev/null || true
    pids=()
  fi
}
trap stop_load EXIT
trap 'exit 130' INT TERM HUP

for _ in $(seq "$loops"); do
  (while :; do :; done) &
  pids+=($!)
done
# The highest one-minute load average seen while the tests run.
peak=build/load-peak.txt
cut -d' ' -f1 /proc/loadavg >"$peak"
(while :; do
  now=$(cut -d' ' -f1 /proc/loadavg)
  awk -v a="$now" -v b="$(cat "$peak")" 'BEGIN { exit !(a > b) }' && echo "$now" >"$peak"
  sleep 5
done) &
pids+=($!)
echo "load: $loops busy loops (process ids ${pids[*]:0:$loops}), tests: -j$jobs"

export QT_QPA_PLATFORM=offscreen
status=0
(cd build && ctest --output-on-failure -j"$jobs" -E '^fuzz') || status=$?
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg); highest one-minute average seen: $(cat "$peak")"
stop_load
exit "$status"
