#pragma once

// The modelled console's fixed facts per band: role, knob marks and detents,
// largest boost and cut, and the bell bandwidth factors. Constant data, read
// from any thread.
namespace brellin
{
struct BandSpec
{
    int role;              // 0 low (low shelf), 1 mid (bell), 2 top (high shelf)
    double marks[7];       // scale marks printed around the frequency knob, Hz
    double detents[7];     // detent frequencies, Hz; first and last bound the band
    double maxBoostDb;     // boost at full gain travel
    double maxCutDb;       // cut at full gain travel (stored positive)
    double bwScaleZero;    // bell bandwidth factor at zero gain travel
    double bwScaleFull;    // bell bandwidth factor at full gain travel
    const char* section;   // panel section label
};

inline constexpr int numBands = 6;

// Row of band index 0..5; an index outside that range is clamped.
const BandSpec& spec (int band) noexcept;

// A frequency held to the row's first and last detents. Written out rather
// than std::clamp so that a NaN frequency lands on the lowest detent instead
// of passing through.
inline double clampToDetents (const BandSpec& r, double hz) noexcept
{
    if (! (hz >= r.detents[0]))
        return r.detents[0];
    if (hz > r.detents[6])
        return r.detents[6];
    return hz;
}
} // namespace brellin
