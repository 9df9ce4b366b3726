#pragma once

// Shared helpers of the editor widgets' tests, on top of the kit's: mouse
// sequences in the order JUCE 7 delivers them, wheel notches, renders of a
// component, an undo counter that lets the recorder's posted commits arrive
// as they would in a window, and real windows under Xvfb driven by xdotool.
//
// Time-dependent drawing is pinned through the widgets' own members (for
// the graph: lastLevelMs, messageUntilMs), never by waiting.
#include "kit/KitTestSupport.h"
#include "engine/ParameterIds.h"
#include "widgets/Graph.h"

#include <cmath>
#include <cstdlib>
#include <vector>

// JUCE's own step of its message loop (juce_events; not in a public header):
// dispatches one pending message, or returns false at once when none waits.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace widgettest
{
using kittest::colourNear;
using kittest::haveDisplay;
using kittest::pump;

//==============================================================================
// Mouse events. Positions are in the component's coordinates.
inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> position, juce::Point<float> downPosition,
                                    int clicks = 1, bool dragged = false,
                                    juce::ModifierKeys mods = kittest::leftButton)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                             downPosition, now, clicks, dragged);
}

// Lets posted messages (the undo recorder's commits) be delivered, as the
// message loop of a window would between two mouse events.
inline void deliverMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

// Drives one component the way JUCE 7 calls it: down, drags, up; a double
// click is down, up, down (2 clicks), up, then mouseDoubleClick.
struct Mouse
{
    explicit Mouse (juce::Component& c) : component (c) {}

    void move (juce::Point<float> p)
    {
        component.mouseMove (mouseEvent (component, p, p, 1, false, {}));
    }

    void exit (juce::Point<float> p)
    {
        component.mouseExit (mouseEvent (component, p, p, 1, false, {}));
    }

    void down (juce::Point<float> p, int clicks = 1)
    {
        pressAt = p;
        clickCount = clicks;
        component.mouseDown (mouseEvent (component, p, p, clicks));
        if (pumpBetween)
            deliverMessages();
    }

    void dragTo (juce::Point<float> p)
    {
        component.mouseDrag (mouseEvent (component, p, pressAt, clickCount, true));
        if (pumpBetween)
            deliverMessages();
    }

    void up (juce::Point<float> p)
    {
        component.mouseUp (mouseEvent (component, p, pressAt, clickCount, p != pressAt, {}));
        if (pumpBetween)
            deliverMessages();
    }

    void click (juce::Point<float> p)
    {
        down (p);
        up (p);
    }

    // The whole press: down at the first point, a drag through every other
    // point, up at the last.
    void drag (std::initializer_list<juce::Point<float>> path)
    {
        std::vector<juce::Point<float>> points (path);
        down (points.front());
        for (size_t i = 1; i < points.size(); ++i)
            dragTo (points[i]);
        up (points.back());
    }

    void doubleClick (juce::Point<float> p)
    {
        down (p, 1);
        up (p);
        down (p, 2);
        up (p);
        component.mouseDoubleClick (mouseEvent (component, p, p, 2, false, {}));
        if (pumpBetween)
            deliverMessages();
    }

    // One wheel movement; an X11 notch is +-50/256.
    void wheel (juce::Point<float> p, float deltaY)
    {
        juce::MouseWheelDetails w;
        w.deltaX = 0.0f;
        w.deltaY = deltaY;
        w.isReversed = false;
        w.isSmooth = false;
        w.isInertial = false;
        component.mouseWheelMove (mouseEvent (component, p, p, 1, false, {}), w);
        if (pumpBetween)
            deliverMessages();
    }

    static constexpr float notch = 50.0f / 256.0f;

    juce::Component& component;
    bool pumpBetween = true;   // deliver posted messages after every event, as a window does
    juce::Point<float> pressAt;
    int clickCount = 1;
};

//==============================================================================
// A render of a component at its bounds, on an opaque black background.
inline juce::Image render (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    c.paintEntireComponent (g, false);
    return image;
}

// Copies one render into a gallery picture with a caption above it.
inline void pasteWithCaption (juce::Graphics& g, const juce::Image& image, int x, int y, const juce::String& caption)
{
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (13.0f));
    g.drawText (caption, x, y, image.getWidth(), 16, juce::Justification::centredLeft, false);
    g.drawImageAt (image, x, y + 18);
}

// Writes a PNG next to the test program (the build folder's tests/ folder
// is the working directory of ctest; the file goes to the build folder).
inline juce::File writeGalleryPng (const juce::Image& image, const juce::String& name)
{
    auto dir = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    if (dir.getFileName() == "tests")
        dir = dir.getParentDirectory();
    auto file = dir.getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    EXPECT_TRUE (out.openedOk() && png.writeImageToStream (image, out)) << file.getFullPathName();
    return file;
}

//==============================================================================
// Undo steps as the recorder has them, after posted commits were delivered.
// Grouping tests use this, never commitNow(): committing by hand would hide
// a commit that arrived in the middle of a gesture.
struct UndoCounter
{
    explicit UndoCounter (VanticAudioProcessor& p) : processor (p) {}

    int steps()
    {
        for (int i = 0; i < 5; ++i)
            deliverMessages();
        return processor.undo->undoManager.getUndoDescriptions().size();
    }

    // One undo key press; returns whether there was a step.
    bool undoStep()
    {
        const bool done = processor.undo->undoStep();
        deliverMessages();
        return done;
    }

    VanticAudioProcessor& processor;
};

//==============================================================================
// A real processor with the graph on it, 510 x 200 unless resized.
class GraphFixture : public ::testing::Test
{
protected:
    GraphFixture()
    {
        graph.setBounds (0, 0, 510, 200);
        graph.onBandSelected = [this] (int n) { selections.push_back (n); };
        graph.onHover = [this] (int v) { hovers.push_back (v); };
        processor.undo->undoManager.clearUndoHistory();
    }

    juce::RangedAudioParameter& param (const juce::String& id)
    {
        auto* p = processor.apvts.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    float raw (const juce::String& id) { return processor.apvts.getRawParameterValue (id)->load(); }
    float band (int b, const char* name) { return raw (vantic::bandId (b, name)); }

    // Sets a parameter outside any gesture (not recorded as an undo step).
    void setRaw (const juce::String& id, float v)
    {
        auto& p = param (id);
        p.setValueNotifyingHost (p.convertTo0to1 (v));
    }
    void setBand (int b, const char* name, float v) { setRaw (vantic::bandId (b, name), v); }

    // The plot and axes of the graph's current size.
    juce::Rectangle<float> plot() const { return vtcui::Graph::plotFor (graph.getWidth(), graph.getHeight()); }
    float x (double hz) const { return vtcui::Graph::xForHz (plot(), hz); }
    float y (double db) const { return vtcui::Graph::yForDb (plot(), db); }
    juce::Point<float> at (double hz, double db) const { return { x (hz), y (db) }; }

    // Paints once (so the graph has its plot and display curve).
    juce::Image paintNow()
    {
        graph.displayValid = false;
        return render (graph);
    }

    VanticAudioProcessor processor;
    vtcui::Graph graph { processor };
    Mouse mouse { graph };
    UndoCounter undo { processor };
    std::vector<int> selections, hovers;
};

//==============================================================================
// Real windows: the X pointer through xdotool.
inline bool xdotool (const juce::String& args)
{
    return std::system (("xdotool " + args).toRawUTF8()) == 0;
}

inline juce::String screenAt (juce::Component& c, juce::Point<float> local)
{
    const auto p = c.localPointToGlobal (local.roundToInt());
    return juce::String (p.x) + " " + juce::String (p.y);
}

// Waits, pumping messages, until the condition holds or two seconds pass.
template <typename Condition>
bool await (Condition&& condition)
{
    for (int i = 0; i < 80; ++i)
    {
        if (condition())
            return true;
        pump (25);
    }
    return condition();
}
} // namespace widgettest
