// The small value types of the audio path: the smoother,
// the TDF-II filter slot and the audio-to-analysis FIFO.
#include "engine/Biquad.h"
#include "engine/Smoother.h"
#include "insights/AnalysisFifo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

TEST (Smoother, StepFollowsTheOnePoleLaw)
{
    vtc::Smoother s;
    // A time constant of 0.02 s at 48 kHz is 960 samples, so the coefficient is exp(-1/960), the
    // share of the distance to the target that is left after one sample.
    s.setTimeConstant (0.02, 48000.0);
    EXPECT_DOUBLE_EQ (s.coefficient, std::exp (-1.0 / (0.02 * 48000.0)));
    s.current = 0.0;
    s.target = 1.0;
    s.step();
    // Starting at 0 with the target at 1, one step leaves the distance equal to the coefficient,
    // so the value is 1 minus it.
    EXPECT_DOUBLE_EQ (s.current, 1.0 - s.coefficient);

    vtc::Smoother a, b;
    a.coefficient = b.coefficient = vtc::Smoother::coefficientFor (0.03, 44100.0);
    a.current = b.current = 7.0;
    a.target = b.target = 8.0;
    // A step of 16 must land where sixteen single steps do. The single steps gather rounding
    // errors, hence the tolerance, while the block step is held to the closed form with the
    // coefficient raised to the 16th power.
    a.step (16);
    for (int i = 0; i < 16; ++i)
        b.step();
    EXPECT_NEAR (a.current, b.current, 1e-12);
    EXPECT_DOUBLE_EQ (a.current, 8.0 + (7.0 - 8.0) * std::pow (a.coefficient, 16));
}

TEST (Smoother, SnapsWithin1e5AndZeroStepsMoveNothing)
{
    vtc::Smoother s;
    s.coefficient = 0.5;
    s.current = 1.0 + 1.5e-5;
    s.target = 1.0;
    s.step (0);
    EXPECT_EQ (s.current, 1.0 + 1.5e-5);
    s.step (1); // 1 + 0.75e-5: within 1e-5, snapped
    EXPECT_EQ (s.current, 1.0);
    EXPECT_FALSE (s.isMoving());

    s.current = 1.0 + 2.5e-5;
    // The distance halves from 2.5e-5 to 1.25e-5, still outside the 1e-5 window, so the value is
    // kept and the smoother goes on moving.
    s.step (1);
    EXPECT_EQ (s.current, 1.0 + 1.25e-5);
    EXPECT_TRUE (s.isMoving());
}

TEST (Smoother, NonFiniteCurrentJumpsToTarget)
{
    for (double bad : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity() })
    {
        vtc::Smoother s;
        // With 0.999 an ordinary step would cover only a thousandth of the distance, and NaN or
        // infinity would survive the multiplication. Only an outright jump gives exactly 0.25,
        // from the single step and the block step alike.
        s.coefficient = 0.999;
        s.current = bad;
        s.target = 0.25;
        s.step();
        EXPECT_EQ (s.current, 0.25);

        s.current = bad;
        s.step (16);
        EXPECT_EQ (s.current, 0.25);
    }
}

TEST (Biquad, TransposedDirectFormTwoMatchesTheDifferenceEquation)
{
    vtc::Biquad f;
    // The order is b0, b1, b2, a1, a2, and the feedback terms are subtracted: a1 = -0.9 shows up
    // as +0.9 * y1 in the reference below.
    f.c = { 0.3, -0.2, 0.1, -0.9, 0.4 };
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (int i = 0; i < 200; ++i)
    {
        const double x = std::sin (0.1 * i) + (i == 3 ? 1.0 : 0.0);
        const double ref = 0.3 * x - 0.2 * x1 + 0.1 * x2 + 0.9 * y1 - 0.4 * y2;
        const double y = f.process (x);
        EXPECT_NEAR (y, ref, 1e-12);
        // The older value has to move first, or x2 and y2 would be overwritten with the newest
        // sample. The history keeps ref, not y, so an error in the filter cannot leak into its own
        // reference.
        x2 = x1; x1 = x; y2 = y1; y1 = ref;
    }
    f.s1 = 1e-21;
    f.s2 = -2e-21;
    // The flush goes by magnitude, so the negative state is cleared as well. A state of 1e-19,
    // tried next, must survive it.
    f.flushTiny();
    EXPECT_EQ (f.s1, 0.0);
    EXPECT_EQ (f.s2, 0.0);
    f.s1 = 1e-19;
    f.flushTiny();
    EXPECT_EQ (f.s1, 1e-19);
    f.clear();
    EXPECT_EQ (f.s1, 0.0);
}

namespace
{
struct FifoFixture
{
    int size = 65536;
    std::atomic<int> read { 0 }, write { 0 };
    std::vector<float> pre = std::vector<float> (65536, 0.0f), post = std::vector<float> (65536, 0.0f);
    // The view points into this fixture's indices and buffers, so the fixture must outlive it, and
    // the tests can watch the ring through either one.
    vtc::FifoView view() { return { size, &read, &write, pre.data(), post.data() }; }
};

void pushRamp (vtc::FifoView v, int n, float& next)
{
    // These arrays limit n to 16. The second channel is the negated first, so swapped channels
    // would show, and next carries the ramp on from one call to the next.
    float a[16], b[16];
    for (int i = 0; i < n; ++i)
    {
        a[i] = next;
        b[i] = -next;
        next += 1.0f;
    }
    v.push (a, b, n);
}
} // namespace

TEST (AnalysisFifo, EmptyGivesNothing)
{
    FifoFixture f;
    auto v = f.view();
    EXPECT_EQ (v.held(), 0);
    float a[4], b[4];
    EXPECT_EQ (v.pop (a, b, 4), 0);
    EXPECT_EQ (f.read.load(), 0);
}

TEST (AnalysisFifo, OneSlotStaysFreeAndOverflowDropsTheTail)
{
    FifoFixture f;
    auto v = f.view();
    float next = 0.0f;
    // 65530 held: 4095 sub-blocks of 16 and one of 10.
    for (int i = 0; i < 4095; ++i)
        pushRamp (v, 16, next);
    pushRamp (v, 10, next);
    ASSERT_EQ (v.held(), 65530);

    // A 16-sample sub-block stores 5 and drops 11.
    float a[16], b[16];
    for (int i = 0; i < 16; ++i)
        a[i] = b[i] = 1000000.0f + static_cast<float> (i);
    // With 65530 held and one slot kept free, 65535 - 65530 = 5 samples fit. The first five are
    // kept, so the last slot written, 65534, holds 1000004.
    EXPECT_EQ (v.push (a, b, 16), 5);
    EXPECT_EQ (v.held(), 65535);
    EXPECT_EQ (f.write.load(), 65535);
    EXPECT_EQ (f.pre[65534], 1000004.0f);

    // Later sub-blocks are dropped whole until the consumer reads.
    EXPECT_EQ (v.push (a, b, 16), 0);
    EXPECT_EQ (v.held(), 65535);
    EXPECT_EQ (f.write.load(), 65535);

    std::vector<float> outA (100), outB (100);
    EXPECT_EQ (v.pop (outA.data(), outB.data(), 100), 100);
    EXPECT_EQ (outA[0], 0.0f);
    EXPECT_EQ (outB[99], -99.0f);
    // Reading 100 samples makes room for the whole sub-block again, and the write index passes the
    // end of the ring on the way.
    EXPECT_EQ (v.push (a, b, 16), 16);
    EXPECT_EQ (v.held(), 65535 - 100 + 16);
}

TEST (AnalysisFifo, WrapsAndReadsInOrderInTwoPieces)
{
    FifoFixture f;
    auto v = f.view();
    // Put both indices near the end.
    f.read.store (65530);
    // Equal indices mean an empty ring wherever they stand, so the test can start six slots before
    // the end.
    f.write.store (65530);
    float next = 0.0f;
    pushRamp (v, 16, next); // positions 65530..65535 then 0..9
    EXPECT_EQ (f.write.load(), 10);
    EXPECT_EQ (v.held(), 16);
    EXPECT_EQ (f.pre[65535], 5.0f);
    EXPECT_EQ (f.pre[0], 6.0f);

    float a[16], b[16];
    EXPECT_EQ (v.pop (a, b, 16), 16);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ (a[i], static_cast<float> (i));
        EXPECT_EQ (b[i], -static_cast<float> (i));
    }
    EXPECT_EQ (f.read.load(), 10);
    EXPECT_EQ (v.held(), 0);
}

// putAll stores what put would for each sample, across the end of the ring
// too, and leaves everything past the write alone.
TEST (AnalysisFifo, PutAllIsPutForEachSampleAcrossTheWrap)
{
    // The starts near the end cover a write that stops exactly at the last slot (65531 with 5
    // samples) and ones that wrap (65531 with 16 puts 5 before the end and 11 after it).
    for (int start : { 0, 100, 65536 - 16, 65536 - 5, 65536 - 1 })
        for (int n : { 1, 5, 16 })
        {
            FifoFixture byPut, byAll;
            for (auto* f : { &byPut, &byAll })
            {
                f->read = start == 0 ? 0 : start - 1; // room for every sample
                f->write = start;
                // Both rings are filled with 9 so that comparing the whole buffers also exposes a
                // stray write outside the n slots.
                std::fill (f->pre.begin(), f->pre.end(), 9.0f);
                std::fill (f->post.begin(), f->post.end(), 9.0f);
            }
            float a[16], b[16];
            for (int i = 0; i < 16; ++i)
            {
                a[i] = static_cast<float> (i + 1);
                b[i] = -static_cast<float> (i + 1);
            }
            auto v = byPut.view();
            const auto w = v.beginWrite (n);
            ASSERT_EQ (w.count, n);
            for (int i = 0; i < w.count; ++i)
                v.put (w, i, a[i], b[i]);
            auto u = byAll.view();
            u.putAll (u.beginWrite (n), a, b);
            EXPECT_EQ (byPut.pre, byAll.pre) << "start " << start << " n " << n;
            EXPECT_EQ (byPut.post, byAll.post) << "start " << start << " n " << n;
            // Two rings left untouched would also be equal, so this checks that the last sample
            // arrived: from start 65531 with 16 samples it sits at index 10.
            EXPECT_EQ (byAll.pre[(size_t) ((start + n - 1) % 65536)], static_cast<float> (n));
        }
}

TEST (AnalysisFifo, ProducerPiecesMatchPush)
{
    FifoFixture f;
    auto v = f.view();
    const auto w = v.beginWrite (16);
    EXPECT_EQ (w.count, 16);
    for (int i = 0; i < w.count; ++i)
        v.put (w, i, 1.0f, 2.0f);
    // The samples are in the buffers, but the consumer's count follows the write index, which
    // moves only in endWrite.
    EXPECT_EQ (v.held(), 0); // not published yet
    v.endWrite (w);
    EXPECT_EQ (v.held(), 16);
    // The arguments are the read index, then the write index: 65535 - 16 = 65519 free. In the next
    // check the write index has wrapped, and 10 - 65530 + 65536 = 16.
    EXPECT_EQ (v.freeRoom (0, 16), 65519);
    EXPECT_EQ (v.heldCount (65530, 10), 16);
}
