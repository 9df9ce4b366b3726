/*
 * Checks the fonts behind the kit's text: which typeface the sans and mono factories hand out, how
 * long the shared set lives, and whether text leaves ink. The set sits behind a
 * juce::SharedResourcePointer, so it exists while someone holds it, and building it anew puts
 * fontWarmState back to 0. The drawing tests render through tolvikui::text into off-screen images,
 * and two of them judge the result by pixel alpha or by where the ink lies.
 */
#include "kit/Fonts.h"
#include "kit/FontWarmup.h"
#include <gtest/gtest.h>

// The shared panel font set and its factories.

TEST (KitFonts, FactoriesPickTheirSlotsAndHeight)
{
    // Holding the set keeps it alive through the test. Otherwise it could be rebuilt between
    // calls, and the typeface pointers could not be compared.
    juce::SharedResourcePointer<tolvikui::Fonts> set;
    // Weights below 2, negative ones included, give the regular face; 2 and above give the bold
    // one. mono draws on the same two faces.
    EXPECT_EQ (tolvikui::sans (10.0f, 0).getTypefacePtr(), set->sansRegular);
    EXPECT_EQ (tolvikui::sans (10.0f, 1).getTypefacePtr(), set->sansRegular);
    EXPECT_EQ (tolvikui::sans (10.0f, -1).getTypefacePtr(), set->sansRegular);
    EXPECT_EQ (tolvikui::sans (10.0f, 2).getTypefacePtr(), set->sansBold);
    EXPECT_EQ (tolvikui::sans (10.0f, 5).getTypefacePtr(), set->sansBold);
    EXPECT_EQ (tolvikui::mono (10.0f, false).getTypefacePtr(), set->sansRegular);
    EXPECT_EQ (tolvikui::mono (10.0f, true).getTypefacePtr(), set->sansBold);
    EXPECT_NE (set->sansRegular, set->sansBold);

    EXPECT_FLOAT_EQ (tolvikui::sans (10.0f).getHeight(), 16.2f);
    EXPECT_FLOAT_EQ (tolvikui::mono (10.0f).getHeight(), 16.2f);
    EXPECT_FLOAT_EQ (tolvikui::sans (10.5f, 2, 0.08f).getExtraKerningFactor(), 0.08f);
    // The third argument of mono has no effect: two very different values give equal fonts, and
    // the kerning stays 0.
    EXPECT_EQ (tolvikui::mono (12.0f, true, 0.5f), tolvikui::mono (12.0f, true, 3.0f));
    EXPECT_EQ (tolvikui::mono (12.0f, true).getExtraKerningFactor(), 0.0f);
    EXPECT_EQ (set->sansRegular->getName(), "Tolvik Panel Cn");
}

TEST (KitFonts, SharedSetLivesWhileHeldAndRearmsTheWarmup)
{
    // Kept in a unique_ptr so that this reference can be dropped in the middle of the test.
    auto first = std::make_unique<juce::SharedResourcePointer<tolvikui::Fonts>>();
    auto* object = &first->get();
    tolvikui::fontWarmState.store (2);
    {
        juce::SharedResourcePointer<tolvikui::Fonts> second;
        EXPECT_EQ (&second.get(), object);
        EXPECT_EQ (tolvikui::fontWarmState.load(), 2);   // no new set, state untouched
    }
    // The second pointer has left its scope, so this releases the last reference, provided nothing
    // else in the process holds the set. The next line then has to build a new one.
    first.reset();
    juce::SharedResourcePointer<tolvikui::Fonts> fresh;
    EXPECT_EQ (tolvikui::fontWarmState.load(), 0);
    tolvikui::fontWarmState.store (2);
}

TEST (KitFonts, PanelAndBorrowedCharactersDraw)
{
    auto inkIn = [] (const juce::String& s, const juce::Font& font)
    {
        juce::Image image (juce::Image::ARGB, 200, 40, true);
        {
            // The inner scope ends the Graphics before the pixels are read.
            juce::Graphics g (image);
            tolvikui::text (g, s, { 0.0f, 0.0f, 200.0f, 40.0f }, font, juce::Colours::white, juce::Justification::centredLeft);
        }
        int ink = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x)
                ink += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        return ink;
    };

    // A face that lacks a character draws a missing-glyph box, which has ink
    // too. A box inks all four corners of its own bounds; a check mark leaves
    // its top-left corner empty and a down-pointing triangle its bottom-left.
    enum Corner { topLeft, bottomLeft };
    // Finds the bounds of the strong ink, then counts strong pixels in one corner a quarter as
    // wide and high. It returns -1 when nothing was drawn, which fails both the "above 0" and the
    // "equals 0" checks below.
    auto cornerInk = [] (const juce::String& s, const juce::Font& font, Corner corner)
    {
        juce::Image image (juce::Image::ARGB, 60, 40, true);
        {
            juce::Graphics g (image);
            tolvikui::text (g, s, { 0.0f, 0.0f, 60.0f, 40.0f }, font, juce::Colours::white, juce::Justification::centred);
        }
        juce::Rectangle<int> inked;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x)
                if (image.getPixelAt (x, y).getAlpha() > 128)
                    inked = inked.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : inked.getUnion ({ x, y, 1, 1 });
        // At least one pixel, so that a very small glyph still has a corner to test.
        const int cw = juce::jmax (1, inked.getWidth() / 4), ch = juce::jmax (1, inked.getHeight() / 4);
        const int y0 = corner == topLeft ? inked.getY() : inked.getBottom() - ch;
        int ink = 0;
        for (int y = y0; y < y0 + ch; ++y)
            for (int x = inked.getX(); x < inked.getX() + cw; ++x)
                ink += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
        return inked.isEmpty() ? -1 : ink;
    };

    for (int weight : { 0, 1, 2 })
    {
        const auto font = tolvikui::sans (14.0f, weight);
        // The control case: a private-use character gets the box, which proves that the corner
        // test would notice one.
        EXPECT_GT (cornerInk (juce::String::charToString ((juce::juce_wchar) 0xe000), font, topLeft), 0)
            << "a missing glyph's box inks its corner";
        EXPECT_EQ (cornerInk (juce::String (juce::CharPointer_UTF8 ("\xe2\x9c\x93")), font, topLeft), 0)
            << "the check mark must not be the missing-glyph box, weight " << weight;
        EXPECT_EQ (cornerInk (juce::String (juce::CharPointer_UTF8 ("\xe2\x96\xbe")), font, bottomLeft), 0)
            << "the small triangle must not be the missing-glyph box, weight " << weight;
        EXPECT_GT (inkIn ("Brellin", font), 20);
        EXPECT_GT (inkIn (juce::String (juce::CharPointer_UTF8 ("\xe2\x9c\x93")), font), 5);   // check mark, borrowed
        EXPECT_GT (inkIn (juce::String (juce::CharPointer_UTF8 ("\xe2\x96\xbe")), font), 5);   // small triangle, borrowed
        EXPECT_GT (inkIn (juce::String (juce::CharPointer_UTF8 ("\xe2\x86\x92")), font), 5);   // arrow, in the faces
    }
}

TEST (KitFonts, TwoThreadsDrawAtOnce)
{
    // Both threads have their own image and share the fonts. Height runs from 7.5 to 16.5 and
    // weight from 0 to 2, so the fonts keep changing while both draw.
    auto draw = []
    {
        juce::Image image (juce::Image::ARGB, 300, 40, true);
        for (int i = 0; i < 50; ++i)
        {
            juce::Graphics g (image);
            tolvikui::text (g, "Ring around 2.4 kHz " + juce::String (i), { 0.0f, 0.0f, 300.0f, 40.0f },
                            tolvikui::sans (7.5f + (float) (i % 10), i % 3), juce::Colours::white, juce::Justification::centred);
        }
    };
    std::thread other (draw);
    draw();
    // A std::thread must be joined before it is destroyed, or the program terminates.
    other.join();
    // No picture is compared; the test passes when both threads finish without crashing.
    SUCCEED();
}
