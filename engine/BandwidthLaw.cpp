#include "engine/BandwidthLaw.h"
#include "engine/BandDesign.h"
#include "engine/BandSpec.h"

#include <algorithm>
#include <cmath>

namespace brellin
{
double octavesForQ (double q) noexcept
{
    return 2.8853900817779268 * std::asinh (1.0 / (2.0 * std::max (q, 0.05)));
}

double widthForQ (int band, double gainDb, double q) noexcept
{
    const auto& row = spec (band);
    if (row.role != 1)
        return 0.0;

    // The bell's own bandwidth at this gain with a neutral trim (broad for
    // small moves, narrower for big ones, cuts tightened further), floored at
    // 0.05 octave as the design floors it.
    const auto natural = bellBandwidthOct (band, gainDb, 0.0);

    // The trim scales the bandwidth by 2^width; what no trim can reach (a
    // non-finite gain or Q) stays neutral.
    const auto width = std::log2 (octavesForQ (q) / natural);
    return std::isnan (width) ? 0.0 : std::clamp (width, -1.0, 1.0);
}
} // namespace brellin
