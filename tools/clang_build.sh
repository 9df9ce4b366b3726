# Sourced by tools/sanitizers.sh (the real-time sanitizer's run, which
# compiles only its own file) and tests/fuzz/fuzz_build.sh (the fuzzers'
# build): the one clang configuration both use. Light optimisation and line
# tables only: quick to compile, and reports still name file and line.
#
# Sets clang_cxx (the compiler) and clang_cmake_args (the configure arguments).
if command -v clang++-22 >/dev/null; then
    clang_c=clang-22
    clang_cxx=clang++-22
    # JUCE 7.0.5's AudioPluginInstance has a constructor template that newer
    # clang rejects before it is ever used; parsing templates at their use,
    # as older compilers did, lets its headers through.
    clang_cxx_flags="-fdelayed-template-parsing -Wno-delayed-template-parsing-in-cxx20"
else
    clang_c=clang
    clang_cxx=clang++
    clang_cxx_flags=""
fi
clang_cmake_args=(
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
    "-DCMAKE_C_COMPILER=$clang_c" "-DCMAKE_CXX_COMPILER=$clang_cxx"
    "-DCMAKE_CXX_FLAGS=$clang_cxx_flags"
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG"
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG"
)
