// The console's printed texts: frequency marks, the mark nearest a frequency
// and a gain as a clock hour, as the knob scales and the Insights note's
// action lines show them.
#include "editor/ConsoleKnobs.h"
#include "engine/BandSpec.h"

#include <gtest/gtest.h>

namespace
{
TEST (MarkText, WritesFrequenciesAsTheConsolePrintsThem)
{
    struct Case { double hz; const char* text; };
    const Case cases[] = {
        { 1000.0, "1k" }, { 1060.0, "1.1k" }, { 1200.0, "1.2k" }, { 5200.0, "5.2k" }, { 9000.0, "9k" },
        { 12500.0, "12.5k" }, { 15000.0, "15k" }, { 10000.0, "10k" },
        { 74.5, "74" },      // halves go to even, not away from zero
        { 75.5, "76" }, { 104.0, "104" }, { 999.4, "999" }, { -12.5, "-12" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (brellinui::markText (c.hz), c.text) << c.hz;
}

TEST (MarkText, BuildsEachBandsSevenKnobLabels)
{
    const char* expected[6] = {
        "40|60|80|104|150|220|330", "35|45|70|180|250|400|1k", "80|120|200|400|700|1.2k|2k",
        "300|500|800|1.5k|2.5k|4k|7k", "500|700|1k|3k|4k|6k|15k", "1.5k|2.2k|3.3k|5.2k|7k|9k|12k",
    };
    for (int b = 0; b < 6; ++b)
        EXPECT_EQ (brellinui::frequencyMarks (b), expected[b]) << "band " << b + 1;
}

TEST (NearestMark, PicksTheDetentNearestInLogFrequencyAndReturnsItsPrintedMark)
{
    struct Case { int band; double hz; double mark; };
    const Case cases[] = {
        { 1, 250.0, 250.0 },     // detent 255 prints as 250
        { 4, 3500.0, 4000.0 },   // detent 3670 is nearer than 3000 on a log scale
        { 1, 46.0, 45.0 },       // detent 48 prints as 45
        { 4, 1000.0, 1000.0 },   // detent 1060 prints as 1k
        { 0, 10.0, 40.0 },       // below the band: its first mark
        { 5, 40000.0, 12000.0 }, // above the band: its last mark
    };
    for (const auto& c : cases)
        EXPECT_EQ (brellinui::nearestMark (c.band, c.hz), c.mark) << "band " << c.band << " at " << c.hz;
}

TEST (ClockFor, GivesTheHourTheGainKnobPointsTo)
{
    for (int band = 0; band < 6; ++band)
    {
        const auto& s = brellin::spec (band);
        struct Case { double gainDb; int hour; };
        const Case cases[] = {
            { 0.0, 12 }, { s.maxBoostDb, 5 }, { -s.maxCutDb, 7 },
            { 0.2 * s.maxBoostDb, 1 }, { 0.1 * s.maxBoostDb, 12 }, { -0.3 * s.maxCutDb, 10 },
            { 0.5 * s.maxBoostDb, 3 }, { 3.0 * s.maxBoostDb, 5 }, { -3.0 * s.maxCutDb, 7 },
        };
        for (const auto& c : cases)
            EXPECT_EQ (brellinui::clockFor (band, c.gainDb), c.hour) << "band " << band << " at " << c.gainDb << " dB";
    }
}

TEST (ClockFor, RoundsAHalfHourToEven)
{
    // A travel of exactly 0.5 (2.5 hours) sits at f = 0.362 + 0.5 x 0.23: to even gives 2, away from zero 3.
    const auto& s = brellin::spec (2);
    const double f = 0.362 + 0.5 * (0.592 - 0.362);
    EXPECT_EQ (brellinui::clockFor (2, f * s.maxBoostDb), 2);
    EXPECT_EQ (brellinui::clockFor (2, -f * s.maxCutDb), 10);
}
} // namespace
