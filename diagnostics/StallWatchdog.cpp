#include "diagnostics/StallWatchdog.h"

#include <algorithm>
#include <cmath>

namespace vanticdiag
{
namespace
{
constexpr double quietAfterMs = 20000.0;
constexpr double heartbeatEveryMs = 10000.0;
constexpr double messageLateMs = 20.0;
constexpr double audioGraceMs = 20.0;
constexpr double audioGoneMs = 2000.0;
constexpr double audioBackMs = 40.0;
constexpr int maxStallReports = 30;
constexpr double stallSpacingMs = 500.0;
constexpr double windowMs = 100.0;
constexpr int waitMs = 10;

juce::String wholeMs (double ms) { return juce::String (static_cast<juce::int64> (std::llround (ms))); }
} // namespace

bool StallWatchdog::pass (WatchdogWorld& world)
{
    if (world.shouldExit())
        return false;

    // 1. After 20 s only slow windows and the heartbeat are written.
    const double elapsed = world.nowMs() - startMs;
    if (! quiet && elapsed >= quietAfterMs)
    {
        world.mark ("from here on: a line only when something is slow, plus a heartbeat every 10 s");
        quiet = true;
        heartbeatMs = elapsed;
    }

    // 2. The ping: a new one as soon as the previous one was answered.
    const double pingNow = world.nowMs();
    const double reply = world.pingReply();
    if (reply == -1.0)
    {
        const double waiting = pingNow - pingSentMs;
        if (waiting > messageLateMs)
            msgLate = true;
        msgLagMs = std::max (msgLagMs, waiting);
    }
    else
    {
        if (reply >= 0.0)
            msgLagMs = std::max (msgLagMs, reply - pingSentMs);
        pingSentMs = pingNow;
        world.sendPing();
    }
    const bool answered = reply >= 0.0;

    // 3. The audio: late once blocks have been flowing and then stop for
    // longer than their budget plus 20 ms, until 2 s have passed.
    const double now = world.nowMs();
    const double blockMs = world.lastBlockMs();
    const bool changed = blockMs != prevBlockMs;
    const double gap = blockMs > 0.0 ? now - blockMs : 0.0;
    const bool active = changed || audioActive;
    const bool audioLate = active && world.budgetMs() + audioGraceMs < gap && gap < audioGoneMs;

    // 4. How long the message thread has kept the current ping waiting.
    const double msgWait = world.pingReply() == -1.0 ? now - pingSentMs : 0.0;

    // 5. A STALL report, with snapshots.
    const bool report = (msgWait > messageLateMs || audioLate)
                        && stallCount < maxStallReports
                        && elapsed - lastStallMs > stallSpacingMs;
    if (report)
    {
        ++stallCount;
        const juce::String audioText = audioLate ? "audio stopped " + wholeMs (gap) + " ms ago" : juce::String ("audio flowing");
        const juce::String messageText = msgWait > messageLateMs ? "not answering for " + wholeMs (msgWait) + " ms" : juce::String ("answering");
        world.mark ("STALL " + juce::String (stallCount) + ": " + audioText + ", message thread " + messageText + ". Snapshots:");
        world.writeSnapshots (audioLate);
        lastStallMs = elapsed;
        stallAudio = audioLate;
    }

    // 6. Recovery: an audio stall is over once blocks come again, a message
    // stall once this pass found the previous ping answered.
    if (report || stallOpen)
    {
        stallOpen = true;
        const bool over = stallAudio ? gap < audioBackMs : answered;
        if (over)
        {
            world.mark ("STALL " + juce::String (stallCount) + " over ("
                        + (stallAudio ? "audio is back" : "message thread answering again") + ")");
            stallOpen = false;
        }
    }

    // 7. The trace's destructor ends this wait early.
    world.wait (waitMs);

    // 8.
    audioActive = active && gap < audioGoneMs;
    prevBlockMs = blockMs;

    // 9. The window summary.
    const double summaryElapsed = world.nowMs() - startMs;
    if (summaryElapsed - lastSummaryMs < windowMs)
        return true;

    lastSummaryMs = summaryElapsed;
    const auto window = world.takeWindow();
    const double gapMs = window.worstLateStartUs / 1000.0;
    const bool slow = window.lateBlocks > 0 || gapMs > 2.0 || msgLagMs > messageLateMs || msgLate;
    const bool heartbeatDue = elapsed - heartbeatMs >= heartbeatEveryMs;

    if (! quiet || slow || heartbeatDue)
    {
        if (quiet && heartbeatDue)
            heartbeatMs = elapsed;
        world.mark (juce::String (quiet && slow ? "SLOW " : "S ")
                    + "audio_ms " + juce::String (window.worstBlockUs / 1000.0, 3)
                    + " late " + juce::String (window.lateBlocks)
                    + " gap_ms " + juce::String (gapMs, 2)
                    + " msg_ms " + (msgLagMs == -1.0 ? juce::String ("-") : juce::String (msgLagMs, 1))
                    + " blocks " + juce::String (window.blocks));
    }

    msgLate = false;
    msgLagMs = -1.0;
    return true;
}
} // namespace vanticdiag
