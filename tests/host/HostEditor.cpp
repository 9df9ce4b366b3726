// The editor opened and closed by the host while the audio thread keeps
// processing, as when a user opens the plug-in's window during playback.
// Needs a display (the suite runs under Xvfb in CI).
#include "HostSupport.h"

#include <atomic>
#include <thread>

using namespace vantichost;

TEST (HostEditor, OpensAndClosesWhileAudioRuns)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no display";

    const auto seed = seedFor ("HostEditor.OpensAndClosesWhileAudioRuns");
    SCOPED_TRACE (seedText (seed));

    auto plugin = loadPlugin (48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());
    plugin->prepareToPlay (48000.0, 256);

    // `stop`: the test thread writes, the audio thread reads. `bad`: the audio
    // thread writes it before it ends; the test thread reads it after joining.
    std::atomic<bool> stop { false };
    std::string bad;
    std::thread audio ([&]
    {
        Rng rng (seed);
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        for (std::int64_t position = 0; ! stop.load() && bad.empty(); position += 256)
        {
            fillSignal (buffer, 2, 256, Signal::fullScaleNoise, position, rng);
            automateRandomly (*plugin, rng, 1);
            plugin->processBlock (buffer, midi);
            bad = findBadSample (buffer, 2, 256, allBoostsDb);
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_GT (editor->getWidth(), 0);
        EXPECT_GT (editor->getHeight(), 0);

        juce::DocumentWindow window ("host", juce::Colours::black, 0, false);
        window.setUsingNativeTitleBar (false);
        window.setContentNonOwned (editor.get(), true);
        window.setVisible (true);
        pumpMessages (round == 0 ? 1500 : 400);

        window.clearContentComponent();
        window.setVisible (false);
        editor.reset();
        pumpMessages (100);
    }

    stop.store (true);
    audio.join();
    EXPECT_EQ (bad, "");
    plugin->releaseResources();
}
