#pragma once

#include <span>

namespace vtc
{
// The loudness weighting of the COMPARE level match, after the K-weighting of
// ITU-R BS.1770: a fourth-order high-pass near 38 Hz and a shelf rising to
// +4 dB above about 1.5 kHz. Weight j belongs to FFT bin j + 1 of an
// 8192-point frame at sampleRate; entries 0..4094 are filled.
void loudnessWeights (std::span<float> weights, double sampleRate) noexcept;

// The weighted power of one frame: the sum over bins 1..4095 of
// weight[bin - 1] * power[bin] (bin 0, DC, is left out), in double precision.
double weightedPower (std::span<const float> weights, std::span<const float> binPower) noexcept;
} // namespace vtc
