#pragma once

// Shared helpers of the editor's tests: a real processor with its editor,
// the editor's timer driven by hand, an in-memory trace stream, design-space
// geometry and PNGs written next to the test program.
#include "editor/PluginEditor.h"
#include "kit/KitTestSupport.h"

#include <gtest/gtest.h>

// Declared a friend by the editor: runs its timer's tick by hand.
struct EditorTestAccess
{
    static void tick (VanticAudioProcessorEditor& e) { e.timerCallback(); }
    static void stopTimer (VanticAudioProcessorEditor& e) { e.stopTimer(); }

    // Ticks through the whole start-up (gate, reveal, slices) without
    // waiting for warm fonts: the gate's 1.5 s limit is moved into the past.
    static void finishStartup (VanticAudioProcessorEditor& e)
    {
        for (int i = 0; i < 500 && ! e.startupDone; ++i)
        {
            if (! e.contentShown && e.gateStartMs != 0.0)
                e.gateStartMs -= 1500.0;
            e.timerCallback();
        }
    }
};

namespace editortest
{
// A stream the trace writes to while the test reads what it wrote. The trace
// owns the stream; the test keeps a pointer for as long as the trace lives.
// The trace writes from any thread that marks (the analysis worker among
// them) and the test reads on its own, so both sides hold the stream's lock.
struct TraceCapture
{
    struct LockedStream final : juce::OutputStream
    {
        void flush() override {}
        bool setPosition (juce::int64) override { return false; }
        juce::int64 getPosition() override
        {
            const juce::ScopedLock sl (lock);
            return (juce::int64) memory.getDataSize();
        }
        bool write (const void* data, size_t size) override
        {
            const juce::ScopedLock sl (lock);
            return memory.write (data, size);
        }
        juce::String text() const
        {
            const juce::ScopedLock sl (lock);
            return memory.toString();
        }
        juce::CriticalSection lock;
        juce::MemoryOutputStream memory;
    };

    explicit TraceCapture (VanticAudioProcessor& p)
    {
        auto s = std::make_unique<LockedStream>();
        stream = s.get();
        p.trace->attachOutput (std::move (s));
    }
    juce::String text() const { return stream->text(); }
    // The marks written so far, without their time stamps. The analysis
    // worker's own marks ("worker: ...", a first frame or a slow one) land
    // whenever its thread gets there, so they are left out: the tests hold
    // the order of what the message and audio threads mark.
    juce::StringArray marks() const
    {
        juce::StringArray lines;
        lines.addLines (text());
        lines.removeEmptyStrings();
        juce::StringArray result;
        for (const auto& line : lines)
            if (auto mark = line.fromFirstOccurrenceOf (" ms  ", false, false); ! mark.startsWith ("worker: "))
                result.add (mark);
        return result;
    }
    LockedStream* stream;
};

inline std::unique_ptr<VanticAudioProcessorEditor> makeEditor (VanticAudioProcessor& p)
{
    return std::unique_ptr<VanticAudioProcessorEditor> (
        dynamic_cast<VanticAudioProcessorEditor*> (p.createEditor()));
}

// A child's bounds as drawn in the editor's (window) coordinates.
inline juce::Rectangle<float> inEditor (VanticAudioProcessorEditor& e, juce::Component& child)
{
    return e.getLocalArea (&child, child.getLocalBounds().toFloat());
}

// A whole-editor snapshot at its current size.
inline juce::Image snapshot (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

inline juce::File pngFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory()
        .getChildFile ("editor-png");
}

inline void writePng (const juce::Image& image, const juce::String& name)
{
    auto f = pngFolder().getChildFile (name);
    f.getParentDirectory().createDirectory();
    f.deleteFile();
    juce::FileOutputStream out (f);
    juce::PNGImageFormat png;
    EXPECT_TRUE (out.openedOk() && png.writeImageToStream (image, out)) << f.getFullPathName();
}

// The bounding box of every pixel in area that differs from what the panel
// alone (background colour, allowing for the grain) shows.
inline juce::Rectangle<int> inkBox (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background,
                                    int tolerance = 24)
{
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (! kittest::colourNear (image.getPixelAt (x, y), background, tolerance))
            {
                x0 = std::min (x0, x);
                y0 = std::min (y0, y);
                x1 = std::max (x1, x);
                y1 = std::max (y1, y);
            }
    if (x0 == INT_MAX)
        return {};
    return { x0, y0, x1 - x0 + 1, y1 - y0 + 1 };
}

inline float brightness (juce::Colour c) { return (c.getRed() + c.getGreen() + c.getBlue()) / 3.0f; }
} // namespace editortest
