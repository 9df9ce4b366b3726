#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace brellinui
{
// A round latching console key with an amber LED to its left (the DYN keys,
// HPF IN and LPF IN). A left click toggles it; a right- or Ctrl-press calls
// onRightClick instead and never toggles, not even when the pointer moves
// before the release. The label is the button's text; the panel prints it.
class RoundKey : public juce::Button
{
public:
    explicit RoundKey (const juce::String& label);
    ~RoundKey() override;

    float keySize = 18.0f;                 // diameter of the key
    std::function<void()> onRightClick;    // a right- or Ctrl-press; empty: such presses do nothing

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    // The press under way is a menu press: its drag and release are not the
    // button's (the button would go down on the drag and click on the release).
    bool menuPress = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoundKey)
};
} // namespace brellinui
