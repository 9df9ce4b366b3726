#pragma once

// Helpers shared by the state record tests and the state record fuzzer: a
// processor with a distinctive state, its saved record as XML, and records
// crafted from that XML or from raw bytes.

#include "engine/PluginProcessor.h"
#include "insights/ReferenceProfile.h"

#include <cstring>
#include <memory>
#include <string>

namespace staterecord
{
inline juce::RangedAudioParameter& param (VanticAudioProcessor& p, const juce::String& id)
{
    auto* param = p.apvts.getParameter (id);
    jassert (param != nullptr);
    return *param;
}

// A parameter's value in its own units.
inline float plain (VanticAudioProcessor& p, const juce::String& id)
{
    return p.apvts.getRawParameterValue (id)->load();
}

inline void setPlain (VanticAudioProcessor& p, const juce::String& id, float value)
{
    auto& prm = param (p, id);
    prm.setValueNotifyingHost (prm.convertTo0to1 (value));
}

// A profile whose every field differs from the others and from zero.
inline std::shared_ptr<vtc::ReferenceProfile> makeProfile (const juce::String& name, int points = 200)
{
    auto profile = std::make_shared<vtc::ReferenceProfile>();
    for (int k = 0; k < vtc::ReferenceProfile::maxPoints; ++k)
    {
        profile->medianDb[k] = -0.25f * (float) k + 3.0f;
        profile->spreadUpDb[k] = 1.0f + 0.01f * (float) k;
        profile->spreadDownDb[k] = 2.0f + 0.02f * (float) k;
        profile->detailDb[k] = k % 7 == 0 ? 0.5f : 0.0f;
    }
    profile->points = points;
    profile->seconds = 187.25f;
    profile->airSpreadUp = 1.75f;
    profile->airSpreadDown = 2.5f;
    profile->name = name;
    return profile;
}

inline void setReference (VanticAudioProcessor& p, std::shared_ptr<vtc::ReferenceProfile> profile)
{
    const juce::SpinLock::ScopedLockType sl (p.referenceLock);
    p.reference = std::move (profile);
}

inline std::shared_ptr<vtc::ReferenceProfile> getReference (VanticAudioProcessor& p)
{
    const juce::SpinLock::ScopedLockType sl (p.referenceLock);
    return p.reference;
}

// Moves a processor away from its defaults everywhere the record reaches:
// parameters, both switches, the editor width and the reference.
inline void makeDistinct (VanticAudioProcessor& p)
{
    setPlain (p, "b3_gain", 6.0f);
    setPlain (p, "b3_freq", 700.0f);
    setPlain (p, "b2_q", 2.5f);
    setPlain (p, "b4_width", -0.5f);
    setPlain (p, "hp_on", 1.0f);
    setPlain (p, "hp_freq", 120.0f);
    setPlain (p, "lp_slope", 1.0f);
    setPlain (p, "focus", 3.0f);
    setPlain (p, "b5_dyn", 1.0f);
    setPlain (p, "b5_dthr", -23.5f);
    p.apvts.state.setProperty ("insights", true, nullptr);
    p.apvts.state.setProperty ("refLine", true, nullptr);
    p.editorWidth.store (640);
    setReference (p, makeProfile ("Song A"));
}

inline juce::MemoryBlock save (VanticAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

inline void load (VanticAudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}

// The XML text inside a record written by getStateInformation.
inline juce::String xmlText (const juce::MemoryBlock& block)
{
    if (block.getSize() < 9)
        return {};
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
}

inline std::unique_ptr<juce::XmlElement> savedXml (VanticAudioProcessor& p)
{
    return juce::parseXML (xmlText (save (p)));
}

// JUCE's binary wrapper around raw bytes with a given magic number and length.
inline juce::MemoryBlock wrapBytes (const std::string& bytes, juce::uint32 magicNumber, juce::int32 length)
{
    juce::MemoryOutputStream out;
    out.writeInt ((int) magicNumber);
    out.writeInt (length);
    out.write (bytes.data(), bytes.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

inline constexpr juce::uint32 stateMagic = 0x21324356;

inline juce::MemoryBlock wrapText (const juce::String& text)
{
    const auto utf8 = text.toStdString();
    return wrapBytes (utf8, stateMagic, (juce::int32) utf8.size());
}

inline juce::MemoryBlock wrapXml (const juce::XmlElement& xml)
{
    return wrapText (xml.toString (juce::XmlElement::TextFormat().singleLine()));
}

inline juce::XmlElement* paramElement (juce::XmlElement& root, const juce::String& id)
{
    return root.getChildByAttribute ("id", id);
}

// A saved record rewritten by a function of its XML.
template <typename Edit>
juce::MemoryBlock edited (VanticAudioProcessor& p, Edit&& edit)
{
    auto xml = savedXml (p);
    edit (*xml);
    return wrapXml (*xml);
}
} // namespace staterecord
