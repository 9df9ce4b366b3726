/*
 * Maps normalised 0..1 positions to parameter values and back, and turns values into display text.
 * Gain runs through a piecewise-linear travel curve, band frequency through geometric
 * interpolation between the detents of spec (band), and the high-pass through two exponential
 * halves. Each of these laws has a hand-written inverse, so the two must change together or a
 * stored value comes back at another position. The range builders hand the pairs to JUCE as
 * lambdas.
 */
#include "engine/ParameterLaws.h"
#include "engine/BandSpec.h"

#include <cmath>
#include <limits>

namespace brellin
{
namespace
{
// Knots of the gain curve, 0.2 of travel apart. Both rows must keep rising for the inverse to
// exist; the step and the inner Y values are repeated as literals in the two functions that use
// them.
constexpr double travelXs[6] = { 0.0, 0.2, 0.4, 0.6, 0.8, 1.0 };
constexpr double travelYs[6] = { 0.0, 0.212, 0.362, 0.592, 0.899, 1.0 };

// A normalised result brought into 0..1, NaN to 0: JUCE asserts on anything else.
float clampNormalised (double v)
{
    if (! (v == v))
        return 0.0f;
    return (float) juce::jlimit (0.0, 1.0, v);
}

// Also catches infinities, which matters before a floor and cast to int: converting a non-finite
// value is undefined.
double finiteOr (double v, double fallback) { return std::isfinite (v) ? v : fallback; }
} // namespace

// Travel 0.5 lies halfway along segment 2, giving 0.362 + 0.230 * 0.5 = 0.477.
double gainFraction (double travel)
{
    const auto a = juce::jlimit (0.0, 1.0, finiteOr (travel, 0.0));
    // Travel 1.0 would give index 5; the cap keeps i + 1 inside the table.
    const auto i = std::min ((int) std::floor (a / 0.2), 4);
    return travelYs[i] + (travelYs[i + 1] - travelYs[i]) * (a - travelXs[i]) / 0.2;
}

// Signed inverse of gainFraction: a gain at 0.477 of its side's maximum is halfway along segment
// 2, so travel is 0.5, negative for a cut.
double positionForGainDb (int band, double gainDb)
{
    const auto& row = spec (band);
    const auto g = finiteOr (gainDb, 0.0);
    const auto m = g < 0.0 ? row.maxCutDb : row.maxBoostDb;
    const auto c = juce::jlimit (0.0, 1.0, std::abs (g) / m);

    int i = 0;
    if (c > 0.212)
    {
        i = 1;
        if (c > 0.362)
        {
            i = 2;
            if (c > 0.592)
            {
                i = 3;
                if (c > 0.899)
                    i = 4;
            }
        }
    }

    const auto travel = (i + (c - travelYs[i]) / std::max (travelYs[i + 1] - travelYs[i], 1e-9)) * 0.2;
    return std::signbit (g) ? -travel : travel;
}

float bandHzFromNormalised (int band, float normalised)
{
    const auto& d = spec (band).detents;
    const auto p = 2.0 * finiteOr (normalised, 0.0) - 1.0;
    // Seven detents bound six segments: normalised 0.5 gives x = 3, the fourth detent, and 0.75
    // gives 4.5, the geometric mean of the fifth and sixth.
    const auto x = p < -1.0 ? 0.0 : (std::min (p, 1.0) + 1.0) * 3.0;
    const auto i = std::min ((int) std::floor (x), 5);
    return (float) (d[i] * std::pow (d[i + 1] / d[i], x - i));
}

float normalisedFromBandHz (int band, float hz)
{
    const auto& d = spec (band).detents;
    const auto h = juce::jlimit (d[0], d[6], finiteOr (hz, d[0]));
    int i = 0;
    // A frequency on an inner detent stays in the lower segment at fraction 1, the same position
    // as fraction 0 of the next.
    while (i < 5 && h > d[i + 1])
        ++i;
    const auto p = (i + std::log (h / d[i]) / std::log (d[i + 1] / d[i])) / 3.0 - 1.0;
    return clampNormalised ((p + 1.0) * 0.5);
}

float bandGainFromNormalised (int band, float normalised)
{
    const auto& row = spec (band);
    // The centre, 0.5, is 0 dB and also the fallback; each side then scales to its own maximum.
    const auto p = 2.0 * finiteOr (normalised, 0.5) - 1.0;
    const auto f = gainFraction (std::min (std::abs (p), 1.0));
    return (float) (p >= 0.0 ? f * row.maxBoostDb : -f * row.maxCutDb);
}

float normalisedFromBandGain (int band, float gainDb)
{
    return clampNormalised ((positionForGainDb (band, gainDb) + 1.0) * 0.5);
}

float snapGainDb (float gainDb)
{
    // Tenths of a dB, halves away from zero, in single precision.
    return std::round (gainDb * 10.0f) / 10.0f;
}

// Both halves meet at 75 Hz: 0.25 gives about 38.7 Hz and 0.75 gives 150 Hz.
float highPassHzFromNormalised (float normalised)
{
    const auto v = (float) finiteOr (normalised, 0.0);
    if (v < 0.5f)
        return 20.0f * std::pow (3.75f, 2.0f * v);
    return 75.0f * std::pow (2.0f, (2.0f * v - 1.0f) * 2.0f);
}

float normalisedFromHighPassHz (float hz)
{
    if (! (hz > 20.0f))   // at or below the start (NaN too) is the start
        return 0.0f;
    if (hz < 75.0f)
        return clampNormalised (std::log (hz / 20.0f) * 0.5f / 1.3217559f);
    // The divisors are ln 3.75 and ln 4, the spans of the two halves; 150 Hz gives 0.25 + 0.5 =
    // 0.75.
    return clampNormalised (std::log (hz / 75.0f) * 0.5f / 1.3862944f + 0.5f);
}
} // namespace brellin

namespace vantic
{
juce::NormalisableRange<float> bandFrequencyRange (int band)
{
    const auto& d = brellin::spec (band).detents;
    // The lambdas ignore the limits JUCE passes, since the band's detents shape the whole curve.
    return { (float) d[0], (float) d[6],
             [band] (float, float, float v) { return brellin::bandHzFromNormalised (band, v); },
             [band] (float, float, float hz) { return brellin::normalisedFromBandHz (band, hz); } };
}

juce::NormalisableRange<float> bandGainRange (int band)
{
    const auto& row = brellin::spec (band);
    return { (float) -row.maxCutDb, (float) row.maxBoostDb,
             [band] (float, float, float v) { return brellin::bandGainFromNormalised (band, v); },
             [band] (float, float, float db) { return brellin::normalisedFromBandGain (band, db); },
             // JUCE leaves clamping to a custom snapping function.
             [] (float start, float end, float db)
             {
                 // NaN would pass through jlimit, and an infinity would land on a limit; both
                 // become 0 dB instead.
                 if (! std::isfinite (db))
                     db = 0.0f;
                 return brellin::snapGainDb (juce::jlimit (start, end, db));
             } };
}

juce::NormalisableRange<float> highPassRange()
{
    return { 20.0f, 300.0f,
             [] (float, float, float v) { return brellin::highPassHzFromNormalised (v); },
             [] (float, float, float hz) { return brellin::normalisedFromHighPassHz (hz); } };
}

// Equal travel multiplies by equal ratios, so start and end must be positive and different: 100 to
// 10000 reads 1000 at 0.5.
juce::NormalisableRange<float> logRange (float start, float end)
{
    return { start, end,
             [] (float s, float e, float v) { return s * std::pow (e / s, v); },
             [] (float s, float e, float x)
             {
                 if (! (x > s))   // at or below the start (NaN too) reads as the start
                     return 0.0f;
                 const auto v = std::log (x / s) / std::log (e / s);
                 return v > 1.0f ? 1.0f : v;
             },
             [] (float, float, float x) { return x; } };
}

namespace
{
// Whole number, halves to even (the default rounding mode).
juce::String wholeNumber (double v)
{
    if (! std::isfinite (v))
        v = 0.0;
    return juce::String ((juce::int64) std::nearbyint (v));
}
} // namespace

juce::String hzStr (float value, int)
{
    // The unit is chosen before rounding, so 999.6 reads 1000 Hz.
    if (value >= 1000.0f)
    {
        const float kHz = value / 1000.0f;   // single-precision quotient: 3335 Hz reads 3.34 kHz
        return juce::String ((double) kHz, value < 10000.0f ? 2 : 1) + " kHz";
    }
    return wholeNumber (value) + " Hz";
}

juce::String dbStr (float value, int)
{
    // The threshold leaves zero without a plus; a minus comes from the number itself.
    return juce::String ((double) value > 0.04 ? "+" : "") + juce::String ((double) value, 1) + " dB";
}

juce::String twoDecimalStr (float value, int)
{
    return juce::String ((double) value, 2);
}

juce::String percentStr (float value, int)
{
    const float percent = value * 100.0f;
    // Halves go to even here too: 0.125 reads 12%.
    return wholeNumber (percent) + "%";
}

juce::String widthStr (float value, int)
{
    if (std::abs (value) < 0.005f)   // single precision: 0.005 itself reads x1.00
        return "Brellin";
    // The value is a power of two: 1 reads x2.00 and -1 reads x0.50.
    return "x" + juce::String ((double) std::exp2 (value), 2);
}

float leadingNumber (const juce::String& text)
{
    const auto v = text.getDoubleValue();
    if (! std::isfinite (v))
        return 0.0f;
    const auto largest = (double) std::numeric_limits<float>::max();
    // Limited while still a double, because casting a value beyond float's range is undefined.
    return (float) juce::jlimit (-largest, largest, v);
}
} // namespace vantic
