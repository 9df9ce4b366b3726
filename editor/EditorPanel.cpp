// The console panel: the band, filter and DYN SPEED knobs, the round keys,
// the route keys, the focus selector and the reference bar, with their
// tooltips and parameter bindings.
#include "editor/PluginEditor.h"
#include "editor/ConsoleKnobs.h"
#include "engine/BandSpec.h"
#include "engine/Focus.h"
#include "engine/ParameterIds.h"
#include "widgets/ConsolePalette.h"
#include "widgets/FocusTip.h"

namespace
{
// The last two sentences describe what wirePanelActions does with a DYN key: onClick requests
// learning when the key goes on, and onRightClick opens the sensitivity menu. Keep the text in
// step with those handlers.
const char* const dynKeyTip =
    "DYN: this band also cuts, like a compressor on just this part of the sound, when it gets louder than usual. "
    "Switching it on learns the band's usual level from what's playing. Right-click for how readily it cuts.";
const char* const hpfKnobTip = "HPF frequency. 75 Hz at 12 o'clock is the brellin's. 12 dB per octave, gentle, no bump.";
const char* const lpfKnobTip = "LPF frequency. 12 dB per octave, the HPF turned over.";
const char* const dynSpeedTip = "DYN SPEED, for every band's DYN. Slow: eases in and lets go slowly, for vocals and "
                                "steady parts. Fast: grabs and lets go quickly, so the front of each hit gets through, "
                                "for drums.";
const char* const hpfKeyTip = "HPF in: the brellin's high-pass key.";
const char* const lpfKeyTip = "LPF in.";
const char* const listenTip = "Insights: a second opinion, off until you press LISTEN. Play 15 seconds of the track; "
                              "it notes up to three spots worth a listen, as console moves. Nothing changes unless you "
                              "press USE.";
const char* const hearTip = "Solo just the area the picked note is about, lifted so you can hear it. Press again to "
                            "hear everything.";
// The SWAP case matches useKey.onClick, which goes ahead on a busy note if strip.swapBand names a
// band to move and does nothing if it is negative.
const char* const useTip = "Turn the knobs for the picked note (or SWAP a band, if every band that reaches it is "
                           "busy). Undo brings it back.";
const char* const skipTip = "Move on to the next note. The EQ stays as it is.";
const char* const compareKeyTip = "Hear the audio without the EQ at the same loudness as with it, so you judge the "
                                  "tone, not the level.";
const char* const freezeKeyTip = "Hold the chart's music shadow and pause listening.";
const char* const referenceBarTip = "Load a finished record you like (click, or drop the file anywhere on the EQ). "
                                    "Insights then says where yours differs from it, and its shape shows on the chart "
                                    "as a blue dashed line.";
} // namespace

void VanticAudioProcessorEditor::buildBrellinPanel()
{
    using namespace brellinui;

    // Does everything a parameter-bound knob needs in one go. The id must name a parameter that
    // exists in apvts, because SliderAttachment takes the parameter's range and value from it as
    // it is built.
    auto addConsoleKnob = [this] (juce::Slider& knob, const juce::String& id, juce::Colour cap,
                                  const juce::String& marks, int ticks, float markSize, const juce::String& tooltip)
    {
        setUpKnob (knob, &content, cap, marks, ticks, markSize);
        // The knob does not own knobLook, so knobLook has to outlive the knobs or be detached from
        // them before it goes.
        knob.setLookAndFeel (&knobLook);
        knob.setTooltip (tooltip);
        vanticeditor::defaultOnDoubleClick (knob, proc.apvts.getParameter (id));
        // The attachment keeps a reference to the knob and listens to it, so knobAttachments must
        // be emptied before the knobs are destroyed.
        knobAttachments.push_back (
            std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (proc.apvts, id, knob));
        knob.onDragStart = [this]
        {
            // State 2 is the state in which notePick can return a note, so the note is redrawn on
            // a drag only then.
            if (proc.listenState.load() == 2)
                note.repaint();
        };
        content.addAndMakeVisible (knob);
    };

    // Binds a key to its parameter but gives it no click action; the DYN keys get theirs in
    // wirePanelActions, while hpfKey and lpfKey work through the attachment alone.
    auto addRoundKey = [this] (RoundKey& key, const juce::String& id)
    {
        key.keySize = 20.0f;
        keyAttachments.push_back (
            std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (proc.apvts, id, key));
        content.addAndMakeVisible (key);
    };

    for (int b = 0; b < 6; ++b)
    {
        const juce::String name (bandName (b));
        // Role 1 is the role midBand tests for; any other role is worded as a shelf. Here it
        // affects nothing but the FREQ tooltip.
        const bool shelf = brellin::spec (b).role != 1;
        addConsoleKnob (bandFreqKnobs[(size_t) b], vantic::bandId (b, "freq"), col::capFreq, frequencyMarks (b), 6,
                        10.5f,
                        name + (shelf ? " frequency: where the shelf turns. 12 o'clock is the brellin's own."
                                      : " frequency, as printed on the brellin's knob."));
        // The bands' gain knobs share one scale with numbers at its ends only, whereas each FREQ
        // knob takes its marks from frequencyMarks for its own band.
        addConsoleKnob (bandGainKnobs[(size_t) b], vantic::bandId (b, "gain"), col::capGain, "-15||||||||||+15", 10,
                        10.5f,
                        name + " gain. Each tick is one hour on the dial; small turns are gentle and broad, the big "
                               "moves come late; deep cuts get tighter so they take out the problem, not its "
                               "neighbours. Double-click for 0.");
        addConsoleKnob (bandWidthKnobs[(size_t) b], vantic::bandId (b, "width"), col::capGrey, "-||+", 6, 12.5f,
                        name + " width. 12 o'clock is the brellin's own (it narrows as you push the gain); left is "
                               "narrower, right wider.");

        auto& dyn = bandDynKeys[(size_t) b];
        dyn.setTooltip (dynKeyTip);
        addRoundKey (dyn, vantic::bandId (b, "dyn"));
    }

    // The labels are separated by bars and the middle one belongs at 12 o'clock: 75 is the fourth
    // of seven here, which agrees with the knob's tooltip. On the LPF knob the middle label is 6k.
    addConsoleKnob (hpfKnob, "hp_freq", col::capRed, "20|30|50|75|120|190|300", 6, 10.0f, hpfKnobTip);
    addConsoleKnob (lpfKnob, "lp_freq", col::capRed, "2k|3k|4k|6k|9k|14k|20k", 6, 10.0f, lpfKnobTip);
    // One knob stands for all the bands, and it is bound to the dspeed parameter of band 0. This
    // attachment writes no other band's value.
    addConsoleKnob (dynSpeedKnob, vantic::bandId (0, "dspeed"), col::capGrey, "SLOW||||FAST", 8, 10.0f, dynSpeedTip);

    addRoundKey (hpfKey, "hp_on");
    addRoundKey (lpfKey, "lp_on");
    hpfKey.setTooltip (hpfKeyTip);
    lpfKey.setTooltip (lpfKeyTip);

    // These two get their face here but no parameter attachment or tooltip, because they do not go
    // through addConsoleKnob.
    for (auto* knob : { &inputKnob, &outputKnob })
    {
        setUpKnob (*knob, &content, col::capRed, "-18||||||||||+18", 10, 10.5f);
        knob->setLookAndFeel (&knobLook);
    }

    listenKey.setTooltip (listenTip);
    // The lamps ask for the current state through a function instead of keeping a copy, so they
    // cannot drift from it, but a change shows only when the key is redrawn. For HEAR, a negative
    // heard means that no note is being soloed.
    listenKey.isLit = [this] { return proc.insightsOn(); };
    hearKey.setTooltip (hearTip);
    hearKey.isLit = [this] { return heard >= 0; };
    useKey.setTooltip (useTip);
    skipKey.setTooltip (skipTip);
    compareKey.setTooltip (compareKeyTip);
    compareKey.isLit = [this] { return proc.compareOn.load(); };
    freezeKey.setTooltip (freezeKeyTip);
    freezeKey.isLit = [this] { return proc.frozen.load(); };
    for (auto* key : { &listenKey, &hearKey, &useKey, &skipKey, &compareKey, &freezeKey })
        content.addAndMakeVisible (key);

    // The order of these names matters: openSelectorMenu writes the position of the picked name as
    // the parameter's value.
    focusSelect.names = vtc::focusNames();
    focusSelect.setTooltip (vtcui::focusTip);
    content.addAndMakeVisible (focusSelect);

    referenceBar.setTooltip (referenceBarTip);
    content.addAndMakeVisible (referenceBar);

    // Added without being made visible, since layoutBrellinPanel decides whether the note shows.
    content.addChildComponent (note);

    // Comes after the attachments are made. A new ButtonAttachment pushes the parameter's value
    // into its key, and with the handlers already in place a band whose DYN is on could run
    // onClick and ask to learn its level again just because the panel was built.
    wirePanelActions();
}
