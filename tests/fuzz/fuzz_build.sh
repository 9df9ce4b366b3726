# Sourced by the fuzz scripts: one clang build in build-fuzz/ under address,
# undefined-behaviour and coverage instrumentation, shared by every fuzzer
# (so its configuration lives here once).
#
#   fuzz_build TARGET      configures build-fuzz/ and builds TARGET
# Also sets clang_cxx, the compiler it builds with.
fuzz_build_dir=build-fuzz
# clang-22 when installed, with the real-time sanitizer build's configuration
# (tools/clang_build.sh): the JUCE module objects are shared with that build.
source tools/clang_build.sh

fuzz_build() {
    local target=$1
    local jobs="${VANTIC_FUZZ_JOBS:-$(nproc)}"

    if ! command -v "$clang_cxx" >/dev/null; then
        echo "$target: $clang_cxx is not installed" >&2
        return 1
    fi

    export CCACHE_SLOPPINESS=time_macros,pch_defines,include_file_mtime,include_file_ctime
    export CCACHE_BASEDIR="$PWD"
    export CCACHE_NOHASHDIR=true

    cmake -S . -B "$fuzz_build_dir" -G Ninja "${clang_cmake_args[@]}" \
        -DVANTIC_SANITIZE=address,undefined,fuzzer-no-link >/dev/null
    cmake --build "$fuzz_build_dir" -j "$jobs" --target "$target"
}
