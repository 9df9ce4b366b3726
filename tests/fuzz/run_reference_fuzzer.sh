#!/usr/bin/env bash
# The reference reader fuzzer: builds the product with clang under address,
# undefined-behaviour and coverage instrumentation in build-fuzz/ (the same
# configuration as the state fuzzer, so the two share one build), makes a
# small seed corpus of real files in every reference format, then feeds
# arbitrary bytes to the readers for a bounded time.
#
#   tests/fuzz/run_reference_fuzzer.sh [seconds]     (default 60; longer by hand)
#
# New inputs go to a scratch folder, never into the tree; a crash leaves its
# input in build-fuzz/reference-fuzz-artifacts/.
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds="${1:-60}"
source tests/fuzz/fuzz_build.sh
build=$fuzz_build_dir
fuzz_build vantic_reference_fuzzer

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/seeds" "$work/found" "$build/reference-fuzz-artifacts"

# Seeds: a quarter second of a two-tone stereo signal in each format the
# encoders on this machine can write (missing encoders only shrink the corpus).
sox -n -r 44100 -c 2 -b 16 "$work/seeds/tone.wav" synth 0.25 sine 440 sine 1250 2>/dev/null || true
if [ -f "$work/seeds/tone.wav" ]; then
    src="$work/seeds/tone.wav"
    sox "$src" "$work/seeds/tone.aiff" 2>/dev/null || true
    sox "$src" "$work/seeds/tone.flac" 2>/dev/null || true
    sox "$src" -b 24 "$work/seeds/tone24.wav" 2>/dev/null || true
    ffmpeg -loglevel error -y -i "$src" -c:a libvorbis "$work/seeds/tone.ogg" 2>/dev/null \
        || ffmpeg -loglevel error -y -i "$src" -c:a vorbis -strict -2 "$work/seeds/tone.ogg" 2>/dev/null || true
    opusenc --quiet "$src" "$work/seeds/tone.opus" 2>/dev/null || true
    ffmpeg -loglevel error -y -i "$src" -c:a aac "$work/seeds/tone.m4a" 2>/dev/null || true
    lame --quiet "$src" "$work/seeds/tone.mp3" 2>/dev/null || true
fi
echo "reference fuzzer: $(ls "$work/seeds" | wc -l) seed files: $(ls "$work/seeds" | tr '\n' ' ')"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
# Leaks inside system libraries we do not own (each with its reason there).
export LSAN_OPTIONS="suppressions=$PWD/tools/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
"$build/tests/vantic_reference_fuzzer" \
    -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -max_len=262144 \
    -artifact_prefix="$build/reference-fuzz-artifacts/" -print_final_stats=1 \
    "$work/found" "$work/seeds"
