/*
 * Copies the live parameters into a plain Curve, then designs from that copy and the sample rate
 * alone. A section's position, not its kind, picks its design: 0 to 5 are bands, 6 and 7
 * high-pass, 8 and 9 low-pass. Sections that are off stay at the identity.
 */
#include "engine/PluginProcessor.h"

#include "engine/BandDesign.h"

// The EQ curve snapshot: readCurve copies the settings as ten
// sections, designCurve turns them into ten biquads with the audio path's laws.

VanticAudioProcessor::Curve VanticAudioProcessor::readCurve() const
{
    // On false, out is untouched and v still holds an earlier parameter, so callers must test the
    // result.
    const auto value = [this] (int idx, float& out)
    {
        const auto* p = rawParams[(size_t) idx];
        if (p == nullptr)
            return false;
        out = p->load (std::memory_order_relaxed);
        return true;
    };

    Curve curve;
    // Sections 7 and 9 are not filled below, so they keep this off state.
    for (auto& s : curve.sections)
        s = Curve::Section { 5, 1000.0, 0.7071, 0.0, false, 0.0 };
    curve.voicing = 1;

    float v = 0.0f;
    if (value (voicingIdx, v))
        curve.voicing = static_cast<int> (v) > 0 ? 1 : 0;

    // These codes differ from BandSpec's roles: here 1 is the low shelf and 0 a bell.
    constexpr int kinds[6] = { 1, 0, 0, 0, 0, 2 };
    for (int b = 0; b < 6; ++b)
    {
        auto& s = curve.sections[b];
        s.kind = kinds[b];
        bool on = false;
        if (value (rawBand (b, bandOn), v))
            on = v > 0.5f;
        s.on = on;
        if (value (rawBand (b, bandFreq), v))
            s.hz = v;
        if (value (rawBand (b, bandGain), v))
            s.gainDb = v;
        // Must follow the gain read, which would overwrite the sum: a 4 dB setting with -1.5 dB of
        // dynamic gain gives 2.5 dB.
        if (value (rawBand (b, bandDyn), v) && v > 0.5f && on)
            s.gainDb += dynGainDb[b].load (std::memory_order_relaxed);
        if (value (rawBand (b, bandQ), v))
            s.q = v;
        // Without a width parameter, v would carry the value read before it, so 0 is set
        // explicitly.
        s.width = value (rawBand (b, bandWidth), v) ? v : 0.0;
    }

    const auto pass = [&] (Curve::Section& s, int kind, int onIdx, int hzIdx)
    {
        s.kind = kind;
        if (value (hzIdx, v))
            s.hz = v;
        s.q = 0.637;
        s.gainDb = 0.0;
        s.on = value (onIdx, v) && v > 0.5f;
        s.width = 0.0;
    };
    pass (curve.sections[6], 3, hpOn, hpFreq);
    pass (curve.sections[8], 4, lpOn, lpFreq);
    return curve;
}

std::array<vtc::Coeffs, 10> VanticAudioProcessor::designCurve (const Curve& curve, double sampleRate)
{
    // Default Coeffs are the identity, so skipped sections pass the signal unchanged.
    std::array<vtc::Coeffs, 10> out {};
    for (int i = 0; i < 6; ++i)
    {
        const auto& s = curve.sections[i];
        if (s.on)
            out[(size_t) i] = brellin::bandCoeffsHz (i, sampleRate, s.hz, s.gainDb, s.width);
    }
    for (int i : { 6, 7 })
        if (curve.sections[i].on)
            out[(size_t) i] = brellin::highPassCoeffs (sampleRate, curve.sections[i].hz);
    for (int i : { 8, 9 })
        if (curve.sections[i].on)
            out[(size_t) i] = brellin::lowPassCoeffs (sampleRate, curve.sections[i].hz);
    return out;
}
