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
"$top/build-run/tests/selector-sim" > "$simlog" &
sim=$!
xvfb=""
cleanup() { kill "$sim" 2>/dev/null || true; [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true; rm -f "$simlog"; }
trap cleanup EXIT
for _ in $(seq 50); do [ -s "$simlog" ] && break; sleep 0.1; done
port=$(head -n 1 "$simlog")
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
  Xvfb :77 -screen 0 1280x1024x24 &
  xvfb=$!
  export DISPLAY=:77
  sleep 1
  echo "No display: QV36 runs on the virtual display :77"
fi
cd "$work"
"$top/build-run/QV36"
