#pragma once

// Shared set-up of the editor action tests: a real processor whose analysis
// thread is stopped (so the tests own the listen state and the verdicts), its
// editor past start-up, an in-memory action log, verdict makers and the
// undo history.
#include "EditorTestSupport.h"
#include "engine/ParamUndo.h"
#include "engine/ParameterIds.h"

namespace actionstest
{
inline vtc::Verdict bell (float hz, float gainDb, float q = 1.5f)
{
    vtc::Verdict v;
    v.valid = true;
    v.infoOnly = false;
    v.kind = 0;
    v.hz = hz;
    v.gainDb = gainDb;
    v.q = q;
    v.hearGainDb = 6.0f;
    v.title = "Area at " + juce::String (hz);
    return v;
}

inline vtc::Verdict withKind (vtc::Verdict v, int kind)
{
    v.kind = kind;
    return v;
}

inline vtc::Verdict infoNote (float hz)
{
    vtc::Verdict v;
    v.valid = true;
    v.infoOnly = true;
    v.hz = hz;
    v.title = "Nothing to do at " + juce::String (hz);
    return v;
}

class ActionsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (proc.stopThread (3000));
        editor = editortest::makeEditor (proc);
        ASSERT_NE (editor, nullptr);
        EditorTestAccess::stopTimer (*editor);
        EditorTestAccess::finishStartup (*editor);   // start-up over: the panel shows
        auto stream = std::make_unique<juce::MemoryOutputStream>();
        logStream = stream.get();
        editor->log = std::move (stream);
        clearHistory();
    }

    void TearDown() override
    {
        editor.reset();
        kittest::pump (20);
    }

    juce::StringArray logLines() const
    {
        juce::StringArray lines;
        for (auto& l : juce::StringArray::fromLines (logStream->toString()))
            if (l.isNotEmpty())
                lines.add (l.fromFirstOccurrenceOf (" ", false, false).trim());
        return lines;
    }

    // Publishes a set the way the analysis does and takes it into the
    // editor the way the refresh tick does after a finished listen.
    void showFindings (std::vector<vtc::Verdict> ranked)
    {
        proc.publishVerdicts ({}, std::move (ranked), true);
        finishListen();
    }

    void showReferenceNotes (const std::array<vtc::Verdict, 3>& slots)
    {
        proc.publishVerdicts (slots, {}, false);
        finishListen();
    }

    void finishListen()
    {
        proc.apvts.state.setProperty ("insights", true, nullptr);
        proc.listenState.store (2);
        editor->refreshVerdicts (2);
    }

    void setParam (const juce::String& id, float plain)
    {
        auto* p = proc.apvts.getParameter (id);
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }

    float raw (const juce::String& id) const { return proc.apvts.getRawParameterValue (id)->load(); }

    void clearHistory()
    {
        kittest::pump (20);
        proc.undo->commitNow();
        proc.undo->undoManager.clearUndoHistory();
    }

    int undoSteps()
    {
        kittest::pump (20);
        proc.undo->commitNow();
        return proc.undo->undoManager.getUndoDescriptions().size();
    }

    // Picks row i of the open pop-up list, as a click on that row does.
    void pick (int row)
    {
        auto& menu = editor->focusMenu;
        ASSERT_TRUE (menu.isVisible());
        auto f = menu.onPick;
        menu.setVisible (false);
        ASSERT_TRUE (f != nullptr);
        f (row);
    }

    VanticAudioProcessor proc;
    std::unique_ptr<VanticAudioProcessorEditor> editor;
    juce::MemoryOutputStream* logStream = nullptr;
};
} // namespace actionstest
