#include "insights/Insights.h"
#include "insights/InsightsTexts.h"
#include "insights/ReferenceProfile.h"

#include "SyntheticListen.h"

#include <gtest/gtest.h>
#include <cmath>
#include <functional>

// The comparison with a reference on hand-made listen statistics against a
// flat reference: which answer each region gives, the move's numbers and
// texts, the merge of neighbouring cuts, the air shelf and the lead flag.

using vtc::Focus;
using vtc::Insights;

namespace
{
const juce::String minus = juce::String::charToString ((juce::juce_wchar) 0x2212);
constexpr int low = 0, mid = 1, top = 2;

// A reference whose median is flat at -40 dB with a normal spread of 1 dB
// either way (so a region's tolerance is 2.5 dB), peaks that never stand out
// and a steady air tilt.
vtc::ReferenceProfile flatReference (int points = vtc::ReferenceProfile::maxPoints)
{
    vtc::ReferenceProfile r;
    r.points = points;
    for (int i = 0; i < points; ++i)
    {
        r.medianDb[i] = -40.0f;
        r.spreadUpDb[i] = 1.0f;
        r.spreadDownDb[i] = 1.0f;
    }
    return r;
}

// The grid point nearest to hz.
int at (float hz) { return (int) std::lround (24.0 * std::log2 (hz / 30.0)); }

std::array<vtc::Verdict, 3> judge (const SyntheticListen& listen, Focus focus = Focus::Mix,
                                   const vtc::ReferenceProfile& reference = flatReference())
{
    return Insights{}.evaluate (*listen.stats(), focus, listen.sampleRate, &reference);
}

void expectNote (const vtc::Verdict& v, const juce::String& title, const juce::String& text, const char* where)
{
    SCOPED_TRACE (where);
    EXPECT_TRUE (v.valid);
    EXPECT_TRUE (v.infoOnly);
    EXPECT_EQ (v.title, title);
    EXPECT_EQ (v.text, text);
    EXPECT_TRUE (v.move.isEmpty());
    EXPECT_FALSE (v.first);
}

void expectClose (const vtc::Verdict& v, const char* where)
{
    expectNote (v, "Close to your reference", "Within your reference's normal range.", where);
}

void expectTooLittle (const vtc::Verdict& v, const char* where)
{
    expectNote (v, "Not much here", "Too little level in this range to judge.", where);
}

// A plateau of 13 points centred on p, so the smoothed deviation reaches db
// exactly at p and nowhere else.
SyntheticListen& plateau (SyntheticListen& listen, int p, float db)
{
    return listen.raise (p - 6, p + 6, db);
}

int moves (const std::array<vtc::Verdict, 3>& slots)
{
    int count = 0;
    for (const auto& v : slots)
        count += v.valid && ! v.infoOnly ? 1 : 0;
    return count;
}
} // namespace

TEST (ReferenceRulesRegions, ListenWithinTheNormalRangeIsCloseEverywhere)
{
    // The level difference does not count: only the shape is compared. A
    // profile that ends early reads its last point above it.
    struct Row { const char* name; Focus focus; float floorDb; float wobbleDb; int points; };
    const Row rows[] = {
        { "same level", Focus::Mix, -40.0f, 0.0f, 218 },
        { "20 dB louder", Focus::Mix, -20.0f, 0.0f, 218 },
        { "30 dB quieter, wobbling within the spread", Focus::DrumBus, -70.0f, 2.0f, 218 },
        { "short profile", Focus::Keys, -40.0f, 0.0f, 120 },
    };
    for (const auto& r : rows)
    {
        SyntheticListen listen (5, r.floorDb);
        for (int p = 0; p < SyntheticListen::gridPoints; p += 40)
            plateau (listen, std::min (p + 6, SyntheticListen::gridPoints - 7), r.wobbleDb);
        const auto slots = judge (listen, r.focus, flatReference (r.points));
        for (int s = 0; s < 3; ++s)
        {
            expectClose (slots[(size_t) s], r.name);
            EXPECT_EQ (slots[(size_t) s].strength, -1) << r.name;
            EXPECT_EQ (slots[(size_t) s].number, 0) << r.name;
            EXPECT_FALSE (slots[(size_t) s].dynamic) << r.name;
        }
    }
}

TEST (ReferenceRulesRegions, TooLittleLevelIsNeverJudged)
{
    // A reference whose top is 35 dB above the listen's.
    auto loudTop = flatReference();
    for (int i = at (2500.0f); i < loudTop.points; ++i)
        loudTop.medianDb[i] = -5.0f;
    auto slots = judge (SyntheticListen (5), Focus::Mix, loudTop);
    expectClose (slots[low], "far below: Low");
    expectClose (slots[mid], "far below: Mid");
    expectTooLittle (slots[top], "far below: Top");

    // The whole listen 50 dB down, in proportion to a reference whose top is
    // 8 dB lower: the Top's loudest point (-98 dB) is all but silence.
    auto reference = flatReference();
    for (int i = at (2500.0f); i < reference.points; ++i)
        reference.medianDb[i] = -48.0f;
    SyntheticListen quiet (5, -90.0f);
    quiet.raise (at (2500.0f), SyntheticListen::gridPoints - 1, -8.0f);
    slots = judge (quiet, Focus::Mix, reference);
    expectClose (slots[low], "silent top: Low");
    expectTooLittle (slots[top], "silent top: Top");

    // Far below and lacking air: the Top still gets no boost.
    auto brightTop = flatReference();
    for (int i = at (2500.0f); i < brightTop.points; ++i)
        brightTop.medianDb[i] = i < at (8500.0f) ? -8.0f : 5.0f;
    slots = judge (SyntheticListen (5), Focus::Mix, brightTop);
    expectTooLittle (slots[top], "dark top");
    EXPECT_FALSE (slots[top].shelf);
}

TEST (ReferenceRulesRegions, OutsideTheContractEverySlotIsEmpty)
{
    SyntheticListen listen (5);
    plateau (listen, 100, 8.0f);
    const auto reference = flatReference();
    const auto stats = listen.stats();

    auto fewFrames = listen.stats();
    fewFrames->frames = 7;
    const auto shortProfile = flatReference (15);

    struct Row { const char* name; const vtc::SpectrumStats* stats; Focus focus; double rate; const vtc::ReferenceProfile* ref; };
    const Row rows[] = {
        { "7 frames", fewFrames.get(), Focus::Mix, 48000.0, &reference },
        { "no profile", stats.get(), Focus::Mix, 48000.0, nullptr },
        { "15-point profile", stats.get(), Focus::Mix, 48000.0, &shortProfile },
        { "Vocal focus", stats.get(), Focus::Vocal, 48000.0, &reference },
        { "rate not a number", stats.get(), Focus::Mix, std::nan (""), &reference },
        { "grid ends at 135 Hz", stats.get(), Focus::Mix, 300.0, &reference },
    };
    for (const auto& r : rows)
        for (const auto& v : Insights{}.evaluate (*r.stats, r.focus, r.rate, r.ref))
            EXPECT_FALSE (v.valid) << r.name;

    // A grid that stops at 1.8 kHz: the Top region holds no point and stays
    // empty while Low and Mid are judged.
    const auto slots = Insights{}.evaluate (*stats, Focus::Mix, 4000.0, &reference);
    EXPECT_TRUE (slots[low].valid);
    EXPECT_TRUE (slots[mid].valid);
    EXPECT_FALSE (slots[top].valid);
}

TEST (ReferenceRulesMoves, BroadDeviationsReadInFull)
{
    struct Row
    {
        const char* name;
        Focus focus;
        int region;
        std::function<void (SyntheticListen&)> shape;
        int kind;
        float hz;          // 0: the shaped point's own frequency
        float gainDb;
        juce::String title, text, move;
    };
    const int centre100 = at (100.0f);
    const auto hz100 = SyntheticListen::pointHz (centre100);
    const Row rows[] = {
        { "boomy below 70 Hz: low shelf at 80 Hz", Focus::Mix, low, [] (SyntheticListen& l) { l.raise (0, 24, 5.0f); },
          1, 80.0f, -3.0f, "Boomy around 80 Hz", "5 dB over your reference. Often kick and bass overlapping.",
          "Try " + minus + "3.0 dB shelf" },
        { "far too boomy: go in steps", Focus::Mix, low, [] (SyntheticListen& l) { l.raise (0, 24, 8.0f); },
          1, 80.0f, -3.0f, "Boomy around 80 Hz", "8 dB over your reference. A big gap, so go in steps.",
          "Try " + minus + "3.0 dB shelf" },
        { "Mix at 100 Hz: build-up", Focus::Mix, low, [=] (SyntheticListen& l) { plateau (l, centre100, 6.0f); },
          0, hz100, -3.0f, "Build-up around 100 Hz", "6 dB over your reference. Often guitars and keys stacking.", {} },
        { "Drum Bus at 100 Hz: boomy", Focus::DrumBus, low, [=] (SyntheticListen& l) { plateau (l, centre100, 6.0f); },
          0, hz100, -3.5f, "Boomy around 100 Hz", "6 dB over your reference. Often the kick.", {} },
        { "honky mids", Focus::Keys, mid, [] (SyntheticListen& l) { plateau (l, at (1000.0f), 4.0f); },
          0, 0.0f, -2.5f, "Honky around 990 Hz", "4 dB over your reference. Often pads stacking up.", {} },
        { "Mix, 6 dB under in the Mid: capped boost", Focus::Mix, mid, [] (SyntheticListen& l) { plateau (l, at (1000.0f), -6.0f); },
          0, 0.0f, 2.0f, "Recessed mids around 990 Hz", "6 dB under your reference. A big gap, so go in steps.", {} },
        { "thin low end", Focus::DrumBus, low, [] (SyntheticListen& l) { plateau (l, at (120.0f), -4.0f); },
          0, 0.0f, 2.0f, {}, "4 dB under your reference. Often too much high-pass.", {} },
        { "harsh drum bus", Focus::DrumBus, top, [] (SyntheticListen& l) { plateau (l, at (3500.0f), 4.0f); },
          0, 0.0f, -2.5f, "Harsh around 3.5 kHz", "4 dB over your reference. Often snare crack or cymbals.", {} },
        { "splashy above 7 kHz: high shelf", Focus::DrumBus, top, [] (SyntheticListen& l) { l.raise (at (8000.0f), at (12000.0f), 5.0f); },
          2, 0.0f, -3.0f, {}, "5 dB over your reference. Often cymbals.", {} },
    };

    for (const auto& r : rows)
    {
        SyntheticListen listen (5);
        r.shape (listen);
        const auto slots = judge (listen, r.focus);
        const auto& v = slots[(size_t) r.region];
        SCOPED_TRACE (r.name);
        ASSERT_TRUE (v.valid);
        ASSERT_FALSE (v.infoOnly) << v.title;
        EXPECT_EQ (v.kind, r.kind);
        EXPECT_FLOAT_EQ (v.gainDb, r.gainDb);
        EXPECT_GT (v.score, 0.0f);
        EXPECT_GE (v.q, 0.5f);
        EXPECT_LE (v.q, 2.8f);
        if (r.hz > 0.0f)
        {
            EXPECT_FLOAT_EQ (v.hz, r.hz);
        }
        if (r.title.isNotEmpty())
        {
            EXPECT_EQ (v.title, r.title);
        }
        else
        {
            EXPECT_TRUE (v.title.endsWith (" around " + vtc::hzText (v.hz))) << v.title;
        }
        EXPECT_EQ (v.text, r.text);
        const auto move = r.move.isNotEmpty() ? r.move
                        : "Try " + vtc::dbText (v.gainDb) + (v.kind == 0 ? ", Q " + juce::String (v.q, 1) : juce::String (" shelf"));
        EXPECT_EQ (v.move, move);
        EXPECT_EQ (v.strength, -1);
        EXPECT_EQ (v.number, 0);
        for (int other = 0; other < 3; ++other)
            if (other != r.region)
            {
                expectClose (slots[(size_t) other], r.name);
            }
    }
}

TEST (ReferenceRulesMoves, HighShelfSitsAtFourFifthsOfTheFinding)
{
    SyntheticListen listen (5);
    listen.raise (at (8000.0f), at (12000.0f), 5.0f);
    const auto v = judge (listen, Focus::DrumBus)[top];
    ASSERT_EQ (v.kind, 2);
    EXPECT_GE (v.hz, 7000.0f);
    EXPECT_LE (v.hz, 12000.0f);
    EXPECT_EQ (v.title, "Splashy around " + vtc::hzText (v.hz));
    EXPECT_TRUE (v.move.endsWith (" shelf"));
}

TEST (ReferenceRulesMoves, TooLittleBelow40HzIsNoBoost)
{
    // The reference 10 dB louder up to 37 Hz.
    auto reference = flatReference();
    for (int i = 0; i <= at (37.0f); ++i)
        reference.medianDb[i] = -30.0f;
    const SyntheticListen listen (5);
    expectClose (judge (listen, Focus::Mix, reference)[low], "Mix");
    expectClose (judge (listen, Focus::Keys, reference)[low], "Keys: 35 Hz is outside every region");
}

TEST (ReferenceRulesResonances, NarrowPeaksAgainstTheReferencesOwnDetail)
{
    // One raised point, so its local detail is the raise itself.
    struct Row { const char* name; Focus focus; float hz; float db; float usualDb; bool found; };
    const Row rows[] = {
        { "Mix 2.4 kHz +10", Focus::Mix, 2400.0f, 10.0f, 0.0f, true },
        { "Mix 2.4 kHz +6.4", Focus::Mix, 2400.0f, 6.4f, 0.0f, true },
        { "Mix, the reference rings there too", Focus::Mix, 2400.0f, 10.0f, 7.0f, false },
        { "Mix, the reference rings a little", Focus::Mix, 2400.0f, 10.0f, 5.0f, true },
        { "Mix 200 Hz +6: 3 dB more needed below 400 Hz", Focus::Mix, 200.0f, 6.0f, 0.0f, false },
        { "Drum Bus 200 Hz +6", Focus::DrumBus, 200.0f, 6.0f, 0.0f, true },
        { "Keys 600 Hz +3.8", Focus::Keys, 600.0f, 3.8f, 0.0f, true },
        { "Drum Bus 600 Hz +3.8", Focus::DrumBus, 600.0f, 3.8f, 0.0f, false },
    };
    for (const auto& r : rows)
    {
        SyntheticListen listen (5);
        const int p = at (r.hz);
        listen.raise (p, p, r.db);
        auto reference = flatReference();
        for (int i = 0; i < reference.points; ++i)
            reference.detailDb[i] = r.usualDb;
        const auto slots = judge (listen, r.focus, reference);
        const int region = r.hz < 250.0f ? low : r.hz < 2500.0f ? mid : top;
        const auto& v = slots[(size_t) region];
        SCOPED_TRACE (r.name);
        if (! r.found)
        {
            expectClose (v, r.name);
            continue;
        }
        ASSERT_FALSE (v.infoOnly) << v.title;
        EXPECT_EQ (v.kind, 0);
        EXPECT_FLOAT_EQ (v.hz, SyntheticListen::pointHz (p));
        EXPECT_FLOAT_EQ (v.q, 8.0f);   // one point wide
        const float excess = r.db - r.usualDb;
        const float largestCut = r.focus == Focus::Mix ? 3.0f : 4.0f;
        EXPECT_FLOAT_EQ (v.gainDb, std::round (std::min (0.6f * excess, largestCut) * -2.0f) / 2.0f);
        EXPECT_EQ (v.title, "Resonance at " + vtc::hzText (v.hz));
        EXPECT_EQ (v.text, "A steady " + juce::String ((int) std::nearbyint (excess)) + " dB peak. Often a room mode or one ringing note.");
        EXPECT_EQ (v.move, "Try " + vtc::dbText (v.gainDb) + ", Q 8.0");
    }
}

TEST (ReferenceRulesResonances, MustHoldAcrossTheListen)
{
    // A ring in four of five segments is steady; one in a single segment is
    // not, however loud it makes the average.
    struct Row { const char* name; int segments; int ringing; bool found; };
    const Row rows[] = {
        { "four of five segments", 5, 4, true },
        { "one of five segments", 5, 1, false },
        { "two segments: steadiness decides", 2, 2, true },
    };
    for (const auto& r : rows)
    {
        SyntheticListen listen (r.segments);
        const int p = at (1500.0f);
        listen.raise (p, p, 30.0f, [&] (int s) { return s < r.ringing; });
        const auto v = judge (listen, Focus::DrumBus)[mid];
        EXPECT_EQ (! v.infoOnly, r.found) << r.name << ": " << v.title;
    }
}

TEST (ReferenceRulesResonances, MixIgnoresAPeakWithAStrongOctaveNeighbour)
{
    SyntheticListen listen (5);
    const int p = at (700.0f);
    listen.raise (p, p, 10.0f).raise (p + 24, p + 24, 10.0f);
    const auto mix = judge (listen, Focus::Mix);
    expectClose (mix[mid], "Mix: a harmonic pair");
    expectClose (mix[top], "Mix: a harmonic pair, Top");
    const auto drums = judge (listen, Focus::DrumBus);
    EXPECT_FALSE (drums[mid].infoOnly);
    EXPECT_TRUE (drums[mid].title.startsWith ("Resonance at ")) << drums[mid].title;
}

TEST (ReferenceRulesMerge, NeighbouringCutsBecomeOneMove)
{
    struct Row
    {
        const char* name;
        Focus focus;
        std::function<void (SyntheticListen&)> shape;
        int stays, yields;
        juce::String note;
        bool narrowOverBroad = false;   // a narrow cut stays although the broad one scored higher
    };
    const int lowPoint = at (200.0f), midPoint = at (300.0f);
    const Row rows[] = {
        { "equal scores: Low stays", Focus::Mix, [=] (SyntheticListen& l) { plateau (l, lowPoint, 6.0f); plateau (l, midPoint, 6.0f); },
          low, mid, "Covered by the Low move" },
        { "higher score: Mid stays", Focus::Mix, [=] (SyntheticListen& l) { plateau (l, lowPoint, 6.0f); plateau (l, midPoint, 6.5f); },
          mid, low, "Covered by the Mid move" },
        { "narrow beats a stronger broad cut", Focus::DrumBus, [=] (SyntheticListen& l) { l.raise (midPoint - 28, midPoint - 8, 9.0f); l.raise (midPoint, midPoint, 9.0f); },
          mid, low, "Covered by the Mid move", true },
        { "Mid and Top: Mid stays on a tie", Focus::Mix, [] (SyntheticListen& l) { plateau (l, at (2000.0f), 5.0f); plateau (l, at (3200.0f), 5.0f); },
          mid, top, "Covered by the Mid move" },
    };
    for (const auto& r : rows)
    {
        SyntheticListen listen (5);
        r.shape (listen);
        const auto slots = judge (listen, r.focus);
        SCOPED_TRACE (r.name);
        const auto& kept = slots[(size_t) r.stays];
        const auto& gone = slots[(size_t) r.yields];
        ASSERT_FALSE (kept.infoOnly) << kept.title;
        EXPECT_LT (kept.gainDb, 0.0f);
        EXPECT_TRUE (gone.valid);
        EXPECT_TRUE (gone.infoOnly);
        EXPECT_EQ (gone.title, r.note);
        EXPECT_EQ (gone.text, "Same area, so one move does both.");
        EXPECT_TRUE (gone.move.isEmpty());
        EXPECT_EQ (gone.score, 0.0f);
        EXPECT_LT (gone.gainDb, 0.0f);   // the rest of the finding is kept
        if (r.narrowOverBroad)
        {
            EXPECT_GE (kept.q, 2.0f);
            EXPECT_LT (gone.q, 2.0f);
        }
        EXPECT_EQ (moves (slots), 1);
        EXPECT_FALSE (kept.first);       // a single move is no lead
    }

    // An octave or more apart both stay.
    SyntheticListen apart (5);
    plateau (apart, at (120.0f), 6.0f);
    plateau (apart, at (600.0f), 6.0f);
    EXPECT_EQ (moves (judge (apart, Focus::Mix)), 2);
}

TEST (ReferenceRulesAir, LackOrExcessOfAirBecomesATenKilohertzShelf)
{
    // A reference whose top normally moves a lot while its air tilt does not:
    // a darker or brighter air band stays inside the Top's range but outside
    // the tilt's.
    auto reference = flatReference();
    for (int i = at (2500.0f); i < reference.points; ++i)
        reference.spreadUpDb[i] = reference.spreadDownDb[i] = 6.0f;

    SyntheticListen dull (5), bright (5);
    dull.raise (at (7600.0f), SyntheticListen::gridPoints - 1, -6.0f);
    bright.raise (at (7600.0f), SyntheticListen::gridPoints - 1, 6.0f);

    auto v = judge (dull, Focus::Mix, reference)[top];
    ASSERT_FALSE (v.infoOnly) << v.title;
    EXPECT_EQ (v.kind, 2);
    EXPECT_EQ (v.hz, 10000.0f);
    EXPECT_EQ (v.q, 1.0f);
    EXPECT_EQ (v.gainDb, 2.0f);   // 0.3 * 3.5 + 1, capped at the largest boost
    EXPECT_EQ (v.title, "Dull top");
    EXPECT_EQ (v.move, "Try +2.0 dB shelf at 10 kHz");
    EXPECT_EQ (v.text, "6 dB less air than your reference. Often a dark recording or a low-pass.");
    EXPECT_FLOAT_EQ (v.score, 3.5f);

    v = judge (bright, Focus::Mix, reference)[top];
    ASSERT_FALSE (v.infoOnly) << v.title;
    EXPECT_EQ (v.kind, 2);
    EXPECT_EQ (v.gainDb, -2.0f);  // 0.3 * 3.5 + 1 on the half-decibel step
    EXPECT_EQ (v.title, "Bright top");
    EXPECT_EQ (v.move, "Try " + minus + "2.0 dB shelf at 10 kHz");
    EXPECT_EQ (v.text, "6 dB more air than your reference. Often cymbals and hi-hats.");

    // A tilt the reference itself normally shows is no finding.
    auto wideAir = reference;
    wideAir.airSpreadDown = wideAir.airSpreadUp = 5.0f;
    expectClose (judge (dull, Focus::Mix, wideAir)[top], "wide air spread");

    // At 44.1 kHz the air band is measured; at 22.05 kHz the grid stops below
    // it and the rule never runs.
    SyntheticListen dull44 (5, -40.0f, 44100.0), dull22 (5, -40.0f, 22050.0);
    dull44.raise (at (7600.0f), SyntheticListen::gridPoints - 1, -6.0f);
    dull22.raise (at (7600.0f), SyntheticListen::gridPoints - 1, -6.0f);
    EXPECT_EQ (judge (dull44, Focus::Mix, reference)[top].title, "Dull top");
    expectClose (judge (dull22, Focus::Mix, reference)[top], "22.05 kHz");
}

TEST (ReferenceRulesAir, TopCutGainsTheShelfAsASecondMove)
{
    // A broad build-up at 4 kHz, so large that the text asks to go in steps,
    // and an air band 8 dB down.
    SyntheticListen listen (5);
    plateau (listen, at (4000.0f), 9.0f);
    listen.raise (at (8700.0f), SyntheticListen::gridPoints - 1, -8.0f);
    const auto v = judge (listen, Focus::Mix)[top];
    ASSERT_FALSE (v.infoOnly) << v.title;
    EXPECT_EQ (v.kind, 0);
    EXPECT_EQ (v.gainDb, -3.0f);
    EXPECT_TRUE (v.shelf);
    EXPECT_EQ (v.shelfKind, 2);
    EXPECT_EQ (v.shelfHz, 10000.0f);
    EXPECT_EQ (v.shelfQ, 1.0f);
    EXPECT_EQ (v.shelfGainDb, 2.0f);
    EXPECT_EQ (v.title, "Harsh around " + vtc::hzText (v.hz) + ", dull top");
    EXPECT_EQ (v.move, "Try " + minus + "3.0 dB, Q " + juce::String (v.q, 1) + ", +2.0 dB air");
    // The tilt: -8 over 9..13 kHz against +4.875 over 3..6 kHz.
    EXPECT_EQ (v.text, "9 dB over your reference. A big gap, so go in steps, and 13 dB less air.");

    // With a cause the second clause takes its place.
    SyntheticListen smaller (5);
    plateau (smaller, at (4000.0f), 5.0f);
    smaller.raise (at (8700.0f), SyntheticListen::gridPoints - 1, -2.0f);
    const auto w = judge (smaller, Focus::Mix)[top];
    EXPECT_TRUE (w.shelf);
    EXPECT_EQ (w.shelfGainDb, 1.5f);
    EXPECT_EQ (w.text, "5 dB over your reference, and 5 dB less air.");
}

TEST (ReferenceRulesLead, FirstMarksTheStrongestOfTwoOrMoreMoves)
{
    SyntheticListen one (5);
    one.raise (at (1500.0f), at (1500.0f), 10.0f);
    auto slots = judge (one, Focus::DrumBus);
    EXPECT_EQ (moves (slots), 1);
    for (const auto& v : slots)
        EXPECT_FALSE (v.first);
    EXPECT_GT (slots[mid].hearGainDb, 0.0f);
    EXPECT_LE (slots[mid].hearGainDb, 24.0f);
    EXPECT_EQ (slots[low].hearGainDb, 0.0f);   // notes get no HEAR level

    // A strong resonance in the Mid, a mild boom in the Low.
    SyntheticListen two (5);
    two.raise (0, 24, 5.0f).raise (at (1500.0f), at (1500.0f), 10.0f);
    slots = judge (two, Focus::DrumBus);
    ASSERT_EQ (moves (slots), 2);
    EXPECT_FALSE (slots[low].first);
    EXPECT_TRUE (slots[mid].first);
    EXPECT_GT (slots[mid].score, slots[low].score);
    // A shelf plays more of the spectrum than a narrow bell, so it needs
    // less make-up.
    EXPECT_LT (slots[low].hearGainDb, slots[mid].hearGainDb);

    // Equal scores: the earlier slot leads.
    SyntheticListen tie (5);
    plateau (tie, at (600.0f), 6.0f);
    plateau (tie, at (2800.0f), 6.0f);
    slots = judge (tie, Focus::Mix);
    ASSERT_EQ (moves (slots), 2);
    ASSERT_EQ (slots[mid].score, slots[top].score);
    EXPECT_TRUE (slots[mid].first);
    EXPECT_FALSE (slots[top].first);
}
