/*
 * Warms the fonts on a background thread, with fontWarmState deciding who may start. The caller
 * moves it from 0 to 1 and launches the job; the job preloads the platform frameworks, draws the
 * sample text, then moves it from 1 to 2.
 */
#include "kit/FontWarmup.h"
#include "kit/Fonts.h"
#include "platform/WritingToolsPreload.h"

namespace tolvikui
{
juce::SpinLock preloadLock;
juce::String preloadResult;

namespace
{
std::atomic<bool> preloadStarted { false };

bool launchLowPriority (std::function<void()> job)
{
    return juce::Thread::launch (juce::Thread::Priority::low, std::move (job));
}

const juce::String& testLine()
{
    static const juce::String line = juce::String ("ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789 +-.,:;%/()[]&'!?#=<>")
                                   + juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 \xe2\x80\xa6 \xe2\x80\x94 \xe2\x88\x92"));
    return line;
}
} // namespace

namespace detail
{
std::atomic<Launcher> launcher { &launchLowPriority };

void runFontWarmup()
{
    // Keeps one font set alive for the whole job; the holders inside sans and mono last only for
    // their own call.
    juce::SharedResourcePointer<Fonts> hold;

    // A later font set can be warmed again, but the preload runs once per process. It runs before
    // the lock is taken, so the spin lock covers only the string's move.
    if (! preloadStarted.exchange (true))
    {
        auto result = tolvikplatform::preloadWritingTools();
        const juce::SpinLock::ScopedLockType sl (preloadLock);
        preloadResult = std::move (result);
    }

    {
        juce::Image image (juce::Image::ARGB, 640, 48, true);
        const juce::Rectangle<float> area (0.0f, 0.0f, 640.0f, 48.0f);
        const auto white = juce::Colours::white;
        const auto just = juce::Justification::centredLeft;

        {
            juce::Graphics g (image);
            text (g, juce::String (juce::CharPointer_UTF8 ("\xe2\x96\xbe \xc3\xa9 \xe2\x9c\x93")), area, sans (11.0f, 1, 0.0f), white, just);
        }

        for (auto size : { 7.5f, 9.0f, 9.5f, 10.5f, 11.0f, 12.0f, 13.5f, 15.0f, 22.0f, 30.0f })
        {
            juce::Graphics g (image);
            text (g, testLine(), area, sans (size, 0, 0.0f), white, just);
            text (g, testLine(), area, sans (size, 1, 0.0f), white, just);
            text (g, testLine(), area, sans (size, 2, 0.0f), white, just);
            text (g, testLine().toUpperCase(), area, sans (size, 2, 0.08f), white, just);
            text (g, testLine(), area, mono (size, true), white, just);
            text (g, testLine(), area, mono (size, false), white, just);
        }
    }

    // Only a state still at 1 becomes 2; if a new font set has reset it to 0, it stays 0.
    int running = 1;
    fontWarmState.compare_exchange_strong (running, 2);
}
} // namespace detail

void warmFontsAsync()
{
    int idle = 0;
    if (! fontWarmState.compare_exchange_strong (idle, 1))
        return;

    // A failed launch also ends at 2, otherwise the state would stay at running.
    if (! detail::launcher.load() (&detail::runFontWarmup))
        fontWarmState.store (2);
}
} // namespace tolvikui
