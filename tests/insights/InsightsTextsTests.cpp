#include "insights/InsightsTexts.h"

#include <gtest/gtest.h>
#include <limits>

// The wording of frequencies, gains and likely causes.

namespace
{
const juce::String minus = juce::String::charToString ((juce::juce_wchar) 0x2212);
}

TEST (InsightsTexts, HzText)
{
    struct Row { float hz; const char* text; };
    const Row rows[] = {
        // Hz, 5 Hz steps below 200, 10 Hz steps from 200, halves to even.
        { 87.3f, "85 Hz" }, { 102.5f, "100 Hz" }, { 107.5f, "110 Hz" }, { 197.4f, "195 Hz" },
        { 199.9f, "200 Hz" }, { 200.0f, "200 Hz" }, { 205.0f, "200 Hz" }, { 215.0f, "220 Hz" },
        { 30.0f, "30 Hz" }, { 0.0f, "0 Hz" }, { -1.0f, "0 Hz" }, { -87.3f, "-85 Hz" },
        // The Hz form is chosen before rounding.
        { 995.0f, "1000 Hz" }, { 999.0f, "1000 Hz" }, { 999.99f, "1000 Hz" },
        // kHz with one decimal on the single-precision quotient.
        { 1000.0f, "1.0 kHz" }, { 1050.0f, "1.0 kHz" }, { 1250.0f, "1.2 kHz" }, { 1350.0f, "1.4 kHz" },
        { 2450.0f, "2.5 kHz" }, { 9949.0f, "9.9 kHz" }, { 9949.9f, "9.9 kHz" },
        // Whole kHz from 9950 Hz, halves to even.
        { 9950.0f, "10 kHz" }, { 10500.0f, "10 kHz" }, { 11500.0f, "12 kHz" }, { 12500.0f, "12 kHz" },
        { 15810.0f, "16 kHz" }, { 1.0e12f, "1000000000 kHz" },
    };
    for (const auto& r : rows)
        EXPECT_EQ (vtc::hzText (r.hz), juce::String (r.text)) << r.hz;
}

TEST (InsightsTexts, DbText)
{
    struct Row { float db; juce::String text; };
    const Row rows[] = {
        { 3.0f, "+3.0 dB" }, { -2.5f, minus + "2.5 dB" }, { 0.0f, minus + "0.0 dB" }, { -0.0f, minus + "0.0 dB" },
        { -0.04f, minus + "0.0 dB" }, { 0.04f, "+0.0 dB" }, { 12.25f, "+12.2 dB" }, { -36.0f, minus + "36.0 dB" },
        { 1234.5f, "+1234.5 dB" },
    };
    for (const auto& r : rows)
        EXPECT_EQ (vtc::dbText (r.db), r.text) << r.db;

    // The minus sign is U+2212 (E2 88 92 in UTF-8), not the ASCII hyphen.
    const auto utf8 = vtc::dbText (-1.0f).toStdString();
    EXPECT_EQ (utf8, "\xE2\x88\x92" "1.0 dB");
}

TEST (InsightsTexts, NonFiniteValuesGiveAFixedText)
{
    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity() })
    {
        EXPECT_EQ (vtc::hzText (bad), "-- Hz") << bad;
        EXPECT_EQ (vtc::dbText (bad), "-- dB") << bad;
    }
}

TEST (InsightsTexts, CauseFor)
{
    using F = vtc::Focus;
    struct Row { F focus; float hz; bool peak; bool narrow; const char* text; };
    const Row rows[] = {
        // Dips, whatever the focus and width.
        { F::Mix, 149.9f, false, false, "too much high-pass" },
        { F::Keys, 150.0f, false, true, "something cut too hard" },
        { F::DrumBus, 599.0f, false, false, "something cut too hard" },
        { F::Mix, 600.0f, false, false, "parts tucked too far back" },
        { F::Keys, 4999.0f, false, true, "parts tucked too far back" },
        // Bounds are strict: 5000 Hz is not below 5000.
        { F::Keys, 5000.0f, false, true, "a dark recording or a low-pass" },
        // A narrow peak ignores the frequency.
        { F::DrumBus, 60.0f, true, true, "a room mode or one ringing note" },
        { F::Mix, 12000.0f, true, true, "a room mode or one ringing note" },
        // Broad peaks by focus; a bound belongs to the next row up.
        { F::Mix, 99.0f, true, false, "kick and bass overlapping" },
        { F::Mix, 100.0f, true, false, "guitars and keys stacking" },
        { F::Mix, 500.0f, true, false, "guitars or keys poking out" },
        { F::Mix, 1800.0f, true, false, "guitars, vocals or cymbals" },
        { F::Mix, 6000.0f, true, false, "cymbals and hi-hats" },
        { F::DrumBus, 149.0f, true, false, "the kick" },
        { F::DrumBus, 150.0f, true, false, "toms or the snare's body" },
        { F::DrumBus, 800.0f, true, false, "snare crack or cymbals" },
        { F::DrumBus, 6000.0f, true, false, "cymbals" },
        { F::Keys, 249.0f, true, false, "the left hand or pads" },
        { F::Keys, 250.0f, true, false, "pads stacking up" },
        { F::Keys, 1800.0f, true, false, "bright patches" },
    };
    for (const auto& r : rows)
        EXPECT_EQ (vtc::causeFor (r.focus, r.hz, r.peak, r.narrow), juce::String (r.text))
            << (int) r.focus << " " << r.hz << " " << r.peak << r.narrow;
}
