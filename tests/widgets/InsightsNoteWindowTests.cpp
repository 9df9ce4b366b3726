// The note in a real window under Xvfb, driven by the X pointer: hovering a
// column lights it with the pointing hand; clicks on a column, a skip mark,
// the close mark and both prompt links reach their callbacks.
#include "InsightsTestSupport.h"

namespace
{
using namespace insightstest;

// Runs the xdotool program to move and click the real pointer, so the note receives its events
// from the X server and not from direct calls to its handlers. The call blocks until the program
// ends, and the resulting events are handled later, when the test pumps the message loop. For that
// reason hover states and callbacks are awaited with repeated checks. Callbacks append short lines
// to a shared log, which is emptied before each click. True means the command exited with status
// 0.
bool xdotool (const juce::String& args) { return std::system (("xdotool " + args).toRawUTF8()) == 0; }

class InsightsNoteWindow : public NoteFixture
{
protected:
    void SetUp() override
    {
        // Skipping returns from SetUp before the base fixture is set up, but the test framework
        // still calls TearDown, which therefore repeats this check.
        if (! haveDisplay())
            GTEST_SKIP() << "needs an X display";
        NoteFixture::SetUp();

        strip.notes = candidateNotes (processor, { finding (120.0f), finding (900.0f), finding (4000.0f) });
        note.onPick = [this] (int k) { log.add ("pick " + juce::String (k)); };
        note.onSkip = [this] (int k) { log.add ("skip " + juce::String (k)); };
        note.onInsightsOff = [this] { log.add ("off"); };
        note.onChooseFile = [this] { log.add ("choose"); };
        note.onClosePrompt = [this] { log.add ("close"); };

        // At this size the note has the layout whose coordinates the tests use: columns at x 8,
        // 180 and 352, prompt links near y 160.
        note.setBounds (100, 100, 524, 198);
        // Style flags of 0 ask for a window without title bar or border, so the note's own area is
        // the whole window.
        note.addToDesktop (0);
        note.setVisible (true);
        // The window must be up before the pointer arrives, or the first move would not reach it.
        pump (400);
        ASSERT_NE (note.getPeer(), nullptr);
    }

    void TearDown() override
    {
        if (! haveDisplay())
            return;
        // The window goes first, then the pointer is parked at 5, 5, away from where the next test
        // opens its note.
        note.removeFromDesktop();
        xdotool ("mousemove 5 5");
        pump (50);
        NoteFixture::TearDown();
    }

    template <typename Condition>
    bool await (Condition&& condition)
    {
        // Checks up to 40 times with a pump of 25 between, then once more after the last pump, so
        // an event handled at the very end still counts. A condition already true returns without
        // waiting.
        for (int i = 0; i < 40; ++i)
        {
            if (condition())
                return true;
            pump (25);
        }
        return condition();
    }

    juce::String at (juce::Point<int> local)
    {
        // The pointer tool needs screen positions: with the note at 100, 100, local 260, 110
        // becomes "360 210".
        const auto p = note.localPointToGlobal (local);
        return juce::String (p.x) + " " + juce::String (p.y);
    }

    bool clickAt (juce::Point<int> local, const juce::String& expected)
    {
        log.clear();
        if (! xdotool ("mousemove " + at (local) + " sleep 0.05 click 1"))
            return false;
        // Exactly one entry is awaited, so a click that reports twice within one pump fails. The
        // && also keeps log[0] from being read while the log is empty.
        return await ([&] { return log.size() == 1; }) && log[0] == expected;
    }

    juce::StringArray log;
};

TEST_F (InsightsNoteWindow, HoverLightsAColumnWithThePointingHand)
{
    // The resting fill is the column colour at alpha 0xd9, about 85%, over the opaque card colour.
    // It differs from the full colour by about 5 levels per channel.
    const auto plain = juce::Colour (0xffb5a988u).overlaidWith (juce::Colour (0xd9d3c8aau));
    const auto shot = [&] { return note.createComponentSnapshot (note.getLocalBounds()); };
    expectPixels (shot(), { { "resting column", 186, 100, plain } });

    ASSERT_TRUE (xdotool ("mousemove " + at ({ 260, 110 })));
    ASSERT_TRUE (await ([&] { return note.hover == 1; }));
    EXPECT_TRUE (note.getMouseCursor() == juce::MouseCursor::PointingHandCursor);
    ASSERT_TRUE (await ([&] { return shot().getPixelAt (186, 100) == juce::Colour (0xffd3c8aau); }))
        << "the hovered column is filled at full alpha";

    // This point is above the columns and off the marks; hover -9 means that nothing is hovered.
    ASSERT_TRUE (xdotool ("mousemove " + at ({ 100, 30 })));
    ASSERT_TRUE (await ([&] { return note.hover == -9; }));
    EXPECT_TRUE (note.getMouseCursor() == juce::MouseCursor::NormalCursor);
    expectPixels (shot(), { { "resting again", 186, 100, plain } });

    ASSERT_TRUE (xdotool ("mousemove 5 5"));
    // Hover was already -9, so the pointer having left is the part that has to come true here.
    EXPECT_TRUE (await ([&] { return note.hover == -9 && ! note.isMouseOver(); }));
}

TEST_F (InsightsNoteWindow, ClicksReachTheirCallbacks)
{
    EXPECT_TRUE (clickAt ({ 260, 120 }, "pick 1")) << log.joinIntoString (", ");
    // This point lies inside column 0 as well, so the skip mark must take the click before the
    // column does.
    EXPECT_TRUE (clickAt ({ 158, 48 }, "skip 0")) << log.joinIntoString (", ");
    EXPECT_TRUE (clickAt ({ 507, 16 }, "off")) << log.joinIntoString (", ");

    // The open prompt takes the place of the columns, so the same area now answers as links: the
    // first spans about x 20 to 180, the second 195 to 282.
    strip.promptOpen = true;
    note.repaint();
    EXPECT_TRUE (clickAt ({ 100, 170 }, "choose")) << log.joinIntoString (", ");
    EXPECT_TRUE (clickAt ({ 230, 170 }, "close")) << log.joinIntoString (", ");
}
} // namespace
