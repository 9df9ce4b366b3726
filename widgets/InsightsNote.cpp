/*
 * Turns pointer positions into control codes and draws the same controls, so the rectangles in
 * hitAt and in the two paint methods must be changed together. A move stores its code in hover,
 * which the next paint uses for highlights and getTooltip for its text; a release works out a
 * fresh code and reports it through a callback. Columns are numbered by place, and columnsOf
 * translates that place into a note index before anything is reported. While the strip's
 * promptOpen is set, the prompt replaces the panel for both painting and hits.
 */
#include "widgets/InsightsNote.h"
#include "widgets/InsightsNoteTexts.h"
#include "widgets/InsightsStrip.h"
#include "widgets/InsightsStripTexts.h"
#include "widgets/ConsolePalette.h"
#include "engine/PluginProcessor.h"
#include "kit/Fonts.h"

#include <cmath>

namespace vtcui
{
namespace
{
namespace ink = brellinui::col;

const juce::Colour promptPaper { 0xffd9cfb4u };
const juce::Colour pickedColumn { 0xffe6dcc0u };
const juce::Colour plainColumn { 0xffd3c8aau };

// The left and top edges belong to the rectangle and the right and bottom ones don't, so a point
// on a shared edge hits just one of two neighbours.
bool inside (juce::Point<float> p, float x, float y, float w, float h) noexcept
{
    return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h;
}

juce::Rectangle<int> rounded (float x, float y, float w, float h)
{
    return { juce::roundToInt (x), juce::roundToInt (y), juce::roundToInt (w), juce::roundToInt (h) };
}

// Column geometry: three columns of (W - 32) / 3 with 8 px margins and gaps.
float columnWidth (float W) noexcept { return (W - 32.0f) / 3.0f; }
// A width of 332 gives columns of 100 at 8, 116 and 224; the last ends at 324, which leaves the 8
// px margin.
float columnX (float W, int column) noexcept { return 8.0f + (float) column * (columnWidth (W) + 8.0f); }
} // namespace

InsightNote::InsightNote (VanticAudioProcessor& processor, InsightStrip* s) : proc (processor), strip (s)
{
    // This checks debug builds only, which is why hitAt, getTooltip and paint test the pointer
    // again.
    jassert (strip != nullptr);
}

InsightNote::~InsightNote() = default;

InsightNote::Columns InsightNote::columnsOf (const std::array<vtc::Verdict, 3>& notes)
{
    Columns columns;
    for (int k = 0; k < 3; ++k)
    {
        const auto& v = notes[(size_t) k];
        // A note that only informs gets a column only in reference mode. If notes 0 and 2 pass,
        // note becomes { 0, 2, -1 } with a count of 2, so column 1 stands for note 2.
        if (v.valid && (v.number <= 0 || ! v.infoOnly))
            columns.note[(size_t) columns.count++] = k;
    }
    return columns;
}

float InsightNote::scale() const
{
    // The prompt divides by the scale and draws with it: a zero, negative or
    // non-finite value would give infinite or undefined coordinates.
    return std::isfinite (promptScale) && promptScale > 0.0f ? promptScale : 1.0f;
}

int InsightNote::focus() const
{
    // The lookup gives null for an unknown id, and the focus then falls back to the index for 0.
    auto* raw = proc.apvts.getRawParameterValue ("focus");
    return stripText::focusIndex (raw != nullptr ? raw->load() : 0.0f);
}

int InsightNote::hitAt (juce::Point<float> p) const
{
    if (strip == nullptr)
        return nothing;

    const float W = (float) getWidth(), H = (float) getHeight();

    // An open prompt is tested first and returns in every case, so the panel's controls can't be
    // hit through it.
    if (strip->promptOpen)
    {
        if (proc.referenceLoader.state.load() == 1)
            return nothing;   // the links are not drawn while measuring
        // The prompt is drawn scaled, so the pointer is brought back to its units. At scale 2 and
        // height 200, Hs is 100 and the links start at 74; a pointer at (100, 160) becomes (50,
        // 80) and hits CHOOSE A FILE.
        const float s = scale();
        const juce::Point<float> q (p.x / s, p.y / s);
        const float Hs = H / s;
        if (inside (q, 14.0f, Hs - 26.0f, 110.0f, 18.0f))
            return chooseLink;
        if (inside (q, 134.0f, Hs - 26.0f, 60.0f, 18.0f))
            return closeLink;
        return nothing;
    }

    if (! strip->on)
        return nothing;
    // The target is 22 px square around a cross of 10 px, to make it easier to hit. It works
    // before anything has been listened to, unlike the columns below.
    if (inside (p, W - 28.0f, 5.0f, 22.0f, 22.0f))
        return closeMark;
    if (! strip->listened)
        return nothing;

    const auto columns = columnsOf (strip->notes);
    const float colW = columnWidth (W);
    for (int c = 0; c < columns.count; ++c)   // skip marks first: they sit inside their columns
        if (inside (p, columnX (W, c) + colW - 24.0f, 38.0f, 20.0f, 20.0f))
            return skipMark - c;
    for (int c = 0; c < columns.count; ++c)
        if (inside (p, columnX (W, c), 34.0f, colW, H - 42.0f))
            return c;
    return nothing;
}

//==============================================================================
juce::String InsightNote::getTooltip()
{
    if (strip == nullptr || strip->promptOpen || ! strip->on)
        return {};
    if (hover == closeMark)
        return noteText::closeTooltip();
    if (hover <= skipMark && hover > skipMark - 3)
        return noteText::skipTooltip();
    if (hover >= 0 && hover < 3)
    {
        // The notes may have changed since the pointer last moved, so the stored column is checked
        // against the present count before it is used as an index.
        const auto columns = columnsOf (strip->notes);
        if (hover < columns.count)
            return noteText::columnTooltip (strip->notes[(size_t) columns.note[(size_t) hover]]);
    }
    return {};
}

void InsightNote::mouseMove (const juce::MouseEvent& e)
{
    const int code = hitAt (e.position);
    // Repaints only when the pointer crosses to another control, not on every move.
    if (code != hover)
    {
        hover = code;
        repaint();
    }
    setMouseCursor (code != nothing ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void InsightNote::mouseExit (const juce::MouseEvent&)
{
    hover = nothing;
    repaint();
}

void InsightNote::mouseUp (const juce::MouseEvent& e)
{
    // The position of the release decides, not the stored hover, so pressing a control and letting
    // go over an empty spot does nothing.
    const int code = hitAt (e.position);
    if (code == closeLink)
    {
        // Calling an empty std::function throws, so each callback is tested before it is called.
        if (onClosePrompt)
            onClosePrompt();
    }
    else if (code == chooseLink)
    {
        if (onChooseFile)
            onChooseFile();
    }
    else if (code == closeMark)
    {
        if (onInsightsOff)
            onInsightsOff();
    }
    else if (code >= 0 && code < 3)
    {
        const auto columns = columnsOf (strip->notes);
        // onPick receives the note's index, not the column's.
        if (code < columns.count && onPick)
            onPick (columns.note[(size_t) code]);
    }
    else if (code <= skipMark && code > skipMark - 3)
    {
        // Turns the code back into a column: -11 gives 1.
        const int column = skipMark - code;
        const auto columns = columnsOf (strip->notes);
        if (column < columns.count && onSkip)
            onSkip (columns.note[(size_t) column]);
    }
}

//==============================================================================
void InsightNote::paint (juce::Graphics& g)
{
    if (strip == nullptr)
        return;
    if (strip->promptOpen)
        paintPrompt (g);
    else
        paintPanel (g);
}

void InsightNote::paintPrompt (juce::Graphics& g)
{
    const float s = scale();
    // The size in prompt units: a component 720 px wide at scale 2 gives 360, and everything below
    // is laid out in those units.
    const float Ws = (float) getWidth() / s, Hs = (float) getHeight() / s;

    // Takes the scale off again when the method returns.
    const juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (juce::AffineTransform::scale (s));

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x29));
    // In a very small component the reduced sizes would turn negative; they stop at 0 instead.
    g.fillRect (juce::Rectangle<float> (3.0f, 3.0f, juce::jmax (Ws - 2.0f, 0.0f), juce::jmax (Hs - 2.0f, 0.0f)));
    const juce::Rectangle<float> paper (1.0f, 1.0f, juce::jmax (Ws - 4.0f, 0.0f), juce::jmax (Hs - 4.0f, 0.0f));
    g.setColour (promptPaper);
    g.fillRect (paper);
    g.setColour (ink::chartInk.withAlpha ((juce::uint8) 0x59));
    g.drawRect (paper, 1.0f);

    tolvikui::text (g, "REFERENCE", { 14.0f, 6.0f, 200.0f, 14.0f }, tolvikui::sans (10.0f, 2, 0.14f), ink::chartInk,
                    juce::Justification::centredLeft);

    // Read once, so the sentence and the links in this paint agree even if the loader moves on
    // meanwhile.
    const int state = proc.referenceLoader.state.load();
    juce::String name, message;
    {
        // Both strings are copied together under the loader's lock, and the slow text drawing
        // happens after it is released.
        const juce::SpinLock::ScopedLockType sl (proc.referenceLoader.lock);
        name = proc.referenceLoader.name;
        message = proc.referenceLoader.message;
    }
    g.setFont (tolvikui::sans (11.0f, 0));
    g.setColour (ink::chartInk);
    g.drawFittedText (noteText::promptLine (state, name, message), rounded (14.0f, 20.0f, Ws - 28.0f, 16.0f),
                      juce::Justification::centredLeft, 1, 0.8f);

    if (state == 1)
        return;   // no links while the reference is measured

    // The two link boxes are the ones hitAt tests, in the same unscaled units.
    const auto linkFont = tolvikui::sans (10.0f, 2, 0.08f);
    tolvikui::text (g, "CHOOSE A FILE", { 14.0f, Hs - 26.0f, 110.0f, 18.0f }, linkFont,
                    hover == chooseLink ? ink::redInk : ink::chartInk, juce::Justification::centredLeft);
    tolvikui::text (g, "CLOSE", { 134.0f, Hs - 26.0f, 60.0f, 18.0f }, linkFont,
                    hover == closeLink ? ink::redInk : ink::chartInk.withAlpha ((juce::uint8) 0xb2),
                    juce::Justification::centredLeft);
}

void InsightNote::paintPanel (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    const auto& s = *strip;

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x2e));
    g.fillRoundedRectangle (0.0f, 2.0f, W, H, 4.0f);
    g.setColour (ink::faceBot);
    g.fillRoundedRectangle (0.5f, 0.5f, W - 1.0f, H - 1.0f, 4.0f);
    g.setColour (ink::chartInk.withAlpha ((juce::uint8) 0x4c));
    g.drawRoundedRectangle (0.5f, 0.5f, W - 1.0f, H - 1.0f, 4.0f, 1.0f);

    tolvikui::text (g, "INSIGHTS", { 12.0f, 7.0f, 160.0f, 20.0f }, tolvikui::sans (13.0f, 2, 0.14f), ink::chartInk,
                    juce::Justification::centredLeft);
    // The box ends 38 px from the right edge, clear of the close mark's target, which starts at
    // 28.
    tolvikui::text (g, noteText::status (s.listening, s.listened, proc.listenSeconds.load(), focus()),
                    { W - 300.0f, 7.0f, 262.0f, 20.0f }, tolvikui::sans (11.5f, 0, 0.06f),
                    ink::chartInk.withAlpha ((juce::uint8) 0xcc), juce::Justification::centredRight);

    g.setColour (hover == closeMark ? ink::chartInk : ink::chartInk.withAlpha (0.55f));
    g.drawLine (W - 22.0f, 11.0f, W - 12.0f, 21.0f, 1.4f);
    g.drawLine (W - 12.0f, 11.0f, W - 22.0f, 21.0f, 1.4f);

    const auto columns = columnsOf (s.notes);
    // Note 0 alone decides the mode for the whole panel.
    const bool referenceMode = s.notes[0].number <= 0;

    // A finished listen can still leave no columns, for example when every note has been put away,
    // so both cases share the sentence.
    if (! s.listened || columns.count == 0)
    {
        // One line; the panel face runs wider than the card was drawn for, so
        // the longest sentence is narrowed a little rather than cut at the edge.
        g.setFont (tolvikui::sans (17.0f, 0));
        g.setColour (ink::chartInk);
        g.drawFittedText (noteText::sentence (s.listened, s.listening, referenceMode, s.skippedAny),
                          rounded (12.0f, 34.0f, W - 24.0f, 24.0f), juce::Justification::centredLeft, 1, 0.85f);
        if (! s.listened && s.listening)
        {
            // Limited to 0..1 so the bar can't run past its track.
            const float p = juce::jlimit (0.0f, 1.0f, proc.listenProgress.load());
            g.setColour (ink::chartInk.withAlpha ((juce::uint8) 0x26));
            g.fillRect (juce::Rectangle<float> (12.0f, 74.0f, W - 24.0f, 4.0f));
            g.setColour (ink::redInk);
            g.fillRect (juce::Rectangle<float> (12.0f, 74.0f, (W - 24.0f) * p, 4.0f));
        }
        return;
    }

    const float colW = columnWidth (W);
    for (int c = 0; c < columns.count; ++c)
    {
        const int k = columns.note[(size_t) c];
        const auto& note = s.notes[(size_t) k];
        // picked holds a note index and is compared with k, while hover holds a column and is
        // compared with c. Mixing them would highlight the wrong column once a note has been left
        // out.
        const bool isPicked = k == picked;
        const float xc = columnX (W, c);

        g.setColour (isPicked ? pickedColumn : plainColumn.withAlpha ((juce::uint8) (hover == c ? 0xff : 0xd9)));
        g.fillRoundedRectangle (xc, 34.0f, colW, H - 42.0f, 3.0f);
        g.setColour (isPicked ? ink::redInk : ink::chartInk.withAlpha ((juce::uint8) 0x4c));
        // Moving in by half a pixel keeps the one-pixel outline sharp and inside the column's
        // fill.
        g.drawRoundedRectangle (xc + 0.5f, 34.5f, colW - 1.0f, H - 43.0f, 3.0f, isPicked ? 1.6f : 1.0f);

        tolvikui::text (g, noteText::regionLabel (note, k, referenceMode), { xc + 10.0f, 40.0f, 120.0f, 18.0f },
                        tolvikui::sans (11.5f, 2, 0.12f), ink::chartInk.withAlpha ((juce::uint8) 0xcc),
                        juce::Justification::centredLeft);

        // The cross is 9 px wide and centred in the 20 px target of hitAt: both have their middle
        // 14 px from the column's right edge and at y 48.
        const float x0 = xc + colW - 18.5f;
        g.setColour (hover == skipMark - c ? ink::chartInk : ink::chartInk.withAlpha (0.5f));
        g.drawLine (x0, 43.5f, x0 + 9.0f, 52.5f, 1.3f);
        g.drawLine (x0 + 9.0f, 43.5f, x0, 52.5f, 1.3f);

        g.setFont (tolvikui::sans (17.5f, 2, 0.02f));
        g.setColour (ink::chartInk);
        // A minimum scale of 1 keeps titles at full width over at most two lines, while the action
        // below may be narrowed to 0.9.
        g.drawFittedText (noteText::columnTitle (note), rounded (xc + 10.0f, 62.0f, colW - 20.0f, 66.0f),
                          juce::Justification::topLeft, 2, 1.0f);

        // Without the callback the action line stays empty. It is asked for on every paint, so it
        // follows changes in what it reports.
        const auto action = actionText ? actionText (k) : juce::String();
        g.setFont (tolvikui::sans (15.0f, 0, 0.02f));
        g.setColour (isPicked ? ink::redInk : ink::chartInk.withAlpha ((juce::uint8) 0xeb));
        g.drawFittedText (action, rounded (xc + 10.0f, H - 58.0f, colW - 20.0f, 44.0f), juce::Justification::bottomLeft,
                          2, 0.9f);
    }
}
} // namespace vtcui
