#pragma once

#include "engine/PluginProcessor.h"
#include "insights/Verdict.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace vtcui
{
// The chart in the middle of the editor: the summed response of the six
// console bands and the two filters over the music's spectrum and, on
// request, a loaded reference's shape; one draggable node per band and
// filter, and a ring for the suggestion the Insights strip shows.
//
// Node numbers: 0..5 the bands 1..6, 6 the high-pass, 7 the low-pass, -1
// none. Node 6 reads curve section 6, node 7 section 8.
//
// Message thread only, like every member below. The editor's timer writes
// the copies (spectrum, signal flag, rings, suggestions, display curve) and
// the editor writes the selection and the heard / hovered slots; the graph
// reads the processor's parameters, dynGainDb and sample rate as they stand.
class Graph : public juce::Component,
              public juce::TooltipClient
{
public:
    explicit Graph (VanticAudioProcessor& processor);
    ~Graph() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    juce::String getTooltip() override;

    //==========================================================================
    // Geometry. The plot sits inside the component with 14 px left, 28 px
    // top, 36 px right and 26 px bottom for the labels.
    static juce::Rectangle<float> plotFor (int width, int height) noexcept;
    // Frequency 20 Hz .. 20 kHz, logarithmic across the plot (below 20 Hz
    // at the left edge, above 20 kHz at the right); single precision.
    static float xForHz (juce::Rectangle<float> area, double hz) noexcept;
    // +22 dB at the top edge to -22 dB at the bottom, clamped.
    static float yForDb (juce::Rectangle<float> area, double db) noexcept;
    // The inverses for a pointer: 20 Hz left of the plot, 20 kHz right of it;
    // the level held to +-22 dB. A plot without area gives 20 Hz and 0 dB.
    static float hzForX (juce::Rectangle<float> area, float x) noexcept;
    static float dbForY (juce::Rectangle<float> area, float y) noexcept;

    // The summed response in dB of the ten sections at hz.
    double curveDb (const std::array<vtc::Coeffs, 10>& coeffs, double hz, double sampleRate) const;
    // Where node n (0..7) sits for a curve: bands on the summed response at
    // their own frequency, filters on it when on and on the 0 dB line when off.
    juce::Point<float> nodePos (int node, const VanticAudioProcessor::Curve& curve) const;
    // Centre of a suggestion's ring: at its frequency, at -3 dB for a
    // filter move, else at its gain.
    juce::Point<float> ringPos (const vtc::Verdict& v) const;
    // The suggestion slot (0..2) whose ring is under a point, or -1.
    int ringAt (juce::Point<float> p) const;

    // The drag readout: the frequency as the suggestions write it, in
    // capitals, two spaces, the gain with one decimal and " DB".
    static juce::String readoutText (double hz, float gainDb);

    // A band node is drawn and can be picked when it is selected or dragged,
    // its DYN is on, or its gain is at least 0.05 dB in size. Filters always.
    bool isActive (int node) const;
    // The processor's sample rate, 48 kHz until it is known.
    double sampleRate() const;

    //==========================================================================
    // Editing.
    int addBandAt (juce::Point<float> p, bool fromClick);
    void removeBand (int band);
    void restFilter (int node);

    //==========================================================================
    float postSpectrum[512];        // output display spectrum in dB, point i at 20 x 1000^(i/512) Hz
    bool hasSignal = false;         // the last spectra carried signal
    bool ringsShown = false;        // suggestion rings drawn and hit-tested
    float levelRef = -1000.0f;      // smoothed median level of the shadow; below -500 unset
    double lastLevelMs = 0.0;       // hi-res ms of the last levelRef update; 0 never
    std::array<vtc::Verdict, 3> verdicts;
    int selectedBand = -1;          // node selected in the editor
    int heardVerdict = -1;          // slot being heard
    int stripHover = -1;            // slot the strip reports under its pointer
    int currentVerdict = 0;         // slot the strip shows

    std::function<void (int)> onBandSelected;   // a gesture selected a node, or -1
    std::function<void (int)> onHover;          // suggestion slot under the pointer changed (-1 none)
    std::function<void()> onReferenceLabel;     // kept for the editor; the graph never calls it
    std::function<void()> onRemoveReference;    // kept for the editor; the graph never calls it

    VanticAudioProcessor::Curve displayCurve;   // what paint draws; eased by the editor's timer
    bool displayValid = false;                  // displayCurve holds a snapshot

    int addedBand = -1;             // band last added by a single click
    juce::uint32 addedAtMs = 0;     // millisecond counter when it was added
    bool filterDragged = false;     // the dragged filter moved during this gesture
    float gainAtPress = 0.0f;       // dragged band's gain at mouse-down
    float dbAtPress = 0.0f;         // pointer level at mouse-down
    bool draggedOff = false;        // the drag is more than 6 px outside the plot
    juce::String message;           // transient message over the chart
    juce::uint32 messageUntilMs = 0;

    VanticAudioProcessor& proc;
    juce::Rectangle<float> plot;    // recomputed at the start of every paint
    int hoverNode = -1;
    int dragNode = -1;
    int hoverRing = -1;

private:
    // Raw (denormalised) current value of a parameter; 0 for an unknown ID.
    float value (const juce::String& id) const;
    juce::RangedAudioParameter* param (const juce::String& id) const;
    // Sets a parameter in its own units inside an open gesture; a value that
    // is not finite is never written.
    void set (const juce::String& id, float v);
    // begin, set, end.
    void setInGesture (const juce::String& id, float v);

    // The plot the handlers use: the last paint's, or one made from the
    // bounds when nothing has been painted yet. False while it has no area.
    bool handlersPlot();
    int pick (juce::Point<float> p);
    // Opens the drag's gestures and remembers them, so they are closed by
    // mouse-up or, if the graph goes away mid-drag, by the destructor.
    void beginPressGesture (const juce::String& id);
    void endPressGestures();
    void finishDrag();

    juce::RangedAudioParameter* pressGestures[2] {};

    void paintGrid (juce::Graphics&);
    void paintMusic (juce::Graphics&);
    void paintCurves (juce::Graphics&);
    void paintRing (juce::Graphics&);
    void paintNodes (juce::Graphics&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Graph)
};
} // namespace vtcui
