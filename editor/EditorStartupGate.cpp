// The editor's start-up on its first timer ticks: the input-context guard,
// the gate that holds the window back until the panel fonts are warm (at most
// 1.5 s), the reveal of the held-back children six per tick, and the player
// of the start-up slices.
#include "editor/PluginEditor.h"
#include "kit/FontWarmup.h"
#include "platform/InputContextGuard.h"

namespace
{
double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }
} // namespace

void VanticAudioProcessorEditor::installInputContextGuard()
{
    auto* peer = getPeer();
    if (peer == nullptr)
        return;
    inputContextFixed = tolvikmac::installInputContextGuard (peer->getNativeHandle());
}

void VanticAudioProcessorEditor::startupGateTick()
{
    if (contentShown)
    {
        // The reveal: at most six setVisible calls per tick. The queue is
        // tested before each take and after the sixth, so a queue that runs
        // empty on this tick shows the window on this tick.
        for (int i = 0; i < 6 && ! revealQueue.empty(); ++i)
        {
            auto next = revealQueue.front();
            revealQueue.erase (revealQueue.begin());
            if (auto* c = next.getComponent())
                c->setVisible (true);
        }
        if (revealQueue.empty())
        {
            windowShown = true;
            bindKnobs();
            proc.trace->mark ("editor: window shown");
        }
        return;
    }

    const double now = nowMs();
    if (gateStartMs == 0.0)
        gateStartMs = now;
    const bool warm = tolvikui::fontWarmState.load() == 2;
    if (! warm && now - gateStartMs < 1500.0)
        return;

    if (! warm)
        proc.trace->mark ("editor: fonts still warming after 1.5 s; showing the window anyway");

    contentShown = true;
    installInputContextGuard();

    juce::String preload;
    {
        const juce::SpinLock::ScopedLockType hold (tolvikui::preloadLock);
        preload = tolvikui::preloadResult;
    }
    proc.trace->mark (juce::String ("editor: text input context ")
                      + (inputContextFixed ? "off" : "unchanged (no window yet)") + "; background preload: " + preload);
    proc.trace->mark ("editor: fonts warm after " + juce::String (now - gateStartMs) + " ms waiting; showing the window");

    // Four stay up: the chart and the note are what the slices bring in, and
    // the strip and the listen status are never on screen.
    for (auto* child : content.getChildren())
        if (child->isVisible() && child != &listenStatus && child != &graph && child != &strip && child != &note)
        {
            revealQueue.emplace_back (child);
            child->setVisible (false);
        }
    content.setVisible (true);
}

void VanticAudioProcessorEditor::playStartupSlices()
{
    if (startupTicks++ < 2)
        return;

    if (nextSlice < (int) slices.size())
    {
        const bool twoPerTick = insightsPending;
        for (int played = 0; played < (twoPerTick ? 2 : 1) && nextSlice < (int) slices.size(); ++played)
        {
            const auto& slice = slices[(size_t) nextSlice];
            const double t0 = nowMs();
            {
                juce::Graphics g (startupCanvas);
                slice.second (g);
            }
            const double dt = nowMs() - t0;
            sliceTotalMs += dt;
            sliceWorstMs = juce::jmax (sliceWorstMs, dt);
            if (dt > 4.0)
                proc.trace->mark ("editor: start-up slice '" + slice.first + "' " + juce::String (dt, 1) + " ms");
            ++nextSlice;
        }
    }

    if (nextSlice >= (int) slices.size())
    {
        startupDone = true;
        slices.clear();
        startupCanvas = juce::Image();
        proc.trace->mark ("editor: start-up done (" + juce::String (sliceTotalMs, 1) + " ms in total, worst slice "
                          + juce::String (sliceWorstMs, 1) + " ms)");
        if (insightsPending)
        {
            insightsPending = false;
            setInsights (true);
        }
    }
}
