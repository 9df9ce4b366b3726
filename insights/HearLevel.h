#pragma once

#include "insights/AnalysisGrid.h"
#include "insights/Verdict.h"

namespace vtc
{
// The level HEAR plays a verdict's area at: it makes up what the soloing
// filter, run twice in series as the audio path plays it, takes away from the
// listen's spectrum on the grid, less 3 dB, within 0..24 dB. 12 dB when there
// is nothing to measure. Pure.
float hearLevelDb (const Verdict& verdict, const Insights::Grid& grid, double sampleRate) noexcept;
} // namespace vtc
