/*
 * Builds the words for the panel and the prompt from the values passed in, keeping no state, so
 * the same arguments give the same text. The listening flags choose the status and the sentence,
 * and the verdict fills the column texts.
 */
#include "widgets/InsightsNoteTexts.h"
#include "engine/Focus.h"
#include "insights/InsightsTexts.h"

#include <algorithm>

namespace vtcui::noteText
{
juce::String status (bool listening, bool listened, float seconds, int focus)
{
    // roundToInt rounds halves to even: 6.5 s reads 6, 7.5 s reads 8.
    if (listening)
        return "LISTENING  " + juce::String (juce::roundToInt (seconds)) + " / 15 S";
    // Listening is tested first and wins when both flags are set. With neither, the status is
    // empty.
    if (listened)
        return "LISTENED " + juce::String (juce::roundToInt (seconds)) + " S     "
               + vtc::focusNames()[std::clamp (focus, 0, 7)].toUpperCase();
    return {};
}

juce::String sentence (bool listened, bool listening, bool referenceMode, bool skippedAny)
{
    if (! listened)
        return listening ? "Listening. Keep the track playing." : "Press LISTEN and play the part that bothers you.";
    // Reference mode wins over skippedAny, so skipping there does not change the sentence.
    if (referenceMode)
        return "Nothing major left. The rest is taste.";
    return skippedAny ? "That's the list. LISTEN again once you've made your changes."
                      : "Nothing stands out yet. Play a longer, fuller part, then LISTEN again.";
}

juce::String regionLabel (const vtc::Verdict& note, int index, bool referenceMode)
{
    static constexpr const char* regions[3] = { "BASS", "MIDDLE", "TREBLE" };
    // Reference notes are named by their place in the array, the others by frequency. A limit
    // belongs to the region above it: 250 Hz is MIDDLE and 2500 Hz is TREBLE.
    if (referenceMode)
        return regions[std::clamp (index, 0, 2)];
    return note.hz < 250.0f ? "BASS" : note.hz < 2500.0f ? "MIDDLE" : "TREBLE";
}

juce::String columnTitle (const vtc::Verdict& note)
{
    // A note that only informs has its own title replaced.
    return note.infoOnly ? juce::String ("CLOSE TO THE REFERENCE") : note.title.toUpperCase();
}

juce::String columnTooltip (const vtc::Verdict& note)
{
    // One decimal with a plain hyphen for a cut, as "-3.0".
    return note.text + "\n\nPick it, then HEAR solos just this area, USE turns the knobs for you ("
           + vtc::hzText (note.hz) + ", " + juce::String ((double) note.gainDb, 1)
           + " dB), SKIP moves on. The EQ only changes when you press USE.";
}

juce::String closeTooltip() { return "Switch Insights off. The chart takes the space back."; }

juce::String skipTooltip() { return "Put this one away (as SKIP)."; }

juce::String promptLine (int loaderState, const juce::String& name, const juce::String& message)
{
    if (loaderState == 1)
        return "Measuring " + name + juce::String::charToString ((juce::juce_wchar) 0x2026);
    // Any state other than 1 and 2 falls through to the invitation.
    if (loaderState == 2)
        return message;
    return "Drop a finished record you like anywhere on the EQ, or choose one. Only its shape is kept.";
}
} // namespace vtcui::noteText
