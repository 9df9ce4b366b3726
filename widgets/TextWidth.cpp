/*
 * Measures text by the bounding box of its laid-out glyphs.
 */
#include "widgets/TextWidth.h"

namespace vtcui
{
float textWidth (const juce::Font& font, const juce::String& text)
{
    if (text.isEmpty())
        return 0.0f;
    juce::GlyphArrangement line;
    line.addLineOfText (font, text, 0.0f, 0.0f);
    // A count of -1 takes in all glyphs from index 0.
    return line.getBoundingBox (0, -1, true).getWidth();
}
} // namespace vtcui
