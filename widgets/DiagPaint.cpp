/*
 * Keeps the longest time seen per target: construction notes the tick count, and destruction
 * converts the difference to milliseconds and raises the target only when it is exceeded.
 */
#include "widgets/DiagPaint.h"

#include <juce_core/juce_core.h>

namespace vtcui
{
double diagGraphMs = 0.0;
double diagStripMs = 0.0;
double diagContentMs = 0.0;
double diagTimerMs = 0.0;

DiagPaint::DiagPaint (double& t) noexcept
    : target (t), startTicks (juce::Time::getHighResolutionTicks())
{
}

DiagPaint::~DiagPaint()
{
    const auto elapsed = juce::Time::getHighResolutionTicks() - startTicks;
    const double ms = (double) elapsed / (double) juce::Time::getHighResolutionTicksPerSecond() * 1000.0;
    if (ms > target)
        target = ms;
}
} // namespace vtcui
