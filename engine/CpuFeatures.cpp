/*
 * Asks the processor once per feature through a function-local static; later calls return the
 * stored answer.
 */
#include "CpuFeatures.h"

namespace brellin
{
#if defined(__x86_64__) || defined(__i386__)
bool cpuHasAvx() noexcept
{
    static const bool has = __builtin_cpu_supports ("avx");
    return has;
}

bool cpuHasAvx2() noexcept
{
    static const bool has = __builtin_cpu_supports ("avx2");
    return has;
}
#else
bool cpuHasAvx() noexcept { return false; }
bool cpuHasAvx2() noexcept { return false; }
#endif
} // namespace brellin
