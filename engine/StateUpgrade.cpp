#include "engine/PluginProcessor.h"
#include "engine/BandwidthLaw.h"
#include "engine/ParameterIds.h"
#include "engine/StateParams.h"

// States saved before the width trim existed set each bell's bandwidth with
// its Q; the trim that gives the same bandwidth replaces it. Those versions
// also had 24 dB/oct filters, which the filters no longer follow, and version
// 4 kept DYN thresholds that meant something else.

void VanticAudioProcessor::upgradeState (juce::ValueTree& state, int version)
{
    using vantic::bandId;

    for (int b = 0; b < 6; ++b)
    {
        const auto gainDb = vantic::paramValue (state, bandId (b, "gain"), 0.0f);
        const auto q = vantic::paramValue (state, bandId (b, "q"), 1.0f);
        vantic::setParamValue (state, bandId (b, "width"), brellin::widthForQ (b, gainDb, q));
    }

    vantic::setParamValue (state, "hp_slope", 0.0);
    vantic::setParamValue (state, "lp_slope", 0.0);

    if (version == 4)
    {
        for (int b = 0; b < 6; ++b)
        {
            if (vantic::paramChild (state, bandId (b, "dthr")).isValid())
                vantic::setParamValue (state, bandId (b, "dthr"), -100.0);

            // A band with DYN on learns its usual level anew (message sets,
            // audio takes).
            if (vantic::paramValue (state, bandId (b, "dyn"), 0.0f) > 0.5f)
                learnRequest[b].store (true);
        }
    }
}
