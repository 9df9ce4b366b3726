#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvikui
{
// Two chain links bound to a switch parameter: overlapping and glowing while
// linked, apart when not. A release inside the glyph flips the switch as one
// complete gesture. Its owner sets the tooltip and the cursor. Message thread
// only.
class LinkGlyph : public juce::Component,
                  public juce::SettableTooltipClient
{
public:
    explicit LinkGlyph (juce::RangedAudioParameter& parameter);

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    juce::ParameterAttachment attachment;
    int state = 1;   // greater than 0: linked

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinkGlyph)
};
} // namespace tolvikui
