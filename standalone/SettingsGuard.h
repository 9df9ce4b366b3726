#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The standalone application keeps the processor's state in its settings file
// as JUCE's base64 text ("filterState"), and JUCE's standalone window decodes
// that text with a reader that trusts the byte count in front of it: a damaged
// value ("-1.AAAA") aborts every launch before the processor sees a byte. The
// guard looks at the settings first, while nothing has read them yet.
namespace vantic
{
// Whether the text of a saved state can be handed to the standalone window:
// empty (nothing saved), or a byte count its characters can hold that decodes
// to a record the processor takes (see VanticAudioProcessor::isLoadableState).
bool savedStateTextIsLoadable (const juce::String& text);

// "<file>.corrupt-<yyyymmdd-hhmmss>" next to the file, with "-2", "-3"... added
// when that name is taken.
juce::File setAsideFileFor (const juce::File& file, juce::Time now);

// What the guard did, to be told to the user once; empty when all was well.
struct SettingsNotice
{
    juce::File keptAs;   // where the damaged file now is (none when it could not be kept)
    juce::String title;
    juce::String message;

    bool isEmpty() const noexcept { return message.isEmpty(); }
};

// Checks the loaded settings before the standalone window reads them:
// - a settings file that exists with content but could not be read as settings
//   is moved aside (or copied, when it cannot be moved): the application goes
//   on with default settings and writes a fresh file when it quits;
// - a saved state that fails savedStateTextIsLoadable is removed from the
//   settings after the whole file was copied aside, and the settings are saved
//   at once, so the next launch is clean even if this one does not end well;
//   the device setup, window position and the rest stay in use.
// An empty or missing file, and a good one, are left alone.
SettingsNotice checkStandaloneSettings (juce::PropertiesFile& settings, const juce::String& appName, juce::Time now);
} // namespace vantic
