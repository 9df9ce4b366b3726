#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class VanticAudioProcessor;

namespace vtcui
{
// A frequency in short form: "12k" from 9950 Hz, "1.5k" from 1000 Hz, "75" below.
juce::String shortHz (double hz);

// A strip describing the graph's selection (a band's number, frequency,
// kind and hint; a filter's name and cut-off; or how many bands are in use)
// with two keys, HP and LP, that select or deselect the filters. The owner's
// selection is shown, never changed here: presses go out through onSelect
// and onBlankClick.
class BandKeys : public juce::Component
{
public:
    explicit BandKeys (VanticAudioProcessor& processor);
    ~BandKeys() override;

    std::function<void()> onBlankClick;   // a press anywhere but on the two keys
    int selected = -1;                    // -1 none, 0..5 a band, 6 the high-pass, 7 the low-pass
    std::function<void (int)> onSelect;   // the selection a key press asks for
    VanticAudioProcessor& processor;
    int hover = -1;                       // slot under the pointer

    // Slot to selection; only slots 3 (HP) and 7 (LP) are keys.
    static constexpr int order[8] = { 0, 1, 2, 6, 3, 4, 5, 7 };

    // The line shown with nothing selected: the bands in use (DYN on, or a
    // gain of at least 0.05 dB either way), "n OF 6 BANDS".
    juce::String countText() const;

    // The slot whose cell holds a point, or -1 (also in the gaps).
    int slotAt (juce::Point<float> p) const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    struct Grid
    {
        float cw, rh;
    };
    Grid grid() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandKeys)
};
} // namespace vtcui
