/*
 * Maps a band index to its short label through a fixed table, clamping first so no index reads
 * outside it.
 */
#include "widgets/ConsolePalette.h"

#include <algorithm>

namespace brellinui
{
const char* bandName (int band) noexcept
{
    static constexpr const char* names[6] = { "LF", "LM", "LMID", "HMID", "HM", "HF" };
    return names[std::clamp (band, 0, 5)];
}
} // namespace brellinui
