// The callbacks the editor installs on its widgets, and the focus and more
// menus they open. Every callback captures the editor, which outlives them:
// the widgets holding them are its members.
#include "editor/PluginEditor.h"
#include "engine/Focus.h"

void VanticAudioProcessorEditor::wireCallbacks()
{
    // The focus menu opens against a rectangle handed over by the widget, while the more menu
    // finds its own anchor from moreButton's bounds.
    focusKeys.onOpenMenu = [this] (juce::Rectangle<int> anchor) { openFocusMenu (anchor); };
    moreButton.onClick = [this] { openMoreMenu(); };
    // A juce::ToggleButton flips its state before onClick runs, so the value read here is the new
    // one.
    insightsButton.onClick = [this] { setInsights (insightsButton.getToggleState()); };
    insightsButton.onStateChange = [this]
    {
        const bool down = insightsButton.getState() == juce::Button::buttonDown;
        // JUCE reports hover changes through onStateChange too, so only a change of the pressed
        // state gets a mark. Going over, down, over writes two marks, one pressed and one
        // released; going over, normal writes none.
        if (down == insightsButtonDown)
            return;
        insightsButtonDown = down;
        proc.trace->mark (down ? "editor: Insights button pressed" : "editor: Insights button released");
    };
    // The kit's diagnostics hook is set where the constructor sets up the
    // tooltips; the destructor clears it.
    freezeButton.onClick = [this] { proc.frozen.store (freezeButton.getToggleState()); };
    listenStatus.onListen = [this] { freshListen(); };
    referenceButton.onClick = [this] { referenceClicked(); };
    compareButton.onClick = [this] { setCompare (compareButton.getToggleState()); };
    graph.onReferenceLabel = [this] { referenceMenu(); };
    graph.onRemoveReference = [this] { removeReference(); };
    strip.onChooseFile = [this] { chooseReference(); };
    strip.onClosePrompt = [this]
    {
        referencePromptOpen = false;
        // Only a loader state of 2 is put back to 0. With any other value, closing the prompt
        // leaves the loader as it was.
        if (proc.referenceLoader.state.load() == 2)
            proc.referenceLoader.state.store (0);
        strip.repaint();
    };
    graph.onBandSelected = [this] (int band) { selectBand (band); };

    bandKeys.onBlankClick = [this] { blankClick(); };
    shapeKeys.onBlankClick = [this] { blankClick(); };
    dynKeys.onBlankClick = [this] { blankClick(); };
    strip.onBlankClick = [this] { blankClick(); };
    listenStatus.onBlankClick = [this] { blankClick(); };

    bandKeys.onSelect = [this] (int band) { selectBand (band); };
    // Pressing HEAR on the note already heard turns it off. With heard at 1, a press on slot 1
    // calls hear (-1) and a press on slot 2 calls hear (2).
    strip.onHear = [this] (int i) { hear (i == heard ? -1 : i); };
    strip.onUse = [this] (int i) { use (i); };
    strip.onNext = [this] (int i) { dismiss (i); };
    strip.onClearReference = [this] { removeReference(); };
    // The strip and the graph mirror each other's hover through this callback and onHover below.
    // Each one writes a plain field on the other widget and repaints it, so neither assignment
    // calls back and the pair can't loop.
    strip.onPage = [this] (int i)
    {
        graph.stripHover = i;
        graph.repaint();
    };
    graph.onHover = [this] (int i)
    {
        strip.graphHoverNote = i;
        strip.repaint();
    };
}

void VanticAudioProcessorEditor::openFocusMenu (juce::Rectangle<int> anchor)
{
    const auto& names = vtc::focusNames();
    // One tick per name, in the same order, so the menu can match them by index. If
    // focusKeys.index matches no name, nothing is ticked.
    juce::Array<bool> ticks;
    for (int i = 0; i < names.size(); ++i)
        ticks.add (i == focusKeys.index);
    focusMenu.setBounds (0, 0, content.getWidth(), content.getHeight());
    // The index goes in as the parameter's own value, not scaled to 0..1. JUCE wraps the change in
    // a begin and end gesture, so the host sees one finished edit.
    focusMenu.open (anchor, names, ticks,
                    [this] (int i) { focusKeys.attachment.setValueAsCompleteGesture ((float) i); });
}

void VanticAudioProcessorEditor::openMoreMenu()
{
    // The tick needs both a reference and a whole-mix focus, so a reference that is held under
    // another focus shows unticked.
    const bool referenceTick = referenceCopy() != nullptr && vanticeditor::wholeMixFocus (focusIndex());
    const juce::StringArray items { "Reference" + juce::String::fromUTF8 ("\xe2\x80\xa6"), "-", "Freeze" };
    // Ticks run parallel to items. The "-" entry takes index 1 and needs its own false here, which
    // makes Freeze index 2 both in this array and in the callback.
    juce::Array<bool> ticks { referenceTick, false, proc.frozen.load() };

    // The menu shares content's origin and size, so the button's bounds, which are in content's
    // coordinates, can serve as the anchor without conversion.
    focusMenu.setBounds (0, 0, content.getWidth(), content.getHeight());
    focusMenu.open (moreButton.getBoundsInParent(), items, ticks, [this] (int i)
    {
        if (i == 2)
        {
            // The flag is read again when the item is picked, so a change made while the menu was
            // open is not undone by a stale tick.
            const bool now = ! proc.frozen.load();
            proc.frozen.store (now);
            // Keeps the hidden button in step without running its onClick, which would store the
            // flag a second time.
            freezeButton.setToggleState (now, juce::dontSendNotification);
        }
        else if (i == 0)
        {
            referenceClicked();
        }
        content.repaint();
    });
}
