// HEAR, USE and SWAP, SKIP, the Insights and COMPARE switches, a fresh
// listen, band selection and the click on empty panel, through the real
// processor and the editor's own members.
#include "ActionsTestSupport.h"
#include "insights/Insights.h"
#include "widgets/ConsolePalette.h"

#include <cmath>
#include <limits>

namespace
{
using namespace actionstest;

// Drives the editor's HEAR, USE, SKIP, Insights, COMPARE and blank-click handling directly, then
// reads the outcome back from the processor's flags, the editor's own fields and the copies that
// the strip, graph and key rows hold. Most cases fill the note slots with showFindings or
// showReferenceNotes, act on a slot, and check that those copies agree. Undo steps and log lines
// serve as evidence of what an action did or left alone. Slots and bands count from 0 in code and
// from 1 in the log, and -1 stands for none. Lists the processor guards with a spin lock are
// touched here only under that lock.
class EditorInsightsActions : public ActionsFixture
{
};

//==============================================================================
TEST_F (EditorInsightsActions, HearDesignsTheFilterEachTimeButLogsOnlyAChange)
{
    showFindings ({ bell (300.0f, -3.0f), bell (1200.0f, -2.0f) });
    // The counter is compared with its value after the setup, so only the two hear calls below
    // count.
    const int v0 = proc.soloVersion.load();

    editor->hear (1);
    EXPECT_TRUE (proc.hearOn.load());
    // Hearing the slot that is already heard designs the filter again, so the version rises by two
    // in all, yet the log at the end holds a single "HEAR #2".
    editor->hear (1);
    EXPECT_EQ (proc.soloVersion.load(), v0 + 2);
    EXPECT_EQ (editor->heard, 1);
    EXPECT_EQ (editor->graph.heardVerdict, 1);
    EXPECT_EQ (editor->strip.heardNote, 1);

    editor->hear (-1);
    EXPECT_FALSE (proc.hearOn.load());
    EXPECT_EQ (editor->heard, -1);
    EXPECT_EQ (logLines(), juce::StringArray ({ "HEAR #2", "HEAR off" }));

    // Nothing heard: stopping again logs nothing and still clears the flag.
    proc.hearOn.store (true);
    // heard is already -1 while the flag was raised by hand, so hear (-1) must clear the flag
    // without first asking whether a note is heard.
    editor->hear (-1);
    EXPECT_FALSE (proc.hearOn.load());
    EXPECT_EQ (logLines().size(), 2);
}

// The strip's callback toggles, unlike hear itself: pressing another slot moves HEAR there, and
// pressing the heard slot again ends it. Calling hear twice with one slot keeps it on.
TEST_F (EditorInsightsActions, TheStripsHearButtonStopsOnItsSecondPress)
{
    showFindings ({ bell (300.0f, -3.0f), bell (1200.0f, -2.0f) });
    editor->strip.onHear (0);
    EXPECT_EQ (editor->heard, 0);
    editor->strip.onHear (1);
    EXPECT_EQ (editor->heard, 1);
    editor->strip.onHear (1);
    EXPECT_EQ (editor->heard, -1);
    EXPECT_FALSE (proc.hearOn.load());
}

TEST_F (EditorInsightsActions, HearOnAnInformationOnlyNoteLeavesTheProcessorAlone)
{
    showReferenceNotes ({ infoNote (100.0f), bell (1000.0f, 2.0f), infoNote (8000.0f) });
    const int v0 = proc.soloVersion.load();
    // Both starting values are tried, because with only one of them a hear that forced the flag to
    // that same value would go unnoticed.
    for (bool before : { false, true })
    {
        proc.hearOn.store (before);
        // Reset by hand rather than through hear (-1), which would also clear the flag this pass
        // has just set.
        editor->heard = -1;
        editor->hear (0);
        EXPECT_EQ (editor->heard, 0);
        EXPECT_EQ (proc.hearOn.load(), before);
        EXPECT_EQ (proc.soloVersion.load(), v0);
    }
}

TEST_F (EditorInsightsActions, HearFilterAndGainFollowTheNoteAndTheSampleRate)
{
    struct Row { double rate; float level; double designRate; float gain; };
    const float inf = std::numeric_limits<float>::infinity();
    // The expected gain is 10 to the power of level / 20: 6 dB gives 10^0.3, about 2.0, and 12 dB
    // gives 10^0.6, about 4.0. Exactly -100 dB is mute, while -99.9 dB still gives 10^-4.995,
    // about 0.00001.
    const Row rows[] = {
        { 44100.0, 6.0f, 44100.0, std::pow (10.0f, 0.3f) },
        { 0.0, 0.0f, 48000.0, 1.0f },                      // rate not known yet: designed at 48000
        { -1.0, 12.0f, 48000.0, std::pow (10.0f, 0.6f) },
        { 96000.0, -100.0f, 96000.0, 0.0f },               // no measurable depth: muted
        { 96000.0, -99.9f, 96000.0, std::pow (10.0f, -4.995f) },
        { 48000.0, inf, 48000.0, 0.0f },                   // never an infinite gain
        { 48000.0, -inf, 48000.0, 0.0f },
        { 48000.0, std::numeric_limits<float>::quiet_NaN(), 48000.0, 0.0f },
    };
    for (const auto& r : rows)
    {
        // A note as high as 15 kHz makes the coefficients depend strongly on the sample rate, so a
        // design at the wrong rate shows up in the comparison.
        auto v = bell (15000.0f, -3.0f);
        v.hearGainDb = r.level;
        showReferenceNotes ({ v, v, v });
        proc.sampleRate.store (r.rate);
        // Switches off what the previous row left on, so each row starts a new HEAR with its own
        // rate and level.
        editor->hear (-1);
        editor->hear (0);
        const auto want = vtc::Insights::designSolo (v, r.designRate);
        // Held only to the end of this pass, so the lock is free again before the next row's hear
        // writes new coefficients.
        const juce::SpinLock::ScopedLockType sl (proc.soloLock);
        // An exact byte comparison works because the expected filter comes from the same design
        // function with the same note and rate.
        EXPECT_EQ (std::memcmp (&proc.soloCoeffs, &want, sizeof (want)), 0) << r.rate;
        // The tolerance is relative to the gain, so it shrinks to zero for the muted rows: those
        // must give exactly 0.
        EXPECT_NEAR (proc.soloGain.load(), r.gain, r.gain * 1e-5f) << r.level;
        EXPECT_TRUE (std::isfinite (proc.soloGain.load()));
    }
}

TEST_F (EditorInsightsActions, SlotsOutsideTheNotesDoNothing)
{
    showFindings ({ bell (300.0f, -3.0f), bell (1200.0f, -2.0f), bell (4000.0f, 2.0f) });
    const auto notes = editor->strip.notes;
    const int version = proc.soloVersion.load();
    // The valid slots are 0 to 2, so 3 is the first one past the end and -2 the first one below
    // the "none" value.
    for (int slot : { -2, 3, 99, std::numeric_limits<int>::min() })
    {
        editor->hear (slot);
        editor->use (slot);
        editor->dismiss (slot);
    }
    // -1 is kept out of the loop because it is a real request to hear, meaning off; only use and
    // dismiss have to ignore it.
    editor->use (-1);
    editor->dismiss (-1);
    EXPECT_EQ (editor->heard, -1);
    EXPECT_EQ (proc.soloVersion.load(), version);
    EXPECT_EQ (undoSteps(), 0);
    EXPECT_EQ (editor->strip.notes[0].hz, notes[0].hz);
    const juce::SpinLock::ScopedLockType sl (proc.verdictLock);
    EXPECT_TRUE (proc.dismissed.empty());
    EXPECT_TRUE (logLines().isEmpty());
}

//==============================================================================
TEST_F (EditorInsightsActions, UseOnAFreeBandIsOneUndoStepAndSelectsTheBand)
{
    struct Row { vtc::Verdict v; int band; };
    // A band of -2 means the processor is asked which band it would choose. Kinds 1 to 4 have
    // fixed targets instead: the two outer bands, 0 and 5, and the two filters, 6 and 7.
    const Row rows[] = { { bell (1200.0f, -2.0f), -2 },   // a mid band: whichever is free and nearest
                         { withKind (bell (120.0f, 3.0f), 1), 0 },
                         { withKind (bell (9000.0f, 2.0f), 2), 5 },
                         { withKind (bell (60.0f, 0.0f), 3), 6 },
                         { withKind (bell (12000.0f, 0.0f), 4), 7 } };
    for (const auto& r : rows)
    {
        // Clears the selection the previous row made, so the selection checks below can only pass
        // through this row's USE.
        editor->selectBand (-1);
        showReferenceNotes ({ r.v, bell (300.0f, -3.0f), bell (4000.0f, 2.0f) });
        const int expected = r.band == -2 ? proc.bandForVerdict (r.v) : r.band;
        ASSERT_GE (expected, 0);
        editor->hear (0);
        // Cleared after hear and just before use, so the step counted below belongs to USE alone.
        clearHistory();

        editor->use (0);
        EXPECT_FALSE (proc.hearOn.load()) << "USE stops HEAR";
        EXPECT_EQ (editor->heard, -1);
        EXPECT_EQ (editor->usedBand[0], expected);
        EXPECT_EQ (editor->strip.usedBand[0], expected);
        EXPECT_EQ (editor->selectedBand, expected);
        EXPECT_EQ (editor->graph.selectedBand, expected);
        EXPECT_EQ (editor->bandKeys.selected, expected);
        EXPECT_FALSE (editor->freqKnob.isVisible());
        EXPECT_EQ (editor->freqAttachment, nullptr);
        EXPECT_EQ (undoSteps(), 1) << "kind " << r.v.kind;
        // The log names each target by number, so the high-pass at index 6 reads "band 7" here,
        // while noteAction below calls it HPF.
        EXPECT_EQ (logLines().strings.getLast(), "USE #1 -> band " + juce::String (expected + 1));
        EXPECT_EQ (editor->noteAction (0),
                   "DONE ON " + juce::String (expected == 6 ? "HPF" : expected == 7 ? "LPF"
                                                                     : brellinui::bandName (expected)));
        // Takes the band's change back, so that the rows do not pile up settings on one another.
        proc.undo->undoStep();
    }
}

class EditorSwap : public EditorInsightsActions
{
protected:
    // Every mid band is on and busy; band 4 (index 3) sits at 1200 Hz, -2 dB,
    // the nearest to the note, so it is the one a SWAP would move.
    void busyBands()
    {
        // The loop runs over indices 1 to 4, so the first entry is a filler that is never read and
        // freqs[b] lines up with the band index.
        const float freqs[] = { 0.0f, 200.0f, 700.0f, 1200.0f, 5000.0f };
        for (int b = 1; b <= 4; ++b)
        {
            setParam (vantic::bandId (b, "on"), 1.0f);
            setParam (vantic::bandId (b, "freq"), freqs[b]);
            setParam (vantic::bandId (b, "gain"), b == 3 ? -2.0f : 4.0f);
        }
        // Forgets the parameter changes made above; otherwise the tests that expect 0 or 1 undo
        // steps would count the setup too.
        clearHistory();
    }

    static juce::String offer()
    {
        // The figures come from busyBands: index 3 is "band 4", 1200 Hz reads "1.2 kHz" and its
        // gain is -2.0 dB. Changing that setup means changing this text.
        return "Brellin EQ can move band 4 (now 1.2 kHz, -2.0 dB) to do it. Or keep your bands: set one you don't "
               "need to 0 dB or switch it off, then press USE again.";
    }
};

// A swap takes two presses on the same slot. The first writes no parameter and only stores the
// band and the prompt for that slot; the second finds them there and moves the band.
TEST_F (EditorSwap, FirstUseOffersTheSwapSecondUseMovesTheBandAsOneStep)
{
    busyBands();
    showFindings ({ bell (1100.0f, -4.0f), bell (300.0f, 3.0f) });
    ASSERT_EQ (proc.swapCandidate (editor->strip.notes[0]), 3);

    editor->use (0);
    EXPECT_EQ (undoSteps(), 0);
    // Parameter names count bands from 1, so "b4" is the band with index 3.
    EXPECT_FLOAT_EQ (raw ("b4_freq"), 1200.0f);
    EXPECT_FLOAT_EQ (raw ("b4_gain"), -2.0f);
    EXPECT_EQ (editor->strip.swapBand[0], 3);
    EXPECT_EQ (editor->strip.swapPrompt[0], offer());
    EXPECT_EQ (editor->usedBand[0], -1);
    EXPECT_EQ (editor->noteAction (0), "BANDS BUSY: USE MOVES HMID HERE");

    editor->use (0);
    EXPECT_EQ (undoSteps(), 1);
    EXPECT_NEAR (raw ("b4_freq"), 1100.0f, 1.0f);
    EXPECT_NEAR (raw ("b4_gain"), -4.0f, 0.01f);
    EXPECT_EQ (editor->usedBand[0], 3);
    EXPECT_EQ (editor->selectedBand, 3);
    // Taking the offer empties all three slots, so no prompt for a band that has since moved stays
    // behind.
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ (editor->strip.swapBand[(size_t) k], -1);
        EXPECT_TRUE (editor->strip.swapPrompt[(size_t) k].isEmpty());
    }
    EXPECT_EQ (logLines(), juce::StringArray ({ "USE #1 (no free band)", "SWAP #1 -> band 4" }));

    // One undo brings back frequency and gain together, which shows the move was written as a
    // single step.
    proc.undo->undoStep();
    EXPECT_FLOAT_EQ (raw ("b4_freq"), 1200.0f);
    EXPECT_FLOAT_EQ (raw ("b4_gain"), -2.0f);
}

// An offer lasts only until the next USE or SKIP on another slot. Without that, a later press
// could move a band on the strength of an old prompt.
TEST_F (EditorSwap, AUseOrSkipInBetweenDisarmsTheOffer)
{
    busyBands();
    for (bool skipBetween : { false, true })
    {
        showFindings ({ bell (1100.0f, -4.0f), bell (300.0f, 3.0f), bell (3000.0f, 2.0f) });
        editor->use (0);
        ASSERT_EQ (editor->strip.swapBand[0], 3);
        if (skipBetween)
            editor->dismiss (2);
        else
            editor->use (1);   // another note, no free band either: its own offer replaces this one
        EXPECT_EQ (editor->strip.swapBand[0], -1) << skipBetween;
        EXPECT_TRUE (editor->strip.swapPrompt[0].isEmpty());

        editor->use (0);   // offers again instead of moving the band
        EXPECT_EQ (undoSteps(), 0);
        EXPECT_FLOAT_EQ (raw ("b4_freq"), 1200.0f);
        {
            // The inner block releases the lock before anything else calls into the processor.
            const juce::SpinLock::ScopedLockType sl (proc.verdictLock);
            proc.dismissed.clear();
        }
    }
}

TEST_F (EditorSwap, NoBandReachingTheAreaAsksForOneToBeFreed)
{
    busyBands();
    // An information-only note in a reference slot: no band, no candidate.
    showReferenceNotes ({ infoNote (1000.0f), bell (300.0f, 3.0f), bell (3000.0f, 2.0f) });
    editor->use (0);
    // A prompt with no swap band is the second kind of answer: there is text to show, but no band
    // that a further press could move.
    EXPECT_EQ (editor->strip.swapBand[0], -1);
    EXPECT_EQ (editor->strip.swapPrompt[0], "set a band you don't need to 0 dB or switch it off, then press USE again.");
    EXPECT_EQ (undoSteps(), 0);

    // The USE key refuses while that explanation shows; the strip's own USE
    // button still reaches use(), which explains again.
    editor->note.picked = -1;
    // With nothing picked by hand, notePick settles on slot 0, the one note here that is not
    // information only. The prompt is therefore planted in that slot.
    showReferenceNotes ({ bell (20000.0f, -3.0f), infoNote (300.0f), infoNote (3000.0f) });
    editor->strip.swapPrompt[0] = "set a band you don't need to 0 dB or switch it off, then press USE again.";
    ASSERT_EQ (editor->notePick(), 0);
    const auto before = logLines().size();
    editor->useKey.onClick();
    // An unchanged log shows that the key stopped before use, which writes a line in the swap test
    // even when it moves nothing.
    EXPECT_EQ (logLines().size(), before);
    EXPECT_EQ (editor->noteAction (0), "BANDS BUSY: FREE ONE UP");
}

//==============================================================================
TEST_F (EditorInsightsActions, SkipCarriesUsedBandsToTheSlotsTheirNotesMovedTo)
{
    // SKIP on slot 0 shifts the notes down: 400 Hz goes from slot 1 to 0 and takes band 1 along,
    // 2000 Hz goes from 2 to 1 with band 3, and the emptied slot 2 gets -1. The swap offer and
    // HEAR are not carried over but dropped.
    showFindings ({ bell (100.0f, -3.0f), bell (400.0f, -2.0f), bell (2000.0f, 2.0f) });
    editor->usedBand[1] = 1;
    editor->usedBand[2] = 3;
    editor->strip.swapBand[1] = 2;
    editor->strip.swapPrompt[1] = "offer";
    editor->hear (1);

    editor->dismiss (0);
    EXPECT_EQ (editor->strip.notes[0].hz, 400.0f);
    EXPECT_EQ (editor->strip.notes[1].hz, 2000.0f);
    EXPECT_EQ (editor->graph.verdicts[0].hz, 400.0f);
    EXPECT_EQ (std::vector<int> (editor->usedBand, editor->usedBand + 3), (std::vector<int> { 1, 3, -1 }));
    EXPECT_EQ (editor->strip.usedBand, (std::array<int, 3> { 1, 3, -1 }));
    EXPECT_EQ (editor->strip.swapBand[1], -1);
    EXPECT_TRUE (editor->strip.swapPrompt[1].isEmpty());
    EXPECT_EQ (editor->heard, -1);
    EXPECT_FALSE (editor->strip.skippedAny);
    EXPECT_EQ (logLines().strings.getLast(), "DISMISS #1 100 Hz");
    const juce::SpinLock::ScopedLockType sl (proc.verdictLock);
    // A skip is remembered by the note's frequency, not by its slot, since slots change hands with
    // every skip.
    EXPECT_EQ (proc.dismissed, std::vector<float> { 100.0f });
}

TEST_F (EditorInsightsActions, SkippedAnyOnlyWhenNothingIsLeftAfterASkip)
{
    // Four findings for three slots: the first skip brings 6000 Hz forward, the next two leave it
    // alone on the strip, and only the fourth empties it and sets skippedAny.
    showFindings ({ bell (100.0f, -3.0f), bell (400.0f, -2.0f), bell (2000.0f, 2.0f), bell (6000.0f, 2.0f) });
    editor->dismiss (0);
    EXPECT_EQ (editor->strip.notes[2].hz, 6000.0f) << "the next finding comes forward";
    EXPECT_FALSE (editor->strip.skippedAny);
    editor->dismiss (0);
    editor->dismiss (0);
    EXPECT_FALSE (editor->strip.skippedAny);
    editor->dismiss (0);
    EXPECT_TRUE (editor->strip.skippedAny);
    for (const auto& n : editor->strip.notes)
        EXPECT_TRUE (! n.valid || n.infoOnly);

    // A fresh listen forgets the skipped areas: they can come back.
    editor->freshListen();
    EXPECT_EQ (proc.getVerdicts()[0].hz, 100.0f);
}

//==============================================================================
TEST_F (EditorInsightsActions, SwitchingInsightsOnFromIdleStartsAListenOnlyThen)
{
    struct Row { int state; bool starts; };
    for (const Row r : { Row { 0, true }, Row { 1, false }, Row { 2, false } })
    {
        proc.listenState.store (r.state);
        proc.listenStartRequest.store (false);
        // The used band and the skipped 500 Hz are markers: starting a listen wipes both, while
        // switching Insights on in state 1 or 2 must leave them as they are.
        editor->usedBand[0] = 4;
        {
            // Released before setInsights, which empties this list when it starts a listen;
            // juce::SpinLock is not re-entrant.
            const juce::SpinLock::ScopedLockType sl (proc.verdictLock);
            proc.dismissed = { 500.0f };
        }
        editor->setInsights (true);
        EXPECT_TRUE (proc.insightsOn());
        EXPECT_EQ (proc.listenStartRequest.load(), r.starts) << r.state;
        EXPECT_EQ (editor->usedBand[0], r.starts ? -1 : 4);
        const juce::SpinLock::ScopedLockType sl (proc.verdictLock);
        EXPECT_EQ (proc.dismissed.empty(), r.starts);
    }

    proc.hearOn.store (true);
    editor->setInsights (false);
    EXPECT_FALSE (proc.insightsOn());
    EXPECT_TRUE (proc.listenStopRequest.load());
    EXPECT_FALSE (proc.hearOn.load());
}

// A request during start-up is only parked in insightsPending and does not reach the processor.
// Switching off again before start-up ends withdraws it.
TEST_F (EditorInsightsActions, InsightsAskedForDuringStartUpWaitUntilItIsOver)
{
    editor->startupDone = false;
    editor->setInsights (true);
    EXPECT_TRUE (editor->insightsPending);
    EXPECT_FALSE (proc.insightsOn());
    EXPECT_FALSE (proc.listenStartRequest.load());
    editor->setInsights (false);
    EXPECT_FALSE (editor->insightsPending);
}

TEST_F (EditorInsightsActions, CompareStopsHearAndDimsTheGraph)
{
    showFindings ({ bell (300.0f, -3.0f) });
    editor->hear (0);
    editor->setCompare (true);
    EXPECT_EQ (editor->heard, -1);
    EXPECT_FALSE (proc.hearOn.load());
    EXPECT_TRUE (proc.compareOn.load());
    EXPECT_TRUE (editor->compareButton.getToggleState());
    // 0.55 becomes 140 of 255 steps, about 0.549, so one step is allowed as tolerance.
    EXPECT_NEAR (editor->graph.getAlpha(), 0.55f, 1.0f / 255.0f);   // stored as 8 bits

    // HEAR while comparing switches COMPARE off first.
    editor->hear (0);
    EXPECT_FALSE (proc.compareOn.load());
    EXPECT_FLOAT_EQ (editor->graph.getAlpha(), 1.0f);
    // The order counts too: going in, "HEAR off" comes before "COMPARE on"; coming back, "HEAR #1"
    // comes before "COMPARE off".
    EXPECT_EQ (logLines(), juce::StringArray ({ "HEAR #1", "HEAR off", "COMPARE on", "HEAR #1", "COMPARE off" }));
}

TEST_F (EditorInsightsActions, AFreshListenClearsSkipsUsesAndSwapsThenAsksForAListen)
{
    showFindings ({ bell (300.0f, -3.0f) });
    // The editor and the strip each keep their own copy of the used bands, so both are set here
    // and both are checked after the listen.
    editor->usedBand[0] = 2;
    editor->strip.usedBand[0] = 2;
    editor->strip.swapBand[1] = 3;
    editor->strip.swapPrompt[1] = "offer";
    editor->hear (0);
    {
        const juce::SpinLock::ScopedLockType sl (proc.verdictLock);
        proc.dismissed = { 100.0f, 200.0f };
    }
    editor->listenStatus.onListen();
    EXPECT_EQ (editor->usedBand[0], -1);
    EXPECT_EQ (editor->strip.usedBand[0], -1);
    EXPECT_EQ (editor->strip.swapBand[1], -1);
    EXPECT_TRUE (editor->strip.swapPrompt[1].isEmpty());
    EXPECT_EQ (editor->heard, -1);
    EXPECT_TRUE (proc.listenStartRequest.load());
    const juce::SpinLock::ScopedLockType sl (proc.verdictLock);
    EXPECT_TRUE (proc.dismissed.empty());
}

TEST_F (EditorInsightsActions, SelectBandClampsAndReachesEveryCopy)
{
    // The valid range is -1 to 7, with 6 and 7 for the two filters: 12 is pulled down to 7 and -5
    // up to -1.
    const std::pair<int, int> rows[] = { { 12, 7 }, { -5, -1 }, { 3, 3 }, { 6, 6 }, { -1, -1 } };
    for (auto [asked, got] : rows)
    {
        editor->bandKeys.onSelect (asked);
        EXPECT_EQ (editor->selectedBand, got) << asked;
        EXPECT_EQ (editor->graph.selectedBand, got);
        EXPECT_EQ (editor->bandKeys.selected, got);
        EXPECT_EQ (editor->shapeKeys.selected, got);
        EXPECT_EQ (editor->dynKeys.selected, got);
        EXPECT_FALSE (editor->shapeKeys.isVisible());
    }
}

//==============================================================================
TEST_F (EditorInsightsActions, BlankClickStopsHearThenClosesThePromptThenDeselects)
{
    // Each blank click undoes one thing at most and returns true if it did; the last one finds
    // nothing left and returns false.
    showFindings ({ bell (300.0f, -3.0f) });
    editor->selectBand (2);
    editor->hear (0);
    EXPECT_TRUE (editor->blankClick());
    EXPECT_EQ (editor->heard, -1);
    EXPECT_EQ (editor->selectedBand, 2) << "the first click only stops HEAR";
    EXPECT_TRUE (editor->blankClick());
    EXPECT_EQ (editor->selectedBand, -1);
    EXPECT_FALSE (editor->blankClick());

    // The prompt closes (a failed load returns to idle)...
    editor->selectBand (2);
    editor->referencePromptOpen = true;
    // State 2 stands for a failed load, which closing the prompt resets to 0. State 1, used below,
    // is a load in progress and keeps the prompt open.
    proc.referenceLoader.state.store (2);
    EXPECT_TRUE (editor->blankClick());
    EXPECT_FALSE (editor->referencePromptOpen);
    EXPECT_EQ (proc.referenceLoader.state.load(), 0);
    EXPECT_EQ (editor->selectedBand, 2);

    // ...but not while a file is loading: the click deselects instead.
    editor->referencePromptOpen = true;
    proc.referenceLoader.state.store (1);
    EXPECT_TRUE (editor->blankClick());
    EXPECT_TRUE (editor->referencePromptOpen);
    EXPECT_EQ (editor->selectedBand, -1);
    // No real load is running, so the state goes back to idle before the fixture is torn down.
    proc.referenceLoader.state.store (0);
}

TEST_F (EditorInsightsActions, TheContentsBlankClickSkipsDragsAndTheFooter)
{
    editor->selectBand (4);
    auto& c = editor->content;
    // Builds the mouse-up by hand: the event sits at the release point, carries the press point as
    // well, and counts as a drag when the two differ.
    auto release = [&] (juce::Point<float> down, juce::Point<float> up)
    {
        const auto now = juce::Time::getCurrentTime();
        juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), up, juce::ModifierKeys(), 0.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, &c, &c, now, down, now, 1, down != up);
        c.mouseUp (e);
    };
    release ({ 700.0f, 100.0f }, { 720.0f, 120.0f });   // a drag
    EXPECT_EQ (editor->selectedBand, 4);
    release ({ 150.0f, 695.0f }, { 150.0f, 695.0f });   // the footer
    EXPECT_EQ (editor->selectedBand, 4);
    // Press and release coincide on empty panel above the footer, so this click alone clears the
    // selection.
    release ({ 600.0f, 300.0f }, { 600.0f, 300.0f });
    EXPECT_EQ (editor->selectedBand, -1);
}
} // namespace
