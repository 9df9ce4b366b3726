/*
 * Builds the diagnostic strings from values the caller has already measured; nothing here writes
 * to a log, a trace or the screen. Each function stands alone, except that a click mark is meant
 * to receive the label clickLabel made. The two limit functions tell the caller when a draw is
 * slow enough to be worth one of the paint marks.
 */
#include "editor/DiagnosticsText.h"

#include <typeinfo>

namespace vanticeditor
{
juce::String clickLabel (juce::Component& c)
{
    juce::String label;
    if (auto* tip = dynamic_cast<juce::TooltipClient*> (&c))
        label = tip->getTooltip().upToFirstOccurrenceOf (".", false, false).substring (0, 40);
    if (label.isEmpty())
        label = c.getName();
    if (label.isEmpty())
    {
        // typeid on a reference gives the object's real class, not juce::Component. Its name's
        // format depends on the compiler, so only the ASCII letters are kept.
        const juce::String mangled (typeid (c).name());
        for (auto ch : mangled)
            if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'))
                label += juce::String::charToString (ch);
        label = label.substring (0, 40);
    }
    return label;
}

juce::String clickMark (const juce::String& label, juce::Point<float> p, int clickCount)
{
    return juce::String ("click") + (clickCount >= 2 ? " (double)" : "") + ": " + label + " at "
         + juce::String ((int) p.x) + ", " + juce::String ((int) p.y);
}

juce::String actionLogLine (juce::int64 epochMs, const juce::String& text)
{
    // The formatted time stops at seconds, so the milliseconds come from the epoch value: a
    // remainder of 42 is padded to "042" to keep the columns aligned.
    const juce::Time t (epochMs);
    return t.formatted ("%H:%M:%S") + "." + juce::String ((int) (epochMs % 1000)).paddedLeft ('0', 3) + "  "
         + text + "\n";
}

juce::String verdictDump (float focus, float listenSeconds, const std::array<vtc::Verdict, 3>& v)
{
    const int f = juce::jlimit (0, 7, (int) focus);
    auto line = "FIND focus " + juce::String (f) + " listened_s " + juce::String (listenSeconds, 1) + ":";
    for (const auto& n : v)
    {
        // Empty slots leave no trace in the line; with no valid verdict it ends at the colon.
        if (! n.valid)
            continue;
        if (n.infoOnly)
        {
            line << "  [#" << n.number << " " << n.title << "]";
            continue;
        }
        static const char* words[3] = { "LISTEN", "STANDS OUT", "A LOT" };
        // A strength outside 0..2 prints "-" instead of indexing past the three words.
        const char* word = n.strength >= 0 && n.strength <= 2 ? words[n.strength] : "-";
        line << "  [#" << n.number << " " << n.title << " | " << juce::roundToInt (n.hz) << " Hz "
             << juce::String (n.gainDb, 1) << " dB Q " << juce::String (n.q, 1) << " | " << word << " score "
             << juce::String (n.score, 2) << "]";
    }
    return line;
}

// A young trace gets the tighter limit; at exactly 20000 ms the looser one already applies.
double drawMarkLimitMs (double traceAgeMs) noexcept { return traceAgeMs < 20000.0 ? 8.0 : 20.0; }
double paintMarkLimitMs (double traceAgeMs) noexcept { return traceAgeMs < 20000.0 ? 4.0 : 15.0; }

juce::String wholeWindowDrawMark (double ms, double graphMs, double stripMs, double contentMs)
{
    return "editor: whole-window draw " + juce::String (ms, 1) + " ms (graph " + juce::String (graphMs, 1)
         + ", strip " + juce::String (stripMs, 1) + ", background " + juce::String (contentMs, 1)
         + ", the rest is the controls)";
}

juce::String paintTimeMark (double graphMs, double stripMs, double contentMs, double timerMs)
{
    return "editor: draw graph " + juce::String (graphMs, 1) + " strip " + juce::String (stripMs, 1) + " window "
         + juce::String (contentMs, 1) + " timer " + juce::String (timerMs, 1) + " ms";
}

juce::String overlayText (float blockUs, float budgetUs, float worstBlockUs, float analysisUs, float worstAnalysisUs,
                          float evalUs, double graphMs, double stripMs, double contentMs, double paintWorstMs,
                          double timerMs)
{
    // Two decimals below 10, one from there on: 0.5 gives "0.50", 12.34 gives "12.3". The audio,
    // analysis and eval figures arrive in microseconds and are divided by 1000 first; the draw and
    // timer figures are already milliseconds.
    auto f = [] (double x) { return juce::String (x, x < 10.0 ? 2 : 1); };
    return "AUDIO " + f (blockUs / 1000.0) + "/" + f (budgetUs / 1000.0) + " MS (WORST " + f (worstBlockUs / 1000.0)
         + ")  ANALYSIS " + f (analysisUs / 1000.0) + " (" + f (worstAnalysisUs / 1000.0) + ")  EVAL "
         + f (evalUs / 1000.0) + "  DRAW G " + f (graphMs) + " S " + f (stripMs) + " W " + f (contentMs) + " ("
         + f (paintWorstMs) + ")  TIMER " + f (timerMs);
}
} // namespace vanticeditor
