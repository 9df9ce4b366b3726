// The note's sentences word for word, as pure functions.
#include "widgets/InsightsNoteTexts.h"
#include "InsightsTestSupport.h"

namespace
{
using namespace insightstest;
namespace nt = vtcui::noteText;

// Compares what the note's text functions return with complete literals, so a change in wording,
// spacing or rounding fails here without any painting. The functions take plain flags, numbers and
// verdicts, and the tables are chosen to show which argument wins when several could apply. A
// changed sentence must be changed here as well.
TEST (InsightsNoteTexts, HeaderStatusRoundsHalvesToEven)
{
    struct Case
    {
        bool listening, listened;
        float seconds;
        int focus;
        const char* status;
    };
    // The values 6.5, 7.5 and 12.5 are exact in binary, so they are true halves and give 6, 8 and
    // 12; rounding halves up would give 7, 8 and 13. The case with both flags set shows that
    // listening wins over listened in the header.
    const Case cases[] = {
        { true, false, 7.5f, 0, "LISTENING  8 / 15 S" },  { true, false, 6.5f, 0, "LISTENING  6 / 15 S" },
        { true, false, 0.4f, 0, "LISTENING  0 / 15 S" },  { true, true, 14.6f, 1, "LISTENING  15 / 15 S" },
        { false, true, 15.0f, 1, "LISTENED 15 S     VOCAL" }, { false, true, 12.5f, 6, "LISTENED 12 S     DRUM BUS" },
        { false, true, 15.0f, 9, "LISTENED 15 S     KEYS" },  { false, false, 15.0f, 1, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (nt::status (c.listening, c.listened, c.seconds, c.focus), c.status) << c.seconds;
}

TEST (InsightsNoteTexts, OneSentenceBeforeTheResultOrWithoutColumns)
{
    struct Case
    {
        bool listened, listening, reference, skipped;
        const char* sentence;
    };
    // Here listened wins over listening, the reverse of the header: with both set, the sentence is
    // about the result. Before a result, reference and skipped are ignored; after one, reference
    // is looked at before skipped.
    const Case cases[] = {
        { false, true, false, false, "Listening. Keep the track playing." },
        { false, false, true, true, "Press LISTEN and play the part that bothers you." },
        { true, false, true, true, "Nothing major left. The rest is taste." },
        { true, true, false, true, "That's the list. LISTEN again once you've made your changes." },
        { true, false, false, false, "Nothing stands out yet. Play a longer, fuller part, then LISTEN again." },
    };
    for (const auto& c : cases)
        EXPECT_EQ (nt::sentence (c.listened, c.listening, c.reference, c.skipped), c.sentence);
}

TEST (InsightsNoteTexts, ColumnLabelsAndTitles)
{
    // Each limit belongs to the band above it: 249.9 is still BASS and 250 is MIDDLE, 2499 is
    // MIDDLE and 2500 is TREBLE.
    const std::pair<float, const char*> byHz[] = { { 249.9f, "BASS" }, { 250.0f, "MIDDLE" }, { 2499.0f, "MIDDLE" },
                                                   { 2500.0f, "TREBLE" } };
    for (const auto& [hz, label] : byHz)
        EXPECT_EQ (nt::regionLabel (finding (hz), 0, false), label) << hz;
    // The frequencies contradict the slots on purpose: 8000 Hz would be TREBLE by frequency, yet
    // slot 0 makes it BASS.
    EXPECT_EQ (nt::regionLabel (finding (8000.0f), 0, true), "BASS") << "reference mode labels by slot";
    EXPECT_EQ (nt::regionLabel (finding (80.0f), 1, true), "MIDDLE");
    EXPECT_EQ (nt::regionLabel (finding (80.0f), 2, true), "TREBLE");

    auto v = finding (250.0f);
    v.title = "Ring at 250 Hz";
    EXPECT_EQ (nt::columnTitle (v), "RING AT 250 HZ");
    EXPECT_EQ (nt::columnTitle (region (false, 80.0f)), "CLOSE TO THE REFERENCE");
}

TEST (InsightsNoteTexts, PromptLineByLoaderState)
{
    // State 0 ignores both strings, state 1 uses the first as the file name, and state 2 returns
    // the second as it is.
    EXPECT_EQ (nt::promptLine (0, "x", "y"),
               "Drop a finished record you like anywhere on the EQ, or choose one. Only its shape is kept.");
    // The ellipsis is three UTF-8 bytes, so the literal has to go through fromUTF8; juce::String's
    // plain char constructor is meant for ASCII.
    EXPECT_EQ (nt::promptLine (1, "Finished Record", "y"), juce::String::fromUTF8 ("Measuring Finished Record\xe2\x80\xa6"));
    EXPECT_EQ (nt::promptLine (2, "x", "That file could not be read."), "That file could not be read.");
    EXPECT_EQ (nt::closeTooltip(), "Switch Insights off. The chart takes the space back.");
    EXPECT_EQ (nt::skipTooltip(), "Put this one away (as SKIP).");
}
} // namespace
