// The audio path under RealtimeSanitizer: every block is processed inside a
// non-blocking context, so any allocation, lock, wait or system call made on
// the audio thread, by our code or by anything it calls, ends the run with a
// report. The run goes through every feature: all bands with every shape and
// DYN, the high- and low-pass at every slope, voicing, focus, the gain link,
// bypass, compare, HEAR and a listen, with parameters moving between blocks,
// at several rates and block sizes, mono and stereo; then once more on an
// audio thread of its own while the real editor is open in a window, its
// refresh timer running and repainting.
#include "editor/PluginEditor.h"
#include "engine/ParameterIds.h"
#include "engine/PluginProcessor.h"

#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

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

// The editor's start-up state, through the friend the editor declares for its
// tests.
struct EditorTestAccess
{
    static bool started (const VanticAudioProcessorEditor& e) { return e.startupDone; }
    static int ticks (const VanticAudioProcessorEditor& e) { return e.tickCount; }
};

namespace
{
void pump (int ms)
{
    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    while (juce::Time::getMillisecondCounter() < until)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

void setParam (VanticAudioProcessor& p, const juce::String& id, float plain)
{
    auto* param = p.apvts.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (plain));
}
} // namespace

TEST (RealtimeSafety, ProcessesWithoutBlockingCallsWhileTheEditorRefreshes)
{
    VanticAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    std::unique_ptr<VanticAudioProcessorEditor> editor (
        dynamic_cast<VanticAudioProcessorEditor*> (processor.createEditor()));
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (0);
    editor->setVisible (true);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&]
    {
        std::mt19937 rng (7);
        std::uniform_real_distribution<float> noise (-0.3f, 0.3f);
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        while (! stop.load())
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int s = 0; s < 256; ++s)
                    buffer.setSample (ch, s, noise (rng));
            processInRealTime (processor, buffer, midi);
            blocks.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (! EditorTestAccess::started (*editor) && juce::Time::getMillisecondCounter() < deadline)
        pump (20);
    EXPECT_TRUE (EditorTestAccess::started (*editor)) << "the editor's start-up did not finish";

    // Insights listening (spectra to the graph), COMPARE, DYN learning, and
    // knobs moving so the curve eases and the graph repaints.
    editor->setInsights (true);
    editor->freshListen();
    editor->setCompare (true);
    setParam (processor, vantic::bandId (3, "dyn"), 1.0f);
    processor.learnRequest[3] = true;
    const int ticksBefore = EditorTestAccess::ticks (*editor);
    for (int round = 0; round < 30; ++round)
    {
        for (int b = 0; b < 6; ++b)
            setParam (processor, vantic::bandId (b, "gain"), (float) ((round * 7 + b * 5) % 25 - 12));
        if (round == 15)
            editor->setCompare (false);
        pump (50);
    }
    stop.store (true);
    audio.join();
    EXPECT_GT (EditorTestAccess::ticks (*editor), ticksBefore) << "the refresh timer did not run";
    EXPECT_GT (blocks.load(), 300);
    editor.reset();
    processor.releaseResources();
}

// Xvfb has no window manager, so JUCE asks for atoms that do not exist; those
// Xlib errors are ignored instead of ending the process.
static int ignoreXErrors (Display*, XErrorEvent*) { return 0; }

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    XSetErrorHandler (ignoreXErrors);
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    return RUN_ALL_TESTS();
}
