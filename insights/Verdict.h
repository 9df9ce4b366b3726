#pragma once

#include <juce_core/juce_core.h>
#include <cstdint>

namespace vtc
{
// One Insights suggestion as a plain value: the proposed move, the measures
// attached to it, its place in the list shown and its three texts.
struct Verdict
{
    bool valid = false;        // the slot holds a verdict to show
    bool infoOnly = true;      // a message only: no move
    int32_t kind = 0;          // 0 bell on a mid band, 1 low shelf, 2 high shelf, 3 high-pass, 4 low-pass
    float hz = 1000.0f;
    float gainDb = 0.0f;
    float q = 1.0f;
    bool shelf = false;        // a second move on the high shelf comes with it
    int32_t shelfKind = 2;
    float shelfHz = 10000.0f;
    float shelfGainDb = 0.0f;
    float shelfQ = 1.0f;
    float score = 0.0f;
    float hearGainDb = 0.0f;   // level at which HEAR plays the soloed area
    bool first = false;        // the lead verdict of the set shown
    int32_t number = 0;        // 1-based place in the list shown; 0 not numbered
    int32_t strength = -1;     // -1 none, 0 LISTEN, 1 STANDS OUT, 2 A LOT
    bool dynamic = false;      // the area comes and goes during the listen
    float swingDb = 0.0f;
    juce::String title;
    juce::String text;
    juce::String move;
};
} // namespace vtc
