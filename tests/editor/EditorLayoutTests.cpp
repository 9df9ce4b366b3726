// The panel layout: every control where it belongs at four window widths, the
// two arrangements, and the hidden widgets of the earlier interface.
#include "EditorTestSupport.h"
#include "editor/PanelLayout.h"

namespace
{
using namespace editortest;

// Opens real editors and compares where their controls end up in two coordinate systems: fixed
// design units, 1000 wide, inside the content component, and window pixels after scaling by width
// / 1000. The "insights" property in the processor's state, together with the strip's prompt flag,
// selects between a short chart with the note below it and a tall chart without it. A change to
// either takes effect here through layoutBrellinPanel, so the tests call it after setting them.
void expectRect (juce::Rectangle<float> got, juce::Rectangle<float> expected, const juce::String& what)
{
    EXPECT_NEAR (got.getX(), expected.getX(), 0.01) << what;
    EXPECT_NEAR (got.getY(), expected.getY(), 0.01) << what;
    EXPECT_NEAR (got.getWidth(), expected.getWidth(), 0.01) << what;
    EXPECT_NEAR (got.getHeight(), expected.getHeight(), 0.01) << what;
}

class EditorLayout : public ::testing::Test
{
protected:
    // The property is set before the editor is built, so its first layout already uses the wanted
    // arrangement.
    void open (bool insights)
    {
        proc.apvts.state.setProperty ("insights", insights, nullptr);
        editor = makeEditor (proc);
    }

    // Declared before the editor so that it is destroyed after it; the editor uses the processor
    // until its own end.
    VanticAudioProcessor proc;
    std::unique_ptr<VanticAudioProcessorEditor> editor;
};

TEST_F (EditorLayout, SamplesScaleWithTheWindow)
{
    open (true);
    // The expected figures are written out rather than computed, as a check independent of the
    // scaling in the next test. The graph's left edge of 27 units gives 16.2 at width 600, 21.06
    // at 780 and 54 at 2000.
    struct Row { const char* what; juce::Component* c; juce::Rectangle<float> at600, at780, at2000; };
    const Row rows[] = {
        { "graph", &editor->graph, { 16.2f, 16.2f, 306, 120 }, { 21.06f, 21.06f, 397.8f, 156 }, { 54, 54, 1020, 400 } },
        { "note", &editor->note, { 12, 147.6f, 314.4f, 118.8f }, { 15.6f, 191.88f, 408.72f, 154.44f },
          { 40, 492, 1048, 396 } },
        { "reference bar", &editor->referenceBar, { 165.6f, 361.2f, 160.8f, 21.6f }, { 215.28f, 469.56f, 209.04f, 28.08f },
          { 552, 1204, 536, 72 } },
        { "band 6 DYN key", &editor->bandDynKeys[5], { 548.4f, 88.2f, 36, 22.8f }, { 712.92f, 114.66f, 46.8f, 29.64f },
          { 1828, 294, 120, 76 } },
    };
    for (int w : { 600, 780, 2000 })
    {
        // The height is rounded to whole pixels, 561.6 to 562 at width 780, but the expected
        // rectangles follow the width alone.
        editor->setSize (w, juce::roundToInt (w * 0.72));
        for (const auto& r : rows)
            expectRect (inEditor (*editor, *r.c), w == 600 ? r.at600 : w == 780 ? r.at780 : r.at2000,
                        juce::String (r.what) + " at " + juce::String (w));
    }
}

TEST_F (EditorLayout, EveryControlSitsAtItsDesignRectangleAtFourWidths)
{
    open (true);
    const auto r = brellinui::panelRects (true);
    // Rectangles in design units. They are stated here instead of being taken from panelRects, so
    // an accidental change there fails the test.
    std::vector<std::pair<juce::String, std::pair<juce::Component*, juce::Rectangle<int>>>> table = {
        { "graph", { &editor->graph, { 27, 27, 510, 200 } } },
        { "note", { &editor->note, { 20, 246, 524, 198 } } },
        { "HPF IN", { &editor->hpfKey, { 574, 39, 60, 38 } } },
        { "LPF IN", { &editor->lpfKey, { 752, 39, 60, 38 } } },
        { "HPF knob", { &editor->hpfKnob, { 627, 19, 102, 78 } } },
        { "LPF knob", { &editor->lpfKnob, { 821, 19, 102, 78 } } },
        { "DYN SPEED", { &editor->dynSpeedKnob, { 815, 637, 102, 78 } } },
        { "LISTEN", { &editor->listenKey, { 20, 468, 125, 38 } } },
        { "HEAR", { &editor->hearKey, { 153, 468, 125, 38 } } },
        { "USE", { &editor->useKey, { 286, 468, 125, 38 } } },
        { "SKIP", { &editor->skipKey, { 419, 468, 125, 38 } } },
        { "COMPARE", { &editor->compareKey, { 572, 658, 122, 38 } } },
        { "FREEZE", { &editor->freezeKey, { 702, 658, 112, 38 } } },
        { "input knob", { &editor->inputKnob, { 6, 558, 116, 92 } } },
        { "output knob", { &editor->outputKnob, { 158, 558, 116, 92 } } },
        { "input meter", { &editor->inputMeter, { 128, 566, 12, 74 } } },
        { "output meter", { &editor->outputMeter, { 152, 566, 12, 74 } } },
        { "focus selector", { &editor->focusSelect, { 276, 556, 268, 36 } } },
        { "reference bar", { &editor->referenceBar, { 276, 602, 268, 36 } } },
    };
    for (int b = 0; b < 6; ++b)
    {
        // Bands are stacked from the bottom up, 87 units apart: index 0 starts at 555 and index 5
        // at 120. The DYN key of the last band then sits at 120 + 27 = 147, which is 88.2 at width
        // 600.
        const int y0 = 555 - 87 * b;
        const juce::String n (b + 1);
        table.push_back ({ "freq " + n, { &editor->bandFreqKnobs[(size_t) b], { 620, y0, 116, 92 } } });
        table.push_back ({ "gain " + n, { &editor->bandGainKnobs[(size_t) b], { 719, y0 - 5, 126, 102 } } });
        table.push_back ({ "width " + n, { &editor->bandWidthKnobs[(size_t) b], { 822, y0 + 8, 100, 76 } } });
        table.push_back ({ "DYN " + n, { &editor->bandDynKeys[(size_t) b], { 914, y0 + 27, 60, 38 } } });
        // The shared table of rectangles must agree with the placed knobs, as code that reads it
        // would otherwise work with a different area.
        EXPECT_EQ (r.gainKnob[(size_t) b], juce::Rectangle<int> (719, y0 - 5, 126, 102));
    }
    for (int w : { 600, 780, 1000, 2000 })
    {
        editor->setSize (w, juce::roundToInt (w * 0.72));
        const float s = w / 1000.0f;
        for (const auto& [what, entry] : table)
        {
            // A control's own bounds stay the same at each width. Resizing changes only the scale
            // between the content and the window, which the next check covers.
            EXPECT_EQ (entry.first->getBounds(), entry.second) << what << " in design units";
            expectRect (inEditor (*editor, *entry.first), entry.second.toFloat() * s, what + " at " + juce::String (w));
        }
    }
}

TEST_F (EditorLayout, TheArrangementFollowsInsightsAndThePrompt)
{
    open (false);
    EXPECT_FALSE (editor->laidOutInsights);
    EXPECT_EQ (editor->chartBezel, juce::Rectangle<int> (20, 20, 524, 394));
    // The graph lies 7 units inside the bezel on each side: 20 + 7 = 27, 524 - 14 = 510 and 394 -
    // 14 = 380. The short chart keeps the same margin.
    EXPECT_EQ (editor->graph.getBounds(), juce::Rectangle<int> (27, 27, 510, 380));
    EXPECT_FALSE (editor->note.isVisible());

    proc.apvts.state.setProperty ("insights", true, nullptr);
    editor->layoutBrellinPanel();
    EXPECT_TRUE (editor->laidOutInsights);
    EXPECT_EQ (editor->chartBezel, juce::Rectangle<int> (20, 20, 524, 214));
    EXPECT_EQ (editor->graph.getBounds(), juce::Rectangle<int> (27, 27, 510, 200));
    EXPECT_TRUE (editor->note.isVisible());
    EXPECT_EQ (editor->note.getBounds(), juce::Rectangle<int> (20, 246, 524, 198));

    // Laying out again with nothing changed moves nothing.
    std::vector<juce::Rectangle<int>> before;
    // Children are matched by their index, so this also relies on a repeated layout leaving their
    // order alone.
    for (auto* c : editor->content.getChildren())
        before.push_back (c->getBounds());
    editor->layoutBrellinPanel();
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ (editor->content.getChildren()[(int) i]->getBounds(), before[i]);

    // With Insights off, the reference prompt alone keeps the short chart.
    proc.apvts.state.setProperty ("insights", false, nullptr);
    editor->strip.promptOpen = true;
    editor->layoutBrellinPanel();
    // The flag records which arrangement is in use, not whether Insights is on: here the property
    // is false and the open prompt alone keeps it true.
    EXPECT_TRUE (editor->laidOutInsights);
    EXPECT_EQ (editor->chartBezel.getHeight(), 214);
    editor->strip.promptOpen = false;
    editor->layoutBrellinPanel();
    EXPECT_EQ (editor->chartBezel.getHeight(), 394);
    EXPECT_FALSE (editor->note.isVisible());
}

// Each editor holds its own bezel and flag. If these were shared, opening the second editor
// without Insights would change the first one's layout.
TEST_F (EditorLayout, TwoEditorsKeepTheirOwnArrangement)
{
    open (true);
    VanticAudioProcessor other;
    auto plain = makeEditor (other);
    EXPECT_EQ (editor->chartBezel.getHeight(), 214);
    EXPECT_EQ (plain->chartBezel.getHeight(), 394);
    EXPECT_TRUE (editor->laidOutInsights);
    EXPECT_FALSE (plain->laidOutInsights);
}

TEST_F (EditorLayout, TheReferenceButtonAndTheEarlierWidgetsStayHiddenButBuilt)
{
    open (true);
    EXPECT_EQ (editor->referenceButton.getBounds(), editor->referenceBar.getBounds());
    EXPECT_FALSE (editor->referenceButton.isVisible());
    // The prompt is scaled from a width of 360 to the note's 524 units, a factor of about 1.46.
    EXPECT_FLOAT_EQ (editor->note.promptScale, 524.0f / 360.0f);
    EXPECT_EQ (editor->strip.getBounds(), juce::Rectangle<int>());

    // These widgets are not shown but still do work: the action tests reach band selection, HEAR
    // and a fresh listen through callbacks of bandKeys, strip and listenStatus. Removing one
    // breaks more than its looks.
    juce::Component* hidden[] = { &editor->focusKeys, &editor->voicingSelector, &editor->insightsButton,
                                  &editor->freezeButton, &editor->compareButton, &editor->moreButton,
                                  &editor->bandKeys, &editor->shapeKeys, &editor->dynKeys, &editor->freqKnob,
                                  &editor->gainKnob, &editor->widthKnob, &editor->linkGlyph, &editor->listenStatus,
                                  &editor->strip, &editor->focusMenu };
    for (auto* c : hidden)
    {
        EXPECT_FALSE (c->isVisible()) << c->getTitle();
        EXPECT_EQ (c->getParentComponent(), &editor->content) << "still built and in the design space";
    }
    EXPECT_TRUE (editor->focusMenu.isAlwaysOnTop());
    // Three middle dots, each two bytes in UTF-8, so the literal has to go through fromUTF8;
    // juce::String's plain constructor expects ASCII.
    EXPECT_EQ (editor->moreButton.getButtonText(), juce::String::fromUTF8 ("\xc2\xb7\xc2\xb7\xc2\xb7"));
    EXPECT_FALSE (editor->content.isVisible()) << "the first tick shows the panel";
    EXPECT_TRUE (proc.displayOn.load());
}
} // namespace
