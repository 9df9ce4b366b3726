// Whole-window paint of the editor (paintEntireComponent into an image) at
// 1000 x 720 and 2000 x 1440, with Insights on, three notes and a music
// spectrum, against filling a 1000 x 720 ARGB image in the same run.
// Minimum of interleaved rounds. Run: build/bench/editor_paint_bench [rounds]
#include "editor/PluginEditor.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace
{
// Wall time of one call, in seconds. It counts whatever else the machine does meanwhile, so the
// callers keep the minimum of many calls.
double secondsOf (const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - t0).count();
}

// Only the number, frequency, gain and title differ between notes; the shared body text gives all
// three the same amount of wording to lay out.
vtc::Verdict note (int number, float hz, float gainDb, const char* title)
{
    vtc::Verdict v;
    v.valid = true;
    v.infoOnly = false;
    v.number = number;
    v.hz = hz;
    v.gainDb = gainDb;
    v.q = 2.5f;
    v.strength = 1;
    v.title = title;
    v.text = "Stands out against finished records at this frequency; often a room or a resonance.";
    v.move = "Try a cut of 4 dB here.";
    return v;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // Text that is not a number reads as 0 and is raised to 1, so at least one round replaces the
    // 1e9 starting values.
    const int rounds = argc > 1 ? std::max (1, std::atoi (argv[1])) : 30;

    VanticAudioProcessor proc;
    proc.apvts.state.setProperty ("insights", true, nullptr);
    proc.listenState.store (2);
    std::unique_ptr<VanticAudioProcessorEditor> editor (dynamic_cast<VanticAudioProcessorEditor*> (proc.createEditor()));
    editor->content.setVisible (true);
    editor->graph.setVisible (true);
    // No message loop runs in this program, so the start-up flags are set by hand instead of
    // waiting for timer ticks.
    editor->windowShown = editor->startupDone = true;

    const std::array<vtc::Verdict, 3> notes { note (1, 210.0f, -4.0f, "Boom at 210 Hz"),
                                              note (2, 2600.0f, -3.0f, "Harsh at 2.6 kHz"),
                                              note (3, 7000.0f, -2.5f, "Sibilance at 7 kHz") };
    editor->strip.notes = notes;
    editor->graph.verdicts = notes;
    editor->strip.on = editor->strip.listened = true;
    editor->graph.ringsShown = true;
    // A falling line with a ripple of 6 dB either way: at i = 256 it is -30 - 9 - 4.8, about
    // -43.8.
    for (int i = 0; i < 512; ++i)
        editor->graph.postSpectrum[i] = -30.0f - 18.0f * (float) i / 512.0f + 6.0f * std::sin ((float) i * 0.07f);
    editor->graph.hasSignal = true;
    editor->graph.displayCurve = proc.readCurve();
    editor->graph.displayValid = true;
    editor->layoutBrellinPanel();

    // The resize, its layout and the image allocation happen before the clock starts; only the
    // drawing is timed. The height follows the width: 1000 gives 720, 2000 gives 1440.
    auto paintAt = [&] (int w)
    {
        editor->setSize (w, juce::roundToInt (w * 0.72));
        juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        return secondsOf ([&]
        {
            juce::Graphics g (image);
            editor->paintEntireComponent (g, true);
        });
    };
    auto fill = []
    {
        juce::Image image (juce::Image::ARGB, 1000, 720, true);
        return secondsOf ([&]
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colour (0xff4c6266));
        });
    };

    paintAt (1000);   // warm the fonts, the grain and the caches
    double best1000 = 1e9, best2000 = 1e9, bestFill = 1e9;
    // Taking all three in each round spreads a slow spell of the machine over them, which keeps
    // the ratios comparable.
    for (int r = 0; r < rounds; ++r)
    {
        bestFill = std::min (bestFill, fill());
        best1000 = std::min (best1000, paintAt (1000));
        best2000 = std::min (best2000, paintAt (2000));
    }
    std::printf ("editor_paint_bench (%d rounds, minimum of each)\n", rounds);
    std::printf ("  fill 1000x720 image      %8.3f ms  (reference)\n", bestFill * 1000.0);
    std::printf ("  whole window 1000x720    %8.3f ms  ratio %.1f\n", best1000 * 1000.0, best1000 / bestFill);
    // Still divided by the 1000 x 720 fill, so four times the pixels alone would give about four
    // times the ratio above.
    std::printf ("  whole window 2000x1440   %8.3f ms  ratio %.1f\n", best2000 * 1000.0, best2000 / bestFill);
    // The editor goes before the processor that created it.
    editor.reset();
    return 0;
}
