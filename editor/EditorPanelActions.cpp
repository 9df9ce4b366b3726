// What the console panel's controls do: the DYN keys and their menu, the
// route keys (LISTEN, HEAR, USE, SKIP, COMPARE, FREEZE), the focus selector,
// the reference bar, the Insights note and the graph's band selection; the
// note the route keys act on, SKIP's cycling through reference notes and the
// note's action lines. Message thread only.
#include "editor/PluginEditor.h"
#include "editor/ConsoleKnobs.h"
#include "engine/BandSpec.h"
#include "engine/ParameterIds.h"
#include "widgets/ConsolePalette.h"

namespace
{
// An info-only note is left out when it is numbered but kept when it is not: number 2 with
// infoOnly fails, number 0 with infoOnly passes. SKIP can therefore stop on an unnumbered note for
// which noteAction says there is nothing to change.
bool actionable (const vtc::Verdict& v) { return v.valid && (v.number <= 0 || ! v.infoOnly); }

// The actionable slots in slot order, padded with -1.
std::array<int, 3> actionableSlots (const std::array<vtc::Verdict, 3>& notes)
{
    std::array<int, 3> a { -1, -1, -1 };
    int n = 0;
    // Packs the slots to the front: with slots 0 and 2 actionable the result is { 0, 2, -1 }, and
    // with none it stays all -1, so a[0] doubles as the test for an empty set.
    for (int k = 0; k < 3; ++k)
        if (actionable (notes[(size_t) k]))
            a[(size_t) n++] = k;
    return a;
}

bool holdsSlot (const std::array<int, 3>& a, int k)
{
    // The check for a negative k is needed because the padding is -1; without it, "nothing picked"
    // would be found in any array that is not full.
    return k >= 0 && std::find (a.begin(), a.end(), k) != a.end();
}

// The range test comes first so that brellin::spec is not asked about a band outside 0 to 5.
bool midBand (int b) { return b >= 0 && b <= 5 && brellin::spec (b).role == 1; }
} // namespace

// Slot 0 speaks for the whole set. Numbered notes are dismissed one at a time by SKIP; unnumbered
// ones, the reference notes, are cycled and also follow strip.page.
bool VanticAudioProcessorEditor::notesNumbered() const { return strip.notes[0].number > 0; }

// Returns the slot that HEAR, USE and SKIP act on, or -1 if there is none. The user's own pick
// wins while it is still actionable; otherwise a default is worked out, and if that is not
// actionable either, the first actionable slot is taken.
int VanticAudioProcessorEditor::notePick() const
{
    if (! proc.insightsOn() || proc.listenState.load() != 2)
        return -1;

    const auto& notes = strip.notes;
    const auto a = actionableSlots (notes);
    if (holdsSlot (a, note.picked))
        return note.picked;

    // Numbered notes default to slot 0. Unnumbered ones start from the strip's page: a pinned page
    // is kept if its note is valid, even an info-only one.
    int d = 0;
    if (! notesNumbered())
    {
        const int p = strip.page;
        if (strip.pagePinned && p >= 0 && p <= 2 && notes[(size_t) p].valid)
        {
            d = p;
        }
        else
        {
            d = -1;
            for (int step = 0; step < 3 && d < 0; ++step)
            {
                // Searches from the page onwards and wraps round. Adding 3 keeps the index
                // positive for a negative page: p = -1 starts at slot 2, and p = 2 tries 2, 0, 1.
                const int k = ((p % 3) + 3 + step) % 3;
                if (notes[(size_t) k].valid && ! notes[(size_t) k].infoOnly)
                    d = k;
            }
            if (d < 0)
                d = 0;
        }
    }
    // a[0] is -1 when no slot is actionable, which the callers take as "do nothing".
    return holdsSlot (a, d) ? d : a[0];
}

void VanticAudioProcessorEditor::skipReferenceNote()
{
    const int i = notePick();
    if (i < 0)
        return;
    const auto c = actionableSlots (strip.notes);
    const int pos = c[2] == i ? 2 : c[1] == i ? 1 : 0;
    int next = -1;
    // Tries the next position, then the one after, then the current one, passing over the -1
    // padding. With { 0, 2, -1 } and slot 2 picked, pos is 1; step 1 meets -1 and step 2 wraps to
    // slot 0. A lone note comes back to itself at step 0.
    for (int step : { 1, 2, 0 })
        if (next < 0)
            next = c[(size_t) ((pos + step) % 3)];
    // The pick and the page are moved together, and the page is pinned so that notePick's search
    // does not move the default elsewhere.
    note.picked = next;
    strip.page = next;
    strip.pagePinned = true;
}

// The tests run in order of priority and the first match gives the line, so a note already used
// reads DONE even while it is being heard. An empty string means there is no line to show.
juce::String VanticAudioProcessorEditor::noteAction (int slot) const
{
    if (slot < 0 || slot > 2)
        return {};
    const auto& v = strip.notes[(size_t) slot];
    if (! v.valid || v.infoOnly)
        return "NOTHING TO CHANGE";

    // A negative entry means the note has not been used; 6 and 7 stand for the filters, beyond the
    // six bands.
    if (const int used = usedBand[slot]; used >= 0)
        return "DONE ON " + juce::String (used == 6 ? "HPF" : used == 7 ? "LPF" : brellinui::bandName (used));

    // A prompt text marks the note as held up by busy bands. A negative swap band means none can
    // be moved, the same case in which useKey.onClick refuses to act.
    if (strip.swapPrompt[(size_t) slot].isNotEmpty())
    {
        const int swap = strip.swapBand[(size_t) slot];
        return swap < 0 ? juce::String ("BANDS BUSY: FREE ONE UP")
                        : "BANDS BUSY: USE MOVES " + juce::String (brellinui::bandName (swap)) + " HERE";
    }

    if (heard == slot)
        return "HEARING JUST THIS AREA";

    // The filter kinds are settled before a band is looked up, because their line names no band.
    if (v.kind == 4)
        return "LPF IN AT " + brellinui::markText (v.hz);
    if (v.kind == 3)
        return "HPF IN AT " + brellinui::markText (v.hz);

    // If no band is free for the note, the line names the band that would be swapped, so the text
    // still points at the knob that would move.
    int b = proc.bandForVerdict (v);
    if (b < 0 || b > 5)
        b = proc.swapCandidate (v);
    if (b < 0 || b > 5)
        return {};

    const juce::String name (brellinui::bandName (b));
    const auto mark = brellinui::markText (brellinui::nearestMark (b, v.hz));
    const bool mid = midBand (b);
    if (v.dynamic && v.gainDb < 0.0f && mid)
        return name + " " + mark + ", DYN ON";

    // Only a mid band has its frequency mark printed; for a shelf band the line goes straight from
    // the name to the clock position.
    auto text = name + (mid ? " " + mark : juce::String()) + " TO " + juce::String (brellinui::clockFor (b, v.gainDb))
              + " O'CLOCK";
    if (v.shelf)
        text << ", HF " << (v.shelfGainDb > 0.0f ? "UP" : "DOWN");
    return text;
}

void VanticAudioProcessorEditor::openDynMenu (int band)
{
    if (band < 0 || band > 5)
        return;
    auto* param = proc.apvts.getParameter (vantic::bandId (band, "dsens"));
    const float s = proc.apvts.getRawParameterValue (vantic::bandId (band, "dsens"))->load();

    const juce::StringArray items { "#" + juce::String (brellinui::bandName (band)) + " DYN",
                                    "Gentle: only the loudest moments",
                                    "Normal",
                                    "Eager: at the first sign",
                                    "-",
                                    "Learn its usual level again" };
    // Runs parallel to items, title and separators included. The three ranges meet without a gap,
    // and both 0.35 and 0.65 count as Normal, so one sensitivity is ticked for any value.
    const juce::Array<bool> ticks { false, s < 0.35f, s >= 0.35f && s <= 0.65f, s > 0.65f, false, false };

    focusMenu.setBounds (0, 0, content.getWidth(), content.getHeight());
    focusMenu.open (bandDynKeys[(size_t) band].getBoundsInParent(), items, ticks, [this, band, param] (int pick)
    {
        if (pick >= 1 && pick <= 3 && param != nullptr)
        {
            // Each value lies inside its own tick range above, so reopening the menu ticks the
            // choice just made. Picks are positions in items, which is why the separator at 4
            // makes the last entry 5.
            const float value = pick == 1 ? 0.2f : pick == 2 ? 0.5f : 0.8f;
            // The gesture calls tell the host that this is one user edit. setValueNotifyingHost
            // expects 0 to 1, hence the conversion from the parameter's own units.
            param->beginChangeGesture();
            param->setValueNotifyingHost (param->convertTo0to1 (value));
            param->endChangeGesture();
        }
        else if (pick == 5)
        {
            proc.learnRequest[band].store (true);
        }
    });
}

void VanticAudioProcessorEditor::openSelectorMenu (juce::Rectangle<int> anchor)
{
    const auto names = focusSelect.names;
    juce::Array<bool> ticks;
    for (int i = 0; i < names.size(); ++i)
        ticks.add (i == focusSelect.index);
    focusMenu.setBounds (0, 0, content.getWidth(), content.getHeight());
    focusMenu.open (anchor, names, ticks, [this, count = names.size()] (int i)
    {
        // The inner jmax keeps the upper limit from dropping below 0 if the list is empty.
        focusSelect.attachment.setValueAsCompleteGesture ((float) juce::jlimit (0, juce::jmax (0, count - 1), i));
    });
}

void VanticAudioProcessorEditor::wirePanelActions()
{
    for (int b = 0; b < 6; ++b)
    {
        auto& key = bandDynKeys[(size_t) b];
        // The attachment, a listener, has written b<n>_dyn before onClick runs.
        key.onClick = [this, b, &key]
        {
            // Learning is requested only when the key goes on; switching DYN off just redraws the
            // graph.
            if (key.getToggleState())
                proc.learnRequest[b].exchange (true);
            graph.repaint();
        };
        key.onRightClick = [this, b] { openDynMenu (b); };
    }

    listenKey.onClick = [this]
    {
        // The first press switches Insights on. Later presses go to onListen, unless listenState
        // is 1, when they are ignored.
        if (! proc.insightsOn())
            setInsights (true);
        else if (proc.listenState.load() != 1 && listenStatus.onListen)
            listenStatus.onListen();
    };
    hearKey.onClick = [this]
    {
        const int i = notePick();
        // Pressing HEAR on the note already being heard passes -1, which ends the solo.
        if (i >= 0)
            hear (heard == i ? -1 : i);
    };
    useKey.onClick = [this]
    {
        const int i = notePick();
        if (i < 0 || (strip.swapPrompt[(size_t) i].isNotEmpty() && strip.swapBand[(size_t) i] < 0))
            return;
        use (i);
    };
    skipKey.onClick = [this]
    {
        const int i = notePick();
        if (i < 0)
            return;
        if (notesNumbered())
            dismiss (i);
        else
            skipReferenceNote();
        note.repaint();
    };
    compareKey.onClick = [this] { setCompare (! proc.compareOn.load()); };
    freezeKey.onClick = [this]
    {
        const bool now = ! proc.frozen.load();
        proc.frozen.exchange (now);
        // Keeps the other freeze button showing the same state without notifying it, so its own
        // click handling does not run in response.
        freezeButton.setToggleState (now, juce::dontSendNotification);
        content.repaint();
    };

    focusSelect.onOpenMenu = [this] (juce::Rectangle<int> anchor) { openSelectorMenu (anchor); };

    referenceBar.onClick = [this] { referenceClicked(); };
    referenceBar.onMenu = [this] { referenceMenu(); };
    referenceBar.onClear = [this] { removeReference(); };

    note.actionText = [this] (int slot) { return noteAction (slot); };
    note.onPick = [this] (int i)
    {
        note.picked = i;
        graph.currentVerdict = i;
        // The page matters only for unnumbered notes, since notePick does not read it for numbered
        // ones.
        if (i >= 0 && ! notesNumbered())
        {
            strip.page = i;
            strip.pagePinned = true;
        }
        note.repaint();
        graph.repaint();
    };
    note.onInsightsOff = [this] { setInsights (false); };
    note.onSkip = [this] (int i)
    {
        // The pick is set first because skipKey.onClick takes its note from notePick, which would
        // otherwise act on whichever note was picked before.
        note.picked = i;
        if (notesNumbered())
            dismiss (i);
        else if (skipKey.onClick)
            skipKey.onClick();
        note.repaint();
    };
    note.onChooseFile = [this] { chooseReference(); };
    note.onClosePrompt = [this]
    {
        if (strip.onClosePrompt)
            strip.onClosePrompt();
    };

    graph.onBandSelected = [this] (int band)
    {
        if (band >= 0 && proc.listenState.load() == 2)
            note.repaint();
        selectBand (band);
    };
}
