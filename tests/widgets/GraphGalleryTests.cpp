// Draws the graph in its states into one picture for people to look at:
// widgets-graph-gallery.png in the build folder. The paint tests hold the
// pixel checks.
#include "widgets/WidgetTestSupport.h"

#include <cmath>

namespace
{
using namespace widgettest;

// Takes one graph and processor through a series of hand-made states. Each state starts with
// reset(), adds what it needs through the helpers or by writing fields directly, then calls shot()
// to paint. The same objects serve every panel, so whatever reset() leaves alone, such as a mouse
// drag in progress, must be ended by the test itself.
struct GraphGallery : GraphFixture
{
    void reset()
    {
        for (auto* p : processor.getParameters())
            p->setValueNotifyingHost (p->getDefaultValue());
        for (auto& d : processor.dynGainDb)
            d = 0.0f;
        {
            const juce::SpinLock::ScopedLockType hold (processor.referenceLock);
            processor.reference.reset();
        }
        std::fill (std::begin (graph.postSpectrum), std::end (graph.postSpectrum), -120.0f);
        graph.hasSignal = graph.ringsShown = false;
        // A level this far down counts as unset: the next paint with a signal takes the spectrum's
        // level at once instead of gliding from the previous panel's.
        graph.levelRef = -1000.0f;
        graph.lastLevelMs = 0.0;
        graph.verdicts = {};
        graph.selectedBand = graph.heardVerdict = graph.stripHover = graph.hoverRing = graph.hoverNode = -1;
        graph.currentVerdict = 0;
        graph.message = {};
        graph.messageUntilMs = 0;
    }

    // A mix-like spectrum: falling about 4.5 dB per octave with some bumps.
    void music (float level)
    {
        for (int i = 0; i < 512; ++i)
        {
            // The 512 points are evenly spaced in log frequency, from 20 Hz to about 19.7 kHz. The
            // slope passes through level at 1 kHz; above 12 kHz an extra roll-off grows to about
            // 19 dB at the last point.
            const float f = 20.0f * std::pow (1000.0f, (float) i / 512.0f);
            graph.postSpectrum[i] = level - 4.5f * std::log2 (f / 1000.0f) + 4.0f * std::sin ((float) i / 23.0f)
                                  + 2.0f * std::sin ((float) i / 7.0f) - (f > 12000.0f ? (f - 12000.0f) / 400.0f : 0.0f);
        }
        graph.hasSignal = true;
    }

    void loadReference()
    {
        auto profile = std::make_shared<vtc::ReferenceProfile>();
        profile->points = 218;
        for (int k = 0; k < 218; ++k)
        {
            // A mix's long-term shape: falling about 4.5 dB per octave, with
            // a little more low end than the music here.
            const float f = 30.0f * std::pow (2.0f, (float) k / 24.0f);
            // Points lie 24 to the octave from 30 Hz, so the last (k = 217) is near 15.8 kHz. The
            // low-end lift is 6 dB at k = 0 and is gone at k = 60, about 170 Hz.
            profile->medianDb[k] = -30.0f - 4.5f * std::log2 (f / 1000.0f) - 2.5f * std::sin ((float) k / 17.0f)
                                 + (k < 60 ? 0.1f * (float) (60 - k) : 0.0f);
        }
        const juce::SpinLock::ScopedLockType hold (processor.referenceLock);
        processor.reference = profile;
    }

    void sixBands()
    {
        const float gains[6] = { 4.0f, -3.0f, 2.5f, -5.0f, 3.5f, 6.0f };
        for (int b = 0; b < 6; ++b)
            setBand (b, "gain", gains[b]);
    }

    // Only the slot in currentVerdict can show a ring, so the slot is filled and made current
    // together. Kind 0 puts the ring at its own gain, here -4 dB.
    void ring (int slot)
    {
        graph.ringsShown = true;
        auto& v = graph.verdicts[(size_t) slot];
        v.valid = true;
        v.infoOnly = false;
        v.kind = 0;
        v.hz = 320.0f;
        v.gainDb = -4.0f;
        graph.currentVerdict = slot;
    }

    juce::Image shot (int height = 200)
    {
        graph.setBounds (0, 0, 510, height);
        return paintNow();
    }
};

TEST_F (GraphGallery, EveryStateInOnePicture)
{
    struct Panel { juce::String caption; juce::Image image; };
    std::vector<Panel> small, tall;

    reset();
    small.push_back ({ "waiting for audio, flat", shot() });

    reset();
    music (-30.0f);
    loadReference();
    small.push_back ({ "music shadow and reference line (focus Mix)", shot() });

    reset();
    music (-30.0f);
    sixBands();
    graph.selectedBand = 2;
    small.push_back ({ "six bands, LMID selected", shot() });

    reset();
    music (-30.0f);
    setBand (3, "gain", 6.0f);
    setBand (3, "dyn", 1.0f);
    // No audio runs here, so the gain reduction is written by hand: 6 dB set less 4 dB leaves the
    // band at +2 dB. Band index 1 keeps the 0 dB from reset().
    processor.dynGainDb[3] = -4.0f;
    setBand (1, "gain", -2.0f);
    setBand (1, "dyn", 1.0f);
    small.push_back ({ "DYN: HMID cutting 4 dB (red ring), LM on but idle; dashed set curve", shot() });

    reset();
    music (-30.0f);
    ring (0);
    small.push_back ({ "suggestion ring, unlit", shot() });
    graph.heardVerdict = 0;
    small.push_back ({ "suggestion ring, lit (heard)", shot() });

    reset();
    music (-30.0f);
    setBand (2, "gain", 5.0f);
    paintNow();
    mouse.down (graph.nodePos (2, processor.readCurve()));
    mouse.dragTo ({ 240.0f, 80.0f });
    small.push_back ({ "dragging LMID: readout", shot() });
    mouse.dragTo ({ 240.0f, 2.0f });
    small.push_back ({ "dragged off: REMOVE", shot() });
    // Back inside the plot before the release, so that the drag does not end in the REMOVE state.
    mouse.dragTo ({ 240.0f, 80.0f });
    mouse.up ({ 240.0f, 80.0f });

    reset();
    music (-30.0f);
    graph.message = "No free band reaches here. Double-click one to remove it.";
    graph.messageUntilMs = juce::Time::getMillisecondCounter() + 60000;
    small.push_back ({ "message", shot() });

    reset();
    music (-30.0f);
    setRaw ("hp_on", 1.0f);
    setRaw ("hp_freq", 80.0f);
    setRaw ("lp_on", 1.0f);
    setRaw ("lp_freq", 9000.0f);
    small.push_back ({ "filters on (HPF 80 Hz, LPF 9 kHz)", shot() });

    // Tall: the full state, and the bare chart.
    reset();
    music (-30.0f);
    loadReference();
    sixBands();
    setBand (4, "dyn", 1.0f);
    processor.dynGainDb[4] = -3.0f;
    setRaw ("hp_on", 1.0f);
    setRaw ("hp_freq", 60.0f);
    setRaw ("lp_on", 1.0f);
    setRaw ("lp_freq", 12000.0f);
    ring (1);
    graph.stripHover = 1;
    graph.message = "No free band reaches here. Double-click one to remove it.";
    graph.messageUntilMs = juce::Time::getMillisecondCounter() + 60000;
    graph.setBounds (0, 0, 510, 380);
    // Node positions depend on the plot's height: the 0 dB line is at y 101 in the 200 px graph
    // but at y 191 here. The new size is therefore painted before node 0 is located and pressed.
    // The button stays down through shot() so that the readout is in the picture.
    paintNow();
    mouse.down (graph.nodePos (0, processor.readCurve()));
    tall.push_back ({ "510 x 380, everything: shadow, reference, six bands, DYN, filters, lit ring, readout, message", shot (380) });
    mouse.up (graph.nodePos (0, processor.readCurve()));

    reset();
    tall.push_back ({ "510 x 380, waiting, flat, filters off", shot (380) });

    // Rounds up, so an odd last panel still gets a row. Ten small panels give 5 rows of 228 px
    // (200 of graph, 28 for caption and gap). The tall row then starts at y 1150 and the picture
    // is 1050 x 1558.
    const int rows = (int) (small.size() + 1) / 2;
    juce::Image gallery (juce::Image::ARGB, 2 * 510 + 30, 10 + rows * 228 + 408, true);
    juce::Graphics g (gallery);
    g.fillAll (juce::Colour (0xff202425));
    for (size_t i = 0; i < small.size(); ++i)
        pasteWithCaption (g, small[i].image, 10 + (int) (i % 2) * 520, 10 + (int) (i / 2) * 228, small[i].caption);
    for (size_t i = 0; i < tall.size(); ++i)
        pasteWithCaption (g, tall[i].image, 10 + (int) i * 520, 10 + rows * 228, tall[i].caption);

    const auto file = writeGalleryPng (gallery, "widgets-graph-gallery.png");
    EXPECT_TRUE (file.existsAsFile());
}
} // namespace
