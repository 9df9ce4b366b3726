#!/usr/bin/env bash
# The state record fuzzer: builds the product with clang under address,
# undefined-behaviour and coverage instrumentation in build-fuzz/ (the same
# configuration as the reference reader fuzzer, so the two share one build),
# then feeds arbitrary bytes to setStateInformation for a bounded time,
# starting from the crafted records in tests/fuzz/corpus/.
#
#   tests/fuzz/run_state_fuzzer.sh [seconds]     (default 60; longer by hand)
#
# New inputs the fuzzer finds go to a scratch folder, never into the tree; a
# crash leaves its input in build-fuzz/state-fuzz-artifacts/.
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds="${1:-60}"
source tests/fuzz/fuzz_build.sh
build=$fuzz_build_dir
runtime_dir=$("$clang_cxx" --print-runtime-dir 2>/dev/null || true)
if ! ls "$runtime_dir"/libclang_rt.fuzzer*.a >/dev/null 2>&1 \
   && ! "$clang_cxx" -print-file-name=libclang_rt.fuzzer-x86_64.a | grep -q /; then
    echo "state fuzzer: clang's libFuzzer runtime is not installed (libclang-rt-dev)" >&2
    exit 1
fi
fuzz_build vantic_state_fuzzer

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/state-fuzz-artifacts"
"$build/tests/vantic_state_fuzzer" \
    -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -max_len=65536 \
    -artifact_prefix="$build/state-fuzz-artifacts/" -print_final_stats=1 \
    "$work" tests/fuzz/corpus
