// Shared pieces of the host validation suite: loading the built VST3 through
// JUCE's VST3 hosting, the run's seed, test signals, and the plug-in's own
// state record as seen through the host's state wrapper.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>

namespace vantichost
{
// Loads a fresh instance of the built VST3; nullptr (with a test failure) when
// it cannot be loaded.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (double rate = 48000.0, int block = 512);

// The run's base seed: VANTIC_HOST_SEED when set, else a fixed value. Each
// test derives its own seed from it and its name, so one failing test can be
// repeated alone with the same numbers.
std::uint64_t baseSeed();
std::uint64_t seedFor (const std::string& testName);

// "seed N (VANTIC_HOST_SEED=B)" for failure messages.
std::string seedText (std::uint64_t seed);

using Rng = std::mt19937_64;

enum class Signal
{
    silence,
    fullScaleNoise,
    dc,
    impulses,
    denormals
};

const char* signalName (Signal);

// Fills channels [0, numChannels) of `buffer`, samples [0, numSamples), with
// the signal continuing from sample index `position`.
void fillSignal (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples,
                 Signal signal, std::int64_t position, Rng& rng);

// +36 dBFS: the most a host may get back from full-scale input, beyond the
// boosts the settings themselves ask for.
constexpr float outputCeiling = 63.0957f;

// The sum of every boost the current settings ask for, in dB: input and
// output gain and each band's gain, where above 0 dB (read from their texts,
// as a host shows them). The controls alone reach far beyond +36 dB (input
// and output +18 dB each, bands up to +20 dB), so the ceiling is counted
// from what they ask for; what grows beyond it is a fault of the filters.
float settingsBoostDb (juce::AudioPluginInstance& plugin);

// Every parameter as "name: text", for failure messages.
std::string describeSettings (juce::AudioPluginInstance& plugin);

// Every boost control at its top at once: for checks made while another
// thread moves the controls, where only finite, bounded output can be asked.
constexpr float allBoostsDb = 160.0f;

// The first sample that is not finite or reaches the ceiling (raised by
// boostDb), as text; empty when every sample is fine.
std::string findBadSample (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples,
                           float boostDb = 0.0f);

// Moves `count` randomly chosen parameters to random normalised values, as a
// host's automation lane does.
void automateRandomly (juce::AudioPluginInstance& plugin, Rng& rng, int count);

// The bytes the plug-in itself wrote inside a host state (the VST3 component
// state); empty when there is none.
juce::MemoryBlock componentState (const juce::MemoryBlock& hostState);

// A host state whose component state is exactly `pluginBytes`, as a host
// restoring a saved project passes it on.
juce::MemoryBlock hostStateWith (const juce::MemoryBlock& pluginBytes);

// Compares two component states: equal bytes, or equal records whose numbers
// differ at most by one unit in the last place of a float (log-law values move
// by that much through JUCE's parameter tree). Returns an empty string when
// they match, else the first difference.
std::string compareStates (const juce::MemoryBlock& a, const juce::MemoryBlock& b);

// Pumps the message loop for the given time.
void pumpMessages (int milliseconds);
} // namespace vantichost
