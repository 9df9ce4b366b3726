// The 30 Hz refresh once the window is up, tick by tick with the analysis
// thread stopped: the eased curve, the meters, learned DYN thresholds, the
// DYN accent, the spectrum copy and its tick count, the mirrored switches,
// the verdict sets and HEAR, the reference prompt and button, and the places
// where the order of the steps decides what a tick shows.
#include "ActionsTestSupport.h"
#include "engine/ParamUndo.h"
#include "insights/ReferenceProfile.h"

namespace
{
using namespace editortest;

// Runs the refresh by hand: the editor's timer and the processor's analysis thread are both
// stopped, so between ticks nothing changes but what a test writes. A test puts peaks, spectra,
// learned thresholds, verdicts or loader states into the processor, calls tick() and reads what
// reached the editor's components. Start-up has to be finished first, because no refresh runs
// before the window is shown. Several results depend on the previous tick, so the exact number of
// ticks matters.
class EditorRefreshTimer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stopped before the editor exists. A running thread could fill or empty the same slots
        // the tests use.
        ASSERT_TRUE (proc.stopThread (3000));
        editor = makeEditor (proc);
        EditorTestAccess::stopTimer (*editor);
        EditorTestAccess::finishStartup (*editor);
        ASSERT_TRUE (editor->startupDone);
        // Lets messages queued by the start-up arrive before the history is cleared, so they
        // cannot add a step to a test's count.
        kittest::pump (20);
        proc.undo->undoManager.clearUndoHistory();
    }

    void TearDown() override
    {
        // The editor goes first, and the pump then delivers leftover messages while the processor
        // is still alive.
        editor.reset();
        kittest::pump (20);
    }

    void tick (int n = 1)
    {
        for (int i = 0; i < n; ++i)
            EditorTestAccess::tick (*editor);
    }

    // Takes the value in the parameter's own unit, such as dB or Hz, and converts it to the 0 to 1
    // range the host call expects. An unknown id fails here and ends only this helper, not the
    // test that called it.
    void set (const juce::String& id, float plain)
    {
        auto* p = proc.apvts.getParameter (id);
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }
    float raw (const juce::String& id) { return proc.apvts.getRawParameterValue (id)->load(); }

    // Commits first, so that changes still being gathered into a step are part of the count.
    int undoSteps()
    {
        proc.undo->commitNow();
        return proc.undo->undoManager.getUndoDescriptions().size();
    }

    // The curve as drawn, not the target. Sections count from 0, so band b3 is section 2.
    const VanticAudioProcessor::Curve::Section& shown (int section)
    {
        return editor->graph.displayCurve.sections[section];
    }

    VanticAudioProcessor proc;
    std::unique_ptr<VanticAudioProcessorEditor> editor;
};

TEST_F (EditorRefreshTimer, TheCurveClosesAThirdOfTheGapPerTickAndTheDraggedNodeSnaps)
{
    ASSERT_TRUE (editor->graph.displayValid);
    ASSERT_DOUBLE_EQ (shown (2).gainDb, 0.0);
    set ("b3_gain", 10.0f);

    tick();
    // Each tick covers 0.32 of what is left: 10 * 0.32 = 3.2, then 3.2 + 6.8 * 0.32 = 5.376.
    EXPECT_NEAR (shown (2).gainDb, 3.2, 1e-9);
    tick();
    EXPECT_NEAR (shown (2).gainDb, 5.376, 1e-9);
    // Makes 19 ticks in all, when 10 * 0.68^19, about 0.0066 dB, is still missing. Easing alone
    // would leave about 0.0045 dB after the 20th, so the exact match there shows that the last
    // small gap is jumped.
    tick (17);
    EXPECT_NE (shown (2).gainDb, 10.0) << "still gliding after 19 ticks";
    tick();
    EXPECT_EQ (shown (2).gainDb, 10.0) << "exactly the target from tick 20";
    EXPECT_EQ (shown (2).q, proc.readCurve().sections[2].q);

    // Frequency glides on a log scale; the other bands stay put.
    const double from = shown (3).hz;
    set ("b4_freq", 4000.0f);
    // The target is read back from the processor, because the parameter may round the 4000 Hz it
    // was given.
    const double to = proc.readCurve().sections[3].hz;
    tick();
    // The same 0.32 share, taken between the logarithms, so a glide covers equal ratios of
    // frequency instead of equal steps in Hz.
    EXPECT_NEAR (std::log (shown (3).hz), std::log (from) + 0.32 * (std::log (to) - std::log (from)), 1e-9);
    EXPECT_EQ (shown (2).gainDb, 10.0);

    editor->graph.dragNode = 2;
    set ("b3_gain", -6.0f);
    tick();
    // Easing from 10 towards -6 would have shown 4.88 after this tick.
    EXPECT_EQ (shown (2).gainDb, -6.0) << "the dragged node follows without easing";
    editor->graph.dragNode = -1;
}

TEST_F (EditorRefreshTimer, MetersFallPointEightDbPerTickHoldTheirPeakAndFlagAClip)
{
    auto& m = editor->inputMeter;
    // Peaks are linear: 1.0 is 0 dB, which already counts as a clip, and 0.5 is about -6.02 dB.
    proc.inputPeak.store (1.0f);
    proc.outputPeak.store (0.5f);
    tick();
    // Reading and zeroing in one step loses no peak written in between. It also means that the
    // following ticks see silence and the meter falls.
    EXPECT_EQ (proc.inputPeak.load(), 0.0f) << "taken by exchange";
    EXPECT_FLOAT_EQ (m.level, 0.0f);
    EXPECT_FLOAT_EQ (m.peakHold, 0.0f);
    // 60 ticks are two seconds at 30 Hz.
    EXPECT_EQ (m.clipTicks, 60);
    EXPECT_NEAR (editor->outputMeter.level, -6.0206f, 1e-3f);
    EXPECT_EQ (editor->outputMeter.clipTicks, 0) << "-6 dB is no clip";

    for (int k = 1; k <= 45; ++k)
    {
        tick();
        EXPECT_NEAR (m.level, -0.8f * (float) k, 1e-3f) << "tick " << k;
        EXPECT_EQ (m.clipTicks, 60 - k);
        // The hold lasts 44 ticks, then drops straight to the level, which is -36 dB by then.
        if (k < 45)
            EXPECT_FLOAT_EQ (m.peakHold, 0.0f) << "held on tick " << k;
        else
            EXPECT_NEAR (m.peakHold, m.level, 1e-6f) << "drops on the 45th";
    }
    // Another 80 dB of fall would reach -116, so the level has to stop at the floor.
    tick (100);
    EXPECT_FLOAT_EQ (m.level, -100.0f) << "the floor";
}

TEST_F (EditorRefreshTimer, LearnedThresholdsBecomeOneUndoStepEach)
{
    struct Case
    {
        float learned;
        bool written;
        float expected;
    };
    // -1000 marks an empty slot. -999 still counts as learned and ends at the parameter's -100,
    // while -999.5 is already treated as empty.
    const Case cases[] = { { -999.0f, true, -100.0f }, { -999.5f, false, 0.0f }, { -20.04f, true, -20.0f },
                           { -1000.0f, false, 0.0f } };
    // The threshold parameter keeps 0.1 dB steps: -20.04 is stored as -20.0.
    for (const auto& c : cases)
    {
        // Every case starts from the same threshold with a clean history, so the count below
        // covers the tick alone.
        set ("b3_dthr", -40.0f);
        kittest::pump (20);
        proc.undo->undoManager.clearUndoHistory();

        proc.learnedThreshold[2].store (c.learned);
        tick();
        // Holds for the values that are not written as well, so none is looked at again on the
        // next tick.
        EXPECT_EQ (proc.learnedThreshold[2].load(), -1000.0f) << "the slot is emptied";
        if (c.written)
            EXPECT_NEAR (raw ("b3_dthr"), c.expected, 1e-3f) << c.learned;
        else
            EXPECT_EQ (raw ("b3_dthr"), -40.0f) << c.learned;
        EXPECT_EQ (undoSteps(), c.written ? 1 : 0) << c.learned;
    }
}

TEST_F (EditorRefreshTimer, AThresholdLearnedDuringADragJoinsThatDragsUndoStep)
{
    // Intended: the gesture group of the drag holds both changes.
    auto* gain = proc.apvts.getParameter ("b1_gain");
    // The gesture stays open across the tick, so the learned threshold is written in the middle of
    // the drag.
    gain->beginChangeGesture();
    gain->setValueNotifyingHost (gain->convertTo0to1 (4.0f));
    proc.learnedThreshold[0].store (-25.0f);
    tick();
    gain->setValueNotifyingHost (gain->convertTo0to1 (5.0f));
    gain->endChangeGesture();

    EXPECT_EQ (undoSteps(), 1);
    ASSERT_TRUE (proc.undo->undoStep());
    // A single undo takes back both parameters: the gain to 0 and the threshold to -40.
    EXPECT_EQ (raw ("b1_gain"), 0.0f);
    EXPECT_EQ (raw ("b1_dthr"), -40.0f);
}

TEST_F (EditorRefreshTimer, TheGainAccentIsTheDynColourOnlyForASelectedBandWithActiveDyn)
{
    struct Case
    {
        int selected;
        int dynBand;     // band with DYN switched on, -1 none
        bool bandOn;
        bool dynAccent;
    };
    // Selections 6 and 7 lie past the six bands set below, and -1 means none. None of them may
    // take the DYN colour, even with DYN active on some band.
    const Case cases[] = { { -1, 0, true, false }, { 0, 0, true, true },   { 0, 0, false, false },
                           { 5, 5, true, true },   { 4, 5, true, false }, { 6, 5, true, false },
                           { 7, 5, true, false } };
    for (const auto& c : cases)
    {
        for (int b = 0; b < 6; ++b)
        {
            set (vantic::bandId (b, "dyn"), b == c.dynBand ? 1.0f : 0.0f);
            // Bands other than the DYN band stay on, so bandOn decides the outcome only for the
            // band under test.
            set (vantic::bandId (b, "on"), b == c.dynBand ? (c.bandOn ? 1.0f : 0.0f) : 1.0f);
        }
        editor->selectedBand = c.selected;
        tick();
        const auto want = (c.dynAccent ? tolvikui::colours::dyn : tolvikui::colours::orange).getARGB();
        // An ARGB value with its top alpha bit set does not fit a signed 32-bit int, so both sides
        // are compared as 64-bit numbers.
        EXPECT_EQ ((juce::int64) editor->gainKnob.getProperties()["accent"], (juce::int64) want)
            << "selected " << c.selected << " dyn band " << c.dynBand << " on " << c.bandOn;
    }
}

TEST_F (EditorRefreshTimer, OnlyTicksWithoutAFreshSpectrumAdvanceTheTickCount)
{
    const int before = editor->tickCount;
    tick();
    EXPECT_EQ (editor->tickCount, before + 1) << "nothing fresh";

    {
        // The lock is confined to this block, because the tick below has to be able to take it.
        const juce::SpinLock::ScopedLockType hold (proc.spectrumLock);
        for (int i = 0; i < 512; ++i)
            proc.postSpectrum[i] = -30.0f - (float) i * 0.01f;
        proc.spectrumHasSignal = true;
        proc.spectrumFresh = true;
    }
    tick();
    EXPECT_EQ (editor->tickCount, before + 1) << "a fresh spectrum";
    EXPECT_FALSE (proc.spectrumFresh);
    EXPECT_TRUE (editor->graph.hasSignal);
    // The last of the 512 points is -30 - 511 * 0.01 = -35.11, so the whole array was copied.
    EXPECT_FLOAT_EQ (editor->graph.postSpectrum[511], -35.11f);

    // A held lock is not waited for: the tick counts on and copies nothing.
    proc.spectrumLock.enter();
    // The spin lock is not re-entrant, so a try from this same thread fails just as it would if
    // another thread held it.
    proc.postSpectrum[0] = 5.0f;
    proc.spectrumFresh = true;
    tick();
    proc.spectrumLock.exit();
    EXPECT_EQ (editor->tickCount, before + 2);
    EXPECT_FLOAT_EQ (editor->graph.postSpectrum[0], -30.0f);
    // The fresh flag was left set by the missed tick, so the new data is late but not lost.
    tick();
    EXPECT_FLOAT_EQ (editor->graph.postSpectrum[0], 5.0f) << "taken on the next tick";
}

TEST_F (EditorRefreshTimer, CompareIsMirroredAndInsightsIsNotWhileASwitchOnWaits)
{
    proc.compareOn.store (true);
    tick();
    EXPECT_TRUE (editor->compareButton.getToggleState());
    // The tolerance is one step of the 8-bit alpha a component stores.
    EXPECT_NEAR (editor->graph.getAlpha(), 0.55f, 1.0f / 255.0f);
    proc.compareOn.store (false);
    tick();
    EXPECT_FALSE (editor->compareButton.getToggleState());
    EXPECT_EQ (editor->graph.getAlpha(), 1.0f);

    proc.apvts.state.setProperty ("insights", true, nullptr);
    // The state is on while the flag says the switch is still waiting. The tick has to go by the
    // flag, or the button would light too early.
    editor->insightsPending = true;
    tick();
    EXPECT_FALSE (editor->insightsButton.getToggleState()) << "a pending switch-on keeps the button";
    editor->insightsPending = false;
    tick();
    EXPECT_TRUE (editor->insightsButton.getToggleState());
}

TEST_F (EditorRefreshTimer, HearStopsOnAReplacedSetButNotOnAJustFinishedListen)
{
    proc.apvts.state.setProperty ("insights", true, nullptr);
    proc.listenState.store (1);
    tick();
    // The set is published before the state turns to 2, so the tick that sees the listen finished
    // also finds its notes.
    proc.publishVerdicts ({}, { actionstest::bell (300.0f, -3.0f), actionstest::bell (2000.0f, 2.0f) }, true);
    proc.listenState.store (2);
    tick();   // the listen has finished: its set is fetched
    ASSERT_TRUE (editor->strip.notes[0].valid);
    EXPECT_EQ (editor->note.picked, -1) << "the pick is taken before the fetch, so it follows a tick later";
    tick();
    EXPECT_EQ (editor->note.picked, 0);

    editor->hear (1);
    // A marker value, so that the reset to -1 at the end can be told from a slot that was never
    // used.
    editor->usedBand[0] = 3;
    ASSERT_TRUE (proc.hearOn.load());
    tick (3);
    EXPECT_TRUE (proc.hearOn.load()) << "nothing new";

    // HEAR on while a new listen runs and finishes: the fresh set keeps it.
    proc.listenState.store (1);
    // This tick lets the editor see the state at 1. The later change from 1 to 2 is what marks the
    // next set as the result of a listen and not a replacement.
    tick();
    proc.publishVerdicts ({}, { actionstest::bell (400.0f, -3.0f) }, true);
    proc.listenState.store (2);
    tick();
    EXPECT_TRUE (proc.hearOn.load());
    EXPECT_EQ (editor->heard, 1);
    EXPECT_EQ (editor->strip.notes[0].hz, 400.0f);

    // A set replaced while the state stays finished stops HEAR.
    proc.publishVerdicts ({}, { actionstest::bell (800.0f, -3.0f) }, true);
    // The state was 2 on the last tick and still is, so the new set counts as a replacement: HEAR
    // stops and the used-band mark is cleared with it.
    tick();
    EXPECT_FALSE (proc.hearOn.load());
    EXPECT_EQ (editor->heard, -1);
    EXPECT_EQ (editor->usedBand[0], -1);
    EXPECT_EQ (editor->strip.notes[0].hz, 800.0f);
}

TEST_F (EditorRefreshTimer, ThePromptClosesOnceItsReferenceIsHeldAndOnlyWholeMixesOfferIt)
{
    set ("focus", 0.0f);
    editor->referencePromptOpen = true;
    tick();
    EXPECT_TRUE (editor->strip.promptOpen);
    EXPECT_TRUE (editor->referenceBar.available);
    EXPECT_EQ (editor->referenceButton.getAlpha(), 1.0f);
    // The button lights for a held reference, not for an open prompt.
    EXPECT_FALSE (editor->referenceButton.getToggleState());

    auto profile = std::make_shared<vtc::ReferenceProfile>();
    profile->name = "Finished Mix";
    {
        const juce::SpinLock::ScopedLockType hold (proc.referenceLock);
        proc.reference = profile;
    }
    tick();
    // The same tick closes the prompt and passes that on to the strip. Copying the flag before
    // closing it would show the prompt for one tick more.
    EXPECT_FALSE (editor->referencePromptOpen) << "the loaded reference closes the prompt";
    EXPECT_FALSE (editor->strip.promptOpen);
    EXPECT_EQ (editor->referenceBar.name, "Finished Mix");
    EXPECT_TRUE (editor->referenceButton.getToggleState());

    // Vocal: no reference, whatever the loader does.
    set ("focus", 1.0f);
    proc.referenceLoader.state.store (2);
    tick();
    EXPECT_FALSE (editor->strip.promptOpen);
    EXPECT_FALSE (editor->referenceBar.available);
    EXPECT_FALSE (editor->referenceButton.getToggleState());
    EXPECT_NEAR (editor->referenceButton.getAlpha(), 0.4f, 1.0f / 255.0f);
    // The failure still reaches the bar, although this focus keeps the prompt shut.
    EXPECT_TRUE (editor->referenceBar.failed);

    set ("focus", 6.0f);
    tick();
    // No click came in between: the failed load alone brings the prompt up once the focus allows
    // it.
    EXPECT_TRUE (editor->strip.promptOpen) << "Drum Bus shows the failed load";
    proc.referenceLoader.state.store (0);
}
} // namespace
