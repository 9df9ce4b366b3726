#include "diagnostics/ThreadSampler.h"
#include "platform/CaptureSlot.h"
#include "platform/ThreadCapture.h"
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

// The Linux capture behind the thread sampler: real threads of this process,
// stopped by the sampling signal, named through dladdr (the test executable
// exports its symbols).

// Spins until told to stop; the sampler must find it by name.
__attribute__ ((noinline)) void vanticCaptureSpinTarget (std::atomic<bool>& stop)
{
    while (! stop.load (std::memory_order_relaxed))
        asm volatile ("pause");
}

// Three callers with frame pointers, so the walk can climb from the innermost
// to the outermost. Each uses its callee's result, so no call becomes a jump,
// and the innermost is no leaf (a leaf function sets up no frame of its own,
// and a walk that starts in one misses its caller).
__attribute__ ((noinline)) void vanticCaptureRarely()
{
    asm volatile ("" ::: "memory");
}

__attribute__ ((noinline, optimize ("no-omit-frame-pointer", "no-shrink-wrap"))) int vanticCaptureInner (std::atomic<bool>& stop)
{
    int turns = 0;
    while (! stop.load (std::memory_order_relaxed))
    {
        asm volatile ("pause");
        if ((++turns & 0xfffffff) == 0)
            vanticCaptureRarely();
    }
    return turns;
}

__attribute__ ((noinline, optimize ("no-omit-frame-pointer"))) int vanticCaptureMiddle (std::atomic<bool>& stop)
{
    return vanticCaptureInner (stop) * 3 + 1;
}

__attribute__ ((noinline, optimize ("no-omit-frame-pointer"))) int vanticCaptureOuter (std::atomic<bool>& stop)
{
    return vanticCaptureMiddle (stop) * 5 + 2;
}

void vanticCaptureChain (std::atomic<bool>& stop)
{
    [[maybe_unused]] static volatile int sink = 0;   // keeps the calls from being folded away
    sink = vanticCaptureOuter (stop);
}

namespace
{
// A thread running `body` until the fixture ends; its reference is known
// once it has started.
struct Spinner
{
    std::atomic<bool> stop { false };
    std::atomic<bool> started { false };
    tolvikstall::ThreadRef ref;
    std::thread thread;

    explicit Spinner (void (*body) (std::atomic<bool>&))
        : thread ([this, body]
                  {
                      ref = tolvikstall::ThreadRef::current();
                      started.store (true);
                      body (stop);
                  })
    {
        while (! started.load())
            std::this_thread::yield();
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }

    ~Spinner()
    {
        stop.store (true);
        thread.join();
    }
};

int snapshotsIn (const juce::String& header)
{
    return header.fromFirstOccurrenceOf (": ", false, false).getIntValue();
}

// Every group's first frame, the instruction pointer.
juce::StringArray firstFrames (const juce::StringArray& text)
{
    juce::StringArray result;
    for (int i = 0; i + 1 < text.size(); ++i)
        if (text[i].startsWith ("    seen "))
            result.add (text[i + 1]);
    return result;
}
} // namespace

TEST (ThreadCapture, FindsTheFunctionAThreadSpinsIn)
{
    Spinner spinner (vanticCaptureSpinTarget);
    const auto text = tolvikstall::describe (spinner.ref, "spinner", {});

    ASSERT_FALSE (text.isEmpty());
    EXPECT_TRUE (text[0].startsWith ("spinner: 4 snapshot(s), ")) << text.joinIntoString ("\n");
    const auto firsts = firstFrames (text);
    ASSERT_FALSE (firsts.isEmpty());
    for (const auto& f : firsts)
    {
        EXPECT_TRUE (f.startsWith ("       0  vantic_tests  ")) << f;
        EXPECT_TRUE (f.contains ("vanticCaptureSpinTarget")) << f;
    }
}

TEST (ThreadCapture, ClimbsTheFramePointersToTheCallers)
{
    Spinner spinner (vanticCaptureChain);
    const auto text = tolvikstall::describe (spinner.ref, "chain", {});
    const auto all = text.joinIntoString ("\n");

    ASSERT_GE (text.size(), 5) << all;
    EXPECT_EQ (snapshotsIn (text[0]), 4) << all;
    // In the first group: the spinning function, then its two callers.
    EXPECT_TRUE (text[2].startsWith ("       0  ") && text[2].contains ("vanticCaptureInner")) << all;
    EXPECT_TRUE (text[3].startsWith ("       1  ") && text[3].contains ("vanticCaptureMiddle")) << all;
    EXPECT_TRUE (text[4].startsWith ("       2  ") && text[4].contains ("vanticCaptureOuter")) << all;
}

TEST (ThreadCapture, ThreadsThatCannotBeCapturedGiveTheHeaderAlone)
{
    tolvikstall::ThreadRef gone;
    std::thread ([&] { gone = tolvikstall::ThreadRef::current(); }).join();

    struct Case
    {
        const char* name;
        tolvikstall::ThreadRef ref;
    };
    const Case cases[] = {
        { "unknown", {} },
        { "the calling thread", tolvikstall::ThreadRef::current() },
        // Its kernel thread id answers ESRCH; its handle is never used.
        { "a thread that has exited", gone },
    };
    for (const auto& c : cases)
        EXPECT_EQ (tolvikstall::describe (c.ref, "t", {}), juce::StringArray ("t: 0 snapshot(s), 0 different")) << c.name;
}

TEST (ThreadCapture, AnAbortBeforeACaptureGivesNothing)
{
    Spinner spinner (vanticCaptureSpinTarget);
    int asked = 0;
    // Let two captures through, then close.
    const auto text = tolvikstall::describe (spinner.ref, "spinner", [&] { return ++asked > 2; });
    EXPECT_TRUE (text.isEmpty()) << text.joinIntoString ("\n");
    EXPECT_EQ (asked, 3);
}

TEST (ThreadCapture, ASignalThatCameTooLateWritesNothing)
{
    // A thread that keeps every real-time signal blocked until told: the
    // sampler's signals stay pending and each attempt gives up.
    std::atomic<bool> unblock { false }, stop { false };
    tolvikstall::ThreadRef blockedRef;
    std::atomic<bool> ready { false };
    std::thread blocker ([&]
    {
        sigset_t realtime;
        sigemptyset (&realtime);
        for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
            sigaddset (&realtime, s);
        pthread_sigmask (SIG_BLOCK, &realtime, nullptr);
        blockedRef = tolvikstall::ThreadRef::current();
        ready.store (true);
        while (! unblock.load())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        // The four pending signals arrive now, while another thread is
        // being sampled.
        pthread_sigmask (SIG_UNBLOCK, &realtime, nullptr);
        while (! stop.load())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    });
    while (! ready.load())
        std::this_thread::yield();

    EXPECT_EQ (tolvikstall::describe (blockedRef, "blocked", {}), juce::StringArray ("blocked: 0 snapshot(s), 0 different"));

    Spinner spinner (vanticCaptureSpinTarget);
    std::thread releaser ([&]
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
        unblock.store (true);
    });
    const auto text = tolvikstall::describe (spinner.ref, "spinner", {});
    releaser.join();
    stop.store (true);
    blocker.join();

    EXPECT_EQ (snapshotsIn (text[0]), 4) << text.joinIntoString ("\n");
    for (const auto& f : firstFrames (text))
        EXPECT_TRUE (f.contains ("vanticCaptureSpinTarget")) << f;
}

//==============================================================================
// The hand-over between the sampler and the handler

TEST (ThreadCapture, SlotHandsOverOnlyToThePendingAttempt)
{
    tolvikplatform::CaptureSlot slot;
    tolvikstall::Stack stale, fresh, out;
    stale.frames[stale.count++] = 0x111;
    fresh.frames[fresh.count++] = 0x222;

    tolvikplatform::CaptureSlot::Request request;
    EXPECT_FALSE (slot.pendingRequest (request));

    // Attempt 1: a handler reads the request but is too slow.
    const auto first = slot.arm (42, 0x1000, 0x2000);
    ASSERT_TRUE (slot.pendingRequest (request));
    EXPECT_EQ (request.ticket, first);
    EXPECT_EQ (request.id, 42);
    EXPECT_EQ (request.bottom, 0x1000u);
    EXPECT_EQ (request.top, 0x2000u);
    EXPECT_FALSE (slot.collect (first, out));
    EXPECT_FALSE (slot.abandon (first, out));
    EXPECT_FALSE (slot.pendingRequest (request)) << "nothing pending once abandoned";

    // Attempt 2 reuses the slot; the late handler of attempt 1 is refused.
    const auto second = slot.arm (43, 0x3000, 0x4000);
    EXPECT_NE (second, first);
    EXPECT_FALSE (slot.publish (first, stale));
    EXPECT_FALSE (slot.collect (second, out));
    EXPECT_TRUE (slot.publish (second, fresh));
    EXPECT_FALSE (slot.publish (second, stale)) << "one answer per attempt";
    ASSERT_TRUE (slot.collect (second, out));
    EXPECT_EQ (out.count, 1);
    EXPECT_EQ (out.frames[0], 0x222u);

    // An answer that arrived just as the sampler gave up is kept.
    const auto third = slot.arm (44, 0x5000, 0x6000);
    EXPECT_TRUE (slot.publish (third, stale));
    out = {};
    EXPECT_TRUE (slot.abandon (third, out));
    EXPECT_EQ (out.frames[0], 0x111u);
    EXPECT_FALSE (slot.publish (third, fresh));
}
