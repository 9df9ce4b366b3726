// The editor's 30 Hz refresh tick (timerCallback) in steady state: Insights
// on with three notes, COMPARE on, and a thread running processBlock so the
// analysis thread publishes spectra that the tick copies. Against filling a
// 1000 x 720 ARGB image in the same run; minimum of interleaved rounds of
// 100 ticks each. Run: build/bench/editor_tick_bench [rounds]
#include "editor/PluginEditor.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

// The editor lets this name drive its timer by hand (the tests use it too).
struct EditorTestAccess
{
    static void tick (VanticAudioProcessorEditor& e) { e.timerCallback(); }
    static void stopTimer (VanticAudioProcessorEditor& e) { e.stopTimer(); }
};

namespace
{
double secondsOf (const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - t0).count();
}

vtc::Verdict note (float hz, float gainDb, const char* title)
{
    vtc::Verdict v;
    v.valid = true;
    v.infoOnly = false;
    v.hz = hz;
    v.gainDb = gainDb;
    v.q = 2.5f;
    v.strength = 1;
    v.title = title;
    v.text = "Stands out against finished records at this frequency.";
    v.move = "Try a cut of 3 dB here.";
    return v;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const int rounds = argc > 1 ? std::max (1, std::atoi (argv[1])) : 30;

    VanticAudioProcessor proc;
    proc.prepareToPlay (48000.0, 512);
    std::atomic<bool> stop { false };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        juce::Random random (3);
        while (! stop.load())
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (ch, i, random.nextFloat() * 0.4f - 0.2f);
            proc.processBlock (buffer, midi);
            std::this_thread::sleep_for (std::chrono::milliseconds (10));   // about real time
        }
    });

    proc.apvts.state.setProperty ("insights", true, nullptr);
    std::unique_ptr<VanticAudioProcessorEditor> editor (dynamic_cast<VanticAudioProcessorEditor*> (proc.createEditor()));
    EditorTestAccess::stopTimer (*editor);
    for (int i = 0; i < 400 && ! editor->startupDone; ++i)
    {
        if (! editor->contentShown && editor->gateStartMs != 0.0)
            editor->gateStartMs -= 1500.0;
        EditorTestAccess::tick (*editor);
    }
    proc.publishVerdicts ({}, { note (210.0f, -4.0f, "Boom"), note (2600.0f, -3.0f, "Harsh"), note (7000.0f, -2.5f, "Sibilance") },
                          true);
    proc.listenState.store (2);
    proc.compareOn.store (true);
    for (int i = 0; i < 30; ++i)
        EditorTestAccess::tick (*editor);

    auto fill = []
    {
        juce::Image image (juce::Image::ARGB, 1000, 720, true);
        return secondsOf ([&]
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colour (0xff4c6266));
        });
    };

    double bestTick = 1e9, bestFill = 1e9;
    for (int r = 0; r < rounds; ++r)
    {
        bestFill = std::min (bestFill, fill());
        bestTick = std::min (bestTick, secondsOf ([&]
        {
            for (int i = 0; i < 100; ++i)
                EditorTestAccess::tick (*editor);
        }) / 100.0);
    }
    std::printf ("editor_tick_bench (%d rounds of 100 ticks, minimum of each)\n", rounds);
    std::printf ("  fill 1000x720 image   %8.4f ms  (reference)\n", bestFill * 1000.0);
    std::printf ("  refresh tick          %8.4f ms  ratio %.3f\n", bestTick * 1000.0, bestTick / bestFill);

    editor.reset();
    stop.store (true);
    audio.join();
    proc.releaseResources();
    return 0;
}
