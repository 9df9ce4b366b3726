/*
 * Fills in a fixed table of rectangles and returns it by value. The insights flag changes only the
 * heights of the bezel and the graph; everything else sits in the same place in both arrangements.
 * The note's box is filled in either way and overlaps the tall bezel, so a caller must check the
 * arrangement before showing the note.
 */
#include "editor/PanelLayout.h"

namespace brellinui
{
PanelRects panelRects (bool insights)
{
    PanelRects r;
    // With Insights the bezel ends at 20 + 214 = 234, 12 above the note's top at 246; plain, it
    // ends at 414. The 214 is repeated in initialChartBezel, so change both together.
    const int h = insights ? 214 : 394;
    r.bezel = { 20, 20, 524, h };
    r.graph = { 27, 27, 510, std::max (h - 14, 0) };   // the bezel inset by 7
    r.note = initialNoteBox;

    // Band 1 at the bottom, band 6 at the top, 87 apart.
    for (int b = 0; b < 6; ++b)
    {
        // y0 is 555 for band 0 and 120 for band 5. The offsets below make up for the different
        // heights: all four rectangles of a row are centred on y0 + 46, which has to hold if a
        // size changes.
        const int y0 = 555 - 87 * b;
        r.freqKnob[(size_t) b] = { 620, y0, 116, 92 };
        r.gainKnob[(size_t) b] = { 719, y0 - 5, 126, 102 };
        r.widthKnob[(size_t) b] = { 822, y0 + 8, 100, 76 };
        r.dynKey[(size_t) b] = { 914, y0 + 27, 60, 38 };
    }

    r.hpfKey = { 574, 39, 60, 38 };
    r.lpfKey = { 752, 39, 60, 38 };
    r.hpfKnob = { 627, 19, 102, 78 };
    r.lpfKnob = { 821, 19, 102, 78 };
    r.dynSpeedKnob = { 815, 637, 102, 78 };
    r.listenKey = { 20, 468, 125, 38 };
    r.hearKey = { 153, 468, 125, 38 };
    r.useKey = { 286, 468, 125, 38 };
    r.skipKey = { 419, 468, 125, 38 };
    r.compareKey = { 572, 658, 122, 38 };
    r.freezeKey = { 702, 658, 112, 38 };
    r.inputKnob = { 6, 558, 116, 92 };
    r.outputKnob = { 158, 558, 116, 92 };
    r.inputMeter = { 128, 566, 12, 74 };
    r.outputMeter = { 152, 566, 12, 74 };
    r.focusSelect = { 276, 556, 268, 36 };
    r.referenceBar = { 276, 602, 268, 36 };
    return r;
}
} // namespace brellinui
