# Sourced by the fuzz scripts: one clang build in build-fuzz/ under address,
# undefined-behaviour and coverage instrumentation, shared by every fuzzer
# (so its configuration lives here once). Light optimisation and line tables
# only: quick to compile, and reports still name file and line.
#
#   fuzz_build TARGET      configures build-fuzz/ and builds TARGET
fuzz_build_dir=build-fuzz

fuzz_build() {
    local target=$1
    local jobs="${VANTIC_FUZZ_JOBS:-$(nproc)}"

    if ! command -v clang++ >/dev/null; then
        echo "$target: clang++ is not installed" >&2
        return 1
    fi

    export CCACHE_SLOPPINESS=time_macros
    export CCACHE_BASEDIR="$PWD"
    export CCACHE_NOHASHDIR=true

    cmake -S . -B "$fuzz_build_dir" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" \
        "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" \
        -DVANTIC_SANITIZE=address,undefined,fuzzer-no-link >/dev/null
    cmake --build "$fuzz_build_dir" -j "$jobs" --target "$target"
}
