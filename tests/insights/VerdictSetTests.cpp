/*
 * Publishes made-up findings to a processor and checks what getVerdicts returns. The last argument
 * of publishVerdicts picks the source: false gives back the three slots untouched, true picks from
 * the list. Skipped frequencies are applied when the verdicts are read, so adding or clearing them
 * changes the next read without publishing again.
 */
#include "engine/PluginProcessor.h"
#include <gtest/gtest.h>

// The three verdicts the editor is shown: reference slots as stored, or the
// first three unskipped findings with notes filling the rest.

namespace
{
vtc::Verdict finding (float hz, float score = 1.0f)
{
    vtc::Verdict v;
    v.valid = true;
    v.infoOnly = false;
    v.hz = hz;
    v.score = score;
    // A pick from the list gets its place as its number, so a 9 in the result would mean the
    // finding was passed through unchanged.
    v.number = 9;
    v.first = true;
    v.title = "Ring around " + juce::String (hz);
    return v;
}

void skip (VanticAudioProcessor& p, float hz)
{
    // The dismissed list is shared state guarded by verdictLock, held here just for the push.
    const juce::SpinLock::ScopedLockType sl (p.verdictLock);
    p.dismissed.push_back (hz);
}
} // namespace

TEST (VerdictSet, BeforeAnyEvaluationThreeEmptySlots)
{
    VanticAudioProcessor p;
    for (const auto& v : p.getVerdicts())
        EXPECT_FALSE (v.valid);
    EXPECT_EQ (p.verdictVersion.load(), 0);
}

TEST (VerdictSet, ReferenceSlotsComeBackVerbatimWhateverWasSkipped)
{
    VanticAudioProcessor p;
    std::array<vtc::Verdict, 3> slots { finding (100.0f), finding (1000.0f), finding (8000.0f) };
    slots[1].number = 0;
    // The 50 Hz finding is in the list, which false leaves out of the result, so it must not
    // appear. The 0 set above would be lost if slots were renumbered.
    p.publishVerdicts (slots, { finding (50.0f) }, false);
    EXPECT_EQ (p.verdictVersion.load(), 1);
    skip (p, 1000.0f);
    const auto shown = p.getVerdicts();
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (shown[(size_t) i].hz, slots[(size_t) i].hz);
        EXPECT_EQ (shown[(size_t) i].number, slots[(size_t) i].number);
        EXPECT_EQ (shown[(size_t) i].title, slots[(size_t) i].title);
    }
}

TEST (VerdictSet, SkipsWithinAThirdOfAnOctave)
{
    struct Row { float skipped; bool kept; };
    // A third of an octave is a ratio of 1.2599, so around 1000 Hz a skip covers 793.7 to 1259.9
    // Hz. 794 and 1259 fall inside, 793 and 1260 outside. Zero, negative and NaN entries have no
    // place on a log scale and must match nothing.
    const Row rows[] = { { 1259.0f, false }, { 794.0f, false }, { 1260.0f, true }, { 793.0f, true },
                         { 0.0f, true }, { -5.0f, true }, { std::numeric_limits<float>::quiet_NaN(), true } };
    for (const auto& r : rows)
    {
        VanticAudioProcessor p;
        p.publishVerdicts ({}, { finding (1000.0f), finding (5000.0f) }, true);
        skip (p, r.skipped);
        const auto shown = p.getVerdicts();
        // When the 1000 Hz finding is skipped, the 5000 Hz one moves up into the first place.
        EXPECT_EQ (shown[0].hz == 1000.0f, r.kept) << r.skipped;
    }
}

TEST (VerdictSet, PicksRenumberAndNotesFillTheRest)
{
    VanticAudioProcessor p;
    auto note = finding (300.0f);
    note.infoOnly = true;
    auto empty = finding (400.0f);
    empty.valid = false;
    // The note and the invalid entry come first but are passed over. With 1000 Hz skipped, the
    // next three are shown and 8000 Hz finds no place.
    p.publishVerdicts ({}, { note, empty, finding (1000.0f), finding (2000.0f), finding (3000.0f), finding (4000.0f), finding (8000.0f) }, true);

    skip (p, 1000.0f);
    auto shown = p.getVerdicts();
    const float expected[] = { 2000.0f, 3000.0f, 4000.0f };   // 3000 Hz is 0.58 octaves from 2000: kept
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (shown[(size_t) i].hz, expected[i]);
        EXPECT_EQ (shown[(size_t) i].number, i + 1);
        EXPECT_EQ (shown[(size_t) i].first, i == 0);
    }

    // Forgetting the skips brings the first three back, renumbered.
    { const juce::SpinLock::ScopedLockType sl (p.verdictLock); p.dismissed.clear(); }
    shown = p.getVerdicts();
    EXPECT_EQ (shown[0].hz, 1000.0f);
    EXPECT_EQ (shown[2].hz, 3000.0f);
}

TEST (VerdictSet, EmptyStateNotesByNumberOfPicks)
{
    for (int n = 0; n <= 3; ++n)
    {
        VanticAudioProcessor p;
        std::vector<vtc::Verdict> list;
        // Gives 100, 400 and 1600 Hz, two octaves apart.
        for (int i = 0; i < n; ++i)
            list.push_back (finding (100.0f * (float) (1 << (2 * i))));
        p.publishVerdicts ({}, list, true);
        const auto shown = p.getVerdicts();
        for (int place = 0; place < 3; ++place)
        {
            const auto& v = shown[(size_t) place];
            EXPECT_TRUE (v.valid);
            EXPECT_EQ (v.number, place + 1);
            if (place < n)
            {
                EXPECT_FALSE (v.infoOnly);
                continue;
            }
            EXPECT_TRUE (v.infoOnly);
            EXPECT_FALSE (v.first);
            EXPECT_EQ (v.strength, -1);
            EXPECT_TRUE (v.move.isEmpty());
            // Place 0 holds a note only when there are no picks at all, so the advice to play more
            // appears just then.
            EXPECT_EQ (v.title, place == 0 ? "Nothing stands out yet" : "Nothing else stands out");
            EXPECT_EQ (v.text, place == 0 ? "Play a longer, fuller part, then Listen again." : "");
        }
    }
}

TEST (VerdictSet, DuplicatesAreNotMerged)
{
    VanticAudioProcessor p;
    // Equal frequencies take a place each, which leaves one place for a note.
    p.publishVerdicts ({}, { finding (1000.0f, 2.0f), finding (1000.0f, 1.0f) }, true);
    const auto shown = p.getVerdicts();
    EXPECT_EQ (shown[0].hz, 1000.0f);
    EXPECT_EQ (shown[1].hz, 1000.0f);
    EXPECT_TRUE (shown[2].infoOnly);
}
