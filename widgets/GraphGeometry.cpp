// The graph's plot area, its two axes, the summed response of the ten
// curve sections, where the nodes and the suggestion ring sit, and the
// graph's life: construction, parameter access and tear-down.
#include "widgets/Graph.h"

#include "engine/ParameterIds.h"

#include <algorithm>
#include <cmath>

namespace vtcui
{
namespace
{
// Has to match the factor of 1000 in hzForX, or the two directions of the axis would disagree.
constexpr float lnThousand = 6.9077554f;   // ln 1000: 20 Hz .. 20 kHz
constexpr float dbRange = 22.0f;           // +-22 dB from the middle to an edge
} // namespace

Graph::Graph (VanticAudioProcessor& processor) : proc (processor)
{
    std::fill (std::begin (postSpectrum), std::end (postSpectrum), -120.0f);
    // mouseDown hands displayCurve to designCurve without checking displayValid, so the sections
    // need defined values before the first snapshot arrives.
    for (auto& s : displayCurve.sections)
        s = VanticAudioProcessor::Curve::Section { 5, 1000.0, 0.7071, 0.0, false, 0.0 };
}

Graph::~Graph()
{
    // A graph taken away mid-drag (its window closed with the button still
    // down) never sees the mouse-up: close the gestures it opened, or the
    // undo recorder would wait for them for ever and record nothing again.
    endPressGestures();
    onBandSelected = nullptr;
    onHover = nullptr;
    onReferenceLabel = nullptr;
    onRemoveReference = nullptr;
}

//==============================================================================
juce::Rectangle<float> Graph::plotFor (int width, int height) noexcept
{
    // Each margin is taken off with its own floor at 0, so a tiny component gives an empty plot
    // and never a negative size: width 500 leaves 450, width 40 leaves 0.
    const float w = (float) std::max (0, std::max (0, width - 14) - 36);
    const float h = (float) std::max (0, std::max (0, height - 28) - 26);
    return { 14.0f, 28.0f, w, h };
}

float Graph::xForHz (juce::Rectangle<float> area, double hz) noexcept
{
    // Written as a negation so that NaN also lands on the left edge.
    if (! (hz >= 20.0))
        return area.getX();
    const float f = (float) std::min (hz, 20000.0);
    // Each decade takes a third of the width: 200 Hz gives ln 10 / ln 1000, or 0.333.
    return area.getX() + area.getWidth() * std::log (f / 20.0f) / lnThousand;
}

float Graph::yForDb (juce::Rectangle<float> area, double db) noexcept
{
    const float g = std::isfinite (db) ? std::clamp ((float) db, -dbRange, dbRange) : 0.0f;
    // The negative divisor turns the axis over, as y grows downwards: +11 dB lands a quarter of
    // the height below the top. A level that isn't finite was set to 0 and sits on the middle
    // line.
    return (area.getY() + area.getHeight() / 2.0f) + g * (area.getHeight() / 2.0f) / -dbRange;
}

float Graph::hzForX (juce::Rectangle<float> area, float x) noexcept
{
    if (! (area.getWidth() > 0.0f))
        return 20.0f;
    const float t = (x - area.getX()) / area.getWidth();
    if (! (t >= 0.0f))
        return 20.0f;
    // Halfway across gives 20 x 1000^0.5, about 632 Hz. Only the right side needs a limit here,
    // since positions left of the plot and NaN have already returned.
    return 20.0f * std::pow (1000.0f, std::min (t, 1.0f));
}

float Graph::dbForY (juce::Rectangle<float> area, float y) noexcept
{
    if (! (area.getHeight() > 0.0f))
        return 0.0f;
    const float g = (area.getY() + area.getHeight() / 2.0f - y) * dbRange / (area.getHeight() / 2.0f);
    return std::isfinite (g) ? std::clamp (g, -dbRange, dbRange) : 0.0f;
}

//==============================================================================
double Graph::curveDb (const std::array<vtc::Coeffs, 10>& coeffs, double hz, double fs) const
{
    const double w = 6.283185307179586 * hz / fs;
    const double c1 = std::cos (w), s1 = std::sin (w);
    const double c2 = std::cos (2.0 * w), s2 = std::sin (2.0 * w);
    double sum = 0.0;
    for (const auto& k : coeffs)
    {
        const double nr = k.b0 + k.b1 * c1 + k.b2 * c2;
        // Both imaginary parts carry the opposite sign to the usual form; the squares below make
        // that irrelevant.
        const double ni = k.b1 * s1 + k.b2 * s2;
        const double dr = 1.0 + k.a1 * c1 + k.a2 * c2;
        const double di = k.a1 * s1 + k.a2 * s2;
        const double num = nr * nr + ni * ni;
        // The two floors prevent a division by zero and a logarithm of zero; a section that passes
        // nothing counts as -300 dB.
        const double den = std::max (dr * dr + di * di, 1.0e-30);
        sum += 10.0 * std::log10 (std::max (num / den, 1.0e-30));
    }
    return sum;
}

double Graph::sampleRate() const
{
    const double fs = proc.getSampleRate();
    return fs > 0.0 ? fs : 48000.0;
}

juce::Point<float> Graph::nodePos (int node, const VanticAudioProcessor::Curve& curve) const
{
    node = std::clamp (node, 0, 7);
    const auto& s = curve.sections[node == 7 ? 8 : node];
    const bool filter = node >= 6;

    double g = 0.0;
    // A band sits on the sum of all sections, so a neighbour's boost lifts its node as well, and a
    // band that is off still follows the curve.
    if (! filter || s.on)
        g = curveDb (VanticAudioProcessor::designCurve (curve, sampleRate()), s.hz, sampleRate());

    const float inset = filter ? 8.0f : 6.0f;
    // Keeps nodes at extreme levels wholly inside the plot, where they can still be grabbed.
    const float lo = plot.getY() + inset;
    const float hi = plot.getBottom() - inset;
    const float y = yForDb (plot, g);
    // A plot too short for both insets has no room to hold the node in: it
    // sits in the middle.
    return { xForHz (plot, s.hz), lo <= hi ? std::clamp (y, lo, hi) : plot.getCentreY() };
}

juce::Point<float> Graph::ringPos (const vtc::Verdict& v) const
{
    const bool filterMove = v.kind == 3 || v.kind == 4;
    return { xForHz (plot, v.hz), yForDb (plot, filterMove ? -3.0 : (double) v.gainDb) };
}

int Graph::ringAt (juce::Point<float> p) const
{
    if (! ringsShown)
        return -1;
    for (int v = 0; v < 3; ++v)
    {
        const auto& verdict = verdicts[(size_t) v];
        // Only the slot the strip currently shows can be hit, so rings of other suggestions never
        // answer even where they would overlap.
        if (! verdict.valid || verdict.infoOnly || currentVerdict != v)
            continue;
        const auto c = ringPos (verdict);
        if (std::hypot (p.x - c.x, p.y - c.y) < 14.0f)
            return v;
    }
    return -1;
}

bool Graph::isActive (int node) const
{
    if (node >= 6)
        return node <= 7;
    if (node < 0)
        return false;
    // Being selected or dragged keeps a band pickable while its gain passes through 0. Without
    // either, a band under 0.05 dB with DYN off disappears, and by the same limit addBandAt may
    // reuse it.
    return node == selectedBand || node == dragNode
        || value (vantic::bandId (node, "dyn")) > 0.5f
        || std::abs (value (vantic::bandId (node, "gain"))) >= 0.05f;
}

//==============================================================================
juce::RangedAudioParameter* Graph::param (const juce::String& id) const
{
    return proc.apvts.getParameter (id);
}

float Graph::value (const juce::String& id) const
{
    const auto* v = proc.apvts.getRawParameterValue (id);
    return v != nullptr ? v->load() : 0.0f;
}

// Opens no gesture itself, so the caller must hold one on this parameter, as mouseDrag does
// through beginPressGesture. An unknown ID is ignored.
void Graph::set (const juce::String& id, float v)
{
    if (! std::isfinite (v))
        return;
    if (auto* p = param (id))
        p->setValueNotifyingHost (p->convertTo0to1 (v));
}

void Graph::setInGesture (const juce::String& id, float v)
{
    // Checked before the gesture begins, so a rejected value doesn't leave an empty gesture
    // behind.
    if (! std::isfinite (v))
        return;
    if (auto* p = param (id))
    {
        p->beginChangeGesture();
        p->setValueNotifyingHost (p->convertTo0to1 (v));
        p->endChangeGesture();
    }
}
} // namespace vtcui
