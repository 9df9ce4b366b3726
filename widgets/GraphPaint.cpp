// Painting the graph: face, grid and labels, the music shadow levelled by
// its smoothed median, the dashed reference shape, the EQ curve (and the
// set curve while a band's DYN works), the suggestion ring, the nodes with
// their labels, the drag readout, the transient message and the waiting
// text. Only the level (levelRef, lastLevelMs) lasts from one paint to the
// next; everything else is drawn from what stands now.
#include "widgets/Graph.h"

#include "engine/ParameterIds.h"
#include "insights/InsightsTexts.h"
#include "kit/Fonts.h"
#include "kit/SketchCircle.h"
#include "widgets/ConsolePalette.h"
#include "widgets/DiagPaint.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vtcui
{
namespace col = brellinui::col;

namespace
{
// Point j of 0 to 300 falls at j / 300 of the width, so 301 points land exactly on 20 Hz and 20
// kHz. paintCurves writes the 300 out by hand; change both together.
constexpr int curvePoints = 301;

juce::Colour ink (int alpha) { return col::chartInk.withAlpha ((juce::uint8) alpha); }

void drawBox (juce::Graphics& g, const juce::String& s, juce::Rectangle<float> box, const juce::Font& font,
              juce::Colour colour, juce::Justification just = juce::Justification::centred)
{
    g.setFont (font);
    g.setColour (colour);
    g.drawText (s, box, just, false);
}

// Start at the first point; a quadratic to each midpoint with the previous
// point as control; a line to the last. Fewer than two points: empty.
juce::Path smoothPath (const juce::Point<float>* pts, size_t n)
{
    // The curve touches only the first and last points and otherwise passes through the midpoints,
    // so a sharp single-point peak is drawn lower than its value.
    juce::Path path;
    if (n < 2)
        return path;
    // Each quadratic takes about five stored floats, so the path is sized once instead of growing
    // while it is built.
    path.preallocateSpace ((int) n * 5 + 8);
    path.startNewSubPath (pts[0]);
    for (size_t k = 1; k < n; ++k)
        path.quadraticTo (pts[k - 1], (pts[k - 1] + pts[k]) * 0.5f);
    path.lineTo (pts[n - 1]);
    return path;
}

// Display spectrum point i lies at 20 x 1000^(i/512) Hz.
float spectrumHz (int i) { return 20.0f * std::pow (1000.0f, (float) i / 512.0f); }
// Adds 4.5 dB per octave around 1 kHz: 2 kHz gains 4.5 dB and 500 Hz loses 4.5 dB. A spectrum
// falling at that slope is therefore drawn level.
float tilt (float hz) { return 4.5f * std::log2 (hz / 1000.0f); }

// Needs n above 0 and reorders values in place, so callers pass a scratch array. For an even n it
// gives the upper of the two middle values: of four, the third smallest.
float medianOf (float* values, size_t n)
{
    std::nth_element (values, values + n / 2, values + n);
    return values[n / 2];
}

// The reference's first curve read at a frequency, on its 1/24-octave grid
// from 30 Hz, linear between grid points.
float referenceAt (const vtc::ReferenceProfile& r, float hz)
{
    // Limiting the count keeps the reads below inside medianDb whatever the profile says.
    const int points = std::min (r.points, vtc::ReferenceProfile::maxPoints);
    if (points < 2)
        return 0.0f;
    // The position on the grid: 60 Hz is one octave above 30 Hz and gives 24. Frequencies outside
    // the grid read its end points, and the floor of 1 Hz keeps the logarithm's argument positive.
    const float q = juce::jlimit (0.0f, (float) (points - 1), 24.0f * std::log2 (std::max (1.0f, hz) / 30.0f));
    // Stopping at the last but one point keeps k + 1 in range. At the very end q - k is 1, so the
    // last point comes out exactly.
    const int k = std::min ((int) q, points - 2);
    return r.medianDb[k] + (r.medianDb[k + 1] - r.medianDb[k]) * (q - (float) k);
}
} // namespace

//==============================================================================
juce::String Graph::readoutText (double hz, float gainDb)
{
    // Gains up to 0.04 dB get no plus, as at one decimal they would read "+0.0". Negative gains
    // bring their own minus sign.
    return vtc::hzText ((float) hz).toUpperCase() + "  " + (gainDb > 0.04f ? "+" : "") + juce::String (gainDb, 1)
         + " DB";
}

void Graph::paint (juce::Graphics& g)
{
    // The object needs its name to last until paint returns; an unnamed temporary would end on
    // this line.
    const DiagPaint timing (diagGraphMs);
    // Every painter below measures from plot, so it must follow the current size before any of
    // them runs.
    plot = plotFor (getWidth(), getHeight());

    const float w = (float) getWidth(), h = (float) getHeight();
    g.setGradientFill (juce::ColourGradient (col::faceTop, w / 2.0f, 0.0f, col::faceBot, w / 2.0f, h, false));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 3.0f);

    // Later layers cover earlier ones. paintCurves must also come before paintNodes, because it
    // fills displayCurve when that is not valid and the nodes are placed from it.
    paintGrid (g);
    paintMusic (g);
    paintCurves (g);
    paintRing (g);
    paintNodes (g);

    // This box sits 22 px plus 2% of the plot's height below the waiting text. Both are 20 px
    // high, so they don't overlap when shown together.
    if (juce::Time::getMillisecondCounter() < messageUntilMs)
        drawBox (g, message.toUpperCase(),
                 { plot.getX() + (plot.getWidth() - 420.0f) / 2.0f,
                   plot.getY() + (plot.getHeight() - 20.0f) / 2.0f - 0.3f * plot.getHeight() + 22.0f, 420.0f, 20.0f },
                 tolvikui::sans (10.0f, 2, 0.06f), col::chartInk);

    if (! hasSignal)
        drawBox (g, "WAITING FOR AUDIO",
                 { plot.getX() + (plot.getWidth() - 200.0f) / 2.0f,
                   plot.getY() + (plot.getHeight() - 20.0f) / 2.0f - 0.32f * plot.getHeight(), 200.0f, 20.0f },
                 tolvikui::sans (10.0f, 2, 0.1f), ink (128));
}

void Graph::paintGrid (juce::Graphics& g)
{
    {
        // The clip ends with this block, because the labels drawn after it lie outside the plot.
        const juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (plot.toNearestInt());

        g.setColour (ink (28));
        for (double decade : { 10.0, 100.0, 1000.0, 10000.0 })
            for (int m = 1; m <= 9; ++m)
            {
                const double f = m * decade;
                // Of the multiples 1 to 9 of each decade, this drops 10 Hz and everything from 30
                // kHz up. Moving left by 0.4 centres the 0.8 px line on its frequency.
                if (f >= 20.0 && f <= 20000.0)
                    g.fillRect (xForHz (plot, f) - 0.4f, plot.getY(), 0.8f, plot.getHeight());
            }
        // Zero is left out here and drawn afterwards, stronger and thicker, over the vertical
        // lines.
        for (int db : { 3, 6, 9, 12, 15, 18 })
            for (int sign : { 1, -1 })
                g.fillRect (plot.getX(), yForDb (plot, sign * db), plot.getWidth(), 0.8f);

        g.setColour (ink (102));
        g.fillRect (plot.getX(), yForDb (plot, 0.0), plot.getWidth(), 1.1f);
    }

    const auto freqFont = tolvikui::sans (11.0f, 0, 0.02f);
    const std::pair<double, const char*> freqLabels[] = { { 50.0, "50" }, { 100.0, "100" }, { 200.0, "200" },
                                                          { 500.0, "500" }, { 1000.0, "1k" }, { 2000.0, "2k" },
                                                          { 5000.0, "5k" }, { 10000.0, "10k" } };
    for (const auto& [f, label] : freqLabels)
        drawBox (g, label, { xForHz (plot, f) - 18.0f, plot.getBottom() + 3.0f, 36.0f, 16.0f }, freqFont, ink (178));

    const auto levelFont = tolvikui::sans (10.5f, 0, 0.0f);
    const std::pair<double, const char*> levelLabels[] = { { 12.0, "+12" }, { 0.0, "0" }, { -12.0, "-12" } };
    for (const auto& [db, label] : levelLabels)
        drawBox (g, label, { plot.getRight() + 3.0f, yForDb (plot, db) - 7.0f, 28.0f, 14.0f }, levelFont, ink (153),
                 juce::Justification::centredLeft);

    const auto sectionFont = tolvikui::sans (11.0f, 2, 0.12f);
    const float top = plot.getY() - 21.0f;
    // The same 250 and 2500 Hz limits choose the name in noteText::regionLabel, so a change here
    // must be made there too.
    const float x20 = xForHz (plot, 20.0), x250 = xForHz (plot, 250.0), x2500 = xForHz (plot, 2500.0);
    drawBox (g, "BASS", { x20, top, x250 - x20, 16.0f }, sectionFont, ink (166));
    drawBox (g, "MIDDLE", { x250, top, x2500 - x250, 16.0f }, sectionFont, ink (166));
    drawBox (g, "TREBLE", { x2500, top, plot.getRight() - x2500, 16.0f }, sectionFont, ink (166));
    g.setColour (ink (64));
    g.fillRect (x250, plot.getY() - 17.0f, 1.0f, 9.0f);
    g.fillRect (x2500, plot.getY() - 17.0f, 1.0f, 9.0f);
}

void Graph::paintMusic (juce::Graphics& g)
{
    // Without a signal the level is not updated either, so it resumes from where it stood.
    if (! hasSignal)
        return;

    const juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (plot.toNearestInt());

    // The level: the median of the tilted spectrum over 100 Hz .. 8 kHz. A
    // rise glides in 0.6 s, a fall in 2.5 s; a jump of more than 24 dB up
    // is taken at once.
    float tilted[256], mids[256];
    size_t midCount = 0;
    for (int i = 0; i < 512; i += 2)
    {
        const float f = spectrumHz (i);
        // Every second display point is used, which gives 256 values from 512.
        tilted[i / 2] = postSpectrum[i] + tilt (f);
        // Points 120 to 444 pass, 163 values in all. The count is odd, so the median is the true
        // middle one. Leaving out the extremes keeps deep bass and the top octave from moving the
        // level.
        if (f >= 100.0f && f <= 8000.0f)
            mids[midCount++] = tilted[i / 2];
    }
    if (midCount > 0)
    {
        const float m = medianOf (mids, midCount);
        const double now = juce::Time::getMillisecondCounterHiRes();
        // The step is held to half a second, so after a long gap between paints a rise covers
        // about 57% of the distance and a fall about 18%, instead of jumping.
        const double dt = lastLevelMs == 0.0 ? 1.0 : juce::jlimit (0.0, 0.5, (now - lastLevelMs) / 1000.0);
        lastLevelMs = now;
        // A level under -500 counts as not yet set and takes the median directly, as does a jump
        // of more than 24 dB.
        if (levelRef < -500.0f || m > levelRef + 24.0f)
            levelRef = m;
        else
            levelRef += (m - levelRef) * (float) (1.0 - std::exp (-dt / (m > levelRef ? 0.6 : 2.5)));
    }
    const float base = levelRef;

    // The base level at mid-height, 70 dB across the plot.
    const auto yForLevel = [&] (float level)
    {
        // A value 7 dB above the base sits at 0.6 of the height. Anything beyond 35 dB either way
        // is held at the plot's edge.
        const float t = juce::jlimit (0.0f, 1.0f, (level - base) / 70.0f + 0.5f);
        return plot.getBottom() - t * plot.getHeight();
    };

    juce::Point<float> pts[256];
    for (int i = 0; i < 512; i += 2)
        pts[i / 2] = { plot.getX() + plot.getWidth() * (float) i / 512.0f, yForLevel (tilted[i / 2]) };
    const auto shadow = smoothPath (pts, 256);
    // The fill is closed along the bottom on a copy, so the stroke below follows only the spectrum
    // and draws no line down the sides or along the base.
    auto fill = shadow;
    fill.lineTo (plot.getRight(), plot.getBottom());
    fill.lineTo (plot.getX(), plot.getBottom());
    fill.closeSubPath();
    g.setColour (ink (20));
    g.fillPath (fill);
    g.setColour (ink (61));
    g.strokePath (shadow, juce::PathStrokeType (0.9f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // The reference's shape on the music's scale, for whole-mix focuses
    // (Mix, Drum Bus, Keys), shifted by the median difference between the
    // music and the reference over 100 Hz .. 8 kHz.
    std::shared_ptr<vtc::ReferenceProfile> ref;
    {
        // The lock is held only while the pointer is copied. The copy keeps this profile alive for
        // the whole paint, even if the processor puts another in its place.
        const juce::SpinLock::ScopedLockType hold (proc.referenceLock);
        ref = proc.reference;
    }
    const int focus = juce::jlimit (0, 7, (int) value ("focus"));
    // 0xC1 has bits 0, 6 and 7 set, so those focus values pass: shifting by 6 leaves 3, which is
    // odd, while shifting by 5 leaves 6, which is even. The limit above keeps the shift within the
    // mask's eight bits.
    const bool wholeMix = ((0xC1 >> focus) & 1) != 0;
    if (ref == nullptr || ! wholeMix || ! proc.referenceLineShown())
        return;

    float diffs[256];
    size_t diffCount = 0;
    for (int i = 0; i < 512; i += 2)
    {
        const float f = spectrumHz (i);
        // Neither side is tilted here, since the same tilt on both would cancel out.
        if (f >= 100.0f && f <= 8000.0f)
            diffs[diffCount++] = postSpectrum[i] - referenceAt (*ref, f);
    }
    if (diffCount == 0)
        return;
    // With the median, a few strong peaks in the music barely move the whole reference line; a
    // mean would follow them.
    const float offset = medianOf (diffs, diffCount);
    const int points = std::min (ref->points, vtc::ReferenceProfile::maxPoints);
    // The frequency of the last grid point. Past it referenceAt would only repeat its end value,
    // so the line stops there.
    const float topHz = 30.0f * std::pow (2.0f, (float) (points - 1) / 24.0f);

    size_t n = 0;
    for (int i = 0; i < 512; i += 2)
    {
        const float f = spectrumHz (i);
        // pts can be overwritten because shadow has already been built from it. With fewer than
        // two profile points nothing passes this test and the path stays empty.
        if (f >= 30.0f && f <= topHz)
            pts[n++] = { plot.getX() + plot.getWidth() * (float) i / 512.0f,
                         yForLevel (referenceAt (*ref, f) + offset + tilt (f)) };
    }
    const auto line = smoothPath (pts, n);
    if (line.isEmpty())
        return;
    juce::Path dashed;
    const float dashes[] = { 5.0f, 4.0f };
    // The dashes come back as outlines, 5 px drawn and 4 px open, which is why they are filled and
    // not stroked.
    juce::PathStrokeType (1.3f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createDashedStroke (dashed, line, dashes, 2);
    g.setColour (col::refInk.withAlpha ((juce::uint8) 204));
    g.fillPath (dashed);
}

void Graph::paintCurves (juce::Graphics& g)
{
    // The curve is fetched here only while it is marked invalid; otherwise the one already held is
    // drawn as it stands.
    if (! displayValid)
    {
        displayCurve = proc.readCurve();
        displayValid = true;
    }

    const juce::Graphics::ScopedSaveState clip (g);
    // The extra 2 px keep the 2 px line whole where it runs along the plot's edge.
    g.reduceClipRegion (plot.expanded (2.0f).toNearestInt());

    const double fs = sampleRate();
    // Designs the filters once per curve, then reads their combined gain at each point. The design
    // and the reading must use the same sample rate. Point 100 of 300 is 200 Hz, point 200 is 2
    // kHz.
    const auto sample = [&] (const VanticAudioProcessor::Curve& curve)
    {
        const auto coeffs = VanticAudioProcessor::designCurve (curve, fs);
        juce::Point<float> pts[curvePoints];
        for (int j = 0; j < curvePoints; ++j)
        {
            const double f = 20.0 * std::pow (1000.0, j / 300.0);
            pts[j] = { plot.getX() + (float) j * plot.getWidth() / 300.0f, yForDb (plot, curveDb (coeffs, f, fs)) };
        }
        return smoothPath (pts, curvePoints);
    };

    // While a band's DYN is on, a dashed curve shows the gains it was set to.
    auto setCurve = displayCurve;
    bool dynOn = false;
    // Only the gains of bands that are on and have DYN on are replaced by their parameters. All
    // other sections stay equal, so the two curves part only where such a band's gain differs from
    // its setting.
    for (int b = 0; b < 6; ++b)
        if (value (vantic::bandId (b, "dyn")) > 0.5f && displayCurve.sections[b].on)
        {
            dynOn = true;
            setCurve.sections[b].gainDb = value (vantic::bandId (b, "gain"));
        }
    // Drawn before the solid curve, so that the solid one stays on top where they meet.
    if (dynOn)
    {
        juce::Path dashed;
        const float dashes[] = { 4.0f, 3.0f };
        juce::PathStrokeType (1.1f).createDashedStroke (dashed, sample (setCurve), dashes, 2);
        g.setColour (col::redInk.withAlpha ((juce::uint8) 115));
        g.fillPath (dashed);
    }

    g.setColour (col::redInk);
    g.strokePath (sample (displayCurve),
                  juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void Graph::paintRing (juce::Graphics& g)
{
    if (! ringsShown)
        return;
    for (int v = 0; v < 3; ++v)
    {
        const auto& verdict = verdicts[(size_t) v];
        // At most one ring is drawn, that of the current verdict, and none for a verdict that only
        // informs.
        if (! verdict.valid || verdict.infoOnly || currentVerdict != v)
            continue;
        const auto c = ringPos (verdict);
        // The ring lights up whether its verdict is being heard or is pointed at in the strip or
        // on the graph.
        const bool lit = heardVerdict == v || stripHover == v || hoverRing == v;
        if (lit)
        {
            g.setColour (col::redInk.withAlpha ((juce::uint8) 31));
            g.fillEllipse (juce::Rectangle<float> (30.0f, 30.0f).withCentre (c));
        }
        tolvikui::sketchCircle (g, c, 14.0f, ink (lit ? 230 : 166), 1.2f, 11 + v, 0);
        g.setColour (col::chartInk);
        g.fillEllipse (juce::Rectangle<float> (4.0f, 4.0f).withCentre (c));
    }
}

void Graph::paintNodes (juce::Graphics& g)
{
    // Nodes 0 to 5 are the bands, 6 the HPF and 7 the LPF. An inactive node gets no position, so
    // active must be tested before pos is read.
    juce::Point<float> pos[8];
    bool active[8];
    for (int n = 0; n < 8; ++n)
    {
        active[n] = isActive (n);
        if (active[n])
            pos[n] = nodePos (n, displayCurve);
    }

    // Labels go above their nodes, left to right, unless the box would
    // overlap the last one placed above: then below.
    bool below[6] {};
    {
        int order[6];
        int count = 0;
        for (int b = 0; b < 6; ++b)
            if (active[b])
                order[count++] = b;
        // By x, ties by band number (insertion keeps the band order).
        for (int k = 1; k < count; ++k)
            for (int j = k; j > 0 && pos[order[j]].x < pos[order[j - 1]].x; --j)
                std::swap (order[j], order[j - 1]);
        juce::Rectangle<float> last;
        for (int k = 0; k < count; ++k)
        {
            const int b = order[k];
            const juce::Rectangle<float> box { pos[b].x - 22.0f, pos[b].y - 30.0f, 44.0f, 18.0f };
            // A label sent below does not replace last. With nodes at x 100, 130 and 160 on one
            // height, the second overlaps the first and goes below; the third is tested against
            // the first and stays above.
            if (! last.isEmpty() && last.intersects (box))
                below[b] = true;
            else
                last = box;
        }
    }

    const auto labelFont = tolvikui::sans (11.0f, 2, 0.06f);
    for (int n = 0; n < 8; ++n)
    {
        if (! active[n])
            continue;
        const auto p = pos[n];
        const bool emphasised = n == hoverNode || n == selectedBand || n == dragNode;
        // Node numbers match section numbers except for the LPF, whose node 7 reads section 8.
        const bool on = displayCurve.sections[n == 7 ? 8 : n].on;
        const auto circle = [p] (float across) { return juce::Rectangle<float> (across, across).withCentre (p); };

        // A node dragged off shows only a faint circle and the word; the continue skips its usual
        // drawing.
        if (n == dragNode && draggedOff)
        {
            g.setColour (ink (128));
            g.drawEllipse (circle (12.0f), 1.0f);
            drawBox (g, "REMOVE", { p.x - 40.0f, p.y - 30.0f, 80.0f, 16.0f }, labelFont, col::chartInk);
            continue;
        }

        // The two filters leave the loop here, before the band parameters are read. Their labels
        // lean inwards: the HPF box reaches 26 px to the right of its node, the LPF box 26 px to
        // the left.
        if (n >= 6)
        {
            g.setColour (col::faceTop);
            g.fillEllipse (circle (13.0f));
            g.setColour (ink (on ? 230 : 115));
            g.drawEllipse (circle (12.0f), emphasised ? 1.6f : 1.2f);
            drawBox (g, n == 6 ? "HPF" : "LPF", { p.x - (n == 6 ? 14.0f : 26.0f), p.y + 9.0f, 40.0f, 16.0f },
                     labelFont, ink (on ? 217 : 128));
            continue;
        }

        const float s = emphasised ? 17.0f : 15.0f;
        const auto nodeColour = on ? col::chartInk : ink (115);
        g.setColour (col::faceTop);
        // A disc in the face colour hides the curve and grid behind the node, leaving a small gap
        // around its ring.
        g.fillEllipse (circle (s + 3.0f));
        g.setColour (nodeColour);
        g.drawEllipse (circle (s), emphasised ? 1.8f : 1.3f);
        // A selected or dragged node is also emphasised, so s is 17 here and the dot is 10 px
        // across.
        if (n == selectedBand || n == dragNode)
            g.fillEllipse (circle (std::max (0.0f, s - 7.0f)));
        // The outer ring shows DYN at work: it needs more than 0.5 dB of reduction, so tiny
        // movements don't make it flicker. A relaxed load is enough, as no other data depends on
        // this value.
        if (value (vantic::bandId (n, "dyn")) > 0.5f && proc.dynGainDb[n].load (std::memory_order_relaxed) < -0.5f)
        {
            g.setColour (col::redInk);
            g.drawEllipse (circle (s + 6.0f), 1.0f);
        }
        drawBox (g, brellinui::bandName (n), { p.x - 30.0f, below[n] ? p.y + 11.0f : p.y - 30.0f, 60.0f, 18.0f },
                 tolvikui::sans (11.5f, 2, 0.06f), ink (on ? 255 : 128));

        if (n == dragNode)
        {
            // The gain comes from the parameter, so the readout keeps to the set value while DYN
            // moves the drawn curve.
            const auto readout = readoutText (displayCurve.sections[n].hz, value (vantic::bandId (n, "gain")));
            drawBox (g, readout, { p.x - 80.0f, p.y + 11.0f, 160.0f, 16.0f }, tolvikui::sans (11.0f, 0, 0.04f),
                     ink (217));
        }
    }
}
} // namespace vtcui
