#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace brellinui
{
// A momentary console key on a light strip: a blue square key, a dark box
// with the label and, when it has one, an amber LED. It looks lit while
// isLit says so (asked on every paint); it never toggles.
class RouteKey : public juce::Button
{
public:
    RouteKey (const juce::String& label, bool hasLed);
    ~RouteKey() override;

    const bool hasLed;
    std::function<bool()> isLit;   // empty: never lit

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RouteKey)
};
} // namespace brellinui
