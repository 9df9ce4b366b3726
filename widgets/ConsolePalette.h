#pragma once

#include <juce_graphics/juce_graphics.h>

// The console look of the editor: a grey-green panel, a cream chart, blue
// route keys, coloured knob caps and amber LEDs. Fixed at program start and
// never written afterwards, so any thread may read it. Painters often replace
// a colour's alpha; the RGB part always comes from here.
namespace brellinui::col
{
inline const juce::Colour panel       { 0xff4c6266u };   // panel face, the editor's background
inline const juce::Colour ink         { 0xfff1f3f2u };   // main panel ink: ticks, legends, brackets, shape icons
inline const juce::Colour inkDim      { 0xffc6d2d2u };   // secondary panel ink: knob scale labels, small legends
inline const juce::Colour faceTop     { 0xffcbbf9fu };   // chart face, top of its gradient; small chart markers
inline const juce::Colour faceBot     { 0xffb5a988u };   // chart face, bottom of its gradient; the note's card
inline const juce::Colour chartInk    { 0xff3a332au };   // dark ink on the chart: grid, scale labels, note text
inline const juce::Colour redInk      { 0xffa8392bu };   // EQ curve, set curve, DYN rings, lit suggestion ring
inline const juce::Colour refInk      { 0xff2f5a78u };   // the reference line on the chart
inline const juce::Colour bezel       { 0xff0c0d0eu };   // the dark bezel framing the chart
inline const juce::Colour amber       { 0xfff3a121u };   // LED body and its glow when lit
inline const juce::Colour amberHot    { 0xffffffddu };   // LED centre when lit
inline const juce::Colour amberOff    { 0xff7f6d2eu };   // LED when dark
inline const juce::Colour stripW      { 0xffe2dbcfu };   // the light strip behind each route key
inline const juce::Colour keyBlue     { 0xff3a86c8u };   // route key cap at rest
inline const juce::Colour keyBlueDown { 0xff2f6fa8u };   // route key cap pressed or lit
inline const juce::Colour labelBox    { 0xff3f4a4bu };   // a route key's dark label box
inline const juce::Colour labelText   { 0xfff4f1eau };   // route key label text
inline const juce::Colour capGain     { 0xff8ec3e6u };   // band gain knob caps; the knob look's default cap
inline const juce::Colour capFreq     { 0xff3f9150u };   // band frequency knob caps
inline const juce::Colour capGrey     { 0xff9aa1a3u };   // band width knobs and DYN SPEED
inline const juce::Colour capRed      { 0xffd64a3eu };   // HPF, LPF, input and output knobs
inline const juce::Colour glass       { 0xff050607u };   // dark display window, top of its gradient
inline const juce::Colour glass2      { 0xff0b0d0eu };   // dark display window, bottom of its gradient
inline const juce::Colour meterGreen  { 0xff8dbf94u };   // lit meter segments; green text in display windows
inline const juce::Colour meterHot    { 0xffff5a4du };   // the meter's full-scale segment
} // namespace brellinui::col

namespace brellinui
{
// The console's short name of a band (0-based; clamped to 0..5): "LF", "LM",
// "LMID", "HMID", "HM", "HF". Pure; any thread.
const char* bandName (int band) noexcept;
} // namespace brellinui
