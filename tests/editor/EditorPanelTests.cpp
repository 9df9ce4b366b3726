// The console panel's knobs and keys: scale tables, rotary set-up, tooltips,
// defaults on double-click and the parameter each one moves.
#include "EditorTestSupport.h"
#include "engine/Focus.h"
#include "engine/ParameterIds.h"
#include "widgets/ConsolePalette.h"

namespace
{
using namespace editortest;
namespace col = brellinui::col;

// The editor is built from proc in its member initialiser, so proc has to stay declared above it.
// GoogleTest makes a new fixture for each test, so knobs moved in one test do not affect the next.
class EditorPanel : public ::testing::Test
{
protected:
    VanticAudioProcessor proc;
    std::unique_ptr<VanticAudioProcessorEditor> editor = makeEditor (proc);
};

// The knob pointers lead into the editor passed to knobTable(), so rows must not outlive that
// editor.
struct KnobRow
{
    juce::String what;
    juce::Slider* knob;
    juce::String id;   // empty for the kit's input and output knobs
    juce::Colour cap;
    // Labels are separated by "|" and an empty entry is a place without print: "-||+" has three
    // places with the middle one blank.
    juce::String marks;
    int ticks;
    double markSize;
    juce::String tooltip;
};

std::vector<KnobRow> knobTable (VanticAudioProcessorEditor& e)
{
    const juce::String gainTail = " gain. Each tick is one hour on the dial; small turns are gentle and broad, the big "
                                  "moves come late; deep cuts get tighter so they take out the problem, not its "
                                  "neighbours. Double-click for 0.";
    const juce::String widthTail = " width. 12 o'clock is the brellin's own (it narrows as you push the gain); left is "
                                   "narrower, right wider.";
    // One string per band in band order, indexed by b below. Each has seven labels for the 6
    // ticks, so the fourth label is the one at 12 o'clock.
    const char* freqMarks[6] = { "40|60|80|104|150|220|330", "35|45|70|180|250|400|1k", "80|120|200|400|700|1.2k|2k",
                                 "300|500|800|1.5k|2.5k|4k|7k", "500|700|1k|3k|4k|6k|15k",
                                 "1.5k|2.2k|3.3k|5.2k|7k|9k|12k" };
    std::vector<KnobRow> rows;
    for (int b = 0; b < 6; ++b)
    {
        const juce::String name (brellinui::bandName (b));
        // The outer bands, 0 and 5, are the shelves, and their frequency knobs carry a different
        // tooltip from the four between them.
        const bool shelf = b == 0 || b == 5;
        // Three rows are added per band, in the order frequency, gain, width. The parameter id is
        // made from the same index as the knob, so a knob wired to a neighbour's parameter fails
        // on its own row.
        rows.push_back ({ "freq " + name, &e.bandFreqKnobs[(size_t) b], vantic::bandId (b, "freq"), col::capFreq,
                          freqMarks[b], 6, 10.5,
                          name + (shelf ? " frequency: where the shelf turns. 12 o'clock is the brellin's own."
                                        : " frequency, as printed on the brellin's knob.") });
        rows.push_back ({ "gain " + name, &e.bandGainKnobs[(size_t) b], vantic::bandId (b, "gain"), col::capGain,
                          "-15||||||||||+15", 10, 10.5, name + gainTail });
        rows.push_back ({ "width " + name, &e.bandWidthKnobs[(size_t) b], vantic::bandId (b, "width"), col::capGrey,
                          "-||+", 6, 12.5, name + widthTail });
    }
    rows.push_back ({ "HPF", &e.hpfKnob, "hp_freq", col::capRed, "20|30|50|75|120|190|300", 6, 10.0,
                      "HPF frequency. 75 Hz at 12 o'clock is the brellin's. 12 dB per octave, gentle, no bump." });
    rows.push_back ({ "LPF", &e.lpfKnob, "lp_freq", col::capRed, "2k|3k|4k|6k|9k|14k|20k", 6, 10.0,
                      "LPF frequency. 12 dB per octave, the HPF turned over." });
    // There is a single speed knob for all bands, and the parameter checked for it is band 1's.
    rows.push_back ({ "DYN SPEED", &e.dynSpeedKnob, "b1_dspeed", col::capGrey, "SLOW||||FAST", 8, 10.0,
                      "DYN SPEED, for every band's DYN. Slow: eases in and lets go slowly, for vocals and steady parts. "
                      "Fast: grabs and lets go quickly, so the front of each hit gets through, for drums." });
    rows.push_back ({ "input", &e.inputKnob, "input", col::capRed, "-18||||||||||+18", 10, 10.5,
                      "Input level. With the link on, Output moves the other way so loudness stays put. The meter "
                      "beside it shows the peak going into the EQ, before your channel fader." });
    rows.push_back ({ "output", &e.outputKnob, "output", col::capRed, "-18||||||||||+18", 10, 10.5,
                      "Output level. The meter beside it shows the peak leaving the Brellin EQ, before your channel "
                      "fader; the top lights if it reaches full scale." });
    return rows;
}

TEST_F (EditorPanel, EveryKnobCarriesItsScaleTableAndTooltip)
{
    const auto rows = knobTable (*editor);
    // Six bands with three knobs each make 18; HPF, LPF, DYN SPEED, input and output bring it to
    // 23.
    ASSERT_EQ (rows.size(), 23u);
    for (const auto& r : rows)
    {
        // Names the knob in every failure below, since all rows share the same lines.
        SCOPED_TRACE (r.what.toStdString());
        auto& props = r.knob->getProperties();
        EXPECT_EQ ((juce::int64) props["cap"], (juce::int64) r.cap.getARGB());
        // The type is checked apart from the value because juce::var converts on reading. An
        // opaque colour has its top bit set and does not fit a positive 32-bit int, so it is kept
        // as int64.
        EXPECT_TRUE (props["cap"].isInt64());
        EXPECT_EQ (props["marks"].toString(), r.marks);
        EXPECT_EQ ((int) props["ticks"], r.ticks);
        // Likewise, a whole size such as 10.0 stored as an int would still compare equal, so the
        // type needs its own check.
        EXPECT_TRUE (props["markSize"].isDouble());
        EXPECT_DOUBLE_EQ ((double) props["markSize"], r.markSize);
        EXPECT_EQ (r.knob->getTooltip(), r.tooltip);

        EXPECT_EQ (r.knob->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ (r.knob->getTextBoxPosition(), juce::Slider::NoTextBox);
        const auto rotary = r.knob->getRotaryParameters();
        // JUCE measures these angles clockwise from the top. The start, 7/6 pi, is 210 degrees or
        // 7 o'clock; the end, 17/6 pi, is 510 degrees, a full turn plus 150, or 5 o'clock. The
        // sweep is 300 degrees, so on a knob with 10 ticks each tick is 30 degrees, one hour.
        EXPECT_NEAR (rotary.startAngleRadians, juce::MathConstants<float>::pi * 7.0f / 6.0f, 1.0e-5);
        EXPECT_NEAR (rotary.endAngleRadians, juce::MathConstants<float>::pi * 17.0f / 6.0f, 1.0e-5);
        // Without the stop, a drag past 5 o'clock could jump across the gap at the bottom to the
        // other end of the range.
        EXPECT_TRUE (rotary.stopAtEnd);
        EXPECT_FALSE (r.knob->getVelocityBasedMode());
        // With velocity mode off, this is the number of pixels of drag that covers the whole
        // range.
        EXPECT_EQ (r.knob->getMouseDragSensitivity(), 220);
        EXPECT_EQ (&r.knob->getLookAndFeel(), &editor->knobLook);

        // Double-click gives the parameter's default; the knob moves its own parameter.
        auto* param = proc.apvts.getParameter (r.id);
        // The lines below dereference param, so a missing id has to end the test here.
        ASSERT_NE (param, nullptr);
        EXPECT_TRUE (r.knob->isDoubleClickReturnEnabled());
        // getDefaultValue() is normalised to 0..1 while the slider works in the parameter's own
        // units, hence the conversion.
        EXPECT_NEAR (r.knob->getDoubleClickReturnValue(), param->convertFrom0to1 (param->getDefaultValue()), 1.0e-4);
        EXPECT_EQ (r.knob->getTitle(), param->getName (32));
        const double target = param->convertFrom0to1 (0.8f);
        // The synchronous notification lets the new value reach the parameter before the next line
        // reads it.
        r.knob->setValue (target, juce::sendNotificationSync);
        // The margin is 0.1 per cent of the target plus 0.001. A target of 1000 allows 1.001, and
        // the fixed part keeps a target at or near 0 from needing an exact match.
        EXPECT_NEAR (proc.apvts.getRawParameterValue (r.id)->load(), target, std::abs (target) * 1.0e-3 + 1.0e-3);
    }
}

TEST_F (EditorPanel, KeysAndSelectorsCarryTheirTooltipsAndBindings)
{
    // Keys, buttons and selectors are unrelated widgets, so the table holds them by the tooltip
    // base class they share.
    struct Row { const char* what; juce::SettableTooltipClient* c; const char* tip; };
    const Row rows[] = {
        { "DYN", &editor->bandDynKeys[3],
          "DYN: this band also cuts, like a compressor on just this part of the sound, when it gets louder than usual. "
          "Switching it on learns the band's usual level from what's playing. Right-click for how readily it cuts." },
        { "HPF IN", &editor->hpfKey, "HPF in: the brellin's high-pass key." },
        { "LPF IN", &editor->lpfKey, "LPF in." },
        { "LISTEN", &editor->listenKey,
          "Insights: a second opinion, off until you press LISTEN. Play 15 seconds of the track; it notes up to three "
          "spots worth a listen, as console moves. Nothing changes unless you press USE." },
        { "HEAR", &editor->hearKey,
          "Solo just the area the picked note is about, lifted so you can hear it. Press again to hear everything." },
        { "USE", &editor->useKey,
          "Turn the knobs for the picked note (or SWAP a band, if every band that reaches it is busy). Undo brings it "
          "back." },
        { "SKIP", &editor->skipKey, "Move on to the next note. The EQ stays as it is." },
        { "COMPARE", &editor->compareKey,
          "Hear the audio without the EQ at the same loudness as with it, so you judge the tone, not the level." },
        { "FREEZE", &editor->freezeKey, "Hold the chart's music shadow and pause listening." },
        { "focus", &editor->focusSelect,
          "What's on the track. Insights uses it to judge what's normal and to name what it hears, and DYN bands use "
          "it to set how quickly they react. On its own it doesn't change the sound." },
        { "reference", &editor->referenceBar,
          "Load a finished record you like (click, or drop the file anywhere on the EQ). Insights then says where "
          "yours differs from it, and its shape shows on the chart as a blue dashed line." },
        { "INSIGHTS", &editor->insightsButton,
          "A second opinion, off by default. Insights listen to what you play and suggest one move each for Low, Mid "
          "and Top. Nothing changes unless you click Use." },
        { "FREEZE button", &editor->freezeButton, "Hold the graph and pause listening." },
        { "REFERENCE button", &editor->referenceButton,
          "Compare your mix with a finished record you like. Insights then says where yours differs from it." },
        { "COMPARE button", &editor->compareButton,
          "Hear your audio without the EQ, at the same loudness as with it, so you judge the tone and not the level. "
          "Click again to hear the EQ." },
    };
    for (const auto& r : rows)
        EXPECT_EQ (r.c->getTooltip(), r.tip) << r.what;
    EXPECT_EQ (editor->voicingSelector.getTooltip(),
               "Clean: exact, textbook curves for surgical work.\nMusical: like the classic consoles. Small moves are "
               "broad and gentle, bigger moves more focused; shelves get a gentle dip and bump. No added harmonics.");
    EXPECT_EQ (editor->freqKnob.getTooltip(), "Band frequency. Drag the node on the graph, or turn this.");
    EXPECT_EQ (editor->gainKnob.getTooltip(), "Band gain. Double-click a node on the graph to reset it to 0 dB.");

    // The selector must show the shared list in its order, since the index of a name is the value
    // stored for the focus.
    EXPECT_EQ (editor->focusSelect.names, vtc::focusNames());
    for (auto* key : { &editor->hpfKey, &editor->lpfKey, &editor->bandDynKeys[0], &editor->bandDynKeys[5] })
        EXPECT_FLOAT_EQ (key->keySize, 20.0f);
    // The totals equal the 18 band knobs plus HPF, LPF and DYN SPEED, and the six DYN keys plus
    // the two filter keys. A control added with an attachment changes the number here.
    EXPECT_EQ (editor->knobAttachments.size(), 21u);
    EXPECT_EQ (editor->keyAttachments.size(), 8u);

    // Keys write their switches.
    struct Key { juce::Button* key; const char* id; };
    // Both filter keys are tried, but only the first and last DYN key, which is enough to catch an
    // index shifted by one.
    const Key keys[] = { { &editor->hpfKey, "hp_on" }, { &editor->lpfKey, "lp_on" },
                         { &editor->bandDynKeys[5], "b6_dyn" }, { &editor->bandDynKeys[0], "b1_dyn" } };
    for (const auto& k : keys)
    {
        // Switch parameters are stored as floats, so above 0.5 counts as on. The test flips
        // whatever state it finds and so does not depend on the defaults.
        const bool before = proc.apvts.getRawParameterValue (k.id)->load() > 0.5f;
        k.key->setToggleState (! before, juce::sendNotificationSync);
        EXPECT_EQ (proc.apvts.getRawParameterValue (k.id)->load() > 0.5f, ! before) << k.id;
    }
}

TEST_F (EditorPanel, LitPredicatesFollowTheProcessor)
{
    // No timer tick or repaint comes between a change and its check, so each predicate has to read
    // the processor's state when it is called.
    EXPECT_FALSE (editor->listenKey.isLit());
    proc.apvts.state.setProperty ("insights", true, nullptr);
    EXPECT_TRUE (editor->listenKey.isLit());
    EXPECT_FALSE (editor->compareKey.isLit());
    proc.compareOn.store (true);
    EXPECT_TRUE (editor->compareKey.isLit());
    EXPECT_FALSE (editor->freezeKey.isLit());
    proc.frozen.store (true);
    EXPECT_TRUE (editor->freezeKey.isLit());
    EXPECT_FALSE (editor->hearKey.isLit());
    // USE and SKIP have no predicate at all. The test looks at whether the function is set and
    // does not call it, as calling an empty std::function throws.
    EXPECT_FALSE (static_cast<bool> (editor->useKey.isLit));
    EXPECT_FALSE (static_cast<bool> (editor->skipKey.isLit));
}

TEST_F (EditorPanel, ChangingTheSelectionLeavesEveryConsoleKnobOnItsOwnBand)
{
    auto& gain3 = editor->bandGainKnobs[2];
    // Selects band 5 in both places that hold the selection before bindKnobs() runs, so the
    // binding sees them agree.
    editor->graph.selectedBand = 4;
    editor->selectedBand = 4;
    editor->bindKnobs();
    gain3.setValue (6.0, juce::sendNotificationSync);
    // The band 3 knob must write b3_gain although band 5 is selected: 6 dB arrives there and
    // b5_gain stays at 0.
    EXPECT_NEAR (proc.apvts.getRawParameterValue ("b3_gain")->load(), 6.0f, 1.0e-3);
    EXPECT_NEAR (proc.apvts.getRawParameterValue ("b5_gain")->load(), 0.0f, 1.0e-3);
    // The separate frequency knob stays hidden and the gain attachment null even with a band
    // selected, so no second control is bound to that band's gain.
    EXPECT_FALSE (editor->freqKnob.isVisible());
    EXPECT_EQ (editor->gainAttachment, nullptr);
}
} // namespace
