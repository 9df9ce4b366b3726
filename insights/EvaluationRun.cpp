#include "engine/PluginProcessor.h"
#include "insights/AnalysisGrid.h"
#include "insights/InsightsTexts.h"
#include "insights/PeakFinder.h"
#include "insights/FindModel.h"
#include "insights/HearLevel.h"
#include "insights/ReferenceProfile.h"

#include <algorithm>
#include <array>
#include <cmath>

// The evaluation of a finished listen: against a loaded reference on a whole
// mix the region rules answer; otherwise the peak and dip finders' ranked
// findings become the list, each peak with its texts, its HEAR level and its
// dynamic test. The whole set is built first, then moved in under
// verdictLock; the version is counted after the lock is left.

namespace
{
constexpr int listLength = 6;

// A proposed cut kept between -6 and -1 dB, on a half-decibel step (halves
// away from zero), so the suggestion reads as a round move.
float roundedCut (float gainDb) noexcept
{
    const float g = std::clamp (gainDb, -6.0f, -1.0f);
    return std::round (g * 2.0f) * 0.5f;
}

// A decibel count as a plain integer text.
juce::String wholeText (float db)
{
    return juce::String (vtc::wholeNumber (db));
}

juce::String qText (float q)
{
    return q < 2.0f ? juce::String (q, 1) : juce::String ((int) std::nearbyint (q));
}

// How far the spot's area swings from segment to segment: per used segment
// the area's mean level over its surroundings' mean, then the second-highest
// of those minus the second-lowest, so one odd segment at either end does
// not count. Needs at least 4 used segments.
float swingOf (const vtc::Insights::Spot& spot, const vtc::Insights::Grid& grid)
{
    const int inner = spot.broad ? 4 : 1;
    const int outerStart = spot.broad ? 24 : 8;
    const int W = spot.broad ? 36 : 16;

    const int p = (int) std::nearbyint (std::log2 (spot.hz / 30.0f) * 24.0f);
    const int c = p < W ? W : std::min (p, grid.count - 1 - W);

    std::array<float, vtc::SpectrumStats::maxSegments> values {};
    const int rows = std::min (grid.usedSegments, vtc::SpectrumStats::maxSegments);
    for (int r = 0; r < rows; ++r)
    {
        double innerSum = 0.0, outerSum = 0.0;
        int innerCount = 0, outerCount = 0;
        for (int o = -W; o <= W; ++o)
        {
            const int at = c + o;
            if (at < 0 || at >= grid.count)   // a grid too short for the window: use what is there
                continue;
            const int d = std::abs (o);
            if (d <= inner)
            {
                innerSum += grid.segment (r, at);
                ++innerCount;
            }
            else if (d >= outerStart)
            {
                outerSum += grid.segment (r, at);
                ++outerCount;
            }
        }
        values[(size_t) r] = (float) (innerSum / std::max (innerCount, 1) - outerSum / std::max (outerCount, 1));
    }

    std::sort (values.begin(), values.begin() + rows);
    return values[(size_t) (rows - 2)] - values[1];
}

// One list entry from a peak finder spot: the move, its texts, its HEAR
// level and, with enough segments, its dynamic test.
vtc::Verdict entryFromSpot (const vtc::Insights::Spot& spot, int index, const vtc::Insights::Grid& grid, double sampleRate)
{
    vtc::Verdict v;
    v.valid = true;
    v.number = index + 1;
    v.infoOnly = false;
    v.kind = 0;
    v.hz = spot.hz;
    v.q = spot.broad ? 1.0f : 6.0f;
    v.gainDb = roundedCut (spot.gainDb);
    v.score = spot.score;
    v.strength = spot.strength;
    v.first = (index == 0);

    const juce::String area = vtc::hzText (v.hz);
    const juce::String cut = vtc::dbText (v.gainDb);
    v.title = (spot.broad ? "Build-up around " : "Ring around ") + area;
    v.move = "Try " + cut + ", Q " + qText (v.q);
    v.text = "Sticks out about " + wholeText (spot.excessDb) + " dB above its surroundings, "
             + (spot.broad ? "across a wide area, " : "in a narrow spot, ") + "all the way through.";

    v.hearGainDb = vtc::hearLevelDb (v, grid, sampleRate);

    if (grid.usedSegments >= 4)
    {
        v.swingDb = swingOf (spot, grid);
        if (v.swingDb >= 3.0f)
        {
            v.dynamic = true;
            v.title += ", on and off";
            v.move = "Try " + cut + ", dynamic";
            v.text = "Sticks out in some moments and much less in others (" + wholeText (v.swingDb)
                     + " dB swing): a dynamic band only cuts when it's there.";
        }
    }
    return v;
}

// The finder path's ranked list: the peaks (best first), then any dips, with
// every peak near a dip kept only as an unnumbered note.
std::vector<vtc::Verdict> findingsList (const vtc::SpectrumStats& stats, int group, double sampleRate)
{
    const auto spots = vtc::Insights::find (stats, group, sampleRate);

    vtc::Insights::Grid grid;
    if (stats.frames >= 8)
        grid.build (stats, sampleRate);

    std::vector<vtc::Verdict> list;
    list.reserve (listLength + 2);
    for (int i = 0; i < listLength; ++i)
        list.push_back (i < (int) spots.size() ? entryFromSpot (spots[(size_t) i], i, grid, sampleRate)
                                               : vtc::nothingStandsOut (i));

    const auto dips = vtc::Insights::findLifts (stats, sampleRate);
    if (dips.empty())
        return list;

    // A cut within half an octave of a hole would deepen it: that peak no
    // longer proposes a move.
    for (const auto& dip : dips)
        for (auto& entry : list)
            if (! entry.infoOnly && std::abs (std::log2 (entry.hz / dip.hz)) < 0.5f)
            {
                entry.infoOnly = true;
                entry.title = juce::String();
            }

    std::vector<vtc::Verdict> ranked;
    ranked.reserve ((size_t) listLength + dips.size());
    for (auto& entry : list)
        if (! entry.infoOnly)
            ranked.push_back (std::move (entry));
    for (const auto& dip : dips)
        ranked.push_back (dip);
    for (auto& entry : list)
        if (entry.infoOnly && ranked.size() < (size_t) listLength)
            ranked.push_back (std::move (entry));
    return ranked;
}
} // namespace

void VanticAudioProcessor::evaluateNow()
{
    std::shared_ptr<vtc::ReferenceProfile> profile;
    {
        const juce::SpinLock::ScopedLockType sl (referenceLock);
        profile = reference;
    }

    const auto started = juce::Time::getHighResolutionTicks();

    const float focusValue = rawParams[focusIdx] != nullptr ? rawParams[focusIdx]->load() : 0.0f;
    const int focusIndex = std::isfinite (focusValue) ? std::clamp ((int) focusValue, 0, 7) : 0;
    const auto focus = static_cast<vtc::Focus> (focusIndex);
    const int group = vtc::findmodel::focusGroup (focus);
    const double rate = sampleRate.load();

    // Against a reference only on a whole mix: Mix, Drum Bus and Keys.
    const bool referencePath = profile != nullptr && ((0xC1 >> focusIndex) & 1) != 0;

    std::array<vtc::Verdict, 3> slots;
    std::vector<vtc::Verdict> ranked;
    if (referencePath)
    {
        slots = vtc::Insights{}.evaluate (stats, focus, rate, profile.get());
    }
    else
    {
        ranked = findingsList (stats, group, rate);
        for (size_t i = 0; i < slots.size() && i < ranked.size(); ++i)
            slots[i] = ranked[i];
    }

    const double ms = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - started) * 1000.0;
    evalMicros.store ((float) (ms * 1000.0));

    publishVerdicts (slots, std::move (ranked), ! referencePath);

    trace->mark ("worker: Insights evaluated in " + juce::String (ms, 1) + " ms");
    profile.reset();
}
