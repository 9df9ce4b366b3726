/*
 * Turns a seed into three slightly shifted, resized and rotated arcs and strokes them as one ring.
 * sketchArcs passes a single generator by reference through its drawArc calls, so the order of the
 * draws is part of the result: adding, removing or swapping one changes the look of existing
 * seeds. sketchCircle stores nothing and works the arcs out again on each call.
 */
#include "kit/SketchCircle.h"

#include <algorithm>
#include <cstdint>

namespace tolvikui
{
namespace
{
// A linear congruential generator on 64-bit wrapping arithmetic, giving
// floats in [0, 0.99999988].
class SketchRandom
{
public:
    // Widening the sign first and wrapping afterwards gives negative seeds a defined state too: 0
    // starts at 17, 1 at 7936 and -1 at 4294959394.
    explicit SketchRandom (int seed)
        : state (((std::uint64_t) (std::int64_t) seed * 7919u + 17u) & 0xffffffffu) {}

    float next()
    {
        state = state * 0x5DEECE66Dull + 11u;
        // Skips the lowest 16 bits, which repeat after short periods in a generator of this kind.
        const auto bits = (std::uint32_t) (state >> 16);
        // A float cannot hold the largest 32-bit values exactly and rounds them up to 2^32, which
        // would give 1; the cap prevents that.
        return std::min ((float) bits * 0x1p-32f, 0.99999988f);
    }

private:
    std::uint64_t state;
};

SketchArc drawArc (SketchRandom& random, float radius, float width)
{
    constexpr float twoPi = juce::MathConstants<float>::twoPi;
    SketchArc arc {};
    arc.radius = radius + 0.6f * (2.0f * random.next() - 1.0f);
    arc.dx = 0.7f * 0.6f * (2.0f * random.next() - 1.0f);
    arc.dy = 0.7f * 0.6f * (2.0f * random.next() - 1.0f);
    // Leaves 2 to 6 % of the turn open, about 7 to 22 degrees.
    arc.gap = (0.02f + 0.04f * random.next()) * twoPi;
    arc.start = random.next() * twoPi;
    arc.width = width;
    arc.alphaScale = 1.0f;
    return arc;
}
} // namespace

std::array<SketchArc, 3> sketchArcs (int seed, float radius, float thickness)
{
    SketchRandom random (seed);
    std::array<SketchArc, 3> arcs;
    arcs[0] = drawArc (random, radius, thickness);
    for (int i = 1; i < 3; ++i)
    {
        arcs[(size_t) i] = drawArc (random, radius, 0.6f * thickness);
        arcs[(size_t) i].alphaScale = 0.35f + 0.25f * random.next();
    }
    return arcs;
}

void sketchCircle (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour,
                   float thickness, int seed, int)
{
    constexpr float twoPi = juce::MathConstants<float>::twoPi;
    for (const auto& arc : sketchArcs (seed, radius, thickness))
    {
        juce::Path path;
        path.addCentredArc (centre.x + arc.dx, centre.y + arc.dy, arc.radius, arc.radius, 0.0f,
                            arc.start, arc.start + twoPi - arc.gap, true);
        // withMultipliedAlpha rounds to the nearest step and stops at 255.
        g.setColour (colour.withMultipliedAlpha (arc.alphaScale));
        g.strokePath (path, juce::PathStrokeType (arc.width, juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::rounded));
    }
}
} // namespace tolvikui
