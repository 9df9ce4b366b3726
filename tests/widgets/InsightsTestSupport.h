#pragma once

// Shared helpers of the Insights strip and note tests: notes made through the
// processor's own verdict set, a strip and a note on a real processor, and
// renders of either into an image.
#include "kit/KitTestSupport.h"
#include "widgets/InsightsStrip.h"
#include "widgets/InsightsNote.h"
#include "insights/InsightsTexts.h"
#include "insights/ReferenceProfile.h"

#include <array>
#include <memory>
#include <vector>

namespace insightstest
{
using namespace kittest;

// A finding as the detection lists it: a cut at hz with its texts.
inline vtc::Verdict finding (float hz, float gainDb = -3.0f, float q = 2.5f, int strength = 1)
{
    vtc::Verdict v;
    v.valid = true;
    v.infoOnly = false;
    v.kind = 0;
    v.hz = hz;
    v.gainDb = gainDb;
    v.q = q;
    v.strength = strength;
    v.score = 1.0f;
    v.title = "Ring at " + vtc::hzText (hz);
    v.text = "A narrow build-up that rings under the notes.";
    v.move = "Try cutting " + juce::String (juce::roundToInt (-gainDb)) + " dB at " + vtc::hzText (hz);
    return v;
}

// One region slot of a reference comparison: actionable, or close to the
// reference (information only).
inline vtc::Verdict region (bool actionable, float hz, float gainDb = 2.0f)
{
    vtc::Verdict v;
    v.valid = true;
    v.infoOnly = ! actionable;
    v.number = 0;
    v.hz = hz;
    v.gainDb = actionable ? gainDb : 0.0f;
    v.q = 0.7f;
    v.kind = hz < 200.0f ? 1 : (hz > 5000.0f ? 2 : 0);
    v.strength = actionable ? 1 : -1;
    if (actionable)
    {
        v.title = "Less body than the reference";
        v.text = "This region sits under the reference's normal range.";
        v.move = "Try boosting 2 dB at " + vtc::hzText (hz);
    }
    else
    {
        v.title = "Close to the reference";
        v.text = "This region sits within the reference's normal range.";
    }
    return v;
}

// The notes the editor's timer would fetch after the detection listed these
// findings (empty places are filled with numbered information notes).
inline std::array<vtc::Verdict, 3> candidateNotes (VanticAudioProcessor& p, std::vector<vtc::Verdict> ranked)
{
    p.publishVerdicts ({}, std::move (ranked), true);
    return p.getVerdicts();
}

// The notes of a reference comparison: the three region slots as they are.
inline std::array<vtc::Verdict, 3> referenceNotes (VanticAudioProcessor& p, const std::array<vtc::Verdict, 3>& slots)
{
    p.publishVerdicts (slots, {}, false);
    return p.getVerdicts();
}

// Holds a reference profile on the processor (or drops it).
inline void holdReference (VanticAudioProcessor& p, bool hold)
{
    auto profile = hold ? std::make_shared<vtc::ReferenceProfile>() : nullptr;
    if (profile != nullptr)
        profile->name = "Finished Record";
    const juce::SpinLock::ScopedLockType sl (p.referenceLock);
    p.reference = profile;
}

// The reference loader's state as the prompt reads it. Nothing runs the
// loader's thread in these tests; the state is set by hand and put back.
inline void loaderShows (VanticAudioProcessor& p, int state, float progress = 0.0f, const juce::String& text = {})
{
    {
        const juce::SpinLock::ScopedLockType sl (p.referenceLoader.lock);
        p.referenceLoader.name = state == 1 ? text : juce::String();
        p.referenceLoader.message = state == 2 ? text : juce::String();
    }
    p.referenceLoader.progress = progress;
    p.referenceLoader.state = state;
}

inline void setFocus (VanticAudioProcessor& p, int focus)
{
    auto* param = p.apvts.getParameter ("focus");
    param->setValueNotifyingHost (param->convertTo0to1 ((float) focus));
}

// A component's own painting on a transparent image of its size.
inline juce::Image paintOf (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paint (g);
    return image;
}

// A component's own painting over an opaque background.
inline juce::Image paintOn (juce::Component& c, juce::Colour background)
{
    return render (c.getWidth(), c.getHeight(), background, [&c] (juce::Graphics& g) { c.paint (g); });
}

// Whether some pixel of an area is the ink (within a tolerance): text set in
// that colour has full-coverage pixels inside its stems.
inline ::testing::AssertionResult hasInk (const juce::Image& image, juce::Rectangle<int> area, juce::Colour ink,
                                          int tolerance = 12)
{
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (colourNear (image.getPixelAt (x, y), ink, tolerance))
                return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no " << ink.toString() << " in " << area.toString()
                                         << "; strongest is " << strongestInk (image, area, image.getPixelAt (area.getX(), area.getY())).toString();
}

// Whether an area holds nothing but its background.
inline ::testing::AssertionResult blank (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (! colourNear (image.getPixelAt (x, y), background, 3))
                return ::testing::AssertionFailure() << image.getPixelAt (x, y).toString() << " at (" << x << ", " << y
                                                     << ") in " << area.toString();
    return ::testing::AssertionSuccess();
}

// The smallest rectangle holding every pixel of an area that stands out from
// the background (empty when none does).
inline juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    juce::Rectangle<int> bounds;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (! colourNear (image.getPixelAt (x, y), background, 24))
                bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });
    return bounds;
}

// A strip on a real processor, on and listened, 400 x 30.
class StripFixture : public ProcessorFixture
{
protected:
    void SetUp() override
    {
        strip.setBounds (0, 0, 400, 30);
        strip.setVisible (true);   // repaints are asked only of visible components
        strip.on = true;
        strip.listened = true;
    }

    void TearDown() override
    {
        loaderShows (processor, 0);
        holdReference (processor, false);
    }

    void up (juce::Point<float> p, bool dragged = false)
    {
        strip.mouseUp (mouseAt (strip, p, {}, dragged ? p - juce::Point<float> (8.0f, 0.0f) : p, dragged));
    }

    void move (juce::Point<float> p) { strip.mouseMove (mouseAt (strip, p)); }

    // The card has shown its note for long: no fade-in left.
    void settled()
    {
        strip.lastHz = strip.notes[(size_t) strip.cur()].hz;
        strip.fadeStartMs = juce::Time::getMillisecondCounterHiRes() - 10000.0;
    }

    vtcui::InsightStrip strip { processor };
};
// A note over a strip on a real processor, 524 x 198 as the layout places
// it, with Insights on and the listen finished.
class NoteFixture : public StripFixture
{
protected:
    void SetUp() override
    {
        StripFixture::SetUp();
        note.setBounds (0, 0, 524, 198);
        note.setVisible (true);
        note.promptScale = 524.0f / 360.0f;
    }

    void TearDown() override
    {
        StripFixture::TearDown();
        processor.listenSeconds = 0.0f;
        processor.listenProgress = 0.0f;
    }

    void noteUp (juce::Point<float> p) { note.mouseUp (mouseAt (note, p)); }
    void noteMove (juce::Point<float> p) { note.mouseMove (mouseAt (note, p)); }

    vtcui::InsightNote note { processor, &strip };
};
} // namespace insightstest
