// The look of alert windows and of the window's corner resizer.
#include "kit/Look.h"
#include "kit/Palette.h"

namespace tolvikui
{
void Look::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                         juce::TextLayout& layout)
{
    const int w = alert.getWidth();
    const int h = alert.getHeight();

    g.setColour (colours::panel);
    g.fillRect (0, 0, w, h);
    g.setColour (colours::line);
    g.drawRect (0, 0, w, h, 1);
    g.setColour (colours::orange);
    g.fillRect (0, 0, w, 3);

    // No icon: the text starts just under the accent bar.
    layout.draw (g, juce::Rectangle<int> (textArea.getX(), textArea.getY() + 6, textArea.getWidth(),
                                          juce::jmax (textArea.getHeight() - 6, 0)).toFloat());
}

void Look::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
    g.setColour (colours::mute.withAlpha ((juce::uint8) ((isMouseOver || isMouseDragging) ? 0xcc : 0x59)));
    const auto fw = (float) w, fh = (float) h;
    g.fillEllipse (fw - 7.0f, fh - 7.0f, 2.0f, 2.0f);
    g.fillEllipse (fw - 12.0f, fh - 7.0f, 2.0f, 2.0f);
    g.fillEllipse (fw - 7.0f, fh - 12.0f, 2.0f, 2.0f);
}
} // namespace tolvikui
