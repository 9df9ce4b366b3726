#pragma once

#include "engine/Biquad.h"

// Two filter sections in sequence on a stereo signal, run together: the four
// lanes of each AVX instruction are the first section's left and right and
// the second section's left and right, the second two samples behind the
// first. Each lane does vtc::Biquad::process's operations in its order, with
// no fused multiply-add, and the signal is rounded to single precision
// between the sections, so the result is the one of running the first
// section over the frames and then the second, to the bit.
//
// Called on the audio thread: no allocation, no lock.
namespace brellin
{
// Whether this processor runs the four-lane code (checked once).
bool sectionPairsAvailable() noexcept;

// first[0] (left) and first[1] (right) over frames[0..n), their outputs
// written back to frames; then second[0] and second[1] over those outputs,
// theirs written to out, which may be frames itself. n >= 1. Only to be
// called when sectionPairsAvailable() is true.
void runSectionPair (vtc::Biquad* first, vtc::Biquad* second, float (*frames)[2], float (*out)[2], int n) noexcept;

// One section, slots[0] on the left and slots[1] on the right, in place over
// frames[0..n): the two channels in two lanes, as the baseline build does it,
// in AVX's three-operand form (no register copies). For a section that has
// no partner. Only when sectionPairsAvailable().
void runSectionSingle (vtc::Biquad* slots, float (*frames)[2], int n) noexcept;
} // namespace brellin
