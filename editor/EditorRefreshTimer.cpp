// The editor's 30 Hz tick: after the start-up, where the editor pulls the
// processor's changing state into its widgets. Audio-facing data is taken by
// atomic exchange or a tried lock, never waited for; slow-changing widgets
// repaint on cadences of tickCount, which counts the ticks that brought no
// fresh spectrum.
#include "editor/PluginEditor.h"
#include "engine/ParameterIds.h"
#include "widgets/DiagPaint.h"

#include <cmath>

namespace
{
// A focus whose notes may compare against a reference: Mix, Drum Bus, Keys.
bool isReferenceFocus (int focus) noexcept { return ((0xC1 >> focus) & 1) != 0; }

// Node number of a curve section: bands are themselves, 6 and 7 the
// high-pass, 8 and 9 the low-pass.
int nodeOfSection (int s) noexcept { return s < 6 ? s : (s < 8 ? 6 : 7); }
} // namespace

void VanticAudioProcessorEditor::timerCallback()
{
    if (! inputContextFixed)
        installInputContextGuard();
    if (! windowShown)
    {
        startupGateTick();
        return;
    }

    watchFocus();
    // The slices play before the refresh, on the same ticks.
    if (! startupDone)
        playStartupSlices();
    easeDisplayedCurve();
    if (juce::Time::getMillisecondCounterHiRes() - strip.fadeStartMs < 300.0)
        strip.repaint();

    // The rest of the tick is timed; the curve and the slices above are not.
    vtcui::DiagPaint timing (vtcui::diagTimerMs);
    diagnosticsTick();
    takeLearnedThresholds();
    refreshAccent();
    refreshShownNote();
    refreshReferenceBar();
    feedMeters();
    takeSpectrum();
    refreshInsightsState();
    bandKeys.repaint();
    shapeKeys.repaint();
    // The caption's level-match figure follows matchDb.
    if (proc.compareOn.load() && tickCount % 6 == 0)
        content.repaint (572, 699, 250, 14);
}

//==============================================================================
namespace
{
int focusValue (const VanticAudioProcessor& p)
{
    return juce::jlimit (0, 7, (int) p.rawParams[VanticAudioProcessor::focusIdx]->load());
}

bool activeDyn (const VanticAudioProcessor& p, int band)
{
    return p.rawParams[(size_t) VanticAudioProcessor::rawBand (band, VanticAudioProcessor::bandDyn)]->load() > 0.5f
        && p.rawParams[(size_t) VanticAudioProcessor::rawBand (band, VanticAudioProcessor::bandOn)]->load() > 0.5f;
}

bool anyActiveDyn (const VanticAudioProcessor& p)
{
    for (int b = 0; b < 6; ++b)
        if (activeDyn (p, b))
            return true;
    return false;
}
} // namespace

void VanticAudioProcessorEditor::watchFocus()
{
    const int focus = focusValue (proc);
    if (focus != shownFocus)
    {
        shownFocus = focus;
        strip.repaint();
    }
}

void VanticAudioProcessorEditor::easeDisplayedCurve()
{
    const auto c = proc.readCurve();
    if (! graph.displayValid)
    {
        graph.displayCurve = c;
        graph.displayValid = true;
        return;
    }

    bool moving = false;
    for (int s = 0; s < 10; ++s)
    {
        const auto& target = c.sections[s];
        auto& shown = graph.displayCurve.sections[s];
        if (nodeOfSection (s) == graph.dragNode || target.kind != shown.kind || target.on != shown.on)
        {
            shown = target;   // the dragged node follows the pointer without easing
            continue;
        }
        const double L = std::log (shown.hz) + 0.32 * (std::log (target.hz) - std::log (shown.hz));
        const double Q = shown.q + 0.32 * (target.q - shown.q);
        const double G = shown.gainDb + 0.32 * (target.gainDb - shown.gainDb);
        if (std::abs (std::log (target.hz) - L) < 0.002 && std::abs (target.q - Q) < 0.02
            && std::abs (target.gainDb - G) < 0.005)
        {
            shown = target;
            continue;
        }
        shown = target;
        shown.hz = std::exp (L);
        shown.q = Q;
        shown.gainDb = G;
        moving = true;
    }
    graph.displayCurve.voicing = c.voicing;
    if (moving)
        graph.repaint();
}

void VanticAudioProcessorEditor::takeLearnedThresholds()
{
    for (int b = 0; b < 6; ++b)
    {
        // By exchange: a threshold the audio thread stores between a read and
        // a reset would otherwise be lost.
        const float v = proc.learnedThreshold[b].exchange (-1000.0f);
        if (v < -999.0f)
            continue;
        auto* param = proc.apvts.getParameter (vantic::bandId (b, "dthr"));
        if (param == nullptr)
            continue;
        // A threshold learned while the user drags a control joins that
        // drag's gesture group, and so its undo step.
        param->beginChangeGesture();
        param->setValueNotifyingHost (param->convertTo0to1 (v));
        param->endChangeGesture();
        logLine ("DYN band " + juce::String (b + 1) + " threshold set from Listen: " + juce::String (v, 1) + " dB");
    }
}

void VanticAudioProcessorEditor::refreshAccent()
{
    const int sel = selectedBand;
    const bool dynamic = sel >= 0 && sel <= 5 && activeDyn (proc, sel);
    const auto accent = (juce::int64) (dynamic ? tolvikui::colours::dyn : tolvikui::colours::orange).getARGB();
    auto& props = gainKnob.getProperties();
    if (! props.contains ("accent") || (juce::int64) props["accent"] != accent)
    {
        props.set ("accent", accent);
        gainKnob.repaint();
    }

    ++dynRepaintCounter;
    if (dynRepaintCounter % 6 == 0)
        dynKeys.repaint();
    if (dynRepaintCounter % 3 == 0 && anyActiveDyn (proc))
        graph.repaint();   // it shows the moving dynamic gain
}

int VanticAudioProcessorEditor::refreshShownNote()
{
    const int p = notePick();
    if (note.picked != p)
    {
        note.picked = p;
        note.repaint();
    }
    if (graph.currentVerdict != p)
    {
        graph.currentVerdict = p;
        graph.repaint();
    }

    const bool insights = proc.insightsOn() || strip.promptOpen;
    if (insights != laidOutInsights)
    {
        layoutBrellinPanel();
        content.repaint();
    }
    if (tickCount % 3 == 0)
        note.repaint();

    const bool listened = proc.listenState.load() == 2 && proc.insightsOn() && p >= 0;
    const bool actionable = listened && p < 3 && strip.notes[(size_t) p].valid && ! strip.notes[(size_t) p].infoOnly;
    hearKey.setEnabled (actionable);
    useKey.setEnabled (actionable && usedBand[p] < 0);
    skipKey.setEnabled (listened);
    for (auto* key : { &listenKey, &hearKey, &useKey, &skipKey, &compareKey, &freezeKey })
        key->repaint();   // their LEDs follow predicates
    return p;
}

void VanticAudioProcessorEditor::refreshReferenceBar()
{
    std::shared_ptr<vtc::ReferenceProfile> profile;
    {
        const juce::SpinLock::ScopedLockType hold (proc.referenceLock);
        profile = proc.reference;
    }
    auto& loader = proc.referenceLoader;
    const int st = loader.state.load();
    juce::String message;
    {
        const juce::SpinLock::ScopedLockType hold (loader.lock);
        message = loader.message;
    }
    referenceBar.name = profile != nullptr ? profile->name : juce::String();
    referenceBar.loading = st == 1;
    referenceBar.failed = st == 2;
    referenceBar.message = message;
    referenceBar.progress = loader.progress.load();
    referenceBar.available = isReferenceFocus (focusValue (proc));
    if (tickCount % 3 == 0)
        referenceBar.repaint();

    if (tickCount % 2 == 0)
        for (int b = 0; b < 6; ++b)
            if (activeDyn (proc, b))
                bandDynKeys[(size_t) b].repaint();
}

void VanticAudioProcessorEditor::feedMeters()
{
    inputMeter.feed (proc.inputPeak.exchange (0.0f));
    outputMeter.feed (proc.outputPeak.exchange (0.0f));
}

void VanticAudioProcessorEditor::takeSpectrum()
{
    // Tried once, never waited for: the analysis thread holds it only while
    // it publishes, and a missed copy is taken on the next tick.
    if (proc.spectrumLock.tryEnter())
    {
        if (proc.spectrumFresh)
        {
            float spectrum[512];
            std::copy (std::begin (proc.postSpectrum), std::end (proc.postSpectrum), std::begin (spectrum));
            const bool signal = proc.spectrumHasSignal;
            proc.spectrumFresh = false;
            proc.spectrumLock.exit();

            std::copy (std::begin (spectrum), std::end (spectrum), std::begin (graph.postSpectrum));
            graph.hasSignal = signal;
            graph.repaint();
            return;
        }
        proc.spectrumLock.exit();
    }
    ++tickCount;
    if (tickCount % 10 == 0)
        graph.repaint();
}

void VanticAudioProcessorEditor::refreshInsightsState()
{
    // Read once for everything below.
    const bool on = proc.insightsOn();
    const int st = proc.listenState.load();
    const bool compare = proc.compareOn.load();

    if (compareButton.getToggleState() != compare)
    {
        compareButton.setToggleState (compare, juce::dontSendNotification);
        graph.setAlpha (compare ? 0.55f : 1.0f);
        content.repaint();
    }
    // A switch-on waiting for the start-up keeps the button as it was pressed.
    if (insightsButton.getToggleState() != on && ! insightsPending)
        insightsButton.setToggleState (on, juce::dontSendNotification);

    const bool listening = st == 1 || (on && proc.listenStartRequest.load());
    strip.on = listenStatus.on = on;
    listenStatus.idle = st == 0;
    strip.listening = listenStatus.listening = listening;
    strip.listened = listenStatus.listened = st == 2;
    strip.progress = listenStatus.progress = proc.listenProgress.load();
    listenStatus.seconds = proc.listenSeconds.load();

    // A finished listen's set, then every set that replaces it (which stops
    // HEAR and clears the per-note state).
    refreshVerdicts (st);

    std::shared_ptr<vtc::ReferenceProfile> profile;
    {
        const juce::SpinLock::ScopedLockType hold (proc.referenceLock);
        profile = proc.reference;
    }
    const int st2 = proc.referenceLoader.state.load();
    const bool r = isReferenceFocus (focusValue (proc));
    // The prompt closes by itself once the reference it loaded is held.
    if (profile != nullptr && st2 == 0 && referencePromptOpen)
        referencePromptOpen = false;
    const bool show = r && (st2 != 0 || referencePromptOpen);
    if (strip.promptOpen != show)
    {
        strip.promptOpen = show;
        strip.repaint();
    }
    if (show && (st2 == 1 || tickCount % 10 == 0))
        strip.repaint();

    referenceButton.setToggleState (profile != nullptr && r, juce::dontSendNotification);
    referenceButton.setAlpha (r ? 1.0f : 0.4f);

    graph.ringsShown = st == 2 && on;
    listenStatus.repaint();
    if (st == 1 || tickCount % 15 == 0)
        strip.repaint();
}
