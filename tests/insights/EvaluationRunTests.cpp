/*
 * Drives one evaluation at a time and compares everything it publishes: the ranked list, the three
 * slots, the mode flag and the version counter. A test shapes a SyntheticListen, and
 * Evaluated::run copies its statistics and sample rate into the processor, evaluates on the
 * calling thread and hands back a copy of the list. The shared state is the processor's own
 * members, so inputs such as focus and reference must be set before run. Expected numbers are
 * worked out from the grid of 24 points per octave that the listens are drawn on.
 */
#include "engine/PluginProcessor.h"
#include "insights/AnalysisGrid.h"
#include "insights/InsightsTexts.h"
#include "insights/ReferenceProfile.h"

#include "SyntheticListen.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <complex>
#include <thread>

// The evaluation of a finished listen, driven through the processor with
// hand-made statistics: the analysis thread is stopped and evaluateNow is
// called directly, then the published set is read back under verdictLock.

namespace
{
// Moves are written with the Unicode minus sign U+2212, so an expected string typed with an ASCII
// hyphen would not match.
const juce::String minus = juce::String::charToString ((juce::juce_wchar) 0x2212);

// Owns one processor per scenario and reaches straight into its members. Whatever a test reads
// from the published set should come through run, slots or finderMode, which take verdictLock,
// unless the test already holds that lock.
struct Evaluated
{
    std::unique_ptr<VanticAudioProcessor> owner = std::make_unique<VanticAudioProcessor>();
    // Bound to the object that owner creates. Members initialise in declaration order, so owner
    // has to stay declared above this line.
    VanticAudioProcessor& p = *owner;
    juce::MemoryOutputStream* log = nullptr;   // owned by the trace

    Evaluated()
    {
        // run overwrites p.stats without a lock, so the thread must have ended before the first
        // call. stopThread returns false if the thread did not finish within the 1000 ms.
        EXPECT_TRUE (p.stopThread (1000));   // asks the thread to exit, then waits
        auto stream = std::make_unique<juce::MemoryOutputStream>();
        // The raw pointer has to be taken before the move, which leaves stream empty.
        log = stream.get();
        p.trace->attachOutput (std::move (stream));
    }

    // The parameter counts in enum indices, while setValueNotifyingHost takes a value from 0 to 1,
    // hence the conversion. ASSERT_NE returns from the enclosing function, so a missing parameter
    // ends only this helper and the calling test carries on.
    void setFocus (vtc::Focus focus)
    {
        auto* param = p.apvts.getParameter ("focus");
        ASSERT_NE (param, nullptr);
        param->setValueNotifyingHost (param->convertTo0to1 ((float) (int) focus));
    }

    // Evaluates the listen and returns the published ranked list.
    std::vector<vtc::Verdict> run (const SyntheticListen& listen, int lastFrames = 48)
    {
        // The inputs go in before evaluateNow reads them. lastFrames sets the length of the last
        // segment: the default 48 lets it count, while 15 is too short.
        p.stats = *listen.stats (lastFrames);
        p.sampleRate.store (listen.sampleRate);
        p.evaluateNow();
        // The returned copy is made before sl is destroyed, so the list is read whole under the
        // lock.
        const juce::SpinLock::ScopedLockType sl (p.verdictLock);
        return p.candidates;
    }

    // Copies the three slots, which are published beside the ranked list and also filled when a
    // reference answers and that list is empty.
    std::array<vtc::Verdict, 3> slots()
    {
        const juce::SpinLock::ScopedLockType sl (p.verdictLock);
        return p.verdicts;
    }

    // Reads through the processor's own getVerdicts rather than the member, so the getter is
    // covered too. The slot is not range checked and must be 0 to 2.
    juce::String getVerdictsTitle (int slot) { return p.getVerdicts()[(size_t) slot].title; }

    // True when the peak finder answered, false when the comparison with a reference did.
    bool finderMode()
    {
        const juce::SpinLock::ScopedLockType sl (p.verdictLock);
        return p.candidateMode;
    }
};

// A ring three points wide around p, db above the floor in every segment.
SyntheticListen ring (int p, float db, int segments = 5)
{
    SyntheticListen listen (segments);
    listen.raise (p - 1, p + 1, db);
    return listen;
}

// A smooth bump around p that the finder reads as a build-up.
SyntheticListen bump (int p, float db)
{
    SyntheticListen listen (5);
    for (int j = p - 30; j <= p + 30; ++j)
    {
        // x counts standard deviations of six points, a quarter of an octave. At p + 6 the lift is
        // 0.61 of db, and at the ends, five deviations out, about 4 millionths of it, so the bump
        // starts and stops without a step.
        const double x = (j - p) / 6.0;
        listen.raise (j, j, (float) (db * std::exp (-x * x / 2.0)));
    }
    return listen;
}

// The HEAR make-up worked out independently: complex response of the
// entry's soloing filter, run twice, over the listen's grid.
float expectedHear (const vtc::Verdict& v, const SyntheticListen& listen)
{
    vtc::Insights::Grid grid;
    grid.build (*listen.stats(), listen.sampleRate);
    // The filter coefficients come from the code under test; only the loss they cause is computed
    // separately here.
    const auto c = vtc::Insights::designSolo (v, listen.sampleRate);
    double total = 0.0, passed = 0.0;
    for (int p = 0; p < grid.count; ++p)
    {
        // This is z to the power -1 on the unit circle at the grid point's frequency, so the next
        // line can use it directly as the one-sample delay.
        const auto z = std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * grid.hz[(size_t) p] / listen.sampleRate);
        const auto h = (c.b0 + c.b1 * z + c.b2 * z * z) / (1.0 + c.a1 * z + c.a2 * z * z);
        total += grid.power[(size_t) p];
        // std::norm gives the squared magnitude, which is the power gain of one pass. Two passes
        // multiply it by itself, hence the power of 2.
        passed += grid.power[(size_t) p] * std::pow (std::norm (h), 2.0);
    }
    // The make-up is the power lost to the filter less 3 dB, held between 0 and 24 dB. If 1 % of
    // the power passes, the loss is 20 dB and the result 17 dB; if half passes, the loss is 3.01
    // dB and almost nothing is made up.
    return (float) std::clamp (-10.0 * std::log10 (passed / total) - 3.0, 0.0, 24.0);
}
} // namespace

// With nothing raised, the list is still filled to six entries, so a reader never meets a blank
// one. Only the first carries advice, and the others repeat a shorter title.
TEST (EvaluationRun, FlatListenPublishesTheEmptyStateNotes)
{
    Evaluated t;
    const int before = t.p.verdictVersion.load();
    const auto list = t.run (SyntheticListen (5));

    // Fatal on purpose: the checks below index into the list.
    ASSERT_EQ (list.size(), 6u);
    for (size_t i = 0; i < list.size(); ++i)
    {
        // Notes are valid entries flagged infoOnly. They keep their running number from 1, but
        // have strength -1 and are never marked as first.
        EXPECT_TRUE (list[i].valid);
        EXPECT_TRUE (list[i].infoOnly);
        EXPECT_EQ (list[i].number, (int) i + 1);
        EXPECT_FALSE (list[i].first);
        EXPECT_EQ (list[i].strength, -1);
        EXPECT_EQ (list[i].title, i == 0 ? "Nothing stands out yet" : "Nothing else stands out");
        EXPECT_EQ (list[i].text, i == 0 ? "Play a longer, fuller part, then Listen again." : "");
    }
    const auto slots = t.slots();
    EXPECT_EQ (slots[0].title, "Nothing stands out yet");
    EXPECT_EQ (slots[1].title, "Nothing else stands out");
    EXPECT_EQ (slots[2].title, "Nothing else stands out");
    EXPECT_TRUE (t.finderMode());
    // One evaluation moves the counter by exactly one, including one that found nothing.
    EXPECT_EQ (t.p.verdictVersion.load(), before + 1);
    // Only the fixed part of the line is compared, since the time after it changes from run to
    // run.
    EXPECT_TRUE (t.log->toString().contains ("worker: Insights evaluated in "));

    // A listen too short to judge reads the same.
    const auto shortList = t.run (ring (131, 8.0f, 3), 15);   // two usable segments only
    // The 8 dB ring would stand out in a longer listen, so getting the notes here shows that the
    // segment count decides before the levels do.
    ASSERT_EQ (shortList.size(), 6u);
    EXPECT_EQ (shortList[0].title, "Nothing stands out yet");
    EXPECT_EQ (t.p.verdictVersion.load(), before + 2);
}

// Pins every field of one steady, narrow finding. The raw cut of 0.6 * 4 = 2.4 dB is rounded to
// the nearest half decibel, giving 2.5.
TEST (EvaluationRun, NarrowRingReadsInFull)
{
    Evaluated t;
    const auto listen = ring (131, 4.0f);   // 1319 Hz, excess 4 dB: cut 2.4 dB
    const auto list = t.run (listen);

    ASSERT_EQ (list.size(), 6u);
    const auto& v = list[0];
    EXPECT_TRUE (v.valid);
    EXPECT_FALSE (v.infoOnly);
    EXPECT_TRUE (v.first);
    EXPECT_EQ (v.number, 1);
    EXPECT_EQ (v.kind, 0);
    EXPECT_FLOAT_EQ (v.hz, SyntheticListen::pointHz (131));
    EXPECT_EQ (v.q, 6.0f);
    EXPECT_EQ (v.gainDb, -2.5f);
    EXPECT_GE (v.strength, 0);
    EXPECT_FALSE (v.dynamic);
    // The ring has the same level in every segment, so there is no swing to report.
    EXPECT_NEAR (v.swingDb, 0.0f, 1e-3f);
    EXPECT_EQ (v.title, "Ring around 1.3 kHz");
    EXPECT_EQ (v.move, "Try " + minus + "2.5 dB, Q 6");
    EXPECT_EQ (v.text, "Sticks out about 4 dB above its surroundings, in a narrow spot, all the way through.");
    EXPECT_NEAR (v.hearGainDb, expectedHear (v, listen), 1e-3f);
    // Together with the next line this keeps the result strictly inside the clamp, so the
    // comparison above tests the formula and not one of its limits.
    EXPECT_GT (v.hearGainDb, 0.0f);
    EXPECT_LT (v.hearGainDb, 24.0f);

    for (size_t i = 1; i < list.size(); ++i)
    {
        EXPECT_TRUE (list[i].infoOnly);
        EXPECT_FALSE (list[i].first);
        EXPECT_EQ (list[i].title, "Nothing else stands out");
    }
    EXPECT_EQ (t.slots()[0].title, "Ring around 1.3 kHz");
}

TEST (EvaluationRun, CutsAreKeptWithinOneToSixDbOnHalfDecibelSteps)
{
    // A narrow spot's raw cut is 0.6 of its excess on this point.
    struct Row { float excess; float gainDb; const char* move; };
    // The rows at 4.55 and 4.6 sit either side of the rounding midpoint: 2.73 is below 2.75 and
    // goes to 2.5, 2.76 is above and goes to 3.0. The last row would be 7.2 dB without the upper
    // limit.
    const Row rows[] = {
        { 1.2f, -1.0f, "1.0 dB, Q 6" },    // -0.72: at least 1 dB
        { 4.0f, -2.5f, "2.5 dB, Q 6" },    // -2.4
        { 4.55f, -2.5f, "2.5 dB, Q 6" },   // -2.73
        { 4.6f, -3.0f, "3.0 dB, Q 6" },    // -2.76
        { 12.0f, -6.0f, "6.0 dB, Q 6" },   // at most 6 dB
    };
    for (const auto& r : rows)
    {
        // A new processor for each row, so no result can be left over from the row before.
        Evaluated t;
        const auto list = t.run (ring (131, r.excess));
        ASSERT_FALSE (list[0].infoOnly) << r.excess;
        EXPECT_EQ (list[0].gainDb, r.gainDb) << r.excess;
        EXPECT_EQ (list[0].move, "Try " + minus + r.move) << r.excess;
    }
}

TEST (EvaluationRun, BroadBuildUpReadsInFull)
{
    Evaluated t;
    const auto list = t.run (bump (79, 7.0f));   // 294 Hz on a mix: cut 3 dB
    const auto& v = list[0];
    ASSERT_FALSE (v.infoOnly);
    // A broad finding gets Q 1 where a narrow one gets Q 6, and the move prints it as 1.0, with a
    // decimal that the narrow wording leaves out.
    EXPECT_EQ (v.q, 1.0f);
    EXPECT_EQ (v.gainDb, -3.0f);
    // This check ties the title to the centre point of the bump, and the next one fixes the
    // rounded text, 294 Hz reading as 290 Hz.
    EXPECT_EQ (v.title, "Build-up around " + vtc::hzText (SyntheticListen::pointHz (79)));
    EXPECT_EQ (v.title, "Build-up around 290 Hz");
    EXPECT_EQ (v.move, "Try " + minus + "3.0 dB, Q 1.0");
    // The figure between these two ends is left open, because the excess read from a sloping bump
    // is not simply its 7 dB height.
    EXPECT_TRUE (v.text.startsWith ("Sticks out about "));
    EXPECT_TRUE (v.text.endsWith (" dB above its surroundings, across a wide area, all the way through."));
    EXPECT_FALSE (v.dynamic);
}

TEST (EvaluationRun, RingThatComesAndGoesTakesTheDynamicForm)
{
    // Five points raised so the three middle ones read exactly their level:
    // the ring stands 'low' dB out in odd segments and 'high' dB in even ones.
    struct Row { int segments; float low; float high; bool dynamic; const char* swing; };
    // The second and third rows bracket the limit: a swing of 3.01 dB takes the dynamic form and
    // is worded as 3, while 2.99 dB stays an ordinary cut.
    const Row rows[] = {
        { 6, 4.0f, 10.0f, true, "6" },
        { 6, 4.0f, 7.01f, true, "3" },
        { 6, 4.0f, 6.99f, false, "" },
        { 3, 4.0f, 10.0f, false, "" },   // three segments: too few to judge a swing
    };
    for (const auto& r : rows)
    {
        SyntheticListen listen (r.segments);
        // Raises add up. The first lifts every segment by low, the second adds the difference in
        // even segments only, so these reach 4 + 6 = 10 dB in the first row.
        listen.raise (129, 133, r.low).raise (129, 133, r.high - r.low, [] (int s) { return s % 2 == 0; });
        Evaluated t;
        const auto list = t.run (listen);
        ASSERT_FALSE (list[0].infoOnly) << r.high;
        const auto& v = list[0];
        EXPECT_EQ (v.dynamic, r.dynamic) << r.high;
        // Either pass may win for this shape, so the expected wording follows the Q that was
        // returned instead of assuming a ring.
        const juce::String title = (v.q < 2.0f ? "Build-up around " : "Ring around ") + vtc::hzText (v.hz);
        // Below four segments the swing is reported as exactly 0, although the levels here differ
        // by 6 dB.
        if (r.segments < 4)
        {
            EXPECT_EQ (v.swingDb, 0.0f);
        }
        else
        {
            // The swing is reported even when it is too small for the dynamic wording, as in the
            // 2.99 dB row.
            EXPECT_NEAR (v.swingDb, r.high - r.low, 1e-3f) << r.high;
        }
        if (r.dynamic)
        {
            EXPECT_EQ (v.title, title + ", on and off");
            // The dynamic form replaces the Q in the move.
            EXPECT_EQ (v.move, "Try " + vtc::dbText (v.gainDb) + ", dynamic");
            EXPECT_EQ (v.text, juce::String ("Sticks out in some moments and much less in others (") + r.swing
                                   + " dB swing): a dynamic band only cuts when it's there.");
        }
        else
        {
            EXPECT_EQ (v.title, title);
            EXPECT_TRUE (v.move.endsWith (v.q < 2.0f ? ", Q 1.0" : ", Q 6"));
            EXPECT_TRUE (v.text.endsWith ("all the way through."));
        }
    }
}

// A peak less than half an octave from a hole is demoted to a note. Point 151 is 11 points above
// point 140, or 11/24 = 0.46 octave, so it falls inside that range; the peak at 61 is more than
// three octaves away.
TEST (EvaluationRun, PeakNearAHoleStopsProposingAMove)
{
    Evaluated t;
    SyntheticListen listen (5);
    listen.raise (60, 62, 6.0f);       // 95 Hz: far from the hole
    listen.raise (150, 152, 6.0f);     // 2.3 kHz, 0.4 octave above the hole
    listen.raise (136, 144, -6.0f);    // hole around 140 (1.6 kHz)
    const auto list = t.run (listen);

    ASSERT_GE (list.size(), 6u);
    ASSERT_LE (list.size(), 8u);
    // The peaks that still propose a move come first, then the hole, then notes.
    size_t hole = list.size();
    // hole starts at list.size() to mean not found, and the assertion after the loop catches that
    // before the value is used as an index.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].title.startsWith ("Hole around "))
            hole = i;
    ASSERT_LT (hole, list.size());
    EXPECT_FALSE (list[hole].infoOnly);
    for (size_t i = 0; i < hole; ++i)
    {
        EXPECT_FALSE (list[i].infoOnly) << i;
        EXPECT_GE (std::abs (std::log2 (list[i].hz / list[hole].hz)), 0.5f) << list[i].hz;
    }

    bool demoted = false;
    for (size_t i = hole + 1; i < list.size(); ++i)
    {
        EXPECT_TRUE (list[i].infoOnly) << i;
        // The tolerance is one and a half grid points, so the peak is recognised at point 150, 151
        // or 152.
        if (std::abs (std::log2 (list[i].hz / SyntheticListen::pointHz (151))) < 1.5f / 24.0f)
        {
            demoted = true;
            // An empty title is what marks a demoted peak; its gain and its move stay filled in.
            EXPECT_EQ (list[i].title, "");
            EXPECT_EQ (list[i].move, "Try " + vtc::dbText (list[i].gainDb) + ", Q 6");   // the rest stays
        }
    }
    EXPECT_TRUE (demoted);
    for (const auto& v : list)   // nothing near the hole proposes a cut
    {
        // Entries are told apart by address, because the hole itself proposes a move and must be
        // left out of the distance check.
        if (! v.infoOnly && &v != &list[hole])
        {
            EXPECT_GE (std::abs (std::log2 (v.hz / list[hole].hz)), 0.5f);
        }
    }
}

TEST (EvaluationRun, NotchAloneLeavesItsShouldersAsNotes)
{
    // A deep hole makes the levels either side of it look raised: whatever
    // the peak finder reads there within half an octave becomes a note.
    Evaluated t;
    SyntheticListen listen (5);
    listen.raise (90, 98, -8.0f);   // around 450 Hz
    const auto list = t.run (listen);

    ASSERT_GE (list.size(), 6u);
    ASSERT_LE (list.size(), 8u);
    size_t hole = list.size();
    int shoulders = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i].title.startsWith ("Hole around "))
            hole = i;
        // The filler notes have a title, so an empty one singles out the demoted peaks.
        shoulders += list[i].title.isEmpty() ? 1 : 0;
    }
    ASSERT_LT (hole, list.size());
    EXPECT_GE (shoulders, 1);
    EXPECT_EQ (list[hole].title, "Hole around 450 Hz");
    // A hole is answered with a boost, so its gain is positive where a peak's is negative.
    EXPECT_GT (list[hole].gainDb, 0.0f);
    for (size_t i = 0; i < list.size(); ++i)
    {
        const auto octaves = std::abs (std::log2 (list[i].hz / list[hole].hz));
        if (i < hole)
        {
            EXPECT_FALSE (list[i].infoOnly) << i;
            EXPECT_GE (octaves, 0.5f) << list[i].title;
        }
        else if (i > hole)
        {
            EXPECT_TRUE (list[i].infoOnly) << i;
            // Filler notes also follow the hole, but they describe no spot, so the distance is
            // checked only for entries without a title.
            if (list[i].title.isEmpty())   // a demoted shoulder
            {
                EXPECT_LT (octaves, 0.5f) << list[i].hz;
            }
        }
    }
    EXPECT_EQ (t.getVerdictsTitle (0), list[0].title);
}

// Four rings of equal height, 40 points or 1.67 octaves apart. Scores that tie need a fixed second
// rule, or the order could change between two runs on the same listen.
TEST (EvaluationRun, EqualSpotsRankInGridOrderEveryRun)
{
    Evaluated t;
    SyntheticListen listen (5);
    const int points[] = { 60, 100, 140, 180 };
    for (int p : points)
        listen.raise (p - 1, p + 1, 6.0f);
    const auto first = t.run (listen);
    const auto again = t.run (listen);

    ASSERT_EQ (first.size(), again.size());
    for (size_t k = 0; k < first.size(); ++k)
    {
        EXPECT_EQ (first[k].hz, again[k].hz);
        EXPECT_EQ (first[k].title, again[k].title);
        if (k > 0 && ! first[k].infoOnly)
        {
            EXPECT_GE (first[k - 1].score, first[k].score);
            // The scores are already known not to rise, so not greater means equal here.
            if (! (first[k - 1].score > first[k].score))   // a tie: lower frequency first
            {
                EXPECT_LT (first[k - 1].hz, first[k].hz);
            }
        }
    }
}

// Mix, DrumBus and Keys use a loaded reference; the other foci in the table ignore it and go to
// the finder, as does any row without one.
TEST (EvaluationRun, ReferenceIsUsedOnlyOnAWholeMix)
{
    using F = vtc::Focus;
    struct Row { F focus; bool withReference; bool referencePath; };
    const Row rows[] = {
        { F::Mix, true, true },      { F::DrumBus, true, true },  { F::Keys, true, true },
        { F::Vocal, true, false },   { F::Guitar, true, false },  { F::Snare, true, false },
        { F::Reverb, true, false },  { F::Bass, true, false },
        { F::Mix, false, false },    { F::Keys, false, false },
    };
    for (const auto& r : rows)
    {
        Evaluated t;
        t.setFocus (r.focus);
        if (r.withReference)
        {
            auto profile = std::make_shared<vtc::ReferenceProfile>();
            profile->points = vtc::ReferenceProfile::maxPoints;
            // The lock is held only until the end of this block, so it is free again before run.
            // The local profile ends with the same block, leaving the processor as the sole owner.
            const juce::SpinLock::ScopedLockType sl (t.p.referenceLock);
            t.p.reference = profile;
        }
        const int before = t.p.verdictVersion.load();
        const auto list = t.run (ring (131, 6.0f));
        const auto name = vtc::focusNames()[(int) r.focus];
        EXPECT_EQ (t.finderMode(), ! r.referencePath) << name;
        // On the reference path the ranked list stays empty and the answer is found in the slots
        // alone.
        EXPECT_EQ (list.empty(), r.referencePath) << name;
        if (! r.referencePath)
        {
            ASSERT_FALSE (list[0].infoOnly) << name;
            EXPECT_EQ (t.slots()[0].title, list[0].title) << name;
        }
        else
        {
            // The region answers, unnumbered: Low close, the ring in the Mid.
            const auto slots = t.slots();
            EXPECT_EQ (slots[0].title, "Close to your reference") << name;
            EXPECT_TRUE (slots[1].title.startsWith ("Resonance at ")) << name << ": " << slots[1].title;
            EXPECT_EQ (slots[1].number, 0) << name;
        }
        EXPECT_EQ (t.p.verdictVersion.load(), before + 1) << name;
        // The run gives its share of the profile back.
        const juce::SpinLock::ScopedLockType sl (t.p.referenceLock);
        if (r.withReference)
        {
            // A count of 1 is the processor's own share; 2 would mean that the evaluation had kept
            // one.
            EXPECT_EQ (t.p.reference.use_count(), 1) << name;
        }
    }
}

// A reader that sees a new version number must find the new set behind it, so the counter may move
// only after the set is in place.
TEST (EvaluationRun, VersionCountsOnlyOnceTheNewSetIsIn)
{
    Evaluated t;
    // Publishes the empty-state notes first, so the old set can be recognised while the second one
    // is waiting. The sample rate stored by this run also serves the second.
    t.run (SyntheticListen (5));
    const int before = t.p.verdictVersion.load();
    t.p.stats = *ring (131, 4.0f).stats();
    // A negative time cannot be measured, so it serves as a mark that the second run has not yet
    // finished its work.
    t.p.evalMicros.store (-1.0f);

    // Declared outside the block so that it can be joined after the lock is released. Joining
    // inside would deadlock, with the worker waiting for the lock held here.
    std::thread worker;
    {
        // Hold the verdict lock: the run finishes its work, then waits here.
        const juce::SpinLock::ScopedLockType sl (t.p.verdictLock);
        worker = std::thread ([&] { t.p.evaluateNow(); });
        // Relies on evaluateNow storing evalMicros before it takes verdictLock. With the order
        // reversed, this loop would never end.
        while (t.p.evalMicros.load() < 0.0f)
            std::this_thread::yield();
        EXPECT_EQ (t.p.verdictVersion.load(), before);
        // Read directly because this thread already holds the lock. Calling slots here would hang,
        // as a SpinLock cannot be taken twice by one thread.
        EXPECT_EQ (t.p.candidates[0].title, "Nothing stands out yet");
    }
    worker.join();
    EXPECT_EQ (t.p.verdictVersion.load(), before + 1);
    EXPECT_GE (t.p.evalMicros.load(), 0.0f);
    EXPECT_EQ (t.getVerdictsTitle (0), "Ring around 1.3 kHz");
}
