// The editor's start-up, driven tick by tick: the gate that waits for warm
// fonts (at most 1.5 s), the reveal six children per tick, the slices from
// the third tick after the window shows, their order and what each leaves
// behind, and an Insights switch-on asked for meanwhile.
#include "EditorTestSupport.h"
#include "kit/Fonts.h"

#include <thread>

namespace
{
using namespace editortest;

// The warm-up job the processor launched must be done before a test holds
// the state at a value of its own.
void awaitWarmFonts()
{
    // Waits up to 1000 * 10 ms, so a warm-up that hangs fails the test after about ten seconds
    // instead of blocking it.
    for (int i = 0; i < 1000 && tolvikui::fontWarmState.load() != 2; ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    ASSERT_EQ (tolvikui::fontWarmState.load(), 2) << "the font warm-up never finished";
}

// Steps the start-up by hand, with the editor's timer stopped. The first ticks wait at the font
// gate, the next ones reveal the held-back controls, two more pass idle, and then the slices play
// until startupDone. The tests follow this through the editor's flags and through the marks the
// processor traces. The trace is a member set up before the editor is made, so it also catches
// marks from the editor's construction.
class EditorStartup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        awaitWarmFonts();
        editor = makeEditor (proc);
        // Stopped before any messages are pumped, so the first tick is the test's own and the gate
        // has not started yet.
        EditorTestAccess::stopTimer (*editor);
    }

    void tick() { EditorTestAccess::tick (*editor); }

    // Children of the design space that the gate holds back: the visible
    // ones except the chart, the note, the strip and the listen status.
    int heldBack()
    {
        int n = 0;
        // isVisible() gives a component's own flag, not whether it can be seen on screen, so the
        // count works while the design space itself is hidden.
        for (auto* c : editor->content.getChildren())
            n += c->isVisible() && c != &editor->graph && c != &editor->note && c != &editor->strip
                 && c != &editor->listenStatus;
        return n;
    }

    // Finds the first mark with this beginning, or -1. Many marks end in a measured time, so only
    // the start can be matched, and the index lets tests check which mark follows which.
    int markIndex (const juce::StringArray& marks, const juce::String& start)
    {
        for (int i = 0; i < marks.size(); ++i)
            if (marks[i].startsWith (start))
                return i;
        return -1;
    }

    VanticAudioProcessor proc;
    TraceCapture trace { proc };
    std::unique_ptr<VanticAudioProcessorEditor> editor;
};

TEST_F (EditorStartup, WarmFontsOpenTheGateOnTheFirstTickThenRevealSixPerTick)
{
    const int n = heldBack();
    EXPECT_EQ (n, 41) << "the panel's controls";
    ASSERT_FALSE (editor->content.isVisible());
    // A probe for the refresh: its first run takes this peak and leaves 0, so a value still at 1
    // proves that none has run.
    proc.inputPeak.store (1.0f);

    tick();
    EXPECT_TRUE (editor->contentShown);
    EXPECT_TRUE (editor->content.isVisible());
    EXPECT_FALSE (editor->windowShown);
    // Opening the gate hides the controls again, so that they can come back in small groups.
    EXPECT_EQ (heldBack(), 0) << "everything but the four is held back";
    EXPECT_FALSE (editor->graph.isVisible()) << "the chart waits for its slice";

    auto marks = trace.marks();
    EXPECT_EQ (markIndex (marks, "editor: fonts still warming"), -1);
    const int contextMark = markIndex (marks, "editor: text input context ");
    const int warmMark = markIndex (marks, "editor: fonts warm after ");
    ASSERT_GE (contextMark, 0);
    ASSERT_EQ (warmMark, contextMark + 1);
    EXPECT_TRUE (marks[contextMark].startsWith (
        "editor: text input context unchanged (no window yet); background preload: "))
        << marks[contextMark];
    // The waiting time in JUCE's plain double form, here nearly 0.
    const auto ms = marks[warmMark].fromFirstOccurrenceOf ("after ", false, false).upToFirstOccurrenceOf (" ms", false,
                                                                                                        false);
    // Parsing the text and printing it again gives the same text only if the mark holds a plain
    // number with no added padding or fixed decimals.
    EXPECT_EQ (juce::String (ms.getDoubleValue()), ms);
    EXPECT_LT (ms.getDoubleValue(), 50.0);
    EXPECT_TRUE (marks[warmMark].endsWith (" ms waiting; showing the window"));

    // ceil(41 / 6) = 7 reveal ticks; the window counts as shown on the last.
    for (int t = 1; t <= 7; ++t)
    {
        tick();
        // Six more each time: 36 after the sixth tick, and the last five bring it to 41 on the
        // seventh.
        EXPECT_EQ (heldBack(), juce::jmin (6 * t, n)) << "reveal tick " << t;
        EXPECT_EQ (editor->windowShown, t == 7) << "reveal tick " << t;
    }
    marks = trace.marks();
    // The list is fetched again after the reveal, and the window mark is the last entry, so
    // nothing was traced behind it.
    EXPECT_EQ (markIndex (marks, "editor: window shown"), marks.size() - 1);
    EXPECT_EQ (proc.inputPeak.load(), 1.0f) << "no refresh runs before the window is shown";

    // Two ticks pass before the first slice.
    tick();
    tick();
    EXPECT_EQ (editor->nextSlice, 0);
    EXPECT_EQ (proc.inputPeak.load(), 0.0f) << "the refresh runs beside the waiting slices";
    tick();
    EXPECT_EQ (editor->nextSlice, 1);

    // Taken now, because the list is emptied when the start-up ends. One slice has already played,
    // so the loop starts at 1 and plays one per tick.
    const int total = (int) editor->slices.size();
    for (int t = 1; t < total; ++t)
    {
        EXPECT_FALSE (editor->startupDone);
        tick();
    }
    EXPECT_TRUE (editor->startupDone);
    EXPECT_TRUE (editor->slices.empty());
    EXPECT_FALSE (editor->startupCanvas.isValid()) << "the canvas is released";
    marks = trace.marks();
    const auto done = marks[markIndex (marks, "editor: start-up done (")];
    // The single "?" stands for one character, so both times are printed with one decimal.
    EXPECT_TRUE (done.matchesWildcard ("editor: start-up done (*.? ms in total, worst slice *.? ms)", false)) << done;
}

TEST_F (EditorStartup, ColdFontsHoldTheGateForOneAndAHalfSeconds)
{
    // Held at "running"; back to "done" however the test ends, or the
    // processor would wait for a warm-up that is not there.
    struct HoldCold
    {
        HoldCold() { tolvikui::fontWarmState.store (1); }
        ~HoldCold() { tolvikui::fontWarmState.store (2); }
    } holdCold;
    tick();
    // The first tick notes when the waiting began. The steps below move that moment back, so the
    // test does not have to sleep.
    ASSERT_GT (editor->gateStartMs, 0.0);
    EXPECT_FALSE (editor->contentShown);

    const double now = juce::Time::getMillisecondCounterHiRes();
    editor->gateStartMs = now - 1400.0;
    tick();
    EXPECT_FALSE (editor->contentShown) << "1.4 s after the first tick";
    EXPECT_FALSE (editor->content.isVisible());

    // The time really passed since then is at least 1500 ms, which is also why the traced wait
    // below cannot come out smaller.
    editor->gateStartMs = now - 1500.0;
    tick();
    EXPECT_TRUE (editor->contentShown);
    EXPECT_TRUE (editor->content.isVisible());

    const auto marks = trace.marks();
    const int stillWarming = markIndex (marks, "editor: fonts still warming after 1.5 s; showing the window anyway");
    // Three marks in a row: the gate gave up, then the text input context, then the waiting time.
    ASSERT_GE (stillWarming, 0);
    EXPECT_TRUE (marks[stillWarming + 1].startsWith ("editor: text input context "));
    const auto waited = marks[stillWarming + 2];
    EXPECT_TRUE (waited.startsWith ("editor: fonts warm after ")) << "the warm mark comes in the 1.5 s case too";
    EXPECT_GE (waited.fromFirstOccurrenceOf ("after ", false, false).getDoubleValue(), 1500.0);
}

TEST_F (EditorStartup, SlicesPlayInTheirOrderAndLeaveNothingChanged)
{
    std::vector<juce::String> names;
    for (auto& s : editor->slices)
        names.push_back (s.first);

    const std::vector<juce::String> texts { "text 7.5",  "text 8.5",  "text 9.0",  "text 9.5",  "text 10.0",
                                            "text 10.5", "text 11.0", "text 11.5", "text 12.5", "text 13.0",
                                            "text 13.5", "text 14.0", "text 15.0", "text 22.0" };
    // Guards the fixed offsets below: 14 names are taken from the front and 5 from the back, with
    // at least one left between them.
    ASSERT_GT (names.size(), texts.size() + 5);
    EXPECT_EQ (std::vector<juce::String> (names.begin(), names.begin() + 14), texts);
    const auto tail = std::vector<juce::String> (names.end() - 5, names.end());
    EXPECT_EQ (tail, (std::vector<juce::String> { "graph appears", "strip state 0", "strip state 1", "strip state 2",
                                                  "note appears" }));
    // What remains after the 14 text slices and the 5 at the end.
    const int tooltipSlices = (int) names.size() - 19;
    EXPECT_GE (tooltipSlices, 10) << "every knob, key and control brings its tip";
    for (int i = 14; i < 14 + tooltipSlices; ++i)
        EXPECT_EQ (names[(size_t) i], "tooltips");

    // Each slice body run by hand: the hook and the strip's flags are as they
    // were; the strip-state slices draw nothing while neither has a size.
    int hookCalls = 0;
    // Counts calls to the diagnostic hook. A slice that rehearses a tip must not report it as a
    // real one, and must leave the hook in place for the check below.
    tolvikui::diagMark = [&] (const juce::String&) { ++hookCalls; };
    // The flags are a mix of true and false, with listening and listened set opposite ways on the
    // strip and the status. A slice that left its rehearsal values behind would change at least
    // one of them.
    editor->strip.on = false;
    editor->strip.listening = true;
    editor->strip.listened = false;
    editor->listenStatus.on = false;
    editor->listenStatus.idle = false;
    editor->listenStatus.listening = false;
    editor->listenStatus.listened = true;
    for (size_t i = 0; i < names.size(); ++i)
    {
        // A new transparent canvas for each slice, so ink found below comes from this slice alone.
        juce::Image canvas (juce::Image::ARGB, 1000, 720, true);
        {
            // The inner block ends the drawing before the pixels are read.
            juce::Graphics g (canvas);
            const bool graphBefore = editor->graph.isVisible();
            editor->slices[i].second (g);
            // The slices add up: once "graph appears" has run, the chart stays visible for those
            // after it.
            EXPECT_EQ (editor->graph.isVisible(), graphBefore || names[i] == "graph appears") << names[i];
        }
        ASSERT_TRUE ((bool) tolvikui::diagMark) << names[i];
        EXPECT_EQ (hookCalls, 0) << names[i] << ": a rehearsed tip reports nothing";
        EXPECT_FALSE (editor->strip.on);
        EXPECT_TRUE (editor->strip.listening);
        EXPECT_FALSE (editor->strip.listened);
        EXPECT_FALSE (editor->listenStatus.on);
        EXPECT_FALSE (editor->listenStatus.idle);
        EXPECT_FALSE (editor->listenStatus.listening);
        EXPECT_TRUE (editor->listenStatus.listened) << names[i];

        bool ink = false;
        // Looks only at the top 60 rows and stops at the first pixel that is not fully
        // transparent.
        for (int y = 0; y < 60 && ! ink; ++y)
            for (int x = 0; x < 1000 && ! ink; ++x)
                ink = canvas.getPixelAt (x, y).getAlpha() != 0;
        const bool draws = names[i].startsWith ("text") || names[i] == "tooltips";
        EXPECT_EQ (ink, draws) << names[i];
    }
    // The hook refers to a local counter, so it has to go before this function returns.
    tolvikui::diagMark = nullptr;
}

TEST_F (EditorStartup, TheGraphAndTheNoteAppearOnlyWithTheirSlices)
{
    for (bool insights : { false, true })
    {
        editor.reset();
        // Set while no editor exists, so the new one is built in the right arrangement from the
        // start.
        proc.apvts.state.setProperty ("insights", insights, nullptr);
        editor = makeEditor (proc);
        EditorTestAccess::stopTimer (*editor);
        int graphSlice = -1;
        for (int i = 0; i < (int) editor->slices.size(); ++i)
            if (editor->slices[(size_t) i].first == "graph appears")
                graphSlice = i;

        // The limit ends a start-up that never finishes as a failed check, not an endless loop.
        for (int i = 0; i < 400 && ! editor->startupDone; ++i)
        {
            // nextSlice is the slice still to play, so it is past graphSlice only once that slice
            // has run.
            EXPECT_EQ (editor->graph.isVisible(), editor->nextSlice > graphSlice) << "slice " << editor->nextSlice;
            tick();
        }
        ASSERT_TRUE (editor->startupDone);
        EXPECT_TRUE (editor->graph.isVisible());
        EXPECT_EQ (editor->note.isVisible(), insights) << "the note shows in the Insights arrangement only";
    }
}

TEST_F (EditorStartup, InsightsAskedForDuringStartupStartOnceWhenItEnds)
{
    for (bool cancel : { false, true })
    {
        editor.reset();
        proc.apvts.state.setProperty ("insights", false, nullptr);
        editor = makeEditor (proc);
        EditorTestAccess::stopTimer (*editor);
        // Passes the gate and the reveal. The three ticks after it are the two idle ones and the
        // first slice.
        while (! editor->windowShown)
            tick();
        tick();
        tick();
        tick();
        ASSERT_EQ (editor->nextSlice, 1);

        editor->setInsights (true);
        EXPECT_TRUE (editor->insightsPending);
        EXPECT_FALSE (proc.insightsOn()) << "nothing switches during the start-up";
        const auto marks = trace.marks();
        EXPECT_EQ (marks[marks.size() - 1], "editor: Insights asked for during start-up; starts when it finishes");

        tick();
        // From 1 to 3 in one tick: the waiting request doubles the pace, so the start-up ends
        // sooner.
        EXPECT_EQ (editor->nextSlice, 3) << "two slices per tick while the switch-on waits";
        if (cancel)
        {
            // Taking the request back during the start-up only drops the flag, since nothing had
            // been switched on yet.
            editor->setInsights (false);
            EXPECT_FALSE (editor->insightsPending);
        }

        int switchedOnAt = -1, ticks = 0;
        while (! editor->startupDone && ticks < 400)
        {
            tick();
            ++ticks;
            // Keeps the first tick on which Insights were on. Comparing it with the total shows
            // that they did not start early.
            if (proc.insightsOn() && switchedOnAt < 0)
                switchedOnAt = ticks;
        }
        ASSERT_TRUE (editor->startupDone);
        EXPECT_FALSE (editor->insightsPending);
        EXPECT_EQ (proc.insightsOn(), ! cancel);
        if (! cancel)
        {
            EXPECT_EQ (switchedOnAt, ticks) << "switched on by the tick that finishes the start-up";
        }
        // Both passes share one processor, so Insights and any request to start listening are
        // cleared for the next editor.
        proc.apvts.state.setProperty ("insights", false, nullptr);
        proc.listenStartRequest.store (false);
    }
}
} // namespace
