// Processing as hosts drive it: every common sample rate with every block
// size from 1 to 8192, mono and stereo, blocks shorter than prepared, test
// signals from silence to full-scale noise and denormal-range input, and
// random automation of every parameter between blocks and from another thread
// while a block runs. The output must stay finite and below +36 dBFS plus
// whatever boost the settings ask for (see settingsBoostDb).
#include "HostSupport.h"

#include <atomic>
#include <thread>

using namespace vantichost;

namespace
{
constexpr double rates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 };
constexpr int blockSizes[] = { 1, 16, 64, 511, 512, 4096, 8192 };
constexpr Signal signals[] = { Signal::silence, Signal::fullScaleNoise, Signal::dc,
                               Signal::impulses, Signal::denormals };

juce::AudioProcessor::BusesLayout layoutOf (int channels)
{
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    return layout;
}

struct Case
{
    int channels;
    double rate;
};

std::string caseName (const testing::TestParamInfo<Case>& info)
{
    return (info.param.channels == 1 ? std::string ("Mono") : std::string ("Stereo"))
         + std::to_string ((int) info.param.rate) + "Hz";
}

std::vector<Case> allCases()
{
    std::vector<Case> cases;
    for (const auto channels : { 1, 2 })
        for (const auto rate : rates)
            cases.push_back ({ channels, rate });
    return cases;
}
} // namespace

class HostProcessing : public testing::TestWithParam<Case> {};

// One instance per layout and rate, prepared again for each block size in
// turn as a host does when its settings change. Each signal runs for at least
// 4096 samples and four blocks, then the same length again in blocks of random
// size no longer than prepared.
TEST_P (HostProcessing, StaysFiniteAndBoundedUnderRandomAutomation)
{
    const auto [channels, rate] = GetParam();
    const auto seed = seedFor ("HostProcessing." + std::to_string (channels) + "." + std::to_string ((int) rate));
    SCOPED_TRACE (seedText (seed));
    Rng rng (seed);

    auto plugin = loadPlugin (rate, 512);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->setBusesLayout (layoutOf (channels))) << channels << " channel layout refused";
    ASSERT_EQ (plugin->getTotalNumInputChannels(), channels);
    ASSERT_EQ (plugin->getTotalNumOutputChannels(), channels);

    juce::MidiBuffer midi;
    for (const auto block : blockSizes)
    {
        plugin->prepareToPlay (rate, block);
        juce::AudioBuffer<float> buffer (channels, block);
        const auto length = std::max (4096, 4 * block);
        // Boosts take effect gradually (smoothing), so the largest one asked
        // for since the last prepare is the one that counts.
        float boostDb = settingsBoostDb (*plugin);

        for (const auto signal : signals)
        {
            std::int64_t position = 0;
            for (const auto randomSizes : { false, true })
            {
                std::uniform_int_distribution<int> size (1, block);
                for (std::int64_t done = 0; done < length;)
                {
                    const auto n = (int) std::min<std::int64_t> (randomSizes ? size (rng) : block, length - done);
                    automateRandomly (*plugin, rng, 1 + (int) (rng() % 4));
                    boostDb = std::max (boostDb, settingsBoostDb (*plugin));
                    buffer.setSize (channels, n, false, false, true);
                    fillSignal (buffer, channels, n, signal, position, rng);
                    plugin->processBlock (buffer, midi);

                    if (const auto bad = findBadSample (buffer, channels, n, boostDb); ! bad.empty())
                        FAIL() << block << "-sample blocks, " << signalName (signal)
                               << (randomSizes ? ", random shorter blocks" : "") << ", at sample "
                               << position << ": " << bad << "\nsettings: " << describeSettings (*plugin);
                    done += n;
                    position += n;
                }
            }
        }
        plugin->releaseResources();
    }
}

INSTANTIATE_TEST_SUITE_P (RatesAndLayouts, HostProcessing, testing::ValuesIn (allCases()), caseName);

// A host's message thread moves parameters (a user at a control surface)
// while the audio thread is inside processBlock: the changes arrive in the
// middle of blocks. The audio side stays finite and bounded throughout.
TEST (HostAutomation, ParametersMovedFromAnotherThreadWhileProcessing)
{
    const auto seed = seedFor ("HostAutomation.ParametersMovedFromAnotherThreadWhileProcessing");
    SCOPED_TRACE (seedText (seed));

    auto plugin = loadPlugin (48000.0, 64);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 64);

    // `stop`: the test thread writes, the automation thread reads. `moves`:
    // the automation thread writes, the test thread reads after joining.
    std::atomic<bool> stop { false };
    std::atomic<int> moves { 0 };
    std::thread automation ([&]
    {
        Rng rng (seed ^ 0x9e3779b97f4a7c15ull);
        while (! stop.load())
        {
            automateRandomly (*plugin, rng, 3);
            moves.fetch_add (1);
            std::this_thread::yield();
        }
    });

    Rng rng (seed);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    std::string bad;
    for (int i = 0; i < 6000 && bad.empty(); ++i)
    {
        fillSignal (buffer, 2, 64, i % 2 == 0 ? Signal::fullScaleNoise : Signal::impulses, i * 64, rng);
        plugin->processBlock (buffer, midi);
        bad = findBadSample (buffer, 2, 64, allBoostsDb);
    }
    stop.store (true);
    automation.join();
    EXPECT_EQ (bad, "");
    EXPECT_GT (moves.load(), 0);
    plugin->releaseResources();
}
