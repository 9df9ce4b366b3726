// Two filter sections run together in four lanes must give what running
// the first over the frames and then the second gives, to the bit: every
// output sample and all eight states, in place and into a second buffer,
// for every sub-block length, with coefficients and states of every kind
// (moderate, near the unit circle, huge, subnormal, infinite, NaN).
#include "engine/SectionPair.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace
{
using Frames = float[16][2];

// What the audio path does without pairs: each section over all frames in
// turn, rounding to single precision after each.
void sequential (vtc::Biquad* first, vtc::Biquad* second, Frames& frames, Frames& out, int n)
{
    for (int i = 0; i < n; ++i)
        for (int ch = 0; ch < 2; ++ch)
            frames[i][ch] = static_cast<float> (first[ch].process (frames[i][ch]));
    for (int i = 0; i < n; ++i)
        for (int ch = 0; ch < 2; ++ch)
            out[i][ch] = static_cast<float> (second[ch].process (frames[i][ch]));
}

bool sameBits (double a, double b)
{
    return std::bit_cast<std::uint64_t> (a) == std::bit_cast<std::uint64_t> (b) || (std::isnan (a) && std::isnan (b));
}
bool sameBits (float a, float b)
{
    return std::bit_cast<std::uint32_t> (a) == std::bit_cast<std::uint32_t> (b) || (std::isnan (a) && std::isnan (b));
}

// A random value of the given kind.
double valueOf (int kind, std::mt19937& rng)
{
    std::uniform_real_distribution<double> u (-1.0, 1.0);
    switch (kind)
    {
        case 0: return u (rng);                                          // moderate
        case 1: return 1.999 * u (rng);                                  // near the unit circle
        case 2: return 1e30 * u (rng);                                   // huge
        case 3: return 1e-310 * u (rng);                                 // subnormal
        case 4: return std::numeric_limits<double>::infinity() * (u (rng) < 0 ? -1 : 1);
        default: return std::numeric_limits<double>::quiet_NaN();
    }
}
// Mostly moderate figures; now and then one of another kind.
double figure (std::mt19937& rng)
{
    const int r = std::uniform_int_distribution<int> (0, 99) (rng);
    return valueOf (r < 80 ? 0 : (r < 88 ? 1 : 2 + r % 4), rng);
}

// A section of random coefficients and states.
vtc::Biquad randomSection (std::mt19937& rng)
{
    vtc::Biquad f;
    f.c = { figure (rng), figure (rng), figure (rng), figure (rng), figure (rng) };
    f.s1 = figure (rng);
    f.s2 = figure (rng);
    return f;
}
} // namespace

TEST (SectionPair, TwoSectionsTogetherAreTheTwoInTurnToTheBit)
{
    if (! brellin::sectionPairsAvailable())
        GTEST_SKIP() << "this processor has no AVX";

    std::mt19937 rng (7);
    std::uniform_int_distribution<int> rare (0, 99);
    std::uniform_real_distribution<float> sample (-1.0f, 1.0f);

    int cases = 0;
    for (int n : { 1, 2, 3, 4, 5, 15, 16 })
        for (bool inPlace : { true, false })
            for (int round = 0; round < 400; ++round)
            {
                vtc::Biquad firstA[2] = { randomSection (rng), randomSection (rng) };
                vtc::Biquad secondA[2] = { randomSection (rng), randomSection (rng) };
                vtc::Biquad firstB[2] = { firstA[0], firstA[1] }, secondB[2] = { secondA[0], secondA[1] };

                Frames framesA {}, outA {}, framesB {}, outB {};
                for (int i = 0; i < 16; ++i)
                    for (int ch = 0; ch < 2; ++ch)
                    {
                        const int r = rare (rng);
                        framesA[i][ch] = r < 95 ? sample (rng) : static_cast<float> (valueOf (1 + r % 5, rng));
                        outA[i][ch] = outB[i][ch] = -7.0f; // past n these must stay
                    }
                std::memcpy (framesB, framesA, sizeof (Frames));

                sequential (firstA, secondA, framesA, inPlace ? framesA : outA, n);
                brellin::runSectionPair (firstB, secondB, framesB, inPlace ? framesB : outB, n);

                for (int i = 0; i < 16; ++i)
                    for (int ch = 0; ch < 2; ++ch)
                    {
                        ASSERT_TRUE (sameBits (framesA[i][ch], framesB[i][ch]))
                            << "frame " << i << " ch " << ch << " n " << n << " round " << round << ": " << framesA[i][ch]
                            << " against " << framesB[i][ch];
                        ASSERT_TRUE (sameBits (outA[i][ch], outB[i][ch])) << "out " << i << " ch " << ch << " n " << n;
                    }
                for (int ch = 0; ch < 2; ++ch)
                {
                    ASSERT_TRUE (sameBits (firstA[ch].s1, firstB[ch].s1) && sameBits (firstA[ch].s2, firstB[ch].s2))
                        << "first section's states, ch " << ch << " n " << n << " round " << round;
                    ASSERT_TRUE (sameBits (secondA[ch].s1, secondB[ch].s1) && sameBits (secondA[ch].s2, secondB[ch].s2))
                        << "second section's states, ch " << ch << " n " << n << " round " << round;
                }
                ++cases;
            }
    EXPECT_EQ (cases, 7 * 2 * 400);
}

// The lone section in AVX is vtc::Biquad::process on each channel, rounded
// to single precision, to the bit.
TEST (SectionPair, ALoneSectionIsTheScalarSectionToTheBit)
{
    if (! brellin::sectionPairsAvailable())
        GTEST_SKIP() << "this processor has no AVX";

    std::mt19937 rng (8);
    std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
    for (int n : { 1, 3, 15, 16 })
        for (int round = 0; round < 400; ++round)
        {
            vtc::Biquad a[2] = { randomSection (rng), randomSection (rng) };
            vtc::Biquad b[2] = { a[0], a[1] };
            Frames x {}, y {};
            for (int i = 0; i < 16; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    x[i][ch] = y[i][ch] = sample (rng);
            for (int i = 0; i < n; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    x[i][ch] = static_cast<float> (a[ch].process (x[i][ch]));
            brellin::runSectionSingle (b, y, n);
            for (int i = 0; i < 16; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    ASSERT_TRUE (sameBits (x[i][ch], y[i][ch])) << "frame " << i << " n " << n << " round " << round;
            for (int ch = 0; ch < 2; ++ch)
                ASSERT_TRUE (sameBits (a[ch].s1, b[ch].s1) && sameBits (a[ch].s2, b[ch].s2)) << "states, n " << n;
        }
}
