#pragma once

// What this processor's instruction set offers beyond the baseline the
// product is built for (SSE2 on x86-64), asked once and remembered: the
// audio path takes its AVX and AVX2 code only where these say so. False on
// other processor families.
namespace brellin
{
bool cpuHasAvx() noexcept;
bool cpuHasAvx2() noexcept;
} // namespace brellin
