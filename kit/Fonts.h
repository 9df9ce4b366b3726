#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <atomic>

namespace tolvikui
{
// Font warm-up state, process-wide: 0 idle (no warm-up has run for the
// current font set), 1 running, 2 done. Written by the font set's creation,
// warmFontsAsync and the warm-up job; read by the processor's destructor and
// the editor's start-up.
extern std::atomic<int> fontWarmState;

// The process-wide set of panel typefaces, shared by every holder of a
// juce::SharedResourcePointer<Fonts>; made by the first holder, released with
// the last. Immutable once made, so any thread may draw with it.
struct Fonts
{
    Fonts();
    ~Fonts();

    juce::Typeface::Ptr sansRegular;  // slot 0
    juce::Typeface::Ptr sansMedium;   // slot 1: the regular face
    juce::Typeface::Ptr sansBold;     // slot 2
    juce::Typeface::Ptr monoRegular;  // slot 3: the regular face
    juce::Typeface::Ptr monoBold;     // slot 4: the bold face

    JUCE_DECLARE_NON_COPYABLE (Fonts)
};

// The panel face for a nominal size: weight 0 (or below) regular, 1 medium
// (drawn with the regular face), 2 or more bold; height is size x 1.62.
juce::Font sans (float size, int weight = 0, float tracking = 0.0f);

// The same panel faces without tracking; the third argument is ignored.
juce::Font mono (float size, bool bold = false, float unused = 0.0f);

// One line of text in an area, never shortened with an ellipsis.
void text (juce::Graphics& g, const juce::String& s, juce::Rectangle<float> area,
           const juce::Font& font, juce::Colour colour, juce::Justification just);
} // namespace tolvikui
