#pragma once

#include <juce_core/juce_core.h>

namespace vtc
{
// A reference record's long-term shape on the 1/24-octave grid from 30 Hz.
// Shared through std::shared_ptr and never changed once handed over.
struct ReferenceProfile
{
    static constexpr int maxPoints = 218;

    float medianDb[maxPoints] {};
    float spreadUpDb[maxPoints] {};
    float spreadDownDb[maxPoints] {};
    float detailDb[maxPoints] {};
    int points = 0;
    float seconds = 0.0f;
    float airSpreadUp = 0.0f;
    float airSpreadDown = 0.0f;
    juce::String name;
};
} // namespace vtc
