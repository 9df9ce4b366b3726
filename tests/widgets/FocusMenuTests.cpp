// The pop-up list: row kinds and hit testing, where the panel goes (below,
// above when it would run off the bottom, clamped on the right), widths
// that fit the labels, picking, Escape and the painted rows.
#include "widgets/FocusMenu.h"
#include "widgets/TextWidth.h"
#include "widgets/ConsoleTestSupport.h"
#include "engine/Focus.h"
#include "kit/Fonts.h"
#include "kit/Palette.h"

namespace
{
using namespace consoletest;

// The menu fills its 1000 x 720 parent from 0, 0, so panel rectangles, anchors and pointer
// positions share one coordinate system. It starts hidden, and open has to show it.
struct FocusMenuTest : ::testing::Test
{
    FocusMenuTest()
    {
        parent.setSize (1000, 720);
        parent.addChildComponent (menu);
        menu.setBounds (0, 0, 1000, 720);
    }

    // Stores the index of a picked row in picks. Indices count headers and separators too, so they
    // match positions in rows.
    void open (juce::Rectangle<int> anchor, const juce::StringArray& rows, juce::Array<bool> ticks = {})
    {
        menu.open (anchor, rows, ticks, [this] (int i) { picks.add (i); });
    }

    juce::Component parent;
    vtcui::FocusMenu menu;
    juce::Array<int> picks;
};

// A leading "#" makes a header and a lone "-" a separator. Header and four items at 28 px, one
// separator at 9 and 8 of padding give this list a height of 157.
const juce::StringArray dynRows { "#LF DYN", "Gentle: only the loudest moments", "Normal", "Eager: at the first sign", "-",
                                  "Learn its usual level again" };
// Four rows of 28 px, two separators of 9 and 8 of padding: 138 px, the height expected in the
// placement test.
const juce::StringArray referenceRows { "#My Mix", "-", juce::String (juce::CharPointer_UTF8 ("Change reference\xe2\x80\xa6")),
                                        "Hide its line on the graph", "-", "Remove reference" };

TEST_F (FocusMenuTest, HeadersAndSeparatorsAreNotPickable)
{
    open ({ 100, 100, 60, 20 }, { "#H", "a", "-", "b" });
    const auto& b = menu.listBounds;
    // The panel starts 4 px under the anchor: 100 + 20 + 4 = 124. 170 is the least width, and the
    // 8 is 4 px of padding above and below the rows.
    EXPECT_EQ (b, juce::Rectangle<float> (100.0f, 124.0f, 170.0f, 8.0f + 28.0f + 28.0f + 9.0f + 28.0f));
    // From top the header covers 0 to 28, "a" 28 to 56, the separator 56 to 65 and "b" 65 to 93. A
    // row owns its upper edge but not its lower one.
    const float x = b.getX() + 20.0f, top = b.getY() + 4.0f;
    const struct { float y; int row; } rows[] = {
        { top + 10.0f, -1 },             // header
        { top + 28.0f, 1 },              // first item, top edge
        { top + 55.9f, 1 },
        { top + 56.0f + 4.0f, -1 },      // separator
        { top + 65.0f, 3 },              // second item, top edge
        { top + 92.9f, 3 },
        { top + 93.0f, -1 },             // bottom padding
        { top - 0.1f, -1 },              // top padding
    };
    for (const auto& r : rows)
        EXPECT_EQ (menu.itemAt ({ x, r.y }), r.row) << "y " << r.y;
    EXPECT_EQ (menu.itemAt ({ b.getX() + 3.9f, top + 40.0f }), -1) << "left padding";
    // The inner area is 4 px in from both sides and, like the rows, leaves out its far edge.
    EXPECT_EQ (menu.itemAt ({ b.getRight() - 4.0f, top + 40.0f }), -1) << "right edge of the inner area";
    EXPECT_EQ (menu.itemAt ({ b.getRight() - 4.1f, top + 40.0f }), 1);
}

TEST_F (FocusMenuTest, OddRowsAreItems)
{
    open ({ 100, 100, 60, 20 }, { "-x", "#", "Mixed Case" });
    // Anchor bottom 120, plus the 4 px gap, plus 4 px of padding. Rows follow every 28 px, so the
    // probes at 5, 33 and 61 fall in rows 0, 1 and 2.
    const float x = 150.0f, top = 128.0f;
    EXPECT_EQ (menu.itemAt ({ x, top + 5.0f }), 0) << "\"-\" with more text is an item";
    EXPECT_EQ (menu.itemAt ({ x, top + 33.0f }), -1) << "\"#\" alone is a header";
    EXPECT_EQ (menu.itemAt ({ x, top + 61.0f }), 2);
}

TEST_F (FocusMenuTest, PanelPlacement)
{
    const auto focusRows = vtc::focusNames();
    // Below is tried first, then above, then a clamp, with 8 px kept free at the edges. Six rows
    // under an anchor at 512 end at 536 + 176 = 712, which still fits; at 513 the panel goes
    // above, to 513 - 4 - 176 = 333. Fifteen rows fit neither way, so the top is 712 - 428 = 284;
    // for 26 rows that would be -24, so it becomes 8. On the right, x = 992 - 170 = 822.
    const struct { const char* what; juce::Rectangle<int> anchor; juce::StringArray rows; juce::Rectangle<float> expected; } cases[] = {
        { "three items at the right edge", { 900, 100, 60, 20 }, { "a", "b", "c" }, { 822.0f, 124.0f, 170.0f, 92.0f } },
        { "wide anchor", { 20, 40, 300, 20 }, { "a" }, { 20.0f, 64.0f, 300.0f, 36.0f } },
        { "empty", { 20, 40, 60, 20 }, {}, { 20.0f, 64.0f, 170.0f, 8.0f } },
        { "focus selector: eight rows open above", { 276, 556, 268, 36 }, focusRows, { 276.0f, 320.0f, 268.0f, 232.0f } },
        { "reference bar: opens above", { 276, 602, 268, 36 }, referenceRows, { 276.0f, 460.0f, 268.0f, 138.0f } },
        { "ends exactly 8 px above the bottom: stays below", { 20, 512, 60, 20 }, { "a", "b", "c", "d", "e", "f" },
          { 20.0f, 536.0f, 170.0f, 176.0f } },
        { "one pixel lower: above", { 20, 513, 60, 20 }, { "a", "b", "c", "d", "e", "f" }, { 20.0f, 333.0f, 170.0f, 176.0f } },
        { "fits neither way: as low as its top allows", { 20, 300, 60, 20 },
          { "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o" }, { 20.0f, 284.0f, 170.0f, 428.0f } },
        { "taller than the list: top at 8", { 20, 300, 60, 20 },
          juce::StringArray::fromTokens ("a b c d e f g h i j k l m n o p q r s t u v w x y z", false),
          { 20.0f, 8.0f, 170.0f, 736.0f } },
    };
    for (const auto& c : cases)
    {
        // The menu is still open from the case before, so this also covers open replacing the rows
        // and place of a visible list.
        open (c.anchor, c.rows);
        EXPECT_EQ (menu.listBounds, c.expected) << c.what;
        EXPECT_TRUE (menu.isVisible());
    }
}

TEST_F (FocusMenuTest, EveryRowOfTheLowMenusCanBePicked)
{
    // The panel lies inside the list's own area, so every pickable row is reachable.
    const struct { juce::Rectangle<int> anchor; juce::StringArray rows; } menus[] = {
        { { 276, 556, 268, 36 }, vtc::focusNames() },
        { { 276, 602, 268, 36 }, referenceRows },
        { { 914, 582, 60, 38 }, dynRows },
    };
    for (const auto& m : menus)
    {
        open (m.anchor, m.rows);
        EXPECT_GE (menu.listBounds.getY(), 8.0f);
        // 712 and 992 are the menu's height and width less the 8 px margin.
        EXPECT_LE (menu.listBounds.getBottom(), 712.0f);
        EXPECT_GE (menu.listBounds.getX(), 0.0f);
        EXPECT_LE (menu.listBounds.getRight(), 992.0f);
    }
    open ({ 914, 582, 60, 38 }, dynRows);
    // 582 - 4 - 157 = 421: the 4 px gap is kept above the anchor too.
    EXPECT_EQ (menu.listBounds.getY(), 421.0f) << "band 1's DYN menu opens above its key";
    EXPECT_EQ (menu.listBounds.getHeight(), 157.0f);
}

TEST_F (FocusMenuTest, PanelGrowsToItsWidestLabel)
{
    open ({ 914, 582, 60, 38 }, dynRows);
    // Labels are painted in capitals, so the measured text has to be in capitals and in the font
    // the rows use, or the width would not match.
    const float label = vtcui::textWidth (tolvikui::sans (10.5f, 2, 0.08f), "GENTLE: ONLY THE LOUDEST MOMENTS");
    // 14 px in front of the label and 28 px for the tick column make the 42. Rounding up keeps the
    // label from losing a fraction of a pixel.
    const float width = juce::jmax (170.0f, std::ceil (label) + 42.0f);
    EXPECT_EQ (menu.listBounds.getWidth(), width);
    // The anchor starts at 914, so even the least width of 170 would pass 992 and the panel is
    // moved left.
    EXPECT_EQ (menu.listBounds.getRight(), 992.0f);
    // The label box (width - 18) holds the label and ends clear of the tick column.
    EXPECT_GE (menu.listBounds.getWidth() - 18.0f, label);
    EXPECT_LE (14.0f + label, menu.listBounds.getWidth() - 28.0f);
}

TEST_F (FocusMenuTest, PressHidesFirstSoTheCallbackCanReopen)
{
    bool visibleInCallback = true;
    // The callback opens the same menu again while the press is still being handled. The hide must
    // come before it; done afterwards, it would close the list just opened.
    menu.open ({ 100, 100, 60, 20 }, { "a", "b" }, {}, [&] (int i)
    {
        picks.add (i);
        visibleInCallback = menu.isVisible();
        menu.open ({ 100, 100, 60, 20 }, { "again" }, {}, nullptr);
    });
    // The second row starts 28 px below 128, so this press picks index 1.
    press (menu, { 150.0f, 128.0f + 28.0f + 5.0f });
    EXPECT_EQ (picks, juce::Array<int> ({ 1 }));
    EXPECT_FALSE (visibleInCallback);
    EXPECT_TRUE (menu.isVisible()) << "re-opened from the callback";
    EXPECT_EQ (menu.items, juce::StringArray ({ "again" }));
}

TEST_F (FocusMenuTest, PressesOffTheItemsOnlyClose)
{
    // Header, separator, left padding, outside the panel.
    for (auto p : { juce::Point<float> (150.0f, 130.0f), { 150.0f, 128.0f + 28.0f + 4.0f }, { 101.0f, 170.0f }, { 600.0f, 600.0f } })
    {
        // Opened anew for each point, since every press closes it. Rows start at 128: the header
        // runs to 156, the separator to 165, and 101 lies in the 4 px left of the item.
        open ({ 100, 100, 60, 20 }, { "#Header", "-", "a" });
        press (menu, p, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
        EXPECT_FALSE (menu.isVisible());
    }
    EXPECT_TRUE (picks.isEmpty());

    // With no rows the panel is just its 8 px of padding. The press lands where a first row would
    // begin, so an index that does not exist must not be reported.
    open ({ 100, 100, 60, 20 }, {});
    press (menu, { 150.0f, 128.0f });
    EXPECT_FALSE (menu.isVisible());
    EXPECT_TRUE (picks.isEmpty());
}

TEST_F (FocusMenuTest, EscapeWithoutModifiersCloses)
{
    open ({ 100, 100, 60, 20 }, { "a" });
    // False tells JUCE the key was not used, so it can go on to other handlers; true stops it
    // here.
    EXPECT_FALSE (menu.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (menu.isVisible());
    EXPECT_FALSE (menu.keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (menu.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (menu.isVisible());
}

TEST_F (FocusMenuTest, HoverFollowsThePointerAndStaysWhenItLeaves)
{
    open ({ 100, 100, 60, 20 }, { "a", "b" });
    auto* repaints = new RepaintCount();   // the component owns it
    menu.setCachedComponentImage (repaints);
    // Installing the cached image can cause a repaint of its own, so counting starts after it.
    repaints->count = 0;
    hoverAt (menu, { 150.0f, 130.0f });
    hoverAt (menu, { 151.0f, 131.0f });
    EXPECT_EQ (menu.hover, 0);
    EXPECT_EQ (repaints->count, 1) << "a move within a row repaints nothing";
    hoverAt (menu, { 600.0f, 600.0f });
    EXPECT_EQ (menu.hover, -1);
    // Deletes the counter, so repaints must not be used after this line.
    menu.setCachedComponentImage (nullptr);
}

TEST_F (FocusMenuTest, OpenedPanelPaintsTicksHoverAndDimLabels)
{
    // The tick list may be shorter than the rows: it covers the header and "Mix", and the rows
    // past its end count as not ticked.
    open ({ 100, 100, 60, 20 }, { "#Focus", "Mix", "Vocal", "-", "Keys" }, { false, true });
    // Set directly, without a pointer move, to light "Vocal", whose row starts at 4 + 2 x 28 = 60
    // px below the panel's top.
    menu.hover = 2;
    pump (260);   // past the opening animation
    const auto image = snapshot (menu);
    namespace c = tolvikui::colours;
    const auto& b = menu.listBounds;
    const int x = (int) b.getX(), y = (int) b.getY();
    // Panel face, and the shadow below it.
    EXPECT_TRUE (colourNear (image.getPixelAt (x + 8, y + 2), c::panel, 2));
    // Three pixels below the panel, where nothing but the shadow can give the transparent image
    // any alpha.
    EXPECT_GT (image.getPixelAt (x + 20, (int) b.getBottom() + 3).getAlpha(), 0);
    // The tick of "Mix" in text colour at the right; the hovered row's frame.
    EXPECT_GT (strongestInk (image, { x + 170 - 28, y + 4 + 28, 22, 26 }, c::panel).getBrightness(), c::dim.getBrightness() + 0.05f)
        << "a tick in the text colour, brighter than a dim label";
    EXPECT_GT (image.getPixelAt (x + 60, y + 60).getBrightness(), c::panel.getBrightness() + 0.1f);
    // "KEYS" is neither ticked nor hovered: dim.
    EXPECT_TRUE (colourNear (strongestInk (image, { x + 14, y + 4 + 84 + 9, 40, 26 }, c::panel), c::dim, 24));
}
} // namespace
