#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace vantic
{
// JUCE's base64 text of a memory block is "<byte count>.<characters>", and
// juce::MemoryBlock::fromBase64Encoding sizes its block from that count
// before looking at the characters: a negative count throws, a huge one
// allocates that much. Untrusted text is checked here first.

// The count before the full stop, read as JUCE reads it (leading white space,
// an optional minus sign, then decimal digits); -1 when there is no full
// stop, the count is negative or it does not fit in 32 bits.
std::int64_t base64ByteCount (juce::StringRef text);

// Whether the text's count is no more than its characters can hold (six bits
// each), so that decoding it allocates no more than the text itself implies.
bool base64CountIsPlausible (juce::StringRef text);
} // namespace vantic
