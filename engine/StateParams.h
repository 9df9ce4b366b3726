#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace vantic
{
// The PARAM children of a saved parameter tree: one per parameter, with the
// parameter's "id" and its "value" in the parameter's own units. Used while a
// loaded state is checked and brought up to date, before it is applied.

// A property value read as a finite number: a number, or a text that is one
// whole decimal number (white space around it allowed). Anything else, "nan"
// and "inf" among it, gives nothing.
std::optional<double> finiteNumber (const juce::var& value);

// The last PARAM child whose "id" is the given ID; invalid when none.
juce::ValueTree paramChild (const juce::ValueTree& state, const juce::String& id);

// That child's "value" as a finite float, or the fallback when there is no
// such child or its value is missing or not a finite float.
float paramValue (const juce::ValueTree& state, const juce::String& id, float fallback);

// Sets that child's "value" (as a double), appending a PARAM child with the
// ID first when there is none.
void setParamValue (juce::ValueTree& state, const juce::String& id, double value);
} // namespace vantic
