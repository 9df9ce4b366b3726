#pragma once

#include "insights/SpectrumTransform.h"

#include <span>

namespace vtc
{
// Sizes of one spectrum frame: an 8192-sample ring, an 8192-point transform,
// 4096 levels (bins 0..4095; Nyquist is dropped), and the 2048-sample hop
// between frames.
inline constexpr int frameSize = 8192;
inline constexpr int frameBins = frameSize / 2;
inline constexpr int hopSize = 2048;
inline constexpr float floorDb = -140.0f;

// One spectrum frame of a ring of the newest 8192 samples, as the analysis
// thread and the reference loader both compute it:
// - the ring is copied into the transform's input oldest first, starting at
//   'oldest' (the ring's write position) and wrapping; the RMS is taken on the
//   way, before windowing, and returned;
// - the input is multiplied by the unnormalised Hann window
//   (w[i] = 0.5 - 0.5 cos(2 pi i / 8191)) and transformed (real, unscaled);
// - levelsDb[k] = 20 log10(|X[k]| / 2048) for k = 0..4095, floored at -140 dB.
//   A full-scale sine centred on a bin reads 0 dB.
//
// A frame holding a non-finite sample carries no usable spectrum: it reads
// -140 dB in every bin and an RMS of 0, so every level gate leaves it out.
// Buffers that are too small give the same silent result. No allocation, no
// lock; the caller owns the ring, the levels and the transform.
//
// When powers is not empty it receives each bin's power 10^(levelsDb[k]/10)
// (|X[k]|^2 / 2048^2 floored at 1e-14, the -140 dB floor), as the transform
// gave it, to within float rounding of the level's power.
float spectrumFrame (std::span<const float> ring,
                     int oldest,
                     std::span<float> levelsDb,
                     SpectrumTransform& transform,
                     std::span<float> powers = {}) noexcept;

// The level of bin powers p = |X|^2 / 2048^2 as 10 log10(p), floored at
// -140 dB (also for p = 0 and NaN), for n values: what spectrumFrame writes.
void levelsOfPowers (const float* power, float* levelsDb, int n) noexcept;
} // namespace vtc
