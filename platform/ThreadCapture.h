#pragma once

#include "diagnostics/ThreadStack.h"

namespace tolvikplatform
{
// One capture of another thread's call stack, on Linux x86-64: the thread is
// sent a dedicated real-time signal with tgkill on its kernel thread id; its
// handler reads the interrupted instruction and frame pointers, follows the
// frame-pointer chain inside the thread's stack and hands the frames back
// through a preallocated slot. Waits at most 50 ms for the handler; between
// sending the signal and taking the frames the caller allocates nothing and
// takes no lock.
//
// False (and `out` empty) when no capture was made: an unknown thread, the
// calling thread, a thread that has exited, stack bounds that cannot be read,
// a handler that did not answer in time (the thread blocks the signal), or a
// platform where this capture does not exist.
bool captureStack (const tolvikstall::ThreadRef& thread, tolvikstall::Stack& out);
} // namespace tolvikplatform
