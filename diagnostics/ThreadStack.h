#pragma once

#include <cstdint>
#include <pthread.h>
#include <sys/types.h>

namespace tolvikstall
{
constexpr int maxFrames = 48;

// Every stored code address keeps its low 47 bits only (user-space addresses
// on x86-64), so stray high bits from a damaged stack never reach the names.
constexpr std::uintptr_t addressMask = 0x7fffffffffffu;

// One snapshot of a thread's call stack: code addresses, innermost first. The
// first is the stopped thread's instruction pointer, the rest are return
// addresses found by following its frame pointers.
struct Stack
{
    int count = 0;
    std::uintptr_t frames[maxFrames] {};

    bool operator== (const Stack& other) const noexcept;
};

// A thread of this process as the sampler needs it: its handle, for its
// stack's bounds, and its kernel thread id, which the signal is sent to.
// A kernel thread id that has gone is answered safely (ESRCH); a stale
// handle is never used to signal.
struct ThreadRef
{
    pthread_t handle {};
    pid_t id = 0;

    bool known() const noexcept { return id != 0; }

    // The calling thread.
    static ThreadRef current() noexcept;
};

// Follows a chain of frame pointers from the instruction pointer `ip` and the
// frame pointer `fp`, inside the stack bounds [bottom, top). The walk ends
// after 48 frames, at a frame pointer that is not 8-byte aligned or leaves
// the bounds, at a zero return address, or after a frame whose caller's frame
// pointer does not lie higher up the stack. Reads memory and writes only
// `out`: safe inside a signal handler.
void walkFrames (std::uintptr_t ip, std::uintptr_t fp, std::uintptr_t bottom, std::uintptr_t top, Stack& out) noexcept;
} // namespace tolvikstall
