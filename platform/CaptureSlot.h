#pragma once

#include "diagnostics/ThreadStack.h"
#include <atomic>
#include <cstdint>

namespace tolvikplatform
{
// The hand-over of one stack capture between the sampler and the signal
// handler that runs on the observed thread. Each attempt gets a new
// generation; the handler writes only into the attempt it read as pending,
// so a signal that arrives after the sampler gave up on an attempt writes
// nothing, not even into the next attempt that reuses the slot.
//
// Sampler side (one thread at a time): arm, then collect or abandon.
// Handler side (any thread, inside a signal handler): pendingRequest, then
// publish. The handler side only loads, stores and compares atomics: it is
// async-signal-safe.
class CaptureSlot
{
public:
    struct Request
    {
        std::uint64_t ticket = 0;
        pid_t id = 0;                 // kernel thread id the capture is for
        std::uintptr_t bottom = 0;    // that thread's stack, [bottom, top)
        std::uintptr_t top = 0;
    };

    // Sampler: opens a new attempt for thread `id` and returns its ticket.
    // The slot must be idle (after collect or abandon).
    std::uint64_t arm (pid_t id, std::uintptr_t bottom, std::uintptr_t top) noexcept;

    // Handler: the attempt now pending with its request, read consistently;
    // false when none is pending.
    bool pendingRequest (Request& out) const noexcept;

    // Handler: hands in the stack for the attempt of `ticket`. False, and
    // nothing written, when that attempt is no longer pending.
    bool publish (std::uint64_t ticket, const tolvikstall::Stack& stack) noexcept;

    // Sampler: true, with the stack, once the attempt's stack has arrived;
    // the slot is then idle again.
    bool collect (std::uint64_t ticket, tolvikstall::Stack& out) noexcept;

    // Sampler: gives the attempt up; the slot is then idle. A handler caught
    // in the middle of writing is waited for (a copy of a few hundred bytes)
    // and its stack kept: then true, with the stack.
    bool abandon (std::uint64_t ticket, tolvikstall::Stack& out) noexcept;

private:
    enum Phase : std::uint64_t { idle = 0, pending = 1, writing = 2, done = 3 };
    static std::uint64_t ticketOf (std::uint64_t generation, Phase phase) noexcept { return (generation << 2) | phase; }

    // generation << 2 | phase. The sampler arms and collects or abandons; the
    // handler moves pending to writing to done.
    std::atomic<std::uint64_t> state { 0 };
    // The request: the sampler writes them before publishing a pending state;
    // the handler reads them between two loads of the state.
    std::atomic<pid_t> requestId { 0 };
    std::atomic<std::uintptr_t> requestBottom { 0 }, requestTop { 0 };
    std::uint64_t generation = 0;       // sampler only
    tolvikstall::Stack stack;           // handler writes while `writing`; sampler reads once `done`
};
} // namespace tolvikplatform
