#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace brellinui
{
// The console's display window for the reference record: invites a load,
// shows the measuring progress, names the loaded reference or a failed
// load's message, and offers a clear mark at its right end. It holds copies
// of the reference state that its owner keeps up to date and acts only
// through its callbacks; clicks are ignored while a file is measured.
class ReferenceBar : public juce::Component,
                     public juce::SettableTooltipClient
{
public:
    ReferenceBar();
    ~ReferenceBar() override;

    juce::String name;          // display name of the reference; empty: none
    bool loading = false;       // a file is being measured
    bool available = true;      // references apply to the focus; false dims the bar
    bool failed = false;        // the last load failed
    float progress = 0.0f;      // share of the file measured, 0..1
    juce::String message;       // the failed load's sentence
    std::function<void()> onClick;   // a click while no reference is held
    std::function<void()> onMenu;    // a click on the bar while a reference is held
    std::function<void()> onClear;   // a click on the clear mark
    int hover = -1;             // -1 none, 1 the bar, 2 the clear mark

    // The clear mark's zone (only while a name is set).
    bool inClearZone (juce::Point<float> p) const;
    // The text the bar shows for its current state.
    juce::String shownText() const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReferenceBar)
};
} // namespace brellinui
