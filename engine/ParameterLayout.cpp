/*
 * Builds the processor's whole parameter list in one pass, which the constructor hands to the
 * parameter tree. Small helpers make a parameter from an id, a version hint, a name and a default,
 * and bind the functions that show and read a float's text. The bands' basic controls come first,
 * then the global ones, then the dynamic and width controls in loops of their own. The order of
 * the calls sets each parameter's index, while the constructor looks parameters up by the ids used
 * here.
 */
#include "engine/PluginProcessor.h"
#include "engine/BandSpec.h"
#include "engine/Focus.h"
#include "engine/ParameterIds.h"
#include "engine/ParameterLaws.h"
#include "engine/SnappedBool.h"

namespace
{
using Attributes = juce::AudioParameterFloatAttributes;

// Typed text is read as the number it begins with; "nan", "inf" and text
// that is not a number read as 0, then the law, snapping and clamping apply.
Attributes withText (juce::String (*toText) (float, int), const juce::String& label = {})
{
    auto a = Attributes().withStringFromValueFunction (toText)
                         .withValueFromStringFunction ([] (const juce::String& t) { return vantic::leadingNumber (t); });
    return label.isEmpty() ? a : a.withLabel (label);
}

// The hint is JUCE's parameter version. Its Audio Unit wrapper sorts by it, so altering the hint
// of an existing parameter can move that parameter in a host's list.
juce::ParameterID pid (const juce::String& id, int hint) { return { id, hint }; }

// The default is a plain value inside the range, not a normalised one, so 75.0f for a frequency
// means 75 Hz.
std::unique_ptr<juce::AudioParameterFloat> floatParam (const juce::String& id, int hint, const juce::String& name,
                                                       juce::NormalisableRange<float> range, float def, Attributes attrs)
{
    return std::make_unique<juce::AudioParameterFloat> (pid (id, hint), name, range, def, attrs);
}

std::unique_ptr<vantic::SnappedBool> switchParam (const juce::String& id, int hint, const juce::String& name, bool on)
{
    return std::make_unique<vantic::SnappedBool> (pid (id, hint), name, on);
}
} // namespace

// Adds 6 x 5 band parameters, 12 global ones, then 12, 6, 6 and 6 more, 72 in all. Band 1's
// dynamic switch therefore has index 42, and a parameter inserted earlier would shift it and those
// after it.
juce::AudioProcessorValueTreeState::ParameterLayout VanticAudioProcessor::makeLayout()
{
    using vantic::bandId;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    const auto hzAttrs = withText (&vantic::hzStr, "Hz");
    const auto dbAttrs = withText (&vantic::dbStr, "dB");

    for (int b = 0; b < 6; ++b)
    {
        const auto prefix = "Band " + juce::String (b + 1) + " ";

        layout.add (floatParam (bandId (b, "freq"), 3, prefix + "Freq", vantic::bandFrequencyRange (b), vantic::defaultHz[b], hzAttrs));
        layout.add (floatParam (bandId (b, "gain"), 3, prefix + "Gain", vantic::bandGainRange (b), 0.0f, dbAttrs));
        layout.add (floatParam (bandId (b, "q"), 3, prefix + "Q", vantic::logRange (0.3f, 8.0f), 1.0f, withText (&vantic::twoDecimalStr)));
        layout.add (switchParam (bandId (b, "on"), 3, prefix + "On", true));

        juce::StringArray shapes;
        // What a choice index means depends on the band: index 1 is the high shelf on band 6 but
        // the low shelf on the others, and only bands 2 to 5 have an index 2. Code reading the raw
        // value needs the band number too.
        if (b == 0)      shapes = { "Bell", "Low Shelf" };
        else if (b == 5) shapes = { "Bell", "High Shelf" };
        else             shapes = { "Bell", "Low Shelf", "High Shelf" };
        const int shapeHint = (b == 0 || b == 5) ? 3 : 5;
        layout.add (std::make_unique<juce::AudioParameterChoice> (pid (bandId (b, "shape"), shapeHint), prefix + "Shape",
                                                                  shapes, b == 5 ? 1 : 0));
    }

    layout.add (switchParam ("hp_on", 3, "High-pass On", false));
    layout.add (floatParam ("hp_freq", 3, "High-pass Freq", vantic::highPassRange(), 75.0f, hzAttrs));
    layout.add (std::make_unique<juce::AudioParameterChoice> (pid ("hp_slope", 3), "High-pass Slope",
                                                              juce::StringArray { "12 dB/oct", "24 dB/oct" }, 0));
    layout.add (switchParam ("lp_on", 3, "Low-pass On", false));
    layout.add (floatParam ("lp_freq", 3, "Low-pass Freq", vantic::logRange (2000.0f, 20000.0f), 18000.0f, hzAttrs));
    layout.add (std::make_unique<juce::AudioParameterChoice> (pid ("lp_slope", 3), "Low-pass Slope",
                                                              juce::StringArray { "12 dB/oct", "24 dB/oct" }, 0));
    layout.add (std::make_unique<juce::AudioParameterChoice> (pid ("voicing", 3), "Voicing",
                                                              juce::StringArray { "Clean", "Musical" }, 0));
    layout.add (std::make_unique<juce::AudioParameterChoice> (pid ("focus", 3), "Focus", vtc::focusNames(), 0));
    layout.add (floatParam ("input", 3, "Input", { -18.0f, 18.0f, 0.1f }, 0.0f, dbAttrs));
    layout.add (floatParam ("output", 3, "Output", { -18.0f, 18.0f, 0.1f }, 0.0f, dbAttrs));
    layout.add (switchParam ("link", 3, "Link Input/Output", true));
    // The constructor casts this parameter to juce::AudioParameterBool, and a type not derived
    // from it would leave the bypass pointer null.
    layout.add (std::make_unique<juce::AudioParameterBool> (pid ("bypass", 3), "Bypass", false));

    for (int b = 0; b < 6; ++b)
    {
        const auto prefix = "Band " + juce::String (b + 1) + " ";
        layout.add (switchParam (bandId (b, "dyn"), 4, prefix + "Dynamic", false));
        layout.add (floatParam (bandId (b, "dthr"), 4, prefix + "Dynamic Threshold", { -100.0f, 0.0f, 0.1f }, -40.0f, dbAttrs));
    }

    for (int b = 0; b < 6; ++b)
        layout.add (floatParam (bandId (b, "dsens"), 4, "Band " + juce::String (b + 1) + " Dynamic Sensitivity",
                                { 0.0f, 1.0f, 0.01f }, 0.5f, withText (&vantic::percentStr)));

    // The names of bands 2 to 6 say unused, yet their ids must exist: the constructor looks up
    // dspeed for each band and would cache a null pointer for a missing one.
    for (int b = 0; b < 6; ++b)
        layout.add (floatParam (bandId (b, "dspeed"), 4,
                                b == 0 ? juce::String ("DYN Speed") : "Band " + juce::String (b + 1) + " Dynamic Speed (unused)",
                                { 0.0f, 1.0f, 0.01f }, 0.5f, withText (&vantic::percentStr)));

    for (int b = 0; b < 6; ++b)
        layout.add (floatParam (bandId (b, "width"), 6, "Band " + juce::String (b + 1) + " Width",
                                { -1.0f, 1.0f, 0.01f }, 0.0f, withText (&vantic::widthStr)));

    return layout;
}
