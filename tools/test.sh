#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite
# (under a private Xvfb display, so editor and standalone tests get a screen).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
bash tools/build.sh

display=":$(( 90 + RANDOM % 400 ))"
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
for _ in $(seq 1 50); do
    xdpyinfo -display "$display" >/dev/null 2>&1 && break
    sleep 0.1
done
export DISPLAY="$display"

cd build
ctest --output-on-failure -j "$(nproc)" "$@"
