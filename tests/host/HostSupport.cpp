/*
 * Loads a VST3 plug-in the way a host does, drives it with repeatable random input, and judges its
 * output and its saved state. The plug-in is described once per process and each instance is
 * created from that description. Random values come from a seed mixed from one base number and a
 * test's name, and the caller's generator is passed through the signal and automation helpers, so
 * the order of calls decides the numbers. State checks unwrap the host's XML to reach the
 * plug-in's bytes, then compare those first as bytes and then as XML. Checks report a mismatch as
 * text, with an empty string meaning success.
 */
#include "HostSupport.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vantichost
{
namespace
{
const juce::PluginDescription* findDescription()
{
    // Scanning the bundle once is enough; every instance comes from the same
    // description, as in a host's plug-in list.
    static const auto description = []() -> std::unique_ptr<juce::PluginDescription>
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, VANTIC_VST3_PATH);
        if (found.isEmpty())
            return nullptr;
        // Copied because `found` owns its entries and deletes them when the lambda returns. A
        // failed scan is kept as well: later calls get nullptr without scanning again.
        return std::make_unique<juce::PluginDescription> (*found[0]);
    }();
    return description.get();
}

bool isNumber (const juce::String& text)
{
    // A test of characters, not of number syntax. The second condition rejects strings such as "-"
    // or "e" that hold no digit; "inf" and "nan" fail the first, so they have to match exactly as
    // text.
    return text.isNotEmpty() && text.containsOnly ("0123456789.-+eE")
        && text.containsAnyOf ("0123456789");
}

bool withinOneFloatUlp (const juce::String& a, const juce::String& b)
{
    if (! isNumber (a) || ! isNumber (b))
        return false;
    const auto x = a.getFloatValue();
    const auto y = b.getFloatValue();
    // Equal after parsing covers different spellings, such as "0.5" and "0.50". Otherwise y must
    // be the very next float from x in its direction: "1.0" and "1.0000001" match, while
    // "1.0000002" is two steps away and does not.
    return x == y || std::nextafter (x, y) == y;
}

// Walks both trees depth first and returns the first difference, or an empty string. Attributes
// and children are compared by index, so a changed order counts as a difference. The path grows
// with each level, giving for example "/ROOT[1]/ITEM@value" for an attribute of the root's second
// child.
std::string compareXml (const juce::XmlElement& a, const juce::XmlElement& b, const juce::String& path)
{
    const auto here = path + "/" + a.getTagName();
    if (a.getTagName() != b.getTagName())
        return (here + ": element " + b.getTagName() + " instead").toStdString();
    if (a.getNumAttributes() != b.getNumAttributes())
        return (here + ": " + juce::String (a.getNumAttributes()) + " attributes, then "
                + juce::String (b.getNumAttributes())).toStdString();

    for (int i = 0; i < a.getNumAttributes(); ++i)
    {
        const auto name = a.getAttributeName (i);
        if (b.getAttributeName (i) != name)
            return (here + ": attribute " + name + " became " + b.getAttributeName (i)).toStdString();
        const auto va = a.getAttributeValue (i);
        const auto vb = b.getAttributeValue (i);
        if (va != vb && ! withinOneFloatUlp (va, vb))
            return (here + "@" + name + ": \"" + va + "\" became \"" + vb + "\"").toStdString();
    }

    // The counts must agree before the loop below, which dereferences the child at the same index
    // in both elements.
    if (a.getNumChildElements() != b.getNumChildElements())
        return (here + ": " + juce::String (a.getNumChildElements()) + " children, then "
                + juce::String (b.getNumChildElements())).toStdString();
    if (a.isTextElement() && a.getText() != b.getText())
        return (here + ": text changed").toStdString();

    for (int i = 0; i < a.getNumChildElements(); ++i)
        if (auto diff = compareXml (*a.getChildElement (i), *b.getChildElement (i),
                                    here + "[" + juce::String (i) + "]");
            ! diff.empty())
            return diff;
    return {};
}

// JUCE's binary XML wrapper: a magic number, the text's length, the text.
// Returns the wrapper's size, or 0 when the bytes do not start with one.
size_t wrappedXmlSize (const juce::MemoryBlock& block)
{
    // The size test comes first so that the eight header bytes exist before they are read.
    if (block.getSize() < 8 || juce::ByteOrder::littleEndianInt (block.getData()) != 0x21324356)
        return 0;
    const auto textLength = (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + 4);
    // The 9 is the eight header bytes plus the zero that ends the text. A length of 100 therefore
    // needs 109 bytes; a block of 108 gives 0, as does a length pointing far past the end.
    return textLength + 9 <= block.getSize() ? textLength + 9 : 0;
}
} // namespace

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (double rate, int block)
{
    const auto* description = findDescription();
    if (description == nullptr)
    {
        ADD_FAILURE() << "no plug-in found in " << VANTIC_VST3_PATH;
        return nullptr;
    }
    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription (*description, rate, block, error);
    // These expectations record a failure but do not stop the test, so the caller must still check
    // the pointer before using it.
    EXPECT_TRUE (error.isEmpty()) << error;
    EXPECT_NE (instance, nullptr) << "could not load " << VANTIC_VST3_PATH;
    return instance;
}

std::uint64_t baseSeed()
{
    // Read once, so the seed cannot change during a run. An unset or empty variable selects the
    // fixed value, and text that does not start with a number parses as 0.
    static const std::uint64_t seed = []
    {
        if (const char* text = std::getenv ("VANTIC_HOST_SEED"); text != nullptr && *text != 0)
            return (std::uint64_t) std::strtoull (text, nullptr, 10);
        return (std::uint64_t) 20261217;
    }();
    return seed;
}

std::uint64_t seedFor (const std::string& testName)
{
    // FNV-1a of the name mixed with the base seed: stable across runs and builds.
    std::uint64_t h = 1469598103934665603ull ^ baseSeed();
    for (const auto c : testName)
    {
        // The cast keeps bytes above 127 from being sign-extended where char is signed, which
        // would make the seed depend on the platform. The multiplication wraps modulo 2^64 by
        // design.
        h ^= (unsigned char) c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string seedText (std::uint64_t seed)
{
    return "seed " + std::to_string (seed) + " (repeat with VANTIC_HOST_SEED=" + std::to_string (baseSeed()) + ")";
}

const char* signalName (Signal s)
{
    switch (s)
    {
        case Signal::silence:        return "silence";
        case Signal::fullScaleNoise: return "full-scale noise";
        case Signal::dc:             return "DC";
        case Signal::impulses:       return "impulses";
        case Signal::denormals:      return "denormal-range input";
    }
    // Reached only by a value outside the enumerators. With no default case above, compilers can
    // warn when a new signal lacks a name.
    return "?";
}

void fillSignal (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples,
                 Signal signal, std::int64_t position, Rng& rng)
{
    std::uniform_real_distribution<float> unit (-1.0f, 1.0f);
    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* data = buffer.getWritePointer (ch);
        for (int i = 0; i < numSamples; ++i)
        {
            // Only the impulses depend on the running index. With 64-sample blocks, the impulse at
            // 997 lands at offset 37 of the block starting at 960, so the spacing does not depend
            // on block size.
            const auto n = position + i;
            switch (signal)
            {
                case Signal::silence:        data[i] = 0.0f; break;
                // Just the sign of the draw is used, so every sample sits at full scale. One draw
                // is taken per sample, channel after channel, which ties the sequence to the
                // channel count and block length.
                case Signal::fullScaleNoise: data[i] = unit (rng) < 0.0f ? -1.0f : 1.0f; break;
                // The first channel gets the opposite polarity to the others, so a stereo pair
                // carries a pure difference signal.
                case Signal::dc:             data[i] = ch == 0 ? 1.0f : -1.0f; break;
                case Signal::impulses:       data[i] = (n % 997) == 0 ? 1.0f : 0.0f; break;
                // The smallest normal float is about 1.18e-38, so everything scaled by 1e-39 lies
                // below it.
                case Signal::denormals:      data[i] = unit (rng) * 1.0e-39f; break;
            }
        }
    }
}

std::string describeSettings (juce::AudioPluginInstance& plugin)
{
    juce::StringArray parts;
    for (auto* p : plugin.getParameters())
        parts.add (p->getName (100) + ": " + p->getCurrentValueAsText());
    return parts.joinIntoString ("; ").toStdString();
}

float settingsBoostDb (juce::AudioPluginInstance& plugin)
{
    float sum = 0.0f;
    for (auto* p : plugin.getParameters())
    {
        // The generous length limit keeps a long name from being cut before its " Gain" ending.
        const auto name = p->getName (1024);
        if (name.endsWith (" Gain") || name == "Input" || name == "Output")
            sum += std::max (0.0f, p->getCurrentValueAsText().getFloatValue());
    }
    return sum;
}

std::string findBadSample (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples,
                           float boostDb)
{
    // The boost multiplies the linear ceiling: 0 dB leaves 63.0957, and 6 dB raises it to about
    // 125.9. The -1000 is the level at or below which the gain becomes zero.
    const auto ceiling = outputCeiling * juce::Decibels::decibelsToGain (boostDb, -1000.0f);
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const auto* data = buffer.getReadPointer (ch);
        for (int i = 0; i < numSamples; ++i)
            if (! std::isfinite (data[i]) || std::abs (data[i]) >= ceiling)
                return "channel " + std::to_string (ch) + " sample " + std::to_string (i) + " is "
                     + std::to_string (data[i]);
    }
    return {};
}

void automateRandomly (juce::AudioPluginInstance& plugin, Rng& rng, int count)
{
    const auto& params = plugin.getParameters();
    // Without parameters the range below would run from 0 to -1, which the distribution does not
    // allow.
    if (params.isEmpty())
        return;
    std::uniform_int_distribution<int> pick (0, params.size() - 1);
    std::uniform_real_distribution<float> value (0.0f, 1.0f);
    for (int i = 0; i < count; ++i)
    {
        auto* p = params[pick (rng)];
        // Half the moves go to the ends of the range, where laws and filters
        // are at their limits.
        const auto r = value (rng);
        // The middle half draws again, because reusing r would confine those moves to 0.25 to
        // 0.75. Thus 0.1 gives 0, 0.9 gives 1, and 0.5 gives a fresh value from the whole range.
        p->setValue (r < 0.25f ? 0.0f : r > 0.75f ? 1.0f : value (rng));
    }
}

// Undoes the wrapping done by hostStateWith. Unparsable XML, a missing element and bad encoding
// all yield an empty block, the same result as a state that is truly empty.
juce::MemoryBlock componentState (const juce::MemoryBlock& hostState)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    if (xml == nullptr)
        return {};
    auto* component = xml->getChildByName ("IComponent");
    if (component == nullptr)
        return {};
    juce::MemoryBlock bytes;
    if (! bytes.fromBase64Encoding (component->getAllSubText()))
        return {};
    return bytes;
}

juce::MemoryBlock hostStateWith (const juce::MemoryBlock& pluginBytes)
{
    juce::XmlElement state ("VST3PluginState");
    // The encoding is JUCE's own, with the byte count in front, so it must be paired with
    // fromBase64Encoding as in componentState.
    state.createNewChildElement ("IComponent")->addTextElement (pluginBytes.toBase64Encoding());
    juce::MemoryBlock out;
    juce::AudioProcessor::copyXmlToBinary (state, out);
    return out;
}

std::string compareStates (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    // Two empty blocks match here as well, so a caller that needs a real state must check its size
    // separately.
    if (a == b)
        return {};

    const auto sizeA = wrappedXmlSize (a);
    const auto sizeB = wrappedXmlSize (b);
    if (sizeA == 0 || sizeB == 0)
        return "the bytes differ and are not both XML records (" + std::to_string (a.getSize()) + " and "
             + std::to_string (b.getSize()) + " bytes)";

    // What follows the record (the wrapper's own data) must match exactly.
    const juce::MemoryBlock tailA (static_cast<const char*> (a.getData()) + sizeA, a.getSize() - sizeA);
    // wrappedXmlSize never returns more than the block holds, so these subtractions cannot wrap.
    const juce::MemoryBlock tailB (static_cast<const char*> (b.getData()) + sizeB, b.getSize() - sizeB);
    if (tailA != tailB)
        return "the data after the record differs";

    // Only the record's own bytes are passed to the parser, since the tail has already been
    // compared.
    const auto xmlA = juce::AudioProcessor::getXmlFromBinary (a.getData(), (int) sizeA);
    const auto xmlB = juce::AudioProcessor::getXmlFromBinary (b.getData(), (int) sizeB);
    if (xmlA == nullptr || xmlB == nullptr)
        return "a record does not parse";
    return compareXml (*xmlA, *xmlB, {});
}

void pumpMessages (int milliseconds)
{
    // Blocks the caller while messages are dispatched, and must run on the message thread.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace vantichost
