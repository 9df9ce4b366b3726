#pragma once

#include <juce_dsp/juce_dsp.h>
#include <span>

namespace vtc
{
// Sizes of one spectrum frame: an 8192-sample ring, an 8192-point transform
// (16384-value work buffer), 4096 levels (bins 0..4095; Nyquist is dropped),
// and the 2048-sample hop between frames.
inline constexpr int frameSize = 8192;
inline constexpr int frameWorkSize = 2 * frameSize;
inline constexpr int frameBins = frameSize / 2;
inline constexpr int hopSize = 2048;
inline constexpr float floorDb = -140.0f;

// One spectrum frame of a ring of the newest 8192 samples, as the analysis
// thread and the reference loader both compute it:
// - the ring is copied into work oldest first, starting at 'oldest' (the
//   ring's write position) and wrapping; the RMS is taken on the way, before
//   windowing, and returned;
// - the second half of work is cleared, the first half multiplied by the
//   unnormalised Hann window (w[i] = 0.5 - 0.5 cos(2 pi i / 8191)) and
//   transformed (real, unscaled, magnitudes of the non-negative frequencies);
// - levelsDb[k] = 20 log10(|X[k]| / 2048) for k = 0..4095, floored at -140 dB.
//   A full-scale sine centred on a bin reads 0 dB.
//
// A frame holding a non-finite sample carries no usable spectrum: it reads
// -140 dB in every bin and an RMS of 0, so every level gate leaves it out.
// Buffers that are too small give the same silent result. No allocation, no
// lock; the caller owns every buffer and the FFT engine (order 13) and window.
float spectrumFrame (std::span<const float> ring,
                     int oldest,
                     std::span<float> work,
                     std::span<float> levelsDb,
                     const juce::dsp::FFT& fft,
                     const juce::dsp::WindowingFunction<float>& window) noexcept;
} // namespace vtc
