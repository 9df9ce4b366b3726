#include "engine/StateWrapper.h"
#include "engine/Base64Count.h"
#include "engine/PlainXml.h"

namespace vantic
{
namespace
{
constexpr juce::uint32 magicXmlNumber = 0x21324356;

// Value trees decode attributes named "base64:<name>" with JUCE's base64
// reader, which allocates whatever byte count the text claims.
bool base64AttributesArePlausible (const juce::XmlElement& element)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (element.getAttributeName (i).startsWith ("base64:")
            && ! base64CountIsPlausible (element.getAttributeValue (i)))
            return false;

    for (auto* child : element.getChildIterator())
        if (! base64AttributesArePlausible (*child))
            return false;
    return true;
}
} // namespace

std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < 9)
        return nullptr;

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != magicXmlNumber)
        return nullptr;

    const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (length <= 0)
        return nullptr;

    // Copied with a few zero bytes behind, so that looking at a UTF-8
    // sequence cut off at the end stops there instead of reading on.
    const auto textBytes = (size_t) std::min (sizeInBytes - 8, length);
    juce::MemoryBlock padded (textBytes + 4, true);
    padded.copyFrom (bytes + 8, 0, textBytes);
    const auto* utf8 = static_cast<const char*> (padded.getData());

    // JUCE's strings keep broken UTF-8 as it is, and stepping through it
    // skips continuation bytes unchecked, past the terminator. JUCE's writer
    // never makes it (it escapes everything beyond ASCII).
    if (! juce::CharPointer_UTF8::isValidString (utf8, (int) textBytes))
        return nullptr;
    const auto text = juce::String::fromUTF8 (utf8, (int) textBytes);

    if (! isPlainXml (text, maxStateXmlDepth))
        return nullptr;

    auto xml = juce::parseXML (text);
    if (xml == nullptr || ! base64AttributesArePlausible (*xml))
        return nullptr;
    return xml;
}
} // namespace vantic
