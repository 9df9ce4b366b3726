#include "platform/ThreadCapture.h"
#include "platform/CaptureSlot.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <mutex>
#include <pthread.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace tolvikplatform
{
namespace
{
constexpr double answerLimitMs = 50.0;

CaptureSlot slot;          // one capture at a time, under captureMutex
std::mutex captureMutex;   // taken by the sampler before a capture opens, never by the handler

int samplingSignal() noexcept { return SIGRTMAX - 5; }

#if defined(__x86_64__)
// Runs on the observed thread. Async-signal-safe: atomics, memory reads of
// the thread's own stack, getpid and gettid.
void onSamplingSignal (int, siginfo_t* info, void* context)
{
    const int savedErrno = errno;

    // Only our own tgkill counts; a stray signal from elsewhere is ignored.
    if (info != nullptr && info->si_code == SI_TKILL && info->si_pid == getpid() && context != nullptr)
    {
        CaptureSlot::Request request;
        if (slot.pendingRequest (request) && request.id == gettid())
        {
            const auto& registers = static_cast<const ucontext_t*> (context)->uc_mcontext.gregs;
            const auto ip = static_cast<std::uintptr_t> (registers[REG_RIP]);
            const auto fp = static_cast<std::uintptr_t> (registers[REG_RBP]);
            const auto sp = static_cast<std::uintptr_t> (registers[REG_RSP]);

            tolvikstall::Stack stack;
            // The frames live between the stack pointer and the stack's top:
            // memory there is in use and mapped (the main thread's stated
            // bounds reach down into pages never touched). A stack pointer
            // outside the bounds (an alternate signal stack) leaves only the
            // instruction pointer.
            if (sp >= request.bottom && sp < request.top)
                tolvikstall::walkFrames (ip, fp, std::max (request.bottom, sp), request.top, stack);
            else
                stack.frames[stack.count++] = ip & tolvikstall::addressMask;

            slot.publish (request.ticket, stack);
        }
    }

    errno = savedErrno;
}

// Installs the handler once. False when the signal already has a handler
// of someone else's: then nothing is captured rather than taking it over.
bool handlerInstalled()
{
    static const bool installed = []
    {
        struct sigaction previous {};
        if (sigaction (samplingSignal(), nullptr, &previous) != 0)
            return false;
        if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler != SIG_DFL)
            return false;
        if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != onSamplingSignal)
            return false;

        struct sigaction action {};
        action.sa_sigaction = onSamplingSignal;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset (&action.sa_mask);
        return sigaction (samplingSignal(), &action, nullptr) == 0;
    }();
    return installed;
}

double monotonicMs() noexcept
{
    timespec now {};
    clock_gettime (CLOCK_MONOTONIC, &now);
    return static_cast<double> (now.tv_sec) * 1000.0 + static_cast<double> (now.tv_nsec) / 1.0e6;
}

bool readStackBounds (pthread_t handle, std::uintptr_t& bottom, std::uintptr_t& top)
{
    pthread_attr_t attributes;
    if (pthread_getattr_np (handle, &attributes) != 0)
        return false;
    void* address = nullptr;
    size_t size = 0;
    const bool ok = pthread_attr_getstack (&attributes, &address, &size) == 0 && address != nullptr && size > 0;
    pthread_attr_destroy (&attributes);
    if (! ok)
        return false;
    bottom = reinterpret_cast<std::uintptr_t> (address);
    top = bottom + size;
    return true;
}
#endif
} // namespace

bool captureStack (const tolvikstall::ThreadRef& thread, tolvikstall::Stack& out)
{
    out.count = 0;

#if defined(__x86_64__)
    if (! thread.known() || thread.id == gettid() || ! handlerInstalled())
        return false;

    const auto process = getpid();
    // A thread that has exited answers ESRCH here; its handle is then never
    // touched (it may name memory that is gone).
    if (syscall (SYS_tgkill, process, thread.id, 0) != 0)
        return false;

    std::uintptr_t bottom = 0, top = 0;
    if (! readStackBounds (thread.handle, bottom, top))
        return false;

    const std::lock_guard<std::mutex> guard (captureMutex);

    // From here until the frames are taken or given up: no allocation, no lock.
    const auto ticket = slot.arm (thread.id, bottom, top);
    if (syscall (SYS_tgkill, process, thread.id, samplingSignal()) != 0)
        return slot.abandon (ticket, out);

    const auto sentMs = monotonicMs();
    while (! slot.collect (ticket, out))
    {
        if (monotonicMs() - sentMs >= answerLimitMs)
            return slot.abandon (ticket, out);
        const timespec pause { 0, 100000 };   // 0.1 ms
        nanosleep (&pause, nullptr);
    }
    return true;
#else
    (void) thread;
    return false;
#endif
}
} // namespace tolvikplatform
