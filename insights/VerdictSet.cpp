#include "engine/PluginProcessor.h"
#include "insights/InsightsTexts.h"

#include <cmath>

// The verdict set: the latest evaluation's three slots (against a reference)
// or its ranked findings, and the areas the user skipped.

void VanticAudioProcessor::publishVerdicts (const std::array<vtc::Verdict, 3>& slots,
                                            std::vector<vtc::Verdict> ranked, bool fromFinder)
{
    {
        const juce::SpinLock::ScopedLockType sl (verdictLock);
        verdicts = slots;
        candidates.swap (ranked);
        candidateMode = fromFinder;
    }
    // The old list is released here, outside the lock.
    verdictVersion.fetch_add (1);
}

namespace
{
bool nearSkippedArea (float hz, const std::vector<float>& dismissed)
{
    for (auto d : dismissed)
    {
        const float octaves = std::abs (std::log2 (hz / d));   // single precision, as the texts round
        if (octaves < 0.33333334f)   // infinite or NaN distances compare false: never near
            return true;
    }
    return false;
}
} // namespace

std::array<vtc::Verdict, 3> VanticAudioProcessor::getVerdicts()
{
    std::array<vtc::Verdict, 3> result;
    const juce::SpinLock::ScopedLockType sl (verdictLock);

    if (! candidateMode)
        return verdicts;

    int picks = 0;
    for (const auto& c : candidates)
    {
        if (! c.valid || c.infoOnly || nearSkippedArea (c.hz, dismissed))
            continue;
        result[(size_t) picks] = c;
        result[(size_t) picks].number = picks + 1;
        result[(size_t) picks].first = (picks == 0);
        if (++picks == 3)
            break;
    }

    for (int place = picks; place < 3; ++place)
        result[(size_t) place] = vtc::nothingStandsOut (place);

    return result;
}
