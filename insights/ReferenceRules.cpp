#include "insights/AnalysisGrid.h"
#include "insights/HearLevel.h"
#include "insights/Insights.h"
#include "insights/InsightsTexts.h"
#include "insights/ReferenceProfile.h"
#include "insights/SpectrumStats.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The comparison of a finished whole-mix listen with a loaded reference. The
// spectrum is split into Low, Mid and Top; each region gets at most one
// answer: a move where the listen leaves the reference's normal range, a note
// that it is close, or a note that it holds too little level to judge. Then
// overlapping cuts of neighbouring regions are merged, a lack or excess of air
// becomes a 10 kHz shelf, and every move gets its HEAR level.
//
// Level arithmetic is in single precision; only the HEAR share is in double.

namespace vtc
{
namespace
{
// One focus's constants: region edges in Hz and three limits in dB.
struct RegionRow
{
    float edges[3][2];
    float peakThresholdDb;
    float largestCutDb;
    float largestBoostDb;
};

constexpr RegionRow mixRow { { { 30.0f, 250.0f }, { 250.0f, 2500.0f }, { 2500.0f, 16000.0f } }, 4.0f, 3.0f, 2.0f };
constexpr RegionRow drumBusRow { { { 30.0f, 250.0f }, { 250.0f, 2500.0f }, { 2500.0f, 16000.0f } }, 4.0f, 4.0f, 2.5f };
constexpr RegionRow keysRow { { { 40.0f, 250.0f }, { 250.0f, 2500.0f }, { 2500.0f, 14000.0f } }, 3.5f, 4.0f, 2.5f };

enum Region { low = 0, mid = 1, top = 2 };
const char* const regionNames[3] = { "Low", "Mid", "Top" };

// ln 2 / 2: a bandwidth of N octaves is a Q of 1 / (2 sinh (N ln 2 / 2)).
constexpr float halfLn2 = 0.34657359f;

// How a region was answered, so the later rules can tell the notes apart.
enum class Answer { none, tooLittle, close, move, covered };

struct Candidate
{
    float hz = 0.0f;
    int kind = 0;
    float q = 1.0f;
    float gainDb = 0.0f;
    bool narrow = false;
    float size = 0.0f;
};

// A profile curve at frequency f, interpolated linearly between its points;
// beyond its last point it reads the last value.
float lookup (const float* curve, int points, float f) noexcept
{
    const float p = std::clamp (24.0f * std::log2 (std::max (f, 1.0f) / 30.0f), 0.0f, (float) (points - 1));
    const int k = std::min ((int) p, points - 2);
    return curve[k] + (curve[k + 1] - curve[k]) * (p - (float) k);
}

// The mean of curve over the points max(i - r, 0) .. min(i + r, n - 1).
float windowMean (const std::vector<float>& curve, int i, int r) noexcept
{
    const int n = (int) curve.size();
    const int from = std::max (i - r, 0), to = std::min (i + r, n - 1);
    float sum = 0.0f;
    for (int j = from; j <= to; ++j)
        sum += curve[(size_t) j];
    return sum / (float) (to - from + 1);
}

// How far point i stands out of the points 4 to 12 steps either side of it;
// 0 (or 'tooFew') when fewer than 4 such points exist.
float localDetail (const float* level, int n, int i, float tooFew) noexcept
{
    float sum = 0.0f;
    int count = 0;
    for (int j = std::max (i - 12, 0); j <= std::min (i + 12, n - 1); ++j)
    {
        const int d = std::abs (j - i);
        if (d >= 4)
        {
            sum += level[j];
            ++count;
        }
    }
    return count < 4 ? tooFew : level[i] - sum / (float) count;
}

// The run of points around i where 'above' holds, counted outwards from i and
// stopping at the grid's ends; its length in points.
template <typename Above>
int runWidth (int i, int n, Above above) noexcept
{
    int left = i, right = i;
    while (left > 0 && above (left - 1))
        --left;
    while (right < n - 1 && above (right + 1))
        ++right;
    return right - left + 1;
}

float qForOctaves (float octaves) noexcept
{
    return 1.0f / (2.0f * std::sinh (halfLn2 * octaves));
}

// Nearest half decibel, halves away from zero.
float roundToHalf (float db) noexcept
{
    return std::round (db * 2.0f) * 0.5f;
}

// A size as "N dB", N at least 'atLeast'.
juce::String sizeText (float db, int atLeast)
{
    return juce::String (std::max (wholeNumber (db), atLeast)) + " dB";
}

juce::String oneDecimal (float value)
{
    return juce::String (value, 1);
}

// The text before the first ". Often" (all of it when there is none), without
// a closing full stop, so another clause can follow.
juce::String leadClause (const juce::String& text)
{
    const int often = text.indexOf (". Often");
    auto lead = often >= 0 ? text.substring (0, often) : text;
    while (lead.endsWithChar ('.'))
        lead = lead.dropLastCharacters (1);
    return lead;
}

juce::String titleWord (Focus focus, const Candidate& c, float gainDb)
{
    const float f = c.hz;
    if (gainDb > 0.0f)
    {
        if (f < 150.0f)  return "Thin low end";
        if (f < 600.0f)  return "Lacks body";
        if (f < 5000.0f) return "Recessed mids";
        return "Dull top";
    }
    if (c.narrow)
        return "Resonance";
    if (focus == Focus::DrumBus)
    {
        if (f < 150.0f)  return "Boomy";
        if (f < 800.0f)  return "Boxy";
        if (f < 6000.0f) return "Harsh";
        return "Splashy";
    }
    if (f < 100.0f)  return "Boomy";
    if (f < 500.0f)  return "Build-up";
    if (f < 1800.0f) return "Honky";
    if (f < 6000.0f) return "Harsh";
    return "Brittle top";
}

void becomeNote (Verdict& v, const char* title, const char* text)
{
    v.infoOnly = true;
    v.title = title;
    v.text = text;
}

bool isMove (const Verdict& v) noexcept { return v.valid && ! v.infoOnly; }
bool isCut (const Verdict& v) noexcept { return isMove (v) && v.gainDb < 0.0f; }
bool isNarrow (const Verdict& v) noexcept { return v.kind == 0 && v.q >= 2.0f; }

// Two cuts of neighbouring regions less than an octave apart: one gives way
// and becomes a note pointing at the other. A narrow cut beats a wider one;
// otherwise the higher score stays, 'first' on a tie.
void mergeCuts (std::array<Verdict, 3>& slots, std::array<Answer, 3>& answers, int first, int second)
{
    auto& a = slots[(size_t) first];
    auto& b = slots[(size_t) second];
    if (! (isCut (a) && isCut (b)) || ! (std::abs (std::log2 (b.hz / a.hz)) < 1.0f))
        return;

    int stays;
    if (isNarrow (a) != isNarrow (b))
        stays = isNarrow (a) ? first : second;
    else
        stays = b.score > a.score ? second : first;
    const int yields = stays == first ? second : first;

    auto& v = slots[(size_t) yields];
    v.infoOnly = true;
    v.score = 0.0f;
    v.move = {};
    v.title = juce::String ("Covered by the ") + regionNames[stays] + " move";
    v.text = "Same area, so one move does both.";
    answers[(size_t) yields] = Answer::covered;
}
} // namespace

std::array<Verdict, 3> Insights::evaluate (const SpectrumStats& stats, Focus focus, double sampleRate,
                                           const ReferenceProfile* reference) const
{
    std::array<Verdict, 3> slots;
    std::array<Answer, 3> answers { Answer::none, Answer::none, Answer::none };

    // Outside the caller's contract nothing is judged.
    const RegionRow* row = focus == Focus::Mix ? &mixRow
                         : focus == Focus::DrumBus ? &drumBusRow
                         : focus == Focus::Keys ? &keysRow : nullptr;
    if (row == nullptr || reference == nullptr || reference->points < 16
        || reference->points > ReferenceProfile::maxPoints || stats.frames < 8)
        return slots;

    Grid grid;
    grid.build (stats, sampleRate);
    const int n = grid.count;
    const int m = reference->points;
    const bool isMix = focus == Focus::Mix;
    const auto& weightCurve = isMix ? grid.steadiness : grid.consistency;

    // Target: the reference's median shape on the listen's grid.
    std::vector<float> target ((size_t) n);
    for (int i = 0; i < n; ++i)
        target[(size_t) i] = lookup (reference->medianDb, m, grid.hz[(size_t) i]);

    // Match offset: the midrange level difference, so a quieter or louder
    // listen compares by shape only. Element n/2 of the sorted differences.
    std::vector<float> differences;
    for (int i = 0; i < n; ++i)
        if (grid.hz[(size_t) i] >= 100.0f && grid.hz[(size_t) i] <= 8000.0f)
            differences.push_back (grid.levelDb[(size_t) i] - target[(size_t) i]);
    if (differences.size() < 16)
        return slots;
    const auto middle = differences.begin() + (std::ptrdiff_t) (differences.size() / 2);
    std::nth_element (differences.begin(), middle, differences.end());
    const float offset = *middle;
    const float levelFloor = offset - 30.0f;

    // Working curves: deviation D, its smoothed form S, local detail P and
    // the robust detail R (second-lowest over the time segments).
    std::vector<float> deviation ((size_t) n), smoothed ((size_t) n), detail ((size_t) n), robust ((size_t) n, -100.0f);
    for (int i = 0; i < n; ++i)
        deviation[(size_t) i] = grid.levelDb[(size_t) i] - (target[(size_t) i] + offset);
    for (int i = 0; i < n; ++i)
    {
        smoothed[(size_t) i] = windowMean (deviation, i, 6);
        detail[(size_t) i] = localDetail (grid.levelDb.data(), n, i, 0.0f);
    }
    if (grid.usedSegments >= 3)
        for (int i = 0; i < n; ++i)
        {
            float lowest = 1.0e30f, second = 1.0e30f;
            for (int r = 0; r < grid.usedSegments; ++r)
            {
                const float d = localDetail (grid.segmentDb.data() + (size_t) (r * n), n, i, -100.0f);
                if (d < lowest)
                {
                    second = lowest;
                    lowest = d;
                }
                else if (d < second)
                {
                    second = d;
                }
            }
            robust[(size_t) i] = second;
        }

    std::array<Candidate, 3> chosen;
    for (int r = low; r <= top; ++r)
    {
        auto& v = slots[(size_t) r];
        const float lowerHz = row->edges[r][0], upperHz = row->edges[r][1];

        int a = -1, b = -1;
        for (int i = 0; i < n; ++i)
            if (grid.hz[(size_t) i] >= lowerHz && grid.hz[(size_t) i] < upperHz)
            {
                if (a < 0)
                    a = i;
                b = i;
            }
        if (a < 0)
            continue;

        v.valid = true;

        // Too little level to judge: nothing comes near the reference, or the
        // region is all but silent.
        float nearest = -1.0e30f, loudest = -1.0e30f;
        for (int i = a; i <= b; ++i)
        {
            nearest = std::max (nearest, grid.levelDb[(size_t) i] - target[(size_t) i]);
            loudest = std::max (loudest, grid.levelDb[(size_t) i]);
        }
        if (nearest < levelFloor || loudest < -95.0f)
        {
            becomeNote (v, "Not much here", "Too little level in this range to judge.");
            answers[(size_t) r] = Answer::tooLittle;
            continue;
        }

        // One best candidate; a later one must score strictly higher.
        Candidate best;
        float bestScore = 0.0f;

        // Narrow search: resonances that stand out more than the reference's
        // peaks usually do.
        for (int i = std::max (a, 2); i <= std::min (b, n - 3); ++i)
        {
            const float f = grid.hz[(size_t) i];
            const float P = detail[(size_t) i];
            const float usual = std::max (lookup (reference->detailDb, m, f), 0.0f);
            const float threshold = row->peakThresholdDb + (isMix && f < 400.0f ? 3.0f : 0.0f);
            const float excess = P - usual;

            if (P < detail[(size_t) i - 2] || P < detail[(size_t) i - 1] || P < detail[(size_t) i + 1] || P < detail[(size_t) i + 2])
                continue;
            if (! (excess > threshold))
                continue;

            float w;
            if (grid.usedSegments >= 3)
            {
                const float R = robust[(size_t) i];
                if (! (R >= 0.6f * threshold))
                    continue;
                w = std::clamp (R / excess, 0.0f, 1.0f);
            }
            else
            {
                w = (grid.steadiness[(size_t) i - 1] + grid.steadiness[(size_t) i] + grid.steadiness[(size_t) i + 1]) / 3.0f;
                if (! (w >= 0.45f))
                    continue;
            }

            // On a mix a strong neighbour an octave away marks a harmonic
            // series rather than one ringing area.
            if (isMix)
            {
                const float octaveLimit = 0.75f * row->peakThresholdDb;
                if ((i >= 24 && detail[(size_t) i - 24] > octaveLimit) || (i + 24 < n && detail[(size_t) i + 24] > octaveLimit))
                    continue;
            }

            const float score = (excess - threshold) * w * 1.15f;
            if (! (score > bestScore))
                continue;

            const float half = 0.5f * P;
            const int width = runWidth (i, n, [&] (int j) { return detail[(size_t) j] > half; });
            const float octaves = (float) std::max (width, 1) / 24.0f;

            bestScore = score;
            best = { f, 0, std::clamp (qForOctaves (octaves), 2.0f, 8.0f), -std::min (0.6f * excess, row->largestCutDb), true, excess };
        }

        // Broad search: stretches that sit too high or too low against the
        // reference's normal spread.
        for (int i = a; i <= b; ++i)
        {
            const float f = grid.hz[(size_t) i];
            const float S = smoothed[(size_t) i];
            const float sign = S >= 0.0f ? 1.0f : -1.0f;

            bool extreme = true;
            for (int j = std::max (i - 8, 0); j <= std::min (i + 8, n - 1) && extreme; ++j)
                if (j != i && sign * smoothed[(size_t) j] > sign * S)
                    extreme = false;
            if (! extreme)
                continue;

            const bool tooMuch = S >= 0.0f;
            const float spread = lookup (tooMuch ? reference->spreadUpDb : reference->spreadDownDb, m, f);
            float tolerance = std::max (spread + 1.5f, 2.5f);
            if (f < 60.0f)
                tolerance *= 1.25f;
            if (! (S > tolerance || S < -tolerance))
                continue;

            const float weight = windowMean (weightCurve, i, 6);
            const float size = std::abs (S);
            float score;
            if (tooMuch)
            {
                if (! (weight >= 0.1f))
                    continue;
                score = weight * (size - tolerance);
            }
            else
            {
                if (! (f >= 40.0f))
                    continue;
                score = 0.8f * weight * (size - tolerance);
            }
            if (! (score > bestScore))
                continue;

            const float half = 0.5f * size;
            const int width = runWidth (i, n, [&] (int j) { return sign * smoothed[(size_t) j] > half; });
            const float octaves = (float) std::max (width, 1) / 24.0f;
            // The smoothing over 13 points widens every bump by about half an octave.
            const float narrowed = std::sqrt (std::max (octaves * octaves - 0.25f, 0.0625f));

            Candidate c;
            c.q = std::clamp (qForOctaves (narrowed), 0.5f, 2.8f);
            c.hz = f;
            if (r == top && f > 7000.0f)
            {
                c.kind = 2;
                c.hz = std::clamp (0.8f * f, 7000.0f, 12000.0f);
            }
            else if (r == low && tooMuch && f < 70.0f)
            {
                c.kind = 1;
                c.hz = 80.0f;
            }
            c.gainDb = tooMuch ? -std::min (0.6f * size, row->largestCutDb) : std::min (0.5f * size, row->largestBoostDb);
            c.narrow = false;
            c.size = size;

            bestScore = score;
            best = c;
        }

        if (! (bestScore > 0.0f))
        {
            becomeNote (v, "Close to your reference", "Within your reference's normal range.");
            answers[(size_t) r] = Answer::close;
            continue;
        }

        v.infoOnly = false;
        v.score = bestScore;
        v.kind = best.kind;
        v.hz = best.hz;
        v.q = best.q;
        v.gainDb = roundToHalf (best.gainDb);
        chosen[(size_t) r] = best;
        answers[(size_t) r] = Answer::move;

        const bool cut = v.gainDb < 0.0f;
        const auto size = sizeText (best.size, 1);
        v.title = titleWord (focus, best, v.gainDb) + (best.narrow ? " at " : " around ") + hzText (v.hz);
        v.move = "Try " + dbText (v.gainDb) + (v.kind == 0 ? ", Q " + oneDecimal (v.q) : juce::String (" shelf"));
        const auto cause = causeFor (focus, v.hz, cut, best.narrow);
        if (best.narrow)
            v.text = "A steady " + size + " peak. Often " + cause + ".";
        else if (best.size > std::abs (v.gainDb) + 3.0f)
            v.text = size + (cut ? " over" : " under") + " your reference. A big gap, so go in steps.";
        else
            v.text = size + (cut ? " over your reference" : " under your reference") + ". Often " + cause + ".";
    }

    // Neighbouring cuts over the same area: Low against Mid, then Mid
    // against Top while Mid is still a move.
    mergeCuts (slots, answers, low, mid);
    if (answers[mid] == Answer::move)
        mergeCuts (slots, answers, mid, top);

    // Air: the tilt of 9..13 kHz against 3..6 kHz, where the rate reaches it.
    if (0.45 * sampleRate > 13000.0)
    {
        float airSum = 0.0f, presenceSum = 0.0f, weightSum = 0.0f;
        int airPoints = 0, presencePoints = 0;
        for (int i = 0; i < n; ++i)
        {
            const float f = grid.hz[(size_t) i];
            if (f >= 9000.0f && f < 13000.0f)
            {
                airSum += deviation[(size_t) i];
                weightSum += weightCurve[(size_t) i];
                ++airPoints;
            }
            else if (f >= 3000.0f && f < 6000.0f)
            {
                presenceSum += deviation[(size_t) i];
                ++presencePoints;
            }
        }
        const float tilt = (airPoints > 0 ? airSum / (float) airPoints : 0.0f)
                         - (presencePoints > 0 ? presenceSum / (float) presencePoints : 0.0f);
        const bool reliable = airPoints > 0 && weightSum / (float) airPoints >= 0.15f;
        const float up = std::max (reference->airSpreadUp + 1.5f, 2.5f);
        const float down = std::max (reference->airSpreadDown + 1.5f, 2.5f);
        const auto size = sizeText (std::abs (tilt), 0);
        auto& v = slots[top];

        if (v.valid && reliable && tilt < -down)
        {
            const float excess = -tilt - down;
            const float g = roundToHalf (std::min (0.3f * excess + 1.0f, row->largestBoostDb));

            // Only a region judged close to the reference turns into a boost:
            // one with too little level to judge, or covered by the Mid move,
            // keeps its note.
            if (answers[top] == Answer::close)
            {
                v.infoOnly = false;
                v.kind = 2;
                v.hz = 10000.0f;
                v.q = 1.0f;
                v.gainDb = g;
                v.score = excess;
                v.title = "Dull top";
                v.move = "Try +" + oneDecimal (g) + " dB shelf at 10 kHz";
                v.text = size + " less air than your reference. Often a dark recording or a low-pass.";
                answers[top] = Answer::move;
            }
            else if (answers[top] == Answer::move && v.kind == 0 && v.gainDb < 0.0f && v.hz < 7000.0f)
            {
                v.shelf = true;
                v.shelfKind = 2;
                v.shelfHz = 10000.0f;
                v.shelfQ = 1.0f;
                v.shelfGainDb = g;
                v.title += ", dull top";
                v.move += ", +" + oneDecimal (g) + " dB air";
                v.text = leadClause (v.text) + ", and " + size + " less air.";
            }
        }
        else if (v.valid && v.infoOnly && reliable && tilt > up)
        {
            const float excess = tilt - up;
            const float g = roundToHalf (std::min (0.3f * excess + 1.0f, row->largestCutDb));
            v.infoOnly = false;
            v.kind = 2;
            v.hz = 10000.0f;
            v.q = 1.0f;
            v.gainDb = -g;
            v.score = excess;
            v.title = "Bright top";
            v.move = "Try " + dbText (-g) + " shelf at 10 kHz";
            v.text = size + " more air than your reference. Often " + causeFor (focus, 10000.0f, true, false) + ".";
            answers[top] = Answer::move;
        }
    }

    // HEAR level of every move, and the lead among two or more moves.
    int moves = 0, lead = -1;
    for (int r = low; r <= top; ++r)
    {
        auto& v = slots[(size_t) r];
        if (! isMove (v))
            continue;
        v.hearGainDb = hearLevelDb (v, grid, sampleRate);
        ++moves;
        if (lead < 0 || v.score > slots[(size_t) lead].score)
            lead = r;
    }
    if (moves >= 2)
        slots[(size_t) lead].first = true;

    return slots;
}
} // namespace vtc
