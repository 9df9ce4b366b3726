#pragma once

#include "engine/Coeffs.h"
#include "engine/Focus.h"
#include "insights/Verdict.h"

#include <array>
#include <vector>

namespace vtc
{
struct SpectrumStats;
struct ReferenceProfile;

// The Insights rules: pure functions over the listen statistics and verdicts,
// gathered in one class that holds no data. Each nested type and function
// lives in its own file (the grid in AnalysisGrid.h, the HEAR design in
// HearDesign.cpp).
class Insights
{
public:
    // The 1/24-octave analysis grid built from listen statistics.
    struct Grid;

    // The filter HEAR plays for a verdict: a band-pass around a bell, a
    // low-pass below a low shelf or up to 1.5 times a high-pass move, a
    // high-pass above a high shelf or a low-pass move. Any verdict and any
    // rate give a stable, finite filter. Any thread; pure.
    static Coeffs designSolo (const Verdict& verdict, double sampleRate) noexcept;

    // A proposed cut found by the peak finder (PeakFinder.h).
    struct Spot;

    // The peak finder: at most six areas that stand above their surroundings
    // in every time segment but one, at least a third of an octave apart,
    // ranked by the finder model's score for the focus group (0..4), best
    // first. Nothing from fewer than 8 frames or 3 usable segments. Pure.
    static std::vector<Spot> find (const SpectrumStats& stats, int focusGroup, double sampleRate);

    // One local maximum the peak finder judged, before ranking (PeakFinder.h).
    struct PeakCandidate;

    // Every candidate of both passes (narrow first, each in grid order) with
    // the model's inputs and score, exactly as find ranks them; for measuring
    // and training the model. Empty whenever find has nothing to look at. Pure.
    static std::vector<PeakCandidate> peakCandidates (const SpectrumStats& stats, int focusGroup, double sampleRate);

    // The dip finder: at most two holes that sit at least 3 dB under the area
    // either side in every time segment but one, each as a complete verdict
    // proposing a gentle bell boost, deeper first. Nothing from fewer than 8
    // frames, 4 usable segments or 65 grid points. Pure.
    static std::vector<Verdict> findLifts (const SpectrumStats& stats, double sampleRate);

    // The comparison with a loaded reference on a whole mix (Mix, Drum Bus or
    // Keys): one answer per region, slot 0 Low, 1 Mid, 2 Top. The caller holds
    // its own share of the profile for the call. Pure.
    std::array<Verdict, 3> evaluate (const SpectrumStats& stats, Focus focus, double sampleRate,
                                     const ReferenceProfile* reference) const;
};
} // namespace vtc
