#pragma once

#include <juce_graphics/juce_graphics.h>
#include <array>

namespace tolvikui
{
// One stroke of a sketched ring, relative to the ring's centre. Angles in
// radians, clockwise from twelve o'clock as juce::Path measures them.
struct SketchArc
{
    float radius;
    float dx, dy;        // offset of the arc's centre
    float gap;           // the part of the turn left open
    float start;         // the arc runs from start to start + 2 pi - gap
    float width;         // stroke width
    float alphaScale;    // multiplies the colour's alpha (1 for the first arc)
};

// The three strokes that sketchCircle draws for a seed: one full-strength
// ring and two fainter, thinner ones, from 17 draws of a small seeded
// generator. The same seed always gives the same arcs. Pure; any thread.
std::array<SketchArc, 3> sketchArcs (int seed, float radius, float thickness);

// A ring that looks drawn by hand around centre. The last argument is
// accepted and has no effect.
void sketchCircle (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour,
                   float thickness, int seed, int);
} // namespace tolvikui
