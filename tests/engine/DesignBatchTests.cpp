// The batch of section designs the audio thread makes each sub-block: on
// either path, four lanes at a time or one by one, every result must equal
// the scalar design of the same request to the bit, whatever mix of kinds,
// however many requests, and with arguments that send the inline maths to
// the C library.
#include "engine/BandDesign.h"
#include "engine/DesignBatch.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
struct Request
{
    int kind; // 0..5 a band, 6 high-pass, 7 low-pass
    double hz, gainDb, width;
};

vtc::Coeffs scalarDesign (const Request& r, double sampleRate)
{
    if (r.kind == 6)
        return brellin::highPassCoeffs (sampleRate, r.hz);
    if (r.kind == 7)
        return brellin::lowPassCoeffs (sampleRate, r.hz);
    return brellin::bandCoeffsHz (r.kind, sampleRate, r.hz, r.gainDb, r.width);
}

// The same bits, or NaN in both: which of two NaN operands an instruction
// passes on depends on the order the compiler put them in, which nothing
// downstream can tell apart.
bool sameBits (const vtc::Coeffs& a, const vtc::Coeffs& b)
{
    const double x[5] = { a.b0, a.b1, a.b2, a.a1, a.a2 }, y[5] = { b.b0, b.b1, b.b2, b.a1, b.a2 };
    for (int i = 0; i < 5; ++i)
        if (std::bit_cast<std::uint64_t> (x[i]) != std::bit_cast<std::uint64_t> (y[i]) && ! (std::isnan (x[i]) && std::isnan (y[i])))
            return false;
    return true;
}

std::string describe (const Request& r, double sampleRate)
{
    return "kind " + std::to_string (r.kind) + " hz " + std::to_string (r.hz) + " gain " + std::to_string (r.gainDb) + " width "
           + std::to_string (r.width) + " rate " + std::to_string (sampleRate);
}

// Designs the requests in one batch on the chosen path and checks each
// result against its scalar design; returns the number that differ.
int mismatches (const std::vector<Request>& requests, double sampleRate, bool wide)
{
    brellin::DesignBatch batch;
    batch.useWide = wide;
    std::vector<int> index;
    for (const auto& r : requests)
        index.push_back (r.kind == 6   ? batch.addHighPass (r.hz)
                         : r.kind == 7 ? batch.addLowPass (r.hz)
                                       : batch.addBand (r.kind, r.hz, r.gainDb, r.width));
    for (int i : index)
        if (i < 0)
        {
            ADD_FAILURE() << "more requests than the batch holds";
            return -1;
        }
    batch.run (sampleRate);
    int bad = 0;
    for (size_t i = 0; i < requests.size(); ++i)
    {
        const auto want = scalarDesign (requests[i], sampleRate);
        const auto got = batch.result (index[i]);
        if (! sameBits (got, want))
        {
            if (++bad <= 5)
                ADD_FAILURE() << (wide ? "four-lane: " : "one by one: ") << describe (requests[i], sampleRate) << " gives b0 " << got.b0
                              << " a1 " << got.a1 << ", the design " << want.b0 << " " << want.a1;
        }
    }
    return bad;
}

std::vector<bool> paths()
{
    std::vector<bool> p { false };
    if (brellin::DesignBatch::wideAvailable())
        p.push_back (true);
    return p;
}

Request randomRequest (std::mt19937_64& rng)
{
    std::uniform_int_distribution<int> kind (0, 7);
    std::uniform_real_distribution<double> logHz (std::log2 (5.0), std::log2 (40000.0));
    std::uniform_real_distribution<double> gain (-20.0, 20.0);
    std::uniform_real_distribution<double> width (-1.5, 1.5);
    std::uniform_int_distribution<int> special (0, 9);
    Request r { kind (rng), std::exp2 (logHz (rng)), gain (rng), width (rng) };
    switch (special (rng))
    {
        case 0: r.gainDb = 0.0; break;                          // the identity
        case 1: r.gainDb = std::copysign (5e-5, r.gainDb); break; // inside the identity window
        case 2: r.gainDb = std::round (r.gainDb); break;
        default: break;
    }
    return r;
}
} // namespace

TEST (DesignBatch, EveryRequestEqualsItsScalarDesignToTheBit)
{
    if (! brellin::DesignBatch::wideAvailable())
        std::printf ("[ note ] this processor has no AVX2: only the one-by-one path is checked\n");
    std::mt19937_64 rng (7);
    const double rates[] = { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 };
    int checked = 0;
    for (bool wide : paths())
        for (double sr : rates)
            for (int round = 0; round < 400; ++round)
            {
                std::vector<Request> requests;
                const int n = 1 + round % brellin::DesignBatch::capacity; // every batch size, partial last groups included
                for (int i = 0; i < n; ++i)
                    requests.push_back (randomRequest (rng));
                ASSERT_EQ (mismatches (requests, sr, wide), 0);
                checked += n;
            }
    EXPECT_GT (checked, 40000);
}

// Arguments at the edges of every branch: the inline maths' own ranges
// (which hand the lane to the C library), NaN, the frequency floors and
// ceilings, the width trim's floor, and the gains where a cut's numerator
// is mirrored.
TEST (DesignBatch, EdgeArgumentsEqualTheScalarDesign)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Request> edges = {
        { 1, 1000.0, 1e6, 0.0 },      // exp beyond its range
        { 0, 100.0, -1e6, 0.0 },      // the same on a cut shelf
        { 2, 8000.0, 6.0, -5000.0 },  // the width floor with exp2 beyond its range
        { 3, 2000.0, 6.0, 5000.0 },   // width above its ceiling
        { 4, 5000.0, nan, 0.0 },      // NaN gain: the identity
        { 1, nan, 6.0, 0.0 },         // NaN frequency: the lowest detent
        { 5, 20000.0, -17.8, -1.0 },  // a high shelf cut where the boost's zeros leave the circle
        { 5, 1e9, -20.0, 1.0 },       // far above the band
        { 0, -5.0, 12.0, 0.0 },       // a negative frequency
        { 2, 3000.0, 1e-4, 0.0 },     // the edge of the identity window
        { 2, 3000.0, -1e-4, 0.0 },
        { 6, 5.0, 0.0, 0.0 },         // below the 10 Hz floor
        { 6, 1e9, 0.0, 0.0 },         // above 0.45 of the rate
        { 7, 0.5, 0.0, 0.0 },         // under the low-pass's 1 Hz floor
        { 7, nan, 0.0, 0.0 },
        { 6, inf, 0.0, 0.0 },
        { 7, 30000.0, 0.0, 0.0 },
        { 1, 1000.0, -inf, 0.0 },
        { 3, 2500.0, 20.0, -1.0 },
        { 4, 6000.0, -20.0, 1.0 },
    };
    for (bool wide : paths())
        for (double sr : { 44100.0, 96000.0 })
        {
            // Together (the first and last sixteen, so every one shares its
            // group with others), and alone.
            const auto split = edges.end() - brellin::DesignBatch::capacity;
            EXPECT_EQ (mismatches ({ edges.begin(), edges.begin() + brellin::DesignBatch::capacity }, sr, wide), 0);
            EXPECT_EQ (mismatches ({ split, edges.end() }, sr, wide), 0);
            for (const auto& e : edges)
                EXPECT_EQ (mismatches ({ e }, sr, wide), 0) << describe (e, sr);
        }
}

TEST (DesignBatch, AFullBatchRefusesMoreAndKeepsItsRequests)
{
    brellin::DesignBatch batch;
    for (int i = 0; i < brellin::DesignBatch::capacity; ++i)
        ASSERT_EQ (batch.addBand (i % 6, 1000.0, 3.0, 0.0), i);
    EXPECT_EQ (batch.addBand (1, 1000.0, 3.0, 0.0), -1);
    EXPECT_EQ (batch.addHighPass (80.0), -1);
    EXPECT_EQ (batch.addLowPass (9000.0), -1);
    EXPECT_EQ (batch.size(), brellin::DesignBatch::capacity);
    batch.run (48000.0);
    EXPECT_TRUE (sameBits (batch.result (7), brellin::bandCoeffsHz (1, 48000.0, 1000.0, 3.0, 0.0)));

    batch.clear();
    EXPECT_EQ (batch.size(), 0);
    EXPECT_EQ (batch.addLowPass (9000.0), 0);
}

// A last group that holds only pass filters takes a kernel of its own on the
// four-lane path: its results must still be the scalar designs, for one to
// three of them after any number of whole band groups, at frequencies across
// and beyond the range (below the 10 Hz floor, above 0.45 of the rate, NaN
// and infinite).
TEST (DesignBatch, PassFiltersAloneInTheLastGroupEqualTheirScalarDesigns)
{
    const double hzs[] = { 1.0, 9.99, 10.0, 75.0, 1000.0, 18000.0, 21600.0, 30000.0,
                           std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() };
    std::mt19937_64 rng (11);
    int checked = 0;
    for (bool wide : paths())
        for (double sr : { 44100.0, 48000.0, 96000.0 })
            for (int bandGroups : { 0, 1, 2, 3 })
                for (int passes = 1; passes <= 3; ++passes)
                    for (double hz : hzs)
                    {
                        std::vector<Request> requests;
                        for (int i = 0; i < 4 * bandGroups; ++i)
                        {
                            auto r = randomRequest (rng);
                            r.kind %= 6;
                            requests.push_back (r);
                        }
                        for (int k = 0; k < passes; ++k)
                            requests.push_back ({ k % 2 == 0 ? 6 : 7, k == 0 ? hz : 75.0 * (k + 1), 0.0, 0.0 });
                        ASSERT_EQ (mismatches (requests, sr, wide), 0) << "after " << bandGroups << " band groups, " << passes << " pass filters";
                        ++checked;
                    }
    EXPECT_GE (checked, 3 * 4 * 3 * 10);
}
