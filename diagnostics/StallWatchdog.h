#pragma once

#include <juce_core/juce_core.h>

namespace vanticdiag
{
// The audio figures gathered since the previous summary, taken and reset in
// one go.
struct WatchdogWindow
{
    float worstBlockUs = 0.0f;
    float worstLateStartUs = 0.0f;
    int lateBlocks = 0;
    int blocks = 0;
};

// Everything one pass of the watchdog reads, writes and waits on. The trace's
// thread supplies the real one (its inputs, the high-resolution clock, the
// message-thread ping, the sampler); tests supply a scripted one with a fake
// clock.
class WatchdogWorld
{
public:
    virtual ~WatchdogWorld() = default;

    virtual bool shouldExit() = 0;
    virtual double nowMs() = 0;                  // high-resolution milliseconds, the clock of lastBlockMs

    // The message-thread ping: the current reply slot (-2 nothing sent yet,
    // -1 outstanding, else the time the message thread answered), and
    // sending a new ping with a fresh slot holding -1.
    virtual double pingReply() = 0;
    virtual void sendPing() = 0;

    virtual double lastBlockMs() = 0;            // end of the latest audio block, 0 before the first
    virtual double budgetMs() = 0;               // that block's time budget
    virtual WatchdogWindow takeWindow() = 0;

    virtual void mark (const juce::String& text) = 0;
    // The stack snapshots of the message thread, and of the audio thread
    // when `audioToo`, written as one block under a STALL line.
    virtual void writeSnapshots (bool audioToo) = 0;
    virtual void wait (int milliseconds) = 0;
};

// The stall watchdog's decisions. Each pass: the switch to quiet after 20 s,
// the ping bookkeeping, whether the message thread (no answer for over
// 20 ms) or the audio (blocks flowing, then none for more than the budget
// plus 20 ms and less than 2 s) is late, at most 30 STALL reports at least
// 500 ms apart with their snapshots, the recovery that closes a reported
// stall, a 10 ms wait, and a summary of every 100 ms window (after 20 s only
// for a slow window, or as the heartbeat every 10 s).
class StallWatchdog
{
public:
    explicit StallWatchdog (double traceStartMs) noexcept : startMs (traceStartMs) {}

    // One pass. False, with nothing written, when the thread was asked to
    // exit.
    bool pass (WatchdogWorld& world);

private:
    const double startMs;

    bool quiet = false;
    double heartbeatMs = 0.0;
    int stallCount = 0;
    double lastStallMs = -1.0e9;
    bool stallOpen = false;
    bool stallAudio = false;
    double pingSentMs = 0.0;
    double msgLagMs = -1.0;
    bool msgLate = false;
    double prevBlockMs = 0.0;
    bool audioActive = false;
    double lastSummaryMs = 0.0;
};
} // namespace vanticdiag
