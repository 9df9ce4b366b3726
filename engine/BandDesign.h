#pragma once

#include "engine/Coeffs.h"

// The console maths of the equaliser and the pass-filter designs.
// Every function is pure: no state, no allocation, no lock, any
// thread (the audio thread calls them once per 16-sample sub-block while a
// setting moves).
namespace brellin
{
// Inputs of the matched second-order design: the design frequency w0 in
// radians per sample, the pole damping zeta, the pole frequency ratio p, the
// match frequency wm, and the analog prototype's squared magnitudes at DC (g0),
// at the Nyquist frequency (gN) and at wm (gm).
struct MatchedSpec
{
    double w0;
    double zeta;
    double p;
    double wm;
    double g0;
    double gN;
    double gm;
};

// The matched second-order design (impulse-invariant poles, zeros
// matched to the prototype's magnitude at DC, Nyquist and wm).
vtc::Coeffs matchedDesign (const MatchedSpec& m) noexcept;

// Design frequency in radians per sample: 2 pi 10 / sampleRate below 10 Hz,
// otherwise 2 pi min(hz, 0.45 sampleRate) / sampleRate.
double designOmega (double sampleRate, double hz) noexcept;

// The width trim's bandwidth factor: 0.5 below -1, otherwise 2^min(width, 1).
double widthFactor (double width) noexcept;

// Bell bandwidth in octaves for band index 0..5 (clamped), gain in dB and width
// trim: the travel law, cut tightening, width
// factor and the 0.05-octave floor.
double bellBandwidthOct (int band, double gainDb, double width) noexcept;

// Q of a bandwidth in octaves: 1 / (2 sinh(bw ln2 / 2)).
double qFromBandwidth (double bwOct) noexcept;

// Shelf corner in Hz and shelf Q for the shelf role of band index 0..5 (band 1
// low shelf, band 6 high shelf) at frequency hz (clamped to the detents),
// gain in dB and width trim.
struct ShelfCorner
{
    double hz;
    double q;
};
ShelfCorner shelfCorner (int band, double hz, double gainDb, double width) noexcept;

// One console band: band index 0..5 (clamped), sample rate in Hz,
// band frequency in Hz, gain in dB (positive boosts) and width trim.
vtc::Coeffs bandCoeffsHz (int band, double sampleRate, double hz, double gainDb, double width) noexcept;

// The high-pass and low-pass filters: one second-order section of Q 0.637 each
//, used by designCurve and by the audio path.
inline constexpr double passQ = 0.637;
inline constexpr double passZeta = 0.7849293563579278; // 1 / (2 * 0.637)

vtc::Coeffs highPassCoeffs (double sampleRate, double hz) noexcept;
vtc::Coeffs lowPassCoeffs (double sampleRate, double hz) noexcept;
} // namespace brellin
