// The editor's 30 Hz timer. For now a short start-up (the first tick shows
// the panel and the chart) and the chart's curve kept in step with the
// processor on every tick; the start-up slices, the eased curve, meters,
// spectra and verdicts come with the live refresh.
#include "editor/PluginEditor.h"

namespace
{
bool sameSection (const VanticAudioProcessor::Curve::Section& a, const VanticAudioProcessor::Curve::Section& b)
{
    return a.kind == b.kind && a.hz == b.hz && a.q == b.q && a.gainDb == b.gainDb && a.on == b.on
        && a.width == b.width;
}
} // namespace

void VanticAudioProcessorEditor::buildStartup() {}

bool VanticAudioProcessorEditor::keyPressed (const juce::KeyPress&)
{
    return false;   // the undo keys come with the live refresh
}

void VanticAudioProcessorEditor::timerCallback()
{
    if (! windowShown)
    {
        content.setVisible (true);
        graph.setVisible (true);
        windowShown = true;
        startupDone = true;
        bindKnobs();
    }

    const auto curve = proc.readCurve();
    bool changed = ! graph.displayValid || curve.voicing != graph.displayCurve.voicing;
    for (int s = 0; s < 10 && ! changed; ++s)
        changed = ! sameSection (curve.sections[s], graph.displayCurve.sections[s]);
    if (changed)
    {
        graph.displayCurve = curve;
        graph.displayValid = true;
        graph.repaint();
    }
}
