// The strip's mode and the note it shows, on notes made by the processor's
// own verdict set: the finder's list (numbered) or a reference comparison's
// Low, Mid and Top slots (number 0).
#include "InsightsTestSupport.h"

#include <limits>

namespace
{
using namespace insightstest;

using Slots = std::array<vtc::Verdict, 3>;

// Builds notes from short verdict lists through the processor and checks which mode the strip
// derives from them and which of the three notes cur() picks. The mode comes from the number of
// note 0: zero means a reference comparison, anything else the finder's list. The finder's list
// shows note 0 whatever the page says, while a reference comparison weighs page, pin and the state
// of each slot. The three helpers here give the slot states that matter: empty, actionable and
// information only.
vtc::Verdict none() { return {}; }   // a slot that holds nothing
vtc::Verdict act (float hz) { return region (true, hz); }
vtc::Verdict close (float hz) { return region (false, hz); }

TEST_F (StripFixture, TheVerdictSetGivesNumberedFindingsOrVerbatimRegions)
{
    const auto listed = candidateNotes (processor, { finding (250.0f), finding (2000.0f) });
    EXPECT_EQ (listed[0].number, 1);
    EXPECT_EQ (listed[1].number, 2);
    EXPECT_TRUE (listed[2].valid && listed[2].infoOnly) << "the empty place holds an information note";
    EXPECT_EQ (listed[2].number, 3);

    // Reference slots keep their places: the empty middle slot stays invalid and is not filled
    // with an information note as the finder's list does.
    const auto regions = referenceNotes (processor, { act (80.0f), none(), close (8000.0f) });
    EXPECT_EQ (regions[0].number, 0);
    EXPECT_FALSE (regions[1].valid);
    EXPECT_TRUE (regions[2].infoOnly);
}

TEST_F (StripFixture, ModeFollowsNoteZeroAlone)
{
    strip.notes = candidateNotes (processor, { finding (250.0f) });
    EXPECT_FALSE (strip.referenceMode());

    strip.notes = candidateNotes (processor, {});
    EXPECT_FALSE (strip.referenceMode()) << "\"Nothing stands out yet\" is numbered";

    strip.notes = referenceNotes (processor, { act (80.0f), act (1000.0f), act (8000.0f) });
    // Giving note 1 a number must not matter, since it would be wrong to take the mode from any
    // numbered note.
    strip.notes[1].number = 2;
    EXPECT_TRUE (strip.referenceMode()) << "only note 0 decides";

    strip.notes = candidateNotes (processor, { finding (250.0f) });
    // Clearing this one number turns a finder's list into reference mode, so code that fills the
    // notes must number note 0 correctly.
    strip.notes[0].number = 0;
    EXPECT_TRUE (strip.referenceMode());

    // Default notes are unnumbered and not valid, so the strip is in reference mode, finds nothing
    // to show and falls back to 0.
    strip.notes = Slots {};
    EXPECT_TRUE (strip.referenceMode()) << "before any evaluation the default notes are unnumbered";
    EXPECT_EQ (strip.cur(), 0);
}

TEST_F (StripFixture, CandidateModeAlwaysShowsNoteZero)
{
    strip.notes = candidateNotes (processor, { finding (250.0f), finding (2000.0f), finding (6000.0f) });
    // Pages 7 and -1 are outside the three notes; neither they nor a pin may move the choice.
    for (int page : { 0, 1, 2, 7, -1 })
        for (bool pinned : { false, true })
        {
            strip.page = page;
            strip.pagePinned = pinned;
            EXPECT_EQ (strip.cur(), 0) << "page " << page << (pinned ? " pinned" : "");
        }
}

TEST_F (StripFixture, ReferenceModeShowsThePinnedPageOrTheFirstActionableFromThePage)
{
    struct Case
    {
        const char* what;
        Slots slots;
        int page;
        bool pinned;
        int expected;
    };
    // A pinned page within 0..2 wins if its note is valid, even when it is information only.
    // Otherwise up to three slots are searched from the page onwards, wrapping round, for a valid
    // actionable one, and 0 is the answer if there is none. C++ gives a negative remainder for a
    // negative page, so 3 must be added: -4 % 3 is -1 and the start is 2; the lowest int leaves -2
    // and the start is 1. Negating that lowest value would overflow.
    const Case cases[] = {
        { "pinned page 2, valid (information only)", { act (80), act (1000), close (8000) }, 2, true, 2 },
        { "unpinned page 1, slot 1 information only, slot 2 actionable", { act (80), close (1000), act (8000) }, 1, false, 2 },
        { "unpinned page 0 finds slot 0", { act (80), act (1000), act (8000) }, 0, false, 0 },
        { "the search wraps round from the page", { act (80), close (1000), close (8000) }, 1, false, 0 },
        { "nothing actionable", { close (80), close (1000), close (8000) }, 1, false, 0 },
        { "nothing valid", { none(), none(), none() }, 2, false, 0 },
        { "a pinned page whose note is gone searches on", { act (80), none(), act (8000) }, 1, true, 2 },
        // A page outside 0..2 is never pinned and wraps with a true modulo.
        { "page -1 starts the search at 2", { close (80), act (1000), act (8000) }, -1, false, 2 },
        { "pinned page 5 is not a pin; the search starts at 2", { act (80), act (1000), close (8000) }, 5, true, 0 },
        { "pinned page -4 is not a pin; the search starts at 2", { act (80), close (1000), act (8000) }, -4, true, 2 },
        { "the lowest page wraps too", { close (80), act (1000), act (8000) }, std::numeric_limits<int>::min(), true, 1 },
    };
    for (const auto& c : cases)
    {
        // Notes, page and pin are all set again for each case, so no case depends on the one
        // before it.
        strip.notes = referenceNotes (processor, c.slots);
        strip.page = c.page;
        strip.pagePinned = c.pinned;
        EXPECT_EQ (strip.cur(), c.expected) << c.what;
    }
}
} // namespace
