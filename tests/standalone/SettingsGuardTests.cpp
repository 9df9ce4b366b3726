// The standalone's settings check, on real settings files in a folder of the
// test's own: what it keeps, what it sets aside, and what it tells the user.
#include "standalone/SettingsGuard.h"

#include "engine/PluginProcessor.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
const juce::String appName ("Tolvik Brellin EQ");
const juce::Time launch (2026, 11, 17, 9, 5, 7); // 17 December 2026, 09:05:07 local time

juce::MemoryBlock savedRecord()
{
    VanticAudioProcessor p;
    if (auto* gain = p.apvts.getParameter ("b3_gain"))
        gain->setValueNotifyingHost (gain->convertTo0to1 (4.5f));
    juce::MemoryBlock record;
    p.getStateInformation (record);
    return record;
}

juce::String base64Of (const juce::String& text)
{
    juce::MemoryBlock block (text.toRawUTF8(), text.getNumBytesAsUTF8());
    return block.toBase64Encoding();
}

// A folder of its own holding the settings file, removed afterwards.
struct SettingsFolder
{
    juce::TemporaryFile folder;
    juce::File file;

    SettingsFolder()
    {
        folder.getFile().createDirectory();
        file = folder.getFile().getChildFile (appName + ".settings");
    }
    ~SettingsFolder() { folder.getFile().deleteRecursively(); }

    juce::PropertiesFile::Options options() const
    {
        juce::PropertiesFile::Options o;
        o.applicationName = appName;
        o.filenameSuffix = ".settings";
        return o;
    }

    // A settings file as the standalone writes it: a device set-up, the
    // input switch and a saved state.
    void write (const juce::String& savedState)
    {
        juce::PropertiesFile settings (file, options());
        settings.setValue ("audioSetup", "<DEVICESETUP deviceType=\"JACK\" audioDeviceRate=\"48000.0\"/>");
        settings.setValue ("shouldMuteInput", "0");
        settings.setValue ("filterState", savedState);
        ASSERT_TRUE (settings.saveIfNeeded());
    }

    juce::Array<juce::File> setAside() const
    {
        return folder.getFile().findChildFiles (juce::File::findFiles, false, "*.corrupt-*");
    }
};
} // namespace

TEST (SettingsGuardText, TakesWhatTheProcessorTakesAndNothingThatWouldHurtTheReader)
{
    const auto record = savedRecord();
    juce::MemoryBlock version2 = record;
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (record.getData(), (int) record.getSize());
        ASSERT_NE (xml, nullptr);
        xml->setAttribute ("stateVersion", 2);
        juce::AudioProcessor::copyXmlToBinary (*xml, version2);
    }
    juce::MemoryBlock halfRecord (record.getData(), record.getSize() / 2);
    juce::MemoryBlock otherRoot;
    {
        juce::XmlElement other ("Other");
        other.setAttribute ("stateVersion", 7);
        juce::AudioProcessor::copyXmlToBinary (other, otherRoot);
    }

    const struct
    {
        const char* name;
        juce::String text;
        bool loadable;
    } rows[] = {
        { "nothing saved", "", true },
        { "an empty block", "0.", true },
        { "a saved record", record.toBase64Encoding(), true },
        { "a negative count (JUCE's reader throws)", "-1.AAAA", false },
        { "a count of 2 GB over four characters", "2000000000.AAAA", false },
        { "a count beyond 32 bits", "99999999999.AAAA", false },
        { "no full stop", "AAAA", false },
        { "text that is no record", base64Of ("state: lost"), false },
        { "a record cut in half", halfRecord.toBase64Encoding(), false },
        { "a record of version 2", version2.toBase64Encoding(), false },
        { "a record under another root", otherRoot.toBase64Encoding(), false },
        { "the header alone", base64Of ("VC2!"), false },
    };
    for (const auto& row : rows)
        EXPECT_EQ (vantic::savedStateTextIsLoadable (row.text), row.loadable) << row.name;
}

TEST (SettingsGuardFile, ABadSavedStateIsCopiedAsideRemovedAndTheRestKept)
{
    SettingsFolder folder;
    folder.write ("-1.AAAA");
    const auto original = folder.file.loadFileAsString();

    juce::PropertiesFile settings (folder.file, folder.options());
    const auto notice = vantic::checkStandaloneSettings (settings, appName, launch);

    // The copy holds the file as it was, under a dated name next to it.
    ASSERT_FALSE (notice.isEmpty());
    EXPECT_EQ (notice.keptAs.getFullPathName(), folder.file.getFullPathName() + ".corrupt-20261217-090507");
    EXPECT_EQ (notice.keptAs.loadFileAsString(), original);
    EXPECT_TRUE (notice.message.contains (notice.keptAs.getFullPathName())) << notice.message;
    EXPECT_TRUE (notice.message.contains ("default settings")) << notice.message;

    // The value is gone from the settings in use and from the file on disk;
    // the device set-up and the input switch stay.
    EXPECT_FALSE (settings.containsKey ("filterState"));
    juce::PropertiesFile reread (folder.file, folder.options());
    EXPECT_FALSE (reread.containsKey ("filterState"));
    EXPECT_EQ (reread.getValue ("shouldMuteInput"), "0");
    EXPECT_NE (reread.getXmlValue ("audioSetup"), nullptr);

    // The next launch finds nothing wrong and sets nothing aside again.
    EXPECT_TRUE (vantic::checkStandaloneSettings (reread, appName, launch).isEmpty());
    EXPECT_EQ (folder.setAside().size(), 1);
}

TEST (SettingsGuardFile, AGoodOrMissingStateIsLeftAlone)
{
    const auto record = savedRecord();
    for (const auto& saved : { record.toBase64Encoding(), juce::String() })
    {
        SettingsFolder folder;
        folder.write (saved);
        const auto before = folder.file.loadFileAsString();

        juce::PropertiesFile settings (folder.file, folder.options());
        EXPECT_TRUE (vantic::checkStandaloneSettings (settings, appName, launch).isEmpty());
        EXPECT_EQ (settings.getValue ("filterState"), saved);
        EXPECT_EQ (folder.file.loadFileAsString(), before);
        EXPECT_TRUE (folder.setAside().isEmpty());
    }

    SettingsFolder none; // no settings file yet: a first launch
    juce::PropertiesFile settings (none.file, none.options());
    EXPECT_TRUE (vantic::checkStandaloneSettings (settings, appName, launch).isEmpty());
    EXPECT_FALSE (none.file.exists());
}

TEST (SettingsGuardFile, ADamagedFileIsMovedAsideWithItsBytes)
{
    juce::MemoryBlock binary (4096);
    for (size_t i = 0; i < binary.getSize(); ++i)
        binary[i] = (char) ((i * 7919) >> 3);

    const struct
    {
        const char* name;
        std::function<void (const juce::File&)> make;
    } rows[] = {
        { "truncated XML", [] (const juce::File& f)
          { f.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"filterState\" val=\"7320.Vq"); } },
        { "binary bytes", [&] (const juce::File& f) { f.replaceWithData (binary.getData(), binary.getSize()); } },
        { "XML of another kind", [] (const juce::File& f) { f.replaceWithText ("<settings><filterState>1</filterState></settings>"); } },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        SettingsFolder folder;
        row.make (folder.file);
        juce::MemoryBlock original;
        ASSERT_TRUE (folder.file.loadFileAsData (original));

        juce::PropertiesFile settings (folder.file, folder.options());
        ASSERT_FALSE (settings.isValidFile());
        const auto notice = vantic::checkStandaloneSettings (settings, appName, launch);

        ASSERT_FALSE (notice.isEmpty());
        juce::MemoryBlock kept;
        ASSERT_TRUE (notice.keptAs.loadFileAsData (kept));
        EXPECT_TRUE (kept == original);
        EXPECT_FALSE (folder.file.exists());
        EXPECT_TRUE (notice.message.contains (notice.keptAs.getFullPathName())) << notice.message;

        // What the application writes when it quits is a good file again.
        settings.setValue ("shouldMuteInput", "1");
        ASSERT_TRUE (settings.saveIfNeeded());
        juce::PropertiesFile next (folder.file, folder.options());
        EXPECT_TRUE (next.isValidFile());
        EXPECT_TRUE (vantic::checkStandaloneSettings (next, appName, launch).isEmpty());
    }
}

TEST (SettingsGuardFile, AnEmptyFileHasNothingToKeep)
{
    SettingsFolder folder;
    ASSERT_TRUE (folder.file.create());
    juce::PropertiesFile settings (folder.file, folder.options());
    EXPECT_TRUE (vantic::checkStandaloneSettings (settings, appName, launch).isEmpty());
    EXPECT_TRUE (folder.setAside().isEmpty());
}

TEST (SettingsGuardFile, CopiesOfTheSameSecondGetNamesOfTheirOwn)
{
    SettingsFolder folder;
    for (int round = 1; round <= 3; ++round)
    {
        folder.write ("-1.AAAA");
        juce::PropertiesFile settings (folder.file, folder.options());
        const auto notice = vantic::checkStandaloneSettings (settings, appName, launch);
        const auto expected = folder.file.getFullPathName() + ".corrupt-20261217-090507"
                            + (round == 1 ? juce::String() : "-" + juce::String (round));
        EXPECT_EQ (notice.keptAs.getFullPathName(), expected);
    }
    EXPECT_EQ (folder.setAside().size(), 3);
}

// The application's own arrangement: JUCE's application properties, whose
// common set on Linux is read from the same file as the user's and answers
// for any value the user's set lacks. The bad value must be gone from what
// the standalone window reads, and the stale common copy must never be
// written back over the file.
TEST (SettingsGuardFile, TheCommonSettingsReadFromTheSameFileLoseTheValueToo)
{
    SettingsFolder folder;
    folder.write ("-1.AAAA");

    auto options = folder.options();
    options.folderName = folder.folder.getFile().getFullPathName();
    options.millisecondsBeforeSaving = 50;
    juce::ApplicationProperties properties;
    properties.setStorageParameters (options);
    auto& user = *properties.getUserSettings();
    ASSERT_EQ (user.getFile(), folder.file);
    ASSERT_EQ (properties.getCommonSettings (false)->getFile(), folder.file);

    EXPECT_FALSE (vantic::checkStandaloneSettings (user, appName, launch).isEmpty());
    EXPECT_EQ (user.getValue ("filterState"), juce::String());

    // The application saves its state, the common set's save timer runs out,
    // the application quits: the file holds the new state.
    user.setValue ("filterState", "0.");
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    ASSERT_TRUE (properties.saveIfNeeded());
    juce::PropertiesFile reread (folder.file, folder.options());
    EXPECT_EQ (reread.getValue ("filterState"), "0.");
    EXPECT_EQ (reread.getValue ("shouldMuteInput"), "0");
}
