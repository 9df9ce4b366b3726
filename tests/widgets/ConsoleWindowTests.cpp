// The console controls in a real 1000 x 720 window, driven by the X pointer:
// every row of the focus menu opened from the selector, a DYN key's menu
// press that moves before its release, a route key click and a knob drag.
#include "widgets/FocusMenu.h"
#include "widgets/FocusSelect.h"
#include "widgets/KnobLook.h"
#include "widgets/RoundKey.h"
#include "widgets/RouteKey.h"
#include "widgets/ConsolePalette.h"
#include "widgets/ConsoleTestSupport.h"
#include "engine/Focus.h"
#include "engine/ParamUndo.h"

namespace
{
using namespace consoletest;

// Puts the real controls into one desktop window and wires them to the processor. Tests send
// pointer events through xdotool and then pump messages, since the events arrive only while the
// message loop runs.
class ConsoleWindow : public ProcessorFixture
{
protected:
    struct Content : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (brellinui::col::panel); }
    };

    // A skip here leaves out the test body but TearDown still runs, which is why that asks for the
    // display again.
    void SetUp() override
    {
        if (! haveDisplay())
            GTEST_SKIP() << "needs an X display";

        content.setSize (1000, 720);
        for (juce::Component* c : { (juce::Component*) &select, (juce::Component*) &dynKey, (juce::Component*) &listen,
                                    (juce::Component*) &knob })
            content.addAndMakeVisible (c);
        // Added last, so it lies in front of the controls, and hidden until it is opened.
        content.addChildComponent (menu);

        select.setBounds (276, 556, 268, 36);
        select.names = vtc::focusNames();
        select.onOpenMenu = [this] (juce::Rectangle<int> anchor)
        {
            juce::Array<bool> ticks;
            for (int i = 0; i < select.names.size(); ++i)
                ticks.add (i == select.index);
            // The menu covers the whole content from (0, 0), so both share the same coordinates
            // and the anchor needs no conversion.
            menu.setBounds (0, 0, content.getWidth(), content.getHeight());
            menu.open (anchor, select.names, ticks, [this] (int i)
            {
                // The index is clamped to the list, and the value is set as one complete gesture,
                // so each pick can be undone as a single step.
                select.attachment.setValueAsCompleteGesture ((float) juce::jlimit (0, select.names.size() - 1, i));
            });
        };

        dynKey.keySize = 20.0f;
        dynKey.setBounds (914, 582, 60, 38);
        dynAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.apvts, "b1_dyn", dynKey);

        listen.setBounds (20, 468, 125, 38);
        listen.onClick = [this] { ++listenClicks; };

        knob.setLookAndFeel (&knobLook);
        knob.setRotaryParameters (juce::degreesToRadians (210.0f), juce::degreesToRadians (510.0f), true);
        knob.setBounds (719, 550, 126, 102);
        knobAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.apvts, "b1_gain", knob);

        content.setTopLeftPosition (40, 40);
        // No style flags means no title bar or border of JUCE's making, and the pump that follows
        // gives the window time to appear before its peer is checked.
        content.addToDesktop (0);
        content.setVisible (true);
        pump (400);
        ASSERT_NE (content.getPeer(), nullptr);
        // Whatever the setup recorded is dropped, so the tests count undo steps from zero.
        processor.undo->undoManager.clearUndoHistory();
    }

    void TearDown() override
    {
        if (! haveDisplay())
            return;
        // The attachments go while their controls and the processor still exist, and the knob lets
        // go of its look before that is destroyed.
        dynAttachment.reset();
        knobAttachment.reset();
        knob.setLookAndFeel (nullptr);
        content.removeFromDesktop();
        // Parks the pointer outside the window's place at (40, 40), so the next test does not
        // start with a control hovered.
        xdotool ("mousemove 5 5");
        pump (50);
    }

    juce::Point<int> screen (juce::Component& c, juce::Point<int> local) { return c.localPointToGlobal (local); }

    // True means that xdotool ran without an error, not that the click was handled; callers still
    // have to wait for its effect.
    bool clickAt (juce::Point<int> p, int button = 1)
    {
        return xdotool ("mousemove " + at (p) + " sleep 0.05 click " + juce::String (button));
    }

    Content content;
    brellinui::KnobLook knobLook;
    brellinui::FocusSelect select { param ("focus") };
    vtcui::FocusMenu menu;
    brellinui::RoundKey dynKey { "DYN" };
    brellinui::RouteKey listen { "LISTEN", true };
    juce::Slider knob { juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> dynAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> knobAttachment;
    int listenClicks = 0;
};

TEST_F (ConsoleWindow, EveryFocusMenuRowCanBePicked)
{
    // Neighbouring targets always differ, so every pick changes the focus from the one before and
    // can add its own undo step, eight in all.
    for (int target : { 7, 0, 1, 2, 3, 4, 5, 6 })
    {
        ASSERT_TRUE (clickAt (screen (select, { 100, 18 })));
        ASSERT_TRUE (await ([&] { return menu.isVisible(); })) << "row " << target;
        pump (250);   // let the opening slide finish
        const auto& b = menu.listBounds;
        ASSERT_LE (b.getBottom(), 712.0f);
        // Aims at the middle of a row: 4 pixels of padding, 28 per row and half a row. Row 3 gives
        // 4 + 84 + 14 = 102 below the list's top.
        const juce::Point<int> row ((int) b.getCentreX(), (int) (b.getY() + 4.0f + 28.0f * (float) target + 14.0f));
        // Checks the aim first, so a changed row height fails here and not as a wrong focus later.
        ASSERT_EQ (menu.itemAt (row.toFloat()), target);
        ASSERT_TRUE (clickAt (screen (menu, row)));
        EXPECT_TRUE (await ([&] { return raw ("focus") == (float) target && ! menu.isVisible(); }))
            << "row " << target << ": focus is " << raw ("focus");
        EXPECT_EQ (select.index, target);
    }
    EXPECT_EQ (undoSteps(), 8);
}

TEST_F (ConsoleWindow, DynKeyMenuPressThatMovesNeverToggles)
{
    for (bool withCallback : { true, false })
    {
        int menuCalls = 0;
        // The callback refers to a counter that lives for this pass only, so the next pass must
        // replace it before it presses anything.
        if (withCallback)
            dynKey.onRightClick = [&menuCalls] { ++menuCalls; };
        else
            dynKey.onRightClick = nullptr;

        const auto p = screen (dynKey, { 48, 19 });
        for (const char* press : { "mousedown 3", "keydown ctrl mousedown 1" })
        {
            const bool ctrl = juce::String (press).contains ("ctrl");
            // The pointer moves 3 pixels right and 1 down while the button is held. Ctrl is let go
            // after the button, so the release still counts as a menu click.
            ASSERT_TRUE (xdotool ("mousemove " + at (p) + " sleep 0.05 " + press + " sleep 0.05 mousemove "
                                  + at (p + juce::Point<int> (3, 0)) + " sleep 0.05 mousemove " + at (p + juce::Point<int> (3, 1))
                                  + " sleep 0.05 " + (ctrl ? "mouseup 1 keyup ctrl" : "mouseup 3")));
            // A fixed wait, because the test expects nothing to happen and there is no condition
            // to wait for.
            pump (200);
            EXPECT_FALSE (dynKey.getToggleState()) << press << (withCallback ? " with" : " without") << " a callback";
            EXPECT_EQ (raw ("b1_dyn"), 0.0f) << press;
        }
        EXPECT_EQ (menuCalls, withCallback ? 2 : 0);
    }
    EXPECT_EQ (undoSteps(), 0);

    // A plain left click still toggles, and the attachment writes the switch.
    ASSERT_TRUE (clickAt (screen (dynKey, { 48, 19 })));
    EXPECT_TRUE (await ([&] { return raw ("b1_dyn") == 1.0f; }));
    EXPECT_TRUE (dynKey.getToggleState());
}

TEST_F (ConsoleWindow, RouteKeyClickCallsItsAction)
{
    ASSERT_TRUE (clickAt (screen (listen, { 18, 19 })));
    EXPECT_TRUE (await ([&] { return listenClicks == 1; }));
    EXPECT_FALSE (listen.getToggleState()) << "momentary";

    listen.setEnabled (false);
    ASSERT_TRUE (clickAt (screen (listen, { 18, 19 })));
    pump (200);
    EXPECT_EQ (listenClicks, 1) << "disabled";
}

TEST_F (ConsoleWindow, KnobDragAndItsHoveredSkirt)
{
    // The skirt's ring between the cap and its edge (centre (63, 51), skirt radius 30, cap radius 19.8).
    auto skirt = [this]
    {
        // Sums brightness over distances 22 to 28 from the centre, 2 pixels or more clear of the
        // cap and of the outer edge, so neither affects the result. The half pixel measures from
        // pixel centres.
        const auto image = snapshot (knob);
        float sum = 0.0f;
        for (int y = 20; y < 82; ++y)
            for (int x = 32; x < 94; ++x)
                if (const auto d = juce::Point<float> (63.0f, 51.0f).getDistanceFrom ({ x + 0.5f, y + 0.5f }); d > 22.0f && d < 28.0f)
                    sum += image.getPixelAt (x, y).getBrightness();
        return sum;
    };
    const auto rest = skirt();
    const auto start = screen (knob, { 63, 51 });
    ASSERT_TRUE (xdotool ("mousemove " + at (start) + " sleep 0.1"));
    pump (150);
    EXPECT_GT (skirt(), rest + 1.0f) << "hover brightens the skirt";

    const float before = raw ("b1_gain");
    ASSERT_TRUE (xdotool ("mousedown 1 sleep 0.05 mousemove " + at (start - juce::Point<int> (0, 30)) + " sleep 0.05 mousemove "
                          + at (start - juce::Point<int> (0, 60)) + " sleep 0.05 mouseup 1"));
    // Also waits for the button to be up, since the gesture must have ended before its undo step
    // is counted.
    EXPECT_TRUE (await ([&] { return raw ("b1_gain") > before && ! knob.isMouseButtonDown(); })) << raw ("b1_gain");
    EXPECT_EQ (undoSteps(), 1) << "one drag, one step";

    // Away from the knob, then back over it while it is disabled: the plain skirt.
    ASSERT_TRUE (xdotool ("mousemove 5 5 sleep 0.1"));
    pump (150);
    // Measured afresh because the drag changed the gain, so the first reading belongs to another
    // knob position.
    const auto away = skirt();
    // Disabled while the pointer is away, so the pointer enters a knob that is already disabled.
    // The sums can then be compared exactly.
    knob.setEnabled (false);
    ASSERT_TRUE (xdotool ("mousemove " + at (start) + " sleep 0.1"));
    pump (150);
    EXPECT_TRUE (knob.isMouseOver());
    EXPECT_EQ (skirt(), away) << "a disabled knob under the pointer keeps its plain skirt";
}
} // namespace
