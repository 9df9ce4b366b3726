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
# Tests that drive a real window share one display and its pointer: they run
# one at a time, after the rest has run in parallel.
status=0
ctest --output-on-failure -j "$(nproc)" -E 'Window\.' "$@" || status=1
ctest --output-on-failure -R 'Window\.' "$@" || status=1
cd ..
[ "$status" -eq 0 ] || { echo "test suite failed"; exit 1; }

# ---- Sanitizers and the reference reader fuzzer (after the plain run) ------
# ASan+UBSan over the whole suite, TSan over the threaded tests, RTSan over the
# audio path (tools/sanitizers.sh), then a bounded reference reader fuzz run.
bash tools/sanitizers.sh
bash tests/fuzz/run_reference_fuzzer.sh 60
# ---- end of the sanitizers and the reference reader fuzzer ------------------

# ---- State record fuzzer (after the plain run) -------------------------------
# Arbitrary bytes as a saved state, for a bounded time; shares build-fuzz/ with
# the reference reader fuzzer.
bash tests/fuzz/run_state_fuzzer.sh 60
# ---- end of the state record fuzzer ------------------------------------------
