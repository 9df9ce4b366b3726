#include "diagnostics/StallWatchdog.h"
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

// The watchdog's decisions, pass by pass, on a scripted world with a fake
// clock: passes every 10 ms, audio blocks at given times, a message thread
// that answers its pings at once except while it is blocked.

namespace
{
using vanticdiag::WatchdogWindow;

struct Line
{
    double at;          // fake milliseconds since the trace began
    juce::String text;
};

struct FakeWorld : vanticdiag::WatchdogWorld
{
    double t = 0.0;                                    // the fake clock; the trace began at 0
    double budget = 10.0;
    std::vector<double> blockTimes;                    // ascending
    std::vector<std::pair<double, double>> blocked;    // message thread busy over [from, to)
    double messageLag = 0.0;                           // answer time when not blocked
    std::function<WatchdogWindow (double)> window;
    std::vector<Line> lines;

    bool pingSent = false;
    double answerAt = 0.0;

    // Runs the passes of a watchdog made when the trace began until `untilMs`.
    void runUntil (vanticdiag::StallWatchdog& dog, double untilMs)
    {
        while (t < untilMs)
            dog.pass (*this);
    }

    bool shouldExit() override { return false; }
    double nowMs() override { return t; }

    double pingReply() override
    {
        if (! pingSent)
            return -2.0;
        return t >= answerAt ? answerAt : -1.0;
    }

    void sendPing() override
    {
        pingSent = true;
        answerAt = t + messageLag;
        for (const auto& [from, to] : blocked)
            if (answerAt >= from && answerAt < to)
                answerAt = to;
    }

    double lastBlockMs() override
    {
        double last = 0.0;
        for (auto b : blockTimes)
            if (b <= t)
                last = b;
        return last;
    }

    double budgetMs() override { return budget; }
    WatchdogWindow takeWindow() override { return window ? window (t) : WatchdogWindow {}; }
    void mark (const juce::String& text) override { lines.push_back ({ t, text }); }
    void writeSnapshots (bool audioToo) override { lines.push_back ({ t, audioToo ? "<message and audio snapshots>" : "<message snapshots>" }); }
    void wait (int milliseconds) override { t += milliseconds; }

    // Audio blocks every 10 ms at 5, 15, ... up to `lastBefore`, then again
    // from `resumeAt` up to `until`.
    void audio (double lastBefore, double resumeAt, double until)
    {
        for (double b = 5.0; b <= lastBefore; b += 10.0)
            blockTimes.push_back (b);
        for (double b = resumeAt; b <= until; b += 10.0)
            blockTimes.push_back (b);
    }

    std::vector<juce::String> texts (bool withSummaries = false) const
    {
        std::vector<juce::String> result;
        for (const auto& l : lines)
            if (withSummaries || ! (l.text.startsWith ("S ") || l.text.startsWith ("SLOW ")))
                result.push_back (l.text);
        return result;
    }

    std::vector<juce::String> summariesBetween (double from, double to) const
    {
        std::vector<juce::String> result;
        for (const auto& l : lines)
            if (l.at >= from && l.at <= to && (l.text.startsWith ("S ") || l.text.startsWith ("SLOW ")))
                result.push_back (juce::String (l.at, 0) + " " + l.text);
        return result;
    }
};

using Texts = std::vector<juce::String>;
} // namespace

//==============================================================================
// Summaries

TEST (StallWatchdog, EveryWindowGetsASummaryBeforeTwentySeconds)
{
    FakeWorld w;
    vanticdiag::StallWatchdog dog (0.0);
    w.runUntil (dog, 1000.0);

    // No audio: lastBlockMs stays 0 and audio is never late.
    Texts expected;
    for (int i = 1; i <= 10; ++i)
        expected.push_back ("S audio_ms 0.000 late 0 gap_ms 0.00 msg_ms 0.0 blocks 0");
    EXPECT_EQ (w.texts (true), expected);
    for (size_t i = 0; i < w.lines.size(); ++i)
        EXPECT_DOUBLE_EQ (w.lines[i].at, 100.0 * (double) (i + 1));
}

TEST (StallWatchdog, SummaryFiguresAndTheirFormats)
{
    struct Case
    {
        const char* name;
        double startAt;          // when the watchdog's first pass runs
        double messageLag;
        WatchdogWindow window;
        juce::String expected;   // the first summary
    };
    const Case cases[] = {
        // Started 5 s after the trace: the first pass already closes a window,
        // before any ping was answered.
        { "late start", 5000.0, 0.0, { 1234.0f, 10670.0f, 0, 94 }, "S audio_ms 1.234 late 0 gap_ms 10.67 msg_ms - blocks 94" },
        // An answer in under 20 ms is no stall, and the summary shows it.
        { "slow answers", 0.0, 15.0, { 0.0f, 0.0f, 0, 0 }, "S audio_ms 0.000 late 0 gap_ms 0.00 msg_ms 15.0 blocks 0" },
        { "late blocks", 0.0, 0.0, { 25400.0f, 1500.0f, 3, 9 }, "S audio_ms 25.400 late 3 gap_ms 1.50 msg_ms 0.0 blocks 9" },
        { "long figures", 0.0, 0.0, { 123456.0f, 2000000.0f, 1234, 100000 }, "S audio_ms 123.456 late 1234 gap_ms 2000.00 msg_ms 0.0 blocks 100000" },
    };

    for (const auto& c : cases)
    {
        FakeWorld w;
        w.t = c.startAt;
        w.messageLag = c.messageLag;
        w.window = [&] (double) { return c.window; };
        vanticdiag::StallWatchdog dog (0.0);
        w.runUntil (dog, c.startAt + 300.0);
        ASSERT_FALSE (w.lines.empty()) << c.name;
        EXPECT_EQ (w.lines.front().text, c.expected) << c.name;
        for (const auto& l : w.lines)
            EXPECT_FALSE (l.text.startsWith ("STALL")) << c.name << ": " << l.text;
    }
}

TEST (StallWatchdog, AfterTwentySecondsOnlySlowWindowsAndTheHeartbeat)
{
    FakeWorld w;
    // Slow windows end at 25.3 s and at 50.1 s; the second is the first
    // summary due 10 s after the 40.1 s heartbeat, so it is the heartbeat too.
    w.window = [] (double at) { return (at == 25300.0 || at == 50100.0) ? WatchdogWindow { 0.0f, 0.0f, 1, 5 } : WatchdogWindow {}; };
    vanticdiag::StallWatchdog dog (0.0);
    w.runUntil (dog, 65000.0);

    EXPECT_EQ (w.summariesBetween (20000.0, 20000.0), Texts { "20000 S audio_ms 0.000 late 0 gap_ms 0.00 msg_ms 0.0 blocks 0" });
    EXPECT_EQ (w.texts(), Texts { "from here on: a line only when something is slow, plus a heartbeat every 10 s" });

    const Texts expected {
        "25300 SLOW audio_ms 0.000 late 1 gap_ms 0.00 msg_ms 0.0 blocks 5",
        "30100 S audio_ms 0.000 late 0 gap_ms 0.00 msg_ms 0.0 blocks 0",
        "40100 S audio_ms 0.000 late 0 gap_ms 0.00 msg_ms 0.0 blocks 0",
        "50100 SLOW audio_ms 0.000 late 1 gap_ms 0.00 msg_ms 0.0 blocks 5",
        "60100 S audio_ms 0.000 late 0 gap_ms 0.00 msg_ms 0.0 blocks 0",
    };
    EXPECT_EQ (w.summariesBetween (20001.0, 65000.0), expected);

    // The quiet switch comes right after the last every-window summary.
    for (size_t i = 0; i < w.lines.size(); ++i)
        if (w.lines[i].text.startsWith ("from here on"))
        {
            EXPECT_DOUBLE_EQ (w.lines[i].at, 20000.0);
            ASSERT_GT (i, 0u);
            EXPECT_DOUBLE_EQ (w.lines[i - 1].at, 20000.0);
        }
}

TEST (StallWatchdog, SlowMessageWindowsShowTheLongestWait)
{
    FakeWorld w;
    w.blocked = { { 300.0, 500.0 } };
    vanticdiag::StallWatchdog dog (0.0);
    w.runUntil (dog, 700.0);

    // The window up to 400 ms saw the ping waiting up to 90 ms, the next up
    // to 190 ms, and the one after read the answer: 200 ms.
    const Texts expected {
        "100 S audio_ms 0.000 late 0 gap_ms 0.00 msg_ms 0.0 blocks 0",
        "200 S audio_ms 0.000 late 0 gap_ms 0.00 msg_ms 0.0 blocks 0",
        "300 S audio_ms 0.000 late 0 gap_ms 0.00 msg_ms 0.0 blocks 0",
        "400 S audio_ms 0.000 late 0 gap_ms 0.00 msg_ms 90.0 blocks 0",
        "500 S audio_ms 0.000 late 0 gap_ms 0.00 msg_ms 190.0 blocks 0",
        "600 S audio_ms 0.000 late 0 gap_ms 0.00 msg_ms 200.0 blocks 0",
        "700 S audio_ms 0.000 late 0 gap_ms 0.00 msg_ms 0.0 blocks 0",
    };
    EXPECT_EQ (w.summariesBetween (0.0, 700.0), expected);
}

//==============================================================================
// STALL reports and their recovery

TEST (StallWatchdog, StallReportsAndRecoveries)
{
    struct Case
    {
        const char* name;
        double budget;
        std::function<void (FakeWorld&)> setUp;
        double until;
        Texts expected;   // every line but the summaries
    };
    const Case cases[] = {
        { "message thread blocked", 10.0,
          [] (FakeWorld& w) { w.blocked = { { 300.0, 500.0 } }; }, 1000.0,
          { "STALL 1: audio flowing, message thread not answering for 30 ms. Snapshots:",
            "<message snapshots>",
            "STALL 1 over (message thread answering again)" } },

        { "audio stops for 110 ms", 15.0,
          [] (FakeWorld& w) { w.audio (995.0, 1105.0, 1500.0); }, 1500.0,
          { "STALL 1: audio stopped 45 ms ago, message thread answering. Snapshots:",
            "<message and audio snapshots>",
            "STALL 1 over (audio is back)" } },

        // Reported at a gap of 35 ms, which is already below 40 ms.
        { "audio stall over on the pass that reports it", 10.0,
          [] (FakeWorld& w) { w.audio (995.0, 1105.0, 1500.0); }, 1500.0,
          { "STALL 1: audio stopped 35 ms ago, message thread answering. Snapshots:",
            "<message and audio snapshots>",
            "STALL 1 over (audio is back)" } },

        // Late from budget + 20 ms until the gap reaches 2 s, reported at most
        // every 500 ms; then quiet until blocks come again.
        { "audio stops for good, then comes back", 15.0,
          [] (FakeWorld& w) { w.audio (995.0, 5005.0, 5100.0); }, 5100.0,
          { "STALL 1: audio stopped 45 ms ago, message thread answering. Snapshots:",
            "<message and audio snapshots>",
            "STALL 2: audio stopped 555 ms ago, message thread answering. Snapshots:",
            "<message and audio snapshots>",
            "STALL 3: audio stopped 1065 ms ago, message thread answering. Snapshots:",
            "<message and audio snapshots>",
            "STALL 4: audio stopped 1575 ms ago, message thread answering. Snapshots:",
            "<message and audio snapshots>",
            "STALL 4 over (audio is back)" } },

        // Both late at once: over on the audio criterion alone, while the
        // message thread is still blocked.
        { "both threads", 15.0,
          [] (FakeWorld& w) { w.audio (995.0, 1105.0, 1500.0); w.blocked = { { 1005.0, 1300.0 } }; }, 1500.0,
          { "STALL 1: audio stopped 45 ms ago, message thread not answering for 30 ms. Snapshots:",
            "<message and audio snapshots>",
            "STALL 1 over (audio is back)" } },

        // A second block 300 ms after the first report is not reported; one
        // 700 ms after it is.
        { "reports at least 500 ms apart", 10.0,
          [] (FakeWorld& w) { w.blocked = { { 300.0, 500.0 }, { 600.0, 700.0 }, { 1000.0, 1100.0 } }; }, 1500.0,
          { "STALL 1: audio flowing, message thread not answering for 30 ms. Snapshots:",
            "<message snapshots>",
            "STALL 1 over (message thread answering again)",
            "STALL 2: audio flowing, message thread not answering for 30 ms. Snapshots:",
            "<message snapshots>",
            "STALL 2 over (message thread answering again)" } },

        // Blocks that never came: no audio stall, however long it is quiet.
        { "no audio ever", 10.0, [] (FakeWorld&) {}, 3000.0, {} },
    };

    for (const auto& c : cases)
    {
        FakeWorld w;
        w.budget = c.budget;
        c.setUp (w);
        vanticdiag::StallWatchdog dog (0.0);
        w.runUntil (dog, c.until);
        EXPECT_EQ (w.texts(), c.expected) << c.name;
    }
}

TEST (StallWatchdog, AtMostThirtyReports)
{
    FakeWorld w;
    w.blocked = { { 100.0, 1.0e12 } };   // the message thread never answers again
    vanticdiag::StallWatchdog dog (0.0);
    w.runUntil (dog, 40000.0);

    std::vector<Line> stalls;
    for (const auto& l : w.lines)
        if (l.text.startsWith ("STALL"))
            stalls.push_back (l);

    ASSERT_EQ (stalls.size(), 30u);
    EXPECT_EQ (stalls.front().text, "STALL 1: audio flowing, message thread not answering for 30 ms. Snapshots:");
    EXPECT_DOUBLE_EQ (stalls.front().at, 130.0);
    // Every report is the first pass more than 500 ms after the previous one.
    for (size_t i = 1; i < stalls.size(); ++i)
        EXPECT_DOUBLE_EQ (stalls[i].at - stalls[i - 1].at, 510.0);
    EXPECT_EQ (stalls.back().text, "STALL 30: audio flowing, message thread not answering for 14820 ms. Snapshots:");

    // Every window after the quiet switch is slow: the ping keeps waiting.
    const Texts lastTwo { "39900 SLOW audio_ms 0.000 late 0 gap_ms 0.00 msg_ms 39790.0 blocks 0",
                          "40000 SLOW audio_ms 0.000 late 0 gap_ms 0.00 msg_ms 39890.0 blocks 0" };
    EXPECT_EQ (w.summariesBetween (39900.0, 40000.0), lastTwo);
}

TEST (StallWatchdog, WritesNothingOnceAskedToExit)
{
    struct ExitingWorld : FakeWorld
    {
        bool shouldExit() override { return true; }
    };
    ExitingWorld w;
    w.t = 30000.0;
    vanticdiag::StallWatchdog dog (0.0);
    EXPECT_FALSE (dog.pass (w));
    EXPECT_TRUE (w.lines.empty());
    EXPECT_FALSE (w.pingSent);
}
