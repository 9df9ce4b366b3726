// The input-context guard has nothing to replace outside macOS: it is in
// place once the window has a native view, and text editing keeps working.
#include "platform/InputContextGuard.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// A DISPLAY that is set but empty counts as no display.
bool haveDisplay()
{
    const char* d = std::getenv ("DISPLAY");
    return d != nullptr && *d != 0;
}

TEST (PlatformInputContextGuard, WithoutAViewReportsFailure)
{
    EXPECT_FALSE (tolvikmac::installInputContextGuard (nullptr));
    // The second call shows that a failed try does not change the answer to the next one.
    EXPECT_FALSE (tolvikmac::installInputContextGuard (nullptr)) << "and can be asked again";
}

TEST (PlatformInputContextGuard, WithAWindowIsInPlaceAndTextStillArrives)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs an X display";

    juce::Component window;
    juce::TextEditor editor;
    window.addAndMakeVisible (editor);
    editor.setBounds (10, 10, 200, 30);
    window.setBounds (150, 150, 240, 60);

    // A component has no peer until addToDesktop, so this passes a null view and expects a
    // refusal.
    EXPECT_FALSE (tolvikmac::installInputContextGuard (window.getPeer() != nullptr ? window.getPeer()->getNativeHandle() : nullptr))
        << "not yet on screen";

    window.addToDesktop (0);
    window.setVisible (true);
    // Lets the window get mapped before its view is used and the pointer is sent to it.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    ASSERT_NE (peer->getNativeHandle(), nullptr);

    EXPECT_TRUE (tolvikmac::installInputContextGuard (peer->getNativeHandle()));
    EXPECT_TRUE (tolvikmac::installInputContextGuard (peer->getNativeHandle())) << "installing again changes nothing";

    // Typing still reaches a focused text editor.
    window.toFront (true);
    editor.grabKeyboardFocus();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    const auto centre = editor.getScreenBounds().getCentre();
    // The click lands in the editor before the typing starts, and the quotes keep the space inside
    // one shell argument.
    const auto command = juce::String ("xdotool mousemove ") + juce::String (centre.x) + " " + juce::String (centre.y)
                       + " click 1 type --delay 20 'abc 12'";
    // The message loop stands still while xdotool runs, so the keys are handled only in the loop
    // below.
    ASSERT_EQ (std::system (command.toRawUTF8()), 0);
    // Waits at most 40 times 50 ms, two seconds, and stops as soon as the whole text is there.
    for (int i = 0; i < 40 && editor.getText() != "abc 12"; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (editor.getText(), "abc 12");
}
} // namespace
