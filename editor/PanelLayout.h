#pragma once

#include <juce_graphics/juce_graphics.h>
#include <array>

// Where everything of the console panel sits in the editor's 1000 x 720
// design space, in its two arrangements: with Insights (a short chart and the
// Insights note below it) and plain (a tall chart, no note). Pure.
namespace brellinui
{
struct PanelRects
{
    juce::Rectangle<int> bezel, graph, note;
    std::array<juce::Rectangle<int>, 6> freqKnob, gainKnob, widthKnob, dynKey;   // by band index
    juce::Rectangle<int> hpfKey, lpfKey, hpfKnob, lpfKnob, dynSpeedKnob;
    juce::Rectangle<int> listenKey, hearKey, useKey, skipKey, compareKey, freezeKey;
    juce::Rectangle<int> inputKnob, outputKnob, inputMeter, outputMeter;
    juce::Rectangle<int> focusSelect, referenceBar;
};

PanelRects panelRects (bool insightsArrangement);

// The bezel before any layout has run: the Insights arrangement's.
inline const juce::Rectangle<int> initialChartBezel { 20, 20, 524, 214 };
inline const juce::Rectangle<int> initialNoteBox { 20, 246, 524, 198 };
} // namespace brellinui
