// Draws the console controls, the pop-up list, the meters, the listen status
// and the key rows in their states into one picture next to the test program
// (widgets-console-gallery.png), for people to look at. The widgets' own
// tests hold the pixel checks.
#include "widgets/BandKeys.h"
#include "widgets/ConsolePalette.h"
#include "widgets/DynKeys.h"
#include "widgets/FocusKeys.h"
#include "widgets/FocusMenu.h"
#include "widgets/FocusSelect.h"
#include "widgets/KnobLook.h"
#include "widgets/LevelBar.h"
#include "widgets/ListenStatus.h"
#include "widgets/ReferenceBar.h"
#include "widgets/RoundKey.h"
#include "widgets/RouteKey.h"
#include "widgets/ShapeKeys.h"
#include "widgets/ConsoleTestSupport.h"
#include "engine/Focus.h"
#include "engine/ParameterIds.h"
#include "kit/Fonts.h"
#include "kit/Palette.h"

namespace
{
using namespace consoletest;
namespace col = brellinui::col;
namespace c = tolvikui::colours;

// Keys drawn in a given hover and down state without a mouse.
struct ShownRoundKey : brellinui::RoundKey
{
    using RoundKey::RoundKey;
    // Hands the two flags straight to the inherited paint routine, so the picture depends on the
    // caller and not on where the pointer is.
    void show (juce::Graphics& g, bool highlighted, bool down) { paintButton (g, highlighted, down); }
};

struct ShownRouteKey : brellinui::RouteKey
{
    using RouteKey::RouteKey;
    void show (juce::Graphics& g, bool highlighted, bool down) { paintButton (g, highlighted, down); }
};

// One image and one Graphics serve the whole picture, and the helpers below draw through g. They
// work in gallery coordinates and need g to exist, so none may be called once the test has reset
// it.
struct ConsoleGallery : ProcessorFixture
{
    void caption (const juce::String& s, int x, int y, int w = 140, juce::Colour colour = col::inkDim)
    {
        tolvikui::text (*g, s, juce::Rectangle<int> (x, y, w, 14).toFloat(), tolvikui::sans (8.0f, 1, 0.0f), colour,
                        juce::Justification::centredLeft);
    }

    // Moves the origin to (x, y) for one drawing call. The saved state puts origin, clip and
    // colour back afterwards; without it the offsets would add up from one control to the next.
    template <typename Draw>
    void at (int x, int y, Draw&& draw)
    {
        juce::Graphics::ScopedSaveState save (*g);
        g->setOrigin (x, y);
        draw (*g);
    }

    // Paints from the component's own top left corner, so its position in a parent plays no part
    // and x, y alone place it. No window is needed.
    void component (juce::Component& comp, int x, int y)
    {
        at (x, y, [&comp] (juce::Graphics& gg) { comp.paintEntireComponent (gg, false); });
    }

    // Takes v in the parameter's own units, such as 4 for a gain, and converts it because the host
    // call expects 0 to 1. The id must name an existing parameter.
    void set (const juce::String& id, float v)
    {
        auto* p = processor.apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (v));
    }

    // Declared before g, which draws into it, so the image is built first and destroyed last. It
    // starts fully transparent.
    juce::Image image { juce::Image::ARGB, 1500, 1010, true };
    std::unique_ptr<juce::Graphics> g = std::make_unique<juce::Graphics> (image);
    brellinui::KnobLook knobLook;
};

// The sections run from top to bottom and share one processor, so parameters set in one stay set
// for the next. The focus, for example, is still 3 from the selector loop when the focus keys are
// drawn at the end.
TEST_F (ConsoleGallery, EveryConsoleControlInItsStates)
{
    g->fillAll (col::panel);

    // Knobs at the panel's four sizes, with their ticks, marks and caps.
    {
        // Angles run clockwise from straight up. The sweep is 300 degrees, so position 0.5 gives
        // 210 + 150 = 360 and points straight up.
        const float start = juce::degreesToRadians (210.0f), end = juce::degreesToRadians (510.0f);
        // This slider is never painted itself. It only carries the properties and size that the
        // look reads, while the position is passed to the drawing call as a number.
        juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
        // Bars separate the marks, and empty entries are allowed. Entries and ticks need not pair
        // up: frequency has seven entries for 6 ticks, speed has five for 8.
        const struct { const char* what; int w, h, ticks; const char* marks; juce::Colour cap; float pos; } knobs[] = {
            { "frequency 116 x 92", 116, 92, 6, "30|60|100|200|300|400|500", col::capFreq, 0.33f },
            { "gain 126 x 102", 126, 102, 10, "-15|||||0|||||+15", col::capGain, 0.5f },
            { "width 100 x 76", 100, 76, 8, "NARROW||||||||WIDE", col::capGrey, 0.8f },
            { "filter 102 x 78", 102, 78, 10, "OFF|||||||||350", col::capRed, 0.0f },
            { "speed 102 x 78", 102, 78, 8, "SLOW||||FAST", col::capGrey, 1.0f },
            { "no properties", 100, 76, 0, nullptr, col::capGain, 0.5f },
        };
        int x = 10;
        for (const auto& k : knobs)
        {
            // The slider is reused, so each pass starts with no properties. Otherwise the "no
            // properties" knob would keep the ticks, marks and cap of the speed knob before it.
            knob.getProperties().clear();
            if (k.marks != nullptr)
            {
                knob.getProperties().set ("ticks", k.ticks);
                knob.getProperties().set ("marks", k.marks);
                knob.getProperties().set ("markSize", 8.0);
                // An opaque ARGB value such as 0xff8ec3e6 is too large for a signed 32-bit
                // integer, so it is stored as 64 bits to keep it positive.
                knob.getProperties().set ("cap", (juce::int64) k.cap.getARGB());
            }
            knob.setSize (k.w, k.h);
            at (x, 14, [&] (juce::Graphics& gg) { knobLook.drawRotarySlider (gg, 0, 0, k.w, k.h, k.pos, start, end, knob); });
            caption (k.what, x + 6, 118);
            x += k.w + 16;
        }
        knob.getProperties().clear();
        knob.setSize (50, 40);
        // After six knobs x has reached 752, so this small one continues the same row.
        at (x, 40, [&] (juce::Graphics& gg) { knobLook.drawRotarySlider (gg, 0, 0, 50, 40, 0.5f, start, end, knob); });
        caption ("50 x 40: no skirt", x, 118, 100);
    }

    // Round keys: dark, hover, down, on; route keys in every state and a long label.
    {
        int x = 10;
        // The down state also sets the hover flag, as a key held by the mouse has the pointer over
        // it. The on state comes from the toggle state instead of a flag.
        const struct { const char* what; bool on, hl, down; } rounds[] = {
            { "DYN", false, false, false }, { "hover", false, true, false }, { "down", false, true, true }, { "on", true, false, false },
        };
        for (const auto& r : rounds)
        {
            ShownRoundKey key ("DYN");
            key.keySize = 20.0f;
            key.setSize (60, 38);
            key.setToggleState (r.on, juce::dontSendNotification);
            at (x, 146, [&] (juce::Graphics& gg) { key.show (gg, r.hl, r.down); });
            caption (r.what, x, 186, 60);
            x += 66;
        }
        const struct { const char* label; bool led, lit, hl, down, enabled; int w; const char* what; } routes[] = {
            { "LISTEN", true, false, false, false, true, 125, "rest" },
            { "HEAR", true, true, false, false, true, 125, "lit" },
            { "USE", false, false, true, false, true, 125, "hover" },
            { "SKIP", false, false, true, true, true, 125, "down" },
            { "COMPARE", true, false, false, false, false, 122, "disabled" },
            { "FREEZE THE PICTURE", true, true, false, false, true, 112, "long label" },
        };
        for (const auto& r : routes)
        {
            // Declared before the key, so the key is destroyed first and leaves a parent that
            // still exists.
            juce::Component parent;
            ShownRouteKey key (r.label, r.led);
            parent.addAndMakeVisible (key);
            key.setBounds (0, 0, r.w, 38);
            const bool lit = r.lit;
            // The callback holds its own copy of the flag and so does not depend on the table row.
            key.isLit = [lit] { return lit; };
            key.setEnabled (r.enabled);
            at (x, 146, [&] (juce::Graphics& gg) { key.show (gg, r.hl, r.down); });
            caption (r.what, x, 186, r.w);
            x += r.w + 10;
        }
    }

    // Focus selector and reference bar states.
    {
        // One selector is reused for all four states. Its focus comes through the parameter, so
        // each pass sets that before painting, while hover is written directly.
        brellinui::FocusSelect select (param ("focus"));
        select.names = vtc::focusNames();
        select.setSize (268, 36);
        const struct { int focus, hover; const char* what; } selects[] = {
            { 0, -1, "Mix" }, { 6, 1, "Drum Bus, window hovered" }, { 7, 0, "Keys, left arrow hot" }, { 3, 2, "right arrow hot" },
        };
        int y = 214;
        for (const auto& s : selects)
        {
            set ("focus", (float) s.focus);
            select.hover = s.hover;
            component (select, 10, y);
            caption (s.what, 286, y + 11, 160);
            y += 44;
        }

        // The states are written straight into the bar's fields, so no file is loaded or measured.
        // Seven rows 44 apart start at 214; the last ends at 514, above the area filled from 540.
        const struct { const char* name; bool loading, available, failed; float progress; const char* message; int hover; const char* what; } bars[] = {
            { "", false, true, false, 0.0f, "", -1, "no reference" },
            { "", false, true, false, 0.0f, "", 1, "hovered" },
            { "Song", true, true, false, 0.625f, "", -1, "measuring" },
            { "Final Master v3", false, true, false, 0.0f, "", -1, "a reference" },
            { "Final Master v3", false, true, false, 0.0f, "", 2, "clear mark hovered" },
            { "", false, true, true, 0.0f, "That file could not be read as audio.", -1, "failed" },
            { "Song", false, false, false, 0.0f, "", -1, "focus Vocal: dimmed" },
        };
        y = 214;
        for (const auto& b : bars)
        {
            // A new bar for each row keeps a failure message or progress from carrying over into
            // the next state.
            brellinui::ReferenceBar bar;
            bar.setSize (268, 36);
            bar.name = b.name;
            bar.loading = b.loading;
            bar.available = b.available;
            bar.failed = b.failed;
            bar.progress = b.progress;
            bar.message = b.message;
            bar.hover = b.hover;
            component (bar, 460, y);
            caption (b.what, 736, y + 11, 120);
            y += 44;
        }
    }

    // Meters: levels with holds and a clip.
    {
        // Level and hold are separate inputs: the third meter shows -12 with its hold still at -6.
        // The clip state is a tick count, set here by hand because no timer step is made by this
        // loop.
        const struct { float level, hold; int clip; const char* what; } meters[] = {
            { -100.0f, -100.0f, 0, "silent" }, { -24.0f, -24.0f, 0, "-24" }, { -12.0f, -6.0f, 0, "-12, hold -6" },
            { -3.5f, -3.5f, 0, "-3.5" }, { -1.0f, -1.0f, 0, "-1" }, { -30.0f, -30.0f, 40, "clip" },
        };
        int x = 880;
        for (const auto& m : meters)
        {
            vtcui::LevelBar bar;
            bar.setSize (12, 74);
            bar.level = m.level;
            bar.peakHold = m.hold;
            bar.clipTicks = m.clip;
            component (bar, x, 220);
            caption (m.what, x - 6, 298, 50);
            x += 50;
        }
    }

    // The kit-coloured rows below: the pop-up list, listen status and hidden key rows.
    g->setColour (c::bg);
    // Covers everything from 540 to the bottom edge, 540 + 470 = 1010, so it has to come before
    // the controls drawn there.
    g->fillRect (0, 540, 1500, 470);

    // The pop-up list: opened below (header, separator, ticks, hover) and above its anchor.
    {
        juce::Component area;
        area.setSize (900, 460);
        vtcui::FocusMenu below, above;
        for (auto* m : { &below, &above })
        {
            // Added hidden; opening a list is what shows it.
            area.addChildComponent (m);
            m->setBounds (0, 0, 900, 460);
        }
        // Counting the header and the separator as entries, the tick falls on entry 1, "Mix", and
        // hover 4 on the long "Gentle" line.
        below.open ({ 20, 10, 120, 24 }, { "#Focus", "Mix", "Vocal", "-", "Gentle: only the loudest moments", "Keys" },
                    { false, true }, nullptr);
        below.hover = 4;
        // This anchor ends at 420 + 36 = 456 in an area 460 high. Only 4 pixels remain below it,
        // which forces the list to open upwards.
        above.open ({ 500, 420, 268, 36 }, vtc::focusNames(), { false, false, false, false, false, false, true }, nullptr);
        above.hover = 2;
        // Lets the opening slide finish, so the lists are drawn at their final place.
        pump (260);
        // The anchors are drawn by hand where the menus were told they are, moved down by the 540
        // at which both menus are painted: 10 becomes 550 and 420 becomes 960.
        g->setColour (c::cell);
        g->fillRect (20, 550, 120, 24);
        g->fillRect (500, 960, 268, 36);
        caption ("anchor", 24, 555, 60, c::mute);
        caption ("anchor: opened above", 504, 971, 200, c::mute);
        component (below, 0, 540);
        component (above, 0, 540);
    }

    // Listen status.
    {
        // Exactly one of the three flags is set in each row. Progress is the share of 15 seconds,
        // so 2.5 seconds gives about 0.17.
        const struct { bool idle, listening, listened; float progress, seconds; const char* what; } states[] = {
            { true, false, false, 0.0f, 0.0f, "idle" },
            { false, true, false, 2.5f / 15.0f, 2.5f, "listening" },
            { false, false, true, 1.0f, 15.0f, "listened" },
        };
        int y = 560;
        for (const auto& s : states)
        {
            vtcui::ListenStatus status;
            status.setSize (300, 24);
            status.on = true;
            status.idle = s.idle;
            status.listening = s.listening;
            status.listened = s.listened;
            status.progress = s.progress;
            status.seconds = s.seconds;
            component (status, 960, y);
            y += 30;
        }
    }

    // Key rows at shown sizes.
    {
        vtcui::BandKeys band (processor);
        band.setSize (300, 60);
        // These settings also reach the shape and DYN rows below, which read the same processor:
        // band 2 is in use there and band 3 is left untouched.
        set (vantic::bandId (2, "gain"), 4.0f);
        set (vantic::bandId (2, "dyn"), 1.0f);
        set ("hp_on", 1.0f);
        int y = 660;
        for (int s : { -1, 2, 6 })
        {
            band.selected = s;
            // With filter key 6 selected, the hover goes to the other filter key, 7, so both
            // states show in one strip.
            band.hover = s == 6 ? 7 : -1;
            component (band, 960, y);
            y += 66;
        }

        vtcui::ShapeKeys shape (processor);
        shape.setSize (70, 90);
        int x = 960;
        for (int s : { 0, 2, 6 })
        {
            shape.selected = s;
            shape.hover = s == 2 ? 2 : -1;
            component (shape, x, 862);
            x += 80;
        }

        vtcui::DynKeys dyn (processor);
        dyn.setSize (120, 100);
        // x is not reset after the shape keys: it stands at 960 + 3 * 80 = 1200, so these two land
        // at 1200 and 1330 and end at 1450, inside the 1500 wide image.
        for (int s : { 2, 3 })
        {
            dyn.selected = s;
            dyn.hover = s == 2 ? 1 : 0;
            component (dyn, x, 858);
            x += 130;
        }

        vtcui::FocusKeys focus (param ("focus"));
        focus.setSize (120, 28);
        focus.hover = 0;
        component (focus, 960, 966);
    }

    // Ends all drawing before the image is read for encoding.
    g.reset();
    const auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                          .getParentDirectory().getChildFile ("widgets-console-gallery.png");
    // A file stream opened on an existing file appends to it, so an old picture must go first or
    // the new one would be written after its bytes.
    file.deleteFile();
    {
        // The scope closes the stream, which writes out its buffer before the file size is read
        // below.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        juce::PNGImageFormat png;
        ASSERT_TRUE (png.writeImageToStream (image, out));
    }
    // A rough check that a picture of some substance was written; it says nothing about how the
    // controls look.
    EXPECT_GT (file.getSize(), 10000);
}
} // namespace
