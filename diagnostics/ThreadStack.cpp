#include "diagnostics/ThreadStack.h"

#include <unistd.h>

namespace tolvikstall
{
bool Stack::operator== (const Stack& other) const noexcept
{
    if (count != other.count)
        return false;
    for (int i = 0; i < count; ++i)
        if (frames[i] != other.frames[i])
            return false;
    return true;
}

ThreadRef ThreadRef::current() noexcept
{
    return { pthread_self(), gettid() };
}

// Not instrumented by AddressSanitizer: inside the frameless code of a system
// library the frame pointer register may hold any address on the stack, and
// reading the words there is safe (they lie inside the thread's stack) even
// where the sanitizer keeps a red zone.
__attribute__ ((no_sanitize_address))
void walkFrames (std::uintptr_t ip, std::uintptr_t fp, std::uintptr_t bottom, std::uintptr_t top, Stack& out) noexcept
{
    out.count = 0;
    out.frames[out.count++] = ip & addressMask;

    while (out.count < maxFrames)
    {
        // A frame holds the caller's frame pointer at fp and the return
        // address at fp + 8; both words must lie inside the stack.
        if (fp % 8 != 0 || fp < bottom || top < 16 || fp > top - 16)
            return;

        const auto* frame = reinterpret_cast<const std::uintptr_t*> (fp);
        const auto returnAddress = frame[1];
        if (returnAddress == 0)
            return;

        out.frames[out.count++] = returnAddress & addressMask;

        const auto callerFp = frame[0];
        if (callerFp <= fp)
            return;
        fp = callerFp;
    }
}
} // namespace tolvikstall
