#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <memory>
#include <vector>

namespace vantic
{
// Turns parameter gestures into undo steps. At the first begin of a gesture
// group it snapshots every watched value; shortly after the last open gesture
// ends, a posted commit stores every parameter that moved as one step.
// Everything but clearRequest lives on the message thread.
class ParamUndo : private juce::AudioProcessorParameter::Listener
{
public:
    struct Change
    {
        int index;      // position in params
        float before;   // normalised value in the snapshot
        float after;    // normalised value at the commit
    };

    class Step : public juce::UndoableAction
    {
    public:
        Step (ParamUndo& ownerIn, std::vector<Change> changesIn);
        bool perform() override;
        bool undo() override;
        int getSizeInUnits() override;

        const std::vector<Change>& getChanges() const noexcept { return changes; }

    private:
        void apply (bool toAfter);

        ParamUndo& owner;
        std::vector<Change> changes;
        bool firstPerform = true;
    };

    // Watches every parameter of the processor except the one given.
    ParamUndo (juce::AudioProcessor& processor, juce::AudioProcessorParameter* excluded);
    ~ParamUndo() override;

    // Carries out a pending commit now (nothing while a gesture is open).
    void commitNow();

    // The undo and redo keys: take a clear request, commit what is pending,
    // then undo or redo. Each returns whether a step was there.
    bool undoStep();
    bool redoStep();

    juce::AudioProcessor& processor;
    std::vector<juce::AudioProcessorParameter*> params;
    std::vector<float> snapshot;
    int depth = 0;
    bool pending = false;
    bool applying = false;
    juce::UndoManager undoManager { 30000, 200 };
    std::atomic<bool> clearRequest { false };   // raised by the state loader on any thread; taken on the message thread

private:
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool gestureIsStarting) override;
    void postCommit();
    void takeClearRequest();

    std::shared_ptr<std::atomic<bool>> alive;
    bool commitInFlight = false;   // a posted commit has not been delivered yet

    JUCE_DECLARE_NON_COPYABLE (ParamUndo)
};
} // namespace vantic
