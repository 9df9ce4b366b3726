/*
 * Shows a component built from the processor inside a vertically scrolling viewport, and tells the
 * processor whether an editor is open through displayOn.
 */
#include "editor/PluginEditor.h"
#include "engine/PluginProcessor.h"

VanticAudioProcessorEditor::VanticAudioProcessorEditor (VanticAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), generic (p)
{
    processor.displayOn.store (true);
    // The false keeps ownership here: generic is a member, so the viewport must not delete it.
    viewport.setViewedComponent (&generic, false);
    viewport.setScrollBarsShown (true, false);
    addAndMakeVisible (viewport);
    setResizable (true, true);
    // Comes last because setting the size runs resized(), which lays out the viewport and its
    // content.
    setSize (640, 560);
}

VanticAudioProcessorEditor::~VanticAudioProcessorEditor()
{
    // HEAR and COMPARE are switched off too, so neither stays on once the window that controls
    // them has gone.
    processor.hearOn.store (false);
    processor.compareOn.store (false);
    processor.displayOn.store (false);
}

void VanticAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void VanticAudioProcessorEditor::resized()
{
    viewport.setBounds (getLocalBounds());
    // This width leaves out the vertical scroll bar, so the content is never wider than the view;
    // its height stays its own.
    generic.setSize (viewport.getMaximumVisibleWidth(), generic.getHeight());
}
