// Draws the Insights strip and note in every screen and state into one
// picture in the build folder (widgets-insights-gallery.png next to the test
// program), for people to look at.
#include "InsightsTestSupport.h"
#include "kit/Fonts.h"
#include "kit/Palette.h"
#include "widgets/ConsolePalette.h"

namespace
{
using namespace insightstest;

using StripSetup = std::function<void (vtcui::InsightStrip&)>;
using NoteSetup = std::function<void (vtcui::InsightStrip&, vtcui::InsightNote&)>;

// Helpers that render one strip or note per call, for the test below to paste into a single
// picture. A picture starts from a newly built component holding the three sample findings, then
// the entry's setup changes only what its state needs, then the component is painted. The
// components hold part of the state and the processor the rest (loader, reference, listening
// time), so the image helpers put back what they or an entry changed there. Otherwise one entry's
// state would show up in the pictures drawn after it.
class InsightsNoteGallery : public ProcessorFixture
{
protected:
    // Runs after a failed ASSERT too, so the loader and the reference are put back even when the
    // test body returns early.
    void TearDown() override
    {
        loaderShows (processor, 0);
        holdReference (processor, false);
    }

    // The default content of a picture, with a cut at 250 Hz, 3.2 kHz and 90 Hz in that order.
    // Captions, action lines and SWAP texts in the tables below name these frequencies, so
    // changing one here means changing them there.
    std::array<vtc::Verdict, 3> listed()
    {
        auto ring = finding (250.0f, -3.0f, 2.5f);
        ring.title = "Ring at 250 Hz";
        ring.move = "Try cutting 3 dB at 250 Hz";
        auto harsh = finding (3200.0f, -2.0f, 1.2f);
        harsh.title = "Harsh upper mids";
        harsh.text = "A wide lift that reads as harshness on loud parts.";
        harsh.move = "Try cutting 2 dB at 3.2 kHz";
        auto boom = finding (90.0f, -4.0f, 0.9f);
        boom.title = "Boom under the kick";
        boom.move = "Try cutting 4 dB at 90 Hz";
        return candidateNotes (processor, { ring, harsh, boom });
    }

    // Reference mode's LOW, MID and TOP at index 0, 1 and 2. LOW and TOP are made with true and
    // have something to act on; MID is made with false, which gives the "information only" card.
    // Entries choose among them by page or picked.
    std::array<vtc::Verdict, 3> regions()
    {
        auto low = region (true, 80.0f);
        low.title = "Less weight than the reference";
        low.move = "Try boosting 2 dB at 80 Hz";
        return referenceNotes (processor, { low, region (false, 1000.0f), region (true, 8000.0f) });
    }

    void caption (juce::Graphics& g, const juce::String& s, int x, int y)
    {
        tolvikui::text (g, s, { (float) x, (float) y, 600.0f, 16.0f }, tolvikui::sans (11.0f, 1), tolvikui::colours::text,
                        juce::Justification::centredLeft);
    }

    // The order matters: defaults first, then the setup so that it can override them, then the
    // fade, then the painting. Restoring the loader and the reference comes last because the
    // painting still reads them.
    juce::Image stripImage (int width, const StripSetup& setup)
    {
        vtcui::InsightStrip strip (processor);
        strip.setSize (width, 30);
        strip.on = true;
        strip.listened = true;
        strip.notes = listed();
        setup (strip);
        // A start time of exactly 0 means that the setup left the fade alone. The "mid-fade" entry
        // sets its own start and so skips this block.
        if (strip.fadeStartMs == 0.0)   // settled unless the entry asks for a fade
        {
            // Read after the setup, since an entry may have replaced the notes or turned the page.
            // With lastHz equal to the current note's frequency and a start of 1 ms on the clock,
            // long past, the card is drawn settled.
            strip.lastHz = strip.notes[(size_t) strip.cur()].hz;
            strip.fadeStartMs = 1.0;
        }
        auto image = paintOf (strip);
        loaderShows (processor, 0);
        holdReference (processor, false);
        return image;
    }

    // Unlike stripImage this leaves the reference alone, so a note entry that called holdReference
    // would have to undo it here. The strip is declared before the note because the note keeps a
    // pointer to it and must be destroyed first.
    juce::Image noteImage (const NoteSetup& setup)
    {
        vtcui::InsightStrip strip (processor);
        vtcui::InsightNote note (processor, &strip);
        note.setSize (524, 198);
        // The prompt is designed 360 units wide, so a note of 524 pixels draws it at about 1.456.
        note.promptScale = 524.0f / 360.0f;
        strip.on = true;
        strip.listened = true;
        strip.notes = listed();
        // A full 15 seconds is the default. The "listening" entry lowers it to 6 and sets the
        // progress to 0.4, which is 6 / 15; both are cleared after the painting.
        processor.listenSeconds = 15.0f;
        setup (strip, note);
        auto image = paintOf (note);
        loaderShows (processor, 0);
        processor.listenSeconds = 0.0f;
        processor.listenProgress = 0.0f;
        return image;
    }
};

TEST_F (InsightsNoteGallery, WritesEveryScreenAndState)
{
    // Any column after the first gets the second text, so in the three-column pictures the 90 Hz
    // note also shows the 3.2 kHz action.
    const auto actions = [] (int k) { return k == 0 ? juce::String ("Cut 3 dB at 250 Hz on LMID")
                                                    : juce::String ("Cut 2 dB at 3.2 kHz on HMID"); };

    // A setup runs twice, once for each width, on a new strip both times, so it must not depend on
    // having run before. Band numbers in the fields count from 0: usedBand 3 is captioned band 4,
    // and swapBand 2 is the band 3 of its prompt. The mid-fade entry reads the clock when it runs,
    // so both of its pictures are taken about 125 ms into the fade.
    const std::vector<std::pair<juce::String, StripSetup>> strips = {
        { "prompt, idle", [] (auto& s) { s.promptOpen = true; } },
        { "prompt, CHOOSE FILE hovered", [] (auto& s) { s.promptOpen = true; s.promptHover = 1; } },
        { "prompt, files dragged over, CLOSE hovered", [] (auto& s) { s.promptOpen = true; s.dragOver = true; s.promptHover = 2; } },
        { "prompt, measuring", [this] (auto& s) { s.promptOpen = true; loaderShows (processor, 1, 0.35f, "Finished Record"); } },
        { "prompt, failed", [this] (auto& s) { s.promptOpen = true; loaderShows (processor, 2, 0.0f, "That file could not be read: it is not audio this can open."); } },
        { "off (focus Mix)", [] (auto& s) { s.on = false; } },
        { "summary, candidate, nothing yet", [this] (auto& s) { s.notes = candidateNotes (processor, {}); } },
        { "summary, candidate, skipped", [this] (auto& s) { s.notes = candidateNotes (processor, {}); s.skippedAny = true; } },
        { "summary, reference", [this] (auto& s) { s.notes = referenceNotes (processor, { region (false, 80), region (false, 1000), region (false, 8000) }); holdReference (processor, true); } },
        { "SWAP prompt", [] (auto& s) { s.swapPrompt[0] = "No free band reaches 250 Hz. SWAP moves band 3 here."; s.swapBand[0] = 2; } },
        { "SWAP prompt, no band to move, CANCEL hovered", [] (auto& s) { s.swapPrompt[0] = "No band reaches 250 Hz."; s.hoverNote = 0; } },
        { "waiting, listening", [] (auto& s) { s.listened = false; s.listening = true; } },
        { "waiting, idle", [] (auto& s) { s.listened = false; } },
        { "card, candidate", [] (auto&) {} },
        { "card, USE hovered, shown", [] (auto& s) { s.hoverNote = 0; s.hoverPart = 1; s.hoverUse = true; s.shownNote = 0; } },
        { "card, heard", [] (auto& s) { s.heardNote = 0; } },
        { "card, used on band 4", [] (auto& s) { s.usedBand[0] = 3; } },
        { "card, reference LOW", [this] (auto& s) { s.notes = regions(); } },
        { "card, reference MID, information only", [this] (auto& s) { s.notes = regions(); s.page = 1; s.pagePinned = true; } },
        { "card, reference TOP, DONE hovered", [this] (auto& s) { s.notes = regions(); s.page = 2; s.pagePinned = true; s.hoverNote = 2; s.hoverPart = 2; } },
        { "card, reference TOP, used", [this] (auto& s) { s.notes = regions(); s.page = 2; s.pagePinned = true; s.usedBand[2] = 5; } },
        { "card, mid-fade", [] (auto& s) { s.lastHz = s.notes[0].hz; s.fadeStartMs = juce::Time::getMillisecondCounterHiRes() - 125.0; } },
    };

    // Hover values are the codes that InsightNote::hitAt returns: 1 is the second column, -1 the
    // close mark, -3 the prompt's CLOSE and -11 the second column's skip mark. The two-column
    // entry reads the default notes before it replaces them.
    const std::vector<std::pair<juce::String, NoteSetup>> notes = {
        { "prompt, idle", [] (auto& s, auto&) { s.promptOpen = true; } },
        { "prompt, measuring", [this] (auto& s, auto&) { s.promptOpen = true; loaderShows (processor, 1, 0.35f, "Finished Record"); } },
        { "prompt, failed, CLOSE hovered", [this] (auto& s, auto& n) { s.promptOpen = true; n.hover = -3; loaderShows (processor, 2, 0.0f, "That file could not be read: it is not audio this can open."); } },
        { "waiting", [] (auto& s, auto&) { s.listened = false; } },
        { "listening, 6 of 15 s", [this] (auto& s, auto&) { s.listened = false; s.listening = true; processor.listenSeconds = 6.0f; processor.listenProgress = 0.4f; } },
        { "three columns", [] (auto&, auto&) {} },
        { "two columns, close mark hovered", [this] (auto& s, auto& n) { s.notes = candidateNotes (processor, { s.notes[0], s.notes[1] }); n.hover = -1; } },
        { "no columns, nothing yet", [this] (auto& s, auto&) { s.notes = candidateNotes (processor, {}); } },
        { "no columns, skipped", [this] (auto& s, auto&) { s.notes = candidateNotes (processor, {}); s.skippedAny = true; } },
        { "picked, with action lines", [=] (auto&, auto& n) { n.picked = 0; n.actionText = actions; } },
        { "column and skip mark hovered", [=] (auto&, auto& n) { n.hover = 1; n.actionText = actions; } },
        { "skip mark hovered", [] (auto&, auto& n) { n.hover = -11; } },
        { "reference mode, MID picked", [this] (auto& s, auto& n) { s.notes = regions(); n.picked = 1; n.actionText = [] (int k) { return k == 1 ? juce::String() : juce::String ("Boost 2 dB on ") + juce::String (brellinui::bandName (k == 0 ? 0 : 5)); }; } },
        { "reference mode, nothing left", [this] (auto& s, auto&) { s.notes = referenceNotes (processor, { region (false, 80), region (false, 1000), region (false, 8000) }); } },
    };

    // A strip row is 18 for the caption, 30 for the strip and 8 of gap; a note row is 18 + 198 +
    // 14.
    const int rowH = 56, noteRowH = 230;
    // The narrow strips end at 440 + 200 = 640, which leaves 40 before the notes. Adding 1 before
    // halving keeps a row for an odd last note.
    const int noteX = 680, noteRows = ((int) notes.size() + 1) / 2;
    // The taller side decides: 22 strips need 40 + 22 * 56 = 1272 and 14 notes in 7 rows need 40 +
    // 7 * 230 = 1650, so the picture is 1670 high.
    const int height = juce::jmax (40 + (int) strips.size() * rowH, 40 + noteRows * noteRowH) + 20;
    juce::Image gallery (juce::Image::ARGB, noteX + 2 * 544 + 20, height, true);
    juce::Graphics g (gallery);
    g.fillAll (juce::Colour (0xff4c6266u));
    caption (g, "STRIP, 400 x 30 AND 200 x 30", 20, 12);
    caption (g, "NOTE, 524 x 198", noteX, 12);

    int y = 40;
    for (const auto& [label, setup] : strips)
    {
        caption (g, label, 20, y);
        g.drawImageAt (stripImage (400, setup), 20, y + 18);
        g.drawImageAt (stripImage (200, setup), 440, y + 18);
        y += rowH;
    }

    for (size_t i = 0; i < notes.size(); ++i)
    {
        // Fills left to right, then down: entry 5 lands in column 1 of row 2, at x 680 + 544 =
        // 1224 and y 40 + 460 = 500.
        const int x = noteX + (int) (i % 2) * 544, top = 40 + (int) (i / 2) * noteRowH;
        caption (g, notes[i].first, x, top);
        g.drawImageAt (noteImage (notes[i].second), x, top + 18);
    }

    const auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                          .getParentDirectory().getChildFile ("widgets-insights-gallery.png");
    // A juce::FileOutputStream continues at the end of an existing file, so without this a second
    // run would leave the old picture in front.
    file.deleteFile();
    {
        // The inner scope closes the stream, which flushes it, before the size is read.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        juce::PNGImageFormat png;
        ASSERT_TRUE (png.writeImageToStream (gallery, out));
    }
    // A coarse check that a picture was written; no pixels are compared.
    EXPECT_GT (file.getSize(), 10000);
}
} // namespace
