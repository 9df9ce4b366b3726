#pragma once

namespace tolvikmac
{
// Keeps the editor window out of the platform's text input except while a
// JUCE text editor has the keyboard focus. On macOS this replaces the
// window view's inputContext method; no other platform routes text input
// through the view this way, so there the guard has nothing to replace and
// is in place as soon as the window has a native view.
//
// nativeView: the window's native view (ComponentPeer::getNativeHandle), or
// null while the window has none. Returns whether the guard is in place; the
// caller retries on a later tick after false. Message thread only.
bool installInputContextGuard (void* nativeView);
} // namespace tolvikmac
