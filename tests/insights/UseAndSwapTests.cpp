/*
 * Builds verdicts by hand, passes them to a real processor's bandForVerdict, swapCandidate and
 * applyVerdict, and reads the outcome back from its parameters. Targets are zero-based, so target
 * 2 is the band whose ids begin with b3_, and -1 stands for no target. The first two calls answer
 * which band a move would take. applyVerdict writes the move, choosing the target itself when
 * given -1 and taking the named one otherwise, even if that band is busy.
 */
#include "engine/PluginProcessor.h"
#include "engine/ParamUndo.h"
#include <gtest/gtest.h>

// USE writes a verdict's move into a band or filter as one undo step; SWAP
// names a busy band when no free one reaches the area.

namespace
{
// GoogleTest builds a new fixture for every test, so p starts from its default parameters and no
// setting leaks between tests.
struct Fixture : ::testing::Test
{
    VanticAudioProcessor p;

    // Takes plain units such as dB or Hz. convertTo0to1 snaps to the parameter's legal steps
    // first, so the stored value may differ slightly from the one given. The ASSERT leaves this
    // helper, not the calling test.
    void set (const juce::String& id, float plain)
    {
        auto* prm = p.apvts.getParameter (id);
        ASSERT_NE (prm, nullptr) << id;
        prm->setValueNotifyingHost (prm->convertTo0to1 (plain));
    }
    // Reads the plain value, not the 0 to 1 one. The id must exist, since the pointer is
    // dereferenced unchecked.
    float get (const juce::String& id) { return p.apvts.getRawParameterValue (id)->load(); }

    // Kind 0 is a bell that looks for a free band, 1 and 2 are the shelves of bands 1 and 6, and 3
    // and 4 are the filters at targets 6 and 7.
    static vtc::Verdict move (int kind, float hz, float gainDb = -6.0f, float q = 1.4142f)
    {
        vtc::Verdict v;
        v.valid = true;
        v.infoOnly = false;
        v.kind = kind;
        v.hz = hz;
        v.gainDb = gainDb;
        v.q = q;
        return v;
    }

    void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }
};
} // namespace

using UseAndSwap = Fixture;

TEST_F (UseAndSwap, FixedTargetsOfShelvesAndFilters)
{
    // Band 1 is busy now, yet the shelf below still lands on it: a fixed target does not depend on
    // being free.
    set ("b1_gain", 6.0f);
    EXPECT_EQ (p.bandForVerdict (move (1, 500.0f, 3.0f)), 0);
    EXPECT_EQ (p.bandForVerdict (move (2, 8000.0f)), 5);
    EXPECT_EQ (p.bandForVerdict (move (3, 60.0f)), 6);
    EXPECT_EQ (p.bandForVerdict (move (4, 12000.0f)), 7);

    EXPECT_EQ (p.applyVerdict (move (1, 500.0f, 3.0f), -1), 0);
    EXPECT_FLOAT_EQ (get ("b1_freq"), 330.0f);   // the highest detent
    EXPECT_NEAR (get ("b1_gain"), 3.0f, 1.0e-5f);
    EXPECT_EQ (get ("b1_width"), 0.0f);

    EXPECT_EQ (p.applyVerdict (move (3, 60.0f), -1), 6);
    EXPECT_EQ (get ("hp_on"), 1.0f);
    EXPECT_NEAR (get ("hp_freq"), 60.0f, 0.01f);
}

TEST_F (UseAndSwap, BellGoesToTheNearestFreeReachingBand)
{
    // Band 2 is off and band 4 is flat, so both are free, while bands 3 and 5 hold gain. Band 4 at
    // 800 Hz, 0.68 octaves above 500 Hz, wins as target 3.
    set ("b2_on", 0.0f);
    set ("b3_gain", 3.0f);
    set ("b4_freq", 800.0f);
    set ("b5_gain", 2.0f);
    EXPECT_EQ (p.bandForVerdict (move (0, 500.0f)), 3);

    // Reach includes both ends; outside it there is no target and no SWAP.
    {
        VanticAudioProcessor q;
        for (const char* id : { "b3_gain", "b4_gain", "b5_gain" })
            q.apvts.getParameter (id)->setValueNotifyingHost (q.apvts.getParameter (id)->convertTo0to1 (1.0f));
        // Bands 3 to 5 are busy here, so band 2 must take the move. It reaches 1000 Hz but not
        // 1001 Hz, which leaves no target.
        EXPECT_EQ (q.bandForVerdict (move (0, 1000.0f)), 1);
        EXPECT_EQ (q.bandForVerdict (move (0, 1001.0f)), -1);
        // This 0.5 is a normalised value, the middle of the gain range and not half a decibel. It
        // makes band 5 free again.
        q.apvts.getParameter ("b5_gain")->setValueNotifyingHost (0.5f);
        EXPECT_EQ (q.bandForVerdict (move (0, 15000.0f)), 4);
    }
    for (float hz : { 30.0f, 16000.0f })
    {
        EXPECT_EQ (p.bandForVerdict (move (0, hz)), -1);
        EXPECT_EQ (p.swapCandidate (move (0, hz)), -1);
    }

    auto info = move (0, 500.0f);
    info.infoOnly = true;
    // An accepted move switches hearOn off, so finding it still on shows that the refused one
    // changed nothing.
    p.hearOn.store (true);
    EXPECT_EQ (p.bandForVerdict (info), -1);
    EXPECT_EQ (p.applyVerdict (info, -1), -1);
    EXPECT_TRUE (p.hearOn.load());   // nothing touched
}

TEST_F (UseAndSwap, FreeMeansOffOrWithinFiveHundredthsOfADecibel)
{
    // Band 4 at 1500 Hz is the only band reaching 5000 Hz apart from band 5.
    set ("b5_gain", 2.0f);
    set ("b4_gain", 0.04f);   // snaps to 0.0: free
    EXPECT_EQ (p.bandForVerdict (move (0, 5000.0f)), 3);
    set ("b4_gain", 0.1f);
    EXPECT_EQ (p.bandForVerdict (move (0, 5000.0f)), -1);
    // The gain is still 0.1 dB; being switched off is enough to make the band free.
    set ("b4_on", 0.0f);
    EXPECT_EQ (p.bandForVerdict (move (0, 5000.0f)), 3);
}

TEST_F (UseAndSwap, SwapPrefersTheNearbyBandElseTheQuietest)
{
    for (int b = 2; b <= 5; ++b)
        set ("b" + juce::String (b) + "_gain", 1.5f);
    set ("b4_freq", 4000.0f);
    set ("b4_gain", 2.0f);
    set ("b5_freq", 6000.0f);
    set ("b5_gain", -1.0f);
    EXPECT_EQ (p.bandForVerdict (move (0, 2500.0f)), -1);
    // Band 4 at 4000 Hz is 0.68 octaves from 2500 Hz, too far to count as nearby, so gain size
    // decides: 1 dB on band 5 beats 2 dB on band 4.
    EXPECT_EQ (p.swapCandidate (move (0, 2500.0f)), 4);
    // At 3000 Hz band 4 is only 0.26 octaves away, and closeness now outweighs its larger gain.
    set ("b4_freq", 3000.0f);
    EXPECT_EQ (p.swapCandidate (move (0, 2500.0f)), 3);

    EXPECT_EQ (p.swapCandidate (move (1, 2500.0f)), -1);   // shelves never swap
    EXPECT_EQ (p.applyVerdict (move (0, 2500.0f), 3), 3);
    EXPECT_NEAR (get ("b4_freq"), 2500.0f, 0.5f);
}

TEST_F (UseAndSwap, WidthAndGainFollowTheBandsLaws)
{
    // A NaN width means that the row checks only the gain. Stored gains are limited per band, so
    // -25 dB becomes -16.3 on target 2 but -21.4 on target 1, and they round to tenths, so -4.26
    // becomes -4.3.
    struct Row { int target; float gain; float q; float width; float storedGain; };
    const Row rows[] = {
        { 2, -6.0f, 1.4142f, -0.99f, -6.0f },
        { 2, 6.0f, 1.0f, -0.60f, 6.0f },
        { 2, -6.0f, 1.5f, -1.0f, -6.0f },
        { 1, -21.4f, 2.0f, 0.08f, -21.4f },
        { 2, -25.0f, 1.0f, std::numeric_limits<float>::quiet_NaN(), -16.3f },
        { 1, -25.0f, 1.0f, std::numeric_limits<float>::quiet_NaN(), -21.4f },
        { 2, -4.26f, 1.0f, std::numeric_limits<float>::quiet_NaN(), -4.3f },
    };
    for (const auto& r : rows)
    {
        VanticAudioProcessor q;
        auto v = move (0, 500.0f, r.gain, r.q);
        EXPECT_EQ (q.applyVerdict (v, r.target), r.target);
        const auto prefix = "b" + juce::String (r.target + 1) + "_";
        if (! std::isnan (r.width))
        {
            EXPECT_NEAR (q.apvts.getRawParameterValue (prefix + "width")->load(), r.width, 1.0e-4f) << r.target << " " << r.gain;
        }
        EXPECT_NEAR (q.apvts.getRawParameterValue (prefix + "gain")->load(), r.storedGain, 1.0e-4f);
        EXPECT_EQ (q.apvts.getRawParameterValue (prefix + "on")->load(), 1.0f);
        EXPECT_EQ (q.apvts.getRawParameterValue (prefix + "dyn")->load(), 0.0f);
    }
}

TEST_F (UseAndSwap, DynamicCutIsOneUndoStep)
{
    set ("b3_gain", 2.0f);
    set ("b3_dsens", 0.8f);
    set ("b3_dyn", 0.0f);
    p.hearOn.store (true);

    auto v = move (0, 450.0f, -6.0f);
    // For a dynamic cut the static gain goes to 0, DYN is switched on, sensitivity returns to 0.5
    // and the band is asked to learn.
    v.dynamic = true;
    EXPECT_EQ (p.applyVerdict (v, 2), 2);
    EXPECT_FALSE (p.hearOn.load());
    EXPECT_EQ (get ("b3_gain"), 0.0f);
    EXPECT_EQ (get ("b3_dyn"), 1.0f);
    EXPECT_NEAR (get ("b3_dsens"), 0.5f, 1.0e-6f);
    EXPECT_TRUE (p.learnRequest[2].load());

    // Lets work queued on the message thread run before the undo is tried.
    pump();
    ASSERT_TRUE (p.undo->undoStep());
    EXPECT_NEAR (get ("b3_gain"), 2.0f, 1.0e-5f);
    EXPECT_NEAR (get ("b3_dsens"), 0.8f, 1.0e-6f);
    EXPECT_EQ (get ("b3_dyn"), 0.0f);
    EXPECT_NEAR (get ("b3_freq"), 400.0f, 0.01f);
    EXPECT_FALSE (p.undo->undoStep());   // it was one step

    // A dynamic boost, or a dynamic move on a shelf band, is static with DYN off.
    set ("b1_dyn", 1.0f);
    auto shelf = move (1, 100.0f, -6.0f);
    shelf.dynamic = true;
    p.applyVerdict (shelf, -1);
    EXPECT_EQ (get ("b1_dyn"), 0.0f);
    EXPECT_NEAR (get ("b1_gain"), -6.0f, 1.0e-5f);
}

TEST_F (UseAndSwap, SecondShelfMoveOnlyWhenBandSixIsFree)
{
    auto v = move (0, 500.0f, -4.0f);
    v.shelf = true;
    // Beyond the band's range: 20000 Hz is stored as 12000 Hz.
    v.shelfHz = 20000.0f;
    v.shelfGainDb = 2.5f;
    p.applyVerdict (v, 2);
    EXPECT_FLOAT_EQ (get ("b6_freq"), 12000.0f);
    EXPECT_NEAR (get ("b6_gain"), 2.5f, 1.0e-5f);

    // A high-shelf main move makes band 6 busy: the second move is dropped.
    VanticAudioProcessor q;
    auto hs = move (2, 6000.0f, 3.0f);
    hs.shelf = true;
    hs.shelfHz = 9000.0f;
    hs.shelfGainDb = -2.0f;
    q.applyVerdict (hs, -1);
    EXPECT_NEAR (q.apvts.getRawParameterValue ("b6_freq")->load(), 6000.0f, 0.5f);
    EXPECT_NEAR (q.apvts.getRawParameterValue ("b6_gain")->load(), 3.0f, 1.0e-5f);
}
