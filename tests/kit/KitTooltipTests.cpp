// Tooltips: where they open, how they are drawn, and what they report to the
// kit's diagnostics hook.
#include "kit/TolvikUI.h"
#include "kit/KitTestSupport.h"

#include <regex>

namespace
{
using namespace kittest;
namespace c = tolvikui::colours;

// The tip's laid-out size, as the look lays it out.
juce::Point<int> tipSize (const juce::String& tip)
{
    // Built with the same font, colour and 280 px wrap width that the expected bounds rest on. If
    // the look's text setup changes, this helper has to change with it or each bounds row goes
    // wrong.
    juce::AttributedString s;
    s.append (tip, tolvikui::sans (13.0f, 0, 0.0f), c::text);
    juce::TextLayout layout;
    // Lines wrap at 280 px, so a long tip grows in height and not in width.
    layout.createLayout (s, 280.0f);
    // The casts drop the fraction: a layout 83.7 wide counts as 83.
    return { (int) layout.getWidth(), (int) layout.getHeight() };
}

// Keeps the hook set for one test and empties it afterwards.
struct HookCapture
{
    // The lambda holds this object's address, so a HookCapture must stay where it was made and not
    // be copied.
    HookCapture() { tolvikui::diagMark = [this] (const juce::String& s) { marks.add (s); }; }
    // Runs also when an ASSERT leaves the test early, so the hook never points at a dead object.
    ~HookCapture() { tolvikui::diagMark = nullptr; }
    juce::StringArray marks;
};

TEST (KitTooltipBounds, OpensBesideThePointerAndFlipsInTheFarHalves)
{
    tolvikui::Look look;
    const juce::String tip ("Hold the graph");
    // Measured at run time, so the rows hold whatever font metrics the machine has.
    const auto size = tipSize (tip);
    const int w = size.x, h = size.y;

    using R = juce::Rectangle<int>;
    // The box is the text plus 20 across and 14 down. It opens at x + 12 and y + 18, or flipped at
    // x - (w + 20) - 12 = x - w - 32 and y - (h + 14) - 8 = y - h - 22. The middle is an integer
    // division: 801 / 2 = 400, and in the offset area 100 + 601 / 2 = 400. In the last row the
    // flipped right edge is 888, past 801, so the box moves to 801 - (w + 20) = 781 - w.
    const struct { R parent; int x, y; R expected; const char* what; } rows[] = {
        { { 0, 0, 801, 601 }, 100, 100, { 112, 118, w + 20, h + 14 }, "upper left: below right" },
        { { 0, 0, 801, 601 }, 400, 300, { 412, 318, w + 20, h + 14 }, "on the integer middle counts as left and upper" },
        { { 0, 0, 801, 601 }, 401, 301, { 401 - w - 32, 301 - h - 22, w + 20, h + 14 }, "just past the middle flips" },
        { { 0, 0, 801, 601 }, 700, 100, { 700 - w - 32, 118, w + 20, h + 14 }, "upper right: below left" },
        { { 0, 0, 801, 601 }, 100, 500, { 112, 500 - h - 22, w + 20, h + 14 }, "lower left: above right" },
        { { 0, 0, 801, 601 }, 700, 500, { 700 - w - 32, 500 - h - 22, w + 20, h + 14 }, "lower right: above left" },
        { { 100, 50, 601, 401 }, 400, 250, { 412, 268, w + 20, h + 14 }, "middle of an offset area" },
        { { 100, 50, 601, 401 }, 401, 251, { 401 - w - 32, 251 - h - 22, w + 20, h + 14 }, "past the offset middle" },
        { { 0, 0, 801, 601 }, -50, 100, { 0, 118, w + 20, h + 14 }, "moved inside on the left" },
        { { 0, 0, 801, 601 }, 900, 700, { 781 - w, 587 - h, w + 20, h + 14 }, "moved inside at the bottom right" },
    };

    for (const auto& r : rows)
        EXPECT_EQ (look.getTooltipBounds (tip, { r.x, r.y }, r.parent), r.expected) << r.what;
}

TEST (KitTooltipBounds, LargerThanTheAreaIsShrunkToIt)
{
    tolvikui::Look look;
    const juce::String tip ("Hold the graph and pause the music shadow so you can compare a move with what was there before it");
    const auto size = tipSize (tip);
    // Both sides must exceed the 100 by 40 area, or the test would check moving and not shrinking.
    ASSERT_GT (size.x + 20, 100);
    ASSERT_GT (size.y + 14, 40);
    EXPECT_EQ (look.getTooltipBounds (tip, { 10, 10 }, { 0, 0, 100, 40 }), juce::Rectangle<int> (0, 0, 100, 40));
}

TEST (KitTooltipHook, ShownTextCarriesTheLayoutTimeAndTheTipsStart)
{
    tolvikui::Look look;
    HookCapture hook;
    // The three dots are required even when the tip is reported whole, and the time has exactly
    // one decimal.
    const std::regex shape (R"(tooltip shown: layout [0-9]+\.[0-9] ms \((.*)\.\.\.\))");

    // At most 24 characters are reported: "Hold the graph and pause" is exactly 24 long, and so is
    // the last tip, which comes through uncut.
    const struct { juce::String tip; juce::String reported; } rows[] = {
        { "0123456789", "0123456789" },
        { "Hold the graph and pause the music shadow", "Hold the graph and pause" },
        { "exactly twenty-four char", "exactly twenty-four char" },
    };
    for (const auto& r : rows)
    {
        hook.marks.clear();
        look.getTooltipBounds (r.tip, { 10, 10 }, { 0, 0, 800, 600 });
        ASSERT_EQ (hook.marks.size(), 1) << r.tip;
        std::smatch m;
        // The match results point into this string, so it needs a name and must outlive m.
        const auto text = hook.marks[0].toStdString();
        ASSERT_TRUE (std::regex_match (text, m, shape)) << text;
        EXPECT_EQ (juce::String (m[1].str()), r.reported);
    }
}

TEST (KitTooltipHook, SlowDrawingIsReportedQuickDrawingIsNot)
{
    tolvikui::Look look;
    HookCapture hook;

    // 4000 different words give the text layout enough work to pass the 4 ms threshold.
    juce::String longTip;
    for (int i = 0; i < 4000; ++i)
        longTip << "word" << i << ' ';
    juce::Image image (juce::Image::ARGB, 300, 400, true);
    {
        juce::Graphics g (image);
        look.drawTooltip (g, longTip, 300, 400);
    }
    ASSERT_EQ (hook.marks.size(), 1);
    const std::regex shape (R"(tooltip drawn in ([0-9]+\.[0-9]) ms)");
    std::smatch m;
    const auto text = hook.marks[0].toStdString();
    ASSERT_TRUE (std::regex_match (text, m, shape)) << text;
    EXPECT_GT (std::stod (m[1].str()), 4.0);

    // Whatever a short tip takes, a report means it took more than 4 ms.
    hook.marks.clear();
    {
        juce::Graphics g (image);
        look.drawTooltip (g, "Undo", 60, 30);
    }
    // With no marks the loop checks nothing and passes, so the result does not depend on the
    // machine's speed.
    for (const auto& mark : hook.marks)
        EXPECT_GT (mark.fromFirstOccurrenceOf ("in ", false, false).getDoubleValue(), 4.0) << mark;
}

TEST (KitTooltipHook, EmptyHookReportsNothing)
{
    tolvikui::Look look;
    // Calling an empty std::function throws, so both calls below show that the hook is tested
    // before it is used.
    tolvikui::diagMark = nullptr;
    EXPECT_NO_THROW (look.getTooltipBounds ("Undo", { 10, 10 }, { 0, 0, 100, 100 }));
    juce::Image image (juce::Image::ARGB, 60, 30, true);
    juce::Graphics g (image);
    EXPECT_NO_THROW (look.drawTooltip (g, "Undo", 60, 30));
}

TEST (KitTooltipLook, RoundedWellWithTheTextInset)
{
    tolvikui::Look look;
    const juce::Colour backdrop { 0xff606060u };
    const auto image = render (120, 34, backdrop, [&] (juce::Graphics& g) { look.drawTooltip (g, "Undo the last move", 120, 34); });

    expectPixels (image, {
        { "rounded corner left open", 0, 0, backdrop },
        { "body", 60, 2, c::well },
        { "left edge, no outline", 0, 17, c::well },
        { "right edge, no outline", 119, 17, c::well },
        { "left margin", 5, 17, c::well },
    });
    // The text area is the tip less 10 px at each side and 7 px above and below: 120 - 20 = 100 by
    // 34 - 14 = 20.
    EXPECT_TRUE (colourNear (strongestInk (image, { 10, 7, 100, 20 }, c::well), c::text, 3));
    EXPECT_GE (firstInkRow (image, { 2, 2, 116, 30 }, c::well), 7);
    // Columns 2 to 9 lie inside the left inset, and -1 means that no ink was found there.
    EXPECT_EQ (firstInkRow (image, { 2, 2, 8, 30 }, c::well), -1) << "nothing left of the 10 px inset";
}
} // namespace
