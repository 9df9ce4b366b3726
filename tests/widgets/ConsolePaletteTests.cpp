/*
 * Pins the console colours to exact ARGB values and checks two habits the widgets can lean on.
 * Changing a colour's alpha yields a new colour and leaves the shared one as it was, and band
 * names accept any index by clamping it. The tests are independent of each other and need neither
 * a processor nor a display.
 */
#include "widgets/ConsolePalette.h"

#include <gtest/gtest.h>

namespace
{
struct Entry
{
    const char* name;
    juce::Colour colour;
    juce::uint32 argb;
};

TEST (ConsolePalette, HoldsTheConsoleColoursExactly)
{
    namespace col = brellinui::col;
    // The expected values are typed out by hand, so a changed colour fails under its own name. A
    // new colour needs a row here and a higher count below.
    const Entry table[] = {
        { "panel", col::panel, 0xff4c6266u },       { "ink", col::ink, 0xfff1f3f2u },
        { "inkDim", col::inkDim, 0xffc6d2d2u },     { "faceTop", col::faceTop, 0xffcbbf9fu },
        { "faceBot", col::faceBot, 0xffb5a988u },   { "chartInk", col::chartInk, 0xff3a332au },
        { "redInk", col::redInk, 0xffa8392bu },     { "refInk", col::refInk, 0xff2f5a78u },
        { "bezel", col::bezel, 0xff0c0d0eu },       { "amber", col::amber, 0xfff3a121u },
        { "amberHot", col::amberHot, 0xffffffddu }, { "amberOff", col::amberOff, 0xff7f6d2eu },
        { "stripW", col::stripW, 0xffe2dbcfu },     { "keyBlue", col::keyBlue, 0xff3a86c8u },
        { "keyBlueDown", col::keyBlueDown, 0xff2f6fa8u }, { "labelBox", col::labelBox, 0xff3f4a4bu },
        { "labelText", col::labelText, 0xfff4f1eau }, { "capGain", col::capGain, 0xff8ec3e6u },
        { "capFreq", col::capFreq, 0xff3f9150u },   { "capGrey", col::capGrey, 0xff9aa1a3u },
        { "capRed", col::capRed, 0xffd64a3eu },     { "glass", col::glass, 0xff050607u },
        { "glass2", col::glass2, 0xff0b0d0eu },     { "meterGreen", col::meterGreen, 0xff8dbf94u },
        { "meterHot", col::meterHot, 0xffff5a4du },
    };
    EXPECT_EQ (std::size (table), 25u);
    for (const auto& e : table)
        EXPECT_EQ (e.colour.getARGB(), e.argb) << e.name;
}

TEST (ConsolePalette, ReplacingAnAlphaLeavesTheTableAlone)
{
    // The cast picks the overload that takes 0 to 255; the other one takes a float from 0 to 1.
    // Masking with 0xffffff then drops the alpha and leaves 8dbf94 on both sides.
    const auto a = brellinui::col::meterGreen.withAlpha ((juce::uint8) 0xb2);
    const auto b = brellinui::col::meterGreen.withAlpha ((juce::uint8) 0x40);
    EXPECT_EQ (a.getARGB() & 0xffffffu, b.getARGB() & 0xffffffu);
    EXPECT_EQ (brellinui::col::meterGreen.getARGB(), 0xff8dbf94u);
}

TEST (ConsolePalette, BandNamesClampTheIndex)
{
    const std::pair<int, const char*> cases[] = { { -3, "LF" }, { 0, "LF" }, { 1, "LM" }, { 2, "LMID" },
                                                  { 3, "HMID" }, { 4, "HM" }, { 5, "HF" }, { 9, "HF" } };
    // Compares the characters, not the pointers. Index -3 ends at "LF" and 9 at "HF".
    for (const auto& [band, name] : cases)
        EXPECT_STREQ (brellinui::bandName (band), name) << band;
}
} // namespace
