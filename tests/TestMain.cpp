// Test entry point: JUCE's GUI runtime is set up once for the whole process so
// processors, editors and images can be made; Xlib errors (Xvfb has no window
// manager, so JUCE asks for atoms that do not exist) are ignored instead of
// ending the process.
#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <X11/Xlib.h>

namespace
{
int ignoreXErrors (Display*, XErrorEvent*) { return 0; }
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    XSetErrorHandler (ignoreXErrors);
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    // JUCE's desktop asks gsettings for the theme when it is first made, with
    // a fork whose child allocates before it execs. Made later, from a test
    // whose threads are running, a sanitizer's allocator lock held by one of
    // them at the fork leaves that child spinning for ever after the test
    // ends. Made here, the process has one thread.
    if (const auto* display = std::getenv ("DISPLAY"); display != nullptr && *display != 0)
        juce::Desktop::getInstance();
    return RUN_ALL_TESTS();
}
