#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vtcui
{
// The editor's own drop-down list, drawn inside its parent: rows of items,
// "#" section headers and "-" separators, optional ticks, a soft shadow and a
// short slide-and-fade opening. It reports the picked row's index (headers
// and separators counted) and knows nothing of what the rows mean. The owner
// sets its bounds to the whole parent before opening it.
class FocusMenu : public juce::Component,
                  private juce::Timer
{
public:
    FocusMenu();
    ~FocusMenu() override;

    // Shows the list below the anchor (bounds in the parent), or above it when
    // there is no room below.
    void open (juce::Rectangle<int> anchor, const juce::StringArray& items, const juce::Array<bool>& ticks,
               std::function<void (int)> onPick);

    // The pickable row at a position, or -1.
    int itemAt (juce::Point<float> position) const;

    juce::Rectangle<float> listBounds;   // the drawn panel, in own coordinates
    juce::StringArray items;
    juce::Array<bool> ticks;             // may be shorter than items (missing: false)
    std::function<void (int)> onPick;
    int hover = -1;
    double openMs = 0.0;

    // Row heights and the panel's fixed sizes.
    static constexpr float separatorHeight = 9.0f, rowHeight = 28.0f, padding = 4.0f, minWidth = 170.0f,
                           gap = 4.0f, margin = 8.0f;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FocusMenu)
};
} // namespace vtcui
