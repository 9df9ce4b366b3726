#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vtcui
{
// A single key showing the current focus with a small down triangle; a
// press asks the owner to open the focus menu. It follows the focus
// parameter and never writes it.
class FocusKeys : public juce::Component,
                  public juce::SettableTooltipClient
{
public:
    explicit FocusKeys (juce::RangedAudioParameter& focus);
    ~FocusKeys() override;

    std::function<void (juce::Rectangle<int>)> onOpenMenu;   // called with the bounds in the parent
    juce::ParameterAttachment attachment;
    int index = 0;    // the focus shown, 0 Mix .. 7 Keys
    int hover = -1;   // 0 while the pointer is over the key

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FocusKeys)
};
} // namespace vtcui
