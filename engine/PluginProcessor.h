#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "diagnostics/StartupTrace.h"
#include "engine/Biquad.h"
#include "engine/Coeffs.h"
#include "engine/DesignBatch.h"
#include "engine/Dyn.h"
#include "engine/Smoother.h"
#include "insights/ReferenceLoader.h"
#include "insights/ReferenceProfile.h"
#include "insights/SpectrumStats.h"
#include "insights/SpectrumTransform.h"
#include "insights/Verdict.h"
#include "kit/Fonts.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace vantic
{
class ParamUndo;
}

// The plug-in's processor: the parameter tree, the audio path, the analysis
// thread ("Vantic Analysis", the private thread base) and everything Insights
// keeps, the reference loader, the undo recorder and the start-up trace.
//
// Threads named in member comments: "audio" is the device callback
// (processBlock), "message" the UI/host thread, "analysis" this object's own
// thread, "reference" the reference loader's thread.
class VanticAudioProcessor : public juce::AudioProcessor,
                             private juce::Thread
{
public:
    VanticAudioProcessor();
    ~VanticAudioProcessor() override;

    //==========================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    bool supportsDoublePrecisionProcessing() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // The parameter tree's state type: the root element of every saved record.
    static constexpr const char* stateTypeName = "Vantic";

    // Whether setStateInformation would take the record: it unwraps, its root
    // is the state type and its version is one that loads. Changes nothing.
    static bool isLoadableState (const void* data, int sizeInBytes);
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // The 72-parameter layout, in declaration order.
    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout();

    // Wakes the analysis thread so a raised request is taken at once.
    using juce::Thread::notify;

    // One pass of the analysis: takes the listen and re-evaluate requests,
    // drains the FIFO and analyses every full hop. The analysis thread's loop
    // calls it; tests and tools that have stopped the thread call it by hand.
    void pumpAnalysis();
    // Turns the statistics of a finished listen into the published verdict
    // set. Analysis thread only (or whoever pumps by hand).
    void evaluateNow();
    // Tests and tools stop the analysis thread (exit request, notify, bounded
    // wait) before they drive pumpAnalysis themselves.
    using juce::Thread::stopThread;

    // Message thread: removes the reference. Stops a load in progress (waiting
    // up to 4 s for the reference thread), returns the loader to idle, drops
    // the profile and asks the analysis thread to judge a finished listen
    // again without it.
    void clearReference();

    // Message thread: the editor's switches kept in the state tree (set
    // without an undo manager). "insights" is off when missing; "refLine"
    // (show the reference line on the graph) is on when missing.
    bool insightsOn() const;
    bool referenceLineShown() const;

    //==========================================================================
    // A snapshot of the EQ as ten filter sections: 0..5 the bands, 6 the
    // high-pass, 8 the low-pass, 7 and 9 empty.
    struct Curve
    {
        struct Section
        {
            int kind = 5;       // 0 bell, 1 low shelf, 2 high shelf, 3 high-pass, 4 low-pass, 5 none
            double hz = 1000.0;
            double q = 0.707;
            double gainDb = 0.0;
            bool on = false;
            double width = 0.0;
        };
        Section sections[10];
        int voicing = 0;
    };

    Curve readCurve() const;
    static std::array<vtc::Coeffs, 10> designCurve (const Curve& curve, double sampleRate);

    //==========================================================================
    // The verdict set. Message thread: the three verdicts to show (skipped
    // areas left out, empty places filled with notes). Analysis thread:
    // publishes a new set under verdictLock, then counts verdictVersion up.
    std::array<vtc::Verdict, 3> getVerdicts();
    void publishVerdicts (const std::array<vtc::Verdict, 3>& slots, std::vector<vtc::Verdict> ranked, bool fromFinder);

    // USE and SWAP, message thread. Targets: 0..5 the bands, 6 the high-pass,
    // 7 the low-pass, -1 none.
    int bandForVerdict (const vtc::Verdict& v) const;
    int swapCandidate (const vtc::Verdict& v) const;
    int applyVerdict (const vtc::Verdict& v, int band);

    // Audio thread (and prepareToPlay with 0 and force): moves the band and
    // pass-filter smoothers by numSamples and redesigns what moved.
    void updateFilters (int numSamples, bool force);
    // Audio thread: the dynamic bands' set-up for one sub-block of at most 16
    // samples of input.
    void runDynamicBands (const float* left, const float* right, int numSamples);
    // Each of those two is built twice from one body, for AVX and for the
    // baseline, and takes the AVX build when wideNow.
    void updateFiltersBody (int numSamples, bool force);
    void updateFiltersAvx (int numSamples, bool force);
    void updateFiltersBaseline (int numSamples, bool force);
    void runDynamicBandsBody (const float* left, const float* right, int numSamples);
    void runDynamicBandsAvx (const float* left, const float* right, int numSamples);
    void runDynamicBandsBaseline (const float* left, const float* right, int numSamples);

    //==========================================================================
    // Index of each cached raw parameter value in rawParams.
    enum RawIndex
    {
        bandFreq = 0, bandGain, bandQ, bandOn, bandShape, bandDyn, bandDthr, bandDsens, bandDspeed, bandWidth,
        perBand = 10,
        hpOn = 60, hpFreq, hpSlope, lpOn, lpFreq, lpSlope, voicingIdx, focusIdx, inputIdx, outputIdx, linkIdx,
        numRawParams = 71
    };
    static constexpr int rawBand (int band, int which) noexcept { return band * perBand + which; }

    // Block timing, in microseconds. The audio thread writes the block
    // figures, the analysis thread worstAnalysisUs and evalUs; the message
    // thread takes the resettable ones by exchange with 0.
    struct AudioStats
    {
        std::atomic<float> worstBlockUs { 0.0f };
        std::atomic<float> budgetUs { 0.0f };
        std::atomic<float> worstAnalysisUs { 0.0f };
        std::atomic<float> evalUs { 0.0f };
        std::atomic<float> worstHostGapUs { 0.0f };
        std::atomic<int> lateBlocks { 0 };
        std::atomic<int> blocks { 0 };
        std::atomic<int> blockSize { 0 };
    };

    //==========================================================================
    // Members, in declaration order. Cross-thread ones say who writes and who
    // reads them.
    std::unique_ptr<vanticdiag::StartupTrace> trace;   // made first, destroyed last; any thread marks
    juce::AudioProcessorValueTreeState apvts;          // message writes parameters; all threads read
    std::unique_ptr<vantic::ParamUndo> undo;           // message thread only
    std::atomic<int> editorWidth { 0 };                // message thread; saved in the state record
    std::shared_ptr<juce::SharedResourcePointer<tolvikui::Fonts>> fontHold;   // message thread

    std::array<std::atomic<float>*, numRawParams> rawParams {};   // fixed after construction; read by all threads
    juce::AudioParameterBool* bypassParam = nullptr;              // fixed after construction

    // Written by prepareToPlay; audio, message and analysis read.
    std::atomic<double> sampleRate { 48000.0 };

    // Audio path state: audio thread only.
    vtc::Smoother bandSmooth[6][3];             // log2 frequency, gain, width per band
    bool bandOnSeen[6] {};
    float dynBlend[6] {};
    float dynBlendStart[6] {};
    bool dynActive[6] {};
    vtc::Biquad dynFilters[6][2];
    float dynScratch[2][16] {};
    vtc::Smoother hpSmooth, lpSmooth;           // log2 frequency
    vtc::Biquad bandFilters[6][2];
    vtc::Biquad hpFilters[4];
    vtc::Biquad lpFilters[4];
    brellin::DesignBatch designs;               // one sub-block's redesigns, made together
    bool useWide = true;                        // the AVX paths where the processor has them (paired sections and detectors, the follower's and DYN set-up's AVX builds);
                                                //   set only before playback (tests and benchmarks compare both ways), read by the audio thread
    bool wideNow = false;                       // audio thread (and prepareToPlay): useWide and the processor has AVX, worked out once per block
    float bandFade[6] {};
    float hpFade = 0.0f, lpFade = 0.0f;
    vtc::Smoother inputGain, outputGain, bypassMix;
    vtc::Biquad soloFilters[4];
    float hearFade = 0.0f;

    std::atomic<bool> hearOn { false };         // message writes; audio and analysis read
    std::atomic<int> soloVersion { 0 };         // message increments after writing the HEAR filter; audio reads
    int soloApplied = -1;                       // audio thread
    vtc::Coeffs soloCoeffs;                     // under soloLock
    std::atomic<float> soloGain { 1.0f };       // message writes with soloCoeffs; audio reads every sample
    juce::SpinLock soloLock;                    // message enters; audio only tries

    std::atomic<float> inputPeak { 0.0f }, outputPeak { 0.0f };   // audio raises; message takes by exchange
    AudioStats audioStats;
    juce::int64 lastBlockStart = 0;             // audio thread: the previous block's start, monotonic ticks (0 = none)
    float freqSeen[8] {};                       // audio thread: the frequency parameters (bands 1..6, hp, lp) last
    double freqSeenLog2[8] {};                  //   turned into smoother targets, and their log2
    std::atomic<float> worstFrameUs { 0.0f };   // analysis writes; message takes by exchange
    std::atomic<float> evalMicros { 0.0f };     // analysis writes; message takes by exchange

    bool firstFrameMarked = false, settled = false;   // analysis thread
    double constructedMs = 0.0;                 // set in construction; analysis reads

    std::atomic<bool> compareOn { false };      // message writes; audio, analysis and message read
    std::atomic<float> matchDb { 0.0f };        // analysis writes; audio and message read
    vtc::Smoother matchGain;                    // audio thread
    float compareFade = 0.0f;                   // audio thread
    std::vector<float> matchWeights = std::vector<float> (4096, 0.0f);   // analysis thread
    double matchPowerPre = 0.0, matchPowerPost = 0.0, matchWeightsRate = 0.0;   // analysis thread
    int matchHold = 0;                          // analysis thread
    std::atomic<bool> matchResetRequest { true };   // prepareToPlay sets; analysis takes by exchange

    // The audio-to-analysis FIFO: audio writes fifoWrite and the stores,
    // analysis writes fifoRead.
    int fifoSize = 65536;
    std::atomic<int> fifoRead { 0 }, fifoWrite { 0 };
    std::vector<float> fifoPre, fifoPost;

    std::atomic<bool> displayOn { false };      // message writes; audio and analysis read
    std::atomic<bool> frozen { false };         // message writes; analysis reads
    std::atomic<int> listenState { 0 };         // 0 idle, 1 listening, 2 listened; analysis writes
    std::atomic<float> listenProgress { 0.0f }, listenSeconds { 0.0f };   // analysis writes; message reads
    std::atomic<bool> listenStartRequest { false };   // message sets; analysis takes by exchange
    std::atomic<bool> listenStopRequest { false };    // message sets; analysis takes by exchange
    bool pumpOnAudioThread = false;             // nothing sets it

    // Analysis thread only.
    std::vector<float> ringPre, ringPost;
    int ringWrite = 0, hopFill = 0;
    vtc::SpectrumTransform spectrum;
    std::vector<float> preDb, postDb;
    vtc::SpectrumStats stats;
    float displayPre[512] {}, displayPost[512] {};
    // Written by prepareToPlay, read by the analysis thread; relaxed atomics
    // because a rate change may race with an analysis pass.
    std::array<std::atomic<int>, 512> analyserBins {};
    std::atomic<int> analyserTopBin { 0 };
    float listenTime = 0.0f;

    juce::SpinLock spectrumLock;                // analysis enters; message only tries
    juce::SpinLock verdictLock;                 // analysis and message, for copies only
    float preSpectrum[512] {}, postSpectrum[512] {};   // under spectrumLock
    bool spectrumHasSignal = false, spectrumFresh = false;   // under spectrumLock
    std::array<vtc::Verdict, 3> verdicts;       // under verdictLock

    std::atomic<float> dynGainDb[6] {};         // audio writes; message reads
    std::atomic<float> learnedThreshold[6] {};  // audio writes; message takes by exchange with -1000
    std::atomic<bool> learnRequest[6] {};       // message sets; audio takes by exchange
    brellin::Dyn dyn[6];                        // audio thread
    double lastDetectorHz[6] {}, lastSpeedX[6] {};   // audio thread

    std::vector<vtc::Verdict> candidates;       // under verdictLock
    std::vector<float> dismissed;               // Hz; under verdictLock
    bool candidateMode = false;                 // under verdictLock
    std::atomic<int> verdictVersion { 0 };      // analysis increments after storing; message reads
    std::atomic<bool> reevaluateRequest { false };   // message and reference set; analysis takes

    juce::SpinLock referenceLock;               // guards reference, for pointer copies only
    std::shared_ptr<vtc::ReferenceProfile> reference;
    vtc::ReferenceLoader referenceLoader;

private:
    void run() override;
    // Brings a loaded state tree of version 3 to 6 up to date before it is
    // applied; raises the learn requests a version 4 state needs.
    void upgradeState (juce::ValueTree& state, int version);
    // One hop of pumpAnalysis: both spectrum frames, the level match, the
    // listen, the display spectra and the frame timing. Analysis thread.
    void analyseFrame();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VanticAudioProcessor)
};
