#include "standalone/SettingsGuard.h"

#include "engine/Base64Count.h"
#include "engine/PluginProcessor.h"

namespace vantic
{
namespace
{
const char* const savedStateKey = "filterState";

juce::String keptText (const juce::File& keptAs)
{
    if (keptAs == juce::File())
        return "The damaged file could not be kept; it will be replaced when the application quits.";
    return "The damaged file was kept as:\n" + keptAs.getFullPathName();
}
} // namespace

bool savedStateTextIsLoadable (const juce::String& text)
{
    if (text.isEmpty())
        return true;
    if (! base64CountIsPlausible (text))
        return false;

    juce::MemoryBlock record;
    if (! record.fromBase64Encoding (text))
        return false;
    // The standalone window loads nothing from an empty block.
    return record.isEmpty() || VanticAudioProcessor::isLoadableState (record.getData(), (int) record.getSize());
}

juce::File setAsideFileFor (const juce::File& file, juce::Time now)
{
    const auto base = file.getFullPathName() + ".corrupt-" + now.formatted ("%Y%m%d-%H%M%S");
    juce::File candidate (base);
    for (int n = 2; candidate.exists(); ++n)
        candidate = juce::File (base + "-" + juce::String (n));
    return candidate;
}

SettingsNotice checkStandaloneSettings (juce::PropertiesFile& settings, const juce::String& appName, juce::Time now)
{
    const auto file = settings.getFile();

    if (! settings.isValidFile())
    {
        // Unreadable, or not a settings file at all. An empty file holds
        // nothing worth keeping; a directory in its place is never written.
        if (! file.existsAsFile() || file.getSize() == 0)
            return {};

        auto keptAs = setAsideFileFor (file, now);
        if (! file.moveFileTo (keptAs) && ! file.copyFileTo (keptAs))
            keptAs = juce::File();
        return { keptAs, "Settings could not be read",
                 appName + " could not read its settings file and has started with its default settings.\n\n"
                     + keptText (keptAs) };
    }

    // As the standalone window will read it, through the fallback too.
    if (savedStateTextIsLoadable (settings.getValue (savedStateKey)))
        return {};

    auto keptAs = setAsideFileFor (file, now);
    if (! file.copyFileTo (keptAs))
        keptAs = juce::File();
    settings.removeValue (savedStateKey);
    settings.saveIfNeeded();

    // JUCE's application properties back the user's settings with a common
    // set, which on Linux is read from the very same file: a value missing
    // from the user's set is looked up there. It goes from that copy too,
    // which must then never be written: it holds the file as it was.
    if (auto* common = dynamic_cast<juce::PropertiesFile*> (settings.getFallbackPropertySet()))
    {
        common->removeValue (savedStateKey);
        common->setNeedsToBeSaved (false);
    }
    else if (auto* fallback = settings.getFallbackPropertySet())
    {
        fallback->removeValue (savedStateKey);
    }
    return { keptAs, "Saved state could not be read",
             appName + " could not read the state saved in its settings file and has started with its default "
                       "settings; the audio settings were kept.\n\n"
                 + keptText (keptAs) };
}
} // namespace vantic
