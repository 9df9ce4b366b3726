/*
 * Passes one stack at a time through a single atomic word that combines a generation with a phase.
 * arm makes it pending, publish moves it through writing to done, and collect or abandon returns
 * it to idle. The stack is a plain object, so these transitions alone keep its writer and reader
 * apart.
 */
#include "platform/CaptureSlot.h"

#include <sched.h>

namespace tolvikplatform
{
std::uint64_t CaptureSlot::arm (pid_t id, std::uintptr_t bottom, std::uintptr_t top) noexcept
{
    ++generation;
    requestId.store (id, std::memory_order_relaxed);
    requestBottom.store (bottom, std::memory_order_relaxed);
    requestTop.store (top, std::memory_order_relaxed);
    const auto ticket = ticketOf (generation, pending);
    // Must come last: the release store makes the three relaxed stores above visible to a handler
    // that acquires this state. Generation 1 gives ticket 5, then 6 while writing, 7 when done and
    // 4 when idle.
    state.store (ticket, std::memory_order_release);
    return ticket;
}

bool CaptureSlot::pendingRequest (Request& out) const noexcept
{
    const auto before = state.load (std::memory_order_acquire);
    if ((before & 3u) != pending)
        return false;

    out.ticket = before;
    out.id = requestId.load (std::memory_order_relaxed);
    out.bottom = requestBottom.load (std::memory_order_relaxed);
    out.top = requestTop.load (std::memory_order_relaxed);

    // The request fields belong to this attempt only if the state did not
    // move on while they were read.
    std::atomic_thread_fence (std::memory_order_acquire);
    // On false, out may already hold a mix of two attempts and must not be used.
    return state.load (std::memory_order_relaxed) == before;
}

bool CaptureSlot::publish (std::uint64_t ticket, const tolvikstall::Stack& snapshot) noexcept
{
    if ((ticket & 3u) != pending)
        return false;
    auto expected = ticket;
    const auto generationBits = ticket & ~std::uint64_t { 3 };
    // Only one caller can move the ticket from pending to writing, so a second handler, or one
    // arriving after abandon, leaves before touching the stack.
    if (! state.compare_exchange_strong (expected, generationBits | writing, std::memory_order_acquire, std::memory_order_relaxed))
        return false;
    stack = snapshot;
    state.store (generationBits | done, std::memory_order_release);
    return true;
}

bool CaptureSlot::collect (std::uint64_t ticket, tolvikstall::Stack& out) noexcept
{
    const auto generationBits = ticket & ~std::uint64_t { 3 };
    if (state.load (std::memory_order_acquire) != (generationBits | done))
        return false;
    out = stack;
    state.store (generationBits | idle, std::memory_order_release);
    return true;
}

bool CaptureSlot::abandon (std::uint64_t ticket, tolvikstall::Stack& out) noexcept
{
    const auto generationBits = ticket & ~std::uint64_t { 3 };
    auto expected = generationBits | pending;
    if (state.compare_exchange_strong (expected, generationBits | idle, std::memory_order_acq_rel))
        return false;

    // A handler took the attempt: it is writing or has written.
    while (state.load (std::memory_order_acquire) == (generationBits | writing))
        sched_yield();
    return collect (ticket, out);
}
} // namespace tolvikplatform
