// The host validation suite: loads the built VST3 the way a host does,
// through JUCE's own VST3 hosting, and checks what a host sees (this file:
// the name, the parameters, processing and a state round trip; the other Host*
// files: life cycle, parameter texts, rates, block sizes and layouts under
// automation, state, the editor). Built as its own executable so the hosting
// switch never reaches the plug-in's modules.
#include "HostSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>
#include "../DesktopFirst.h"
#include <X11/Xlib.h>

namespace
{
int ignoreXErrors (Display*, XErrorEvent*) { return 0; }
using vantichost::loadPlugin;
} // namespace

TEST (Vst3Host, LoadsWithItsNameAndParameters)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr) << "could not load " << VANTIC_VST3_PATH;
    EXPECT_EQ (plugin->getName(), "Tolvik Brellin EQ");

    const auto& params = plugin->getParameters();
    ASSERT_EQ (params.size(), 72);   // the plug-in's own bypass: the wrapper adds none
    EXPECT_EQ (params[0]->getName (100), "Band 1 Freq");
    EXPECT_EQ (params[41]->getName (100), "Bypass");
    EXPECT_EQ (params[71]->getName (100), "Band 6 Width");
    EXPECT_EQ (params[0]->getCurrentValueAsText(), "104 Hz");
    EXPECT_EQ (params[66]->getCurrentValueAsText(), "Brellin");
}

TEST (Vst3Host, ProcessesAndRoundTripsItsState)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int i = 0; i < 512; ++i)
        for (int ch = 0; ch < 2; ++ch)
            buffer.setSample (ch, i, 0.5f * std::sin ((float) i * 0.05f));
    plugin->processBlock (buffer, midi);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));

    auto* gain = plugin->getParameters()[1];
    gain->beginChangeGesture();
    gain->setValueNotifyingHost (0.75f);
    gain->endChangeGesture();
    plugin->processBlock (buffer, midi);

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto fresh = loadPlugin();
    ASSERT_NE (fresh, nullptr);
    fresh->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_NEAR (plugin->getParameters()[1]->getValue(), 0.75f, 1.0e-3f);   // snapped to 0.1 dB
    EXPECT_EQ (fresh->getParameters()[1]->getCurrentValueAsText(), plugin->getParameters()[1]->getCurrentValueAsText());
    EXPECT_EQ (fresh->getParameters()[1]->getCurrentValueAsText(), "+8.5 dB");
    plugin->releaseResources();
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    std::cout << "host validation: base seed " << vantichost::baseSeed()
              << " (set VANTIC_HOST_SEED to run with another)" << std::endl;
    XSetErrorHandler (ignoreXErrors);
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    vantictest::makeDesktopWhileSingleThreaded();
    return RUN_ALL_TESTS();
}
