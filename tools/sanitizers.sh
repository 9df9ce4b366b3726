#!/usr/bin/env bash
# The test suite again under sanitizers, after the plain run of tools/test.sh:
#   1. AddressSanitizer + UndefinedBehaviorSanitizer (g++): every behaviour
#      test and the host validation suite, in build-asan/;
#   2. ThreadSanitizer (g++): the tests that run the audio, analysis,
#      reference and message threads at once, and the host validation suite
#      (the plug-in in a host, automated from another thread while it
#      processes), in build-tsan/;
#   3. RealtimeSanitizer (clang-22, when installed): the processor driven
#      through every feature inside a non-blocking context, in build-rtsan/
#      (linking the plain build's product library, see below).
# Elsewhere only our own sources and the tests are instrumented; the JUCE
# module objects are the plain build's and come from ccache (under TSan, those
# of the modules that hold JUCE's locks are instrumented too). Any report fails
# the run.
#
#   tools/sanitizers.sh [asan] [tsan] [rtsan]     (default: all three)
set -euo pipefail
cd "$(dirname "$0")/.."

# The precompiled headers' compiles are cached too (see CMakeLists.txt).
export CCACHE_SLOPPINESS=time_macros,pch_defines,include_file_mtime,include_file_ctime
export CCACHE_BASEDIR="$PWD"
# The build folder's path stays out of the cache key, so the module objects
# of every build folder are shared.
export CCACHE_NOHASHDIR=true
jobs=$(nproc)
supp="$PWD/tools/sanitizers"
steps=("$@")
[ ${#steps[@]} -eq 0 ] && steps=(asan tsan rtsan)

configure()   # folder, sanitizer list, extra cmake arguments
{
    local dir=$1 list=$2
    shift 2
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTIC_SANITIZE="$list" "$@" >/dev/null
}

# The threaded behaviours: processor life cycle (the analysis thread starts
# and stops with it), the analysis thread, the reference loader's runs and
# messages, undo across threads, and the stall watchdog running against a
# real audio thread and the message thread.
threaded_filter='ProcessorLifeCycle*:ProcessorHostFacing*:AnalysisThread*:ReferenceLoader*:ParamUndo*:StallWatchdogShell*'

for step in "${steps[@]}"; do
    case "$step" in
    asan)
        echo "== sanitizers: address + undefined behaviour (build-asan/)"
        configure build-asan address,undefined
        # What ctest runs: the tests, the host suite (which builds the VST3),
        # the standalone and the probe tool (its self-test). The benchmarks
        # run in the plain build only.
        cmake --build build-asan -j "$jobs" --target vantic_tests vantic_host_check VanticEQ_Standalone vantic-probe
        export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
        export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
        export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
        # Tests that move the pointer or focus windows share the one display,
        # so they run one at a time after the rest.
        on_screen='Window\.|InputContextGuard|HostEditor'
        (cd build-asan && ctest --output-on-failure -j "$jobs" -E "standalone_end_to_end|$on_screen" \
            && ctest --output-on-failure -j 1 -R "$on_screen")
        # The standalone application, damaged settings files included, under
        # the same sanitizers (JACK's shared registry: one run at a time).
        (cd build-asan && ctest --output-on-failure -R standalone_end_to_end)
        unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
        ;;
    tsan)
        echo "== sanitizers: threads (build-tsan/)"
        # The JUCE modules that hold JUCE's SpinLock and its other
        # synchronisation, the message queue, the value trees and the
        # parameters are instrumented here as well: a thread sanitizer that
        # cannot see them reports every access they guard. The drawing, file
        # format, device and DSP modules touch nothing across threads in what
        # runs here; their objects stay the plain build's.
        configure build-tsan thread \
            "-DVANTIC_SANITIZE_MODULES=juce_core;juce_events;juce_data_structures;juce_audio_basics;juce_audio_processors"
        # The threaded tests' own executable (tests/CMakeLists.txt): only their
        # files are compiled here.
        cmake --build build-tsan -j "$jobs" --target vantic_threaded_tests vantic_host_check
        export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$supp/tsan.supp"
        build-tsan/tests/vantic_threaded_tests --gtest_brief=1 --gtest_filter="$threaded_filter"
        # The host validation suite: the plug-in loaded through JUCE's VST3
        # hosting, its threads and the host's together. The long single-thread
        # tables (rates, layouts and per-sample automation) are left to the
        # plain and ASan runs: under TSan they take half an hour and exercise
        # no second thread.
        build-tsan/tests/vantic_host_check_artefacts/RelWithDebInfo/vantic_host_check --gtest_brief=1 \
            --gtest_filter='-Switches/*:ParameterClasses/*:RatesAndLayouts/*:HostEditor.*'
        unset TSAN_OPTIONS
        ;;
    rtsan)
        if ! command -v clang++-22 >/dev/null || ! clang++-22 -print-file-name=libclang_rt.rtsan-x86_64.a | grep -q /; then
            echo "== sanitizers: real-time skipped: clang-22 with libclang-rt-22-dev is not installed" >&2
            continue
        fi
        echo "== sanitizers: real time (build-rtsan/)"
        # Only the run's own file is compiled here, with the fuzzers' clang
        # configuration (tools/clang_build.sh); it links the plain build's
        # product library (brought up to date first), since the sanitizer
        # checks the calls made inside its non-blocking functions at run time,
        # in any code (tests/CMakeLists.txt).
        bash tools/build.sh --target VanticEQ >/dev/null
        product_library=$(ls "$PWD"/build/VanticEQ_artefacts/RelWithDebInfo/*_SharedCode.a)
        source tools/clang_build.sh
        configure build-rtsan realtime "${clang_cmake_args[@]}" "-DVANTIC_PRODUCT_LIBRARY=$product_library"
        cmake --build build-rtsan -j "$jobs" --target vantic_rtsan_run
        export RTSAN_OPTIONS="halt_on_error=1:print_stats_on_exit=0"
        export RTSAN_SYMBOLIZER_PATH=/usr/lib/llvm-22/bin/llvm-symbolizer
        build-rtsan/tests/vantic_rtsan_run --gtest_brief=1
        unset RTSAN_OPTIONS
        ;;
    *)
        echo "unknown step: $step" >&2
        exit 2
        ;;
    esac
done
echo "== sanitizers: no reports"
