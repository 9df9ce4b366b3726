/*
 * Holds a two-state parameter in one atomic float, which threads read and write without a lock of
 * their own. Writes go through the threshold in setValue, and the text conversions store nothing.
 */
#include "engine/SnappedBool.h"

namespace vantic
{
SnappedBool::SnappedBool (const juce::ParameterID& id, const juce::String& displayName, bool defaultOn)
    : juce::RangedAudioParameter (id, displayName),
      defaultValue (defaultOn ? 1.0f : 0.0f),
      value (defaultOn ? 1.0f : 0.0f)
{
}

SnappedBool::~SnappedBool() = default;

float SnappedBool::getValue() const { return value.load(); }

void SnappedBool::setValue (float newValue)
{
    value.store (newValue >= 0.5f ? 1.0f : 0.0f);
}

float SnappedBool::getDefaultValue() const { return defaultValue; }
int SnappedBool::getNumSteps() const { return 2; }
bool SnappedBool::isDiscrete() const { return true; }
bool SnappedBool::isBoolean() const { return true; }

juce::String SnappedBool::getText (float v, int) const
{
    return v >= 0.5f ? "On" : "Off";
}

float SnappedBool::getValueForText (const juce::String& text) const
{
    if (text.trim().equalsIgnoreCase ("on"))
        return 1.0f;

    // Decimal integer: leading blanks, an optional sign, digits; stops at
    // the first other character.
    auto p = text.getCharPointer();
    while (p.isWhitespace())
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = (p.getAndAdvance() == '-');
    // Set only by a digit other than 0, so no number is built and a long run of digits cannot
    // overflow. "007" gives 1; "0.9" stops at the point and gives 0, as do "-5" and a text with no
    // digits.
    bool anyDigit = false;
    while (p.isDigit())
    {
        if (*p != '0')
            anyDigit = true;
        ++p;
    }
    return (anyDigit && ! negative) ? 1.0f : 0.0f;
}

juce::StringArray SnappedBool::getAllValueStrings() const { return { "Off", "On" }; }

const juce::NormalisableRange<float>& SnappedBool::getNormalisableRange() const { return range; }
} // namespace vantic
