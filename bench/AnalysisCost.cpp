// The analysis thread's cost per hop: both spectrum frames, the level match,
// the listen statistics and the display spectra, against the 2048 samples of
// audio a hop covers. Target: at most 0.5 % of one core at 48 kHz, and no
// allocation.
//
// The processor's own thread is stopped and its passes are driven here, one
// hop at a time, with an editor open and a listen running. Each figure is the
// best of several rounds (the least disturbed by the rest of the machine).

#include "engine/PluginProcessor.h"
#include "insights/AnalysisFifo.h"
#include "insights/SpectrumFrame.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <vector>

// Every operator new is counted per thread, so the passes driven on this
// thread can be shown to allocate nothing per frame (other threads, such as
// the font warm-up, allocate as they like).
namespace
{
thread_local long allocations = 0;

[[gnu::noinline]] void release (void* p) noexcept { std::free (p); }
}

void* operator new (std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[] (std::size_t size) { return operator new (size); }
void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }

namespace
{
constexpr double rate = 48000.0;
constexpr int hopsPerRound = 300;   // within one listen (it ends at 352)
constexpr int rounds = 7;

// This thread's CPU time: what the passes cost a core, without the time the
// machine spent elsewhere.
double nowUs()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1.0e6 + (double) t.tv_nsec * 1.0e-3;
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;

    VanticAudioProcessor p;
    p.stopThread (3000);
    p.constructedMs = juce::Time::getMillisecondCounterHiRes() - 6000.0;   // settled
    p.setPlayConfigDetails (2, 2, rate, 512);
    p.prepareToPlay (rate, 512);
    p.displayOn.store (true);
    auto traceStream = std::make_unique<juce::MemoryOutputStream>();
    auto* traceText = traceStream.get();
    p.trace->attachOutput (std::move (traceStream));

    const vtc::FifoView fifo { p.fifoSize, &p.fifoRead, &p.fifoWrite, p.fifoPre.data(), p.fifoPost.data() };
    juce::Random random (7);
    std::vector<float> pre (vtc::hopSize), post (vtc::hopSize);

    double bestHopUs = 1.0e30, bestFftPairUs = 1.0e30;
    std::vector<double> hopTimes;
    hopTimes.reserve ((size_t) (rounds * hopsPerRound));
    long allocationsInPasses = 0;
    int timedPasses = 0;
    for (int round = 0; round < rounds; ++round)
    {
        p.listenStartRequest.store (true);
        p.pumpAnalysis();

        double total = 0.0;
        for (int hop = 0; hop < hopsPerRound; ++hop)
        {
            for (int i = 0; i < vtc::hopSize; ++i)
            {
                pre[(size_t) i] = 0.1f * (2.0f * random.nextFloat() - 1.0f);
                post[(size_t) i] = 1.5f * pre[(size_t) i];
            }
            fifo.push (pre.data(), post.data(), vtc::hopSize);
            const long allocationsBefore = allocations;
            const auto traceBefore = traceText->getDataSize();
            const double start = nowUs();
            p.pumpAnalysis();
            const double took = nowUs() - start;
            total += took;
            hopTimes.push_back (took);
            // A frame that writes a trace mark (the first, and any over 5 ms)
            // allocates the mark's text; every other pass must allocate nothing.
            if (traceText->getDataSize() == traceBefore)
            {
                allocationsInPasses += allocations - allocationsBefore;
                ++timedPasses;
            }
        }
        bestHopUs = std::min (bestHopUs, total / hopsPerRound);

        // The two frames alone, for comparison.
        std::vector<float> levels (vtc::frameBins);
        const double start = nowUs();
        for (int hop = 0; hop < hopsPerRound; ++hop)
        {
            vtc::spectrumFrame (p.ringPre, 0, levels, p.spectrum);
            vtc::spectrumFrame (p.ringPost, 0, levels, p.spectrum);
        }
        bestFftPairUs = std::min (bestFftPairUs, (nowUs() - start) / hopsPerRound);
    }

    const double hopUs = vtc::hopSize / rate * 1.0e6;
    std::sort (hopTimes.begin(), hopTimes.end());
    const double medianUs = hopTimes[hopTimes.size() / 2];
    // The first frame is always marked; any later mark is a frame over 5 ms.
    int slowFrameMarks = -1;
    for (const auto& line : juce::StringArray::fromLines (traceText->toString()))
        slowFrameMarks += line.contains ("worker: analysis frame") ? 1 : 0;
    slowFrameMarks = std::max (slowFrameMarks, 0);
    std::printf ("analysis per hop (both streams, match, listen, display): %.1f us = %.3f %% of one core at 48 kHz (hop %.0f us)\n",
                 bestHopUs, 100.0 * bestHopUs / hopUs, hopUs);
    std::printf ("median single hop:                                       %.1f us = %.3f %%\n",
                 medianUs, 100.0 * medianUs / hopUs);
    std::printf ("of which the two spectrum frames:                        %.1f us = %.3f %%\n",
                 bestFftPairUs, 100.0 * bestFftPairUs / hopUs);
    std::printf ("allocations in %d unmarked passes: %ld (frames over 5 ms, marked in the trace: %d)\n",
                 timedPasses, allocationsInPasses, slowFrameMarks);
    std::printf ("target: at most 0.5 %%, no allocation: %s\n", bestHopUs / hopUs <= 0.005 && allocationsInPasses == 0 ? "met" : "NOT met");
    return 0;
}
