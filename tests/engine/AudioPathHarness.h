#pragma once

// Helpers shared by the audio-path tests: setting parameters the way a host
// does, rendering buffers through the processor in blocks, and measuring
// magnitude responses of rendered impulse responses against the design.
#include "engine/PluginProcessor.h"
#include "engine/ParameterIds.h"

#include <cmath>
#include <complex>
#include <functional>
#include <vector>

namespace pathtest
{
constexpr double kPi = 3.14159265358979323846;

inline void setParam (VanticAudioProcessor& p, const juce::String& id, float plain)
{
    auto* param = p.apvts.getParameter (id);
    if (param == nullptr)
        throw std::runtime_error ("no parameter " + id.toStdString());
    param->setValueNotifyingHost (param->convertTo0to1 (plain));
}

inline void setBand (VanticAudioProcessor& p, int band, const char* name, float plain)
{
    setParam (p, vantic::bandId (band, name), plain);
}

inline void setBypass (VanticAudioProcessor& p, bool on)
{
    p.bypassParam->setValueNotifyingHost (on ? 1.0f : 0.0f);
}

// Renders a (channels x samples) signal in place in blocks of the given size.
inline void render (VanticAudioProcessor& p, std::vector<std::vector<float>>& chans, int blockSize)
{
    const int numCh = (int) chans.size();
    const int total = (int) chans[0].size();
    juce::MidiBuffer midi;
    std::vector<float*> ptrs ((size_t) numCh);
    for (int start = 0; start < total; start += blockSize)
    {
        const int n = std::min (blockSize, total - start);
        for (int c = 0; c < numCh; ++c)
            ptrs[(size_t) c] = chans[(size_t) c].data() + start;
        juce::AudioBuffer<float> buf (ptrs.data(), numCh, n);
        p.processBlock (buf, midi);
    }
}

// Mono helper: the same signal on both channels of a stereo buffer; returns
// the left output.
inline std::vector<float> renderStereo (VanticAudioProcessor& p, const std::vector<float>& in, int blockSize,
                                        std::vector<float>* rightOut = nullptr)
{
    std::vector<std::vector<float>> chans { in, in };
    render (p, chans, blockSize);
    if (rightOut != nullptr)
        *rightOut = chans[1];
    return chans[0];
}

inline std::vector<float> silence (int n) { return std::vector<float> ((size_t) n, 0.0f); }

inline std::vector<float> sine (int n, double sr, double hz, double amp, double phase0 = 0.0)
{
    std::vector<float> v ((size_t) n);
    for (int i = 0; i < n; ++i)
        v[(size_t) i] = (float) (amp * std::sin (phase0 + 2.0 * kPi * hz * i / sr));
    return v;
}

// Magnitude in dB of a sequence at hz (direct DFT in double).
inline double measuredDb (const std::vector<float>& ir, double sr, double hz)
{
    const double w = 2.0 * kPi * hz / sr;
    const std::complex<double> step = std::polar (1.0, -w);
    std::complex<double> rot = 1.0, acc = 0.0;
    for (size_t i = 0; i < ir.size(); ++i)
    {
        acc += (double) ir[i] * rot;
        rot *= step;
        if ((i & 1023) == 1023)
            rot /= std::abs (rot); // keep the phasor on the unit circle
    }
    return 20.0 * std::log10 (std::abs (acc));
}

inline double coeffsMagSq (const vtc::Coeffs& c, double w)
{
    const std::complex<double> z1 = std::polar (1.0, -w);
    const auto z2 = z1 * z1;
    return std::norm ((c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2));
}

// Magnitude in dB of the ten designed sections in series.
inline double designDb (const std::array<vtc::Coeffs, 10>& sections, double sr, double hz)
{
    double m = 1.0;
    for (const auto& c : sections)
        m *= coeffsMagSq (c, 2.0 * kPi * hz / sr);
    return 10.0 * std::log10 (m);
}

inline std::vector<double> logFrequencies (double lo, double hi, int count)
{
    std::vector<double> f;
    for (int i = 0; i < count; ++i)
        f.push_back (lo * std::pow (hi / lo, i / (double) (count - 1)));
    return f;
}

// Impulse response of the processor as set up: prepareToPlay at sr, half a
// second of silence so every switch fade has settled, then a unit impulse
// followed by `seconds` of silence, in blocks of blockSize.
inline std::vector<float> impulseResponse (VanticAudioProcessor& p, double sr, double seconds, int blockSize = 512)
{
    p.prepareToPlay (sr, blockSize);
    auto warm = silence ((int) (0.5 * sr));
    renderStereo (p, warm, blockSize);
    auto ir = silence ((int) (seconds * sr));
    ir[0] = 1.0f;
    return renderStereo (p, ir, blockSize);
}
} // namespace pathtest
