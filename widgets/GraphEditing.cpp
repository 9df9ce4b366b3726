// Editing on the graph: picking nodes, dragging bands and filters, adding a
// free band by a click on the curve, the wheel for width, double-clicks,
// dragging off to reset, and the node tooltip. Every change goes through the
// processor's parameters inside gestures, so the undo recorder makes steps.
#include "widgets/Graph.h"

#include "engine/BandSpec.h"
#include "engine/ParameterIds.h"

#include <cmath>
#include <utility>

namespace vtcui
{
namespace
{
// Only 6 and 7 are meaningful here, since every node other than 6 gets the low-pass prefix: (7,
// "freq") gives "lp_freq".
juce::String filterId (int node, const char* name)
{
    return juce::String (node == 6 ? "hp_" : "lp_") + name;
}

// Rounds to 0.1 dB, halves away from zero.
float tenth (float db) { return (float) (std::round ((double) db * 10.0) / 10.0); }

constexpr float pickRadiusSquared = 324.0f;   // 18 px
constexpr juce::uint32 messageMs = 2500;
constexpr juce::uint32 addedGuardMs = 600;
} // namespace

// nodePos and ringPos read plot too, so a handler calls this before any hit test. Only an empty
// plot is filled in here; a later resize is picked up by paint.
bool Graph::handlersPlot()
{
    if (plot.isEmpty())
        plot = plotFor (getWidth(), getHeight());
    return plot.getWidth() > 0.0f && plot.getHeight() > 0.0f;
}

// Measures against the processor's current curve, not the eased one on screen. The nearest active
// node within the radius wins, and on a tie the lower number stays because the comparison is
// strict.
int Graph::pick (juce::Point<float> p)
{
    const auto curve = proc.readCurve();
    int best = -1;
    float bestDistance = pickRadiusSquared;
    for (int n = 0; n < 8; ++n)
    {
        if (! isActive (n))
            continue;
        const auto d = nodePos (n, curve).getDistanceSquaredFrom (p);
        if (d < bestDistance)
        {
            bestDistance = d;
            best = n;
        }
    }
    return best;
}

// There are two slots because a band drag holds frequency and gain open together, while a filter
// drag holds only frequency. An unknown ID, or a call with both slots taken, opens nothing, so
// each begun gesture has a slot to end it from.
void Graph::beginPressGesture (const juce::String& id)
{
    if (auto* p = param (id))
    {
        for (auto*& slot : pressGestures)
            if (slot == nullptr)
            {
                p->beginChangeGesture();
                slot = p;
                return;
            }
    }
}

// Each slot is emptied before its gesture ends, so calling this again is harmless: a new press,
// the end of a drag and the destructor all do so without checking first.
void Graph::endPressGestures()
{
    for (auto*& slot : pressGestures)
        if (auto* p = std::exchange (slot, nullptr))
            p->endChangeGesture();
}

//==============================================================================
void Graph::mouseMove (const juce::MouseEvent& e)
{
    if (! handlersPlot())
        return;
    const int node = pick (e.position);
    if (node != hoverNode)
    {
        hoverNode = node;
        repaint();
    }
    setMouseCursor (node >= 0 ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);

    // Nodes take precedence: a ring counts as hovered only when no node is within reach.
    const int ring = node < 0 ? ringAt (e.position) : -1;
    if (ring != hoverRing)
    {
        hoverRing = ring;
        repaint();
        if (onHover)
            onHover (ring);
    }
}

void Graph::mouseExit (const juce::MouseEvent&)
{
    hoverNode = -1;
    if (hoverRing >= 0)
    {
        hoverRing = -1;
        if (onHover)
            onHover (-1);
    }
    repaint();
}

void Graph::mouseDown (const juce::MouseEvent& e)
{
    // A press that arrives while another is still open (it never saw its
    // mouse-up) closes the old one's gestures first.
    endPressGestures();
    dragNode = -1;
    filterDragged = false;
    draggedOff = false;
    if (! handlersPlot())
        return;

    const auto p = e.position;
    dragNode = pick (p);

    // The click count keeps the second press of a double-click from adding another band;
    // mouseDoubleClick deals with that one.
    if (dragNode < 0 && e.getNumberOfClicks() == 1 && plot.contains (p))
    {
        // Only a click close to the curve as it is drawn adds a band.
        const double fs = sampleRate();
        const double db = curveDb (VanticAudioProcessor::designCurve (displayCurve, fs), hzForX (plot, p.x), fs);
        if (std::abs (p.y - yForDb (plot, db)) <= 9.0f)
        {
            const int b = addBandAt (p, true);
            if (b >= 0)
            {
                // The new band becomes the dragged node, so the same press can go on to move it.
                // The slot and time are kept for mouseDoubleClick.
                dragNode = b;
                addedBand = b;
                addedAtMs = juce::Time::getMillisecondCounter();
            }
        }
    }

    // A press that hits nothing passes -1 and so clears the selection.
    if (onBandSelected)
        onBandSelected (dragNode);

    // These gestures open only after addBandAt has closed its own on the same parameters; opened
    // earlier, they would nest. The gain is also read after the add, so a new band's drag starts
    // from 0.1 dB.
    if (dragNode >= 0 && dragNode < 6)
    {
        beginPressGesture (vantic::bandId (dragNode, "freq"));
        beginPressGesture (vantic::bandId (dragNode, "gain"));
        gainAtPress = value (vantic::bandId (dragNode, "gain"));
        dbAtPress = dbForY (plot, p.y);
    }
    else if (dragNode >= 6)
    {
        beginPressGesture (filterId (dragNode, "freq"));
    }
}

void Graph::mouseDrag (const juce::MouseEvent& e)
{
    if (dragNode < 0 || ! handlersPlot())
        return;

    const auto p = e.position;
    const bool off = p.y < plot.getY() - 6.0f || p.y > plot.getBottom() + 6.0f
                  || p.x < plot.getX() - 6.0f || p.x > plot.getRight() + 6.0f;
    if (off != draggedOff)
    {
        draggedOff = off;
        repaint();
    }
    // Outside the plot the parameters keep their last values. Coming back resumes smoothly,
    // because the gain is worked out from the press point and not from the previous event.
    if (draggedOff)
        return;

    const float f = hzForX (plot, p.x);
    if (dragNode < 6)
    {
        const float factor = brellin::spec (dragNode).role == 1 ? 1.0f : 2.0f;
        set (vantic::bandId (dragNode, "freq"), f);
        // The change is relative to the press, so a node grabbed off-centre doesn't jump in level.
        // Pressed at +0.5 dB with a gain of 1.0 and dragged to +3.5 dB, a band gets 4.0 with
        // factor 1 and 7.0 with factor 2.
        set (vantic::bandId (dragNode, "gain"), tenth (gainAtPress + (dbForY (plot, p.y) - dbAtPress) * factor));
    }
    else
    {
        filterDragged = true;
        // Position decides the switch: the high-pass is on above 21 Hz and the low-pass below 19.5
        // kHz, so pushing either to its outer edge turns it off. The switch is written only when
        // it flips, in its own gesture, as the press opened one for frequency alone.
        const bool wantOn = dragNode == 6 ? f > 21.0f : f < 19500.0f;
        const bool isOn = value (filterId (dragNode, "on")) > 0.5f;
        if (wantOn != isOn)
            setInGesture (filterId (dragNode, "on"), wantOn ? 1.0f : 0.0f);
        set (filterId (dragNode, "freq"), f);
    }
    repaint();
}

void Graph::mouseUp (const juce::MouseEvent&)
{
    if (dragNode < 0)
        return;
    finishDrag();
}

void Graph::finishDrag()
{
    // Closed first, because restFilter and removeBand open their own gestures on the same
    // parameters.
    endPressGestures();
    const int node = std::exchange (dragNode, -1);
    if (node >= 6)
    {
        // Needing filterDragged means a plain click on a filter that is off leaves its frequency
        // alone.
        if (draggedOff || (filterDragged && value (filterId (node, "on")) < 0.5f))
            restFilter (node);
    }
    else if (draggedOff)
    {
        removeBand (node);
    }
    draggedOff = false;
    repaint();
}

void Graph::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! handlersPlot())
        return;
    const auto p = e.position;
    const int node = pick (p);

    if (node >= 6)
    {
        if (value (filterId (node, "on")) > 0.5f)
        {
            restFilter (node);
        }
        else
        {
            // The frequency is set before the switch, so the high-pass comes on at 75 Hz and not
            // at its old place. The low-pass keeps the frequency it has.
            if (node == 6)
                setInGesture ("hp_freq", 75.0f);
            setInGesture (filterId (node, "on"), 1.0f);
            if (onBandSelected)
                onBandSelected (node);
            repaint();
        }
    }
    else if (node >= 0)
    {
        // The first click of this double-click added the band: keep it.
        const bool justAdded = node == addedBand && juce::Time::getMillisecondCounter() - addedAtMs < addedGuardMs;
        if (! justAdded)
            removeBand (node);
    }
    else if (plot.contains (p) && ringAt (p) < 0)
    {
        addBandAt (p, false);
    }
}

void Graph::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The wheel never reaches the parent, over a node or not.
    if (! handlersPlot())
        return;
    const int node = pick (e.position);
    if (node < 0 || node >= 6)
        return;
    const auto id = vantic::bandId (node, "width");
    // Width is an exponent of two, so the limits mean half to double. A deltaY of 0.25 lowers it
    // by 0.2, about x0.87, as a complete gesture per wheel event.
    setInGesture (id, juce::jlimit (-1.0f, 1.0f, value (id) + wheel.deltaY * -0.8f));
}

//==============================================================================
int Graph::addBandAt (juce::Point<float> p, bool fromClick)
{
    if (! handlersPlot())
        return -1;
    const float f = hzForX (plot, p.x);

    int best = -1;
    double bestOctaves = 0.0;
    for (int b = 0; b < 6; ++b)
    {
        // Free means DYN off and a gain that rounds to nothing; the band's switch is not
        // consulted, which is why it is turned on below. A free band also has to reach f, between
        // its first and last detents.
        const bool isFree = value (vantic::bandId (b, "dyn")) <= 0.5f
                       && std::abs (value (vantic::bandId (b, "gain"))) < 0.05f;
        const auto& row = brellin::spec (b);
        if (! isFree || f < row.detents[0] || f > row.detents[6])
            continue;
        // The floor of 10 Hz keeps the logarithm finite should the frequency read as 0. Distance
        // is in octaves: for a click at 1 kHz, a band at 500 Hz (1 octave) beats one at 4 kHz (2
        // octaves).
        const double current = std::max (10.0, (double) value (vantic::bandId (b, "freq")));
        const double octaves = std::abs (std::log2 (current / f));
        if (best < 0 || octaves < bestOctaves)
        {
            best = b;
            bestOctaves = octaves;
        }
    }

    if (best < 0)
    {
        message = "No free band reaches here. Double-click one to remove it.";
        messageUntilMs = juce::Time::getMillisecondCounter() + messageMs;
        repaint();
        return -1;
    }

    // Just above the 0.05 dB limit used by isActive and the free test, so the new band stays
    // visible and taken while changing the sound very little.
    float gain = 0.1f;
    if (! fromClick)
    {
        gain = tenth (juce::jlimit (-22.0f, 22.0f, dbForY (plot, p.y)));
        // A double-click close to the 0 dB line still gives a clear move: +0.2 becomes +0.5 and
        // -0.3 becomes -0.5.
        if (std::abs (gain) < 0.5f)
            gain = gain >= 0.0f ? 0.5f : -0.5f;
    }
    setInGesture (vantic::bandId (best, "on"), 1.0f);
    setInGesture (vantic::bandId (best, "freq"), f);
    setInGesture (vantic::bandId (best, "gain"), gain);
    if (onBandSelected)
        onBandSelected (best);
    repaint();
    return best;
}

// With gain and DYN cleared the band counts as free again, and its kept frequency is what
// addBandAt measures the next distance from.
void Graph::removeBand (int band)
{
    if (band < 0 || band >= 6)
        return;
    // A removed band is left switched on, flat, with its frequency and width.
    setInGesture (vantic::bandId (band, "gain"), 0.0f);
    setInGesture (vantic::bandId (band, "dyn"), 0.0f);
    setInGesture (vantic::bandId (band, "on"), 1.0f);
    if (onBandSelected)
        onBandSelected (-1);
    repaint();
}

void Graph::restFilter (int node)
{
    if (node != 6 && node != 7)
        return;
    // Switching off first means the frequency jump happens with the filter already off. Both rest
    // frequencies lie inside the limits mouseDrag uses, so a small drag from rest turns the filter
    // on again.
    setInGesture (filterId (node, "on"), 0.0f);
    setInGesture (filterId (node, "freq"), node == 6 ? 30.0f : 18000.0f);
    repaint();
}

//==============================================================================
juce::String Graph::getTooltip()
{
    // Filters and empty areas give no text; only bands are described.
    if (hoverNode < 0 || hoverNode >= 6)
        return {};
    const int n = hoverNode;
    const float hz = value (vantic::bandId (n, "freq"));
    const float gain = value (vantic::bandId (n, "gain"));
    const float width = value (vantic::bandId (n, "width"));

    juce::String s = "Band " + juce::String (n + 1) + ": ";
    // 2500 reads "2.50 kHz" and 440 reads "440 Hz". The unit is chosen before rounding, so 999.6
    // reads "1000 Hz".
    s << (hz >= 1000.0f ? juce::String (hz / 1000.0f, 2) + " kHz"
                        : juce::String ((int) std::round (hz)) + " Hz");
    s << ", " << (gain > 0.0f ? "+" : "") << juce::String (gain, 1) << " dB, width ";
    // The stored exponent is shown as a factor: 0.5 reads "x1.41" and -1 reads "x0.50".
    s << (std::abs (width) < 0.005f ? juce::String ("as the brellin") : "x" + juce::String (std::pow (2.0f, width), 2));
    if (value (vantic::bandId (n, "on")) < 0.5f)
        s << " (off)";
    s << ".";
    if (value (vantic::bandId (n, "dyn")) > 0.5f)
        s << " DYN: the ring is its set gain, the small dot where it is now; it glows while DYN is cutting.";
    s << " Drag to move, scroll for width, double-click or drag off to remove.";
    return s;
}
} // namespace vtcui
