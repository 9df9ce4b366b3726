#include "engine/PluginProcessor.h"
#include "engine/ParamUndo.h"
#include "engine/ReferenceBlock.h"
#include "engine/StateParams.h"
#include "engine/StateWrapper.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The processor's saved state: the parameter tree as XML in JUCE's binary
// wrapper, the parameters as PARAM children in their own units, the editor
// width and the reference profile as root properties. Loading checks the whole
// record privately and only then replaces the live state, so a record that
// fails a test leaves the processor as it was.

namespace
{
const juce::Identifier stateVersionKey ("stateVersion");
const juce::Identifier uiWidth37Key ("uiWidth37");
const juce::Identifier uiWidthKey ("uiWidth");
const juce::Identifier referenceKey ("reference");
const juce::Identifier refNameKey ("refName");
const juce::Identifier idKey ("id");
const juce::Identifier valueKey ("value");

constexpr int currentStateVersion = 7;
constexpr int oldestLoadableVersion = 3;

// A property read as an int: a finite number, truncated and held to the int
// range; the fallback for anything else.
int intValue (const juce::var& value, int fallback)
{
    const auto number = vantic::finiteNumber (value);
    if (! number)
        return fallback;
    return (int) std::clamp (std::trunc (*number), (double) std::numeric_limits<int>::min(),
                             (double) std::numeric_limits<int>::max());
}
} // namespace

void VanticAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The tree's values are brought up to date under its lock and copied; only
    // the copy is changed below.
    auto state = apvts.copyState();
    state.setProperty (stateVersionKey, currentStateVersion, nullptr);

    if (const auto width = editorWidth.load(); width > 0)
        state.setProperty (uiWidth37Key, width, nullptr);

    std::shared_ptr<vtc::ReferenceProfile> profile;
    {
        const juce::SpinLock::ScopedLockType sl (referenceLock);
        profile = reference;
    }
    if (profile != nullptr)
    {
        state.setProperty (referenceKey, vantic::referenceBlockText (*profile), nullptr);
        state.setProperty (refNameKey, profile->name, nullptr);
    }

    destData.reset();
    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

namespace
{
// The record's tree, unwrapped and with its root checked; an invalid tree
// when the record is refused before its version is looked at.
juce::ValueTree unwrapRecord (const void* data, int sizeInBytes, const juce::Identifier& stateType)
{
    const auto xml = vantic::readStateXml (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateType.toString()))
        return {};

    auto loaded = juce::ValueTree::fromXml (*xml);
    if (loaded.getType() != stateType)
    {
        // A root spelt in other letter cases is accepted; the tree keeps its
        // own type, so the next save writes it as usual.
        juce::ValueTree renamed (stateType);
        renamed.copyPropertiesAndChildrenFrom (loaded, nullptr);
        loaded = renamed;
    }
    return loaded;
}
} // namespace

bool VanticAudioProcessor::isLoadableState (const void* data, int sizeInBytes)
{
    const auto loaded = unwrapRecord (data, sizeInBytes, stateTypeName);
    return loaded.isValid() && intValue (loaded.getProperty (stateVersionKey), 0) >= oldestLoadableVersion;
}

void VanticAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto stateType = apvts.state.getType();

    auto loaded = unwrapRecord (data, sizeInBytes, stateType);
    if (! loaded.isValid())
        return;

    // From here on the history no longer matches what is loaded (message
    // thread takes the request).
    if (undo != nullptr)
        undo->clearRequest.store (true);

    const auto version = intValue (loaded.getProperty (stateVersionKey), 0);
    if (version < oldestLoadableVersion)
        return;
    if (version < currentStateVersion)
        upgradeState (loaded, version);

    // Every child the parameter tree binds to a parameter gets a finite value
    // (a missing or non-finite one loads as the default), and every parameter
    // the record lacks gets a PARAM child at its default.
    const auto defaultOf = [] (const juce::RangedAudioParameter& p)
    { return (double) p.convertFrom0to1 (p.getDefaultValue()); };

    // The parameters hold single-precision values, so a number beyond that
    // range is as unusable as "inf".
    const auto usable = [] (const juce::var& value)
    {
        const auto number = vantic::finiteNumber (value);
        return number && std::abs (*number) <= (double) std::numeric_limits<float>::max();
    };

    for (auto child : loaded)
        if (const auto* p = apvts.getParameter (child.getProperty (idKey).toString()))
            if (! child.hasProperty (valueKey) || ! usable (child.getProperty (valueKey)))
                child.setProperty (valueKey, defaultOf (*p), nullptr);

    for (auto* param : getParameters())
        if (const auto* p = dynamic_cast<juce::RangedAudioParameter*> (param))
            if (! vantic::paramChild (loaded, p->paramID).isValid())
                vantic::setParamValue (loaded, p->paramID, defaultOf (*p));

    if (loaded.hasProperty (uiWidth37Key))
        editorWidth.store (intValue (loaded.getProperty (uiWidth37Key), 0));
    loaded.removeProperty (uiWidth37Key, nullptr);
    loaded.removeProperty (uiWidthKey, nullptr);
    loaded.removeProperty (stateVersionKey, nullptr);

    std::shared_ptr<vtc::ReferenceProfile> newReference;
    if (loaded.hasProperty (referenceKey))
        if ((newReference = vantic::readReferenceBlock (loaded.getProperty (referenceKey).toString())))
            newReference->name = loaded.getProperty (refNameKey).toString();
    loaded.removeProperty (referenceKey, nullptr);
    loaded.removeProperty (refNameKey, nullptr);

    {
        const juce::SpinLock::ScopedLockType sl (referenceLock);
        std::swap (reference, newReference);
    }
    newReference.reset();   // the previous profile, released outside the lock

    apvts.replaceState (loaded);

    // Only now that the new state is in place may the analysis evaluate again
    // (message and reference thread set, analysis takes).
    reevaluateRequest.store (true);
    notify();
}
