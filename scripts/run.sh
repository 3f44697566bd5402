#!/usr/bin/env bash
# Installs what is needed, builds, and starts QV36 in a working folder
# prepared with the example data files, talking to a simulated selector on a
# pseudo-terminal (under a virtual display when there is none).
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
bash scripts/install-deps.sh
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=ON
cmake --build build-run -j"$(nproc)" --target QV36 selector-sim dumpconv

work="$top/run"
mkdir -p "$work"
cp -n data/* "$work/" 2>/dev/null || true

simlog=$(mktemp)
displaylog=$(mktemp)
qv36=""
sim=""
xvfb=""
# Ends the program, the simulated selector and the virtual display this
# script started, and waits until they are gone.
cleanup() {
  for p in $qv36 $sim $xvfb; do kill "$p" 2>/dev/null || true; done
  for p in $qv36 $sim $xvfb; do wait "$p" 2>/dev/null || true; done
  rm -f "$simlog" "$displaylog"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
"$top/build-run/tests/selector-sim" > "$simlog" &
sim=$!
for _ in $(seq 100); do [ -s "$simlog" ] && break; sleep 0.1; done
port=$(head -n 1 "$simlog")
if [ -z "$port" ] || ! kill -0 "$sim" 2>/dev/null; then
  echo "run.sh: the simulated selector did not start" >&2
  exit 1
fi
echo "Simulated selector on $port"

# Point the settings file at the simulated selector's port.
awk -v port="$port" '
  BEGIN { done = 0; insec = 0 }
  { cr = ""; line = $0; if (sub(/\r$/, "", line)) cr = "\r" }
  line ~ /^[ \t]*\[/ { insec = (tolower(line) ~ /^[ \t]*\[settings\]/) }
  insec && tolower(line) ~ /^[ \t]*comport[ \t]*=/ { next }
  { print $0 }
  insec && !done && line ~ /^[ \t]*\[/ { print "ComPort=" port cr; done = 1 }
  END { if (!done) printf "[SETTINGS]\r\nComPort=%s\r\n", port }
' "$work/qv36.ini" > "$work/qv36.ini.new" 2>/dev/null || true
[ -s "$work/qv36.ini.new" ] && mv "$work/qv36.ini.new" "$work/qv36.ini"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # Xvfb takes a free display number itself and writes it once it takes
  # clients.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$displaylog" &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$displaylog" ] && break; kill -0 "$xvfb" 2>/dev/null || break; sleep 0.1; done
  number=$(head -n 1 "$displaylog")
  if [ -z "$number" ] || ! kill -0 "$xvfb" 2>/dev/null; then
    echo "run.sh: the virtual display did not start" >&2
    exit 1
  fi
  export DISPLAY=":$number"
  echo "No display: QV36 runs on the virtual display $DISPLAY"
fi
cd "$work"
# The program runs in the background while the script waits for it: bash
# runs a trap only between commands, so a signal that came while the program
# ran in the foreground would be handled only once the program had ended.
# A signal now ends the wait at once, and the trap ends the program, the
# simulated selector and the virtual display. The script ends with the
# program's exit status.
"$top/build-run/QV36" &
qv36=$!
status=0
wait "$qv36" || status=$?
qv36=""
exit "$status"
