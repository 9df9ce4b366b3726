// Cost of VanticAudioProcessor::processBlock (48 kHz, 512-sample blocks,
// stereo) in three states, against a reference kernel of eight transposed
// direct form II double-precision biquads per channel, measured in the same
// run:
//   defaults  all parameters at their defaults, no analysis feed;
//   full      all six bands on with gains and both filters on;
//   moving    full, plus two DYN bands, with band, filter and DYN parameters
//             gliding all the time (every smoother moving, every sub-block
//             redesigning).
//
//   process_block_bench                 wall clock: the minimum over
//                                       interleaved rounds, as ratios to the
//                                       reference kernel (information only)
//   process_block_bench --callgrind     the same under valgrind's callgrind:
//                                       exact instruction counts per sample
//                                       and their ratios (repeatable)
//   process_block_bench --checksum      a hash of each state's output, to
//                                       check that two builds sound the same
//                                       to the bit
//
// With VANTIC_BENCH_ONE_BY_ONE=1 in the environment every processor designs
// its sections one by one instead of four at a time, for a before-and-after
// in one build (the callgrind child inherits it). With VANTIC_BENCH_NARROW=1
// every processor runs its filter and detector sections in two lanes (SSE2)
// instead of two sections at a time in four (AVX), and its filter follower
// and DYN set-up as the baseline build.
//
// Targets (callgrind ratios): moving <= 2.0 x reference, full <= 1.0 x,
// defaults no worse than 0.65 x (its figure before the inline maths and the
// four-frame stages).
#include "engine/Biquad.h"
#include "engine/ParameterIds.h"
#include "engine/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

//==============================================================================
// The reference: eight TDF-II double biquads per channel, float in and out.
struct Reference
{
    vtc::Biquad sections[2][8];

    Reference()
    {
        // Eight moderate peaking sections (RBJ cookbook), so the states stay busy.
        for (int k = 0; k < 8; ++k)
        {
            const double f0 = 60.0 * std::pow (2.0, k), q = 1.0, gainDb = (k % 2 == 0 ? 4.0 : -4.0);
            const double A = std::pow (10.0, gainDb / 40.0), w = 2.0 * 3.141592653589793 * f0 / rate;
            const double alpha = std::sin (w) / (2.0 * q), a0 = 1.0 + alpha / A;
            const vtc::Coeffs c { (1.0 + alpha * A) / a0, -2.0 * std::cos (w) / a0, (1.0 - alpha * A) / a0,
                                  -2.0 * std::cos (w) / a0, (1.0 - alpha / A) / a0 };
            sections[0][k].c = c;
            sections[1][k].c = c;
        }
    }

    __attribute__ ((noinline)) void process (juce::AudioBuffer<float>& buffer)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            float* d = buffer.getWritePointer (ch);
            auto* s = sections[ch];
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                double x = d[i];
                for (int k = 0; k < 8; ++k)
                    x = s[k].process (x);
                d[i] = static_cast<float> (x);
            }
        }
    }
};

//==============================================================================
void setRaw (VanticAudioProcessor& p, const juce::String& id, float plain)
{
    auto* param = p.apvts.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (plain));
}

enum class State { defaults, full, moving };

// One processor in one state, with its own signal and (for moving) its own
// glide schedule, stepped one block at a time.
struct Case
{
    State state;
    std::unique_ptr<VanticAudioProcessor> proc;
    juce::AudioBuffer<float> signal { 2, blockSize * 64 };
    juce::AudioBuffer<float> work { 2, blockSize };
    juce::MidiBuffer midi;
    int position = 0;
    long blockCount = 0;

    explicit Case (State s) : state (s), proc (std::make_unique<VanticAudioProcessor>())
    {
        std::mt19937 rng (1);
        std::normal_distribution<float> noise (0.0f, 0.1f);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < signal.getNumSamples(); ++i)
                signal.setSample (ch, i, noise (rng) + 0.2f * (float) std::sin (2.0 * 3.141592653589793 * 1500.0 * i / rate));

        auto& p = *proc;
        if (state != State::defaults)
        {
            const float gains[6] = { 4.0f, -3.0f, 6.0f, -5.0f, 3.0f, 2.5f };
            for (int b = 0; b < 6; ++b)
                setRaw (p, vantic::bandId (b, "gain"), gains[b]);
            setRaw (p, "hp_on", 1.0f);
            setRaw (p, "lp_on", 1.0f);
        }
        if (state == State::moving)
        {
            for (int b : { 2, 3 })
            {
                setRaw (p, vantic::bandId (b, "dyn"), 1.0f);
                setRaw (p, vantic::bandId (b, "dthr"), -40.0f);
            }
        }
        if (const char* v = std::getenv ("VANTIC_BENCH_ONE_BY_ONE"); v != nullptr && std::strcmp (v, "1") == 0)
            p.designs.useWide = false;
        if (const char* v = std::getenv ("VANTIC_BENCH_NARROW"); v != nullptr && std::strcmp (v, "1") == 0)
            p.useWide = false;
        p.prepareToPlay (rate, blockSize);
        for (int i = 0; i < 200; ++i)
            step();
    }

    // Moving: every 8 blocks (85 ms) all band frequencies, gains and widths,
    // both filter frequencies and the DYN thresholds swap between two
    // settings, so no smoother ever settles (they need about 350 ms).
    void glide()
    {
        if (state != State::moving || blockCount % 8 != 0)
            return;
        auto& p = *proc;
        const bool up = (blockCount / 8) % 2 == 0;
        const float hz[6][2] = { { 80, 150 }, { 150, 300 }, { 400, 800 }, { 1200, 2500 }, { 3000, 6000 }, { 4000, 8000 } };
        for (int b = 0; b < 6; ++b)
        {
            p.rawParams[(size_t) VanticAudioProcessor::rawBand (b, VanticAudioProcessor::bandFreq)]->store (hz[b][up ? 1 : 0]);
            p.rawParams[(size_t) VanticAudioProcessor::rawBand (b, VanticAudioProcessor::bandGain)]->store (up ? 6.0f : -6.0f);
            p.rawParams[(size_t) VanticAudioProcessor::rawBand (b, VanticAudioProcessor::bandWidth)]->store (up ? 0.5f : -0.5f);
            p.rawParams[(size_t) VanticAudioProcessor::rawBand (b, VanticAudioProcessor::bandDthr)]->store (up ? -45.0f : -35.0f);
        }
        p.rawParams[VanticAudioProcessor::hpFreq]->store (up ? 120.0f : 60.0f);
        p.rawParams[VanticAudioProcessor::lpFreq]->store (up ? 9000.0f : 15000.0f);
    }

    void load()
    {
        for (int ch = 0; ch < 2; ++ch)
            work.copyFrom (ch, 0, signal, ch, position, blockSize);
        position = (position + blockSize) % signal.getNumSamples();
        glide();
    }

    __attribute__ ((noinline)) void process() { proc->processBlock (work, midi); ++blockCount; }

    void step()
    {
        load();
        process();
    }
};

struct RefCase
{
    Reference ref;
    juce::AudioBuffer<float> signal { 2, blockSize * 64 };
    juce::AudioBuffer<float> work { 2, blockSize };
    int position = 0;

    RefCase()
    {
        std::mt19937 rng (1);
        std::normal_distribution<float> noise (0.0f, 0.1f);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < signal.getNumSamples(); ++i)
                signal.setSample (ch, i, noise (rng));
    }

    void load()
    {
        for (int ch = 0; ch < 2; ++ch)
            work.copyFrom (ch, 0, signal, ch, position, blockSize);
        position = (position + blockSize) % signal.getNumSamples();
    }

    void process() { ref.process (work); }
};

//==============================================================================
int wallClock()
{
    Case cases[] = { Case (State::defaults), Case (State::full), Case (State::moving) };
    RefCase ref;
    constexpr int rounds = 15, blocksPerRound = 300;
    double best[4] = { 1e30, 1e30, 1e30, 1e30 };

    for (int r = 0; r < rounds; ++r)
    {
        for (int which = 0; which < 4; ++which)
        {
            double total = 0.0;
            for (int b = 0; b < blocksPerRound; ++b)
            {
                if (which == 3)
                    ref.load();
                else
                    cases[which].load();
                const auto t0 = std::chrono::steady_clock::now();
                if (which == 3)
                    ref.process();
                else
                    cases[which].process();
                total += std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - t0).count();
            }
            best[which] = std::min (best[which], total / blocksPerRound);
        }
    }

    std::printf ("processBlock, 48 kHz, %d-sample stereo blocks; wall clock, minimum of %d interleaved rounds of %d blocks\n",
                 blockSize, rounds, blocksPerRound);
    std::printf ("  %-10s %10s %12s %8s\n", "state", "us/block", "ns/sample", "ratio");
    const char* names[4] = { "defaults", "full", "moving", "reference" };
    for (int k = 0; k < 4; ++k)
        std::printf ("  %-10s %10.2f %12.2f %8.2f\n", names[k], best[k], best[k] * 1000.0 / blockSize, best[k] / best[3]);
    std::printf ("  targets: moving <= 2.00, full <= 1.00, defaults <= 0.65 (information only on wall clock)\n");
    return 0;
}

//==============================================================================
// Under callgrind (started by --callgrind): collection is switched on only
// around the measured calls; one dump per state.
constexpr int callgrindBlocks = 200;

int callgrindChild (int only, bool plain)
{
    Case cases[] = { Case (State::defaults), Case (State::full), Case (State::moving) };
    RefCase ref;
    for (int which = 0; which < 4; ++which)
    {
        if (only >= 0 && which != only)
            continue;
        CALLGRIND_ZERO_STATS;
        for (int b = 0; b < callgrindBlocks; ++b)
        {
            if (which == 3)
                ref.load();
            else
                cases[which].load();
            if (! plain)
                CALLGRIND_TOGGLE_COLLECT;
            if (which == 3)
                ref.process();
            else
                cases[which].process();
            if (! plain)
                CALLGRIND_TOGGLE_COLLECT;
        }
        const char* names[4] = { "state-defaults", "state-full", "state-moving", "state-reference" };
        CALLGRIND_DUMP_STATS_AT (names[which]);
    }
    return 0;
}

int callgrindParent (const char* self)
{
    const auto dir = std::filesystem::temp_directory_path() / ("vantic-bench-" + std::to_string (getpid()));
    std::filesystem::create_directories (dir);
    const auto out = dir / "cg.out";
    const std::string command = "valgrind --tool=callgrind --collect-atstart=no --separate-threads=yes --callgrind-out-file="
                                + out.string() + " '" + self + "' --callgrind-child > " + (dir / "log").string() + " 2>&1";
    std::printf ("running: %s\n", command.c_str());
    std::fflush (stdout);
    if (std::system (command.c_str()) != 0)
    {
        std::printf ("valgrind failed; its log is in %s\n", (dir / "log").string().c_str());
        return 1;
    }

    // Each dump file holds a "desc: Trigger: Client Request: <name>" line and
    // a "summary:" (or "totals:") line with the instructions of that thread.
    std::map<std::string, double> irs;
    for (const auto& entry : std::filesystem::directory_iterator (dir))
    {
        const auto name = entry.path().filename().string();
        if (name.rfind ("cg.out", 0) != 0 || name.size() < 3 || name.substr (name.size() - 3) != "-01")
            continue; // the main thread's dumps only
        std::ifstream in (entry.path());
        std::string line, trigger;
        double ir = -1.0;
        while (std::getline (in, line))
        {
            if (line.rfind ("desc: Trigger: Client Request: ", 0) == 0)
                trigger = line.substr (std::strlen ("desc: Trigger: Client Request: "));
            else if (line.rfind ("summary: ", 0) == 0 || (ir < 0 && line.rfind ("totals: ", 0) == 0))
                ir = std::atof (line.c_str() + line.find (' ') + 1);
        }
        if (trigger.rfind ("state-", 0) == 0 && ir >= 0.0)
            irs[trigger.substr (6)] = ir;
    }
    std::filesystem::remove_all (dir);

    if (irs.size() != 4)
    {
        std::printf ("could not read the four callgrind dumps\n");
        return 1;
    }
    const double samples = (double) callgrindBlocks * blockSize;
    const double refPerSample = irs["reference"] / samples;
    std::printf ("processBlock, 48 kHz, %d-sample stereo blocks; callgrind instructions (Ir) over %d blocks\n", blockSize, callgrindBlocks);
    std::printf ("  %-10s %14s %12s %8s\n", "state", "Ir", "Ir/sample", "ratio");
    for (const char* k : { "defaults", "full", "moving", "reference" })
        std::printf ("  %-10s %14.0f %12.1f %8.2f\n", k, irs[k], irs[k] / samples, irs[k] / samples / refPerSample);
    const double movingRatio = irs["moving"] / irs["reference"];
    const double fullRatio = irs["full"] / irs["reference"];
    const double defaultsRatio = irs["defaults"] / irs["reference"];
    std::printf ("  targets: moving <= 2.00 (%s), full <= 1.00 (%s), defaults <= 0.65 (%s)\n", movingRatio <= 2.0 ? "met" : "MISSED",
                 fullRatio <= 1.0 ? "met" : "MISSED", defaultsRatio <= 0.65 ? "met" : "MISSED");
    return 0;
}
//==============================================================================
// --checksum: a hash of every output sample of each state over 400 blocks,
// to compare two builds that claim bit-identical output.
int checksum()
{
    Case cases[] = { Case (State::defaults), Case (State::full), Case (State::moving) };
    const char* names[3] = { "defaults", "full", "moving" };
    for (int which = 0; which < 3; ++which)
    {
        std::uint64_t h = 1469598103934665603ull;
        for (int b = 0; b < 400; ++b)
        {
            cases[which].step();
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                {
                    std::uint32_t bits;
                    const float v = cases[which].work.getSample (ch, i);
                    std::memcpy (&bits, &v, sizeof (bits));
                    h = (h ^ bits) * 1099511628211ull;
                }
        }
        std::printf ("  %-10s %016llx\n", names[which], static_cast<unsigned long long> (h));
    }
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    // --callgrind-child [0..3 [plain]]: the measured part alone, for profiling
    // one state by hand (defaults, full, moving, reference); with "plain" it
    // leaves collection alone, for valgrind --toggle-collect='*Case::process*'.
    if (argc > 1 && std::strcmp (argv[1], "--callgrind-child") == 0)
        return callgrindChild (argc > 2 ? std::atoi (argv[2]) : -1, argc > 3);
    if (argc > 1 && std::strcmp (argv[1], "--callgrind") == 0)
        return callgrindParent (argv[0]);
    if (argc > 1 && std::strcmp (argv[1], "--checksum") == 0)
        return checksum();
    return wallClock();
}
