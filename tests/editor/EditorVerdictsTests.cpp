// The refresh tick's verdict step: a finished listen brings its set in; a
// later set replaces the notes and clears HEAR, USE and SWAP state; a set
// published while the step runs is never lost.
#include "ActionsTestSupport.h"

#include <thread>

namespace
{
using namespace actionstest;

class EditorVerdicts : public ActionsFixture
{
protected:
    // set (200) holds 200, 400 and 800 Hz, so a single frequency tells both which set a note came
    // from and which slot it was in.
    std::array<vtc::Verdict, 3> set (float hz) { return { bell (hz, -2.0f), bell (hz * 2.0f, 2.0f), infoNote (hz * 4.0f) }; }
};

TEST_F (EditorVerdicts, AFinishedListenFetchesWithoutTouchingTheNotesState)
{
    proc.publishVerdicts (set (200.0f), {}, false);
    editor->refreshVerdicts (1);
    EXPECT_FALSE (editor->strip.notes[0].valid) << "nothing is taken while listening";

    editor->usedBand[1] = 2;
    editor->strip.pagePinned = true;
    // State 1 before, 2 now: the listen has just finished. That path takes the set and leaves
    // usedBand alone, while a pinned page is released.
    editor->refreshVerdicts (2);
    EXPECT_EQ (editor->strip.notes[0].hz, 200.0f);
    EXPECT_EQ (editor->graph.verdicts[1].hz, 400.0f);
    EXPECT_EQ (editor->usedBand[1], 2) << "the finishing path keeps the per-note state";
    EXPECT_FALSE (editor->strip.pagePinned);
    EXPECT_EQ (editor->seenVerdictVersion, proc.verdictVersion.load());
}

TEST_F (EditorVerdicts, ANewSetWhileListenedReplacesTheNotesAndClearsTheirState)
{
    showReferenceNotes (set (200.0f));
    editor->hear (0);
    editor->usedBand[0] = 3;
    editor->strip.usedBand[0] = 3;
    editor->strip.swapBand[1] = 2;
    editor->strip.swapPrompt[1] = "offer";

    // Nothing was published since the notes were shown, so the note stays heard. The set published
    // next has to clear everything planted above.
    editor->refreshVerdicts (2);
    EXPECT_EQ (editor->heard, 0) << "no new set: nothing changes";

    proc.publishVerdicts (set (300.0f), {}, false);
    editor->refreshVerdicts (2);
    EXPECT_EQ (editor->strip.notes[0].hz, 300.0f);
    EXPECT_EQ (editor->heard, -1);
    EXPECT_FALSE (proc.hearOn.load());
    EXPECT_EQ (editor->usedBand[0], -1);
    EXPECT_EQ (editor->strip.usedBand[0], -1);
    EXPECT_EQ (editor->strip.swapBand[1], -1);
    EXPECT_TRUE (editor->strip.swapPrompt[1].isEmpty());
}

TEST_F (EditorVerdicts, SkippedAnyWhenTheSetIsEmptyAndSomethingWasSkipped)
{
    for (bool skipped : { false, true })
    {
        {
            // verdictLock guards dismissed. juce::SpinLock is not re-entrant, so the inner scope
            // gives it up before publishVerdicts is called.
            const juce::SpinLock::ScopedLockType sl (proc.verdictLock);
            proc.dismissed.clear();
            if (skipped)
                proc.dismissed.push_back (1000.0f);
        }
        proc.publishVerdicts ({ infoNote (100.0f), infoNote (1000.0f), vtc::Verdict() }, {}, false);
        editor->refreshVerdicts (2);
        EXPECT_EQ (editor->strip.skippedAny, skipped);
    }
}

// A listen flips between running and finished while new sets arrive; once it
// settles, the next pass must show exactly the newest set, never an older one
// marked as seen.
TEST_F (EditorVerdicts, ASetPublishedDuringTheFetchIsShownOnTheNextPass)
{
    for (int round = 0; round < 1000; ++round)
    {
        std::atomic<bool> go { false }, done { false };
        std::thread analysis ([&]
        {
            while (! go.load()) {}
            // Round 3 publishes 124, 125, 126 and 127 Hz while the state goes 2, 1, 2, 1, then
            // 5003 Hz with the state at 2, so the refresh loop can meet a new set in either state.
            for (int k = 0; k < 4; ++k)
            {
                proc.listenState.store (k % 2 == 0 ? 2 : 1);
                proc.publishVerdicts (set (100.0f + (float) (round * 8 + k)), {}, false);
            }
            proc.listenState.store (2);
            proc.publishVerdicts (set (5000.0f + (float) round), {}, false);
            done.store (true);
        });
        go.store (true);
        while (! done.load())
            editor->refreshVerdicts (proc.listenState.load());
        analysis.join();

        // The loop's last pass may have begun before the final set came in. With the thread joined
        // nothing more can arrive, so this pass has to show the newest one.
        editor->refreshVerdicts (proc.listenState.load());
        const auto shown = proc.getVerdicts();
        ASSERT_EQ (editor->strip.notes[0].hz, shown[0].hz) << "round " << round;
        ASSERT_EQ (editor->graph.verdicts[0].hz, shown[0].hz) << "round " << round;

        // Back to listening, so the next round again starts with the change from 1 to 2.
        proc.listenState.store (1);
        editor->refreshVerdicts (1);
    }
}
} // namespace
