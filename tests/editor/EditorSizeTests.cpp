// The window's size rules and scaling: the saved width, the constrainer's
// aspect and limits, and the design space scaled to the width.
#include "EditorTestSupport.h"

namespace
{
using namespace editortest;

// A saved width of 0 or less gives the default 780, and other values are limited to 600 to 2000.
// The height is 0.72 of the width, rounded: 1001 * 0.72 = 720.72 gives 721.
TEST (EditorSize, OpensAtTheSavedWidth)
{
    struct Case { int saved; int w; int h; };
    const Case cases[] = { { 0, 780, 562 }, { -5, 780, 562 }, { 599, 600, 432 }, { 5000, 2000, 1440 },
                           { 1001, 1001, 721 }, { 2000, 2000, 1440 }, { 600, 600, 432 } };
    for (const auto& c : cases)
    {
        // A new processor for each case, because opening the editor writes the corrected width
        // back, for example 600 for a saved 599.
        VanticAudioProcessor proc;
        proc.editorWidth.store (c.saved);
        auto editor = makeEditor (proc);
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), c.w) << "saved " << c.saved;
        EXPECT_EQ (editor->getHeight(), c.h) << "saved " << c.saved;
        EXPECT_EQ (proc.editorWidth.load(), c.w) << "afterwards the saved width is the window's";
    }
}

TEST (EditorSize, AStateLoadedBeforeTheEditorGivesItsWidth)
{
    // Declared outside the block, so the state outlives the processor that wrote it. No editor was
    // ever open there, so the width comes from the processor alone.
    juce::MemoryBlock state;
    {
        VanticAudioProcessor saver;
        saver.editorWidth.store (1001);
        saver.getStateInformation (state);
    }
    VanticAudioProcessor proc;
    proc.setStateInformation (state.getData(), (int) state.getSize());
    auto editor = makeEditor (proc);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1001, 721));
}

TEST (EditorSize, TheConstrainerKeepsTheAspectWithinTheLimits)
{
    VanticAudioProcessor proc;
    auto editor = makeEditor (proc);
    ASSERT_NE (editor->getConstrainer(), nullptr);
    EXPECT_TRUE (editor->isResizable());

    struct Case { int w, h; int ew, eh; };
    const Case cases[] = { { 1200, 864, 1200, 864 }, { 300, 200, 600, 432 }, { 5000, 3600, 2000, 1440 },
                           { 1000, 720, 1000, 720 }, { 2000, 1440, 2000, 1440 } };
    for (const auto& c : cases)
    {
        editor->setBoundsConstrained ({ 0, 0, c.w, c.h });
        EXPECT_EQ (editor->getWidth(), c.ew) << c.w << " x " << c.h;
        EXPECT_EQ (editor->getHeight(), c.eh) << c.w << " x " << c.h;
        // Each resize is saved at once, without waiting for the editor to close.
        EXPECT_EQ (proc.editorWidth.load(), editor->getWidth());
    }

    // Requests off the aspect come back on it, inside the limits.
    for (auto r : { juce::Rectangle<int> (0, 0, 1200, 500), { 0, 0, 700, 1300 }, { 0, 0, 1900, 300 } })
    {
        editor->setBoundsConstrained (r);
        const double aspect = (double) editor->getWidth() / editor->getHeight();
        // Whole pixels cannot hit the ratio exactly. At the smallest size, one pixel of height
        // shifts it by about 0.003, well inside the tolerance.
        EXPECT_NEAR (aspect, 1000.0 / 720.0, 0.01) << r.toString();
        EXPECT_GE (editor->getWidth(), 600);
        EXPECT_LE (editor->getWidth(), 2000);
        EXPECT_GE (editor->getHeight(), 432);
        EXPECT_LE (editor->getHeight(), 1440);
    }

    editor->setBoundsConstrained ({ 0, 0, 1200, 864 });
    EXPECT_FLOAT_EQ (editor->content.getTransform().mat00, 1.2f);
    EXPECT_FLOAT_EQ (editor->content.getTransform().mat11, 1.2f);
    EXPECT_EQ (proc.editorWidth.load(), 1200);
}

TEST (EditorSize, TheDesignSpaceIsScaledToTheWidth)
{
    VanticAudioProcessor proc;
    auto editor = makeEditor (proc);
    for (int w : { 600, 780, 1000, 1234, 2000 })
    {
        // 1234 * 0.72 = 888.48 becomes 888, so the height alone would give a slightly smaller
        // scale. At y = 719 that would be almost half a pixel off, which shows that both axes take
        // their scale from the width.
        editor->setSize (w, juce::roundToInt (w * 0.72));
        EXPECT_EQ (editor->content.getBounds(), juce::Rectangle<int> (0, 0, 1000, 720)) << w;
        const float s = w / 1000.0f;
        for (auto p : { juce::Point<float> (0, 0), { 276, 602 }, { 914, 147 }, { 999, 719 } })
        {
            // Maps a design-space point through the content's transform to where it lands in the
            // editor.
            const auto drawn = editor->getLocalPoint (&editor->content, p);
            EXPECT_NEAR (drawn.x, p.x * s, 0.01) << w;
            EXPECT_NEAR (drawn.y, p.y * s, 0.01) << w;
        }
    }
}
} // namespace
