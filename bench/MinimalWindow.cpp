// The smallest JUCE window program: one DocumentWindow, drawn by JUCE with its
// own title bar as the standalone's is, holding a 780 x 562 component filled
// with one colour. bench/standalone_cold_start.sh starts it the same way as
// the standalone, as the yardstick for the standalone's start-up times.
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
struct Filled final : juce::Component
{
    Filled() { setSize (780, 562); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff20a040)); }
};

struct Window final : juce::DocumentWindow
{
    Window() : juce::DocumentWindow ("Minimal JUCE Window", juce::Colours::black, juce::DocumentWindow::allButtons)
    {
        setUsingNativeTitleBar (false);
        setContentOwned (new Filled(), true);
        centreWithSize (getWidth(), getHeight());
        setVisible (true);
    }
    void closeButtonPressed() override { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }
};

struct MinimalWindowApp final : juce::JUCEApplication
{
    const juce::String getApplicationName() override { return "Minimal JUCE Window"; }
    const juce::String getApplicationVersion() override { return "1"; }
    void initialise (const juce::String&) override { window = std::make_unique<Window>(); }
    void shutdown() override { window.reset(); }
    std::unique_ptr<Window> window;
};
} // namespace

// The product's configuration builds a plug-in with a custom standalone
// application, for which JUCE's macro defines no main(); this program adds it.
START_JUCE_APPLICATION (MinimalWindowApp)
JUCE_MAIN_FUNCTION_DEFINITION
