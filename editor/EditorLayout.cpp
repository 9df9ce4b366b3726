// The panel layout: the chart, the Insights note and every console control in
// the 1000 x 720 design space, in the Insights or the plain arrangement.
#include "editor/PluginEditor.h"
#include "editor/PanelLayout.h"

void VanticAudioProcessorEditor::layoutBrellinPanel()
{
    const bool insights = proc.insightsOn() || strip.promptOpen;
    laidOutInsights = insights;
    const auto r = brellinui::panelRects (insights);

    chartBezel = r.bezel;
    graph.setBounds (r.graph);
    note.setVisible (insights);

    for (size_t b = 0; b < 6; ++b)
    {
        bandFreqKnobs[b].setBounds (r.freqKnob[b]);
        bandGainKnobs[b].setBounds (r.gainKnob[b]);
        bandWidthKnobs[b].setBounds (r.widthKnob[b]);
        bandDynKeys[b].setBounds (r.dynKey[b]);
    }

    hpfKey.setBounds (r.hpfKey);
    lpfKey.setBounds (r.lpfKey);
    hpfKnob.setBounds (r.hpfKnob);
    lpfKnob.setBounds (r.lpfKnob);
    dynSpeedKnob.setBounds (r.dynSpeedKnob);
    listenKey.setBounds (r.listenKey);
    hearKey.setBounds (r.hearKey);
    useKey.setBounds (r.useKey);
    skipKey.setBounds (r.skipKey);
    compareKey.setBounds (r.compareKey);
    freezeKey.setBounds (r.freezeKey);
    inputKnob.setBounds (r.inputKnob);
    outputKnob.setBounds (r.outputKnob);
    inputMeter.setBounds (r.inputMeter);
    outputMeter.setBounds (r.outputMeter);
    focusSelect.setBounds (r.focusSelect);
    referenceBar.setBounds (r.referenceBar);

    // The bar takes the place of the old REFERENCE button.
    referenceButton.setBounds (r.referenceBar);
    referenceButton.setVisible (false);

    noteBox = r.note;
    note.promptScale = (float) noteBox.getWidth() / 360.0f;
    note.setBounds (noteBox);
}
