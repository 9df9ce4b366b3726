// The verdict step of the refresh tick: when a listen finishes, and whenever a
// new verdict set is published while it stays finished, the notes shown on
// the graph and in the strip are replaced by the processor's current set.
// Message thread only.
#include "editor/PluginEditor.h"

void VanticAudioProcessorEditor::fetchVerdicts()
{
    const auto v = proc.getVerdicts();
    graph.verdicts = v;
    strip.notes = v;

    bool anyActionable = false;
    for (const auto& n : v)
        anyActionable = anyActionable || (n.valid && ! n.infoOnly);
    bool skipped = false;
    {
        const juce::SpinLock::ScopedLockType sl (proc.verdictLock);
        skipped = ! proc.dismissed.empty();
    }
    strip.skippedAny = ! anyActionable && skipped;
    strip.pagePinned = false;
}

void VanticAudioProcessorEditor::refreshVerdicts (int st)
{
    if (st != seenListenState)
    {
        seenListenState = st;
        if (st == 2)
        {
            // The version is read before the set: a set published while the
            // fetch runs then counts as unseen and is taken on the next pass,
            // instead of being marked seen without ever being shown.
            const int version = proc.verdictVersion.load();
            fetchVerdicts();
            seenVerdictVersion = version;
        }
    }

    if (st != 2)
        return;

    const int version = proc.verdictVersion.load();
    if (version == seenVerdictVersion)
        return;

    seenVerdictVersion = version;
    hear (-1);
    usedBand[0] = usedBand[1] = usedBand[2] = -1;
    for (int k = 0; k < 3; ++k)
        strip.usedBand[(size_t) k] = -1;
    clearSwapOffers();
    fetchVerdicts();
    strip.repaint();
    graph.repaint();
}
