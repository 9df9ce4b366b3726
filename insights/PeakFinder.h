#pragma once

#include "insights/FindModel.h"
#include "insights/Insights.h"

namespace vtc
{
// One area the peak finder proposes to cut: a narrow ring or a broad build-up
// that stands above its surroundings in (nearly) every time segment of the
// listen. Found by Insights::find, best first.
struct Insights::Spot
{
    float hz = 0.0f;        // the grid point's frequency
    float q = 6.0f;         // 6 narrow, 1 broad
    float gainDb = 0.0f;    // proposed cut, negative, not yet rounded
    float excessDb = 0.0f;  // robust excess over the local trend
    float score = 0.0f;     // the model's score
    bool broad = false;
    int strength = 0;       // tier 0..2
};

// A local maximum of one pass as the model sees it (Insights::peakCandidates).
struct Insights::PeakCandidate
{
    float hz = 0.0f;               // the grid point's frequency
    bool broad = false;            // from the broad pass
    findmodel::Features features {};
    double score = 0.0;            // the model's sum over the features
};
} // namespace vtc
