// The listen status: its texts, where the action word starts, nothing drawn
// while Insights are off, and where clicks go.
#include "widgets/ListenStatus.h"
#include "widgets/TextWidth.h"
#include "widgets/ConsoleTestSupport.h"
#include "kit/Fonts.h"

namespace
{
using namespace consoletest;

// Checks text measuring first, then the status that depends on it. The idle, listening and
// listened flags, with seconds, choose the status and action words; the measured status width sets
// where the action starts; the same flags and the callbacks that are set decide where a click
// goes. The on flag gates painting only. If trailing spaces were not measured, the action word
// would move left against the status.
TEST (TextWidth, TrailingSpaceCounts)
{
    const auto font = tolvikui::sans (10.5f, 2, 0.08f);
    EXPECT_GT (vtcui::textWidth (font, "S "), vtcui::textWidth (font, "S") + 1.0f);
    EXPECT_EQ (vtcui::textWidth (font, ""), 0.0f);
}

TEST (ListenStatus, Texts)
{
    const juce::String dot (juce::CharPointer_UTF8 ("\xc2\xb7"));
    // Seconds round halves to even: 2.5 shows 2 and 3.5 shows 4. The listened status ends in a
    // space, which makes the gap before its action word.
    const struct { bool idle, listening, listened; float seconds; juce::String status, action; } rows[] = {
        { false, true, false, 2.5f, "LISTENING " + dot + " 2 / 15 S", "" },
        { false, true, false, 3.5f, "LISTENING " + dot + " 4 / 15 S", "" },
        { false, false, true, 15.0f, "LISTENED " + dot + " 15 S " + dot + " ", "LISTEN AGAIN" },
        { true, false, false, 0.0f, "", "LISTEN" },
    };
    for (const auto& r : rows)
    {
        vtcui::ListenStatus s;
        s.idle = r.idle;
        s.listening = r.listening;
        s.listened = r.listened;
        s.seconds = r.seconds;
        EXPECT_EQ (s.statusText(), r.status);
        EXPECT_EQ (s.actionText(), r.action);
    }
}

TEST (ListenStatus, ListenAgainStartsAfterTheWholeStatusText)
{
    vtcui::ListenStatus s;
    s.setSize (300, 20);
    s.on = true;
    s.idle = false;
    s.listened = true;
    s.seconds = 15.0f;
    const auto font = tolvikui::sans (10.5f, 2, 0.08f);
    // The status starts at 28 and its width is rounded up, so the action begins on a whole pixel.
    const float x = 28.0f + std::ceil (vtcui::textWidth (font, s.statusText()));
    EXPECT_EQ (s.actionX(), x);

    const auto image = snapshot (s);
    auto inkIn = [&image] (int from, int to) { return maxAlpha (image, { from, 0, to - from, 20 }); };
    EXPECT_EQ (inkIn ((int) x - 4, (int) x), 0) << "the trailing space keeps a gap before the word";
    EXPECT_GT (inkIn ((int) x, (int) x + 6), 100) << "the L of LISTEN AGAIN";

    // With its flags untouched the action sits at 28 itself, as an empty status adds a width of 0.
    vtcui::ListenStatus idle;
    idle.setSize (300, 20);
    idle.on = true;
    EXPECT_EQ (idle.actionX(), 28.0f);
}

TEST (ListenStatus, DrawsNothingWhileOffButClicksStillAct)
{
    vtcui::ListenStatus s;
    s.setSize (300, 20);
    s.listened = true;
    s.idle = false;
    EXPECT_EQ (maxAlpha (snapshot (s), { 0, 0, 300, 20 }), 0);

    juce::String calls;
    s.onListen = [&calls] { calls += "listen "; };
    s.onBlankClick = [&calls] { calls += "blank "; };
    // The row without onListen must stay last: the loop clears that callback and does not set it
    // again.
    const struct { bool idle, listening, listened; bool withListen; const char* expected; } rows[] = {
        { true, false, false, true, "listen " },
        { false, false, true, true, "listen " },
        { false, true, false, true, "blank " },
        { true, false, false, false, "blank " },
    };
    for (const auto& r : rows)
    {
        calls.clear();
        s.idle = r.idle;
        s.listening = r.listening;
        s.listened = r.listened;
        if (! r.withListen)
            s.onListen = nullptr;
        click (s, { 50.0f, 10.0f });
        EXPECT_EQ (calls, juce::String (r.expected));
    }
    s.onBlankClick = nullptr;
    // All three flags are now false and both callbacks are empty, so the click handler must test a
    // callback before calling it.
    s.idle = false;
    click (s, { 50.0f, 10.0f });   // nothing set for this case: nothing happens
}
} // namespace
