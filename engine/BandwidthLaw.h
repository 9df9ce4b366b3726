#pragma once

// The console bell's bandwidth law, seen from the other side: which width trim
// gives a mid band the bandwidth of a classic bell of quality q. Used when a
// state saved before the width trim existed is brought up to date. Pure; any
// thread.
namespace brellin
{
// Octave bandwidth of a bell of quality q: 2/ln 2 * asinh(1 / (2q)), with q
// floored at 0.05.
double octavesForQ (double q) noexcept;

// Width trim (-1..+1) that makes band index 0..5 (clamped), at gainDb, as
// wide as a bell of quality q. Bands whose role is not a bell get 0, the
// neutral width.
double widthForQ (int band, double gainDb, double q) noexcept;
} // namespace brellin
