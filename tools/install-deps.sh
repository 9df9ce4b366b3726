#!/usr/bin/env bash
# Installs the Debian packages the product needs to build, run and test.
# Idempotent: only missing packages are installed. Needs root or sudo.
set -euo pipefail

packages=(
    # toolchain and JUCE
    g++ cmake ninja-build pkg-config ccache juce-modules-source
    libjack-jackd2-dev libx11-dev fonts-dejavu-core
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev valgrind
    xvfb xdotool x11-utils imagemagick jackd2 sox sndfile-tools
    clang libclang-rt-14-dev
    # the real-time sanitizer (tools/sanitizers.sh)
    clang-22 libclang-rt-22-dev
    # the spectrum frames' transform (FFTW, single precision)
    libfftw3-dev
    # reference decoding: Opus, and M4A/MP4/AAC through FFmpeg
    libopusfile-dev libavformat-dev libavcodec-dev libswresample-dev libavutil-dev
    # encoders the reference-format tests make their fixtures with
    opus-tools ffmpeg lame
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
