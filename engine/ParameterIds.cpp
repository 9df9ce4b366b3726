/*
 * Builds parameter identifiers from a zero-based band index, printed one-based.
 */
#include "engine/ParameterIds.h"

namespace vantic
{
juce::String bandId (int band, const char* name)
{
    return "b" + juce::String (band + 1) + "_" + name;
}
} // namespace vantic
