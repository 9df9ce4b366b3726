#pragma once

#include <juce_core/juce_core.h>

namespace vantic
{
// Whether an XML text from outside is plain enough to hand to JUCE's parser:
// elements nested at most maxDepth deep, attributes as name="value" or
// name='value', text, comments, CDATA sections and processing instructions
// (the XML declaration among them), and only the five named character
// references and numeric ones.
//
// JUCE's parser recurses once per nesting level and, with a document type
// declaration, expands entities recursively without a bound; references it
// does not know are re-read as markup. A hostile or corrupt record could so
// exhaust the stack. Anything this check refuses, JUCE's own writer never
// produces.
bool isPlainXml (const juce::String& text, int maxDepth);
} // namespace vantic
