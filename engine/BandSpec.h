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

namespace detail
{
inline constexpr BandSpec bandTable[numBands] = {
    { 0, { 40, 60, 80, 104, 150, 220, 330 }, { 40, 60, 80, 104, 150, 220, 330 }, 17.8, 17.8, 1.0, 1.0, "BASS" },
    { 1, { 35, 45, 70, 180, 250, 400, 1000 }, { 35, 48, 70, 180, 255, 400, 1000 }, 20.2, 21.4, 0.87, 0.72, "BASS" },
    { 1, { 80, 120, 200, 400, 700, 1200, 2000 }, { 80, 120, 200, 400, 700, 1200, 2000 }, 16.3, 16.3, 1.0, 1.0, "MIDDLE" },
    { 1, { 300, 500, 800, 1500, 2500, 4000, 7000 }, { 300, 500, 800, 1500, 2500, 4000, 7000 }, 16.3, 16.3, 1.0, 1.0, "MIDDLE" },
    { 1, { 500, 700, 1000, 3000, 4000, 6000, 15000 }, { 500, 700, 1060, 3000, 3670, 6200, 15000 }, 16.3, 16.3, 1.0, 1.0, "TREBLE" },
    { 2, { 1500, 2200, 3300, 5200, 7000, 9000, 12000 }, { 1500, 2200, 3300, 5200, 7000, 9000, 12000 }, 18.4, 18.4, 1.0, 1.0, "TREBLE" },
};
} // namespace detail

// Row of band index 0..5; an index outside that range is clamped. Inline:
// the audio thread looks rows up for every band design.
inline const BandSpec& spec (int band) noexcept
{
    if (band < 0) band = 0;
    if (band > numBands - 1) band = numBands - 1;
    return detail::bandTable[band];
}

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
