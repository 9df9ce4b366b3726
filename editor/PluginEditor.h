#pragma once

#include "engine/PluginProcessor.h"
#include "kit/TolvikUI.h"
#include "widgets/BandKeys.h"
#include "widgets/DynKeys.h"
#include "widgets/FocusKeys.h"
#include "widgets/FocusMenu.h"
#include "widgets/FocusSelect.h"
#include "widgets/Graph.h"
#include "widgets/InsightsNote.h"
#include "widgets/InsightsStrip.h"
#include "widgets/KnobLook.h"
#include "widgets/LevelBar.h"
#include "widgets/ListenStatus.h"
#include "widgets/ReferenceBar.h"
#include "widgets/RoundKey.h"
#include "widgets/RouteKey.h"
#include "widgets/ShapeKeys.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The plug-in's window. Every widget lives in one child, `content`, a fixed
// 1000 x 720 design space that the editor scales to its own width; the window
// keeps the 1000/720 aspect between 600 and 2000 pixels wide. On screen it is
// the console panel: the chart with the Insights note, the band knobs and
// keys, the filters, the route keys, the focus selector and the reference
// bar. The widgets of the earlier, hidden interface (focus keys, band, shape
// and DYN keys, the strip, the kit knobs) stay built and wired because the
// panel and the timer read the state they hold.
//
// Member functions are split by what they hold:
//   EditorWindow.cpp       construction, size and scaling, focus policy, badge, teardown
//   EditorPanel.cpp        the console panel's knobs and keys
//   EditorLayout.cpp       the panel layout
//   EditorPainting.cpp     the content's painting and its blank-click
//   EditorDiagnostics.cpp  click log, action log and paint timing
//   EditorInsightsActions.cpp  HEAR, USE, SKIP, the Insights and COMPARE switches, blank click
//   EditorReference.cpp    the reference flow: REFERENCE, its menu, the chooser, drops
//   EditorStartupSlices.cpp  the start-up slices
//   EditorStartupGate.cpp  the start-up gate, the reveal and the slice player
//   EditorRefreshTimer.cpp the 30 Hz refresh
//   EditorUndoKeys.cpp     the undo and redo keys
//
// Everything runs on the message thread; what crosses to the processor's
// threads goes through the processor's atomics and locks.
class VanticAudioProcessorEditor : public juce::AudioProcessorEditor,
                                   public juce::FileDragAndDropTarget,
                                   private juce::Timer
{
public:
    explicit VanticAudioProcessorEditor (VanticAudioProcessor&);
    ~VanticAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    //==========================================================================
    // The design space holding every widget; always (0, 0, 1000, 720) in its
    // own units, scaled to the editor's width.
    class Content : public juce::Component
    {
    public:
        explicit Content (VanticAudioProcessorEditor& e) : editorRef (e) {}

        void paint (juce::Graphics&) override;
        void paintOverChildren (juce::Graphics&) override;
        void mouseUp (const juce::MouseEvent&) override;

        VanticAudioProcessorEditor& editorRef;
        juce::uint64 paintStartTicks = 0;   // high-resolution ticks at the start of the last paint; 0 none

    private:
        JUCE_DECLARE_NON_COPYABLE (Content)
    };

    // The first member: goes last and writes the editor's last trace mark.
    struct GoneMark
    {
        explicit GoneMark (VanticAudioProcessor& p) : proc (p) {}
        ~GoneMark();
        VanticAudioProcessor& proc;
    };

    // Gives keyboard focus back to the editor after any click once the window
    // is shown, so the undo keys work right after touching a control; a text
    // field keeps its focus.
    struct ClickFocus : juce::MouseListener
    {
        explicit ClickFocus (VanticAudioProcessorEditor* e) : editor (e) {}
        void mouseDown (const juce::MouseEvent&) override;
        VanticAudioProcessorEditor* editor;
    };

    // Turns every press in the editor into a trace mark naming what was
    // clicked, while the trace writes.
    struct ClickLog : juce::MouseListener
    {
        explicit ClickLog (VanticAudioProcessor& p) : proc (p) {}
        void mouseDown (const juce::MouseEvent&) override;
        VanticAudioProcessor& proc;
    };

    //==========================================================================
    // Console panel (EditorPanel.cpp, EditorLayout.cpp)
    void buildBrellinPanel();
    void layoutBrellinPanel();

    // Insights actions, band selection and menus (EditorInsightsActions.cpp)
    void hear (int slot);
    void use (int slot);
    void dismiss (int slot);
    void setInsights (bool on);
    void setCompare (bool on);
    bool blankClick();
    void bindKnobs();
    void selectBand (int band);
    int notePick() const;
    juce::String noteAction (int slot) const;
    void freshListen();
    void removeReference();
    void openFocusMenu (juce::Rectangle<int> anchor);
    void openMoreMenu();
    void openDynMenu (int band);
    void skipReferenceNote();
    void fetchVerdicts();
    bool notesNumbered() const;               // slot 0 carries a list number: the built-in findings
    void clearSwapOffers();                   // every slot's SWAP band and explanation
    void openSelectorMenu (juce::Rectangle<int> anchor);   // the console's focus selector menu
    void wireCallbacks();                     // the widgets' callbacks (EditorWiring.cpp)
    void wirePanelActions();                  // the console panel's callbacks (EditorPanelActions.cpp)

    // The refresh tick's verdict step, given the listen state the tick read:
    // takes the set a finished listen produced, and every later set, into
    // the graph and the strip (EditorVerdicts.cpp).
    void refreshVerdicts (int listenStateNow);

    // Reference flow (EditorReference.cpp)
    void referenceClicked();
    void referenceMenu();
    void chooseReference();
    void referenceChosen (const juce::File& file);   // the chooser's result
    void openPromptAndLoad (const juce::File& file);
    void switchInsightsOnForReference();
    int focusIndex() const;                          // the focus parameter, 0..7
    std::shared_ptr<vtc::ReferenceProfile> referenceCopy() const;

    // Start-up (EditorStartupSlices.cpp, EditorStartupGate.cpp)
    void buildStartup();
    void installInputContextGuard();   // tick step 1: until the window's view has the guard
    void startupGateTick();            // tick step 2: waiting, the gate tick, then the reveal
    void playStartupSlices();          // tick step 4: the slices, from the third tick after the reveal

    // The 30 Hz refresh, one function per group of steps, called by the tick
    // in this order (EditorRefreshTimer.cpp).
    void watchFocus();                 // focus change repaints the strip
    void easeDisplayedCurve();         // the graph's curve glides toward the processor's
    void takeLearnedThresholds();      // learned DYN thresholds become parameter gestures
    void refreshAccent();              // the selected band's DYN accent, and the DYN cadence
    int refreshShownNote();            // the picked note, the layout switch, the note keys; returns the pick
    void refreshReferenceBar();        // the bar's copy of the reference state, the DYN keys' cadence
    void feedMeters();                 // input and output peaks
    void takeSpectrum();               // display spectra, or the spectrum-less tick count
    void refreshInsightsState();       // COMPARE, INSIGHTS, listen flags, verdicts, the prompt, REFERENCE

    // Diagnostics (EditorDiagnostics.cpp)
    void logLine (const juce::String& text);
    void logVerdicts();
    void diagnosticsTick();   // the refresh tick's paint-time marks, statistics and overlay text

    //==========================================================================
    // Members, in construction order.
    GoneMark goneMark;                                            // 1
    VanticAudioProcessor& proc;                                   // 2
    tolvikui::Look look;                                          // 3
    juce::SharedResourcePointer<tolvikui::Fonts> fonts;           // 4
    Content content { *this };                                    // 5
    juce::TooltipWindow tooltipWindow { this, 650 };              // 6
    std::unique_ptr<juce::Drawable> badge;                        // 7
    vtcui::FocusKeys focusKeys;                                   // 8
    tolvikui::ChoiceSelector voicingSelector;                     // 9
    juce::ToggleButton insightsButton { "INSIGHTS" };             // 10
    bool insightsButtonDown = false;                              // 11
    juce::TextButton freezeButton { "FREEZE" };                   // 12
    juce::TextButton referenceButton { "REFERENCE" };             // 13
    juce::TextButton compareButton { "COMPARE" };                 // 14
    juce::TextButton moreButton;                                  // 15 "···"
    std::unique_ptr<juce::FileChooser> chooser;                   // 16
    bool referencePromptOpen = false;                             // 17
    vtcui::ListenStatus listenStatus;                             // 18
    vtcui::Graph graph;                                           // 19
    vtcui::InsightStrip strip;                                    // 20
    vtcui::BandKeys bandKeys;                                     // 21
    vtcui::ShapeKeys shapeKeys;                                   // 22
    tolvikui::Knob freqKnob;                                      // 23
    tolvikui::Knob gainKnob;                                      // 24
    tolvikui::Knob widthKnob;                                     // 25
    tolvikui::Knob inputKnob;                                     // 26
    tolvikui::Knob outputKnob;                                    // 27
    tolvikui::LinkGlyph linkGlyph;                                // 28
    vtcui::LevelBar inputMeter;                                   // 29
    vtcui::LevelBar outputMeter;                                  // 30
    vtcui::DynKeys dynKeys;                                       // 31
    vtcui::FocusMenu focusMenu;                                   // 32
    brellinui::KnobLook knobLook;                                 // 33
    std::array<juce::Slider, 6> bandFreqKnobs;                    // 34
    std::array<juce::Slider, 6> bandGainKnobs;                    // 35
    std::array<juce::Slider, 6> bandWidthKnobs;                   // 36
    juce::Slider hpfKnob;                                         // 37
    juce::Slider lpfKnob;                                         // 38
    juce::Slider dynSpeedKnob;                                    // 39
    std::array<brellinui::RoundKey, 6> bandDynKeys { { brellinui::RoundKey { "DYN" }, brellinui::RoundKey { "DYN" },
                                                       brellinui::RoundKey { "DYN" }, brellinui::RoundKey { "DYN" },
                                                       brellinui::RoundKey { "DYN" }, brellinui::RoundKey { "DYN" } } };   // 40
    brellinui::RoundKey hpfKey { "HPF IN" };                      // 41
    brellinui::RoundKey lpfKey { "LPF IN" };                      // 42
    brellinui::RouteKey listenKey { "LISTEN", true };             // 43
    brellinui::RouteKey hearKey { "HEAR", true };                 // 44
    brellinui::RouteKey useKey { "USE", false };                  // 45
    brellinui::RouteKey skipKey { "SKIP", false };                // 46
    brellinui::RouteKey compareKey { "COMPARE", true };           // 47
    brellinui::RouteKey freezeKey { "FREEZE", true };             // 48
    brellinui::FocusSelect focusSelect;                           // 49
    brellinui::ReferenceBar referenceBar;                         // 50
    vtcui::InsightNote note;                                      // 51
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> knobAttachments;   // 52
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> keyAttachments;    // 53
    int dynRepaintCounter = 0;                                    // 54
    bool diagShown = false;                                       // 55 nothing sets it
    juce::String diagText;                                        // 56
    float audioWorst[2] {};                                       // 57 block, analysis (us)
    double paintWorstMs = 0.0;                                    // 58
    std::unique_ptr<juce::OutputStream> log;                      // 59 nothing attaches one
    juce::uint32 lastStatsMs = 0;                                 // 60
    int loggedVerdictVersion = -1;                                // 61
    double worstDrawMs = 0.0;                                     // 62
    double worstTimerMs = 0.0;                                    // 63
    juce::uint32 lastTickMs = 0;                                  // 64
    double worstTickGapMs = 0.0;                                  // 65
    bool firstPaintMarked = false;                                // 66
    int startupTicks = 0;                                         // 67
    int nextSlice = 0;                                            // 68
    bool startupDone = false;                                     // 69
    bool insightsPending = false;                                 // 70
    bool inputContextFixed = false;                               // 71
    int shownFocus = -1;                                          // 72
    ClickLog clickLog { proc };                                   // 73
    ClickFocus clickFocus { this };                               // 74
    bool contentShown = false;                                    // 75
    bool windowShown = false;                                     // 76
    std::vector<juce::Component::SafePointer<juce::Component>> revealQueue;   // 77
    double gateStartMs = 0.0;                                     // 78
    double sliceTotalMs = 0.0;                                    // 79
    double sliceWorstMs = 0.0;                                    // 80
    juce::Image startupCanvas;                                    // 81
    std::vector<std::pair<juce::String, std::function<void (juce::Graphics&)>>> slices;   // 82
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> freqAttachment;     // 83
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> gainAttachment;     // 84
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> widthAttachment;    // 85
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> inputAttachment;    // 86
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> outputAttachment;   // 87
    int selectedBand = -1;                                        // 88 -1 none, 0..5 bands, 6 high-pass, 7 low-pass
    int heard = -1;                                               // 89
    int usedBand[3] { -1, -1, -1 };                               // 90
    int seenListenState = -1;                                     // 91
    int seenVerdictVersion = -1;                                  // 92
    int tickCount = 0;                                            // 93

    // Where the layout last put the chart's bezel and the note, and whether it
    // used the Insights arrangement. Kept per editor: two editors in one
    // process (two plug-in instances) each have their own arrangement.
    juce::Rectangle<int> chartBezel;
    juce::Rectangle<int> noteBox;
    bool laidOutInsights = false;

private:
    friend struct EditorTestAccess;   // tests drive the timer's ticks by hand

    void timerCallback() override;

    // The window's size rules: resizable by the corner, 600..2000 wide at the
    // 1000/720 aspect, starting at the saved width.
    void setUpWindowSize();
    // Loads the embedded badge artwork into `badge` (null when unreadable).
    void loadBadge();
    // Stops every click from taking keyboard focus, text fields excepted.
    void sweepKeyboardFocus (juce::Component& c);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VanticAudioProcessorEditor)
};

namespace vanticeditor
{
// Makes an editor's badge drawable from resource bytes the way image data is
// read: an image when the bytes decode as one, else SVG text, else null.
std::unique_ptr<juce::Drawable> badgeFromData (const void* data, size_t size);

// Double-click (or Alt-click) returns the knob to the parameter's default,
// and the knob's accessible title becomes the parameter's name (up to 32
// characters). Nothing happens without a parameter.
void defaultOnDoubleClick (juce::Slider& knob, juce::RangedAudioParameter* param);

// The panel's speckle texture: 128 x 128, made once per process from a fixed
// seed, tiled over the whole panel.
const juce::Image& panelGrain();
// The panel colour with the grain over it, as one opaque 128 x 128 tile.
const juce::Image& panelFaceTile();

// The COMPARE caption for a loudness match: "EQ OUT, LEVEL MATCHED +2.3 DB".
juce::String compareCaption (float matchDb);

// Whether a key press is the undo key (Shift then selects redo): Command and
// Z, with neither Alt nor, on the Mac, Ctrl; JUCE's Command is Ctrl on Linux.
// Z is compared in lower case, since X sends a capital with Shift.
bool isUndoKey (const juce::KeyPress& key) noexcept;

// HEAR's level as a gain: 0 for a level that is not finite or at -100 dB or
// below, else 10^(dB/20).
float hearGain (float levelDb) noexcept;

// USE's explanations when no band is free: with a band a SWAP could move
// (0-based, with its frequency and gain now), and with none that reaches.
juce::String swapPromptText (int band, float hz, float gainDb);
extern const char* const noBandPromptText;

// The reference chooser's title and its file patterns ("*.wav;*.bwf;...").
extern const char* const referenceChooserTitle;
juce::String referencePatterns();

// References serve whole mixes: focus Mix, Drum Bus or Keys.
bool wholeMixFocus (int focus) noexcept;

// A drop the editor takes: one absolute path naming a regular file that
// looks like audio, while the focus is a whole mix.
bool acceptableDrop (const juce::StringArray& files, int focus);

// The footer line printed under the title.
extern const char* const footerText;

// The window size for a saved editor width: 780 x 562 when none (0 or less),
// else the width clamped to 600..2000 with height width x 0.72 rounded.
juce::Rectangle<int> initialEditorSize (int savedWidth) noexcept;
} // namespace vanticeditor
