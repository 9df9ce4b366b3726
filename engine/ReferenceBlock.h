#pragma once

#include "insights/ReferenceProfile.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace vantic
{
// The reference profile as stored in the processor's state: a 3508-byte
// little-endian block (format, points, seconds, the two air spreads, then the
// four 218-point curves as IEEE single-precision bit patterns), carried as
// JUCE's base64 text of a memory block. The profile's name travels beside it.
inline constexpr int referenceBlockBytes = 3508;
inline constexpr int referenceBlockFormat = 2;

juce::MemoryBlock writeReferenceBlock (const vtc::ReferenceProfile& profile);
juce::String referenceBlockText (const vtc::ReferenceProfile& profile);

// Reads a block's base64 text. Returns null when the text or the block fails
// a test: a count other than 3508 bytes (checked before anything is decoded),
// another format, a non-finite air spread or curve value, or fewer than 16
// points. The profile's name is left empty.
std::shared_ptr<vtc::ReferenceProfile> readReferenceBlock (const juce::String& text);
} // namespace vantic
