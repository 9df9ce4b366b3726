// The reference bar: which click calls what in each state, the text for
// each state, the progress bar's width and the dimmed look.
#include "widgets/ReferenceBar.h"
#include "widgets/ConsolePalette.h"
#include "widgets/ConsoleTestSupport.h"

namespace
{
using namespace consoletest;
namespace col = brellinui::col;

// Runs the reference bar at one fixed size and checks it through its callbacks, its text and its
// pixels. Each callback appends a word to calls, so a test sees which one ran and also that no
// second one did. The name, loading, failed, message and progress fields are set directly, and
// together they decide the click target, the shown text and the layout. Every coordinate below is
// worked out for 268 x 36 and must change with that size.
struct ReferenceBarTest : ::testing::Test
{
    ReferenceBarTest()
    {
        bar.setSize (268, 36);
        bar.onClick = [this] { calls += "click "; };
        bar.onMenu = [this] { calls += "menu "; };
        bar.onClear = [this] { calls += "clear "; };
    }

    brellinui::ReferenceBar bar;
    juce::String calls;
};

TEST_F (ReferenceBarTest, ReleaseActsByStateAndPlace)
{
    // With a name, the clear zone starts at x = 242 inclusive, 26 pixels from the right edge, and
    // has ended by 266.5. Without a name the same place is an ordinary click, and loading blocks
    // everything.
    const struct { const char* what; const char* name; bool loading; float x, y; const char* expected; } rows[] = {
        { "no name, clear mark's place", "", false, 255.0f, 18.0f, "click " },
        { "no name, middle", "", false, 100.0f, 18.0f, "click " },
        { "name, clear mark", "Song", false, 255.0f, 18.0f, "clear " },
        { "name, clear zone's left edge", "Song", false, 242.0f, 18.0f, "clear " },
        { "name, just left of the zone", "Song", false, 241.9f, 18.0f, "menu " },
        { "name, right of the zone", "Song", false, 266.5f, 18.0f, "menu " },
        { "name, middle", "Song", false, 100.0f, 18.0f, "menu " },
        { "loading, clear mark", "Song", true, 255.0f, 18.0f, "" },
        { "loading, no name", "", true, 100.0f, 18.0f, "" },
        { "released outside, right", "Song", false, 300.0f, 18.0f, "" },
        { "released outside, below", "", false, 100.0f, 40.0f, "" },
    };
    for (const auto& r : rows)
    {
        calls.clear();
        bar.name = r.name;
        bar.loading = r.loading;
        // Only the release is sent, so the action must depend on where the button comes up, not on
        // a remembered press.
        release (bar, { r.x, r.y });
        EXPECT_EQ (calls, juce::String (r.expected)) << r.what;
    }
}

TEST_F (ReferenceBarTest, UnavailableIsDimmedButStillClickable)
{
    // Over black, lower opacity shows as lower brightness, so the ratio of the two snapshots'
    // strongest text pixels gives the dimming factor, about 0.45.
    const auto bright = snapshot (bar, juce::Colours::black);
    bar.available = false;
    const auto dim = snapshot (bar, juce::Colours::black);
    release (bar, { 100.0f, 18.0f });
    EXPECT_EQ (calls, "click ");
    const juce::Rectangle<int> text (34, 8, 150, 20);
    const float a = strongestInk (bright, text, col::glass).getBrightness();
    const float b = strongestInk (dim, text, col::glass).getBrightness();
    EXPECT_NEAR (b / a, 0.45f, 0.08f);
}

TEST_F (ReferenceBarTest, TextForEachState)
{
    // Loading wins over failed, and failed shows its message only if there is one; otherwise the
    // name or the prompt appears. A message without failed is ignored. Percentages round halves to
    // even: 62.5 gives 62, 37.5 gives 38.
    const struct { bool loading, failed; float progress; const char* message; const char* name; const char* expected; } rows[] = {
        { true, false, 0.625f, "", "Song", "MEASURING 62%" },
        { true, true, 0.375f, "Bad file", "", "MEASURING 38%" },
        { false, true, 0.0f, "Could not read it.", "Song", "COULD NOT READ IT." },
        { false, true, 0.0f, "", "Song", "REF  SONG" },
        { false, true, 0.0f, "", "", "LOAD A REFERENCE TRACK" },
        { false, false, 0.0f, "Old message", "My Mix", "REF  MY MIX" },
        { false, false, 0.0f, "", "", "LOAD A REFERENCE TRACK" },
    };
    for (const auto& r : rows)
    {
        bar.loading = r.loading;
        bar.failed = r.failed;
        bar.progress = r.progress;
        bar.message = r.message;
        bar.name = r.name;
        EXPECT_EQ (bar.shownText(), juce::String (r.expected));
    }
}

// The last lit column of the progress bar's row, or -1.
int progressEnd (const juce::Image& image)
{
    // Stays -1 when no column is bright enough, which is how an empty bar is told from one that is
    // a single pixel wide.
    int last = -1;
    for (int x = 34; x < 268; ++x)
        if (image.getPixelAt (x, 32).getGreen() > 40)
            last = x;
    return last;
}

TEST_F (ReferenceBarTest, ProgressFillsTheTextWidth)
{
    bar.loading = true;
    // Progress is limited to 0..1, so 1.7 fills the whole width and -0.3 draws nothing. The full
    // width is 226 without a name and 208 with one, where the last column, 241, stops just short
    // of the clear zone at 242. Half of 226 is 113, ending at column 146.
    const struct { const char* name; float progress; int lastColumn; } rows[] = {
        { "", 1.7f, 34 + 226 - 1 },
        { "Song", 1.7f, 34 + 208 - 1 },
        { "", 0.5f, 34 + 113 - 1 },
        { "", -0.3f, -1 },
    };
    for (const auto& r : rows)
    {
        bar.name = r.name;
        bar.progress = r.progress;
        EXPECT_EQ (progressEnd (snapshot (bar, juce::Colours::black)), r.lastColumn) << r.name << " " << r.progress;
    }
}

TEST_F (ReferenceBarTest, ClearMarkOnlyWithANameAndNotWhileMeasuring)
{
    // Takes a new snapshot on each call, so it sees the name and loading values set just before
    // it.
    auto markInk = [this] { return strongestInk (snapshot (bar, juce::Colours::black), { 249, 8, 10, 20 }, col::glass).getGreen(); };
    EXPECT_LT (markInk(), 40) << "no name";
    bar.name = "Song";
    EXPECT_GT (markInk(), 80);
    bar.loading = true;
    EXPECT_LT (markInk(), 40) << "measuring";
}
} // namespace
