// The audio path under RealtimeSanitizer: every block is processed inside a
// non-blocking context, so any allocation, lock, wait or system call made on
// the audio thread, by our code or by anything it calls, ends the run with a
// report. The run goes through every feature: all bands with every shape and
// DYN, the high- and low-pass at every slope, voicing, focus, the gain link,
// bypass, compare, HEAR and a listen, with parameters moving between blocks,
// at several rates and block sizes, mono and stereo.
#include "engine/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
// The host's audio callback as the sanitizer sees it: a real-time context.
void processInRealTime (VanticAudioProcessor& processor, juce::AudioBuffer<float>& buffer,
                        juce::MidiBuffer& midi) [[clang::nonblocking]]
{
    processor.processBlock (buffer, midi);
}

void moveEveryParameter (VanticAudioProcessor& processor, std::mt19937& rng)
{
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    for (auto* p : processor.getParameters())
    {
        // Switches are mostly on so the features they enable are exercised.
        const auto isSwitch = p->getNumSteps() == 2;
        p->setValueNotifyingHost (isSwitch ? (unit (rng) < 0.8f ? 1.0f : 0.0f) : unit (rng));
    }
    if (auto* bypass = processor.getBypassParameter())
        bypass->setValueNotifyingHost (unit (rng) < 0.1f ? 1.0f : 0.0f);
}
} // namespace

TEST (RealtimeSafety, EveryFeatureProcessesWithoutBlockingCalls)
{
    const unsigned seed = 20261217u;
    SCOPED_TRACE ("seed " + std::to_string (seed));
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);

    for (const auto channels : { 2, 1 })
    {
        for (const auto [rate, block] : { std::pair { 48000.0, 512 }, std::pair { 44100.0, 64 }, std::pair { 96000.0, 1024 } })
        {
            VanticAudioProcessor processor;
            const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (set);
            layout.outputBuses.add (set);
            ASSERT_TRUE (processor.setBusesLayout (layout));
            processor.prepareToPlay (rate, block);

            // A listen and HEAR from the message thread's side, then compare.
            processor.listenStartRequest.store (true);
            processor.notify();
            processor.hearOn.store (true);
            processor.soloVersion.fetch_add (1);

            juce::AudioBuffer<float> buffer (channels, block);
            juce::MidiBuffer midi;
            const auto blocks = (int) (3.0 * rate / block);
            for (int i = 0; i < blocks; ++i)
            {
                if (i % 16 == 0)
                    moveEveryParameter (processor, rng);
                if (i == blocks / 2)
                {
                    processor.hearOn.store (false);
                    processor.compareOn.store (true);
                }
                for (int ch = 0; ch < channels; ++ch)
                    for (int s = 0; s < block; ++s)
                        buffer.setSample (ch, s, 0.5f * noise (rng));
                processInRealTime (processor, buffer, midi);
                for (int ch = 0; ch < channels; ++ch)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (ch, block - 1)));
            }
            processor.releaseResources();
        }
    }
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    return RUN_ALL_TESTS();
}
