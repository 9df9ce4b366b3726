// The editor's actions behind the Insights controls: HEAR, USE and SWAP, SKIP,
// the Insights and COMPARE switches, band selection, a fresh listen, the
// click on empty panel and the release of the selected-band knobs.
// Message thread only; the processor is reached through its atomics, the
// HEAR filter's spin lock and the verdict lock.
#include "editor/PluginEditor.h"
#include "engine/ParameterIds.h"
#include "insights/Insights.h"
#include "insights/InsightsTexts.h"

#include <cmath>

namespace vanticeditor
{
// Converts decibels to a linear factor: 0 dB gives 1, -20 dB gives 0.1, and -100 dB or lower gives
// exactly 0.
float hearGain (float levelDb) noexcept
{
    // A level that is not a finite number would reach the output as NaN or
    // silence the solo by accident; an unmeasurable one mutes it on purpose.
    if (! std::isfinite (levelDb) || levelDb <= -100.0f)
        return 0.0f;
    return std::pow (10.0f, 0.05f * levelDb);
}

// Bands are counted from 0 in code and from 1 in the text, so band 2 is shown as "band 3".
juce::String swapPromptText (int band, float hz, float gainDb)
{
    return "Brellin EQ can move band " + juce::String (band + 1) + " (now " + vtc::hzText (hz) + ", "
         + juce::String (gainDb, 1) + " dB) to do it. Or keep your bands: set one you don't need to 0 dB or switch "
           "it off, then press USE again.";
}

const char* const noBandPromptText = "set a band you don't need to 0 dB or switch it off, then press USE again.";
} // namespace vanticeditor

namespace
{
// Tells notes that offer something to do from empty slots and purely informative ones; dismiss
// uses it to carry over used bands and to see whether anything is left.
bool actionable (const vtc::Verdict& v) { return v.valid && ! v.infoOnly; }
} // namespace

void VanticAudioProcessorEditor::bindKnobs()
{
    freqAttachment.reset();
    gainAttachment.reset();
    widthAttachment.reset();
    freqKnob.setVisible (false);
    gainKnob.setVisible (false);
    widthKnob.setVisible (false);
    shapeKeys.setVisible (false);
}

// The one place that changes the selection. The graph and the key rows each hold their own copy of
// the index, so all copies are set before any repaint; -1 means no band.
void VanticAudioProcessorEditor::selectBand (int band)
{
    const int b = juce::jlimit (-1, 7, band);
    selectedBand = b;
    dynKeys.selected = shapeKeys.selected = bandKeys.selected = b;
    graph.selectedBand = b;
    bindKnobs();
    graph.repaint();
    bandKeys.repaint();
    shapeKeys.repaint();
    content.repaint();
}

// Solos the note in slot 0..2, or stops with -1. The audio side gets its state through proc, the
// graph and the strip through their own copies of heard.
void VanticAudioProcessorEditor::hear (int slot)
{
    if (slot < -1 || slot > 2)
        return;

    // Compared before heard is overwritten, so the many precautionary hear (-1) calls add no log
    // line when nothing was playing.
    if (slot != heard)
        logLine (slot >= 0 ? "HEAR #" + juce::String (slot + 1) : juce::String ("HEAR off"));
    heard = slot;

    if (slot >= 0)
    {
        // HEAR and COMPARE exclude each other. This cannot loop: setCompare calls back into hear
        // only when it is being switched on.
        if (proc.compareOn.load())
            setCompare (false);

        const auto& v = strip.notes[(size_t) slot];
        if (! v.infoOnly)
        {
            // The rate may still be 0, which would be useless for a filter design, so 48000 stands
            // in.
            const double rate = proc.sampleRate.load();
            const double sr = rate > 0.0 ? rate : 48000.0;
            // The filter is designed before the lock is taken, so the spin lock is held only for
            // the copy.
            const auto coeffs = vtc::Insights::designSolo (v, sr);
            const float gain = vanticeditor::hearGain (v.hearGainDb);
            {
                const juce::SpinLock::ScopedLockType sl (proc.soloLock);
                proc.soloCoeffs = coeffs;
                proc.soloGain.store (gain);
            }
            // The order matters: the coefficients are stored first, then the version is raised,
            // then HEAR is switched on, so a reader that sees the switch can already find the new
            // filter.
            proc.soloVersion.fetch_add (1);
            proc.hearOn.store (true);
        }
    }
    else
    {
        proc.hearOn.store (false);
    }

    graph.heardVerdict = heard;
    strip.heardNote = heard;
    strip.repaint();
    graph.repaint();
}

// A swapBand of -1 means no swap is on offer, and it is also the value use passes on when none was
// accepted.
void VanticAudioProcessorEditor::clearSwapOffers()
{
    for (int k = 0; k < 3; ++k)
    {
        strip.swapBand[(size_t) k] = -1;
        strip.swapPrompt[(size_t) k] = {};
    }
}

// Puts a note on a band, in up to two presses. With a free band the first press does it. Without
// one, the press fails and arms an offer to move an existing band; a second press on the same slot
// accepts that offer.
void VanticAudioProcessorEditor::use (int slot)
{
    if (slot < 0 || slot > 2)
        return;

    hear (-1);
    const auto v = strip.notes[(size_t) slot];
    // Checked again on each press, so a band freed since the offer was made is taken in preference
    // to the swap.
    const int free = proc.bandForVerdict (v);

    int result = -1;
    juce::String tag ("USE #");
    if (free >= 0)
    {
        result = proc.applyVerdict (v, -1);
    }
    else
    {
        // The band armed by an earlier press, or -1 if there was none; only an armed one turns the
        // log tag into SWAP.
        const int arm = strip.swapBand[(size_t) slot];
        result = proc.applyVerdict (v, arm);
        if (arm >= 0)
            tag = "SWAP #";
    }

    logLine (tag + juce::String (slot + 1)
             + (result >= 0 ? " -> band " + juce::String (result + 1) : juce::String (" (no free band)")));

    if (result >= 0)
    {
        usedBand[slot] = result;
        for (int k = 0; k < 3; ++k)
            strip.usedBand[(size_t) k] = usedBand[k];
        clearSwapOffers();
        selectBand (juce::jmin (result, 7));
        return;
    }

    // Old offers are cleared first, so at most one slot is armed at a time. With no candidate the
    // slot stays at -1 and gets only the prompt text.
    const int c = proc.swapCandidate (v);
    clearSwapOffers();
    if (c >= 0)
    {
        strip.swapBand[(size_t) slot] = c;
        const float f = proc.apvts.getRawParameterValue (vantic::bandId (c, "freq"))->load();
        const float g = proc.apvts.getRawParameterValue (vantic::bandId (c, "gain"))->load();
        strip.swapPrompt[(size_t) slot] = vanticeditor::swapPromptText (c, f, g);
    }
    else
    {
        strip.swapPrompt[(size_t) slot] = vanticeditor::noBandPromptText;
    }
    strip.repaint();
}

// Skips a note: remembers its frequency, reads the verdicts back and moves the used-band marks to
// wherever the remaining notes now sit.
void VanticAudioProcessorEditor::dismiss (int slot)
{
    if (slot < 0 || slot > 2)
        return;

    // Copies, because strip.notes and usedBand are both overwritten below while the old values are
    // still needed for matching.
    const auto before = strip.notes;
    const int used[3] { usedBand[0], usedBand[1], usedBand[2] };

    hear (-1);
    const auto& gone = before[(size_t) slot];
    logLine ("DISMISS #" + juce::String (gone.number) + " " + juce::String (juce::roundToInt (gone.hz)) + " Hz");

    {
        // The lock covers only the push and is released before the verdicts are read back, since
        // juce::SpinLock is not re-entrant.
        const juce::SpinLock::ScopedLockType sl (proc.verdictLock);
        proc.dismissed.push_back (gone.hz);
    }

    const auto next = proc.getVerdicts();

    // A note that moved to another slot keeps the band USE put it on.
    for (int k = 0; k < 3; ++k)
    {
        int r = -1;
        const auto& n = next[(size_t) k];
        // Notes are matched by frequency, within 0.5 Hz. If slot 0 is skipped and the 250 Hz note
        // of slot 1, used on band 3, moves up, usedBand[0] becomes 3. The skipped slot never
        // passes its band on.
        for (int j = 0; j < 3; ++j)
            if (j != slot && used[j] >= 0 && actionable (n) && std::abs (n.hz - before[(size_t) j].hz) < 0.5f)
                r = used[j];
        usedBand[k] = r;
        strip.usedBand[(size_t) k] = r;
    }

    clearSwapOffers();
    graph.verdicts = next;
    strip.notes = next;

    bool anyLeft = false;
    for (const auto& n : next)
        anyLeft = anyLeft || actionable (n);
    bool skipped = false;
    {
        const juce::SpinLock::ScopedLockType sl (proc.verdictLock);
        skipped = ! proc.dismissed.empty();
    }
    // True only when nothing actionable remains and something was skipped, which tells this case
    // from a set that was empty to begin with.
    strip.skippedAny = ! anyLeft && skipped;

    strip.repaint();
    graph.repaint();
}

void VanticAudioProcessorEditor::setInsights (bool on)
{
    if (on && ! startupDone)
    {
        // Before start-up is done the request is only remembered and nothing else changes;
        // switching off in the meantime withdraws it.
        insightsPending = true;
        proc.trace->mark ("editor: Insights asked for during start-up; starts when it finishes");
        return;
    }
    if (! on)
        insightsPending = false;

    const double t0 = juce::Time::getMillisecondCounterHiRes();
    proc.trace->mark (on ? "Insights on" : "Insights off");
    // Runs when the method is left, so the time covers everything below. The early return above
    // comes before it and is not timed.
    const juce::ScopeGuard handled { [this, t0]
    {
        proc.trace->mark ("editor: Insights switch handled in "
                          + juce::String (juce::Time::getMillisecondCounterHiRes() - t0, 1) + " ms");
    } };

    proc.apvts.state.setProperty ("insights", on, nullptr);

    if (! on)
    {
        // The request is stored before notify, so that a thread woken by it finds the flag already
        // set.
        proc.listenStopRequest.store (true);
        proc.notify();
        proc.hearOn.store (false);
    }

    hear (-1);

    if (on && proc.listenState.load() == 0)
    {
        usedBand[0] = usedBand[1] = usedBand[2] = -1;
        {
            const juce::SpinLock::ScopedLockType sl (proc.verdictLock);
            proc.dismissed.clear();
        }
        proc.listenStartRequest.store (true);
        proc.notify();
    }

    strip.repaint();
    listenStatus.repaint();
    graph.repaint();
    insightsButton.repaint();
}

// Stops HEAR before COMPARE goes on, the counterpart of the check in hear.
void VanticAudioProcessorEditor::setCompare (bool on)
{
    if (on && heard >= 0)
        hear (-1);
    logLine (on ? "COMPARE on" : "COMPARE off");
    proc.compareOn.store (on);
    // Sent without notification, so that setting the button from code does not trigger its
    // listeners.
    compareButton.setToggleState (on, juce::dontSendNotification);
    graph.setAlpha (on ? 0.55f : 1.0f);   // notifies only when the value changes
    content.repaint();
}

// Starts over whatever listenState is, unlike setInsights, which asks for a listen only from state
// 0. Used bands, offers and skipped notes are cleared before the request is raised, so the new
// listen does not meet leftovers.
void VanticAudioProcessorEditor::freshListen()
{
    usedBand[0] = usedBand[1] = usedBand[2] = -1;
    for (int k = 0; k < 3; ++k)
        strip.usedBand[(size_t) k] = -1;
    clearSwapOffers();
    hear (-1);
    {
        const juce::SpinLock::ScopedLockType sl (proc.verdictLock);
        proc.dismissed.clear();
    }
    proc.listenStartRequest.store (true);
    proc.notify();
}

// Each click undoes one thing, in a fixed order: HEAR, then the reference prompt, then the band
// selection. Returns false when there was nothing to undo.
bool VanticAudioProcessorEditor::blankClick()
{
    if (heard >= 0)
    {
        hear (-1);
        return true;
    }
    // While the loader's state is 1 the prompt stays open and the click falls through to the
    // selection. A state of 2 is set back to 0 as the prompt closes.
    if (referencePromptOpen && proc.referenceLoader.state.load() != 1)
    {
        referencePromptOpen = false;
        if (proc.referenceLoader.state.load() == 2)
            proc.referenceLoader.state.store (0);
        strip.repaint();
        return true;
    }
    if (selectedBand >= 0)
    {
        selectBand (-1);
        return true;
    }
    return false;
}
