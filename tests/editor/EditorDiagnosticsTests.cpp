// The editor's diagnostics with in-memory trace and log streams: click marks,
// the whole-window draw mark, the action log and its verdict dump; and
// nothing at all without a stream.
#include "EditorTestSupport.h"
#include "widgets/DiagPaint.h"

#include <regex>

namespace
{
using namespace editortest;

class EditorDiagnostics : public ::testing::Test
{
protected:
    VanticAudioProcessor proc;
    std::unique_ptr<VanticAudioProcessorEditor> editor = makeEditor (proc);

    // A press as the framework delivers it to a listener of the editor.
    juce::MouseEvent press (juce::Component& c, juce::Point<float> local, int clicks)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), local,
                                 juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                                 local, now, clicks, false);
    }
};

TEST_F (EditorDiagnostics, ClicksAreMarkedOnlyWhileTheTraceWrites)
{
    auto& gain = editor->bandGainKnobs[2];
    editor->clickLog.mouseDown (press (gain, { 10, 10 }, 1));   // no stream: nothing is built or written

    TraceCapture trace (proc);
    editor->setSize (1000, 720);
    // A double press at (412.7, 96.2) in the editor, made on a knob whose origin is known.
    const auto origin = editor->getLocalPoint (&gain, juce::Point<float>());
    editor->clickLog.mouseDown (press (gain, juce::Point<float> (412.7f, 96.2f) - origin, 2));
    editor->clickLog.mouseDown (press (editor->hpfKey, { 3, 4 }, 1));
    editor->clickLog.mouseDown (press (editor->content, { 30.5f, 40.9f }, 1));

    const auto lines = trace.marks();
    ASSERT_EQ (lines.size(), 3) << trace.text();
    EXPECT_TRUE (lines[0].endsWith ("click (double): LMID gain at 412, 96")) << lines[0];
    EXPECT_TRUE (lines[1].contains ("click: HPF in: the brellin's high-pass key at ")) << lines[1];
    EXPECT_TRUE (lines[2].contains ("click: ")) << lines[2];
    EXPECT_TRUE (lines[2].contains ("Content")) << "a nameless component is named by its type: " << lines[2];
    EXPECT_TRUE (lines[2].endsWith (" at 30, 40")) << lines[2];
}

TEST_F (EditorDiagnostics, ASlowWholeWindowDrawIsMarked)
{
    TraceCapture trace (proc);
    auto& content = editor->content;
    juce::Image image (juce::Image::ARGB, 10, 10, true);
    juce::Graphics g (image);

    content.paintOverChildren (g);   // nothing timed
    const auto ticks = [] (double ms)
    {
        return (juce::uint64) (juce::Time::getHighResolutionTicks()
                               - juce::Time::secondsToHighResolutionTicks (ms / 1000.0));
    };
    content.paintStartTicks = ticks (3.0);
    content.paintOverChildren (g);   // quick: no mark
    EXPECT_EQ (content.paintStartTicks, 0u);
    EXPECT_TRUE (trace.text().isEmpty()) << trace.text();

    vtcui::diagGraphMs = 2.0;
    content.paintStartTicks = ticks (10.0);   // slow during the trace's first 20 s
    content.paintOverChildren (g);
    EXPECT_TRUE (trace.text().contains ("editor: whole-window draw 10.")) << trace.text();
    EXPECT_TRUE (trace.text().contains ("(graph 2.0, strip ")) << trace.text();
    vtcui::diagGraphMs = 0.0;
}

TEST_F (EditorDiagnostics, TheActionLogWritesStampedLinesAndVerdictDumps)
{
    editor->logLine ("nothing attached");   // no stream: nothing happens

    auto stream = std::make_unique<juce::MemoryOutputStream>();
    auto* out = stream.get();
    editor->log = std::move (stream);
    editor->logLine ("HEAR #2");
    const auto first = out->toString();
    EXPECT_TRUE (std::regex_match (first.toStdString(), std::regex (R"(\d\d:\d\d:\d\d\.\d\d\d  HEAR #2\n)"))) << first;

    editor->logVerdicts();
    EXPECT_TRUE (out->toString().fromFirstOccurrenceOf ("\n", false, false).contains ("  FIND focus 0 listened_s 0.0:"))
        << out->toString();
}
} // namespace

namespace
{
TEST (EditorTeardown, ClearsTheProcessorsFlagsAndTheHookAndMarksItsEndLast)
{
    VanticAudioProcessor proc;
    auto editor = editortest::makeEditor (proc);
    editortest::TraceCapture trace (proc);
    EXPECT_TRUE (proc.displayOn.load());
    EXPECT_TRUE (static_cast<bool> (tolvikui::diagMark)) << "the kit reports to this editor's trace";
    tolvikui::diagMark ("tooltip shown");
    proc.hearOn.store (true);
    proc.compareOn.store (true);

    editor.reset();
    EXPECT_FALSE (proc.displayOn.load());
    EXPECT_FALSE (proc.hearOn.load());
    EXPECT_FALSE (proc.compareOn.load());
    EXPECT_FALSE (static_cast<bool> (tolvikui::diagMark));

    const auto lines = trace.marks();
    ASSERT_GE (lines.size(), 3);
    EXPECT_TRUE (lines[0].endsWith ("editor: tooltip shown"));
    EXPECT_TRUE (lines[lines.size() - 2].endsWith ("editor: closed")) << trace.text();
    EXPECT_TRUE (lines[lines.size() - 1].endsWith ("editor: fully destroyed")) << trace.text();

    // The next editor starts with HEAR and COMPARE off and the display feed on.
    auto next = editortest::makeEditor (proc);
    EXPECT_TRUE (proc.displayOn.load());
    EXPECT_FALSE (proc.compareOn.load());
}
} // namespace
