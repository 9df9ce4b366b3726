/*
 * Vets the byte count at the head of JUCE base64 text before anything is decoded: one function
 * parses the count, the other weighs it against the characters after the full stop.
 */
#include "engine/Base64Count.h"

namespace vantic
{
std::int64_t base64ByteCount (juce::StringRef text)
{
    auto s = text.text;
    while (! s.isEmpty() && juce::CharacterFunctions::isWhitespace (*s))
        ++s;

    const bool negative = *s == '-';
    if (negative)
        ++s;

    std::int64_t count = 0;
    bool overflow = false;
    while (*s >= '0' && *s <= '9')
    {
        count = count * 10 + (*s - '0');
        overflow = overflow || count > 0x7fffffff;
        // Holding the count here keeps further digits within 64 bits, while the flag remembers the
        // overflow.
        if (overflow)
            count = 0x80000000LL;
        ++s;
    }

    // JUCE's reader takes the count only from the text before the full stop.
    if (*s != '.' && juce::CharacterFunctions::find (s, (juce::juce_wchar) '.').isEmpty())
        return -1;
    if (overflow || (negative && count != 0))
        return -1;
    return count;
}

bool base64CountIsPlausible (juce::StringRef text)
{
    const auto count = base64ByteCount (text);
    if (count < 0)
        return false;

    // A count of 0 or more proves a full stop exists, so dot + 1 is valid. "3.ABCD" passes (24
    // bits against 24), "4.ABCD" fails (32 against 24).
    const auto dot = juce::CharacterFunctions::find (text.text, (juce::juce_wchar) '.');
    const auto characters = (std::int64_t) (dot + 1).length();
    return count * 8 <= characters * 6;
}
} // namespace vantic
