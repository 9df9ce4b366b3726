#include "DesignBatch.h"

#include "BandDesign.h"
#include "CpuFeatures.h"

namespace brellin
{
bool DesignBatch::wideAvailable() noexcept
{
    return cpuHasAvx2();
}

void DesignBatch::run (double sampleRate) noexcept
{
    if (useWide && wideAvailable())
        runWide (sampleRate);
    else
        runScalar (0, sampleRate);
}

void DesignBatch::runScalar (int first, double sampleRate) noexcept
{
    for (int i = first; i < count; ++i)
    {
        const auto& l = in[i / 4];
        const int lane = i % 4;
        const auto kind = static_cast<int> (l.kind[lane]);
        const double hz = l.hz[lane];
        const auto c = kind == highPass  ? highPassCoeffs (sampleRate, hz)
                       : kind == lowPass ? lowPassCoeffs (sampleRate, hz)
                                         : bandCoeffsHz (bandOf[i], sampleRate, hz, l.gainDb[lane], l.width[lane]);
        auto& o = out[i / 4];
        o.b0[lane] = c.b0;
        o.b1[lane] = c.b1;
        o.b2[lane] = c.b2;
        o.a1[lane] = c.a1;
        o.a2[lane] = c.a2;
    }
}

void DesignBatch::runWide (double sampleRate) noexcept
{
    // Four lanes cost about what one band design and one pass design cost
    // one by one, whatever the lanes hold; four lanes of pass filters alone
    // (which skip the band arithmetic) cost less than one pass design. So a
    // last group of pass filters only (added last, so they end up together)
    // takes the pass-filter kernel, and a last group of one band request is
    // designed by itself.
    const int whole = count / 4 * 4;
    const int rest = count - whole;
    bool restPassOnly = rest > 0;
    for (int lane = 0; lane < rest; ++lane)
        restPassOnly = restPassOnly && in[whole / 4].kind[lane] >= double { highPass };
    const bool restOneByOne = rest == 1 && ! restPassOnly;
    const int wideEnd = restOneByOne ? whole : count;

    if (wideEnd % 4 != 0)
    {
        // The lanes past the last request repeat it, so that every lane
        // holds the figures of a real design; their results are never read.
        auto& last = in[wideEnd / 4];
        const int from = (wideEnd - 1) % 4;
        for (int lane = from + 1; lane < 4; ++lane)
        {
            last.kind[lane] = last.kind[from];
            last.hz[lane] = last.hz[from];
            last.gainDb[lane] = last.gainDb[from];
            last.width[lane] = last.width[from];
            last.travelDb[lane] = last.travelDb[from];
            last.bwZero[lane] = last.bwZero[from];
            last.bwFull[lane] = last.bwFull[from];
        }
    }
    for (int group = 0; group * 4 < wideEnd; ++group)
    {
        if (group == whole / 4 && restPassOnly)
            detail::designPassWide (in[group], sampleRate, out[group]);
        else
            detail::designFourWide (in[group], sampleRate, out[group]);
    }
    runScalar (wideEnd, sampleRate);
}
} // namespace brellin
