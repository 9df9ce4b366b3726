#pragma once

#include <span>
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
    static constexpr int framesPerSegment = 48;

    float meanDb[bins] {};
    float varDb[bins] {};
    int frames = 0;
    std::vector<float> segments = std::vector<float> ((size_t) (maxSegments * bins), 0.0f);
    int segmentFrames[maxSegments] {};
    int segmentCount = 0;

    // Forgets every frame. The segment store keeps its values; a segment is
    // cleared when it is opened.
    void reset() noexcept;

    // Adds one frame of 4096 levels in dB (single-precision running mean,
    // population variance and segment means). Allocates nothing. A frame of
    // fewer than 4096 values is ignored.
    void add (std::span<const float> levelsDb) noexcept;
};
} // namespace vtc
