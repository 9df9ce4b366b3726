#include "platform/InputContextGuard.h"

namespace tolvikmac
{
// Linux and Windows: text input reaches the focused component without asking
// the window's view for an input context, so nothing is replaced and text
// editors work as before. Without a view yet, report failure so the caller
// tries again once the window is on screen.
bool installInputContextGuard (void* nativeView)
{
    return nativeView != nullptr;
}
} // namespace tolvikmac
