// Cost of painting the EQ graph (510 x 380) into a fresh image per frame,
// against a reference measured in the same run: the chart's face gradient
// plus one plain 301-point path stroked 2 px.
//   full       six bands (one DYN band cutting), both filters on, the music
//              shadow with a spectrum that changes every frame, the
//              reference line, the lit suggestion ring, the drag readout and
//              the message;
//   flat       every parameter at its default, no signal.
//
//   graph_paint_bench              wall clock: the minimum over interleaved
//                                  rounds, as ratios (information only)
//   graph_paint_bench --callgrind  the same under valgrind's callgrind:
//                                  exact instruction counts per frame and
//                                  their ratios (repeatable)
//
// Targets: full <= 5 x reference, flat <= 2.5 x reference.
#include "engine/ParameterIds.h"
#include "engine/PluginProcessor.h"
#include "widgets/ConsolePalette.h"
#include "widgets/Graph.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

// Valgrind cannot execute the RDTSCP that libhwy (reached through the
// product's FFmpeg and libjxl) runs in its static initialiser; this one
// exported function interposes the library's own (see bench/CMakeLists.txt).
namespace hwy::platform
{
__attribute__ ((visibility ("default"), used)) unsigned long TimerResolution() { return 1; }
} // namespace hwy::platform

namespace
{
constexpr int width = 510, height = 380;

void setParam (VanticAudioProcessor& p, const juce::String& id, float v)
{
    auto* param = p.apvts.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (v));
}

// One graph on its own processor in one of the two states.
struct Case
{
    explicit Case (bool full) : isFull (full)
    {
        graph.setBounds (0, 0, width, height);
        if (! full)
            return;

        const float gains[6] = { 4.0f, -3.0f, 2.5f, -5.0f, 6.0f, 3.0f };
        for (int b = 0; b < 6; ++b)
            setParam (processor, vantic::bandId (b, "gain"), gains[b]);
        setParam (processor, vantic::bandId (4, "dyn"), 1.0f);
        processor.dynGainDb[4] = -3.0f;
        setParam (processor, "hp_on", 1.0f);
        setParam (processor, "hp_freq", 60.0f);
        setParam (processor, "lp_on", 1.0f);
        setParam (processor, "lp_freq", 12000.0f);

        auto profile = std::make_shared<vtc::ReferenceProfile>();
        profile->points = 218;
        for (int k = 0; k < 218; ++k)
            profile->medianDb[k] = -30.0f - 2.5f * std::sin ((float) k / 17.0f);
        {
            const juce::SpinLock::ScopedLockType hold (processor.referenceLock);
            processor.reference = profile;
        }

        graph.ringsShown = true;
        graph.verdicts[1].valid = true;
        graph.verdicts[1].infoOnly = false;
        graph.verdicts[1].kind = 0;
        graph.verdicts[1].hz = 320.0f;
        graph.verdicts[1].gainDb = -4.0f;
        graph.currentVerdict = 1;
        graph.stripHover = 1;
        graph.dragNode = 0;   // a band being dragged: its readout
        graph.message = "No free band reaches here. Double-click one to remove it.";
    }

    // Everything that changes from frame to frame, outside the measurement.
    void load()
    {
        ++frame;
        if (! isFull)
            return;
        graph.hasSignal = true;
        graph.messageUntilMs = juce::Time::getMillisecondCounter() + 60000;
        for (int i = 0; i < 512; ++i)
            graph.postSpectrum[i] = -30.0f - 4.5f * std::log2 (20.0f * std::pow (1000.0f, (float) i / 512.0f) / 1000.0f)
                                  + 4.0f * std::sin ((float) i / 23.0f + 0.3f * (float) frame)
                                  + 2.0f * std::sin ((float) i / 7.0f - 0.7f * (float) frame);
    }

    void paint()
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        graph.paintEntireComponent (g, false);
    }

    bool isFull;
    int frame = 0;
    VanticAudioProcessor processor;
    vtcui::Graph graph { processor };
};

// The reference: the face and one plain 301-point path, 2 px.
struct Reference
{
    void load() { ++frame; }

    void paint()
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (brellinui::col::faceTop, width / 2.0f, 0.0f, brellinui::col::faceBot,
                                                 width / 2.0f, (float) height, false));
        g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 3.0f);
        juce::Path path;
        for (int j = 0; j < 301; ++j)
        {
            const juce::Point<float> p { 14.0f + (float) j * 460.0f / 300.0f,
                                         191.0f + 60.0f * std::sin ((float) j / 40.0f + 0.1f * (float) frame) };
            if (j == 0)
                path.startNewSubPath (p);
            else
                path.lineTo (p);
        }
        g.setColour (brellinui::col::redInk);
        g.strokePath (path, juce::PathStrokeType (2.0f));
    }

    int frame = 0;
};

const char* names[3] = { "full", "flat", "reference" };

int wallClock()
{
    Case full (true), flat (false);
    Reference ref;
    constexpr int rounds = 15, framesPerRound = 20;
    double best[3] = { 1.0e30, 1.0e30, 1.0e30 };
    for (int r = 0; r < rounds; ++r)
        for (int which = 0; which < 3; ++which)
        {
            double total = 0.0;
            for (int f = 0; f < framesPerRound; ++f)
            {
                if (which == 2)
                    ref.load();
                else
                    (which == 0 ? full : flat).load();
                const auto t0 = std::chrono::steady_clock::now();
                if (which == 2)
                    ref.paint();
                else
                    (which == 0 ? full : flat).paint();
                total += std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - t0).count();
            }
            best[which] = std::min (best[which], total / framesPerRound);
        }
    std::printf ("graph paint, %d x %d into a fresh image; wall clock, minimum of %d rounds of %d frames\n", width,
                 height, rounds, framesPerRound);
    std::printf ("  %-10s %12s %10s %14s\n", "state", "us/frame", "ratio", "of 33.3 ms");
    for (int k = 0; k < 3; ++k)
        std::printf ("  %-10s %12.1f %10.2f %13.2f%%\n", names[k], best[k], best[k] / best[2], best[k] / 333.33);
    std::printf ("  targets: full <= 5.00, flat <= 2.50 (information only on wall clock)\n");
    return 0;
}

constexpr int callgrindFrames = 40;

int callgrindChild()
{
    Case full (true), flat (false);
    Reference ref;
    for (int which = 0; which < 3; ++which)
    {
        CALLGRIND_ZERO_STATS;
        for (int f = 0; f < callgrindFrames; ++f)
        {
            if (which == 2)
                ref.load();
            else
                (which == 0 ? full : flat).load();
            CALLGRIND_TOGGLE_COLLECT;
            if (which == 2)
                ref.paint();
            else
                (which == 0 ? full : flat).paint();
            CALLGRIND_TOGGLE_COLLECT;
        }
        const char* dumps[3] = { "state-full", "state-flat", "state-reference" };
        CALLGRIND_DUMP_STATS_AT (dumps[which]);
    }
    return 0;
}

int callgrindParent (const char* self)
{
    const auto dir = std::filesystem::temp_directory_path() / ("vantic-graph-bench-" + std::to_string (getpid()));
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

    // Each dump of the main thread holds "desc: Trigger: Client Request:
    // <name>" and a "summary:" (or "totals:") line.
    std::map<std::string, double> irs;
    for (const auto& entry : std::filesystem::directory_iterator (dir))
    {
        const auto name = entry.path().filename().string();
        if (name.rfind ("cg.out", 0) != 0 || name.size() < 3 || name.substr (name.size() - 3) != "-01")
            continue;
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

    if (irs.size() != 3)
    {
        std::printf ("could not read the three callgrind dumps\n");
        return 1;
    }
    std::printf ("graph paint, %d x %d into a fresh image; callgrind instructions (Ir) over %d frames\n", width, height,
                 callgrindFrames);
    std::printf ("  %-10s %14s %12s %8s\n", "state", "Ir", "Ir/frame", "ratio");
    for (const char* k : names)
        std::printf ("  %-10s %14.0f %12.0f %8.2f\n", k, irs[k], irs[k] / callgrindFrames, irs[k] / irs["reference"]);
    const double fullRatio = irs["full"] / irs["reference"];
    const double flatRatio = irs["flat"] / irs["reference"];
    std::printf ("  targets: full <= 5.00 (%s), flat <= 2.50 (%s)\n", fullRatio <= 5.0 ? "met" : "MISSED",
                 flatRatio <= 2.5 ? "met" : "MISSED");
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    if (argc > 1 && std::strcmp (argv[1], "--callgrind-child") == 0)
        return callgrindChild();
    if (argc > 1 && std::strcmp (argv[1], "--callgrind") == 0)
        return callgrindParent (argv[0]);
    return wallClock();
}
