#pragma once

// The two panel typefaces compiled into the program (generated at build time
// from resources/fonts). Each array is the whole TrueType file followed by two
// zero bytes; the size is that of the whole array.
namespace tolvikfont
{
extern const unsigned char panelRegular[];
extern const int panelRegularSize;
extern const unsigned char panelBold[];
extern const int panelBoldSize;
} // namespace tolvikfont
