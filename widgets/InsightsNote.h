#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "insights/Verdict.h"

#include <array>
#include <functional>

class VanticAudioProcessor;

namespace vtcui
{
class InsightStrip;

// The Insights panel as people see it: a paper card over the EQ chart with
// the listen status in its header, up to three note columns to pick, a
// sentence while listening or when nothing stands out, and in place of all
// that the reference prompt. It owns no Insights data: the notes and flags
// are the strip's, read through a pointer on every paint; listen seconds,
// progress and the reference loader come from the processor.
//
// Message thread only. The editor writes picked (its pick and skip actions
// and its timer) and promptScale (its layout); the note's own clicks only
// report through the callbacks.
class InsightNote : public juce::Component,
                    public juce::TooltipClient
{
public:
    InsightNote (VanticAudioProcessor& processor, InsightStrip* strip);
    ~InsightNote() override;

    // Hover codes of hitAt.
    static constexpr int nothing = -9, closeMark = -1, chooseLink = -2, closeLink = -3, skipMark = -10;

    // The code of the control at p: -9 nothing, -1 the header's close mark,
    // -2 CHOOSE A FILE, -3 CLOSE, 0..2 a column, -10..-12 a column's skip mark.
    int hitAt (juce::Point<float> p) const;

    // The notes shown as columns, in note order: a valid note takes the next
    // column when it is a reference region (number 0 or less) or proposes a
    // move. A column index is not a note index.
    struct Columns
    {
        int count = 0;
        std::array<int, 3> note { -1, -1, -1 };
    };
    static Columns columnsOf (const std::array<vtc::Verdict, 3>& notes);

    // The prompt's drawing scale as used: promptScale when it is a finite
    // number above 0, else 1.
    float scale() const;

    juce::String getTooltip() override;
    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    std::function<void (int)> onPick;              // a column picks note k
    std::function<void()> onInsightsOff;           // the header's close mark
    std::function<void()> onChooseFile;            // CHOOSE A FILE of the prompt
    std::function<void()> onClosePrompt;           // CLOSE of the prompt
    std::function<void (int)> onSkip;              // a column's skip mark puts note k away
    std::function<juce::String (int)> actionText;  // note k's action line, the move USE would make

    int picked = -1;            // the picked note, -1 none
    float promptScale = 1.0f;   // the prompt's drawing scale: the note's width / 360

    VanticAudioProcessor& proc;
    InsightStrip* strip;        // whose notes and flags are shown; never null

    int hover = nothing;        // hover code of the control under the pointer

private:
    int focus() const;
    void paintPrompt (juce::Graphics&);
    void paintPanel (juce::Graphics&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InsightNote)
};
} // namespace vtcui
