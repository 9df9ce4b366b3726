#pragma once

#include <juce_dsp/juce_dsp.h>

// The transform behind the spectrum frames: an 8192-point real FFT in single
// precision on FFTW, with its own aligned buffers and the frames' Hann window
// (unnormalised, w[i] = 0.5 - 0.5 cos(2 pi i / 8191)).
//
// The plan is made once, in the constructor (never while a frame is worked
// out), and without measuring, so the same machine always computes the same
// result. FFTW's planner is not thread-safe: every plan is made and destroyed
// under one process-wide lock, so transforms may be built on any thread.
// After construction a transform allocates nothing and takes no lock; one
// transform serves one thread at a time (the analysis thread has its own, and
// each reference load makes its own).
namespace vtc
{
class SpectrumTransform
{
public:
    static constexpr int size = 8192;
    static constexpr int bins = size / 2;   // 0..4095; the Nyquist bin is not used

    SpectrumTransform();
    ~SpectrumTransform();

    // The transform's input: size samples, windowed in place by window().
    float* input() noexcept { return in; }

    // Multiplies input() by the Hann window.
    void window() noexcept;

    // Transforms input(), which it overwrites; the result is in output().
    void execute() noexcept;

    // Bins 0..bins as interleaved real and imaginary parts, unscaled.
    const float* output() const noexcept { return out; }

    SpectrumTransform (const SpectrumTransform&) = delete;
    SpectrumTransform& operator= (const SpectrumTransform&) = delete;

private:
    float* in = nullptr;
    float* out = nullptr;   // bins + 1 complex values, interleaved
    void* plan = nullptr;
    juce::dsp::WindowingFunction<float> hann { (size_t) size, juce::dsp::WindowingFunction<float>::hann, false };
};
} // namespace vtc
