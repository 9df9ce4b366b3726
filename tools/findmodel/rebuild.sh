#!/usr/bin/env bash
# Rebuilds the peak finder's tree table from scratch and measures it: installs
# the Debian packages the pipeline needs, renders the material, dumps every
# candidate's features through vantic-probe, trains trees 1..199, writes
# insights/FindModelTrees.cpp, rebuilds the probe with it and writes
# tools/findmodel/REPORT.md from held-out listens. About half an hour on 8 cores.
#
# usage: tools/findmodel/rebuild.sh [WORK]   (WORK defaults to build/findmodel)
set -euo pipefail
cd "$(dirname "$0")/../.."
root="$PWD"
work="$(realpath -m "${1:-build/findmodel}")"
here="$root/tools/findmodel"
python=/usr/bin/python3   # Debian's interpreter, which python3-xgboost installs into
probe="$root/build/tools/vantic-probe"
started=$(date +%s)
stage() { echo "== $(date -u +%H:%M:%S) $*"; }

stage "Debian packages"
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    fluidsynth fluid-soundfont-gm wesnoth-music python3-xgboost python3-numpy sox libsox-fmt-base >/dev/null

stage "probe"
bash tools/build.sh --target vantic-probe >/dev/null

rm -rf "$work"
mkdir -p "$work"
cd "$here"
stage "material"
"$python" material.py "$work"
stage "training features"
"$python" probe_runs.py "$probe" "$work" features train
stage "training"
"$python" train.py "$work" "$root/insights/FindModelTrees.cpp"
"$python" write_table.py "$work" "$root/insights/FindModelTrees.cpp"

stage "probe with the new table"
(cd "$root" && bash tools/build.sh --target vantic-probe >/dev/null)
stage "held-out listens"
"$python" probe_runs.py "$probe" "$work" listen test
"$python" probe_runs.py "$probe" "$work" features test
stage "report"
"$python" evaluate.py "$work" "$root/insights/FindModelTrees.cpp" "$here/REPORT.md" $(( $(date +%s) - started ))
stage "done"
