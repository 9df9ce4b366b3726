/*
 * Chooses at preprocessing time, widget by widget, between the real header and a small struct with
 * the same name and namespace, so the code using them compiles either way. The InsightStrip block
 * has to come before the InsightNote block, whose constructor takes a strip pointer. Adding a
 * widget header changes the type's definition, so every source that includes this one must be
 * rebuilt together.
 */
#pragma once

// Stand-ins for editor widgets whose own files are not in this tree yet: each
// real header is used when present; otherwise a plain component with the
// members the editor touches, which draws nothing of its own. Remove a
// stand-in once its widget is in.
#include "engine/PluginProcessor.h"
#include "kit/Look.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include <functional>

#if __has_include("widgets/InsightsStrip.h")
 #include "widgets/InsightsStrip.h"
#else
namespace vtcui
{
// Holds the processor by reference, so the processor must outlive it. heardNote starts at -1,
// outside the three note slots, so no slot counts as heard at first.
struct InsightStrip : juce::Component
{
    explicit InsightStrip (VanticAudioProcessor& p) : proc (p) {}
    std::array<vtc::Verdict, 3> notes;
    bool on = false, listening = false, listened = false, promptOpen = false, dragOver = false;
    int heardNote = -1;
    VanticAudioProcessor& proc;
};
} // namespace vtcui
#endif

#if __has_include("widgets/InsightsNote.h")
 #include "widgets/InsightsNote.h"
#else
namespace vtcui
{
struct InsightNote : juce::Component
{
    // Neither the processor nor the strip is owned. The editor declares its strip before its note,
    // so the note is destroyed first and the pointer never outlasts the strip.
    InsightNote (VanticAudioProcessor& p, InsightStrip* s) : proc (p), strip (s) {}
    float promptScale = 1.0f;
    VanticAudioProcessor& proc;
    InsightStrip* strip;
};
} // namespace vtcui
#endif

#if __has_include("widgets/ListenStatus.h")
 #include "widgets/ListenStatus.h"
#else
namespace vtcui
{
struct ListenStatus : juce::Component {};
} // namespace vtcui
#endif

#if __has_include("widgets/LevelBar.h")
 #include "widgets/LevelBar.h"
#else
namespace vtcui
{
struct LevelBar : juce::Component
{
    // Clicks pass through to whatever lies behind, for the bar and any children alike.
    LevelBar() { setInterceptsMouseClicks (false, false); }
};
} // namespace vtcui
#endif

#if __has_include("widgets/FocusMenu.h")
 #include "widgets/FocusMenu.h"
#else
namespace vtcui
{
struct FocusMenu : juce::Component
{
    // Keeps the menu above its sibling components, even those added or brought forward later.
    FocusMenu() { setAlwaysOnTop (true); }
};
} // namespace vtcui
#endif

#if __has_include("widgets/FocusKeys.h")
 #include "widgets/FocusKeys.h"
#else
namespace vtcui
{
// Being inline, the string is one object shared by all the sources that include this header.
inline const juce::String focusTip =
    "What's on the track. Insights uses it to judge what's normal and to name what it hears, and DYN bands use it "
    "to set how quickly they react. On its own it doesn't change the sound.";

// The tooltip base is inherited publicly, which lets a juce::TooltipWindow find the text on the
// component under the mouse. The parameter is accepted but not kept.
struct FocusKeys : juce::Component, juce::SettableTooltipClient
{
    explicit FocusKeys (juce::RangedAudioParameter&) { setTooltip (focusTip); }
};
} // namespace vtcui
#endif

#if __has_include("widgets/BandKeys.h")
 #include "widgets/BandKeys.h"
#else
namespace vtcui
{
struct BandKeys : juce::Component
{
    explicit BandKeys (VanticAudioProcessor&) {}
    // The editor's selectedBand uses the same -1 for no band.
    int selected = -1;
};
} // namespace vtcui
#endif

#if __has_include("widgets/ShapeKeys.h")
 #include "widgets/ShapeKeys.h"
#else
namespace vtcui
{
struct ShapeKeys : juce::Component
{
    explicit ShapeKeys (VanticAudioProcessor&) {}
    int selected = 1;
};
} // namespace vtcui
#endif

#if __has_include("widgets/DynKeys.h")
 #include "widgets/DynKeys.h"
#else
namespace vtcui
{
struct DynKeys : juce::Component
{
    explicit DynKeys (VanticAudioProcessor&) {}
    int selected = 1;
};
} // namespace vtcui
#endif

#if __has_include("widgets/KnobLook.h")
 #include "widgets/KnobLook.h"
#else
namespace brellinui
{
// Overrides nothing, so sliders using it are drawn just as tolvikui::Look draws them.
struct KnobLook : tolvikui::Look {};
} // namespace brellinui
#endif

#if __has_include("widgets/RoundKey.h")
 #include "widgets/RoundKey.h"
#else
namespace brellinui
{
struct RoundKey : juce::Button
{
    // A click flips the toggle state, which is what paintButton reads to choose the colour.
    explicit RoundKey (const juce::String& label) : juce::Button (label) { setClickingTogglesState (true); }
    void paintButton (juce::Graphics& g, bool, bool) override
    {
        g.setColour (getToggleState() ? juce::Colours::orange : juce::Colours::lightgrey);
        // The disc keeps its size whatever the bounds are: an 18-unit disc in a 60 x 38 key leaves
        // 21 at each side and 10 above and below. The whole rectangle still takes clicks.
        g.fillEllipse (getLocalBounds().toFloat().withSizeKeepingCentre (keySize, keySize));
    }
    float keySize = 18.0f;
    std::function<void()> onRightClick;
};
} // namespace brellinui
#endif

#if __has_include("widgets/RouteKey.h")
 #include "widgets/RouteKey.h"
#else
namespace brellinui
{
// Unlike RoundKey, this doesn't turn on clicking-toggles, so a click leaves no lasting state and
// only the pressed colour shows.
struct RouteKey : juce::Button
{
    RouteKey (const juce::String& label, bool led) : juce::Button (label), hasLed (led) {}
    void paintButton (juce::Graphics& g, bool, bool down) override
    {
        g.setColour (down ? juce::Colour (0xff2f6fa8) : juce::Colour (0xff3a86c8));
        g.fillRect (getLocalBounds().reduced (2));
        g.setColour (juce::Colours::white);
        g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centred, false);
    }
    const bool hasLed;
    // Empty until assigned, and calling an empty std::function throws, so test it before the call.
    std::function<bool()> isLit;
};
} // namespace brellinui
#endif

#if __has_include("widgets/FocusSelect.h")
 #include "widgets/FocusSelect.h"
#else
namespace brellinui
{
struct FocusSelect : juce::Component, juce::SettableTooltipClient
{
    explicit FocusSelect (juce::RangedAudioParameter&) {}
    // Receives the rectangle the menu should open against, the same signature as the focus keys'
    // onOpenMenu.
    std::function<void (juce::Rectangle<int>)> onOpenMenu;
    juce::StringArray names;
};
} // namespace brellinui
#endif

#if __has_include("widgets/ReferenceBar.h")
 #include "widgets/ReferenceBar.h"
#else
namespace brellinui
{
struct ReferenceBar : juce::Component, juce::SettableTooltipClient {};
} // namespace brellinui
#endif
