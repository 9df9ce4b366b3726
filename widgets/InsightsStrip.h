#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "insights/Verdict.h"

#include <array>
#include <functional>

class VanticAudioProcessor;

namespace vtcui
{
// The one-line Insights panel, and the holder of the three current notes
// with their per-note state (band used, SWAP offer, heard note, page).
//
// It shows one note at a time as a card (title, explanation, HEAR, USE and
// NEXT or DONE), or in its place the reference prompt, the SWAP prompt, the
// off screen, the waiting line or the end-of-list summary. The editor keeps
// it hidden and reads its state; the chart's note shows the same notes.
//
// Message thread only. The editor's timer writes notes, on, listening,
// listened, progress, promptOpen and skippedAny (and resets the per-note
// state when new notes arrive); the Insights actions write usedBand,
// swapBand, swapPrompt, heardNote and skippedAny; the drag-and-drop handlers
// write dragOver; the graph's hover writes graphHoverNote; the note's pick
// writes page and pagePinned.
class InsightStrip : public juce::Component,
                     public juce::TooltipClient
{
public:
    explicit InsightStrip (VanticAudioProcessor& processor);
    ~InsightStrip() override;

    // The note shown: 0 in candidate mode; in reference mode the pinned page
    // while its note is valid, else the first actionable note from the page
    // on, else 0.
    int cur() const;

    // The note of the button under p (and its part: 0 HEAR or CANCEL, 1 USE
    // or SWAP BAND, 2 NEXT or DONE), or -1 with part -1.
    int hitTestButtons (juce::Point<float> p, int& part) const;

    // Candidate mode: the notes are the finder's list, numbered from 1.
    // Reference mode: they are the Low, Mid and Top regions (number 0).
    // Decided by note 0 alone.
    bool referenceMode() const;

    // The note whose SWAP prompt is open (not used, with a prompt text), or -1.
    int swapPromptNote() const;

    // What paint draws, the first that applies: the reference prompt (even
    // with Insights off), the off screen, the end-of-list summary, the SWAP
    // prompt, the waiting line, the card.
    enum class Screen { prompt, off, summary, swap, waiting, card };
    Screen screen() const;

    juce::String getTooltip() override;
    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    int page = 0;               // note chosen as the current page (reference mode)
    bool pagePinned = false;    // page was chosen by the user; kept while its note is valid
    std::function<void()> onClearReference;   // DONE
    std::function<void()> onBlankClick;       // a plain click outside the buttons

    std::array<vtc::Verdict, 3> notes;                // the three current notes
    std::array<int, 3> usedBand { -1, -1, -1 };       // 0..5 bands, 6 high-pass, 7 low-pass; -1 not used
    std::array<int, 3> swapBand { -1, -1, -1 };       // band a SWAP would move to the note; -1 none
    std::array<juce::String, 3> swapPrompt;           // USE's explanation when no band is free
    int heardNote = -1;         // note being heard, -1 none
    int graphHoverNote = -1;    // note whose marker the pointer is over on the graph
    bool skippedAny = false;    // nothing actionable left and something was put away
    bool on = false;            // Insights switched on
    bool listening = false;     // a listen runs, or one is about to start
    bool listened = false;      // the last listen has finished
    float progress = 0.0f;      // listen progress 0..1, kept for the owner
    bool promptOpen = false;    // the reference prompt replaces the content
    bool dragOver = false;      // files are dragged over the editor

    std::function<void (int)> onHear;    // HEAR of note i
    std::function<void (int)> onUse;     // USE, and SWAP BAND, of note i
    std::function<void (int)> onNext;    // NEXT in candidate mode: put the finding away
    std::function<void (int)> onPage;    // the note shown or paged to, -1 none
    std::function<void()> onChooseFile;  // the prompt's CHOOSE FILE
    std::function<void()> onClosePrompt; // the prompt's CLOSE

    float lastHz = -1.0f;       // frequency of the note the card last showed
    double fadeStartMs = 0.0;   // when the shown note last changed (hi-res ms counter)

    VanticAudioProcessor& proc;

    int hoverNote = -1;         // note of the button under the pointer
    int promptHover = 0;        // prompt button under the pointer: 0 none, 1 CHOOSE FILE, 2 CLOSE
    int shownNote = -1;         // actionable note last reported through onPage
    int hoverPart = -1;         // part of the button under the pointer
    bool hoverUse = false;      // the pointer is over part 1
    bool hoverNext = false;     // the pointer is over part 2

private:
    int promptButtonAt (juce::Point<float> p) const;
    int focus() const;
    bool haveReference() const;
    bool loading() const;

    void paintPrompt (juce::Graphics&);
    void paintOff (juce::Graphics&);
    void paintSummary (juce::Graphics&);
    void paintSwap (juce::Graphics&, int note);
    void paintWaiting (juce::Graphics&);
    void paintSingle (juce::Graphics&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InsightStrip)
};
} // namespace vtcui
