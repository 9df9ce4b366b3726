#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace brellinui
{
// The console's focus selector: a dark display window with the focus name
// in green between two arrow keys. The arrows step to the previous or next
// name (wrapping), each as one complete gesture on the focus parameter; a
// press on the window asks the owner to open the focus menu. It follows the
// parameter from anywhere (menu, host, undo) through its own attachment.
class FocusSelect : public juce::Component,
                    public juce::SettableTooltipClient
{
public:
    explicit FocusSelect (juce::RangedAudioParameter& focus);
    ~FocusSelect() override;

    std::function<void (juce::Rectangle<int>)> onOpenMenu;   // called with the bounds in the parent
    juce::StringArray names;                                 // display names by parameter index

    juce::RangedAudioParameter& focus;
    juce::ParameterAttachment attachment;   // no undo manager; the processor records gestures
    int index = 0;                          // the shown choice
    int hover = -1;                         // -1 none, 0 previous arrow, 1 name window, 2 next arrow

    // Which zone a point falls in (-1 for none, the gaps included).
    int zoneAt (juce::Point<float> p) const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FocusSelect)
};
} // namespace brellinui
