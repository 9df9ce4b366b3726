// The start-up slices: small drawing jobs the editor plays into an image
// nobody sees, one per tick once its window is up, so the first paints of the
// panel's text, the tooltips, the graph, the strip and the note have been
// done once before they are needed on screen.
#include "editor/PluginEditor.h"

namespace
{
// Every distinct tooltip text of the editor's tree, in pre-order (hidden
// components included); exact, case-sensitive comparison.
void collectTooltips (juce::Component& c, juce::StringArray& into)
{
    if (auto* client = dynamic_cast<juce::TooltipClient*> (&c))
    {
        const auto tip = client->getTooltip();
        if (tip.isNotEmpty() && ! into.contains (tip))
            into.add (tip);
    }
    for (auto* child : c.getChildren())
        collectTooltips (*child, into);
}

void textSlice (juce::Graphics& g, float size)
{
    const juce::Rectangle<int> area (0, 0, 400, 30);
    auto line = [&] (const char* text, const juce::Font& font, juce::Colour colour)
    {
        g.setFont (font);
        g.setColour (colour);
        g.drawText (text, area, juce::Justification::centredLeft, false);
    };
    line ("Listening... 0123456789 ABC abc", tolvikui::sans (size, 0, 0.0f), tolvikui::colours::text);
    line ("Listening... 0123456789 ABC abc", tolvikui::sans (size, 1, 0.0f), tolvikui::colours::text);
    line ("Listening... 0123456789 ABC abc", tolvikui::sans (size, 2, 0.0f), tolvikui::colours::text);
    line ("LISTENING 0123456789", tolvikui::sans (size, 2, 0.08f), tolvikui::colours::teal);
    line ("0123456789 +-.", tolvikui::mono (size, true), tolvikui::colours::teal);
}
} // namespace

void VanticAudioProcessorEditor::buildStartup()
{
    startupCanvas = juce::Image (juce::Image::ARGB, 1000, 720, true);

    for (float size : { 7.5f, 8.5f, 9.0f, 9.5f, 10.0f, 10.5f, 11.0f, 11.5f, 12.5f, 13.0f, 13.5f, 14.0f, 15.0f, 22.0f })
        slices.emplace_back ("text " + juce::String (size, 1), [size] (juce::Graphics& g) { textSlice (g, size); });

    juce::StringArray tips;
    collectTooltips (*this, tips);
    for (int first = 0; first < tips.size(); first += 3)
    {
        juce::StringArray group;
        for (int i = first; i < juce::jmin (first + 3, tips.size()); ++i)
            group.add (tips[i]);
        slices.emplace_back ("tooltips", [this, group] (juce::Graphics& g)
        {
            // The kit's tooltip code reports its timings through the hook; a
            // rehearsal is not a real tooltip, so the hook is off meanwhile.
            auto hook = std::move (tolvikui::diagMark);
            tolvikui::diagMark = nullptr;
            for (const auto& tip : group)
            {
                const auto bounds = look.getTooltipBounds (tip, {}, { 0, 0, 1000, 720 });
                look.drawTooltip (g, tip, bounds.getWidth(), bounds.getHeight());
            }
            tolvikui::diagMark = std::move (hook);
        });
    }

    slices.emplace_back ("graph appears", [this] (juce::Graphics&) { graph.setVisible (true); });

    for (int state = 0; state < 3; ++state)
        slices.emplace_back ("strip state " + juce::String (state), [this, state] (juce::Graphics& g)
        {
            const bool stripFlags[3] { strip.on, strip.listening, strip.listened };
            const bool statusFlags[4] { listenStatus.on, listenStatus.idle, listenStatus.listening,
                                        listenStatus.listened };

            strip.on = listenStatus.on = true;
            strip.listening = listenStatus.listening = state == 0;
            strip.listened = listenStatus.listened = state == 1;
            listenStatus.idle = state == 2;

            // Neither has a size in this layout; a strip or status given a
            // place would paint here.
            if (strip.getWidth() > 0)
                strip.paintEntireComponent (g, true);
            if (listenStatus.getWidth() > 0)
                listenStatus.paintEntireComponent (g, true);

            strip.on = stripFlags[0];
            strip.listening = stripFlags[1];
            strip.listened = stripFlags[2];
            listenStatus.on = statusFlags[0];
            listenStatus.idle = statusFlags[1];
            listenStatus.listening = statusFlags[2];
            listenStatus.listened = statusFlags[3];
        });

    slices.emplace_back ("note appears", [this] (juce::Graphics&) { note.setVisible (laidOutInsights); });
}
