/*
 * Sets up and takes down the processor and answers the host's fixed questions about it. The
 * constructor builds the parameter tree, caches pointers to the raw values, fills the buffers and
 * then starts the analysis thread. A new reference profile comes in through the loader's callback,
 * which swaps the pointer under referenceLock, raises reevaluateRequest and wakes the analysis
 * thread; clearReference takes the same path with no profile. The destructor ends both threads
 * before the members they use are destroyed.
 */
#include "engine/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "engine/ParamUndo.h"
#include "engine/ParameterIds.h"
#include "kit/FontWarmup.h"

namespace
{
// Same order as RawIndex from bandFreq on, since entry k is cached at band * 10 + k; dyn of the
// second band lands at 15.
constexpr const char* bandSuffixes[VanticAudioProcessor::perBand] = {
    "freq", "gain", "q", "on", "shape", "dyn", "dthr", "dsens", "dspeed", "width"
};
// Same order as RawIndex from hpOn on: lp_freq is entry 4 and lands at 64. The bypass is left out
// and reached through its own pointer.
constexpr const char* globalIds[] = {
    "hp_on", "hp_freq", "hp_slope", "lp_on", "lp_freq", "lp_slope", "voicing", "focus", "input", "output", "link"
};
} // namespace

VanticAudioProcessor::VanticAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      juce::Thread ("Vantic Analysis"),
      trace (std::make_unique<vanticdiag::StartupTrace>()),
      apvts (*this, nullptr, stateTypeName, makeLayout()),
      constructedMs (juce::Time::getMillisecondCounterHiRes())
{
    trace->mark ("processor: parameters made");

    for (int b = 0; b < 6; ++b)
    {
        for (int k = 0; k < perBand; ++k)
            rawParams[(size_t) rawBand (b, k)] = apvts.getRawParameterValue (vantic::bandId (b, bandSuffixes[k]));
        // Lies far below the threshold parameter's lowest value of -100 dB, so it cannot be
        // mistaken for a setting of that parameter.
        learnedThreshold[b].store (-1000.0f);
    }
    for (int k = 0; k < (int) std::size (globalIds); ++k)
        rawParams[(size_t) (hpOn + k)] = apvts.getRawParameterValue (globalIds[k]);
    bypassParam = dynamic_cast<juce::AudioParameterBool*> (apvts.getParameter ("bypass"));

    undo = std::make_unique<vantic::ParamUndo> (*this, bypassParam);

    apvts.state.setProperty ("insights", false, nullptr);

    fifoPre.assign ((size_t) fifoSize, 0.0f);
    fifoPost.assign ((size_t) fifoSize, 0.0f);
    ringPre.assign (8192, 0.0f);
    ringPost.assign (8192, 0.0f);
    preDb.assign (4096, -120.0f);
    postDb.assign (4096, -120.0f);
    std::fill (std::begin (displayPre), std::end (displayPre), -120.0f);
    std::fill (std::begin (displayPost), std::end (displayPost), -120.0f);

    // The lock covers only the pointer swap, and the request is stored before the wake-up so that
    // the analysis thread finds it.
    referenceLoader.onProfile = [this] (std::shared_ptr<vtc::ReferenceProfile> profile)
    {
        {
            const juce::SpinLock::ScopedLockType sl (referenceLock);
            reference = std::move (profile);
        }
        reevaluateRequest.store (true);
        notify();
    };

    // Started after the buffers and cached pointers are set, because the new thread may use them
    // at once.
    startThread (juce::Thread::Priority::low);

    fontHold = std::make_shared<juce::SharedResourcePointer<tolvikui::Fonts>>();
    tolvikui::warmFontsAsync();

    trace->mark ("processor: constructed");
}

bool VanticAudioProcessor::insightsOn() const
{
    return (bool) apvts.state.getProperty ("insights", false);
}

bool VanticAudioProcessor::referenceLineShown() const
{
    return (bool) apvts.state.getProperty ("refLine", true);
}

void VanticAudioProcessor::clearReference()
{
    // Stopped first, so no profile can arrive after the reference is gone.
    referenceLoader.signalThreadShouldExit();
    referenceLoader.stopThread (4000);

    // A failed exchange overwrites its expected value, so each state has its own variable. A state
    // other than 1 or 2 stays as it is.
    int loading = 1, failed = 2;
    referenceLoader.state.compare_exchange_strong (loading, 0);
    referenceLoader.state.compare_exchange_strong (failed, 0);

    {
        const juce::SpinLock::ScopedLockType sl (referenceLock);
        reference.reset();
    }
    reevaluateRequest.store (true);
    notify();
}

VanticAudioProcessor::~VanticAudioProcessor()
{
    auto intervalStart = juce::Time::getMillisecondCounterHiRes();
    // Logs the time since the previous mark, then reads the clock again so that writing the trace
    // line is not charged to the next step.
    const auto closingMark = [&] (const char* step)
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        if (trace != nullptr)
            trace->mark ("closing: " + juce::String (step) + " " + juce::String (now - intervalStart, 1) + " ms");
        intervalStart = juce::Time::getMillisecondCounterHiRes();
    };

    if (trace != nullptr)
        trace->mark ("closing: processor destructor starts");

    undo.reset();

    // Waits at most 300 x 10 ms, about 3 s, and not at all unless the state is 1.
    for (int i = 0; i < 300 && tolvikui::fontWarmState.load() == 1; ++i)
        juce::Thread::sleep (10);
    closingMark ("font warm-up wait");

    // The loader goes before the analysis thread, because its callback stores the reference and
    // wakes that thread.
    referenceLoader.signalThreadShouldExit();
    referenceLoader.stopThread (4000);
    int loading = 1;
    referenceLoader.state.compare_exchange_strong (loading, 0);
    closingMark ("reference loader cancel");

    // The flag is raised before the wake-up; otherwise the thread could wake, see no exit request
    // and wait again.
    signalThreadShouldExit();
    notify();
    stopThread (3000);
    closingMark ("analysis thread stop");

    if (trace != nullptr)
        trace->mark ("closing: destructor body done (members go next; 'trace end' is the last line)");
}

//==============================================================================
const juce::String VanticAudioProcessor::getName() const { return "Tolvik Brellin EQ"; }
void VanticAudioProcessor::releaseResources() {}
void VanticAudioProcessor::processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) {}
bool VanticAudioProcessor::supportsDoublePrecisionProcessing() const { return false; }
double VanticAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool VanticAudioProcessor::acceptsMidi() const { return false; }
bool VanticAudioProcessor::producesMidi() const { return false; }
bool VanticAudioProcessor::isMidiEffect() const { return false; }
juce::AudioProcessorParameter* VanticAudioProcessor::getBypassParameter() const { return bypassParam; }
bool VanticAudioProcessor::hasEditor() const { return true; }
int VanticAudioProcessor::getNumPrograms() { return 1; }
int VanticAudioProcessor::getCurrentProgram() { return 0; }
void VanticAudioProcessor::setCurrentProgram (int) {}
const juce::String VanticAudioProcessor::getProgramName (int) { return "Default"; }
void VanticAudioProcessor::changeProgramName (int, const juce::String&) {}

juce::AudioProcessorEditor* VanticAudioProcessor::createEditor()
{
    trace->mark ("editor: creating");
    auto* editor = new VanticAudioProcessorEditor (*this);
    trace->mark ("editor: created");
    return editor;
}

bool VanticAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Input and output must match, so mono to stereo is refused.
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    return in == out && (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo());
}

// The host's entry point.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VanticAudioProcessor();
}
