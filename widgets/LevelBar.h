#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vtcui
{
// A vertical 14-segment LED peak meter from -48 dB (dark) to 0 dB (all lit):
// the level falls 0.8 dB per tick, the held peak lights one segment, and the
// top segment also flags a clip for 60 ticks. Clicks pass through it.
class LevelBar : public juce::Component
{
public:
    LevelBar();
    ~LevelBar() override;

    float level = -100.0f;      // shown level, dB
    float peakHold = -100.0f;   // held peak, dB
    int holdTicks = 0;          // ticks left before peakHold follows level again
    int clipTicks = 0;          // ticks the top segment stays lit after a near-full-scale peak

    static constexpr int segments = 14;
    static constexpr int holdLength = 45;
    static constexpr int clipLength = 60;

    // One refresh tick: takes the peak (linear, 1.0 full scale) read and reset
    // since the last tick, updates the fields and repaints.
    void feed (float peak);

    // Segments lit for a level in dB: 0 to 14.
    static int segmentsFor (float db);
    // Whether segment i (1 at the bottom to 14 at the top) is lit.
    bool isLit (int i) const;
    // Top of segment i in a bar of height h.
    static float segmentTop (int i, float h);

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelBar)
};
} // namespace vtcui
