/*
 * Looks up, reads and writes parameter values in a saved state tree. Reading and writing both find
 * their child through paramChild, so they agree on which one counts when an ID occurs twice. Value
 * trees are handles to shared data, so a change to the returned child changes the state itself.
 */
#include "engine/StateParams.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace vantic
{
namespace
{
const juce::Identifier paramType ("PARAM");
const juce::Identifier idKey ("id");
const juce::Identifier valueKey ("value");
} // namespace

std::optional<double> finiteNumber (const juce::var& value)
{
    double number = 0.0;
    if (value.isString())
    {
        // Saved values are JUCE's locale-free number texts; from_chars reads
        // exactly those and says where it stopped.
        const auto text = value.toString().trim().toStdString();
        auto* first = text.data();
        auto* last = text.data() + text.size();
        // from_chars takes a leading minus but no plus.
        if (first != last && *first == '+')
            ++first;
        const auto [end, error] = std::from_chars (first, last, number);
        // Refuses text left over, as in "12 dB", and numbers beyond a double's range, such as
        // "1e400".
        if (error != std::errc() || end != last)
            return std::nullopt;
    }
    else if (value.isDouble() || value.isInt() || value.isInt64() || value.isBool())
    {
        number = (double) value;
    }
    else
    {
        return std::nullopt;
    }

    // from_chars also accepts "nan" and "inf", so parsing alone does not rule them out.
    if (! std::isfinite (number))
        return std::nullopt;
    return number;
}

juce::ValueTree paramChild (const juce::ValueTree& state, const juce::String& id)
{
    // The parameter tree binds a parameter to the last child carrying its ID,
    // so that is the one read and written here.
    for (int i = state.getNumChildren(); --i >= 0;)
    {
        auto child = state.getChild (i);
        if (child.hasType (paramType) && child.getProperty (idKey).toString() == id)
            return child;
    }
    return {};
}

float paramValue (const juce::ValueTree& state, const juce::String& id, float fallback)
{
    const auto child = paramChild (state, id);
    if (! child.isValid() || ! child.hasProperty (valueKey))
        return fallback;
    const auto value = finiteNumber (child.getProperty (valueKey)).value_or (fallback);
    // Compared as a double before the cast, because converting a number beyond float's range is
    // undefined: 1e39 gives the fallback.
    return std::abs (value) <= (double) std::numeric_limits<float>::max() ? (float) value : fallback;
}

void setParamValue (juce::ValueTree& state, const juce::String& id, double value)
{
    auto child = paramChild (state, id);
    if (! child.isValid())
    {
        child = juce::ValueTree (paramType);
        child.setProperty (idKey, id, nullptr);
        state.appendChild (child, nullptr);
    }
    child.setProperty (valueKey, value, nullptr);
}
} // namespace vantic
