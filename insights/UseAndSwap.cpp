/*
 * Turns a verdict into equaliser parameter changes. bandForVerdict() finds a band that can take
 * the move without disturbing one in use, swapCandidate() names a mid band to give up instead, and
 * applyVerdict() writes the move to the band it is given or, for a negative one, to
 * bandForVerdict()'s choice. Band indexes run from 0 to 7, and -1 means no band.
 */
#include "engine/PluginProcessor.h"
#include "engine/BandSpec.h"
#include "engine/BandwidthLaw.h"
#include "engine/ParameterIds.h"

#include <cmath>

// USE and SWAP: where a verdict's move goes, which busy band a SWAP would
// move, and writing the move as parameter gestures (one undo step).

namespace
{
constexpr int firstMidBand = 1, lastMidBand = 4;

float octavesBetween (float hz, float bandHz)
{
    return std::abs (std::log2 (hz / bandHz));
}

// Both ends are included, and they are the same two detents applyVerdict() clamps the frequency
// to.
bool reaches (int band, float hz)
{
    const auto& row = brellin::spec (band);
    return hz >= (float) row.detents[0] && hz <= (float) row.detents[6];
}
} // namespace

// Kinds 1 to 4 have fixed bands, returned even if already in use. Any other kind takes the closest
// mid band that reaches the frequency and is off or within 0.05 dB of zero gain; -1 means none is
// free.
int VanticAudioProcessor::bandForVerdict (const vtc::Verdict& v) const
{
    if (v.infoOnly)
        return -1;

    switch (v.kind)
    {
        case 1: return 0;
        case 2: return 5;
        case 3: return 6;
        case 4: return 7;
        default: break;
    }

    int winner = -1;
    float best = 0.0f;
    for (int b = firstMidBand; b <= lastMidBand; ++b)
    {
        const bool on = rawParams[(size_t) rawBand (b, bandOn)]->load() >= 0.5f;
        const bool atZero = std::abs (rawParams[(size_t) rawBand (b, bandGain)]->load()) < 0.05f;
        if (! reaches (b, v.hz) || (on && ! atZero))
            continue;
        // Distance is in octaves, not hertz: for 1000 Hz, a band at 1500 (0.58 octave) beats one
        // at 500 (1 octave). On a tie the lower band stays.
        const auto d = octavesBetween (v.hz, rawParams[(size_t) rawBand (b, bandFreq)]->load());
        if (winner < 0 || d < best)
        {
            winner = b;
            best = d;
        }
    }
    return winner;
}

// Whether a band is on plays no part here; only reach, distance and size of gain count.
int VanticAudioProcessor::swapCandidate (const vtc::Verdict& v) const
{
    if (v.infoOnly || v.kind != 0)
        return -1;

    int nearest = -1;
    float nearestDistance = 0.0f;
    int quietest = -1;
    float quietestGain = 0.0f;
    for (int b = firstMidBand; b <= lastMidBand; ++b)
    {
        if (! reaches (b, v.hz))
            continue;
        const auto d = octavesBetween (v.hz, rawParams[(size_t) rawBand (b, bandFreq)]->load());
        if (nearest < 0 || d < nearestDistance)
        {
            nearest = b;
            nearestDistance = d;
        }
        const auto g = std::abs (rawParams[(size_t) rawBand (b, bandGain)]->load());
        if (quietest < 0 || g < quietestGain)
        {
            quietest = b;
            quietestGain = g;
        }
    }

    // A band within half an octave, about 707 to 1414 Hz for a verdict at 1000 Hz, already works
    // on that region and goes first. Otherwise the band with the smallest boost or cut is given
    // up.
    if (nearest >= 0 && nearestDistance <= 0.5f)
        return nearest;
    return quietest;
}

int VanticAudioProcessor::applyVerdict (const vtc::Verdict& v, int band)
{
    if (band < 0)
        band = bandForVerdict (v);
    if (band < 0 || band > 7)
        return -1;

    hearOn.store (false);

    // One complete gesture per parameter, with the parameter's own snapping.
    const auto write = [this] (const juce::String& id, float plain)
    {
        if (auto* p = apvts.getParameter (id))
        {
            p->beginChangeGesture();
            p->setValueNotifyingHost (p->convertTo0to1 (plain));
            p->endChangeGesture();
        }
    };

    // Bands 6 and 7 take only a frequency and a switch, so they return before the bell and shelf
    // handling.
    if (band == 7)
    {
        write ("lp_freq", v.hz);
        write ("lp_on", 1.0f);
        return 7;
    }
    if (band == 6)
    {
        write ("hp_freq", v.hz);
        write ("hp_on", 1.0f);
        return 6;
    }

    const auto& row = brellin::spec (band);
    const bool bell = row.role == 1;
    const double g = v.gainDb;
    const auto id = [band] (const char* name) { return vantic::bandId (band, name); };

    write (id ("freq"), (float) juce::jlimit (row.detents[0], row.detents[6], (double) v.hz));
    // The width is worked out from the verdict's full gain, even when the dynamic branch below
    // then sets the gain to zero.
    write (id ("width"), bell ? (float) brellin::widthForQ (band, g, v.q) : 0.0f);
    write (id ("gain"), (float) juce::jlimit (-row.maxCutDb, row.maxBoostDb, g));
    write (id ("on"), 1.0f);

    // Only a cut on a bell goes dynamic: its static gain returns to 0 and a learn is requested for
    // the band. Any other move stays static and clears a dynamic setting left from before.
    if (v.dynamic && g < 0.0 && bell)
    {
        write (id ("gain"), 0.0f);
        write (id ("dyn"), 1.0f);
        write (id ("dsens"), 0.5f);
        learnRequest[band].store (true);
    }
    else
    {
        write (id ("dyn"), 0.0f);
    }

    if (v.shelf)
    {
        // Index 5 is the band whose ids start with b6. If it is on with a gain of 0.05 dB or more,
        // the shelf is left out and the main move still stands.
        const bool band6Free = std::abs (rawParams[(size_t) rawBand (5, bandGain)]->load()) < 0.05f
                            || rawParams[(size_t) rawBand (5, bandOn)]->load() < 0.5f;
        if (band6Free)
        {
            write ("b6_freq", juce::jlimit (1500.0f, 12000.0f, v.shelfHz));
            write ("b6_width", 0.0f);
            write ("b6_gain", v.shelfGainDb);
            write ("b6_on", 1.0f);
        }
    }
    return band;
}
