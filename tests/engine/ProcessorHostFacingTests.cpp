/*
 * Builds real processors and checks the answers a host gets from them: fixed identity and
 * capability values, the bus layouts accepted, and the state before any playback. Each test makes
 * its own processor and never prepares it, so the values come from construction alone.
 */
#include "engine/PluginProcessor.h"
#include <gtest/gtest.h>

// What a host sees of the processor apart from its parameters.

TEST (ProcessorHostFacing, NameProgramsMidiAndTail)
{
    VanticAudioProcessor p;
    EXPECT_EQ (p.getName(), "Tolvik Brellin EQ");
    EXPECT_EQ (p.getNumPrograms(), 1);
    // With one program, indices 3 and 7 are out of range: selecting 3 must leave 0 current, and 7
    // still gets a name.
    p.setCurrentProgram (3);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (7), "Default");
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_FALSE (p.supportsDoublePrecisionProcessing());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (p.hasEditor());
}

TEST (ProcessorHostFacing, BusLayouts)
{
    using Set = juce::AudioChannelSet;
    struct Row { Set in; Set out; bool hasInput; bool accepted; };
    const Row rows[] = {
        { Set::mono(), Set::mono(), true, true },
        { Set::stereo(), Set::stereo(), true, true },
        { Set::mono(), Set::stereo(), true, false },
        { Set::stereo(), Set::mono(), true, false },
        { Set::disabled(), Set::stereo(), false, false },
        { Set::create5point1(), Set::create5point1(), true, false },
    };

    VanticAudioProcessor p;
    for (const auto& r : rows)
    {
        juce::AudioProcessor::BusesLayout layout;
        // Without an input the bus list stays empty, so Set::disabled() in that row only feeds the
        // failure message.
        if (r.hasInput)
            layout.inputBuses.add (r.in);
        layout.outputBuses.add (r.out);
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), r.accepted)
            << r.in.getDescription() << " -> " << r.out.getDescription();
    }
}

TEST (ProcessorHostFacing, FreshProcessorDefaults)
{
    VanticAudioProcessor p;
    ASSERT_NE (p.getBypassParameter(), nullptr);
    EXPECT_EQ (dynamic_cast<juce::AudioProcessorParameterWithID*> (p.getBypassParameter())->paramID, "bypass");
    // The fallback is true, so false proves that the property exists and is off; a missing one
    // would fail here.
    EXPECT_FALSE ((bool) p.apvts.state.getProperty ("insights", true));
    EXPECT_FALSE (p.apvts.state.hasProperty ("refLine"));
    for (auto& t : p.learnedThreshold)
        EXPECT_EQ (t.load(), -1000.0f);
    EXPECT_EQ (p.listenState.load(), 0);
    EXPECT_TRUE (p.matchResetRequest.load());
    EXPECT_EQ (p.sampleRate.load(), 48000.0);
    for (auto* raw : p.rawParams)
        EXPECT_NE (raw, nullptr);
    EXPECT_EQ (p.getTotalNumInputChannels(), 2);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
}
