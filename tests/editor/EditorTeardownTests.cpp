// Closing the editor while the processor keeps running: a thread calls
// processBlock throughout, HEAR and COMPARE are on, and the editor goes in
// many rounds, some with its pop-up list opening, some within 50 ms of
// "Switch Focus to Mix" (whose deferred re-entry must then find no editor).
// The processor's flags end cleared, the editor's marks end in order, and
// the next editor starts with HEAR and COMPARE off. Run under the sanitizer
// build, any use of a destroyed member is reported.
#include "EditorTestSupport.h"

#include <atomic>
#include <thread>

namespace
{
using namespace editortest;
using kittest::pump;

class AudioThread
{
public:
    explicit AudioThread (VanticAudioProcessor& p) : proc (p)
    {
        proc.prepareToPlay (48000.0, 512);
        worker = std::thread ([this]
        {
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            juce::Random random (7);
            while (! stop.load())
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 512; ++i)
                        buffer.setSample (ch, i, random.nextFloat() * 0.5f - 0.25f);
                proc.processBlock (buffer, midi);
                blocks.fetch_add (1);
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        });
    }

    ~AudioThread()
    {
        stop.store (true);
        worker.join();
        proc.releaseResources();
    }

    std::atomic<int> blocks { 0 };

private:
    VanticAudioProcessor& proc;
    std::atomic<bool> stop { false };
    std::thread worker;
};

TEST (EditorTeardown, ClosesSafelyWhileAudioRunsInManyRounds)
{
    VanticAudioProcessor proc;
    TraceCapture trace (proc);
    AudioThread audio (proc);

    for (int round = 0; round < 50; ++round)
    {
        auto editor = makeEditor (proc);
        ASSERT_NE (editor, nullptr);
        // Half the rounds close mid start-up, half after it.
        if (round % 2 == 0)
            EditorTestAccess::finishStartup (*editor);
        EXPECT_FALSE (proc.compareOn.load()) << "round " << round << " starts with COMPARE off";
        EXPECT_FALSE (proc.hearOn.load());
        EXPECT_FALSE (editor->compareButton.getToggleState());
        proc.hearOn.store (true);
        proc.compareOn.store (true);
        pump (5);

        switch (round % 3)
        {
            case 1:   // the pop-up list's opening animation runs on its own timer
                editor->focusMenu.setBounds (0, 0, 1000, 720);
                editor->focusMenu.open ({ 100, 100, 80, 20 }, { "#Header", "-", "One", "Two" }, {}, [] (int) {});
                pump (10);
                break;
            case 2:   // "Switch Focus to Mix" defers its re-entry by 50 ms
            {
                auto* focus = proc.apvts.getParameter ("focus");
                focus->setValueNotifyingHost (focus->convertTo0to1 (1.0f));
                editor->referenceClicked();
                ASSERT_TRUE (editor->focusMenu.isVisible());
                if (editor->focusMenu.onPick)
                    editor->focusMenu.onPick (2);
                pump (round % 4 == 2 ? 20 : 0);
                break;
            }
            default:
                break;
        }

        editor.reset();
        EXPECT_FALSE (proc.displayOn.load()) << "round " << round;
        EXPECT_FALSE (proc.hearOn.load());
        EXPECT_FALSE (proc.compareOn.load());
        EXPECT_FALSE ((bool) tolvikui::diagMark);

        const auto marks = trace.marks();
        ASSERT_GE (marks.size(), 2);
        EXPECT_EQ (marks[marks.size() - 1], "editor: fully destroyed");
        EXPECT_EQ (marks[marks.size() - 2], "editor: closed") << "nothing after the timer stops";

        pump (70);   // deferred work of the gone editor runs now and must do nothing
        const auto after = trace.marks();
        for (int i = marks.size(); i < after.size(); ++i)
            EXPECT_FALSE (after[i].startsWith ("editor")) << "round " << round << ": " << after[i];
    }
    EXPECT_GT (audio.blocks.load(), 50) << "the audio kept running through the rounds";
}
} // namespace
