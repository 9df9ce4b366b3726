/*
 * Checks the model from its stored table up to the tier it returns. All trees share one nodes
 * array, treeStart marks where each begins, and child indices count from the tree's own first
 * record. Measures pass through featuresOf into a vector of 20 values, which treeValue walks
 * through one tree and score through the model; tier then turns the score into 0, 1 or 2 by the
 * limits of its group. The walker tests depend on the layout that the table tests establish.
 */
#include "insights/FindModel.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <set>

// The decision-tree model: its table's structure, the walk through a tree,
// the feature vector, the focus groups and the strength tiers.

namespace fm = vtc::findmodel;

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// Walks tree t's records in pre-order from 'at', checking that each record is
// where pre-order puts it; returns the index after the subtree. Records the
// deepest run of splits and every record visited.
int checkSubtree (int t, int at, int splitsAbove, int& deepest, std::set<int>& visited)
{
    const int first = fm::treeStart[t];
    // Reading entry t + 1 works for the last tree too, because treeStart has one closing entry
    // more than there are trees.
    const int size = fm::treeStart[t + 1] - first;
    EXPECT_LT (at, size) << "tree " << t;
    // Returning here keeps a damaged table from sending the walk past the end of the tree.
    if (at >= size)
        return size;
    visited.insert (at);
    const auto& n = fm::nodes[first + at];
    EXPECT_EQ (n.zero, 0) << "tree " << t << " node " << at;

    // A leaf uses only its value, so the split fields must all be 0. It takes up one record, and
    // the next subtree starts right after it.
    if (n.leaf == 1)
    {
        deepest = std::max (deepest, splitsAbove);
        EXPECT_EQ (n.feature, 0) << "tree " << t << " node " << at;
        EXPECT_EQ (n.left, 0) << "tree " << t << " node " << at;
        EXPECT_EQ (n.right, 0) << "tree " << t << " node " << at;
        EXPECT_EQ (n.threshold, 0.0f) << "tree " << t << " node " << at;
        EXPECT_TRUE (std::isfinite (n.value)) << "tree " << t << " node " << at;
        return at + 1;
    }

    EXPECT_EQ (n.leaf, 0) << "tree " << t << " node " << at;
    EXPECT_GE (n.feature, 0) << "tree " << t << " node " << at;
    EXPECT_LT (n.feature, fm::featureCount) << "tree " << t << " node " << at;
    EXPECT_TRUE (std::isfinite (n.threshold)) << "tree " << t << " node " << at;
    EXPECT_EQ (n.left, at + 1) << "tree " << t << " node " << at;
    // Giving up on a wrong index matters for more than the message: following it could lead back
    // to an earlier record and recurse without end. With left always at + 1, each step moves
    // forward.
    if (n.left != at + 1)
        return size;
    const int afterLeft = checkSubtree (t, n.left, splitsAbove + 1, deepest, visited);
    // The right child begins where the left subtree ended. In tree 0 the root's left subtree fills
    // records 1 to 15, so its right child is 16.
    EXPECT_EQ (n.right, afterLeft) << "tree " << t << " node " << at;
    if (n.right != afterLeft)
        return size;
    return checkSubtree (t, n.right, splitsAbove + 1, deepest, visited);
}

fm::Features withFeatures (std::initializer_list<std::pair<int, float>> set)
{
    // Features that are not listed stay 0, so a vector without feature 10 counts as narrow.
    fm::Features x {};
    for (const auto& [i, v] : set)
        x[(size_t) i] = v;
    return x;
}
} // namespace

TEST (FindModelTable, TreeStartsCoverTheTableInOrder)
{
    EXPECT_EQ (fm::treeStart[0], 0);
    // Strictly rising starts mean that every tree has at least one record.
    for (int t = 0; t < fm::treeCount; ++t)
        EXPECT_LT (fm::treeStart[t], fm::treeStart[t + 1]) << "tree " << t << " is empty";
}

TEST (FindModelTable, EveryTreeIsAShallowPreOrderTree)
{
    for (int t = 0; t < fm::treeCount; ++t)
    {
        int deepest = 0;
        std::set<int> visited;
        const int end = checkSubtree (t, 0, 0, deepest, visited);
        const int size = fm::treeStart[t + 1] - fm::treeStart[t];
        // Both this and the count of visited records are needed: one shows that the walk ended at
        // the last record, the other that it skipped none on the way.
        EXPECT_EQ (end, size) << "tree " << t << " holds records outside its walk";
        EXPECT_EQ ((int) visited.size(), size) << "tree " << t;
        // Four splits on a path allow at most 16 leaves and 31 records.
        EXPECT_LE (deepest, 4) << "tree " << t;
    }
}

TEST (FindModelTable, LeafValuesStayWithinTheirBounds)
{
    // The closing entry of treeStart is the total number of records, so this covers the leaves of
    // all trees.
    for (int i = 0; i < fm::treeStart[fm::treeCount]; ++i)
        if (fm::nodes[i].leaf == 1)
        {
            EXPECT_GE (fm::nodes[i].value, -0.3525f) << "record " << i;
            EXPECT_LE (fm::nodes[i].value, 0.9925f) << "record " << i;
        }
}

TEST (FindModelTable, TreeZeroIsTheGivenTree)
{
    // 31 records make a full tree of 15 splits and 16 leaves. The table below pins the splits, and
    // the walker test pins the leaf values.
    ASSERT_EQ (fm::treeStart[1] - fm::treeStart[0], 31);

    // Splits as feature, threshold, right child; leaves by value.
    struct Split { int node, feature; float threshold; int right; };
    const Split splits[] = { { 0, 8, 1.0347369f, 16 },   { 1, 8, -0.03865784f, 9 }, { 2, 9, 3.976603f, 6 },
                             { 3, 9, 3.101603f, 5 },     { 6, 9, 16.101604f, 8 },   { 9, 10, 0.5f, 13 },
                             { 10, 9, 6.351603f, 12 },   { 13, 9, 10.3516035f, 15 }, { 16, 10, 0.5f, 24 },
                             { 17, 9, 6.976603f, 21 },   { 18, 7, 2.0f, 20 },       { 21, 5, 2.5f, 23 },
                             { 24, 9, 9.9766035f, 28 },  { 25, 9, 3.6016033f, 27 }, { 28, 9, 10.4766035f, 30 } };
    for (const auto& s : splits)
    {
        // Tree 0 starts at record 0, so its own node numbers can index the shared array directly.
        const auto& n = fm::nodes[s.node];
        EXPECT_EQ (n.leaf, 0) << s.node;
        EXPECT_EQ (n.feature, s.feature) << s.node;
        EXPECT_EQ (n.threshold, s.threshold) << s.node;
        EXPECT_EQ (n.left, s.node + 1) << s.node;
        EXPECT_EQ (n.right, s.right) << s.node;
    }
}

// Hand-made feature vectors through tree 0, one to each of its sixteen
// leaves, then the comparisons on a threshold and with a value that is not a
// number.
TEST (FindModelWalker, TreeZeroLeaves)
{
    struct Row { const char* what; fm::Features x; float leaf; };
    // To trace the row "over norm, narrow, high, wide": feature 8 is 2.0, above 1.03, so node 0
    // goes right to 16; feature 10 is 0, so left to 17; feature 9 is 7.0, above 6.98, so right to
    // 21; feature 5 is 3.0, above 2.5, so right to leaf 23, which holds 0.63114965.
    const Row rows[] = {
        { "far under norm, lowest", withFeatures ({ { 8, -1.0f }, { 9, 3.0f } }), -0.08558981f },
        { "far under norm, low", withFeatures ({ { 8, -1.0f }, { 9, 3.5f } }), -0.059825815f },
        { "far under norm, mid", withFeatures ({ { 8, -1.0f }, { 9, 10.0f } }), -0.013129948f },
        { "far under norm, top", withFeatures ({ { 8, -1.0f }, { 9, 17.0f } }), -0.05641143f },
        { "near norm, narrow, low", withFeatures ({ { 8, 0.5f }, { 9, 6.0f } }), -0.05587395f },
        { "near norm, narrow, high", withFeatures ({ { 8, 0.5f }, { 9, 6.5f } }), 0.12673001f },
        { "near norm, broad, low", withFeatures ({ { 8, 0.5f }, { 9, 10.0f }, { 10, 1.0f } }), 0.0028370926f },
        { "near norm, broad, high", withFeatures ({ { 8, 0.5f }, { 9, 10.5f }, { 10, 1.0f } }), -0.085420154f },
        { "over norm, narrow, low, small norm", withFeatures ({ { 8, 2.0f }, { 9, 5.0f }, { 7, 2.0f } }), 0.42313242f },
        { "over norm, narrow, low, large norm", withFeatures ({ { 8, 2.0f }, { 9, 5.0f }, { 7, 2.5f } }), -0.020491207f },
        { "over norm, narrow, high, thin", withFeatures ({ { 8, 2.0f }, { 9, 7.0f }, { 5, 2.0f } }), 0.17066236f },
        { "over norm, narrow, high, wide", withFeatures ({ { 8, 2.0f }, { 9, 7.0f }, { 5, 3.0f } }), 0.63114965f },
        { "over norm, broad, lowest", withFeatures ({ { 8, 2.0f }, { 9, 3.5f }, { 10, 1.0f } }), -0.07106665f },
        { "over norm, broad, low", withFeatures ({ { 8, 2.0f }, { 9, 5.0f }, { 10, 1.0f } }), 0.036499057f },
        { "over norm, broad, mid", withFeatures ({ { 8, 2.0f }, { 9, 10.25f }, { 10, 1.0f } }), -0.0442115f },
        { "over norm, broad, top", withFeatures ({ { 8, 2.0f }, { 9, 11.0f }, { 10, 1.0f } }), -0.085596815f },

        // A value equal to the threshold goes left.
        { "on the first threshold", withFeatures ({ { 8, 1.0347369f }, { 9, 6.5f } }), 0.12673001f },
        { "on a position threshold", withFeatures ({ { 8, -1.0f }, { 9, 3.101603f } }), -0.08558981f },
        { "on the norm threshold", withFeatures ({ { 8, 2.0f }, { 9, 6.976603f }, { 7, 2.0f } }), 0.42313242f },

        // Not a number goes right at every split it meets.
        { "excess over norm not a number", withFeatures ({ { 8, notANumber }, { 9, 5.0f } }), 0.42313242f },
        { "broad flag not a number", withFeatures ({ { 8, 2.0f }, { 9, 5.0f }, { 10, notANumber } }), 0.036499057f },
        { "position not a number", withFeatures ({ { 8, -1.0f }, { 9, notANumber } }), -0.05641143f },
        { "width not a number", withFeatures ({ { 8, 2.0f }, { 9, 7.0f }, { 5, notANumber } }), 0.63114965f },
    };
    // Exact equality is right here, as the walk returns a stored value without any arithmetic.
    for (const auto& r : rows)
        EXPECT_EQ (fm::treeValue (0, r.x), r.leaf) << r.what;
}

TEST (FindModelWalker, CandidateMeasuresReachTheirLeaf)
{
    // A narrow candidate 2 dB over a norm of 2 dB at position 5 (about 159 Hz)
    // lands on leaf 19; the same from the broad pass on leaf 27.
    fm::Measures m;
    // The excess over the norm is 4 - 2 = 2, which sends node 0 right. Position 5 is then below
    // 6.98 and the norm of 2 equals its threshold, so both go left and end on leaf 19. The width
    // is not looked at on this path.
    m.excess = 4.0f;
    m.norm = 2.0f;
    m.hz = 50.0f * std::exp2 (5.0f / 3.0f);
    m.width = 3.0f;
    EXPECT_EQ (fm::treeValue (0, fm::featuresOf (m)), 0.42313242f);
    // Setting the flag turns node 16 to the right: position 5 is below 9.98 at node 24 but above
    // 3.60 at node 25, which leads to leaf 27.
    m.broad = true;
    EXPECT_EQ (fm::treeValue (0, fm::featuresOf (m)), 0.036499057f);
}

TEST (FindModelWalker, TreeOutsideTheTableGivesNothing)
{
    // This vector gives 0.631 in tree 0, so a result of 0 shows that no walk took place.
    const auto x = withFeatures ({ { 8, 2.0f }, { 9, 7.0f }, { 5, 3.0f } });
    EXPECT_EQ (fm::treeValue (-1, x), 0.0f);
    EXPECT_EQ (fm::treeValue (fm::treeCount, x), 0.0f);
}

// Inputs only choose branches and every leaf is finite, so not even infinity or a value that is
// not a number can reach the score.
TEST (FindModelWalker, ScoreIsFiniteForAnyInput)
{
    for (const float v : { 0.0f, -1.0e30f, 1.0e30f, notANumber, std::numeric_limits<float>::infinity() })
    {
        fm::Features x;
        x.fill (v);
        EXPECT_TRUE (std::isfinite (fm::score (x))) << v;
    }
}

TEST (FindModelFeatures, VectorFollowsTheMeasures)
{
    fm::Measures m;
    m.excess = 5.0f;
    m.median = 6.0f;
    m.largest = 9.0f;
    m.spread = 1.5f;
    m.whole = 4.5f;
    m.width = 7.0f;
    m.octave = -100.0f;
    m.norm = 3.0f;
    m.hz = 400.0f;
    m.group = 3;

    const auto narrow = fm::featuresOf (m);
    // Feature 8 is the excess over the norm, 5 - 3 = 2, and feature 9 the position, 3 * log2(400 /
    // 50) = 9. Group 3 sets feature 14, which is 11 + 3. The last four stay 0 for a narrow
    // candidate.
    const float expectNarrow[20] = { 5, 6, 9, 1.5f, 4.5f, 7, -100, 3, 2, 9, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0 };
    for (int i = 0; i < 20; ++i)
        EXPECT_FLOAT_EQ (narrow[(size_t) i], expectNarrow[i]) << "feature " << i;

    m.broad = true;
    m.group = 0;
    const auto broad = fm::featuresOf (m);
    // In the broad pass, features 16 to 19 repeat the excess, the whole, the excess over the norm
    // and the width. Group 0 moves the 1 to feature 11.
    const float expectBroad[20] = { 5, 6, 9, 1.5f, 4.5f, 7, -100, 3, 2, 9, 1, 1, 0, 0, 0, 0, 5, 4.5f, 2, 7 };
    for (int i = 0; i < 20; ++i)
        EXPECT_FLOAT_EQ (broad[(size_t) i], expectBroad[i]) << "feature " << i;
}

TEST (FindModelFeatures, PositionOfAGridPointFallsBetweenThresholds)
{
    // At grid point p (30 * 2^(p/24) Hz) the position is 3 log2(0.6) + p/8,
    // never on one of the trees' position thresholds, which lie half-way.
    for (int p = 0; p < 218; ++p)
    {
        fm::Measures m;
        m.hz = 30.0f * std::exp2 ((float) p / 24.0f);
        const float position = fm::featuresOf (m)[9];
        EXPECT_NEAR (position, 3.0 * std::log2 (0.6) + p / 8.0, 1e-4) << p;
        // Neighbouring points are 1/8 apart, so a threshold half-way between them is 0.0625 from
        // either one. The limit of 0.05 leaves room for rounding and shows that a small error in
        // the position cannot change the branch taken.
        for (const float threshold : { 3.101603f, 3.976603f, 16.101604f, 6.351603f, 10.3516035f, 6.976603f,
                                        9.9766035f, 3.6016033f, 10.4766035f })
            EXPECT_GT (std::abs (position - threshold), 0.05f) << p;
    }
}

TEST (FindModelGroups, EachFocusMapsToItsGroup)
{
    using vtc::Focus;
    struct Row { Focus focus; int group; };
    const Row rows[] = { { Focus::Mix, 0 },   { Focus::Vocal, 1 },  { Focus::Bass, 2 },    { Focus::Snare, 3 },
                         { Focus::DrumBus, 3 }, { Focus::Guitar, 4 }, { Focus::Reverb, 4 }, { Focus::Keys, 4 } };
    for (const auto& r : rows)
        EXPECT_EQ (fm::focusGroup (r.focus), r.group) << vtc::focusNames()[(int) r.focus];

    // A value outside the eight foci is clamped to them.
    EXPECT_EQ (fm::focusGroup ((Focus) -3), 0);
    // 12 is clamped to the last focus, which belongs to group 4, and -3 above to the first, Mix.
    EXPECT_EQ (fm::focusGroup ((Focus) 12), 4);
}

// The focus reaches the model only through its group number, so two foci of one group must agree
// in features, score and tier.
TEST (FindModelGroups, FociOfOneGroupScoreAlike)
{
    fm::Measures m;
    m.excess = 6.0f;
    m.norm = 3.0f;
    m.hz = 900.0f;
    m.width = 4.0f;
    for (const auto& [a, b] : { std::pair { vtc::Focus::Snare, vtc::Focus::DrumBus },
                                std::pair { vtc::Focus::Guitar, vtc::Focus::Keys },
                                std::pair { vtc::Focus::Guitar, vtc::Focus::Reverb } })
    {
        m.group = fm::focusGroup (a);
        const auto xa = fm::featuresOf (m);
        m.group = fm::focusGroup (b);
        const auto xb = fm::featuresOf (m);
        EXPECT_EQ (xa, xb);
        EXPECT_EQ (fm::score (xa), fm::score (xb));
        EXPECT_EQ (fm::tier (fm::score (xa), fm::focusGroup (a)), fm::tier (fm::score (xb), fm::focusGroup (b)));
    }
}

TEST (FindModelTiers, ThresholdsPerGroup)
{
    struct Row { int group; float strong, moderate; };
    const Row rows[] = { { 0, 0.0764761f, -1.59427f }, { 1, 0.544685f, -0.45926f }, { 2, 0.677095f, -0.950696f },
                         { 3, 1.00898f, -1.31096f },   { 4, 0.546058f, -0.979859f } };
    for (const auto& r : rows)
    {
        // The limits are written as floats and widened here. The same decimals read as doubles
        // would be slightly different numbers, and the checks on equality could land on the wrong
        // side.
        const double strong = r.strong, moderate = r.moderate;
        EXPECT_EQ (fm::tier (strong, r.group), 2) << r.group;                 // equal reads the higher tier
        // nextafter gives the closest double below the limit, so even the smallest step down has
        // to lose the tier.
        EXPECT_EQ (fm::tier (std::nextafter (strong, -10.0), r.group), 1) << r.group;
        EXPECT_EQ (fm::tier (moderate, r.group), 1) << r.group;
        EXPECT_EQ (fm::tier (std::nextafter (moderate, -10.0), r.group), 0) << r.group;
        EXPECT_EQ (fm::tier (5.0, r.group), 2) << r.group;
        EXPECT_EQ (fm::tier (-5.0, r.group), 0) << r.group;
    }
}

TEST (FindModelTiers, GroupOutsideTheTableIsClamped)
{
    EXPECT_EQ (fm::tier (0.0, -1), fm::tier (0.0, 0));   // Mix: 0.0 reads tier 1
    EXPECT_EQ (fm::tier (0.0, -1), 1);
    // Group 4 is the one that shows the clamp: in groups 2 and 3 a score of 0.6 is below the
    // strong limit and would read as tier 1.
    EXPECT_EQ (fm::tier (0.6, 9), 2);                   // group 4: strong from 0.546058
    // A value that is not a number fails both comparisons and drops to the lowest tier.
    EXPECT_EQ (fm::tier (std::nan (""), 2), 0);
}
