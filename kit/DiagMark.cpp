/*
 * Defines the kit's one diagnostics hook, empty until something is assigned.
 */
#include "kit/DiagMark.h"

namespace tolvikui
{
std::function<void (const juce::String&)> diagMark;
} // namespace tolvikui
