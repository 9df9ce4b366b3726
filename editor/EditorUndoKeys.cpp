// The undo and redo keys: Command+Z and Shift+Command+Z (Ctrl on Linux) act
// on the processor's parameter-gesture undo recorder.
#include "editor/PluginEditor.h"
#include "engine/ParamUndo.h"

namespace vanticeditor
{
bool isUndoKey (const juce::KeyPress& key) noexcept
{
    const auto mods = key.getModifiers();
#if JUCE_MAC
    // Command alone: Ctrl is a key of its own on the Mac.
    const bool commandAlone = mods.isCommandDown() && ! mods.isCtrlDown() && ! mods.isAltDown();
#else
    // JUCE's Command is Ctrl here, so Ctrl without Alt.
    const bool commandAlone = mods.isCommandDown() && ! mods.isAltDown();
#endif
    return commandAlone && juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode()) == 'z';
}
} // namespace vanticeditor

bool VanticAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    if (! vanticeditor::isUndoKey (key))
        return false;

    // Each step takes a pending clear request first (a loaded state leaves
    // nothing from before it to undo), then commits a gesture group whose
    // deferred commit has not run yet, so the key undoes what was just done.
    const bool redo = key.getModifiers().isShiftDown();
    const bool ok = redo ? proc.undo->redoStep() : proc.undo->undoStep();
    const juce::String what = redo ? "redo" : "undo";
    proc.trace->mark (ok ? what : what + " (nothing to " + what + ")");
    return true;
}
