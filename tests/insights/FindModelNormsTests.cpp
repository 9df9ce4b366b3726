#include "insights/FindNorms.h"

#include <gtest/gtest.h>
#include <cmath>

// The typical excess per focus group, width and frequency.

namespace fn = vtc::findnorms;

namespace
{
float bandHz (double k) { return (float) (50.0 * std::exp2 (k / 3.0)); }
} // namespace

TEST (FindModelNorms, NoTypicalExcessIsBelowTwoDecibels)
{
    for (const auto& group : fn::typical)
        for (const auto& width : group)
            for (const float v : width)
                EXPECT_GE (v, 2.0f);
}

TEST (FindModelNorms, LookUpAtTheBandCentresAndEnds)
{
    struct Row { int group, width; float hz; float norm; };
    const Row rows[] = {
        // The 252 Hz band (band 7): Bass narrow 6.9 dB against Vocal narrow 2.6 dB.
        { 2, 0, bandHz (7.0), 6.907f }, { 1, 0, bandHz (7.0), 2.601f },
        // At or below 50 Hz band 0 alone.
        { 0, 0, 50.0f, 4.289f }, { 0, 0, 30.0f, 4.289f }, { 2, 1, 0.0f, 11.874f }, { 4, 1, -5.0f, 9.575f },
        // At or above 12.8 kHz band 24 alone.
        { 0, 0, 12800.0f, 2.346f }, { 3, 1, 16000.0f, 2.000f }, { 4, 1, 20000.0f, 7.601f },
        // Band 1 alone at its own centre.
        { 0, 0, bandHz (1.0), 3.420f }, { 1, 1, bandHz (1.0), 2.128f },
        // Half-way between two centres (in position): the mean of the two.
        { 0, 0, bandHz (0.5), (4.289f + 3.420f) / 2.0f }, { 2, 1, bandHz (15.5), (7.832f + 14.639f) / 2.0f },
        { 4, 0, bandHz (23.5), (3.391f + 5.112f) / 2.0f },
        // A quarter of the way.
        { 3, 0, bandHz (5.25), 9.867f * 0.75f + 4.141f * 0.25f },
    };
    for (const auto& r : rows)
        EXPECT_NEAR (fn::norm (r.group, r.width, r.hz), r.norm, 1e-4f) << r.group << "/" << r.width << " at " << r.hz;
}

TEST (FindModelNorms, OutOfTableArgumentsAreClamped)
{
    EXPECT_EQ (fn::norm (-1, 0, 1000.0f), fn::norm (0, 0, 1000.0f));
    EXPECT_EQ (fn::norm (7, 0, 1000.0f), fn::norm (4, 0, 1000.0f));
    EXPECT_EQ (fn::norm (1, 5, 1000.0f), fn::norm (1, 1, 1000.0f));
    EXPECT_EQ (fn::norm (1, 0, std::nanf ("")), fn::typical[1][0][0]);
    EXPECT_EQ (fn::norm (1, 0, HUGE_VALF), fn::typical[1][0][24]);
}
