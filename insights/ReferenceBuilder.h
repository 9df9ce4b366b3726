#pragma once

#include "insights/ReferenceProfile.h"
#include "insights/SpectrumStats.h"

#include <juce_core/juce_core.h>

#include <span>
#include <vector>

namespace vtc
{
// Reduces the spectrum frames of one reference record to its profile. The
// record is cut into blocks of about 7.5 seconds; each block's frames above
// the level gate are averaged into one curve on the analysis grid; pairs of
// neighbouring blocks make overlapping 15-second windows, each levelled to its
// own median between 100 Hz and 8 kHz. The loudest 60 % of the windows give
// the median shape, all of them the spread around it.
//
// One builder serves one loader run, on the reference thread only.
class ReferenceBuilder
{
public:
    // One closed block: its grid level curve, gated frames and summed power.
    struct Block
    {
        std::vector<float> levelDb;
        int frames = 0;
        double power = 0.0;
    };

    explicit ReferenceBuilder (double sampleRate);

    // One spectrum frame (4096 levels in dB) and its RMS, in file order. Only
    // frames whose RMS is above 0.001 count; every frame advances the block.
    void addFrame (std::span<const float> levelsDb, float rms);

    // Ends the current block; a block without gated frames leaves no entry.
    void closeBlock();

    // Fills profile (all but its name) and returns 0, or returns 1 without
    // touching it when the record holds too little music to measure.
    int finish (ReferenceProfile& profile);

private:
    double sampleRate;
    int blockFrames;          // frames per block: 7.5 seconds
    int frameInBlock = 0;     // frames, gated or not, since the block began
    int points = 0;           // grid points kept, at most ReferenceProfile::maxPoints
    juce::int64 gatedFrames = 0;
    double blockPower = 0.0;  // sum of squared RMS over the block's gated frames
    SpectrumStats blockStats;
    std::vector<Block> blocks;

    JUCE_DECLARE_NON_COPYABLE (ReferenceBuilder)
};
} // namespace vtc
