#pragma once

#include "engine/BandSpec.h"
#include "engine/Coeffs.h"

// The section designs of one sub-block, worked out together. While settings
// glide the audio thread redesigns up to six bands, their dynamic sections
// and both pass filters every 16 samples; on a processor with AVX2 the batch
// designs them four at a time. Either way every result equals bandCoeffsHz,
// highPassCoeffs or lowPassCoeffs of the same arguments to the bit: the
// four-lane code does each lane's operations in the scalar code's order,
// with no fused multiply-add, and turns its branches into selections
// between values worked out the same way.
//
// Plain value type: no allocation, no lock; one thread uses a batch at a
// time (the audio thread's own lives in the processor).
namespace brellin
{
class DesignBatch
{
public:
    static constexpr int capacity = 16;

    void clear() noexcept { count = 0; }
    int size() const noexcept { return count; }

    // Each returns the request's index for result(), or -1 when the batch is
    // full (the request is then not designed).
    int addBand (int band, double hz, double gainDb, double width) noexcept
    {
        const int b = band < 0 ? 0 : (band > numBands - 1 ? numBands - 1 : band);
        const auto& row = spec (b);
        const int index = add (row.role, clampToDetents (row, hz), gainDb, width, gainDb >= 0.0 ? row.maxBoostDb : row.maxCutDb,
                               row.bwScaleZero, row.bwScaleFull);
        if (index >= 0)
            bandOf[index] = b;
        return index;
    }

    // The pass filters carry neutral band figures: their lanes' band
    // arithmetic stays in range and is thrown away.
    int addHighPass (double hz) noexcept { return add (highPass, hz, 0.0, 0.0, 1.0, 1.0, 1.0); }
    int addLowPass (double hz) noexcept { return add (lowPass, hz, 0.0, 0.0, 1.0, 1.0, 1.0); }

    // Designs every request at this sample rate.
    void run (double sampleRate) noexcept;

    vtc::Coeffs result (int index) const noexcept
    {
        const auto i = static_cast<unsigned> (index);
        const auto& o = out[i / 4];
        const unsigned lane = i % 4;
        return { o.b0[lane], o.b1[lane], o.b2[lane], o.a1[lane], o.a2[lane] };
    }

    // Whether this processor runs the four-lane code (checked once).
    static bool wideAvailable() noexcept;

    // The four-lane code when the processor has it; tests switch it off to
    // compare both paths.
    bool useWide = wideAvailable();

    enum Kind : int
    {
        lowShelf = 0, // the band roles first: 0 low shelf, 1 bell, 2 high shelf
        bell = 1,
        highShelf = 2,
        highPass = 3,
        lowPass = 4,
    };

    // Four requests as the four-lane code reads them: for a band, its
    // frequency already held to its detents and its row's figures; for a
    // pass filter, its frequency and neutral band figures.
    struct Lanes
    {
        alignas (32) double kind[4];
        alignas (32) double hz[4];
        alignas (32) double gainDb[4];
        alignas (32) double width[4];
        alignas (32) double travelDb[4]; // a bell's full-travel boost or cut for the gain's sign
        alignas (32) double bwZero[4];
        alignas (32) double bwFull[4];
    };

    // Four results, one lane each.
    struct Results
    {
        alignas (32) double b0[4];
        alignas (32) double b1[4];
        alignas (32) double b2[4];
        alignas (32) double a1[4];
        alignas (32) double a2[4];
    };

private:
    Lanes in[capacity / 4];
    Results out[capacity / 4];
    int bandOf[capacity] {};
    int count = 0;

    int add (int kind, double hz, double gainDb, double width, double travelDb, double bwZero, double bwFull) noexcept
    {
        if (count >= capacity)
            return -1;
        const auto i = static_cast<unsigned> (count);
        auto& l = in[i / 4];
        const unsigned lane = i % 4;
        l.kind[lane] = kind;
        l.hz[lane] = hz;
        l.gainDb[lane] = gainDb;
        l.width[lane] = width;
        l.travelDb[lane] = travelDb;
        l.bwZero[lane] = bwZero;
        l.bwFull[lane] = bwFull;
        return count++;
    }

    void runScalar (int first, double sampleRate) noexcept; // the requests from first on, one by one
    void runWide (double sampleRate) noexcept;
};

namespace detail
{
// Four designs with AVX2; lanes set up as DesignBatch::Lanes describes. Only
// to be called when DesignBatch::wideAvailable() is true.
void designFourWide (const DesignBatch::Lanes& lanes, double sampleRate, DesignBatch::Results& out) noexcept;
// The same for four lanes that all hold pass filters: designFourWide's
// pass-filter arithmetic alone, with the same results.
void designPassWide (const DesignBatch::Lanes& lanes, double sampleRate, DesignBatch::Results& out) noexcept;
} // namespace detail
} // namespace brellin
