#pragma once

// Shared helpers of the kit's tests: rendering into images and reading the
// pixels back, synthesized mouse events, and a processor whose real
// parameters the widgets bind to.
#include "engine/PluginProcessor.h"
#include "engine/ParamUndo.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>

namespace kittest
{
// An opaque image of the given background with something drawn on it.
template <typename Draw>
juce::Image render (int w, int h, juce::Colour background, Draw&& draw)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.fillAll (background);
    draw (g);
    return image;
}

// A colour drawn over another with a given pixel coverage.
inline juce::Colour over (juce::Colour below, juce::Colour above, float coverage = 1.0f)
{
    return below.overlaidWith (above.withMultipliedAlpha (coverage));
}

inline ::testing::AssertionResult colourNear (juce::Colour actual, juce::Colour expected, int tolerance)
{
    const int d = juce::jmax (std::abs ((int) actual.getRed() - (int) expected.getRed()),
                              std::abs ((int) actual.getGreen() - (int) expected.getGreen()),
                              std::abs ((int) actual.getBlue() - (int) expected.getBlue()),
                              std::abs ((int) actual.getAlpha() - (int) expected.getAlpha()));
    if (d <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << actual.toString() << ", expected " << expected.toString()
                                         << " (off by " << d << ", tolerance " << tolerance << ")";
}

// One row of a pixel table: what the point shows, where, and its colour.
struct Px
{
    const char* what;
    int x, y;
    juce::Colour expected;
    int tolerance = 2;
};

inline void expectPixels (const juce::Image& image, std::initializer_list<Px> rows)
{
    for (const auto& r : rows)
        EXPECT_TRUE (colourNear (image.getPixelAt (r.x, r.y), r.expected, r.tolerance))
            << r.what << " at (" << r.x << ", " << r.y << ")";
}

// How far a pixel has gone from the background towards an ink (0..1), and
// how far it sits off the straight line between the two (0 for a pixel that
// is a pure mix of background and ink).
struct Ink
{
    float coverage;
    float offLine;
};

inline Ink inkAt (const juce::Image& image, int x, int y, juce::Colour background, juce::Colour ink)
{
    const auto p = image.getPixelAt (x, y);
    const float d[3] = { (float) ink.getRed() - background.getRed(), (float) ink.getGreen() - background.getGreen(),
                         (float) ink.getBlue() - background.getBlue() };
    const float q[3] = { (float) p.getRed() - background.getRed(), (float) p.getGreen() - background.getGreen(),
                         (float) p.getBlue() - background.getBlue() };
    const float dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const float t = dd > 0.0f ? (q[0] * d[0] + q[1] * d[1] + q[2] * d[2]) / dd : 0.0f;
    float off = 0.0f;
    for (int i = 0; i < 3; ++i)
        off = juce::jmax (off, std::abs (q[i] - t * d[i]));
    return { t, off };
}

// The pixel of an area that differs most from the background: inside a
// glyph's stem it is the text colour itself.
inline juce::Colour strongestInk (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    juce::Colour best = background;
    int bestDistance = -1;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            const int d = std::abs ((int) p.getRed() - background.getRed())
                        + std::abs ((int) p.getGreen() - background.getGreen())
                        + std::abs ((int) p.getBlue() - background.getBlue());
            if (d > bestDistance)
            {
                bestDistance = d;
                best = p;
            }
        }
    return best;
}

// The first row of an area holding any pixel other than the background, or -1.
inline int firstInkRow (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (! colourNear (image.getPixelAt (x, y), background, 8))
                return y;
    return -1;
}

inline bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// A mouse event as the framework would deliver it to a component.
inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position,
                                 juce::ModifierKeys mods = {}, juce::Point<float> downPosition = { -1.0f, -1.0f },
                                 bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                             downPosition.x < 0.0f ? position : downPosition, now, 1, dragged);
}

inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys leftButtonWithShift { juce::ModifierKeys::leftButtonModifier
                                                      | juce::ModifierKeys::shiftModifier };

// Counts a parameter's gestures and value changes.
struct GestureCount : juce::AudioProcessorParameter::Listener
{
    explicit GestureCount (juce::AudioProcessorParameter& p) : param (p) { param.addListener (this); }
    ~GestureCount() override { param.removeListener (this); }

    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }

    juce::AudioProcessorParameter& param;
    int begins = 0, ends = 0, changes = 0;
};

// Counts the repaints a component asks for, with or without a window.
struct RepaintCount : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { ++count; ++whole; return true; }
    bool invalidate (const juce::Rectangle<int>&) override { ++count; return true; }
    void releaseResources() override {}

    int count = 0;   // every repaint asked for
    int whole = 0;   // those of the whole component
};

// A processor with the real parameter set; widgets bind to its parameters.
class ProcessorFixture : public ::testing::Test
{
protected:
    juce::RangedAudioParameter& param (const char* id)
    {
        auto* p = processor.apvts.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    float raw (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); }

    // Undo steps recorded so far, after committing any pending gesture group.
    int undoSteps()
    {
        processor.undo->commitNow();
        return processor.undo->undoManager.getUndoDescriptions().size();
    }

    VanticAudioProcessor processor;
};

// Whether an X display is there for tests that open real windows.
inline bool haveDisplay()
{
    const char* d = std::getenv ("DISPLAY");
    return d != nullptr && *d != 0;
}

inline void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }
} // namespace kittest
