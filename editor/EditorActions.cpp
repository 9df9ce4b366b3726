// The editor's actions behind the Insights controls, the band selection, the
// menus and the reference flow. So far only what the window itself needs:
// releasing the selected-band knobs, the click on empty panel, and stopping
// HEAR. The rest of the actions are declared in the header and not wired.
#include "editor/PluginEditor.h"

void VanticAudioProcessorEditor::bindKnobs()
{
    freqAttachment.reset();
    gainAttachment.reset();
    widthAttachment.reset();
    freqKnob.setVisible (false);
    gainKnob.setVisible (false);
    widthKnob.setVisible (false);
    shapeKeys.setVisible (false);
}

void VanticAudioProcessorEditor::hear (int slot)
{
    // Only stopping is wired so far: starting HEAR on a note comes with the
    // Insights actions.
    if (slot >= 0)
        return;
    heard = -1;
    proc.hearOn.store (false);
    graph.heardVerdict = heard;
    strip.heardNote = heard;
    strip.repaint();
    graph.repaint();
}

bool VanticAudioProcessorEditor::blankClick()
{
    if (heard >= 0)
    {
        hear (-1);
        return true;
    }
    if (referencePromptOpen && proc.referenceLoader.state.load() != 1)
    {
        referencePromptOpen = false;
        if (proc.referenceLoader.state.load() == 2)
            proc.referenceLoader.state.store (0);
        strip.repaint();
        return true;
    }
    if (selectedBand >= 0)
    {
        selectedBand = -1;
        graph.selectedBand = -1;
        dynKeys.selected = shapeKeys.selected = bandKeys.selected = -1;
        bindKnobs();
        graph.repaint();
        bandKeys.repaint();
        shapeKeys.repaint();
        content.repaint();
        return true;
    }
    return false;
}

bool VanticAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray&)
{
    return false;   // reference drops come with the reference flow
}

void VanticAudioProcessorEditor::filesDropped (const juce::StringArray&, int, int) {}
