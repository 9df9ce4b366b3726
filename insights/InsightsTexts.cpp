#include "insights/InsightsTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vtc
{
namespace
{
// One formatted text, built in place and turned into one string. Formatting
// through printf keeps values beyond int's range well defined; glibc rounds
// the exact binary value, an exact tie to the even digit.
template <typename... Args>
juce::String formatted (const char* format, Args... args)
{
    char text[96];
    std::snprintf (text, sizeof (text), format, args...);
    return juce::String::fromUTF8 (text);
}

// A whole number already rounded, without a sign on zero.
double whole (float rounded) noexcept
{
    return rounded == 0.0f ? 0.0 : (double) rounded;
}
} // namespace

juce::String hzText (float hz)
{
    if (! std::isfinite (hz))
        return "-- Hz";

    // std::nearbyint rounds half to even in the default rounding mode.
    if (hz >= 9950.0f)
        return formatted ("%.0f kHz", whole (std::nearbyint (hz / 1000.0f)));

    if (hz >= 1000.0f)
        return formatted ("%.1f kHz", (double) (hz / 1000.0f));

    const float step = hz < 200.0f ? 5.0f : 10.0f;
    return formatted ("%.0f Hz", whole (std::nearbyint (hz / step) * step));
}

juce::String dbText (float db)
{
    if (! std::isfinite (db))
        return "-- dB";

    // "+" above zero, otherwise U+2212 MINUS SIGN (E2 88 92 in UTF-8).
    return formatted (db > 0.0f ? "+%.1f dB" : "\xE2\x88\x92%.1f dB", (double) std::abs (db));
}

int wholeNumber (float db) noexcept
{
    const float r = std::nearbyint (db);
    return std::isfinite (r) ? (int) std::clamp (r, -1.0e6f, 1.0e6f) : 0;
}

Verdict nothingStandsOut (int place)
{
    Verdict note;
    note.valid = true;
    note.infoOnly = true;
    note.number = place + 1;
    if (place == 0)
    {
        note.title = "Nothing stands out yet";
        note.text = "Play a longer, fuller part, then Listen again.";
    }
    else
    {
        note.title = "Nothing else stands out";
    }
    return note;
}

juce::String causeFor (Focus focus, float hz, bool peak, bool narrow)
{
    if (! peak)
    {
        if (hz < 150.0f)  return "too much high-pass";
        if (hz < 600.0f)  return "something cut too hard";
        if (hz < 5000.0f) return "parts tucked too far back";
        return "a dark recording or a low-pass";
    }

    if (narrow)
        return "a room mode or one ringing note";

    switch (focus)
    {
        case Focus::DrumBus:
            if (hz < 150.0f)  return "the kick";
            if (hz < 800.0f)  return "toms or the snare's body";
            if (hz < 6000.0f) return "snare crack or cymbals";
            return "cymbals";

        case Focus::Keys:
            if (hz < 250.0f)  return "the left hand or pads";
            if (hz < 1800.0f) return "pads stacking up";
            return "bright patches";

        // The reference comparison runs only for whole mixes (Mix, Drum Bus,
        // Keys); any other focus is worded as a mix.
        case Focus::Mix:
        case Focus::Vocal:
        case Focus::Guitar:
        case Focus::Snare:
        case Focus::Reverb:
        case Focus::Bass:
        default:
            if (hz < 100.0f)  return "kick and bass overlapping";
            if (hz < 500.0f)  return "guitars and keys stacking";
            if (hz < 1800.0f) return "guitars or keys poking out";
            if (hz < 6000.0f) return "guitars, vocals or cymbals";
            return "cymbals and hi-hats";
    }
}
} // namespace vtc
