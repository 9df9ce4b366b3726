#include "insights/Insights.h"
#include "insights/ReferenceProfile.h"
#include "insights/SpectrumStats.h"

namespace vtc
{
// The region rules against a reference. Until they are in, every region
// answers with an empty slot, so the editor shows nothing from this path.
std::array<Verdict, 3> Insights::evaluate (const SpectrumStats&, Focus, double, const ReferenceProfile*) const
{
    return {};
}
} // namespace vtc
