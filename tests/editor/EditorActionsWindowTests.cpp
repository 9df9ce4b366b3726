// The editor's actions in a real window under X, driven by real pointer
// events at the scaled positions of a 780-wide window: right- and Ctrl-clicks
// on a DYN key open its menu and do nothing else, rows of menus opened near
// the bottom are reachable, and a band added by a click on the curve stays
// its own undo step when a knob is turned next. Also writes PNGs of the
// Insights states and the menus at width 1000.
#include "ActionsTestSupport.h"
#include "insights/InsightsTexts.h"

namespace
{
using namespace actionstest;
using kittest::pump;

// Blocks until the command has ended and is true only for exit status 0. The editor handles the
// resulting events later, when pump() or await() runs the message loop, so a check straight after
// this call would come too early.
bool xdotool (const juce::String& args) { return std::system (("xdotool " + args).toRawUTF8()) == 0; }

// Gives "x y" in whole screen pixels, ready to follow a mousemove. The conversion goes through the
// component's parents, so any scaling of the content is included.
juce::String screen (juce::Component& c, juce::Point<float> local)
{
    const auto p = c.localPointToGlobal (local).roundToInt();
    return juce::String (p.x) + " " + juce::String (p.y);
}

// Puts the editor on the desktop and lets its start-up run by itself, since pointer events need a
// real window. Tests act through xdotool or the editor's callbacks, then wait with await() for the
// effect.
class EditorActionsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping returns from here with no editor made, but TearDown still runs, which is why it
        // checks for null.
        if (! kittest::haveDisplay())
            GTEST_SKIP() << "needs an X display";
        // The pointer starts off the window, wherever an earlier test left it:
        // resting on a knob it would open that knob's value pop-up in the shots.
        xdotool ("mousemove 5 5");
        // With the analysis thread stopped, nothing replaces the verdicts and listen state that
        // the tests set.
        ASSERT_TRUE (proc.stopThread (3000));
        editor = editortest::makeEditor (proc);
        ASSERT_EQ (editor->getWidth(), 780);
        // Leaves the screen corner free, so that the parking position 5, 5 lies outside the
        // window.
        editor->setTopLeftPosition (60, 60);
        editor->addToDesktop (0);
        editor->setVisible (true);
        // Start-up finishes through the message loop, so it has to be waited for. The peer is the
        // native window that receives the pointer events.
        ASSERT_TRUE (await ([&] { return editor->startupDone && editor->getPeer() != nullptr; }, 6000));
        pump (300);
        // Commits whatever start-up changed before clearing, or it could turn up later as an extra
        // undo step in a test's count.
        proc.undo->commitNow();
        proc.undo->undoManager.clearUndoHistory();
    }

    void TearDown() override
    {
        if (editor == nullptr)
            return;
        xdotool ("mousemove 5 5");
        editor->removeFromDesktop();
        editor.reset();
        pump (50);
    }

    // Checks about every 25 ms and runs the message loop in between, which is what lets the
    // condition become true. The default of 2000 ms gives 80 rounds, and the last check catches a
    // change made by the final pump.
    template <typename Condition>
    bool await (Condition&& condition, int ms = 2000)
    {
        for (int i = 0; i < ms / 25; ++i)
        {
            if (condition())
                return true;
            pump (25);
        }
        return condition();
    }

    // Counting has a side effect: changes still pending are committed first, so whatever follows
    // begins a new step.
    int undoSteps()
    {
        pump (30);
        proc.undo->commitNow();
        return proc.undo->undoManager.getUndoDescriptions().size();
    }

    // The plain value, not the normalised one. The id must exist, because the pointer is used
    // unchecked.
    float raw (const char* id) { return proc.apvts.getRawParameterValue (id)->load(); }

    // A point inside row `row` of the open pop-up list, in the list's own
    // coordinates.
    juce::Point<float> rowPoint (int row)
    {
        auto& menu = editor->focusMenu;
        const auto box = menu.listBounds;
        // Walks down the middle of the list until a point and the one 8 pixels below it are both
        // in the row, then returns the point halfway. A row first hit at y = 100 gives 104, which
        // leaves 4 pixels on either side for rounding to screen pixels.
        for (float y = box.getY(); y < box.getBottom(); y += 1.0f)
            if (menu.itemAt ({ box.getCentreX(), y }) == row && menu.itemAt ({ box.getCentreX(), y + 8.0f }) == row)
                return { box.getCentreX(), y + 4.0f };
        // Not fatal: the caller goes on with the point 0, 0, so the clicks that follow may report
        // further failures.
        ADD_FAILURE() << "row " << row << " not found";
        return {};
    }

    // Declared before the editor, which works on it, so that the editor is destroyed first even
    // without TearDown.
    VanticAudioProcessor proc;
    std::unique_ptr<VanticAudioProcessorEditor> editor;
};

TEST_F (EditorActionsWindow, RightAndCtrlClicksOnDynOpenOnlyItsMenu)
{
    auto& key = editor->bandDynKeys[0];
    const auto c = key.getLocalBounds().getCentre().toFloat();
    // Both gestures move 3 pixels between press and release, as a hand does, and must still count
    // as clicks. The second lets go of Ctrl after the button, so that the key is not left held for
    // the next test.
    const juce::String presses[] = {
        "mousemove " + screen (key, c) + " sleep 0.1 mousedown 3 sleep 0.05 mousemove " + screen (key, c + juce::Point<float> (3.0f, 0.0f))
            + " sleep 0.05 mouseup 3",
        "mousemove " + screen (key, c) + " sleep 0.1 keydown ctrl mousedown 1 sleep 0.05 mousemove "
            + screen (key, c + juce::Point<float> (0.0f, 3.0f)) + " sleep 0.05 mouseup 1 keyup ctrl",
    };
    for (const auto& press : presses)
    {
        // Cleared on each round, so the check below speaks for this press alone.
        proc.learnRequest[0].store (false);
        ASSERT_TRUE (xdotool (press));
        EXPECT_TRUE (await ([&] { return editor->focusMenu.isVisible(); })) << press;
        // Gives a wrong toggle or learn request time to arrive before the checks that nothing else
        // happened.
        pump (100);
        EXPECT_EQ (editor->focusMenu.items[0], "#LF DYN");
        EXPECT_EQ (raw ("b1_dyn"), 0.0f) << "no toggle";
        EXPECT_FALSE (proc.learnRequest[0].load());
        EXPECT_EQ (undoSteps(), 0);
        // Closed again so that the second gesture has to open it itself.
        editor->focusMenu.setVisible (false);
    }
}

TEST_F (EditorActionsWindow, RowsOfMenusNearTheBottomCanBeClicked)
{
    auto& menu = editor->focusMenu;
    proc.learnRequest[0].store (false);
    // The menu is opened by its callback because this test is about reaching the rows. Only the
    // pick is a real click.
    editor->bandDynKeys[0].onRightClick();
    ASSERT_TRUE (menu.isVisible());
    ASSERT_TRUE (xdotool ("mousemove " + screen (menu, rowPoint (5)) + " sleep 0.1 click 1"));
    EXPECT_TRUE (await ([&] { return proc.learnRequest[0].load(); })) << "Learn its usual level again";
    EXPECT_FALSE (menu.isVisible());

    auto profile = std::make_shared<vtc::ReferenceProfile>();
    profile->name = "Song";
    {
        const juce::SpinLock::ScopedLockType sl (proc.referenceLock);
        proc.reference = profile;
    }
    editor->referenceMenu();
    ASSERT_TRUE (menu.isVisible());
    // Brings the content's area into the menu's coordinates, the ones listBounds uses, before
    // comparing them.
    EXPECT_TRUE (menu.getLocalArea (&editor->content, editor->content.getLocalBounds().toFloat())
                     .contains (menu.listBounds)) << "the whole list inside the window";
    ASSERT_TRUE (xdotool ("mousemove " + screen (menu, rowPoint (5)) + " sleep 0.1 click 1"));
    // The lock is taken anew on each check and released before await() pumps. A juce::SpinLock is
    // not re-entrant, so holding it while the editor runs could hang the test.
    EXPECT_TRUE (await ([&]
    {
        const juce::SpinLock::ScopedLockType sl (proc.referenceLock);
        return proc.reference == nullptr;
    })) << "Remove reference";
}

TEST_F (EditorActionsWindow, ABandAddedOnTheCurveStaysItsOwnUndoStep)
{
    auto& graph = editor->graph;
    ASSERT_TRUE (graph.isShowing());
    const auto plot = vtcui::Graph::plotFor (graph.getWidth(), graph.getHeight());
    const juce::Point<float> start { vtcui::Graph::xForHz (plot, 1000.0), vtcui::Graph::yForDb (plot, 0.0) };
    // Which band the click will take is not known in advance, so the state of all six is kept for
    // the comparison after the undo.
    std::array<float, 6> onBefore {}, gainBefore {};
    for (int b = 0; b < 6; ++b)
    {
        onBefore[(size_t) b] = proc.apvts.getRawParameterValue (vantic::bandId (b, "on"))->load();
        gainBefore[(size_t) b] = proc.apvts.getRawParameterValue (vantic::bandId (b, "gain"))->load();
    }
    // No band has this index, so a value of 0 or more proves that the callback ran.
    int selected = -2;
    // Wraps the callback already installed and still calls it. The copy in was is made before the
    // assignment, and without it the panel would no longer follow the selection.
    graph.onBandSelected = [&, was = graph.onBandSelected] (int b)
    {
        selected = b;
        was (b);
    };
    // One press, two moves of 15 pixels upwards and a release, so that adding the band and
    // dragging it form a single gesture.
    ASSERT_TRUE (xdotool ("mousemove " + screen (graph, start) + " sleep 0.1 mousedown 1 sleep 0.1 mousemove "
                          + screen (graph, start - juce::Point<float> (0.0f, 15.0f)) + " sleep 0.1 mousemove "
                          + screen (graph, start - juce::Point<float> (0.0f, 30.0f)) + " sleep 0.1 mouseup 1"));
    // Waits for the end of the drag as well as for the selection, since the gain read below must
    // be the final one.
    ASSERT_TRUE (await ([&] { return graph.dragNode < 0 && selected >= 0; }));
    const int band = selected;
    ASSERT_GE (band, 0);
    ASSERT_LE (band, 5);
    const auto gainId = vantic::bandId (band, "gain"), onId = vantic::bandId (band, "on");
    const float added = proc.apvts.getRawParameterValue (gainId)->load();
    EXPECT_GT (added, 0.5f);
    EXPECT_EQ (proc.apvts.getRawParameterValue (onId)->load(), 1.0f);
    EXPECT_EQ (editor->selectedBand, band) << "the panel's band-selected callback ran";

    auto& knob = editor->bandGainKnobs[2];
    const auto kc = knob.getLocalBounds().getCentre().toFloat();
    // Read after the band was added, because the click may have taken this very band. The first
    // undo then has to return to this value and not to the one from before the add.
    const float knobBefore = raw ("b3_gain");
    pump (100);
    ASSERT_TRUE (xdotool ("mousemove " + screen (knob, kc) + " sleep 0.1 mousedown 1 sleep 0.05 mousemove "
                          + screen (knob, kc - juce::Point<float> (0.0f, 20.0f)) + " sleep 0.05 mousemove "
                          + screen (knob, kc - juce::Point<float> (0.0f, 40.0f)) + " sleep 0.05 mouseup 1"));
    pump (100);
    // Fatal, as without a change the knob would leave no second undo step to test.
    ASSERT_NE (raw ("b3_gain"), knobBefore);

    EXPECT_EQ (undoSteps(), 2);
    // Steps come back newest first: the knob, then the add together with its drag. The third call
    // must find nothing left.
    EXPECT_TRUE (proc.undo->undoStep());
    EXPECT_EQ (raw ("b3_gain"), knobBefore) << "the first undo takes back the knob only";
    EXPECT_EQ (proc.apvts.getRawParameterValue (gainId)->load(), added);
    EXPECT_TRUE (proc.undo->undoStep());
    EXPECT_EQ (proc.apvts.getRawParameterValue (gainId)->load(), gainBefore[(size_t) band])
        << "the second takes back the add and its drag";
    EXPECT_EQ (proc.apvts.getRawParameterValue (onId)->load(), onBefore[(size_t) band]);
    EXPECT_FALSE (proc.undo->undoStep());
}

TEST_F (EditorActionsWindow, ScreenshotsOfTheInsightsStatesAndMenus)
{
    editor->setSize (1000, 720);
    proc.apvts.state.setProperty ("insights", true, nullptr);
    // The property was set directly instead of through LISTEN, so the layout has to be redone by
    // hand.
    editor->layoutBrellinPanel();
    auto note = [] (float hz, float gain, int kind)
    {
        auto v = bell (hz, gain);
        v.kind = kind;
        v.title = "A ring around " + vtc::hzText (hz);   // as the finders write it
        v.text = "This area stands out in most of the listen.";
        v.move = "Try a cut of " + juce::String (-gain, 1) + " dB here.";
        v.strength = 1;
        return v;
    };
    proc.publishVerdicts ({}, { note (400.0f, -3.0f, 0), note (2500.0f, 2.0f, 0), note (9000.0f, 0.0f, 4) }, true);
    // Stored before the refresh, so that the editor finds the listen finished when it takes in the
    // verdicts.
    proc.listenState.store (2);
    editor->refreshVerdicts (2);
    // The listen flags the refresh tick keeps up to date.
    editor->strip.on = true;
    editor->strip.listened = true;
    editor->listenStatus.on = editor->listenStatus.listened = true;
    editor->listenStatus.idle = false;
    pump (100);

    // Writes the picture without comparing it to a reference. The asserts between the shots only
    // make sure that the state to be shown was reached.
    auto shot = [&] (const juce::String& name)
    {
        pump (300);   // menus fade in
        editortest::writePng (editortest::snapshot (*editor), name);
    };
    shot ("actions-three-notes.png");

    editor->note.onPick (0);
    editor->hearKey.onClick();
    ASSERT_TRUE (editor->hearKey.isLit());
    shot ("actions-heard-note.png");
    // Ends the audition, so that the later shots do not show a heard note.
    editor->hear (-1);

    // Puts the bands with index 1 to 4 into use at 3 dB, so that USE offers a swap and does not
    // simply take a free band.
    for (int b = 1; b <= 4; ++b)
    {
        proc.apvts.getParameter (vantic::bandId (b, "on"))->setValueNotifyingHost (1.0f);
        auto* g = proc.apvts.getParameter (vantic::bandId (b, "gain"));
        g->setValueNotifyingHost (g->convertTo0to1 (3.0f));
    }
    editor->useKey.onClick();
    ASSERT_TRUE (editor->strip.swapPrompt[0].isNotEmpty());
    shot ("actions-swap-offer.png");

    editor->referenceClicked();
    editor->strip.promptOpen = true;
    editor->layoutBrellinPanel();
    shot ("actions-reference-prompt.png");
    // Both flags are lowered again, and the layout redone, so that the prompt is gone from the
    // menu shots.
    editor->referencePromptOpen = editor->strip.promptOpen = false;
    editor->layoutBrellinPanel();

    editor->focusSelect.onOpenMenu (editor->focusSelect.getBoundsInParent());
    shot ("actions-focus-menu.png");
    editor->moreButton.onClick();
    shot ("actions-more-menu.png");
    editor->bandDynKeys[0].onRightClick();
    shot ("actions-dyn-menu.png");
    {
        auto profile = std::make_shared<vtc::ReferenceProfile>();
        profile->name = "Night Drive";
        // Taken after the profile is built, so the lock covers the pointer assignment only, and
        // released at the brace before the menu is opened.
        const juce::SpinLock::ScopedLockType sl (proc.referenceLock);
        proc.reference = profile;
    }
    editor->referenceMenu();
    shot ("actions-reference-menu.png");
    editor->focusMenu.setVisible (false);
    // Changes the focus value before referenceClicked runs a second time, now with a reference
    // loaded, so the call starts from a different state than it did for the prompt shot.
    editor->focusKeys.attachment.setValueAsCompleteGesture (1.0f);
    editor->referenceClicked();
    shot ("actions-switch-focus-menu.png");
}
} // namespace

namespace
{
// An open chooser goes with the editor; a second one replaces the first.
TEST_F (EditorActionsWindow, AnOpenChooserDiesWithTheEditor)
{
    editor->chooseReference();
    ASSERT_NE (editor->chooser, nullptr);
    pump (200);
    // Asks again while the first chooser is still open. The editor must be left with a chooser and
    // not with none.
    editor->chooseReference();
    ASSERT_NE (editor->chooser, nullptr);
    pump (200);
    editor->removeFromDesktop();
    // Destroys the editor while the chooser is open, and the pump after it gives a late callback
    // the chance to arrive. TearDown then finds a null editor and returns.
    editor.reset();
    pump (300);
    EXPECT_FALSE (proc.insightsOn()) << "no callback reached a gone editor";
    // The processor outlives the editor, so its state can still show whether a load was started.
    EXPECT_EQ (proc.referenceLoader.state.load(), 0);
}
} // namespace

namespace
{
// Real clicks on the route keys: LISTEN switches Insights on, HEAR solos the
// picked note and stops on a second click, USE applies it as one step.
TEST_F (EditorActionsWindow, RouteKeysWorkByRealClicks)
{
    // A failed assert leaves only this lambda, and the test goes on to its next line. The pump
    // lets the key's action finish before the caller checks it.
    auto click = [&] (juce::Component& key)
    {
        ASSERT_TRUE (xdotool ("mousemove " + screen (key, key.getLocalBounds().getCentre().toFloat())
                              + " sleep 0.1 click 1"));
        pump (150);
    };
    click (editor->listenKey);
    EXPECT_TRUE (proc.insightsOn());

    proc.publishVerdicts ({}, { bell (400.0f, -3.0f), bell (2500.0f, 2.0f) }, true);
    proc.listenState.store (2);
    editor->refreshVerdicts (2);
    // Empties the history after LISTEN and the new verdicts, so that the single step counted at
    // the end belongs to USE.
    proc.undo->commitNow();
    proc.undo->undoManager.clearUndoHistory();
    // The refresh tick enables HEAR and USE once a note can be acted on.
    ASSERT_TRUE (await ([&] { return editor->hearKey.isEnabled() && editor->useKey.isEnabled(); }));

    click (editor->hearKey);
    // heard is the index of the note being auditioned, and -1 once the second click has stopped
    // it.
    EXPECT_EQ (editor->heard, 0);
    EXPECT_TRUE (proc.hearOn.load());
    click (editor->hearKey);
    EXPECT_EQ (editor->heard, -1);

    click (editor->useKey);
    // Holds the band that the first note was applied to, so 0 or more means that USE found one.
    EXPECT_GE (editor->usedBand[0], 0);
    EXPECT_EQ (undoSteps(), 1);
}
} // namespace
