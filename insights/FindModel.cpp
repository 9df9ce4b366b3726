#include "insights/FindModel.h"

#include <algorithm>
#include <cmath>

namespace vtc::findmodel
{
int focusGroup (Focus focus) noexcept
{
    // Indexed by focus: Mix, Vocal, Guitar, Snare, Reverb, Bass, Drum Bus, Keys.
    static constexpr int groups[8] = { 0, 1, 4, 3, 4, 2, 3, 4 };
    return groups[std::clamp ((int) focus, 0, 7)];
}

Features featuresOf (const Measures& m) noexcept
{
    const float broad = m.broad ? 1.0f : 0.0f;
    const float overNorm = m.excess - m.norm;

    Features x {};
    x[0] = m.excess;
    x[1] = m.median;
    x[2] = m.largest;
    x[3] = m.spread;
    x[4] = m.whole;
    x[5] = m.width;
    x[6] = m.octave;
    x[7] = m.norm;
    x[8] = overNorm;
    x[9] = 3.0f * std::log2 (m.hz / 50.0f);
    x[10] = broad;
    for (int g = 0; g < groupCount; ++g)
        x[(size_t) (11 + g)] = m.group == g ? 1.0f : 0.0f;
    x[16] = m.excess * broad;
    x[17] = m.whole * broad;
    x[18] = overNorm * broad;
    x[19] = m.width * broad;
    return x;
}

float treeValue (int tree, const Features& x) noexcept
{
    if (tree < 0 || tree >= treeCount)
        return 0.0f;

    const int first = treeStart[tree];
    const int size = treeStart[tree + 1] - first;
    int at = 0;
    while (at >= 0 && at < size)
    {
        const Node& node = nodes[first + at];
        if (node.leaf != 0)
            return node.value;

        const int feature = node.feature;
        if (feature < 0 || feature >= featureCount)
            break;

        // Not-a-number fails the comparison and goes right.
        const int next = x[(size_t) feature] <= node.threshold ? node.left : node.right;

        // Pre-order storage puts every child after its parent; anything else
        // would be a broken table, and must not loop or leave the tree.
        if (next <= at)
            break;
        at = next;
    }
    return 0.0f;
}

double score (const Features& x) noexcept
{
    float sum = baseScore;
    for (int t = 0; t < treeCount; ++t)
        sum += treeValue (t, x);
    return sum;
}

int tier (double score, int group) noexcept
{
    const int g = std::clamp (group, 0, groupCount - 1);
    if (score >= strongScore[g])
        return 2;
    if (score >= moderateScore[g])
        return 1;
    return 0;
}
} // namespace vtc::findmodel
