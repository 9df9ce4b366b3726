#include "kit/Fonts.h"
#include "kit/EmbeddedFonts.h"

namespace tolvikui
{
std::atomic<int> fontWarmState { 0 };

namespace
{
// Characters the panel faces do not hold but the interface draws; their
// outlines are taken from the system's sans-serif face.
constexpr juce::juce_wchar borrowedCharacters[] = { 0x25BE, 0x2713 };

// The panel faces' code points.
juce::Array<juce::juce_wchar> panelCodePoints()
{
    juce::Array<juce::juce_wchar> points;
    for (juce::juce_wchar c = 0x20; c <= 0x7e; ++c) points.add (c);
    for (juce::juce_wchar c = 0xa0; c <= 0xff; ++c) points.add (c);
    for (auto c : { 0x2013, 0x2014, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2026, 0x2192, 0x2212 })
        points.add ((juce::juce_wchar) c);
    return points;
}

float glyphHeight (juce::Typeface& face, juce::juce_wchar c)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    face.getGlyphPositions (juce::String::charToString (c), glyphs, offsets);
    if (glyphs.isEmpty() || glyphs.getFirst() < 0)
        return 0.0f;
    juce::Path p;
    face.getOutlineForGlyph (glyphs.getFirst(), p);
    return p.getBounds().getHeight();
}

// The glyph of c in a face, or -1 where the face lacks it (FreeType's
// missing glyph is number 0).
int glyphOf (juce::Typeface& face, juce::juce_wchar c)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    face.getGlyphPositions (juce::String::charToString (c), glyphs, offsets);
    return glyphs.isEmpty() || glyphs.getFirst() <= 0 || offsets.size() < 2 ? -1 : glyphs.getFirst();
}

void copyGlyph (juce::CustomTypeface& into, juce::Typeface& from, juce::juce_wchar c, float scale)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    from.getGlyphPositions (juce::String::charToString (c), glyphs, offsets);
    if (glyphs.isEmpty() || glyphs.getFirst() < 0 || offsets.size() < 2)
        return;

    juce::Path outline;
    from.getOutlineForGlyph (glyphs.getFirst(), outline);
    outline.applyTransform (juce::AffineTransform::scale (scale));
    into.addGlyph (c, outline, offsets[1] * scale);
}

// The system faces that lend the borrowed characters, in order of preference.
// JUCE's default sans on Linux prefers Liberation Sans over DejaVu Sans when
// both are installed, and Liberation Sans has neither the check mark nor the
// small triangle; DejaVu Sans (an install dependency) has both.
juce::Array<juce::Typeface::Ptr> donorFaces()
{
    juce::Array<juce::Typeface::Ptr> faces;
    for (const auto& name : { juce::String ("DejaVu Sans"), juce::Font::getDefaultSansSerifFontName() })
        if (auto face = juce::Font (name, 12.0f, juce::Font::plain).getTypefacePtr())
            faces.add (face);
    return faces;
}

// JUCE 7 on Linux loads a memory face's glyphs lazily and unlocked, and does
// not fall back to another face for a character the memory face lacks. So
// each panel face is copied, glyph by glyph, into an immutable custom
// typeface, together with the few borrowed characters, scaled to the panel
// face's cap height. (JUCE's FreeType reader applies no GPOS kerning, so the
// copy draws exactly as the memory face would.)
juce::Typeface::Ptr buildFace (const unsigned char* data, int size, const juce::String& style)
{
    auto source = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    auto face = new juce::CustomTypeface();
    face->setCharacteristics (source->getName().isNotEmpty() ? source->getName() : juce::String ("Tolvik Panel Cn"),
                              style, source->getAscent(), 0);

    for (auto c : panelCodePoints())
        copyGlyph (*face, *source, c, 1.0f);

    const auto ours = glyphHeight (*source, 'H');
    const auto donors = donorFaces();
    for (auto c : borrowedCharacters)
    {
        for (const auto& donor : donors)
        {
            if (glyphOf (*donor, c) < 0)
                continue;
            const auto theirs = glyphHeight (*donor, 'H');
            const auto scale = (ours > 0.0f && theirs > 0.0f) ? ours / theirs : 1.0f;
            copyGlyph (*face, *donor, c, scale);
            break;
        }
    }

    return juce::Typeface::Ptr (face);
}
} // namespace

Fonts::Fonts()
{
    fontWarmState.exchange (0);
    sansRegular = buildFace (tolvikfont::panelRegular, tolvikfont::panelRegularSize, "Regular");
    sansMedium = sansRegular;
    sansBold = buildFace (tolvikfont::panelBold, tolvikfont::panelBoldSize, "Bold");
    monoRegular = sansRegular;
    monoBold = sansBold;
}

Fonts::~Fonts()
{
    monoBold = nullptr;
    monoRegular = nullptr;
    sansBold = nullptr;
    sansMedium = nullptr;
    sansRegular = nullptr;
}

namespace
{
juce::Font fontFor (const juce::Typeface::Ptr& face, float size, float tracking)
{
    // JUCE 7 has no FontOptions: a font on the typeface with its height set
    // directly and the tracking as extra kerning gives the same result.
    return juce::Font (face).withHeight (size * 1.62f).withExtraKerningFactor (tracking);
}
} // namespace

juce::Font sans (float size, int weight, float tracking)
{
    juce::SharedResourcePointer<Fonts> fontSet;
    const auto& face = weight == 1 ? fontSet->sansMedium
                     : weight >= 2 ? fontSet->sansBold
                                   : fontSet->sansRegular;
    return fontFor (face, size, tracking);
}

juce::Font mono (float size, bool bold, float)
{
    juce::SharedResourcePointer<Fonts> fontSet;
    return fontFor (bold ? fontSet->monoBold : fontSet->monoRegular, size, 0.0f);
}

void text (juce::Graphics& g, const juce::String& s, juce::Rectangle<float> area,
           const juce::Font& font, juce::Colour colour, juce::Justification just)
{
    g.setFont (font);
    g.setColour (colour);
    g.drawText (s, area, just, false);
}
} // namespace tolvikui
