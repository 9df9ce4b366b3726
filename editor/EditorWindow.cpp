// The editor's construction, window size and scaling, keyboard-focus policy,
// badge and teardown.
#include "editor/PluginEditor.h"
#include "editor/EmbeddedBadge.h"
#include "widgets/ConsolePalette.h"

namespace
{
// These texts must stay plain ASCII, because setTooltip turns them into a juce::String, whose
// const char* constructor expects 7-bit characters. Anything wider has to go through fromUTF8, as
// the dots on moreButton do.
const char* const voicingTip =
    "Clean: exact, textbook curves for surgical work.\nMusical: like the classic consoles. Small moves are broad "
    "and gentle, bigger moves more focused; shelves get a gentle dip and bump. No added harmonics.";
const char* const freqTip = "Band frequency. Drag the node on the graph, or turn this.";
const char* const gainTip = "Band gain. Double-click a node on the graph to reset it to 0 dB.";
const char* const widthTip = "WIDTH. Centre is the brellin's own width (which narrows as you push the gain); left is "
                             "narrower, right is wider. Scroll over a node on the graph to change it.";
const char* const inputTip = "Input level. With the link on, Output moves the other way so loudness stays put. The "
                             "meter beside it shows the peak going into the EQ, before your channel fader.";
const char* const outputTip = "Output level. The meter beside it shows the peak leaving the Brellin EQ, before your "
                              "channel fader; the top lights if it reaches full scale.";
const char* const insightsTip = "A second opinion, off by default. Insights listen to what you play and suggest one "
                                "move each for Low, Mid and Top. Nothing changes unless you click Use.";
const char* const freezeTip = "Hold the graph and pause listening.";
const char* const referenceTip = "Compare your mix with a finished record you like. Insights then says where yours "
                                 "differs from it.";
const char* const compareTip = "Hear your audio without the EQ, at the same loudness as with it, so you judge the "
                               "tone and not the level. Click again to hear the EQ.";

// Returns a reference so the constructor's initialiser list can hand parameters straight to the
// widgets. The ID must exist in the layout: jassert does nothing in a release build, and the next
// line dereferences the pointer regardless.
juce::RangedAudioParameter& parameter (VanticAudioProcessor& p, const char* id)
{
    auto* param = p.apvts.getParameter (id);
    jassert (param != nullptr);   // every ID used here is in the layout
    return *param;
}
} // namespace

namespace vanticeditor
{
// An empty pointer comes back both for absent data and for data JUCE cannot read as an image or
// SVG, so a caller must be ready for no badge.
std::unique_ptr<juce::Drawable> badgeFromData (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return {};
    // JUCE 7 has no createFromSVGString; this reads image bytes first and
    // falls back to SVG text, which is the rule the badge follows.
    return juce::Drawable::createFromImageData (data, size);
}

juce::Rectangle<int> initialEditorSize (int savedWidth) noexcept
{
    // Zero or less means no width was saved. That gives 780 wide and 780 * 0.72 = 561.6, rounded
    // to 562 high. A saved 500 is raised to 600 by 432, and 2500 is cut to 2000 by 1440, the same
    // corners that setUpWindowSize sets as limits.
    const int w = savedWidth > 0 ? juce::jlimit (600, 2000, savedWidth) : 780;
    return { 0, 0, w, juce::roundToInt (w * 720.0 / 1000.0) };
}

void defaultOnDoubleClick (juce::Slider& knob, juce::RangedAudioParameter* param)
{
    if (param == nullptr)
        return;
    // The slider wants the value in its own units, while getDefaultValue is normalised to 0..1,
    // hence the conversion. The modifier argument makes a single Alt-click reset the knob as well.
    knob.setDoubleClickReturnValue (true, (double) param->convertFrom0to1 (param->getDefaultValue()),
                                    juce::ModifierKeys::altModifier);
    // The title is what accessibility clients such as screen readers announce for the knob.
    knob.setTitle (param->getName (32));
}
} // namespace vanticeditor

// Runs as the editor's members are destroyed, after the destructor body has marked "editor:
// closed", so the gap between the two marks shows how long that part of the teardown took. It
// reads proc, so the processor must still be alive.
VanticAudioProcessorEditor::GoneMark::~GoneMark()
{
    if (proc.trace != nullptr)
        proc.trace->mark ("editor: fully destroyed");
}

VanticAudioProcessorEditor::VanticAudioProcessorEditor (VanticAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      goneMark (p),
      proc (p),
      focusKeys (parameter (p, "focus")),
      voicingSelector (parameter (p, "voicing"), { "CLEAN", "MUSICAL" }, voicingTip),
      moreButton (juce::String::fromUTF8 ("\xc2\xb7\xc2\xb7\xc2\xb7")),
      graph (p),
      strip (p),
      bandKeys (p),
      shapeKeys (p),
      freqKnob (false, freqTip),
      gainKnob (true, gainTip),
      widthKnob (false, widthTip),
      inputKnob (true, inputTip),
      outputKnob (true, outputTip),
      linkGlyph (parameter (p, "link")),
      dynKeys (p),
      focusSelect (parameter (p, "focus")),
      note (p, &strip)
{
    // Keeps the menu above siblings added after it, such as moreButton.
    focusMenu.setAlwaysOnTop (true);
    proc.trace->mark ("editor: constructor body starts (fonts and components made)");

    // The tip window inherits the kit's look, whose tips have rounded corners
    // it leaves unpainted; JUCE 7 makes the window opaque, which would show
    // black corners.
    tooltipWindow.setOpaque (false);

    setLookAndFeel (&look);
    // Added hidden: startupGateTick makes content visible once the fonts are warm or the wait has
    // run out.
    addChildComponent (content);
    loadBadge();

    for (juce::Component* c : { (juce::Component*) &focusKeys, (juce::Component*) &voicingSelector,
                                (juce::Component*) &insightsButton, (juce::Component*) &freezeButton,
                                (juce::Component*) &referenceButton, (juce::Component*) &compareButton,
                                (juce::Component*) &listenStatus, (juce::Component*) &graph, (juce::Component*) &strip,
                                (juce::Component*) &bandKeys, (juce::Component*) &shapeKeys, (juce::Component*) &dynKeys,
                                (juce::Component*) &freqKnob, (juce::Component*) &gainKnob, (juce::Component*) &widthKnob,
                                (juce::Component*) &inputKnob, (juce::Component*) &outputKnob,
                                (juce::Component*) &linkGlyph, (juce::Component*) &inputMeter,
                                (juce::Component*) &outputMeter })
        content.addAndMakeVisible (c);
    content.addChildComponent (focusMenu);
    // Undoes what addAndMakeVisible did in the loop. The graph returns through its own start-up
    // slice, "graph appears", and not through the reveal queue.
    graph.setVisible (false);
    strip.setVisible (false);
    listenStatus.setVisible (false);

    content.addAndMakeVisible (moreButton);

    insightsButton.setTooltip (insightsTip);
    // Set without notification, so opening the editor shows the processor's state and does not act
    // like a press.
    insightsButton.setToggleState (proc.insightsOn(), juce::dontSendNotification);

    // The kit's tooltip timings go to this editor's trace.
    tolvikui::diagMark = [trace = proc.trace.get()] (const juce::String& text) { trace->mark ("editor: " + text); };

    freezeButton.setClickingTogglesState (true);
    freezeButton.setTooltip (freezeTip);
    freezeButton.setToggleState (proc.frozen.load(), juce::dontSendNotification);

    referenceButton.setTooltip (referenceTip);

    // Its initial state is deliberately left alone here. refreshInsightsState compares the button
    // with compareOn and dims the graph only when they differ, so presetting the toggle would skip
    // the dimming.
    compareButton.setClickingTogglesState (true);
    compareButton.setTooltip (compareTip);

    vanticeditor::defaultOnDoubleClick (inputKnob, proc.apvts.getParameter ("input"));
    vanticeditor::defaultOnDoubleClick (outputKnob, proc.apvts.getParameter ("output"));
    // The value popup appears while dragging but not on hover. With content as its parent it is
    // scaled along with the rest of the panel.
    for (auto* knob : { &inputKnob, &outputKnob, &freqKnob, &gainKnob, &widthKnob })
        knob->setPopupDisplayEnabled (true, false, &content, 2000);
    // An attachment listens to both the slider and the parameter, so it must be destroyed before
    // either of them.
    inputAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (proc.apvts, "input",
                                                                                              inputKnob);
    outputAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (proc.apvts, "output",
                                                                                               outputKnob);

    wireCallbacks();
    buildBrellinPanel();

    // -1 means no band is selected. The selection is held here and copied into four widgets, so
    // code that changes it must keep all the copies in step. refreshAccent treats anything outside
    // 0..5 as not dynamic.
    selectedBand = -1;
    dynKeys.selected = shapeKeys.selected = bandKeys.selected = -1;
    graph.selectedBand = -1;
    bindKnobs();
    graph.repaint();
    bandKeys.repaint();
    shapeKeys.repaint();
    content.repaint();

    setUpWindowSize();

    // These were made visible when added. startupGateTick queues only children that are visible
    // when the gate opens, so whatever is still hidden by then is not brought up by the reveal.
    for (juce::Component* c : { (juce::Component*) &focusKeys, (juce::Component*) &voicingSelector,
                                (juce::Component*) &insightsButton, (juce::Component*) &freezeButton,
                                (juce::Component*) &compareButton, (juce::Component*) &moreButton,
                                (juce::Component*) &bandKeys, (juce::Component*) &shapeKeys, (juce::Component*) &dynKeys,
                                (juce::Component*) &freqKnob, (juce::Component*) &gainKnob, (juce::Component*) &widthKnob,
                                (juce::Component*) &linkGlyph, (juce::Component*) &listenStatus })
        c->setVisible (false);
    // The strip slices test for a width above zero, so empty bounds make them skip painting it.
    strip.setBounds (0, 0, 0, 0);

    layoutBrellinPanel();
    sendLookAndFeelChange();

    proc.displayOn.store (true);

    // Must follow the tooltips and the child components, because it walks the tree now and
    // rehearses only the texts it finds, three to a slice.
    buildStartup();

    // Covers only components that exist at this point; one added later keeps JUCE's default of
    // taking keyboard focus when clicked.
    sweepKeyboardFocus (*this);
    addMouseListener (&clickLog, true);
    // Lets the editor itself hold the focus, which keyPressed needs to receive the undo and redo
    // keys.
    setWantsKeyboardFocus (true);
    // The true asks for events from all nested children too; without it, clicks on the widgets
    // would not reach the listener.
    addMouseListener (&clickFocus, true);

    startTimerHz (30);
    proc.trace->mark ("editor: constructor done");
}

VanticAudioProcessorEditor::~VanticAudioProcessorEditor()
{
    removeMouseListener (&clickLog);
    removeMouseListener (&clickFocus);

    // knobLook is declared after the input and output knobs, so it would go
    // while they still pointed at it: every slider lets go of its look first.
    inputKnob.setLookAndFeel (nullptr);
    outputKnob.setLookAndFeel (nullptr);
    for (auto* row : { &bandFreqKnobs, &bandGainKnobs, &bandWidthKnobs })
        for (auto& knob : *row)
            knob.setLookAndFeel (nullptr);
    hpfKnob.setLookAndFeel (nullptr);
    lpfKnob.setLookAndFeel (nullptr);
    dynSpeedKnob.setLookAndFeel (nullptr);

    // The global hook captured a raw pointer to this processor's trace, so it must not stay
    // installed once that trace can go away.
    tolvikui::diagMark = nullptr;
    stopTimer();
    proc.trace->mark ("editor: closed");
    if (log != nullptr)
        logLine ("EDITOR CLOSED");

    // The processor can outlive its editor, so these flags are cleared here; otherwise compare,
    // for one, would stay on with no button left to end it.
    proc.displayOn.store (false);
    proc.hearOn.store (false);
    proc.compareOn.store (false);

    // A component must not still point at a look that is being destroyed, and look is a member of
    // this editor.
    setLookAndFeel (nullptr);
}

//==============================================================================
void VanticAudioProcessorEditor::setUpWindowSize()
{
    // Read the saved width first: setResizeLimits ends by constraining the
    // current (empty) bounds, which resizes the editor and so runs resized(),
    // which would store the minimum width over the saved one.
    const auto size = vanticeditor::initialEditorSize (proc.editorWidth.load());

    setResizable (true, true);
    // Both corners have the 1000:720 shape (600 * 0.72 = 432, 2000 * 0.72 = 1440), so the limits
    // and the fixed aspect ratio below never contradict each other.
    setResizeLimits (600, 432, 2000, 1440);
    if (auto* sizeLimits = getConstrainer())
        sizeLimits->setFixedAspectRatio (1000.0 / 720.0);
    setSize (size.getWidth(), size.getHeight());
}

void VanticAudioProcessorEditor::resized()
{
    // Children are laid out once in a fixed 1000 by 720 space and only the transform changes. At
    // 780 wide the scale is 0.78, so a widget at x = 500 appears at 390.
    const float s = (float) getWidth() / 1000.0f;
    content.setTransform (juce::AffineTransform::scale (s));
    content.setBounds (0, 0, 1000, 720);
    proc.editorWidth.store (getWidth());
}

void VanticAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Until the start-up gate shows content, this plain colour is all the window has to draw.
    g.fillAll (brellinui::col::panel);
}

void VanticAudioProcessorEditor::fileDragEnter (const juce::StringArray&, int, int)
{
    // The file list is ignored, so the flag goes up for any dragged file, whether or not it can be
    // loaded.
    strip.dragOver = true;
    strip.repaint();
}

void VanticAudioProcessorEditor::fileDragExit (const juce::StringArray&)
{
    strip.dragOver = false;
    strip.repaint();
}

void VanticAudioProcessorEditor::loadBadge()
{
    badge = vanticeditor::badgeFromData (vanticeditor::badgeData, (size_t) vanticeditor::badgeDataSize);
}

//==============================================================================
void VanticAudioProcessorEditor::sweepKeyboardFocus (juce::Component& c)
{
    // Text editors are exempt because a click must still put the caret in them. For the rest,
    // ClickFocus hands the focus to the editor instead.
    if (dynamic_cast<juce::TextEditor*> (&c) == nullptr)
        c.setMouseClickGrabsKeyboardFocus (false);
    for (auto* child : c.getChildren())
        sweepKeyboardFocus (*child);
}

void VanticAudioProcessorEditor::ClickFocus::mouseDown (const juce::MouseEvent& e)
{
    auto& ed = *editor;
    if (! ed.windowShown || ! ed.isShowing() || juce::Component::getCurrentlyFocusedComponent() == &ed)
        return;
    // The click may land on a component inside a text editor, so the whole parent chain is
    // checked. Grabbing the focus in that case would take the caret away from the user's typing.
    for (auto* c = e.eventComponent; c != nullptr && c != &ed; c = c->getParentComponent())
        if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
            return;

    // The grab is a synchronous call on the message thread, so it is timed, and only one slower
    // than 2 ms goes to the trace.
    const auto t0 = juce::Time::getMillisecondCounterHiRes();
    ed.grabKeyboardFocus();
    const auto ms = juce::Time::getMillisecondCounterHiRes() - t0;
    if (ms > 2.0)
        ed.proc.trace->mark ("editor: taking keyboard focus took " + juce::String (ms, 1) + " ms");
}
