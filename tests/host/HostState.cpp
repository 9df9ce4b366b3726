// The plug-in's state as a host saves and restores it: a saved state loaded
// into a fresh instance saves the same bytes again (numbers of log-law values
// may move by one float ulp), and bytes that are not a state (random, cut
// short, damaged) leave the state the instance had untouched.
#include "HostSupport.h"

using namespace vantichost;

namespace
{
juce::MemoryBlock saveOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostState;
    plugin.getStateInformation (hostState);
    return componentState (hostState);
}

// Moves every parameter somewhere random and lets a block pass so the values
// have reached the processor, as they would have when a host saves.
void randomise (juce::AudioPluginInstance& plugin, Rng& rng)
{
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    for (auto* p : plugin.getParameters())
        p->setValue (unit (rng));
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    plugin.processBlock (buffer, midi);
}

juce::MemoryBlock randomBytes (Rng& rng, size_t size)
{
    juce::MemoryBlock block (size);
    for (size_t i = 0; i < size; ++i)
        block[i] = (char) (rng() & 0xff);
    return block;
}
} // namespace

TEST (HostState, SavedStateRestoresToTheSameBytes)
{
    const auto seed = seedFor ("HostState.SavedStateRestoresToTheSameBytes");
    SCOPED_TRACE (seedText (seed));
    Rng rng (seed);

    for (int round = 0; round < 12; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round) + (round == 0 ? " (defaults)" : ""));
        auto original = loadPlugin();
        ASSERT_NE (original, nullptr);
        original->prepareToPlay (48000.0, 256);
        if (round > 0)
            randomise (*original, rng);

        juce::MemoryBlock hostState;
        original->getStateInformation (hostState);
        const auto saved = componentState (hostState);
        ASSERT_GT (saved.getSize(), 0u);

        auto restored = loadPlugin();
        ASSERT_NE (restored, nullptr);
        restored->setStateInformation (hostState.getData(), (int) hostState.getSize());
        EXPECT_EQ (compareStates (saved, saveOf (*restored)), "");

        // What the host shows matches too.
        const auto& a = original->getParameters();
        const auto& b = restored->getParameters();
        ASSERT_EQ (a.size(), b.size());
        for (int i = 0; i < a.size(); ++i)
            EXPECT_EQ (a[i]->getCurrentValueAsText(), b[i]->getCurrentValueAsText()) << a[i]->getName (100);
    }
}

// A table of byte strings that are not a state, derived from a real one; each
// is handed to the plug-in as a host restoring a damaged project would.
TEST (HostState, BadBytesKeepThePreviousState)
{
    const auto seed = seedFor ("HostState.BadBytesKeepThePreviousState");
    SCOPED_TRACE (seedText (seed));
    Rng rng (seed);

    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 256);
    randomise (*plugin, rng);
    const auto good = saveOf (*plugin);
    ASSERT_GT (good.getSize(), 16u);

    struct Bad
    {
        std::string what;
        juce::MemoryBlock bytes;
    };
    std::vector<Bad> table;
    table.push_back ({ "empty", {} });
    for (const size_t cut : { (size_t) 1, (size_t) 4, (size_t) 7, (size_t) 8, (size_t) 9, good.getSize() / 2 })
        table.push_back ({ "the first " + std::to_string (cut) + " bytes", juce::MemoryBlock (good.getData(), cut) });
    for (int i = 0; i < 40; ++i)
    {
        const auto cut = (size_t) (rng() % (good.getSize() - 1));
        table.push_back ({ "the first " + std::to_string (cut) + " bytes", juce::MemoryBlock (good.getData(), cut) });
    }
    for (int i = 0; i < 40; ++i)
    {
        const auto size = (size_t) (rng() % 4096);
        table.push_back ({ std::to_string (size) + " random bytes", randomBytes (rng, size) });
    }
    {
        // The record's header with random bytes where its text should be.
        auto junk = randomBytes (rng, good.getSize());
        junk.copyFrom (good.getData(), 0, 8);
        table.push_back ({ "the header, then random bytes", junk });
    }
    {
        // A length far beyond the bytes that follow.
        auto longer = good;
        const juce::uint32 huge = 0x7ffffff0u;
        longer.copyFrom (&huge, 4, 4);
        table.push_back ({ "a length beyond the data", longer });
    }
    {
        juce::MemoryBlock other;
        juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("SomethingElse"), other);
        table.push_back ({ "another plug-in's record", other });
    }

    for (const auto& bad : table)
    {
        SCOPED_TRACE (bad.what);
        const auto before = saveOf (*plugin);
        const auto hostState = hostStateWith (bad.bytes);
        plugin->setStateInformation (hostState.getData(), (int) hostState.getSize());
        EXPECT_EQ (compareStates (before, saveOf (*plugin)), "");

        juce::AudioBuffer<float> buffer (2, 256);
        Rng signalRng (seed);
        fillSignal (buffer, 2, 256, Signal::fullScaleNoise, 0, signalRng);
        juce::MidiBuffer midi;
        plugin->processBlock (buffer, midi);
        EXPECT_EQ (findBadSample (buffer, 2, 256, settingsBoostDb (*plugin)), "");
    }
    EXPECT_EQ (compareStates (good, saveOf (*plugin)), "");
}
