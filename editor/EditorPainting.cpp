// The content's painting: the panel surface and grain, the chart bezel, the
// printed legends and rules of the console, the meter window, the badge, the
// title, the footer and the COMPARE caption; and the click on empty panel.
#include "editor/PluginEditor.h"
#include "editor/PanelDrawing.h"
#include "widgets/ConsolePalette.h"
#include "widgets/DiagPaint.h"

namespace vanticeditor
{
// Hands back a reference to one shared image. panelFaceTile draws it into its own opaque tile, so
// a change to the 128 x 128 size here has to be made there too.
const juce::Image& panelGrain()
{
    // Built once per process on the first paint; the fixed seed gives the
    // same speckle on every run.
    static const juce::Image grain = []
    {
        juce::Image image (juce::Image::ARGB, 128, 128, true);
        juce::Random random (0x7b1c3d5a);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
            {
                // The lower half of the random range darkens and the upper half lightens, each
                // stronger the further v is from 0 or 0.5: v = 0.25 gives black at alpha 0.0175, v
                // = 0.9 gives white at alpha 0.02. Black stays below alpha 0.035 and white below
                // 0.025, so the speckle is faint.
                const float v = random.nextFloat();
                image.setPixelAt (x, y, v < 0.5f ? juce::Colours::black.withAlpha (v * 0.07f)
                                                 : juce::Colours::white.withAlpha ((v - 0.5f) * 0.05f));
            }
        return image;
    }();
    return grain;
}

// The grain laid over the panel colour once, as an opaque tile: filling with
// it gives the same face as the panel fill followed by the grain, without
// blending every pixel on every paint.
const juce::Image& panelFaceTile()
{
    static const juce::Image tile = []
    {
        // The pixels start out uncleared, which is fine because fillAll covers every one of them
        // before the grain is blended on top.
        juce::Image image (juce::Image::RGB, 128, 128, false);
        juce::Graphics g (image);
        g.fillAll (brellinui::col::panel);
        g.drawImageAt (panelGrain(), 0, 0);
        return image;
    }();
    return tile;
}

// The plus sign is added by hand because the number brings only its own minus. The 0.05 threshold
// goes with the one decimal shown: 1.23 reads "+1.2", -0.8 reads "-0.8", and 0.04 reads "0.0" with
// no sign.
juce::String compareCaption (float matchDb)
{
    return juce::String ("EQ OUT, LEVEL MATCHED ") + (matchDb >= 0.05f ? "+" : "") + juce::String (matchDb, 1) + " DB";
}

const char* const footerText = "TOLVIK AUDIO     MADE IN THE UK     V0.38.2";
} // namespace vanticeditor

namespace
{
using namespace brellinui;

// Leaves its colour and font set in g, so code that draws afterwards must choose its own colour.
// Text too wide for the box gets no ellipsis.
void textIn (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, const juce::Font& font,
             juce::Colour colour, juce::Justification just)
{
    g.setColour (colour);
    g.setFont (font);
    g.drawText (text, box, just, false);
}

// "BRELLIN EQ" sized by its letters' outline: 16.5 units tall, its top-left
// corner at (87, 667).
void drawTitle (juce::Graphics& g)
{
    // Font size and outline height are not the same thing, so the title is first outlined at size
    // 20 to measure it. Size 330 / h then gives the wanted height, since 20 * 16.5 = 330: a probe
    // 15 units tall leads to size 22, and 15 * 22 / 20 = 16.5.
    const juce::String title ("BRELLIN EQ");
    juce::GlyphArrangement probe;
    probe.addLineOfText (tolvikui::sans (20.0f, 2, 0.0f), title, 0.0f, 0.0f);
    juce::Path probeOutline;
    probe.createPath (probeOutline);
    // The floor of 1 keeps the division below from dividing by zero if the outline comes back
    // empty.
    const float h = juce::jmax (probeOutline.getBounds().getHeight(), 1.0f);

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (tolvikui::sans (330.0f / h, 2, 0.0f), title, 0.0f, 0.0f);
    juce::Path outline;
    glyphs.createPath (outline);
    const auto b = outline.getBounds();
    g.setColour (col::ink);
    // The glyphs were laid out with their baseline at 0, so the outline's bounds start at some
    // offset of their own. Subtracting that offset puts the visible ink, not the text origin, on
    // the corner.
    g.fillPath (outline, juce::AffineTransform::translation (87.0f - b.getX(), 667.0f - b.getY()));
}
} // namespace

// Paints from back to front: the opaque face has to come first because it covers the whole 1000 x
// 720 area. Everything else uses fixed design coordinates except the bezel, which follows the last
// layout.
void VanticAudioProcessorEditor::Content::paint (juce::Graphics& g)
{
    paintStartTicks = (juce::uint64) juce::Time::getHighResolutionTicks();
    vtcui::DiagPaint timing (vtcui::diagContentMs);
    auto& ed = editorRef;

    // The panel colour and its grain in one opaque fill; nearest-pixel
    // sampling when scaled keeps the speckle sharp and the fill cheap.
    {
        // The saved state confines the low resampling quality and the tile fill to this block, so
        // the badge and the text further down are not drawn with them.
        juce::Graphics::ScopedSaveState saved (g);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.setTiledImageFill (vanticeditor::panelFaceTile(), 0, 0, 1.0f);
        g.fillRect (0, 0, 1000, 720);
    }

    // chartBezel is set by layoutBrellinPanel, so the bezel moves with the Insights or plain
    // arrangement.
    const auto bezel = ed.chartBezel.toFloat();
    g.setColour (col::bezel);
    g.fillRoundedRectangle (bezel, 6.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0f));
    // The highlight is inset by 6 at both ends, the same as the corner radius, so it stops where
    // the bezel's curve begins. The half unit centres a one-unit line inside the bottom edge.
    g.drawLine (bezel.getX() + 6.0f, bezel.getBottom() - 0.5f, bezel.getRight() - 6.0f, bezel.getBottom() - 0.5f, 1.0f);

    // These headings are not taken from panelRects, so moving the controls under them in the
    // layout means moving these numbers as well.
    bracket (g, { 20.0f, 454.0f, 524.0f, 8.0f }, "INSIGHTS");
    bracket (g, { 20.0f, 534.0f, 240.0f, 8.0f }, "LEVEL");
    bracket (g, { 276.0f, 534.0f, 268.0f, 8.0f }, "FOCUS  /  REFERENCE");

    const auto legend = tolvikui::sans (10.5f, 2, 0.06f);
    textIn (g, "IN", { 34.0f, 547.0f, 60.0f, 14.0f }, legend, col::ink, juce::Justification::centred);
    textIn (g, "OUT", { 186.0f, 547.0f, 60.0f, 14.0f }, legend, col::ink, juce::Justification::centred);

    // The meter window.
    g.setGradientFill (juce::ColourGradient (col::glass, 0.0f, 558.0f, col::glass2, 0.0f, 648.0f, false));
    g.fillRoundedRectangle ({ 116.0f, 558.0f, 60.0f, 90.0f }, 4.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
    // The outline's rectangle is inset by half a unit on each side, so a one-unit stroke stays
    // inside the 60 x 90 window instead of straddling its edge.
    g.drawRoundedRectangle ({ 116.5f, 558.5f, 59.0f, 89.0f }, 4.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x12));
    g.drawLine (120.0f, 647.5f, 172.0f, 647.5f, 1.0f);

    // Both values are read during the paint, so the caption is as fresh as the latest repaint; a
    // change to either shows once the content is painted again.
    if (ed.proc.compareOn.load())
        textIn (g, vanticeditor::compareCaption (ed.proc.matchDb.load()), { 572.0f, 699.0f, 250.0f, 14.0f },
                tolvikui::sans (7.5f, 0, 0.04f), col::inkDim, juce::Justification::centred);

    g.setColour (col::ink.withAlpha ((juce::uint8) 0xd9));
    g.fillRect (juce::Rectangle<float> (560.0f, 12.0f, 1.2f, 696.0f));
    g.fillRect (juce::Rectangle<float> (980.0f, 12.0f, 1.2f, 696.0f));

    const auto filterFont = tolvikui::sans (11.5f, 2, 0.06f);
    textIn (g, "HPF", { 572.0f, 16.0f, 60.0f, 18.0f }, filterFont, col::ink, juce::Justification::centredLeft);
    textIn (g, "LPF", { 752.0f, 16.0f, 60.0f, 18.0f }, filterFont, col::ink, juce::Justification::centredLeft);

    const auto strongRule = col::ink.withAlpha ((juce::uint8) 0xcc);
    g.setColour (strongRule);
    g.fillRect (568, 99, 404, 1);

    const auto head = tolvikui::sans (10.0f, 2, 0.1f);
    textIn (g, "FREQ", { 638.0f, 101.0f, 80.0f, 18.0f }, head, col::inkDim, juce::Justification::centred);
    textIn (g, "GAIN", { 742.0f, 101.0f, 80.0f, 18.0f }, head, col::inkDim, juce::Justification::centred);
    textIn (g, "WIDTH", { 832.0f, 101.0f, 80.0f, 18.0f }, head, col::inkDim, juce::Justification::centred);
    textIn (g, "DYN", { 902.0f, 101.0f, 80.0f, 18.0f }, head, col::inkDim, juce::Justification::centred);

    const auto bandFont = tolvikui::sans (13.0f, 2, 0.02f);
    for (int b = 0; b < 6; ++b)
    {
        // The rows run bottom to top, 87 units apart: band 0 sits at 5 * 87 + 166 = 601 and band 5
        // at 166. The name, the icon and the rule of a row are all offsets from this value.
        const float yb = (float) ((5 - b) * 87 + 166);
        textIn (g, bandName (b), { 572.0f, yb - 26.0f, 56.0f, 18.0f }, bandFont, col::ink,
                juce::Justification::centredLeft);
        shapeIcon (g, { 574.0f, yb + 6.0f }, b == 0 ? 0 : b == 5 ? 2 : 1, col::ink);
        // Each rule is drawn above its band. The strong ones over bands 1 and 3, at 470 and 296,
        // split the six bands into pairs; the fainter ones over 0, 2 and 4 divide each pair. Band
        // 5 is the top row and gets none.
        if (b == 1 || b == 3)
        {
            g.setColour (strongRule);
            g.fillRect (juce::Rectangle<float> (568.0f, yb - 44.0f, 404.0f, 1.0f));
        }
        else if (b != 5)
        {
            g.setColour (col::ink.withAlpha ((juce::uint8) 0x38));
            g.fillRect (juce::Rectangle<float> (610.0f, yb - 44.0f, 358.0f, 1.0f));
        }
    }
    g.setColour (strongRule);
    g.fillRect (568, 645, 404, 1);

    const auto speedFont = tolvikui::sans (11.0f, 2, 0.06f);
    textIn (g, "DYN", { 900.0f, 660.0f, 70.0f, 16.0f }, speedFont, col::ink, juce::Justification::centredLeft);
    textIn (g, "SPEED", { 900.0f, 676.0f, 70.0f, 16.0f }, speedFont, col::ink, juce::Justification::centredLeft);

    const auto sectionFont = tolvikui::sans (10.0f, 2, 0.14f);
    // Each section name is centred on the faint rule inside its pair of bands: TREBLE's box has
    // its centre at 203 + 7 = 210, next to band 4's rule at 209.
    for (auto [name, y] : { std::pair<const char*, float> { "TREBLE", 203.0f }, { "MIDDLE", 377.0f }, { "BASS", 551.0f } })
    {
        // The state is saved for each name so that the quarter turns do not add up from one pass
        // to the next.
        juce::Graphics::ScopedSaveState saved (g);
        // The box is given unrotated, 80 wide and 14 tall. Turned about its own centre it covers x
        // 982 to 996, just right of the vertical rule at 980, and 80 units of height.
        const juce::Rectangle<float> box (949.0f, y, 80.0f, 14.0f);
        g.addTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::halfPi, box.getCentreX(),
                                                         box.getCentreY()));
        textIn (g, name, box, sectionFont, col::ink, juce::Justification::centred);
    }

    if (ed.badge != nullptr)
        ed.badge->drawWithin (g, { 25.0f, 649.0f, 54.0f, 54.0f }, juce::RectanglePlacement::centred, 1.0f);

    drawTitle (g);

    // The placeholder stands in while diagnostics are switched on but no text has been produced
    // yet.
    if (ed.diagShown)
        textIn (g, ed.diagText.isEmpty() ? juce::String ("MEASURING...") : ed.diagText, { 24.0f, 702.0f, 640.0f, 14.0f },
                tolvikui::sans (8.0f, 0, 0.04f), col::ink, juce::Justification::centredLeft);

    textIn (g, vanticeditor::footerText, { 88.0f, 688.0f, 300.0f, 14.0f }, tolvikui::sans (9.0f, 0, 0.08f),
            col::inkDim, juce::Justification::centredLeft);
}

void VanticAudioProcessorEditor::Content::mouseUp (const juce::MouseEvent& e)
{
    // A press that turned into a drag is not a click, so releasing it on the panel does nothing.
    if (e.mouseWasDraggedSinceMouseDown())
        return;
    const auto p = e.getPosition();
    // A click on the strip around the footer text ends here with a repaint, so blankClick does not
    // run for it.
    if (p.x >= 88 && p.x <= 367 && p.y >= 686 && p.y <= 703)
    {
        repaint();
        return;
    }
    editorRef.blankClick();
}
