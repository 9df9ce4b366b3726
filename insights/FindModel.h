#pragma once

#include "engine/Focus.h"

#include <array>
#include <cstdint>

namespace vtc::findmodel
{
// The peak finder's judgement: an additive ensemble of small regression trees
// over 20 numbers describing a candidate and the focus. The sum of the trees,
// from a fixed base value, is the candidate's score; two thresholds per focus
// group turn a score into the strength tier shown in the editor.
//
// The tables are constant data and every function is pure; the analysis
// thread is the only caller.

constexpr int featureCount = 20;
constexpr int treeCount = 200;
constexpr int groupCount = 5;

// The score before any tree adds its leaf.
constexpr float baseScore = -2.634907f;

// One record of the tree table. Children count from the first record of their
// tree; every tree is stored in pre-order, so a split's left child is the next
// record. A leaf carries only its value (feature, children and threshold 0);
// a split's value is unused.
struct Node
{
    int16_t feature;
    int16_t left;
    int16_t right;
    uint8_t leaf;     // 1 leaf, 0 split
    uint8_t zero;     // always 0
    float threshold;
    float value;
};
static_assert (sizeof (Node) == 16, "the tree table's records are 16 bytes");

// The tree table (FindModelTrees.cpp, replaced as a whole by a trained
// table): every tree's records back to back, and for each tree t the index of
// its first record; treeStart[treeCount] is the number of records.
extern const Node nodes[];
extern const int32_t treeStart[treeCount + 1];

// Tier thresholds per focus group: a score of at least strongScore reads
// tier 2, of at least moderateScore tier 1, anything lower tier 0.
constexpr float strongScore[groupCount] = { 0.0764761f, 0.544685f, 0.677095f, 1.00898f, 0.546058f };
constexpr float moderateScore[groupCount] = { -1.59427f, -0.45926f, -0.950696f, -1.31096f, -0.979859f };

using Features = std::array<float, featureCount>;

// What the peak finder measured at one candidate, in dB unless noted.
struct Measures
{
    float excess = 0.0f;        // robust excess e: the second-lowest per-segment excess
    float median = 0.0f;        // median per-segment excess (element n/2 sorted ascending)
    float largest = 0.0f;       // largest per-segment excess
    float spread = 0.0f;        // standard deviation of the per-segment excesses (divisor n)
    float whole = 0.0f;         // excess of the whole listen's mean level curve
    float width = 0.0f;         // points around the candidate whose robust excess stays above e/2
    float octave = -100.0f;     // larger robust excess one octave below or above, -100 off the grid
    float norm = 0.0f;          // typical excess for the group, width and frequency
    float hz = 1000.0f;         // the candidate's frequency
    bool broad = false;         // from the broad pass
    int group = 0;              // focus group 0..4
};

// The focus group that selects the norms and tier thresholds: Mix 0, Vocal 1,
// Bass 2, Snare and Drum Bus 3, Guitar, Reverb and Keys 4. A value outside the
// eight foci is clamped to them first.
int focusGroup (Focus focus) noexcept;

// The model's 20 inputs for one candidate, in the model's order.
Features featuresOf (const Measures& m) noexcept;

// The leaf value that tree t gives the features (0 for t outside the table).
// A value that is not a number goes right at every split.
float treeValue (int tree, const Features& x) noexcept;

// The base value plus every tree's leaf, summed in single precision.
double score (const Features& x) noexcept;

// 2, 1 or 0 as the score reaches the group's strong or moderate threshold;
// the group is clamped to 0..4.
int tier (double score, int group) noexcept;
} // namespace vtc::findmodel
