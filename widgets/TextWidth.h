#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vtcui
{
// The width of one line of text in a font, as a glyph arrangement lays it
// out, whitespace included (a trailing space counts). Pure; message thread.
float textWidth (const juce::Font& font, const juce::String& text);
} // namespace vtcui
