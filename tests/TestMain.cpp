// Test entry point: JUCE's GUI runtime is set up once for the whole process so
// processors, editors and images can be made; Xlib errors (Xvfb has no window
// manager, so JUCE asks for atoms that do not exist) are ignored instead of
// ending the process.
#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>
#include "DesktopFirst.h"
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
    vantictest::makeDesktopWhileSingleThreaded();
    return RUN_ALL_TESTS();
}
