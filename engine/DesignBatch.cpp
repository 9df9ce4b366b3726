#include "DesignBatch.h"

#include "BandDesign.h"
#include "BandSpec.h"

#include <algorithm>

namespace brellin
{
int DesignBatch::add (int kind, double hz, double gainDb, double width, double travelDb, double bwZero, double bwFull) noexcept
{
    if (count >= capacity)
        return -1;
    auto& l = in[count / 4];
    const int lane = count % 4;
    l.kind[lane] = kind;
    l.hz[lane] = hz;
    l.gainDb[lane] = gainDb;
    l.width[lane] = width;
    l.travelDb[lane] = travelDb;
    l.bwZero[lane] = bwZero;
    l.bwFull[lane] = bwFull;
    return count++;
}

int DesignBatch::addBand (int band, double hz, double gainDb, double width) noexcept
{
    const int b = std::clamp (band, 0, numBands - 1);
    const auto& row = spec (b);
    const int index = add (row.role, clampToDetents (row, hz), gainDb, width, gainDb >= 0.0 ? row.maxBoostDb : row.maxCutDb,
                           row.bwScaleZero, row.bwScaleFull);
    if (index >= 0)
        bandOf[index] = b;
    return index;
}

// The pass filters carry neutral band figures: their lanes' band arithmetic
// stays in range and is thrown away.
int DesignBatch::addHighPass (double hz) noexcept
{
    return add (highPass, hz, 0.0, 0.0, 1.0, 1.0, 1.0);
}

int DesignBatch::addLowPass (double hz) noexcept
{
    return add (lowPass, hz, 0.0, 0.0, 1.0, 1.0, 1.0);
}

bool DesignBatch::wideAvailable() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool available = __builtin_cpu_supports ("avx2");
    return available;
#else
    return false;
#endif
}

void DesignBatch::run (double sampleRate) noexcept
{
    if (useWide && wideAvailable())
        runWide (sampleRate);
    else
        runScalar (sampleRate);
}

void DesignBatch::runScalar (double sampleRate) noexcept
{
    for (int i = 0; i < count; ++i)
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
    // The lanes past the last request repeat it, so that every lane holds
    // the figures of a real design; their results are never read.
    auto& last = in[(count - 1) / 4];
    for (int lane = count % 4; lane != 0 && lane < 4; ++lane)
    {
        const int from = (count - 1) % 4;
        last.kind[lane] = last.kind[from];
        last.hz[lane] = last.hz[from];
        last.gainDb[lane] = last.gainDb[from];
        last.width[lane] = last.width[from];
        last.travelDb[lane] = last.travelDb[from];
        last.bwZero[lane] = last.bwZero[from];
        last.bwFull[lane] = last.bwFull[from];
    }
    for (int group = 0; group * 4 < count; ++group)
        detail::designFourWide (in[group], sampleRate, out[group]);
}
} // namespace brellin
