// The editor's diagnostics: the click log, the whole-window draw mark, the
// refresh tick's paint-time marks, the action log and the overlay text. All
// inert unless the trace has a stream or a log is attached, which the product
// never does.
#include "editor/PluginEditor.h"
#include "editor/DiagnosticsText.h"
#include "widgets/DiagPaint.h"

// Writes one trace mark per mouse press. The checks come first so that no label or position is
// worked out when the trace has no output.
void VanticAudioProcessorEditor::ClickLog::mouseDown (const juce::MouseEvent& e)
{
    if (proc.trace == nullptr || ! proc.trace->hasOutput())
        return;
    if (e.eventComponent == nullptr)
        return;

    // Climbs to the outermost ancestor, so that clicks on nested controls are all reported in one
    // coordinate system.
    auto* top = e.originalComponent;
    while (top != nullptr && top->getParentComponent() != nullptr)
        top = top->getParentComponent();
    const auto position = top != nullptr && e.originalComponent != nullptr
                              ? top->getLocalPoint (e.originalComponent, e.position)
                              : e.position;
    proc.trace->mark (vanticeditor::clickMark (vanticeditor::clickLabel (*e.eventComponent), position,
                                               e.getNumberOfClicks()));
}

// JUCE calls this after the children have painted, so the time since paintStartTicks covers the
// controls as well. A start of 0 means there is nothing to measure.
void VanticAudioProcessorEditor::Content::paintOverChildren (juce::Graphics&)
{
    if (paintStartTicks == 0)
        return;
    const double ms = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks()
                                                                 - (juce::int64) paintStartTicks)
                      * 1000.0;
    // Cleared before the trace is looked at, so a start value is used for one measurement at most,
    // even when there is no trace.
    paintStartTicks = 0;
    auto* trace = editorRef.proc.trace.get();
    if (trace == nullptr)
        return;
    if (ms > vanticeditor::drawMarkLimitMs (trace->ageMs()))
        trace->mark (vanticeditor::wholeWindowDrawMark (ms, vtcui::diagGraphMs, vtcui::diagStripMs,
                                                        vtcui::diagContentMs));
}

void VanticAudioProcessorEditor::logLine (const juce::String& text)
{
    if (log == nullptr)
        return;
    // The null line ending leaves the "\n" from actionLogLine as it is. Flushing after each line
    // keeps the text from waiting in the stream's buffer.
    log->writeText (vanticeditor::actionLogLine (juce::Time::currentTimeMillis(), text), false, false, nullptr);
    log->flush();
}

void VanticAudioProcessorEditor::logVerdicts()
{
    logLine (vanticeditor::verdictDump (proc.rawParams[VanticAudioProcessor::focusIdx]->load(),
                                        proc.listenSeconds.load(), proc.getVerdicts()));
}

namespace
{
// Starts a new measuring period for the paint times. These are shared globals, so whichever branch
// of diagnosticsTick has reported them must clear them, and only after its last use.
void resetPaintStatics()
{
    vtcui::diagGraphMs = vtcui::diagStripMs = vtcui::diagContentMs = vtcui::diagTimerMs = 0.0;
}
} // namespace

// Runs in two stages: slow paints go to the trace, then either the attached log or the overlay
// gets its figures. The log wins when both are wanted, because both write diagText.
void VanticAudioProcessorEditor::diagnosticsTick()
{
    auto& stats = proc.audioStats;
    // Summed before the resets below, so the later branches still have this tick's draw time after
    // the trace branch has cleared its parts.
    const double sum = vtcui::diagGraphMs + vtcui::diagStripMs + vtcui::diagContentMs;

    // Paint-time marks.
    if (proc.trace != nullptr && proc.trace->hasOutput() && ! diagShown)
    {
        // The first tick with a nonzero draw time is marked whatever its length; later ones must
        // exceed the limit.
        if (! firstPaintMarked && sum > 0.0)
        {
            firstPaintMarked = true;
            proc.trace->mark ("editor: first paint " + juce::String (sum, 1) + " ms");
        }
        else
        {
            // Drawing and timer work are each held against the limit, not added up: at a trace age
            // of 5 s, 3 ms of each stays unmarked, while 5 ms of either one is marked.
            const double limit = vanticeditor::paintMarkLimitMs (proc.trace->ageMs());
            if (sum > limit || vtcui::diagTimerMs > limit)
                proc.trace->mark (vanticeditor::paintTimeMark (vtcui::diagGraphMs, vtcui::diagStripMs,
                                                               vtcui::diagContentMs, vtcui::diagTimerMs));
        }
        resetPaintStatics();
    }

    if (log != nullptr)
    {
        const auto now = juce::Time::getMillisecondCounter();
        // A lastTickMs of 0 stands for no earlier tick, so the first one does not report a huge
        // gap.
        if (lastTickMs != 0)
            worstTickGapMs = juce::jmax (worstTickGapMs, (double) (now - lastTickMs));
        lastTickMs = now;
        worstDrawMs = juce::jmax (worstDrawMs, sum);
        worstTimerMs = juce::jmax (worstTimerMs, vtcui::diagTimerMs);

        // The version is read before logVerdicts fetches the set, so a set published in between is
        // logged again on a later tick instead of being missed. While listenState is not 2 the
        // version stays unrecorded, and the set can still be logged later.
        const int version = proc.verdictVersion.load();
        if (version != loggedVerdictVersion && proc.listenState.load() == 2)
        {
            loggedVerdictVersion = version;
            logVerdicts();
        }

        // The unsigned difference stays right when the millisecond counter wraps round to 0.
        if ((juce::uint32) (now - lastStatsMs) >= 1000)
        {
            lastStatsMs = now;
            // Peaks and counts are read and cleared in one atomic step, so a value stored by
            // another thread in between is not lost. Budget, eval time and block size are current
            // values, not totals, and are only read.
            const float block = stats.worstBlockUs.exchange (0.0f);
            const float analysis = stats.worstAnalysisUs.exchange (0.0f);
            const float hostGap = stats.worstHostGapUs.exchange (0.0f);
            const int late = stats.lateBlocks.exchange (0);
            const int blocks = stats.blocks.exchange (0);
            const float budget = stats.budgetUs.load();
            const float eval = stats.evalUs.load();
            const int blockSize = stats.blockSize.load();
            // These two keep the worst value across reports, while block and analysis cover just
            // the period since the last one.
            audioWorst[0] = juce::jmax (audioWorst[0], block);
            audioWorst[1] = juce::jmax (audioWorst[1], analysis);

            auto ms3 = [] (double us) { return juce::String (us / 1000.0, 3); };
            // The hear field is 1-based: heard is -1 when off, which prints as 0.
            logLine ("T audio_ms " + ms3 (block) + " budget_ms " + ms3 (budget) + " block " + juce::String (blockSize)
                     + " blocks " + juce::String (blocks) + " late " + juce::String (late) + " host_gap_ms "
                     + ms3 (hostGap) + " analysis_ms " + ms3 (analysis) + " eval_ms " + ms3 (eval) + " draw_ms "
                     + juce::String (worstDrawMs, 3) + " timer_ms " + juce::String (worstTimerMs, 3) + " ui_gap_ms "
                     + juce::String (worstTickGapMs, 3) + " insights " + (proc.insightsOn() ? "on" : "off")
                     + " listen " + juce::String (proc.listenState.load()) + " compare "
                     + (proc.compareOn.load() ? "on" : "off") + " hear " + juce::String (heard + 1));
            worstTickGapMs = worstDrawMs = worstTimerMs = 0.0;

            auto ms2 = [] (double us) { return juce::String (us / 1000.0, 2); };
            // DRAW shows this tick's sum, unlike draw_ms in the log line above, which is the worst
            // tick of the period.
            diagText = "LOGGING TO DOCUMENTS/TOLVIK LOGS  " + juce::String::fromUTF8 ("\xc2\xb7") + "  AUDIO "
                     + ms2 (block) + "/" + ms2 (budget) + " MS (WORST " + ms2 (audioWorst[0]) + ")  LATE "
                     + juce::String (late) + "  HOST GAP " + juce::String (hostGap / 1000.0, 1) + "  ANALYSIS "
                     + ms2 (analysis) + "  DRAW " + juce::String (sum, 2);
            resetPaintStatics();
            content.repaint (24, 702, 640, 14);
        }
    }
    else if (diagShown && tickCount % 15 == 0)
    {
        // Even the counters the overlay does not show are emptied, so that they do not pile up and
        // inflate the first line of a log attached later.
        const float block = stats.worstBlockUs.exchange (0.0f);
        const float analysis = stats.worstAnalysisUs.exchange (0.0f);
        stats.worstHostGapUs.exchange (0.0f);
        stats.lateBlocks.exchange (0);
        stats.blocks.exchange (0);
        audioWorst[0] = juce::jmax (audioWorst[0], block);
        audioWorst[1] = juce::jmax (audioWorst[1], analysis);
        paintWorstMs = juce::jmax (paintWorstMs, sum);
        diagText = vanticeditor::overlayText (block, stats.budgetUs.load(), audioWorst[0], analysis, audioWorst[1],
                                              stats.evalUs.load(), vtcui::diagGraphMs, vtcui::diagStripMs,
                                              vtcui::diagContentMs, paintWorstMs, vtcui::diagTimerMs);
        resetPaintStatics();
        content.repaint (24, 702, 640, 14);
    }
}
