// Stand-ins for three Insights actions the refresh and the start-up call,
// until the actions themselves are merged: picking the note the console keys
// act on, fetching a published verdict set, and switching Insights. This
// file goes when the real ones arrive.
#include "editor/PluginEditor.h"

int VanticAudioProcessorEditor::notePick() const
{
    if (! proc.insightsOn() || proc.listenState.load() != 2)
        return -1;
    int first = -1;
    for (int i = 0; i < 3; ++i)
        if (strip.notes[(size_t) i].valid && ! strip.notes[(size_t) i].infoOnly)
        {
            if (note.picked == i)
                return i;
            if (first < 0)
                first = i;
        }
    return first;
}

void VanticAudioProcessorEditor::fetchVerdicts()
{
    // The version is read before the set, so a set published in between is
    // fetched again on the next tick instead of never being shown.
    const int version = proc.verdictVersion.load();
    const auto v = proc.getVerdicts();
    seenVerdictVersion = version;
    graph.verdicts = v;
    strip.notes = v;
    bool anyActionable = false;
    for (const auto& n : v)
        anyActionable = anyActionable || (n.valid && ! n.infoOnly);
    bool anyDismissed = false;
    {
        const juce::SpinLock::ScopedLockType hold (proc.verdictLock);
        anyDismissed = ! proc.dismissed.empty();
    }
    strip.skippedAny = ! anyActionable && anyDismissed;
    strip.pagePinned = false;
}

void VanticAudioProcessorEditor::setInsights (bool on)
{
    if (on && ! startupDone)
    {
        insightsPending = true;
        proc.trace->mark ("editor: Insights asked for during start-up; starts when it finishes");
        return;
    }
    if (! on)
        insightsPending = false;
    proc.apvts.state.setProperty ("insights", on, nullptr);
    if (on && proc.listenState.load() == 0)
    {
        proc.listenStartRequest.store (true);
        proc.notify();
    }
    hear (-1);
}
