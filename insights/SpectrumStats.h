#pragma once

#include <vector>

namespace vtc
{
// Running statistics of a stream of 4096-bin dB spectra: per-bin mean and
// variance, and up to 16 time segments of 48 frames (the last keeps growing).
// Owned and used by one thread at a time.
struct SpectrumStats
{
    static constexpr int bins = 4096;
    static constexpr int maxSegments = 16;

    float meanDb[bins] {};
    float varDb[bins] {};
    int frames = 0;
    std::vector<float> segments = std::vector<float> ((size_t) (maxSegments * bins), 0.0f);
    int segmentFrames[maxSegments] {};
    int segmentCount = 0;
};
} // namespace vtc
