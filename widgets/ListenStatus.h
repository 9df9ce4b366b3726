#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vtcui
{
// A one-line listen indicator: a progress ring, the seconds listened out of
// 15 and the clickable word LISTEN or LISTEN AGAIN. Nothing is drawn while
// Insights are off; clicks still act.
class ListenStatus : public juce::Component
{
public:
    ListenStatus();
    ~ListenStatus() override;

    std::function<void()> onBlankClick;   // a click that is not a listen click
    bool on = false;          // Insights are switched on
    bool idle = true;         // no listen has run or is pending
    bool listening = false;   // a listen runs, or one is about to start
    bool listened = false;    // the listen has finished
    float progress = 0.0f;    // 0..1
    float seconds = 0.0f;     // seconds listened so far
    std::function<void()> onListen;   // start a fresh listen

    // The status text before the action word ("" when neither listening nor listened).
    juce::String statusText() const;
    // The action word ("" when there is none).
    juce::String actionText() const;
    // Where the action word starts.
    float actionX() const;

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListenStatus)
};
} // namespace vtcui
