#pragma once

#include <juce_graphics/juce_graphics.h>

// The kit's dark, warm-grey palette with its orange accent. Constant from
// program start; any thread may read it.
namespace tolvikui::colours
{
inline const juce::Colour bg        { 0xff20201eu };   // window background
inline const juce::Colour panel     { 0xff20201eu };   // pop-up menus, alerts, tooltip windows, bubbles
inline const juce::Colour well      { 0xff1b1b19u };   // sunken fields: text editors, value boxes, bubble and tooltip bodies
inline const juce::Colour cell      { 0xff262624u };   // raised cells: combo boxes, text buttons
inline const juce::Colour cellHover { 0xff2c2c2au };   // a cell under the mouse
inline const juce::Colour groove    { 0xff181816u };
inline const juce::Colour line      { 0xff3c3c38u };   // outlines
inline const juce::Colour hairline  { 0x14ffffffu };   // white at alpha 0x14
inline const juce::Colour grid      { 0xff252523u };   // pop-up menu separators
inline const juce::Colour text      { 0xffeae8dcu };   // main text
inline const juce::Colour dim       { 0xffb9b6aau };   // secondary text
inline const juce::Colour mute      { 0xff8a877eu };   // quiet text and marks
inline const juce::Colour orange    { 0xffcb7941u };   // the accent: selection, focus, active values
inline const juce::Colour ember     { 0xff3a2a1eu };   // highlighted backgrounds
inline const juce::Colour teal      { 0xff6fb3a0u };   // the "on" state of toggles, listening indicators
inline const juce::Colour dyn       { 0xff8ea6e6u };   // dynamic-band marks
inline const juce::Colour steel     { 0xffa9a69bu };
} // namespace tolvikui::colours
