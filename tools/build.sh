#!/usr/bin/env bash
# Configures and builds the product in build/ (RelWithDebInfo), using ccache
# when present. Extra arguments are passed to the build (e.g. --target X).
set -euo pipefail
cd "$(dirname "$0")/.."

# The precompiled headers' compiles are cached too (see CMakeLists.txt).
export CCACHE_SLOPPINESS=time_macros,pch_defines,include_file_mtime,include_file_ctime
export CCACHE_BASEDIR="$PWD"
# The build folder stays out of the cache key, so the sanitizer builds
# (tools/sanitizers.sh) reuse these JUCE module objects.
export CCACHE_NOHASHDIR=true
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs" "$@"
