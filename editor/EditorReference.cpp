// The reference flow: the REFERENCE click with its focus rule, the reference
// menu, the file chooser and dropping a file on the window. References serve
// whole mixes only (focus Mix, Drum Bus or Keys). Message thread only; the
// reference itself is read as a pointer copy taken under its lock.
#include "editor/PluginEditor.h"
#include "platform/RegularFile.h"

namespace vanticeditor
{
const char* const referenceChooserTitle = "Choose a reference record";

// FileChooser takes its patterns as one string separated by semicolons.
juce::String referencePatterns() { return vtc::ReferenceLoader::extensions().joinIntoString (";"); }

// The mask has bits 0, 6 and 7 set. Focus 6 shifts 0xC1 down to 3, whose low bit is 1, so it
// passes; focus 1 gives 0x60, whose low bit is 0. The range test comes first because shifting by a
// negative count is undefined.
bool wholeMixFocus (int focus) noexcept { return focus >= 0 && focus <= 7 && ((0xC1 >> focus) & 1) != 0; }

// Used both while a file hovers and again when it is dropped, so the two answers follow the same
// rule. Several files at once are refused outright rather than the first being taken.
bool acceptableDrop (const juce::StringArray& files, int focus)
{
    if (files.size() != 1 || ! wholeMixFocus (focus))
        return false;
    // The drag may bring a URI the platform could not turn into a path, or a
    // relative leftover; juce::File must only ever see an absolute path.
    if (! juce::File::isAbsolutePath (files[0]))
        return false;
    const juce::File f (files[0]);
    return tolvikplatform::isRegularFile (f) && vtc::ReferenceLoader::looksLikeAudio (f);
}
} // namespace vanticeditor

int VanticAudioProcessorEditor::focusIndex() const
{
    // Clamped to the same 0 to 7 range that wholeMixFocus accepts.
    return juce::jlimit (0, 7, (int) proc.rawParams[VanticAudioProcessor::focusIdx]->load());
}

// The lock is held just long enough to copy the pointer. The caller's copy keeps the profile
// alive, so it can still be read after proc.reference has been cleared or replaced.
std::shared_ptr<vtc::ReferenceProfile> VanticAudioProcessorEditor::referenceCopy() const
{
    const juce::SpinLock::ScopedLockType sl (proc.referenceLock);
    return proc.reference;
}

void VanticAudioProcessorEditor::switchInsightsOnForReference()
{
    if (proc.insightsOn())
        return;
    // The button is set without a notification because setInsights is called directly on the next
    // line; notifying as well could do the switch twice.
    insightsButton.setToggleState (true, juce::dontSendNotification);
    setInsights (true);
}

// Takes one of three paths: a focus that is not a whole mix gets a menu offering the switch, a
// held reference with the prompt closed gets referenceMenu, and otherwise the prompt is opened or
// closed.
void VanticAudioProcessorEditor::referenceClicked()
{
    if (! vanticeditor::wholeMixFocus (focusIndex()))
    {
        focusMenu.setBounds (0, 0, content.getWidth(), content.getHeight());
        // The REFERENCE button is hidden, but the layout gives it the bounds of the reference bar,
        // so the menu still opens at the bar.
        focusMenu.open (referenceButton.getBoundsInParent(),
                        { "#References compare whole mixes", "-", "Switch Focus to Mix" }, {},
                        [this] (int pick)
                        {
                            // Picks count the title and the separator, so the single real choice
                            // is 2.
                            if (pick != 2)
                                return;
                            focusKeys.attachment.setValueAsCompleteGesture (0.0f);
                            juce::Component::SafePointer<VanticAudioProcessorEditor> self (this);
                            // Runs the click again once the focus change has had time to land, and
                            // reads the focus afresh; if it were still not a whole mix, this menu
                            // would open again. The editor may be closed within those 50 ms, hence
                            // the SafePointer.
                            juce::Timer::callAfterDelay (50, [self]
                            {
                                if (self != nullptr)
                                    self->referenceClicked();
                            });
                        });
        return;
    }

    const auto held = referenceCopy();
    if (held != nullptr && ! referencePromptOpen)
    {
        referenceMenu();
        return;
    }

    if (referencePromptOpen)
    {
        referencePromptOpen = false;
        // Closing the prompt takes the loader from state 2 back to 0 and leaves it alone in any
        // other state.
        if (proc.referenceLoader.state.load() == 2)
            proc.referenceLoader.state.store (0);
    }
    else
    {
        referencePromptOpen = true;
        switchInsightsOnForReference();
    }
    strip.repaint();
}

void VanticAudioProcessorEditor::referenceMenu()
{
    const auto held = referenceCopy();
    // The reference can be gone by the time the menu is asked for. referenceClicked comes back
    // here only when it finds one held, so the two do not keep calling each other over an empty
    // reference.
    if (held == nullptr)
    {
        referenceClicked();
        return;
    }

    const juce::StringArray items { "#" + held->name,
                                    "-",
                                    "Change reference" + juce::String::fromUTF8 ("\xe2\x80\xa6"),
                                    proc.referenceLineShown() ? "Hide its line on the graph"
                                                              : "Show its line on the graph",
                                    "-",
                                    "Remove reference" };

    focusMenu.setBounds (0, 0, content.getWidth(), content.getHeight());
    focusMenu.open (referenceButton.getBoundsInParent(), items, {}, [this] (int pick)
    {
        if (pick == 2)
        {
            // Marked open before the chooser appears; if the user then cancels, referenceChosen
            // closes it again because a reference is still held.
            referencePromptOpen = true;
            chooseReference();
        }
        else if (pick == 3)
        {
            // The null undo manager keeps this display choice out of the undo history.
            proc.apvts.state.setProperty ("refLine", ! proc.referenceLineShown(), nullptr);
        }
        else if (pick == 5)
        {
            removeReference();
        }
        strip.repaint();
        graph.repaint();
    });
}

void VanticAudioProcessorEditor::removeReference()
{
    proc.clearReference();
    referencePromptOpen = false;
    // The page may have been pinned to one of the removed reference's notes, so it goes back to
    // the first, unpinned.
    strip.page = 0;
    strip.pagePinned = false;
    strip.repaint();
    graph.repaint();
    content.repaint();
}

void VanticAudioProcessorEditor::chooseReference()
{
    // The chooser is a member because it has to stay alive while its asynchronous dialog is open.
    // Any earlier one is destroyed before the new one is made.
    chooser.reset();
    chooser = std::make_unique<juce::FileChooser> (vanticeditor::referenceChooserTitle,
                                                   juce::File::getSpecialLocation (juce::File::userMusicDirectory),
                                                   vanticeditor::referencePatterns(),
                                                   true, false);

    // The dialog can outlast the editor, so the callback checks that the editor still exists
    // before touching it.
    juce::Component::SafePointer<VanticAudioProcessorEditor> self (this);
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [self] (const juce::FileChooser& fc)
                          {
                              if (self != nullptr)
                                  self->referenceChosen (fc.getResult());
                          });
}

void VanticAudioProcessorEditor::referenceChosen (const juce::File& f)
{
    // A cancelled dialog yields an empty File. The prompt is then closed if there is a reference
    // to fall back on, and otherwise left as it was so that the user can try again.
    if (f != juce::File() && f.existsAsFile())
    {
        openPromptAndLoad (f);
        return;
    }
    if (referenceCopy() != nullptr)
        referencePromptOpen = false;
    strip.repaint();
}

// Shared by the chooser and by dropping a file. strip.promptOpen is set here directly as well,
// since layoutBrellinPanel reads it to choose the Insights arrangement.
void VanticAudioProcessorEditor::openPromptAndLoad (const juce::File& f)
{
    referencePromptOpen = true;
    switchInsightsOnForReference();
    proc.referenceLoader.load (f);
    strip.promptOpen = true;
    strip.repaint();
}

bool VanticAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    return vanticeditor::acceptableDrop (files, focusIndex());
}

void VanticAudioProcessorEditor::filesDropped (const juce::StringArray& files, int, int)
{
    // The drag highlight is cleared before the file is checked, so a refused drop does not leave
    // it showing.
    strip.dragOver = false;
    strip.repaint();
    // The file may have gone, or been replaced, since the drag was accepted.
    if (! vanticeditor::acceptableDrop (files, focusIndex()))
        return;
    openPromptAndLoad (juce::File (files[0]));
}
