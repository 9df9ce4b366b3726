#!/usr/bin/env bash
# Rebuilds the peak finder's tree table from scratch and measures it: installs
# the Debian packages the pipeline needs, renders the material, dumps every
# candidate's features through vantic-probe, trains trees 1..199, writes
# insights/FindModelTrees.cpp, rebuilds the probe with it and writes
# tools/findmodel/REPORT.md from held-out listens (each listen also dumps its
# candidates, from which the baselines are measured). Under an hour on 8 cores.
#
# usage: tools/findmodel/rebuild.sh [WORK]   (WORK defaults to build/findmodel)
set -euo pipefail
cd "$(dirname "$0")/../.."
root="$PWD"
work="$(realpath -m "${1:-build/findmodel}")"
here="$root/tools/findmodel"
python=/usr/bin/python3   # Debian's interpreter, which python3-xgboost installs into
probe="$root/build/tools/vantic-probe"
previous=61bd2d7   # the table before the recorded-music material, which the adopted table replaced
started=$(date +%s)
stage() { echo "== $(date -u +%H:%M:%S) $*"; }

stage "Debian packages"
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    fluidsynth fluid-soundfont-gm musescore-general-soundfont python3-xgboost python3-numpy \
    sox libsox-fmt-base opus-tools \
    wesnoth-music warzone2100-music supertux-data neverball-data xmoto-data boswars-data openclonk-data \
    lincity-ng-data flare-game megaglest-data extremetuxracer-data pingus-data frozen-bubble-data \
    hydrogen-drumkits sonic-pi-samples >/dev/null

stage "probe"
bash tools/build.sh --target vantic-probe >/dev/null

rm -rf "$work"
mkdir -p "$work"
# The table of the last committed model before this pipeline, measured on the
# same held-out listens (re-run from their candidates) for comparison.
git show "$previous:insights/FindModelTrees.cpp" > "$work/previous-table.cpp"
cd "$here"
stage "material"
nice -n 10 "$python" material.py "$work"
stage "training features"
"$python" probe_runs.py "$probe" "$work" features train
stage "training"
nice -n 10 "$python" train.py "$work" "$root/insights/FindModelTrees.cpp"
"$python" write_table.py "$work" "$root/insights/FindModelTrees.cpp"

stage "probe with the new table"
(cd "$root" && bash tools/build.sh --target vantic-probe >/dev/null)
stage "held-out listens"
"$python" probe_runs.py "$probe" "$work" listen test
stage "report"
"$python" evaluate.py "$work" "$root/insights/FindModelTrees.cpp" "$here/REPORT.md" $(( $(date +%s) - started ))
stage "done"
