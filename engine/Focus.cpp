/*
 * One shared list, whose order must match the Focus enumerators' values.
 */
#include "engine/Focus.h"

namespace vtc
{
const juce::StringArray& focusNames()
{
    static const juce::StringArray names { "Mix", "Vocal", "Guitar", "Snare", "Reverb", "Bass", "Drum Bus", "Keys" };
    return names;
}
} // namespace vtc
