#include "insights/SpectrumFrame.h"

#include <algorithm>
#include <cmath>

namespace vtc
{
float spectrumFrame (std::span<const float> ring,
                     int oldest,
                     std::span<float> work,
                     std::span<float> levelsDb,
                     const juce::dsp::FFT& fft,
                     const juce::dsp::WindowingFunction<float>& window) noexcept
{
    const auto silent = [&]
    {
        std::fill (levelsDb.begin(), levelsDb.begin() + (std::ptrdiff_t) std::min (levelsDb.size(), (size_t) frameBins), floorDb);
        return 0.0f;
    };

    if (ring.size() < (size_t) frameSize || work.size() < (size_t) frameWorkSize
        || levelsDb.size() < (size_t) frameBins || fft.getSize() != frameSize)
    {
        jassertfalse;
        return silent();
    }

    // Oldest first: ring[oldest..8191] then ring[0..oldest-1].
    oldest = ((oldest % frameSize) + frameSize) % frameSize;
    const auto tail = (size_t) (frameSize - oldest);
    std::copy_n (ring.data() + oldest, tail, work.data());
    std::copy_n (ring.data(), (size_t) oldest, work.data() + tail);

    double sumSquares = 0.0;
    for (int i = 0; i < frameSize; ++i)
        sumSquares += (double) work[(size_t) i] * (double) work[(size_t) i];

    if (! std::isfinite (sumSquares))
        return silent();

    const auto rms = (float) std::sqrt (sumSquares / frameSize);

    std::fill (work.begin() + frameSize, work.begin() + frameWorkSize, 0.0f);
    window.multiplyWithWindowingTable (work.data(), (size_t) frameSize);
    fft.performFrequencyOnlyForwardTransform (work.data(), true);

    // Half the frame length for the one-sided spectrum, halved again for the
    // window's mean of 0.5.
    constexpr float scale = 1.0f / (float) (frameSize / 4);
    for (int k = 0; k < frameBins; ++k)
    {
        const float v = work[(size_t) k] * scale;
        levelsDb[(size_t) k] = (v > 0.0f && std::isfinite (v)) ? std::max (20.0f * std::log10 (v), floorDb) : floorDb;
    }
    return rms;
}
} // namespace vtc
