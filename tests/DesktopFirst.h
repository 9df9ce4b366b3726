#pragma once
// Shared by the test programs' main functions.
#include <juce_gui_basics/juce_gui_basics.h>
#include <cstdlib>

namespace vantictest
{
// JUCE's desktop asks gsettings for the theme when it is first made, with a
// fork whose child allocates before it execs. Made later, from a test whose
// threads are running, a sanitizer's allocator lock held by one of them at
// the fork leaves that child spinning for ever after the test ends. Called
// right after JUCE's initialiser, while the process has one thread.
inline void makeDesktopWhileSingleThreaded()
{
    if (const auto* display = std::getenv ("DISPLAY"); display != nullptr && *display != 0)
        juce::Desktop::getInstance();
}
} // namespace vantictest
