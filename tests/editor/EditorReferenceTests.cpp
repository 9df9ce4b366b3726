// The reference flow: the REFERENCE click and its focus rule, the reference
// menu, the chooser's result, and which dropped files the editor takes.
#include "ActionsTestSupport.h"

#include <sys/stat.h>

namespace
{
using namespace actionstest;

// Drives the reference flow by calling the editor's handlers directly and reading the result from
// the editor's flags, the menu's item list and the processor. The reference and the loader state
// live in the processor, so a test can plant either one without loading audio. What is planted
// stays for the rest of the test, so the order of the steps matters. Work that finishes later,
// such as the delayed retry after a focus switch or a load, is met by pumping the message loop.
class EditorReference : public ActionsFixture
{
protected:
    // Goes through the attachment as a begun, set and ended gesture, as a user's pick would. That
    // can leave an undo step behind, so a test that counts steps clears the history after this
    // call.
    void setFocus (int focus) { editor->focusKeys.attachment.setValueAsCompleteGesture ((float) focus); }

    // The profile is filled before the lock is taken, so the spin lock covers little more than the
    // pointer assignment.
    void holdReference (const juce::String& name = "Finished Song")
    {
        auto profile = std::make_shared<vtc::ReferenceProfile>();
        profile->name = name;
        const juce::SpinLock::ScopedLockType sl (proc.referenceLock);
        proc.reference = profile;
    }

    bool referenceHeld()
    {
        const juce::SpinLock::ScopedLockType sl (proc.referenceLock);
        return proc.reference != nullptr;
    }

    // Entries starting with "#" are headings and "-" is a separator. Both take up an index, and
    // pick() counts them too.
    juce::StringArray menuItems() const { return editor->focusMenu.items; }

    // Checks first and pumps after, so a condition that already holds costs no wait. The default
    // 3000 ms gives 300 rounds of 10 ms, and the last check catches a change made during the final
    // pump.
    template <typename Condition>
    bool await (Condition&& condition, int ms = 3000)
    {
        for (int i = 0; i < ms / 10; ++i)
        {
            if (condition())
                return true;
            kittest::pump (10);
        }
        return condition();
    }

    // Only reserves a unique path. Nothing exists there until a test creates the directory, which
    // the test of a vanished file relies on.
    juce::TemporaryFile folder;
};

const juce::String ellipsis = juce::String::fromUTF8 ("\xe2\x80\xa6");

TEST_F (EditorReference, AnotherFocusOffersTheSwitchToMixAndThenCarriesOn)
{
    // The empty case has to come first, because nothing takes the reference away again once
    // holdReference() has run.
    for (bool held : { false, true })
    {
        if (held)
            holdReference();
        // The first pass leaves the prompt open and Insights on, so both are put back before the
        // second.
        editor->referencePromptOpen = false;
        proc.apvts.state.setProperty ("insights", false, nullptr);
        setFocus (1);
        // Comes after setFocus(), so the single step counted below is the menu's own switch to
        // Mix.
        clearHistory();

        editor->referenceClicked();
        EXPECT_EQ (menuItems(), juce::StringArray ({ "#References compare whole mixes", "-", "Switch Focus to Mix" }));
        EXPECT_FALSE (editor->referencePromptOpen);
        // Index 2 is the switch itself: the heading is 0 and the separator 1.
        pick (2);
        EXPECT_EQ (raw ("focus"), 0.0f);
        EXPECT_EQ (undoSteps(), 1);
        EXPECT_FALSE (editor->focusMenu.isVisible()) << "nothing opens before 50 ms";

        // 150 ms is well past the 50 ms delay, so the repeated click has run. It opens the menu if
        // a reference is held and the prompt if not.
        kittest::pump (150);
        if (held)
        {
            EXPECT_TRUE (editor->focusMenu.isVisible());
            EXPECT_EQ (menuItems()[0], "#Finished Song");
            EXPECT_FALSE (editor->referencePromptOpen);
        }
        else
        {
            EXPECT_TRUE (editor->referencePromptOpen);
            EXPECT_TRUE (proc.insightsOn());
            EXPECT_TRUE (editor->insightsButton.getToggleState());
        }
        editor->focusMenu.setVisible (false);
    }
}

TEST_F (EditorReference, TheDelayedRetryDoesNothingOnceTheEditorIsGone)
{
    setFocus (1);
    editor->referenceClicked();
    pick (2);
    // The editor goes while its retry is still queued. The focus was already switched by the pick,
    // and raw() reads it from the processor, which outlives the editor.
    editor.reset();
    kittest::pump (150);   // would reach a dead editor without the safe pointer
    EXPECT_EQ (raw ("focus"), 0.0f);
}

TEST_F (EditorReference, ReferenceClickTogglesThePromptOrOpensTheMenu)
{
    setFocus (6);   // Drum Bus is a whole mix too
    editor->referenceClicked();
    EXPECT_TRUE (editor->referencePromptOpen);
    EXPECT_TRUE (proc.insightsOn());
    // Plants the failed state by hand, so no file or loader run is needed.
    proc.referenceLoader.state.store (2);
    editor->referenceClicked();
    EXPECT_FALSE (editor->referencePromptOpen);
    EXPECT_EQ (proc.referenceLoader.state.load(), 0) << "closing after a failure returns the loader to idle";
    EXPECT_TRUE (proc.insightsOn());

    holdReference();
    // A held reference would open the menu and an open prompt would close. Setting up both shows
    // which check comes first.
    editor->referencePromptOpen = true;
    editor->referenceClicked();
    EXPECT_FALSE (editor->referencePromptOpen) << "an open prompt closes first";
    EXPECT_FALSE (editor->focusMenu.isVisible());
    editor->referenceClicked();
    EXPECT_TRUE (editor->focusMenu.isVisible());
}

TEST_F (EditorReference, TheMenuNamesTheReferenceAndItsPicksAct)
{
    holdReference ("Night Drive");
    editor->referenceMenu();
    EXPECT_EQ (menuItems().joinIntoString ("|"), "#Night Drive|-|Change reference" + ellipsis
                                                     + "|Hide its line on the graph|-|Remove reference");
    // Counting the heading and the separator, 3 is the line's entry and 5 is the removal. The
    // entry keeps its index when its text turns from Hide to Show.
    pick (3);
    EXPECT_FALSE (proc.referenceLineShown());
    // Showing or hiding the line is not an undoable edit.
    EXPECT_EQ (undoSteps(), 0);
    editor->referenceMenu();
    EXPECT_EQ (menuItems()[3], "Show its line on the graph");
    pick (3);
    EXPECT_TRUE (proc.referenceLineShown());

    // Prompt, page and pin are all moved off their resting values, so the removal has to reset
    // each of them to pass.
    editor->referencePromptOpen = true;
    editor->strip.page = 2;
    editor->strip.pagePinned = true;
    editor->referenceMenu();
    pick (5);
    EXPECT_FALSE (referenceHeld());
    EXPECT_FALSE (editor->referencePromptOpen);
    EXPECT_EQ (editor->strip.page, 0);
    EXPECT_FALSE (editor->strip.pagePinned);

    // Without a reference the menu is the REFERENCE click.
    editor->referenceMenu();
    EXPECT_FALSE (editor->focusMenu.isVisible());
    EXPECT_TRUE (editor->referencePromptOpen);
}

TEST_F (EditorReference, TheChooserAsksForTheFormatsTheLoaderReads)
{
    EXPECT_STREQ (vanticeditor::referenceChooserTitle, "Choose a reference record");
    // Compared as one string, so the order counts as well as the set. The m4p extension is not
    // offered here, though a dropped one is accepted.
    EXPECT_EQ (vanticeditor::referencePatterns(),
               "*.wav;*.bwf;*.aiff;*.aif;*.flac;*.ogg;*.opus;*.m4a;*.mp4;*.aac;*.mp3");
}

TEST_F (EditorReference, TheChoosersResultOpensThePromptAndLoadsOrClosesIt)
{
    auto dir = folder.getFile();
    ASSERT_TRUE (dir.createDirectory());
    auto file = dir.getChildFile ("song.wav");
    // Text under an audio name passes the file checks and fails only in the loader, so the failed
    // state proves that the file got that far.
    ASSERT_TRUE (file.replaceWithText ("not really audio"));

    editor->referenceChosen (file);
    EXPECT_TRUE (editor->referencePromptOpen);
    // The timer tick also copies this flag to the strip. Reading it before any pumping shows that
    // referenceChosen() sets it itself.
    EXPECT_TRUE (editor->strip.promptOpen) << "at once, not on the next tick";
    EXPECT_TRUE (proc.insightsOn());
    EXPECT_TRUE (editor->insightsButton.getToggleState());
    EXPECT_TRUE (await ([&] { return proc.referenceLoader.state.load() == 2; })) << "the loader had the file";

    // Cancelled, a folder, a missing file: the prompt stays with no
    // reference held, and closes with one.
    for (const auto& f : { juce::File(), dir, dir.getChildFile ("gone.wav") })
    {
        editor->referencePromptOpen = true;
        editor->referenceChosen (f);
        EXPECT_TRUE (editor->referencePromptOpen) << f.getFullPathName();
    }
    holdReference();
    editor->referenceChosen (juce::File());
    EXPECT_FALSE (editor->referencePromptOpen);
}

TEST_F (EditorReference, OnlyOneAbsoluteRegularAudioFileIsTakenForAWholeMix)
{
    auto dir = folder.getFile();
    ASSERT_TRUE (dir.createDirectory());
    auto make = [&] (const juce::String& name)
    {
        auto f = dir.getChildFile (name);
        EXPECT_TRUE (f.replaceWithText ("x"));
        return f.getFullPathName();
    };
    // The upper-case extension checks that the match ignores case.
    const auto wav = make ("a.wav"), wav2 = make ("b.wav"), m4p = make ("a.M4P"), text = make ("notes.txt");
    ASSERT_TRUE (dir.getChildFile ("folder.wav").createDirectory());
    const auto fifo = dir.getChildFile ("x.wav").getFullPathName();
    // A named pipe exists and carries an audio extension but is not a regular file. Opening one to
    // read can block until a writer turns up, so it has to be refused by its type.
    ASSERT_EQ (::mkfifo (fifo.toRawUTF8(), 0600), 0);

    struct Row { juce::StringArray files; int focus; bool taken; };
    // The refused rows use focus 0, except the one that tests the focus with a good file. Each row
    // therefore breaks one rule, and its failure points at that rule.
    const Row rows[] = {
        { { wav }, 0, true },
        { { m4p }, 0, true },
        { { wav }, 6, true },
        { { wav }, 7, true },
        { { text }, 0, false },
        { { wav, wav2 }, 0, false },
        { {}, 0, false },
        { { wav }, 1, false },
        { { "a.wav" }, 0, false },                       // relative
        { { "file://otherhost" + wav }, 0, false },      // a URI the platform left as it was
        { { "http://example.com/a.wav" }, 0, false },
        { { dir.getChildFile ("folder.wav").getFullPathName() }, 0, false },
        { { fifo }, 0, false },
        { { dir.getChildFile ("missing.wav").getFullPathName() }, 0, false },
    };
    for (const auto& r : rows)
    {
        setFocus (r.focus);
        EXPECT_EQ (editor->isInterestedInFileDrag (r.files), r.taken)
            << r.files.joinIntoString (" | ") << " focus " << r.focus;
    }
}

TEST_F (EditorReference, ADropLoadsTheFileAndAGoneFileDoesNothing)
{
    auto dir = folder.getFile();
    ASSERT_TRUE (dir.createDirectory());
    auto protectedFile = dir.getChildFile ("bought.m4p");
    ASSERT_TRUE (protectedFile.replaceWithText ("x"));

    // No drag-enter is sent, so the highlight is set by hand to see the drop clear it.
    editor->strip.dragOver = true;
    editor->filesDropped ({ protectedFile.getFullPathName() }, 10, 10);
    EXPECT_FALSE (editor->strip.dragOver);
    EXPECT_TRUE (editor->referencePromptOpen);
    EXPECT_TRUE (editor->strip.promptOpen);
    EXPECT_TRUE (proc.insightsOn());
    // The wait comes before the lock is taken. Holding the loader's lock while waiting could keep
    // the loader from storing its message.
    ASSERT_TRUE (await ([&] { return proc.referenceLoader.state.load() == 2; }));
    const juce::SpinLock::ScopedLockType sl (proc.referenceLoader.lock);
    EXPECT_TRUE (proc.referenceLoader.message.contains ("copy-protected"));
}

TEST_F (EditorReference, ADropOfAFileGoneSinceTheDragChangesNothing)
{
    // The folder is never created, so the path is absolute and has an audio extension but leads to
    // no file.
    auto gone = folder.getFile().getChildFile ("gone.wav");
    editor->strip.dragOver = true;
    editor->filesDropped ({ gone.getFullPathName() }, 10, 10);
    // The highlight goes even when the drop loads nothing; otherwise it would stay after the drag
    // has ended.
    EXPECT_FALSE (editor->strip.dragOver);
    EXPECT_FALSE (editor->referencePromptOpen);
    EXPECT_FALSE (proc.insightsOn());
    EXPECT_EQ (proc.referenceLoader.state.load(), 0);
    editor->filesDropped ({}, 0, 0);
    EXPECT_FALSE (editor->referencePromptOpen);
}
} // namespace

namespace
{
TEST_F (EditorReference, ClosingThePromptClearsOnlyAFailedLoad)
{
    // From 2 the close has to reset the loader, and from 0 it has to leave it idle. Both passes
    // end at 0.
    for (int state : { 2, 0 })
    {
        editor->referencePromptOpen = true;
        proc.referenceLoader.state.store (state);
        editor->note.onClosePrompt();   // reaches the strip's close callback
        EXPECT_FALSE (editor->referencePromptOpen);
        EXPECT_EQ (proc.referenceLoader.state.load(), 0);
    }
    // The reference bar's clear mark removes the reference.
    holdReference();
    // Pinned first, so that the clear mark's release of the pin can be seen.
    editor->strip.pagePinned = true;
    editor->referenceBar.onClear();
    EXPECT_FALSE (referenceHeld());
    EXPECT_FALSE (editor->strip.pagePinned);
}
} // namespace
