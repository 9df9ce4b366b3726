#pragma once

#include "engine/Coeffs.h"
#include "insights/Verdict.h"

namespace vtc
{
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
};
} // namespace vtc
