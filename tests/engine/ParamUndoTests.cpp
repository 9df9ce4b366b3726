/*
 * Drives vantic::ParamUndo with gestures on a small test processor and on the real
 * VanticAudioProcessor, then reads back parameter values and the recorder's own members. A
 * finished gesture leaves the recorder pending and posts a commit; pump() runs the message loop,
 * which delivers it and turns the gathered changes into one undo transaction. undoStep() and
 * commitNow() store a pending group without waiting for the loop. The order of drag, pump and undo
 * calls is therefore the substance of each test, and moving a pump() changes how gestures are
 * grouped. The test thread acts as the message thread, and gestures from other threads do not
 * count.
 */
#include "engine/ParamUndo.h"
#include "engine/PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

// Undo of parameter gestures: which gestures become one step, what undo and
// redo restore, what is never recorded, and the limits of the history.

namespace
{
// Delivers the posted commits.
void pump()
{
    // Posted messages run only while a loop dispatches them, so without this call a commit stays
    // queued. The loop runs for 30 ms and then returns.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
}

// A processor with three plain parameters and a bypass, so that steps can be
// read off directly.
class ThreeKnobs : public juce::AudioProcessor
{
public:
    ThreeKnobs()
    {
        for (auto* id : { "a", "b", "c" })
        {
            // The range 0 to 1 makes plain and normalised values the same number, and 0.5 is the
            // start value that the undo checks expect. addParameter() takes ownership; the knobs
            // vector only borrows the pointers.
            auto* knob = new juce::AudioParameterFloat (juce::ParameterID { id, 1 }, id, 0.0f, 1.0f, 0.5f);
            addParameter (knob);
            knobs.push_back (knob);
        }
        addParameter (bypass = new juce::AudioParameterBool (juce::ParameterID { "bypass", 1 }, "Bypass", false));
        // The recorder is created last, when the parameters it watches are already in the
        // processor.
        undo = std::make_unique<vantic::ParamUndo> (*this, bypass);
    }

    // The recorder goes first, while the parameters, which the base class owns, still exist.
    ~ThreeKnobs() override { undo.reset(); }

    // A whole gesture: begin, the values, end.
    void drag (int knob, std::initializer_list<float> values)
    {
        auto* k = knobs[(size_t) knob];
        k->beginChangeGesture();
        for (auto v : values)
            k->setValueNotifyingHost (v);
        k->endChangeGesture();
    }

    // Transactions that can be undone.
    int numTransactions() const { return undo->undoManager.getUndoDescriptions().size(); }

    // AudioParameterFloat keeps getValue() private; the base class has it public, hence the cast.
    float value (int knob) const { return static_cast<juce::AudioProcessorParameter*> (knobs[(size_t) knob])->getValue(); }

    // The remaining overrides are inert answers that make the class concrete; no audio passes
    // through it.
    const juce::String getName() const override { return "ThreeKnobs"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    std::vector<juce::AudioParameterFloat*> knobs;
    juce::AudioParameterBool* bypass = nullptr;
    std::unique_ptr<vantic::ParamUndo> undo;
};
} // namespace

//==============================================================================
TEST (ParamUndo, OneDragIsOneStepThatUndoesToItsStartAndRedoesToItsEnd)
{
    ThreeKnobs p;
    // The values between 0.5 and 0.8 belong to the same gesture and must not become steps of their
    // own.
    p.drag (0, { 0.55f, 0.6f, 0.7f, 0.8f });
    EXPECT_TRUE (p.undo->pending);
    pump();

    EXPECT_FALSE (p.undo->pending);
    ASSERT_EQ (p.numTransactions(), 1);
    EXPECT_TRUE (p.undo->undoStep());
    EXPECT_FLOAT_EQ (p.value (0), 0.5f);
    EXPECT_TRUE (p.undo->redoStep());
    EXPECT_FLOAT_EQ (p.value (0), 0.8f);

    // Undo and redo pass through gestures of their own and store nothing.
    pump();
    EXPECT_EQ (p.numTransactions(), 1);
    EXPECT_FALSE (p.undo->pending);
}

TEST (ParamUndo, GesturesThatEndBeforeTheCommitFormOneStep)
{
    // The field changes is the number of parameters that undoing the single step must move.
    struct Row { const char* name; std::function<void (ThreeKnobs&)> gestures; int changes; };
    const Row rows[] = {
        { "nested", [] (ThreeKnobs& p)
          {
              // Knob 0 stays open while knob 1 goes through a whole gesture, so the inner end must
              // not close the group.
              p.knobs[0]->beginChangeGesture();
              p.knobs[0]->setValueNotifyingHost (0.1f);
              p.drag (1, { 0.9f });
              p.knobs[0]->endChangeGesture();
          }, 2 },
        { "two groups before one commit", [] (ThreeKnobs& p)
          {
              p.drag (0, { 0.1f });
              p.drag (2, { 0.3f });
          }, 2 },
        { "one move of several parameters, one gesture each", [] (ThreeKnobs& p)
          {
              p.drag (0, { 0.2f });
              p.drag (1, { 0.3f });
              p.drag (2, { 0.4f });
          }, 3 },
    };

    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.name);
        ThreeKnobs p;
        r.gestures (p);
        pump();
        ASSERT_EQ (p.numTransactions(), 1);
        // Taken after the commit, so these are the moved values. In the nested row they are 0.1,
        // 0.9 and 0.5; undo brings all three to 0.5, and two of them differ from before.
        const float before[3] = { p.value (0), p.value (1), p.value (2) };
        p.undo->undoStep();
        int restored = 0;
        for (int k = 0; k < 3; ++k)
            restored += p.value (k) != before[k] ? 1 : 0;
        EXPECT_EQ (restored, r.changes);
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ (p.value (k), 0.5f);
    }
}

TEST (ParamUndo, NothingMovedNothingStored)
{
    struct Row { const char* name; std::function<void (ThreeKnobs&)> gestures; };
    // Only the start and end of a gesture are compared, so the detour over 0.9 and 0.2 leaves no
    // step, and neither does a move of about 5e-7. An end without a begin has no start value to
    // return to and must leave depth at 0.
    const Row rows[] = {
        { "round trip to the start", [] (ThreeKnobs& p) { p.drag (0, { 0.9f, 0.2f, 0.5f }); } },
        { "within 1e-6 of the start", [] (ThreeKnobs& p) { p.drag (0, { 0.5000005f }); } },
        { "end without a begin", [] (ThreeKnobs& p) { p.knobs[0]->setValueNotifyingHost (0.9f); p.knobs[0]->endChangeGesture(); } },
        { "bypass gesture", [] (ThreeKnobs& p)
          {
              p.bypass->beginChangeGesture();
              p.bypass->setValueNotifyingHost (1.0f);
              p.bypass->endChangeGesture();
          } },
    };

    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.name);
        ThreeKnobs p;
        r.gestures (p);
        pump();
        EXPECT_EQ (p.numTransactions(), 0);
        EXPECT_EQ (p.undo->depth, 0);
        EXPECT_FALSE (p.undo->pending);
    }
}

TEST (ParamUndo, BypassIsNeverUndone)
{
    ThreeKnobs p;
    EXPECT_EQ (p.undo->params.size(), 3u);

    // The bypass changes inside an open gesture of knob 0. The group is stored and undone, yet
    // only knob 0 goes back; the bypass keeps its new state.
    p.knobs[0]->beginChangeGesture();
    p.knobs[0]->setValueNotifyingHost (0.9f);
    p.bypass->beginChangeGesture();
    p.bypass->setValueNotifyingHost (1.0f);
    p.bypass->endChangeGesture();
    p.knobs[0]->endChangeGesture();
    pump();

    p.undo->undoStep();
    EXPECT_FLOAT_EQ (p.value (0), 0.5f);
    EXPECT_TRUE (p.bypass->get());
}

TEST (ParamUndo, GesturesOnOtherThreadsAreIgnored)
{
    ThreeKnobs p;
    // Joining at once means the recorder is read only after the other thread has finished.
    std::thread ([&]
    {
        p.knobs[0]->beginChangeGesture();
        p.knobs[0]->setValueNotifyingHost (0.9f);
    }).join();
    EXPECT_EQ (p.undo->depth, 0);

    // Its end, on that thread or this one, is ignored as well.
    std::thread ([&] { p.knobs[0]->endChangeGesture(); }).join();
    // No gesture was begun on this thread, so this end has nothing to close and must not lead to a
    // commit.
    p.knobs[0]->endChangeGesture();
    pump();
    EXPECT_EQ (p.numTransactions(), 0);
}

TEST (ParamUndo, GesturesOnOtherThreadsWhileUndoing)
{
    // Another thread's gestures arrive while undo and redo write values; they
    // are ignored without touching the recorder's state (the thread sanitizer
    // build sees any unguarded read).
    ThreeKnobs p;
    // This one stored step gives undo and redo something to write: knob 1 moves between 0.5 and
    // 0.9.
    p.drag (1, { 0.9f });
    pump();

    std::atomic<bool> stop { false };
    std::thread automation ([&]
    {
        while (! stop.load())
        {
            p.knobs[2]->beginChangeGesture();
            p.knobs[2]->endChangeGesture();
        }
    });
    // Each round ends with a redo, so knob 1 must finish at 0.9 with its one transaction on the
    // undo side.
    for (int i = 0; i < 200; ++i)
    {
        p.undo->undoStep();
        p.undo->redoStep();
    }
    // The flag has to be set before the join, or the thread would loop forever.
    stop = true;
    automation.join();

    pump();
    EXPECT_EQ (p.numTransactions(), 1);
    EXPECT_EQ (p.undo->depth, 0);
    EXPECT_FLOAT_EQ (p.value (1), 0.9f);
}

TEST (ParamUndo, UndoBeforeTheCommitArrivesFirstStoresTheGroup)
{
    ThreeKnobs p;
    p.drag (0, { 0.2f });
    p.drag (0, { 0.9f });
    p.drag (1, { 0.1f });
    pump();
    // The three earlier drags are already one step. This fourth drag is still uncommitted when
    // undoStep() runs, so it is stored as a second step and only that one is undone: knob 2
    // returns to 0.5 and knob 0 stays at 0.9.
    p.drag (2, { 0.7f });
    EXPECT_TRUE (p.undo->pending);

    EXPECT_TRUE (p.undo->undoStep());
    EXPECT_FLOAT_EQ (p.value (2), 0.5f);
    EXPECT_FLOAT_EQ (p.value (0), 0.9f);
    EXPECT_FALSE (p.undo->pending);
    pump();   // the late commit finds nothing to do
    // The first group is left to undo; the step just undone is on the redo side.
    EXPECT_EQ (p.numTransactions(), 1);
}

TEST (ParamUndo, ACommitArrivingDuringAGestureIsPostedAgainAtItsEnd)
{
    ThreeKnobs p;
    p.drag (0, { 0.2f });                 // commit posted
    p.knobs[1]->beginChangeGesture();     // a second group opens before it arrives
    p.knobs[1]->setValueNotifyingHost (0.8f);
    pump();                               // the commit arrives, the gesture is open: nothing
    EXPECT_TRUE (p.undo->pending);
    EXPECT_EQ (p.numTransactions(), 0);

    p.knobs[1]->endChangeGesture();
    pump();                               // a fresh commit stores both groups
    EXPECT_FALSE (p.undo->pending);
    ASSERT_EQ (p.numTransactions(), 1);

    // Later gestures are steps of their own again.
    p.drag (2, { 0.1f });
    pump();
    EXPECT_EQ (p.numTransactions(), 2);
    // The first undo reverts only the late drag of knob 2. The second reverts knobs 0 and 1
    // together, because they were stored by one commit.
    p.undo->undoStep();
    EXPECT_FLOAT_EQ (p.value (2), 0.5f);
    EXPECT_FLOAT_EQ (p.value (1), 0.8f);
    p.undo->undoStep();
    EXPECT_FLOAT_EQ (p.value (0), 0.5f);
    EXPECT_FLOAT_EQ (p.value (1), 0.5f);
}

TEST (ParamUndo, ClearRequestForgetsTheHistory)
{
    // At the next commit.
    {
        ThreeKnobs p;
        p.drag (0, { 0.2f });
        pump();
        // The next commit consumes the request. It drops the stored step and also the group it was
        // about to store, so the count is 0 and not 1.
        p.undo->clearRequest.store (true);
        p.drag (1, { 0.9f });
        pump();
        EXPECT_EQ (p.numTransactions(), 0);
        EXPECT_FALSE (p.undo->clearRequest.load());
    }
    // At the undo key, before anything is committed.
    {
        ThreeKnobs p;
        p.drag (0, { 0.2f });
        pump();
        p.drag (1, { 0.9f });
        // The request takes precedence over the pending group: undoStep() discards both, reports
        // false and leaves knob 1 at 0.9.
        p.undo->clearRequest.store (true);
        EXPECT_FALSE (p.undo->undoStep());
        EXPECT_FLOAT_EQ (p.value (1), 0.9f);
        EXPECT_FALSE (p.undo->pending);
        pump();
        EXPECT_EQ (p.numTransactions(), 0);
    }
}

TEST (ParamUndo, HistoryKeeps30000UnitsAndAtLeast200Steps)
{
    // One-parameter steps are 28 units: 1071 fit, the 1072nd drops the oldest.
    {
        ThreeKnobs p;
        // 1071 steps take 1071 x 28 = 29988 units; one more makes 30016, which is over 30000.
        for (int i = 0; i < 1072; ++i)
        {
            // The value differs from the one the same knob got three rounds earlier, so each drag
            // is a real change and is stored.
            p.drag (i % 3, { (float) (i % 97) / 100.0f + 0.001f });
            // Without an immediate commit all the drags would merge into one step.
            p.undo->commitNow();
        }
        pump();
        EXPECT_EQ (p.numTransactions(), 1071);
    }
    // Steps moving all 71 parameters are 868 units: the last 200 are kept.
    {
        // 200 x 868 = 173600 units is far beyond 30000, so here the minimum number of steps
        // decides what is kept.
        VanticAudioProcessor p;
        auto& params = p.undo->params;
        ASSERT_EQ (params.size(), 71u);
        for (int i = 0; i < 300; ++i)
        {
            // All gestures are opened before the first one ends, which puts the 71 changes into a
            // single group.
            for (auto* prm : params)
                prm->beginChangeGesture();
            // Alternating between the two ends gives each round something to store; repeating one
            // value would leave nothing to record.
            for (auto* prm : params)
                prm->setValueNotifyingHost (i % 2 == 0 ? 1.0f : 0.0f);
            for (auto* prm : params)
                prm->endChangeGesture();
            p.undo->commitNow();
        }
        pump();
        EXPECT_EQ (p.undo->undoManager.getUndoDescriptions().size(), 200);
    }
}

TEST (ParamUndo, ProcessorDeletedWithACommitStillPosted)
{
    // The posted commit holds only the recorder's alive flag; the sanitizer
    // build sees any touch of the deleted recorder.
    auto p = std::make_unique<VanticAudioProcessor>();
    auto* gain = p->apvts.getParameter ("b2_gain");
    gain->beginChangeGesture();
    gain->setValueNotifyingHost (0.9f);
    gain->endChangeGesture();
    // Without a commit in the queue the deletion below would prove nothing.
    ASSERT_TRUE (p->undo->pending);
    p.reset();
    // Delivers the commit after its recorder is gone. There is no value to check; the test passes
    // if this call touches nothing that was deleted.
    pump();
}

TEST (ParamUndo, LoadingAStateClearsTheHistoryAndRecordsNoStep)
{
    VanticAudioProcessor p;
    auto* gain = p.apvts.getParameter ("b2_gain");
    gain->beginChangeGesture();
    gain->setValueNotifyingHost (0.9f);
    gain->endChangeGesture();
    pump();
    ASSERT_TRUE (p.undo->undoManager.canUndo());

    VanticAudioProcessor other;
    // Set without a gesture on a second instance, so the loaded state differs from what p holds.
    other.apvts.getParameter ("b4_gain")->setValueNotifyingHost (0.2f);
    juce::MemoryBlock record;
    other.getStateInformation (record);
    p.setStateInformation (record.getData(), (int) record.getSize());
    pump();

    // The undo key right after the load finds nothing.
    EXPECT_FALSE (p.undo->undoStep());
    EXPECT_EQ (p.apvts.getParameter ("b4_gain")->getValue(), other.apvts.getParameter ("b4_gain")->getValue());
}
