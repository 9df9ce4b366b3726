/*
 * Draws the one-line panel and turns pointer events on it into callbacks. Its state lives in
 * public fields that other code sets, and both sides of the class derive from them: screen() picks
 * what paint draws, while cur() and swapPromptNote() pick the note that painting, hit testing and
 * the tooltip refer to. Button positions are worked out separately in the painters and in the hit
 * tests, so the two must change together. A click mostly ends in a std::function, each checked for
 * being set first; only paging and cancelling a swap change the note state here. Wording comes
 * from stripText.
 */
#include "widgets/InsightsStrip.h"
#include "widgets/InsightsStripTexts.h"
#include "widgets/DiagPaint.h"
#include "engine/PluginProcessor.h"
#include "kit/Fonts.h"
#include "kit/Palette.h"

#include <algorithm>
#include <cmath>

namespace vtcui
{
namespace
{
namespace c = tolvikui::colours;

// The painters and hit tests place buttons at half the panel's height minus 13, which is half of
// this value, and the outlines use a literal 25. A new height has to change those numbers too.
constexpr float buttonHeight = 26.0f;

// A true modulo: page -1 is page 2, never an index below 0.
int wrap3 (int v) noexcept { return ((v % 3) + 3) % 3; }

// The left and top edges count as inside, the right and bottom edges don't, so a point on a border
// shared by two boxes belongs to just one of them.
bool inside (juce::Point<float> p, float x, float y, float w, float h) noexcept
{
    return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h;
}

// Integer rectangle of a float one, each value rounded to the nearest integer.
juce::Rectangle<int> rounded (float x, float y, float w, float h)
{
    // Position and size are rounded separately, so the right edge can differ from the rounded
    // float edge: x 10.4 with width 20.4 gives 10 and 20, ending at 30, though 30.8 would round to
    // 31.
    return { juce::roundToInt (x), juce::roundToInt (y), juce::roundToInt (w), juce::roundToInt (h) };
}

// A button's 1 px outline: on its rectangle moved by half a pixel, one pixel
// narrower and lower.
void outline (juce::Graphics& g, juce::Rectangle<float> box, float corner, juce::Colour colour)
{
    // A 1 px stroke is centred on its path. For a box from x 10 to 68 the path runs from 10.5 to
    // 67.5, so the stroke covers whole pixels and stays within the box instead of blurring over
    // two.
    g.setColour (colour);
    g.drawRoundedRectangle ({ box.getX() + 0.5f, box.getY() + 0.5f, box.getWidth() - 1.0f, box.getHeight() - 1.0f },
                            corner, 1.0f);
}

void label (juce::Graphics& g, const juce::String& s, juce::Rectangle<float> box, juce::Colour colour)
{
    tolvikui::text (g, s, box, tolvikui::sans (10.0f, 2, 0.08f), colour, juce::Justification::centred);
}

// Built from code points, so the glyphs don't depend on how the compiler reads the source file's
// encoding.
const juce::String checkMark = juce::String::charToString ((juce::juce_wchar) 0x2713);
const juce::String ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);
} // namespace

// Only a reference is kept, so the processor must outlive this component.
InsightStrip::InsightStrip (VanticAudioProcessor& processor) : proc (processor) {}

InsightStrip::~InsightStrip() = default;

bool InsightStrip::referenceMode() const { return notes[0].number <= 0; }

int InsightStrip::cur() const
{
    if (! referenceMode())
        return 0;
    // Only a page in 0..2 counts as pinned: anything else would index past
    // the three notes.
    if (pagePinned && page >= 0 && page < 3 && notes[(size_t) page].valid)
        return page;
    // Nothing usable is pinned, so the search starts at the page and wraps round: page 1 tries
    // notes 1, 2, 0. Unlike a pinned page, which may hold an info-only note, this search accepts
    // only notes that propose a move.
    const int from = wrap3 (page);
    for (int k = 0; k < 3; ++k)
    {
        const int i = (from + k) % 3;
        if (notes[(size_t) i].valid && ! notes[(size_t) i].infoOnly)
            return i;
    }
    // The fallback is a legal index but not necessarily a valid note, which is why callers that
    // act on the result check valid themselves.
    return 0;
}

int InsightStrip::swapPromptNote() const
{
    // The lowest index wins if several prompts are open. A note that has got a band no longer
    // counts, even if its prompt text is still there.
    for (int i = 0; i < 3; ++i)
        if (usedBand[(size_t) i] < 0 && swapPrompt[(size_t) i].isNotEmpty())
            return i;
    return -1;
}

InsightStrip::Screen InsightStrip::screen() const
{
    // The order of these tests is the priority. The summary comes before the swap prompt, and the
    // swap prompt is shown only after a finished listen, although hitTestButtons looks for it
    // without asking for one.
    if (promptOpen)
        return Screen::prompt;
    if (! on)
        return Screen::off;
    if (listened && std::all_of (notes.begin(), notes.end(), [] (const vtc::Verdict& v) { return v.valid && v.infoOnly; }))
        return Screen::summary;
    if (listened && swapPromptNote() >= 0)
        return Screen::swap;
    if (! listened)
        return Screen::waiting;
    return Screen::card;
}

int InsightStrip::hitTestButtons (juce::Point<float> p, int& part) const
{
    // Set first, so every early return leaves part at -1 along with the returned -1.
    part = -1;
    if (promptOpen)
        return -1;

    const float W = (float) getWidth();
    // Centres the 26 px buttons vertically; paintSwap and paintSingle compute the same value.
    const float y0 = (float) getHeight() / 2.0f - 13.0f;

    // The SWAP prompt answers whatever the listen state is.
    if (const int i = swapPromptNote(); i >= 0)
    {
        if (swapBand[(size_t) i] >= 0 && inside (p, W - 224.0f, y0, 120.0f, buttonHeight))
            part = 1;
        else if (inside (p, W - 96.0f, y0, 84.0f, buttonHeight))
            part = 0;
        // An open swap prompt ends the test here even on a miss, so the card's buttons, which
        // overlap the same area, can't be hit beneath it.
        return part >= 0 ? i : -1;
    }

    const int c = cur();
    const auto& note = notes[(size_t) c];
    // An info-only note in reference mode passes this test because its NEXT or DONE is still
    // needed to page past it; the tests for USE and HEAR below then leave it out.
    if (! listened || ! note.valid || (note.infoOnly && note.number > 0))
        return -1;

    // The boxes must match paintSingle. With a width of 600, HEAR spans 394 to 452, USE 458 to 516
    // and NEXT 524 to 588. USE also drops out once the note has a band, where a check mark is
    // drawn instead, while HEAR stays available.
    if (inside (p, W - 76.0f, y0, 64.0f, buttonHeight))
        part = 2;
    else if (! note.infoOnly && usedBand[(size_t) c] < 0 && inside (p, W - 142.0f, y0, 58.0f, buttonHeight))
        part = 1;
    else if (! note.infoOnly && inside (p, W - 206.0f, y0, 58.0f, buttonHeight))
        part = 0;
    return part >= 0 ? c : -1;
}

int InsightStrip::focus() const
{
    // The lookup gives null for an unknown parameter ID; the value then falls back to 0, and
    // focusIndex turns whatever was read into a usable index.
    auto* raw = proc.apvts.getRawParameterValue ("focus");
    return stripText::focusIndex (raw != nullptr ? raw->load() : 0.0f);
}

bool InsightStrip::haveReference() const
{
    // Declared outside the locked block, so the copy is released after the spin lock is. If it
    // happened to be the last owner, the profile would be destroyed without holding the lock.
    std::shared_ptr<vtc::ReferenceProfile> profile;
    {
        const juce::SpinLock::ScopedLockType sl (proc.referenceLock);
        profile = proc.reference;
    }
    return profile != nullptr;
}

bool InsightStrip::loading() const { return proc.referenceLoader.state.load() == 1; }

int InsightStrip::promptButtonAt (juce::Point<float> p) const
{
    // paintPrompt draws no buttons while a file is being measured, so none may respond.
    if (loading())
        return 0;
    const float W = (float) getWidth();
    const float y0 = (float) getHeight() / 2.0f - 13.0f;
    // CHOOSE FILE, then CLOSE, in the boxes paintPrompt draws. With a width of 600 they span 386
    // to 502 and 510 to 586.
    if (inside (p, W - 214.0f, y0, 116.0f, buttonHeight))
        return 1;
    if (inside (p, W - 90.0f, y0, 76.0f, buttonHeight))
        return 2;
    return 0;
}

//==============================================================================
juce::String InsightStrip::getTooltip()
{
    if (! listened)
        return {};
    const int c = cur();
    const auto& note = notes[(size_t) c];
    if (! note.valid || note.infoOnly)
        return {};
    // The shown note's own prompt is tested here, not the first one swapPromptNote would find, so
    // the text describes the note under cur().
    const bool swapOpen = usedBand[(size_t) c] < 0 && swapPrompt[(size_t) c].isNotEmpty();
    const bool refMode = referenceMode();
    // The reference is looked up only in reference mode, which spares candidate mode the lock.
    return stripText::tooltip (note, refMode, swapOpen, refMode && haveReference());
}

//==============================================================================
void InsightStrip::mouseMove (const juce::MouseEvent& e)
{
    // The prompt replaces the card, so the card's hover fields and onPage are left alone while it
    // is open.
    if (promptOpen)
    {
        const int hovered = promptButtonAt (e.position);
        if (hovered != promptHover)
        {
            promptHover = hovered;
            repaint();
        }
        setMouseCursor (hovered != 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
        return;
    }

    int part = -1;
    const int note = hitTestButtons (e.position, part);
    // Comparing the note and two flags is enough to notice every change of button: moving on or
    // off HEAR changes the note or one of the flags. Repainting only on a change keeps plain
    // pointer movement cheap.
    if (note != hoverNote || (part == 1) != hoverUse || (part == 2) != hoverNext)
    {
        hoverNote = note;
        hoverUse = part == 1;
        hoverNext = part == 2;
        hoverPart = part;
        repaint();
    }
    setMouseCursor (note >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    const int c = cur();
    // The pointer can be anywhere on the panel for this, not just on a button. onPage is called
    // once per change, with -1 when the current note stops being one that proposes a move.
    const int shown = (listened && notes[(size_t) c].valid && ! notes[(size_t) c].infoOnly) ? c : -1;
    if (shown != shownNote)
    {
        shownNote = shown;
        repaint();
        if (onPage)
            onPage (shown);
    }
}

void InsightStrip::mouseExit (const juce::MouseEvent&)
{
    // The part fields may keep their old values, because the painters test hoverNote before them
    // and the next button entered changes hoverNote, which refreshes them all.
    hoverNote = -1;
    promptHover = 0;
    if (shownNote >= 0)
    {
        shownNote = -1;
        if (onPage)
            onPage (-1);
    }
    repaint();
}

void InsightStrip::mouseUp (const juce::MouseEvent& e)
{
    if (promptOpen)
    {
        const int button = promptButtonAt (e.position);
        if (button == 1 && onChooseFile)
            onChooseFile();
        else if (button == 2 && onClosePrompt)
            onClosePrompt();
        return;
    }

    int part = -1;
    const int i = hitTestButtons (e.position, part);
    if (i < 0)
    {
        // A drag that ends on the blank area isn't a click, so it is ignored.
        if (! e.mouseWasDraggedSinceMouseDown() && onBlankClick)
            onBlankClick();
        return;
    }

    const auto n = (size_t) i;
    const bool swapOpen = usedBand[n] < 0 && swapPrompt[n].isNotEmpty();

    if (part == 2)
    {
        if (! referenceMode())
        {
            if (onNext)
                onNext (i);
        }
        else if (i == 2)
        {
            if (onClearReference)
                onClearReference();
        }
        else
        {
            // Pinning makes the next region show even if it is info-only, which the unpinned
            // search would skip.
            page = i + 1;
            pagePinned = true;
            // Reports cur() and not page, because the next note may be invalid. After NEXT on note
            // 0, page is 1; if note 1 isn't valid, cur() goes on to note 2 and then note 0, and
            // that is the one shown.
            if (onPage)
                onPage (cur());
            repaint();
        }
    }
    else if (part == 1)
    {
        // USE and SWAP BAND share onUse. With a prompt open, the call goes through only if there
        // is a band to move.
        if ((! swapOpen || swapBand[n] >= 0) && onUse)
            onUse (i);
    }
    else if (swapOpen)
    {
        // Part 0 is CANCEL while the prompt is open. Clearing the text is what closes it, since
        // swapPromptNote looks for a non-empty one.
        swapBand[n] = -1;
        swapPrompt[n].clear();
        repaint();
    }
    else if (onHear)
    {
        onHear (i);
    }
}

//==============================================================================
void InsightStrip::paint (juce::Graphics& g)
{
    const DiagPaint timer (diagStripMs);

    switch (screen())
    {
        case Screen::prompt:  paintPrompt (g); break;
        case Screen::off:     paintOff (g); break;
        case Screen::summary: paintSummary (g); break;
        // screen() returns swap only when swapPromptNote() finds a note, so the index passed on is
        // never -1 here.
        case Screen::swap:    paintSwap (g, swapPromptNote()); break;
        case Screen::waiting: paintWaiting (g); break;
        case Screen::card:    paintSingle (g); break;
    }
}

void InsightStrip::paintPrompt (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();

    g.setColour (dragOver ? c::teal.withAlpha ((juce::uint8) 0x1f) : c::cell);
    g.fillRoundedRectangle (0.5f, 0.5f, W - 1.0f, H - 1.0f, 8.0f);

    {
        // The dashes, 5 px on and 4 off, come out as an outline to fill, already 1.2 px wide. The
        // size is held at 0 or more so a tiny panel doesn't produce a negative rectangle.
        juce::Path frame, dashed;
        frame.addRoundedRectangle (1.5f, 1.5f, juce::jmax (W - 3.0f, 0.0f), juce::jmax (H - 3.0f, 0.0f), 8.0f);
        const float dashes[] = { 5.0f, 4.0f };
        juce::PathStrokeType (1.2f).createDashedStroke (dashed, frame, dashes, 2);
        g.setColour (dragOver ? c::teal : c::line);
        g.fillPath (dashed);
    }

    // The text column ends at W - 226, 12 px short of CHOOSE FILE. On a panel too narrow for it,
    // the width becomes 0 and the left edge moves with the buttons.
    const float x0 = W - 226.0f;
    const float left = juce::jmin (x0, 18.5f);
    const float tw = juce::jmax (x0 - 18.5f, 0.0f);
    const float Hm = H - 1.0f, half = Hm / 2.0f;
    // Read once, so a state change during painting can't mix two layouts.
    const int state = proc.referenceLoader.state.load();

    if (state == 1)
    {
        g.setColour (c::line);
        g.drawEllipse (left, half - 8.5f, 18.0f, 18.0f, 2.5f);

        // At least 4 percent, or 14.4 degrees, is drawn so the arc is visible at the start;
        // progress 0.5 gives a half circle. It runs clockwise from the top.
        const float sweep = juce::jmax (proc.referenceLoader.progress.load(), 0.04f) * juce::MathConstants<float>::twoPi;
        juce::Path arc;
        arc.addCentredArc (left + 9.0f, half + 0.5f, 9.0f, 9.0f, 0.0f, 0.0f, sweep, true);
        g.setColour (c::teal);
        g.strokePath (arc, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        // The name is copied under the loader's lock and drawn after it is released, so slow text
        // drawing never holds up the other side.
        juce::String name;
        {
            const juce::SpinLock::ScopedLockType sl (proc.referenceLoader.lock);
            name = proc.referenceLoader.name;
        }
        g.setFont (tolvikui::sans (13.0f, 1));
        g.setColour (c::text);
        g.drawFittedText ("Measuring " + name + ellipsis, rounded (left + 30.0f, 0.0f, juce::jmax (tw - 30.0f, 0.0f), Hm),
                          juce::Justification::centredLeft, 1, 0.85f);
        return;   // no buttons while measuring
    }

    if (state == 2)
    {
        // As with the name above, only the copy happens under the lock. The failure takes the
        // place of both instruction lines and may wrap to two, and the buttons below still appear
        // so another file can be chosen.
        juce::String message;
        {
            const juce::SpinLock::ScopedLockType sl (proc.referenceLoader.lock);
            message = proc.referenceLoader.message;
        }
        g.setFont (tolvikui::sans (13.0f, 1));
        g.setColour (c::teal);
        g.drawFittedText (message, rounded (left, 0.0f, tw, Hm), juce::Justification::centredLeft, 2, 0.85f);
    }
    else
    {
        g.setFont (tolvikui::sans (13.0f, 1));
        g.setColour (c::text);
        g.drawFittedText ("Drop a record you'd like your mix to sound like.", rounded (left, 3.5f, tw, Hm - half),
                          juce::Justification::bottomLeft, 1, 0.85f);
        tolvikui::text (g, "WAV, AIFF, FLAC, MP3 or M4A, a whole song. It's read from your own disk; only its shape is kept.",
                        { left, half + 2.5f, tw, Hm - half }, tolvikui::sans (11.0f, 0), c::mute,
                        juce::Justification::topLeft);
    }

    const float y0 = H / 2.0f - 13.0f;
    g.setColour (promptHover == 1 ? c::teal.brighter (0.15f) : c::teal);
    g.fillRoundedRectangle (W - 214.0f, y0, 116.0f, buttonHeight, 5.0f);
    label (g, "CHOOSE FILE", { W - 214.0f, y0, 116.0f, buttonHeight }, juce::Colour (0xff1c1b19u));

    g.setColour (promptHover == 2 ? c::text.withAlpha ((juce::uint8) 0xb2) : c::line);
    g.drawRoundedRectangle (W - 89.5f, y0 + 0.5f, 75.0f, 25.0f, 5.0f, 1.0f);
    label (g, "CLOSE", { W - 90.0f, y0, 76.0f, buttonHeight }, promptHover == 2 ? c::text : c::dim);
}

void InsightStrip::paintOff (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    g.setColour (c::bg);
    g.fillRoundedRectangle (0.0f, 0.0f, W, H, 8.0f);
    // The two lines meet around the middle: at height 60 the title's box ends at 33 and the body's
    // starts at 34.
    tolvikui::text (g, "Insights are off.", { 0.0f, 3.0f, W, H - H / 2.0f }, tolvikui::sans (14.0f, 1), c::text,
                    juce::Justification::centredBottom);
    tolvikui::text (g, stripText::offBody (focus()), { 0.0f, H / 2.0f + 4.0f, W, H - H / 2.0f },
                    tolvikui::sans (11.5f, 0), c::mute, juce::Justification::centredTop);
}

void InsightStrip::paintSummary (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    g.setColour (c::bg);
    g.fillRoundedRectangle (0.0f, 0.0f, W, H, 8.0f);
    const auto lines = stripText::summary (referenceMode(), skippedAny, haveReference(), focus());
    tolvikui::text (g, lines.title, { 0.0f, 3.0f, W, H - H / 2.0f }, tolvikui::sans (14.0f, 1), c::text,
                    juce::Justification::centredBottom);
    tolvikui::text (g, lines.body, { 0.0f, H / 2.0f + 4.0f, W, H - H / 2.0f }, tolvikui::sans (11.5f, 0), c::mute,
                    juce::Justification::centredTop);
}

void InsightStrip::paintSwap (juce::Graphics& g, int i)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    const auto n = (size_t) i;
    g.fillAll (c::bg);

    // Text runs from 18 to W - 238, leaving 14 px before SWAP BAND at W - 224.
    const float left = juce::jmin (W - 238.0f, 18.0f);
    const float tw = juce::jmax (W - 256.0f, 0.0f);
    const float y0 = H / 2.0f - 13.0f;

    tolvikui::text (g, "All six bands are in use", { left, 2.0f, tw, H / 2.0f }, tolvikui::sans (13.5f, 1), c::text,
                    juce::Justification::bottomLeft);
    g.setFont (tolvikui::sans (11.0f, 0));
    g.setColour (c::mute);
    g.drawFittedText (swapPrompt[n], rounded (left, H / 2.0f + 2.0f, tw, H - H / 2.0f), juce::Justification::topLeft,
                      1, 0.85f);

    const bool cancelHovered = hoverNote == i && ! hoverUse;
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (cancelHovered ? 0x40 : 0x1f)));
    g.drawRoundedRectangle (W - 95.5f, y0 + 0.5f, 83.0f, 25.0f, 13.0f, 1.0f);
    label (g, "CANCEL", { W - 96.0f, y0, 84.0f, buttonHeight }, c::dim);

    // Without a band to move, the button is neither drawn nor hit, leaving CANCEL alone. Bands are
    // stored from 0, so band 0 reads SWAP BAND 1.
    if (swapBand[n] >= 0)
    {
        const juce::Rectangle<float> box (W - 224.0f, y0, 120.0f, buttonHeight);
        g.setColour (c::teal.withAlpha ((juce::uint8) (hoverNote == i && hoverUse ? 0x47 : 0x29)));
        g.fillRoundedRectangle (box, 13.0f);
        outline (g, box, 13.0f, c::teal.withAlpha ((juce::uint8) 0xbf));
        label (g, "SWAP BAND " + juce::String (swapBand[n] + 1), box, c::teal.brighter (0.5f));
    }
}

void InsightStrip::paintWaiting (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    g.setColour (c::bg);
    g.fillRoundedRectangle (0.0f, 0.0f, W, H, 8.0f);
    // The dots depend on the clock at the time of painting, so they advance only when something
    // repaints the panel; nothing here schedules that.
    tolvikui::text (g, stripText::waiting (listening, juce::Time::getMillisecondCounter()), { 18.0f, 0.0f, W - 18.0f, H },
                    tolvikui::sans (12.5f, 0), c::mute, juce::Justification::centredLeft);
}

void InsightStrip::paintSingle (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    g.setColour (c::bg);
    g.fillRoundedRectangle (0.0f, 0.0f, W, H, 8.0f);

    const int ci = cur();
    const auto n = (size_t) ci;
    const auto& note = notes[n];
    const bool refMode = referenceMode();
    const bool used = usedBand[n] >= 0;

    // A new note (another frequency) eases in over 250 ms.
    const double now = juce::Time::getMillisecondCounterHiRes();
    // Painting itself detects the new note and starts the fade. lastHz begins at -1, so the first
    // note with a real frequency fades in too. Later frames need repaints requested elsewhere.
    if (std::abs (note.hz - lastHz) > 0.01f)
    {
        lastHz = note.hz;
        fadeStartMs = now;
    }
    const float opacity = stripText::fadeOpacity (now - fadeStartMs);
    const bool layer = opacity < 1.0f;
    // Opened after the background is filled, so only the card's contents fade. It must be closed
    // at the end of this method, so a return added in between would leave the layer open.
    if (layer)
        g.beginTransparencyLayer (opacity);

    if (shownNote == ci || graphHoverNote == ci)
    {
        g.setColour (c::teal.withAlpha ((juce::uint8) 0xcc));
        g.drawRoundedRectangle (0.5f, 0.5f, W - 1.0f, H - 1.0f, 8.0f, 1.2f);
    }

    const float left = juce::jmin (W - 220.0f, 18.0f);
    const float tw = juce::jmax (W - 238.0f, 0.0f);

    {
        const auto runs = stripText::titleRuns (note, ci, refMode, usedBand[n]);
        juce::AttributedString title;
        title.setWordWrap (juce::AttributedString::none);
        title.setJustification (juce::Justification::bottomLeft);
        if (runs.label.isNotEmpty())
            title.append (runs.label, tolvikui::sans (9.5f, 2, 0.08f), c::teal);
        title.append (runs.title, tolvikui::sans (13.5f, 1), c::text);
        if (runs.tryRun.isNotEmpty())
            title.append (runs.tryRun, tolvikui::sans (12.5f, 0), c::teal);

        // Unwrapped text stays inside its column instead of running under the
        // buttons (tall glyphs may rise above the line's box).
        const juce::Rectangle<float> area (left, 2.0f, tw, H / 2.0f);
        // The clip is narrowed for the title only and restored when this block ends; the body line
        // and buttons are drawn without it.
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (juce::Rectangle<float> (left, 0.0f, tw, H).getSmallestIntegerContainer());
        title.draw (g, area);
    }

    g.setFont (tolvikui::sans (11.0f, 0));
    g.setColour (used ? c::teal : c::mute);
    g.drawFittedText (stripText::bodyLine (note, ci, refMode, usedBand[n], heardNote == ci),
                      rounded (left, H / 2.0f + 2.0f, tw, H - H / 2.0f), juce::Justification::topLeft, 1, 0.85f);

    const float y0 = H / 2.0f - 13.0f;
    // Shared by both branches below, since NEXT or DONE is the one button an info-only note keeps.
    const auto nextButton = [&]
    {
        const bool hovered = hoverNote == ci && hoverPart == 2;
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (hovered ? 0x40 : 0x1f)));
        g.drawRoundedRectangle (W - 75.5f, y0 + 0.5f, 63.0f, 25.0f, 13.0f, 1.0f);
        label (g, stripText::nextLabel (refMode, ci), { W - 76.0f, y0, 64.0f, buttonHeight }, hovered ? c::text : c::dim);
    };

    if (note.infoOnly)
    {
        nextButton();
    }
    else
    {
        const juce::Rectangle<float> hear (W - 206.0f, y0, 58.0f, buttonHeight);
        const bool heard = heardNote == ci;
        if (heard)
        {
            g.setColour (c::teal.withAlpha ((juce::uint8) 0x2e));
            g.fillRoundedRectangle (hear, 13.0f);
        }
        outline (g, hear, 13.0f,
                 heard ? c::teal
                       : juce::Colours::white.withAlpha ((juce::uint8) (hoverNote == ci && hoverPart == 0 ? 0x40 : 0x1f)));
        label (g, "HEAR", hear, heard ? c::teal : c::dim);

        const juce::Rectangle<float> use (W - 142.0f, y0, 58.0f, buttonHeight);
        if (! used)
        {
            g.setColour (c::teal.withAlpha ((juce::uint8) (hoverNote == ci && hoverPart == 1 ? 0x47 : 0x29)));
            g.fillRoundedRectangle (use, 13.0f);
            outline (g, use, 13.0f, c::teal.withAlpha ((juce::uint8) 0xbf));
            label (g, "USE", use, c::teal.brighter (0.5f));
        }
        else
        {
            // Takes the place of USE at the same spot. It isn't a button: hitTestButtons skips USE
            // once the note has a band.
            tolvikui::text (g, checkMark, use, tolvikui::sans (14.0f, 2), c::teal, juce::Justification::centred);
        }

        nextButton();
    }

    if (layer)
        g.endTransparencyLayer();
}
} // namespace vtcui
