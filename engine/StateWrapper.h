#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace vantic
{
// Deepest element nesting a state record may have; records are two deep.
inline constexpr int maxStateXmlDepth = 64;

// Reads the XML document out of JUCE's binary wrapper of plug-in state: the
// magic number 0x21324356, a little-endian 32-bit text length that must be
// above 0, then that many bytes of UTF-8 (or fewer when the data ends first).
// Returns null for data that is too short, another magic number, a length of
// 0 or less, text that is not valid UTF-8, is not plain XML (see isPlainXml)
// or does not parse,
// and for a document holding base64 attributes whose byte count its text
// cannot hold (JUCE's value trees decode those with the trusting reader).
//
// Unlike juce::AudioProcessor::getXmlFromBinary it never reads past the given
// bytes, even when they end inside a UTF-8 sequence.
std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes);
} // namespace vantic
