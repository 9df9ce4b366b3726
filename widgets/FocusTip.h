#pragma once

namespace vtcui
{
// The tooltip of every control that shows or picks the focus.
inline constexpr const char* focusTip =
    "What's on the track. Insights uses it to judge what's normal and to name what it hears, and DYN bands "
    "use it to set how quickly they react. On its own it doesn't change the sound.";
} // namespace vtcui
