// The focus, more and DYN menus, the console's route keys and DYN keys, the
// note the route keys act on, SKIP through reference notes, and the note's
// action lines.
#include "ActionsTestSupport.h"
#include "engine/BandSpec.h"

namespace
{
using namespace actionstest;

// The focus, more and DYN menus all open through the one focusMenu object. joined() and ticks()
// therefore read whatever was opened last, and a test has to open a menu before it reads or picks
// a row.
class EditorMenus : public ActionsFixture
{
protected:
    // The profile is built and named before referenceLock is taken, so the spin lock is held only
    // for the pointer assignment. Nothing here takes the reference away again, so a test needing a
    // row without one must run that row first.
    void holdReference()
    {
        auto profile = std::make_shared<vtc::ReferenceProfile>();
        profile->name = "Song";
        const juce::SpinLock::ScopedLockType sl (proc.referenceLock);
        proc.reference = profile;
    }

    // Separators and headings are rows too: a separator appears as "-" and the DYN menu's heading
    // starts with "#". Both count when a row is picked by index.
    juce::String joined() const { return editor->focusMenu.items.joinIntoString ("|"); }
    juce::Array<bool> ticks() const { return editor->focusMenu.ticks; }
};

TEST_F (EditorMenus, AFocusPickIsOneUndoStepFromEitherSelector)
{
    editor->focusKeys.onOpenMenu ({ 10, 10, 80, 20 });
    EXPECT_EQ (joined(), "Mix|Vocal|Guitar|Snare|Reverb|Bass|Drum Bus|Keys");
    EXPECT_EQ (ticks(), juce::Array<bool> ({ true, false, false, false, false, false, false, false }));
    // The row index is the value written to the focus parameter, so row 3, Snare, gives 3.0.
    // Reordering the names would change what a stored focus means.
    pick (3);
    EXPECT_EQ (raw ("focus"), 3.0f);
    EXPECT_EQ (undoSteps(), 1);

    kittest::pump (20);
    editor->focusSelect.onOpenMenu (editor->focusSelect.getBoundsInParent());
    EXPECT_EQ (joined(), "Mix|Vocal|Guitar|Snare|Reverb|Bass|Drum Bus|Keys");
    // The second selector must tick what the first one picked, which shows that the ticks follow
    // the parameter and not the selector that opened the menu.
    EXPECT_TRUE (ticks()[3]);
    EXPECT_FALSE (ticks()[0]);
    pick (7);
    EXPECT_EQ (raw ("focus"), 7.0f);
    EXPECT_EQ (undoSteps(), 2);
}

TEST_F (EditorMenus, TheMoreMenuTicksReferenceOnlyForAHeldReferenceOnAWholeMix)
{
    struct Row { bool held; int focus; bool ticked; };
    // The row without a reference comes first because a held one stays for the rest of the loop.
    // With it held, focus 0, 6 and 7 (Mix, Drum Bus, Keys) tick the entry, while 1 and 5 (Vocal,
    // Bass) leave it clear.
    const Row rows[] = { { false, 0, false }, { true, 0, true }, { true, 6, true }, { true, 7, true },
                         { true, 1, false }, { true, 5, false } };
    for (const auto& r : rows)
    {
        if (r.held)
            holdReference();
        setParam ("focus", (float) r.focus);
        editor->moreButton.onClick();
        // The label's last character is outside ASCII, so it goes through fromUTF8; juce::String's
        // plain char constructor expects ASCII.
        EXPECT_EQ (joined(), "Reference" + juce::String::fromUTF8 ("\xe2\x80\xa6") + "|-|Freeze");
        EXPECT_EQ (ticks()[0], r.ticked) << r.held << " focus " << r.focus;
        editor->focusMenu.setVisible (false);
    }
}

TEST_F (EditorMenus, FreezeFromTheMoreMenuOrTheKeyTwiceRestoresIt)
{
    for (int way = 0; way < 2; ++way)
    {
        // The state is read afresh for each way in, so the key's round does not depend on how the
        // menu's round ended.
        const bool before = proc.frozen.load();
        for (int press = 0; press < 2; ++press)
        {
            if (way == 0)
            {
                editor->moreButton.onClick();
                EXPECT_EQ (ticks()[2], proc.frozen.load());
                // Freeze is row 2, not 1, because the separator takes an index of its own.
                pick (2);
            }
            else
            {
                editor->freezeKey.onClick();
            }
            // Press 0 must give the opposite of the starting state and press 1 must bring it back.
            // The button and the key are then compared with the same processor flag, whichever
            // control was used.
            EXPECT_EQ (proc.frozen.load(), press == 0 ? ! before : before);
            EXPECT_EQ (editor->freezeButton.getToggleState(), proc.frozen.load());
            EXPECT_EQ (editor->freezeKey.isLit(), proc.frozen.load());
        }
    }
    // The separator picks nothing.
    editor->moreButton.onClick();
    pick (1);
    EXPECT_FALSE (proc.frozen.load());
}

TEST_F (EditorMenus, TheDynMenuTicksTheSensitivityAndSetsItAsOneStep)
{
    struct Tick { float value; int row; };
    // The values sit on both sides of each limit: 0.34 is still Gentle, 0.35 and 0.65 are both
    // Normal, and 0.66 is already Eager.
    for (const Tick t : { Tick { 0.2f, 1 }, Tick { 0.34f, 1 }, Tick { 0.35f, 2 }, Tick { 0.5f, 2 }, Tick { 0.65f, 2 },
                          Tick { 0.66f, 3 }, Tick { 0.8f, 3 } })
    {
        setParam ("b3_dsens", t.value);
        // The key array counts bands from 0 and the parameter ids count from 1, so index 2 goes
        // with b3.
        editor->bandDynKeys[2].onRightClick();
        EXPECT_EQ (joined(), "#LMID DYN|Gentle: only the loudest moments|Normal|Eager: at the first sign|-|"
                             "Learn its usual level again");
        // All six rows are checked, so the heading (0), the separator (4) and the relearn entry
        // (5) must stay unticked as well.
        for (int row = 0; row < 6; ++row)
            EXPECT_EQ (ticks()[row], row == t.row) << t.value << " row " << row;
        editor->focusMenu.setVisible (false);
    }

    // Drops whatever the setParam calls above recorded, so that the count of steps starts at 0.
    clearHistory();
    // The order makes each pick a real change: the loop above left 0.8, then come 0.2, 0.8 and
    // 0.5. Starting with row 3 would set the value it already had. The final 0.5 is what the
    // relearn check below expects to find untouched.
    const std::pair<int, float> picks[] = { { 1, 0.2f }, { 3, 0.8f }, { 2, 0.5f } };
    int steps = 0;
    for (auto [row, value] : picks)
    {
        editor->bandDynKeys[2].onRightClick();
        pick (row);
        EXPECT_NEAR (raw ("b3_dsens"), value, 1e-4f);
        EXPECT_EQ (undoSteps(), ++steps);
    }

    // Cleared first, so that a true flag afterwards can only come from picking the relearn row.
    proc.learnRequest[2].store (false);
    editor->bandDynKeys[2].onRightClick();
    pick (5);
    EXPECT_TRUE (proc.learnRequest[2].load());
    EXPECT_EQ (undoSteps(), steps) << "relearning records no step";
    EXPECT_NEAR (raw ("b3_dsens"), 0.5f, 1e-4f);
}

TEST_F (EditorMenus, ADynKeyThatTurnsOnAsksTheBandToLearn)
{
    auto& key = editor->bandDynKeys[4];
    proc.learnRequest[4].store (false);
    key.triggerClick();
    // triggerClick() only posts the click as a message, so the loop has to run before the
    // parameter and the request can be read.
    kittest::pump (20);
    EXPECT_EQ (raw ("b5_dyn"), 1.0f);
    EXPECT_TRUE (proc.learnRequest[4].load());

    // The request is cleared again to show that only switching on raises it; the second click
    // takes b5_dyn from 1 to 0 and must leave the flag false.
    proc.learnRequest[4].store (false);
    key.triggerClick();
    kittest::pump (20);
    EXPECT_EQ (raw ("b5_dyn"), 0.0f);
    EXPECT_FALSE (proc.learnRequest[4].load());
}

TEST_F (EditorMenus, ListenSwitchesOnWaitsOrStartsAFreshListen)
{
    // Insights is a property of the state tree, not a parameter, and the null undo manager keeps
    // this change out of the history.
    proc.apvts.state.setProperty ("insights", false, nullptr);
    EXPECT_FALSE (editor->listenKey.isLit());
    editor->listenKey.onClick();
    EXPECT_TRUE (proc.insightsOn());
    EXPECT_TRUE (editor->listenKey.isLit());
    EXPECT_TRUE (proc.listenStartRequest.load());

    proc.listenStartRequest.store (false);
    proc.listenState.store (1);
    editor->listenKey.onClick();
    EXPECT_FALSE (proc.listenStartRequest.load()) << "a listen runs: nothing";

    // In state 2 a press raises the request again and also empties the dismissed list.
    proc.listenState.store (2);
    {
        // The inner scope releases the lock before the click. juce::SpinLock is not re-entrant, so
        // a handler taking verdictLock on this thread would spin forever.
        const juce::SpinLock::ScopedLockType sl (proc.verdictLock);
        proc.dismissed = { 300.0f };
    }
    editor->listenKey.onClick();
    EXPECT_TRUE (proc.listenStartRequest.load());
    const juce::SpinLock::ScopedLockType sl (proc.verdictLock);
    EXPECT_TRUE (proc.dismissed.empty());
}

TEST_F (EditorMenus, RouteKeysActOnThePickedNoteOnlyAfterAListen)
{
    showFindings ({ bell (300.0f, -3.0f), bell (1200.0f, -2.0f) });
    editor->note.onPick (1);
    EXPECT_EQ (editor->notePick(), 1);
    EXPECT_EQ (editor->graph.currentVerdict, 1);
    EXPECT_FALSE (editor->strip.pagePinned) << "numbered findings pin no page";

    editor->hearKey.onClick();
    // heard holds the index of the slot being soloed, or -1 for none, so a second press on the
    // same note switches it off.
    EXPECT_EQ (editor->heard, 1);
    EXPECT_TRUE (editor->hearKey.isLit());
    editor->hearKey.onClick();
    EXPECT_EQ (editor->heard, -1);

    editor->compareKey.onClick();
    EXPECT_TRUE (proc.compareOn.load());
    EXPECT_TRUE (editor->compareKey.isLit());
    editor->compareKey.onClick();
    EXPECT_FALSE (proc.compareOn.load());

    editor->skipKey.onClick();   // numbered: puts the finding away
    // Passes whether the slot was emptied or turned into a note that only informs; either way it
    // offers no move.
    EXPECT_EQ (editor->strip.notes[1].valid && ! editor->strip.notes[1].infoOnly, false);

    proc.apvts.state.setProperty ("insights", false, nullptr);
    // With insights off there is no pick, so HEAR, USE and SKIP below have nothing to act on and
    // the history stays at 0 steps.
    EXPECT_EQ (editor->notePick(), -1);
    editor->hearKey.onClick();
    editor->useKey.onClick();
    editor->skipKey.onClick();
    EXPECT_EQ (editor->heard, -1);
    EXPECT_EQ (undoSteps(), 0);

    proc.apvts.state.setProperty ("insights", true, nullptr);
    // A running listen withholds the pick as well, even with insights on and notes in the strip.
    proc.listenState.store (1);
    EXPECT_EQ (editor->notePick(), -1);
}

TEST_F (EditorMenus, SkipCyclesThroughTheActionableReferenceNotes)
{
    // The middle slot holds an empty verdict, so SKIP wraps from 2 to 0 and then jumps over 1 to
    // reach 2 again.
    showReferenceNotes ({ bell (100.0f, 2.0f), vtc::Verdict(), bell (5000.0f, -2.0f) });
    editor->note.onPick (2);
    EXPECT_EQ (editor->strip.page, 2);
    EXPECT_TRUE (editor->strip.pagePinned);
    editor->skipKey.onClick();
    EXPECT_EQ (editor->note.picked, 0);
    EXPECT_EQ (editor->strip.page, 0);
    editor->skipKey.onClick();
    EXPECT_EQ (editor->note.picked, 2);
    EXPECT_TRUE (editor->strip.pagePinned);
    EXPECT_EQ (undoSteps(), 0);

    // The note's own skip mark moves on from the slot it sits on.
    editor->note.onSkip (0);
    // The next actionable slot after 0 is 2. Had the search started from the current pick, 2, it
    // would have wrapped to 0.
    EXPECT_EQ (editor->note.picked, 2);

    // A single actionable note: the pick stays.
    showReferenceNotes ({ vtc::Verdict(), bell (1000.0f, 2.0f), vtc::Verdict() });
    // With no pick, notePick() falls back to slot 1, and SKIP then comes round to that same slot
    // and stores it.
    editor->note.picked = -1;
    EXPECT_EQ (editor->notePick(), 1);
    editor->skipKey.onClick();
    EXPECT_EQ (editor->note.picked, 1);
}

TEST_F (EditorMenus, ThePickFallsBackToThePageOrTheFirstMove)
{
    showReferenceNotes ({ infoNote (100.0f), bell (1000.0f, 2.0f), bell (5000.0f, -2.0f) });
    // Clearing the pick exposes the fallback: a pinned page is taken as it is, otherwise the
    // search runs from the page to the first note with a move.
    editor->note.picked = -1;
    editor->strip.page = 0;
    editor->strip.pagePinned = false;
    EXPECT_EQ (editor->notePick(), 1) << "the first note that moves, from the page on";
    editor->strip.page = 2;
    EXPECT_EQ (editor->notePick(), 2);
    editor->strip.page = 0;
    editor->strip.pagePinned = true;
    EXPECT_EQ (editor->notePick(), 0) << "a pinned page wins, moving or not";
}

TEST_F (EditorMenus, ActionLinesFollowTheirRules)
{
    // Bands 2 and 4 busy so a 400 Hz bell lands on band 3 (LMID).
    setParam ("b2_on", 1.0f);
    setParam ("b2_gain", 3.0f);
    setParam ("b4_on", 1.0f);
    setParam ("b4_gain", 3.0f);
    // Bands count from 0 here, so spec (2) is LMID and spec (0) is LF. Gains are built from these
    // limits so that the expected clock positions follow the band's own range.
    const auto& lmid = brellin::spec (2);
    const auto& lf = brellin::spec (0);

    auto lowShelf = withKind (bell (80.0f, (float) (lf.maxBoostDb / 2.0)), 1);
    auto dynamicCut = bell (400.0f, -3.0f);
    dynamicCut.dynamic = true;
    auto withShelf = bell (400.0f, (float) -lmid.maxCutDb);
    withShelf.shelf = true;
    withShelf.shelfGainDb = 2.0f;

    // In used, 0 to 5 are bands, 6 is the HPF and 7 the LPF, with -1 for none. A non-empty
    // swapPrompt marks the bands as busy, and swapBand names the one to move, or -1 if none can
    // be.
    struct Row { vtc::Verdict v; int used, swapBand; const char* swapPrompt; bool heard; juce::String text; };
    // Rows with several states set fix the precedence: "DONE ON LPF" and "USE MOVES HMID HERE"
    // both win over a note being heard, and hearing wins over the plain move. On the dial 12
    // o'clock is no gain and a full cut is 7 o'clock; 0.2 of the boost gives 1 and 0.3 of the cut
    // gives 10.
    const Row rows[] = {
        { infoNote (300.0f), -1, -1, "", false, "NOTHING TO CHANGE" },
        { vtc::Verdict(), -1, -1, "", false, "NOTHING TO CHANGE" },
        { bell (400.0f, -3.0f), 7, -1, "", true, "DONE ON LPF" },
        { bell (400.0f, -3.0f), 6, -1, "", false, "DONE ON HPF" },
        { bell (400.0f, -3.0f), 2, -1, "", false, "DONE ON LMID" },
        { bell (400.0f, -3.0f), -1, -1, "offer", false, "BANDS BUSY: FREE ONE UP" },
        { bell (400.0f, -3.0f), -1, 3, "offer", true, "BANDS BUSY: USE MOVES HMID HERE" },
        { bell (400.0f, -3.0f), -1, -1, "", true, "HEARING JUST THIS AREA" },
        { withKind (bell (9000.0f, 0.0f), 4), -1, -1, "", false, "LPF IN AT 9k" },
        { withKind (bell (60.0f, 0.0f), 3), -1, -1, "", false, "HPF IN AT 60" },
        { bell (400.0f, (float) -lmid.maxCutDb), -1, -1, "", false, "LMID 400 TO 7 O'CLOCK" },
        { lowShelf, -1, -1, "", false, "LF TO 3 O'CLOCK" },
        { bell (400.0f, (float) (lmid.maxBoostDb * 0.1)), -1, -1, "", false, "LMID 400 TO 12 O'CLOCK" },
        { bell (400.0f, (float) (lmid.maxBoostDb * 0.2)), -1, -1, "", false, "LMID 400 TO 1 O'CLOCK" },
        { bell (400.0f, (float) (-lmid.maxCutDb * 0.3)), -1, -1, "", false, "LMID 400 TO 10 O'CLOCK" },
        { withShelf, -1, -1, "", false, "LMID 400 TO 7 O'CLOCK, HF UP" },
        { dynamicCut, -1, -1, "", false, "LMID 400, DYN ON" },
    };
    for (const auto& r : rows)
    {
        // Ends any solo through the editor before heard is overwritten by hand below, so no row
        // inherits the one before.
        editor->hear (-1);
        editor->strip.notes = { r.v, r.v, r.v };
        editor->usedBand[1] = r.used;
        editor->strip.swapBand[1] = r.swapBand;
        editor->strip.swapPrompt[1] = r.swapPrompt;
        editor->heard = r.heard ? 1 : -1;
        EXPECT_EQ (editor->noteAction (1), r.text);
        EXPECT_EQ (editor->note.actionText (1), r.text);
    }
    // The strip has slots 0 to 2; an index just past either end must give an empty line.
    EXPECT_EQ (editor->noteAction (3), "");
    EXPECT_EQ (editor->noteAction (-1), "");
}
} // namespace
