// Draws every kit control in its states into one picture in the build folder
// (kit-gallery.png next to the test program), for people to look at. The
// drawing operations' own tests hold the pixel checks.
#include "kit/TolvikUI.h"
#include "kit/KitTestSupport.h"

namespace
{
using namespace kittest;
namespace c = tolvikui::colours;

// Supplies a real processor, whose parameters the selectors and link glyphs need, and the look
// whose drawing methods are called directly.
struct KitGallery : ProcessorFixture
{
    // Writes a small label in a box 14 px high whose top-left corner is (x, y), in coordinates of
    // the whole picture.
    void caption (juce::Graphics& g, const juce::String& s, int x, int y, int w)
    {
        tolvikui::text (g, s, juce::Rectangle<int> (x, y, w, 14).toFloat(), tolvikui::sans (8.0f, 1, 0.0f), c::mute,
                        juce::Justification::centredLeft);
    }

    // Runs draw with the origin moved to (x, y), so a control can paint from (0, 0) as it would in
    // its own component.
    template <typename Draw>
    void at (juce::Graphics& g, int x, int y, Draw&& draw)
    {
        // Restores the origin and the clip region afterwards. Without it every offset would add to
        // the previous one, and the menu's clip would cut off all that follows.
        juce::Graphics::ScopedSaveState save (g);
        g.setOrigin (x, y);
        draw (g);
    }

    tolvikui::Look look;
};

TEST_F (KitGallery, EveryControlInItsStates)
{
    // The sections are placed by hand. The widest is the row of nine buttons, whose last one
    // starts at 970 and ends at 1080, so a tenth would run off the right edge.
    juce::Image image (juce::Image::ARGB, 1100, 760, true);
    juce::Graphics g (image);
    g.fillAll (c::bg);

    // Knobs: unipolar and bipolar along their travel, disabled, accented.
    {
        // One slider serves all the knobs. It carries the properties and the enabled state, while
        // the position is passed to the drawing call.
        juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
        int x = 10;
        for (bool bipolar : { false, true })
            for (float pos : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
            {
                knob.getProperties().set ("bipolar", bipolar);
                // The angles run from 1.25 pi to 2.75 pi, a travel of 270 degrees. JUCE measures
                // clockwise from the top, so position 0.5 gives 2 pi and points straight up.
                at (g, x, 20, [&] (juce::Graphics& gg) { look.drawRotarySlider (gg, 0, 0, 61, 62, pos, 1.25f * juce::MathConstants<float>::pi, 2.75f * juce::MathConstants<float>::pi, knob); });
                caption (g, juce::String (bipolar ? "bi " : "uni ") + juce::String (pos), x, 84, 60);
                x += 70;
            }
        // The loop ended with bipolar set to true, so it is reset for the knobs that follow.
        knob.getProperties().set ("bipolar", false);
        knob.setEnabled (false);
        at (g, x, 20, [&] (juce::Graphics& gg) { look.drawRotarySlider (gg, 0, 0, 61, 62, 0.6f, 1.25f * juce::MathConstants<float>::pi, 2.75f * juce::MathConstants<float>::pi, knob); });
        caption (g, "disabled", x, 84, 60);
        knob.setEnabled (true);
        // Stored as an int because a juce::var has no unsigned form; the 32 colour bits are kept.
        // The property stays set, so the 16 px knob is accented as well.
        knob.getProperties().set ("accent", (int) c::teal.getARGB());
        x += 70;
        at (g, x, 20, [&] (juce::Graphics& gg) { look.drawRotarySlider (gg, 0, 0, 61, 62, 0.8f, 1.25f * juce::MathConstants<float>::pi, 2.75f * juce::MathConstants<float>::pi, knob); });
        caption (g, "accent", x, 84, 60);
        x += 70;
        at (g, x, 30, [&] (juce::Graphics& gg) { look.drawRotarySlider (gg, 0, 0, 16, 16, 0.8f, 1.25f * juce::MathConstants<float>::pi, 2.75f * juce::MathConstants<float>::pi, knob); });
        caption (g, "16 px", x, 84, 60);
    }

    // Text buttons, ordinary and quiet.
    {
        juce::TextButton button ("LISTEN");
        button.setSize (110, 28);
        int x = 10;
        // Quiet and on are stored in the button, while hover and down are passed as arguments, so
        // no mouse is needed.
        const struct { const char* name; bool quiet, on, hl, down; } states[] = {
            { "normal", false, false, false, false }, { "hover", false, false, true, false },
            { "down", false, false, true, true }, { "on", false, true, false, false },
            { "on hover", false, true, true, false }, { "quiet", true, false, false, false },
            { "quiet on", true, true, false, false }, { "quiet hover", true, false, true, false },
            { "quiet down", true, true, true, true },
        };
        for (const auto& s : states)
        {
            button.getProperties().set ("quiet", s.quiet);
            // Changes the state without calling listeners.
            button.setToggleState (s.on, juce::dontSendNotification);
            at (g, x, 110, [&] (juce::Graphics& gg)
            {
                // The background goes first, or it would cover the text.
                look.drawButtonBackground (gg, button, c::cell, s.hl, s.down);
                look.drawButtonText (gg, button, s.hl, s.down);
            });
            caption (g, s.name, x, 142, 110);
            x += 120;
        }
    }

    // Switches, combo boxes, the resizer.
    {
        juce::ToggleButton toggle ("LINK");
        toggle.setSize (110, 24);
        int x = 10;
        for (bool on : { false, true })
            for (bool hl : { false, true })
            {
                // Only on or off is kept in the toggle. Hover is passed in, and the last argument,
                // pressed, stays false.
                toggle.setToggleState (on, juce::dontSendNotification);
                at (g, x, 170, [&] (juce::Graphics& gg) { look.drawToggleButton (gg, toggle, hl, false); });
                caption (g, juce::String (on ? "on" : "off") + (hl ? " hover" : ""), x, 196, 110);
                x += 120;
            }
        juce::ComboBox box;
        box.setSize (160, 30);
        at (g, x, 168, [&] (juce::Graphics& gg) { look.drawComboBox (gg, 160, 30, false, 0, 0, 160, 30, box); });
        caption (g, "combo box", x, 200, 160);
        // From here x counts on from the four switches: the combo box starts at 490 and the first
        // resizer at 670.
        x += 180;
        for (bool hl : { false, true })
        {
            at (g, x, 166, [&] (juce::Graphics& gg)
            {
                // Gives the resizer a panel-coloured square to lie on, since it is drawn here
                // without a window behind it.
                gg.setColour (c::panel);
                gg.fillRect (0, 0, 30, 30);
                look.drawCornerResizer (gg, 30, 30, hl, false);
            });
            caption (g, hl ? "resizer hover" : "resizer", x, 200, 80);
            x += 90;
        }
    }

    // A pop-up menu.
    {
        at (g, 10, 230, [&] (juce::Graphics& gg)
        {
            gg.reduceClipRegion (0, 0, 220, 170);   // the background fills all it may
            look.drawPopupMenuBackground (gg, 220, 170);
            // Covers a plain, a ticked, a highlighted and two inactive items, with one separator
            // among them.
            const struct { const char* text; bool sep, active, hl, ticked; } items[] = {
                { "Load reference", false, true, false, false }, { "Show reference line", false, true, false, true },
                { "Compare", false, true, true, false }, { "", true, true, false, false },
                { "Unavailable", false, false, false, false }, { "Ticked, unavailable", false, false, false, true },
            };
            // The first item starts 5 px down. Five items of 30 px and a separator of 9 px bring y
            // to 164, within the clip height of 170; one more item would be cut off.
            int y = 5;
            for (const auto& it : items)
            {
                const int h = it.sep ? 9 : 30;
                look.drawPopupMenuItem (gg, { 5, y, 210, h }, it.sep, it.active, it.hl, it.ticked, false, it.text, {}, nullptr, nullptr);
                y += h;
            }
        });
        caption (g, "pop-up menu", 10, 402, 200);
    }

    // Alert (JUCE 7 makes alert windows only with a display), tooltip, bubble.
    {
        // Without a display this place stays empty. The other items have fixed positions, so
        // nothing moves up.
        if (haveDisplay())
        {
            juce::AlertWindow alert ("Title", "Message", juce::MessageBoxIconType::NoIcon);
            alert.setSize (300, 110);
            juce::AttributedString s;
            s.append ("The reference could not be read.", tolvikui::sans (14.0f, 0, 0.0f), c::text);
            juce::TextLayout layout;
            // The wrapping width equals the width of the text area passed to drawAlertBox below.
            layout.createLayout (s, 260.0f);
            at (g, 250, 230, [&] (juce::Graphics& gg) { look.drawAlertBox (gg, alert, { 20, 20, 260, 70 }, layout); });
            caption (g, "alert", 250, 342, 100);
        }

        const juce::String tip ("Hold the graph and pause the music shadow");
        // Only the size of the result is used; the tooltip is drawn at a fixed place and its
        // caption is set below it by the height.
        const auto bounds = look.getTooltipBounds (tip, { 0, 0 }, { 0, 0, 400, 300 });
        at (g, 570, 230, [&] (juce::Graphics& gg) { look.drawTooltip (gg, tip, bounds.getWidth(), bounds.getHeight()); });
        caption (g, "tooltip", 570, 230 + bounds.getHeight() + 2, 100);

        // BubbleComponent is abstract, so both methods need a body. The drawing call gets the tip
        // and the body rectangle directly, so the size given here does not shape the picture.
        struct Bubble : juce::BubbleComponent
        {
            void getContentSize (int& w, int& h) override { w = h = 10; }
            void paintContent (juce::Graphics&, int, int) override {}
        } bubble;
        juce::Slider slider;
        at (g, 900, 230, [&] (juce::Graphics& gg)
        {
            // The body spans y from 10 to 34 and the tip is at y = 60, so the bubble points down.
            // The value is written afterwards to lie on top.
            look.drawBubble (gg, bubble, { 40.0f, 60.0f }, { 10.0f, 10.0f, 70.0f, 24.0f });
            tolvikui::text (gg, "+3.5 dB", { 10.0f, 10.0f, 70.0f, 24.0f }, look.getSliderPopupFont (slider), c::text, juce::Justification::centred);
        });
        caption (g, "bubble", 900, 270, 100);
    }

    // Selectors, link glyphs, sketched rings.
    {
        auto& focus = param ("focus");
        tolvikui::ChoiceSelector low (focus, { "MIX", "VOCAL", "GUITAR" }, {});
        low.setSize (300, 24);
        // Sets the hover as a real pointer would: x = 150 of 300 is in the middle third.
        low.mouseMove (mouseAt (low, { 150.0f, 5.0f }));
        at (g, 10, 430, [&] (juce::Graphics& gg) { low.paint (gg); });
        caption (g, "selector 24 px, middle key hovered", 10, 458, 300);

        // The labels are only text. All three selectors follow the same focus parameter, so they
        // show the same choice index. At 30 px the selected key has an LED, which the 24 px row
        // lacks.
        tolvikui::ChoiceSelector tall (focus, { "12", "24", "36" }, {});
        tall.setSize (300, 30);
        at (g, 10, 480, [&] (juce::Graphics& gg) { tall.paint (gg); });
        caption (g, "selector 30 px with LED", 10, 514, 300);

        tolvikui::ChoiceSelector dimmed (focus, { "MIX", "VOCAL", "GUITAR" }, {});
        dimmed.setSize (300, 30);
        dimmed.dimmed = true;
        at (g, 10, 536, [&] (juce::Graphics& gg) { dimmed.paint (gg); });
        caption (g, "dimmed", 10, 570, 300);

        auto& linkParam = param ("link");
        int x = 340;
        for (bool linked : { true, false })
        {
            // Set before the glyph is built, so the glyph is drawn in the state its caption names.
            linkParam.setValueNotifyingHost (linked ? 1.0f : 0.0f);
            tolvikui::LinkGlyph link (linkParam);
            link.setSize (40, 24);
            at (g, x, 430, [&] (juce::Graphics& gg) { link.paint (gg); });
            caption (g, linked ? "linked" : "unlinked", x, 458, 60);
            x += 70;
        }

        // Starts a new row under the link glyphs.
        x = 340;
        for (int seed : { 11, 12, 13 })
        {
            // Only the seed differs between the three rings, so differences in their outline come
            // from it.
            at (g, x, 480, [&] (juce::Graphics& gg) { tolvikui::sketchCircle (gg, { 25.0f, 25.0f }, 14.0f, c::orange, 1.2f, seed, 0); });
            caption (g, "seed " + juce::String (seed), x, 532, 60);
            x += 60;
        }
    }

    const auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                          .getParentDirectory().getChildFile ("kit-gallery.png");
    // FileOutputStream appends to an existing file, so without this a second run would leave the
    // old picture at the front.
    file.deleteFile();
    {
        // The stream closes at the end of this scope, which puts all the data on disk before the
        // size is read below.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        juce::PNGImageFormat png;
        ASSERT_TRUE (png.writeImageToStream (image, out));
    }
    // A rough lower limit that shows a picture was written; it says nothing about how the controls
    // look.
    EXPECT_GT (file.getSize(), 10000);
}
} // namespace
