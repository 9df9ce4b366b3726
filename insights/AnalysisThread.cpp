#include "engine/PluginProcessor.h"
#include "engine/FastMath.h"
#include "insights/AnalysisFifo.h"
#include "insights/LevelMatch.h"
#include "insights/SpectrumFrame.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double settleMs = 5000.0;
constexpr float listenSecondsNeeded = 15.0f;
constexpr float listenGateRms = 0.001f;
constexpr float signalRms = 0.0005f;
constexpr float matchLimitDb = 36.0f;
constexpr int displayBands = 512;
constexpr int spreadRadius = 7;
constexpr float displaySmoothing = 0.18f;

// The 512 display band levels of one frame: the mean power of the bins
// bins[i]..bins[i + 1] (neighbours share their edge bin), in dB.
void displayBandLevels (const float* power, const int* bins, float* out) noexcept
{
    for (int i = 0; i < displayBands; ++i)
    {
        const int lo = bins[i];
        const int hi = std::max (bins[i + 1], lo);
        double sum = 0.0;
        for (int k = lo; k <= hi; ++k)
            sum += power[k];
        out[i] = (float) (10.0 * vtc::fastmath::log10 (sum / (hi - lo + 1) + 1e-14));
    }
}

// Moves a display spectrum towards the band levels spread over +-7 bands.
void smoothDisplay (const float* bandDb, float* display) noexcept
{
    // A running sum over the window, in double so that its rounding stays
    // below the float's.
    double sum = 0.0;
    for (int j = 0; j < spreadRadius; ++j)
        sum += bandDb[j];
    for (int i = 0; i < displayBands; ++i)
    {
        const int lo = std::max (i - spreadRadius, 0);
        const int hi = std::min (i + spreadRadius, displayBands - 1);
        if (i + spreadRadius < displayBands)
            sum += bandDb[i + spreadRadius];
        if (i - spreadRadius - 1 >= 0)
            sum -= bandDb[i - spreadRadius - 1];
        if (! std::isfinite (sum))
        {
            // A level out of range (from a signal far beyond full scale) in
            // the window: add the window up afresh rather than carry it.
            sum = 0.0;
            for (int j = lo; j <= hi; ++j)
                sum += bandDb[j];
        }
        const auto avg = (float) (sum / (double) (hi - lo + 1));
        display[i] += displaySmoothing * (avg - display[i]);
    }
}
} // namespace

// The analysis thread's loop: one pass at least every 20 ms, or at once when
// notified, until asked to exit. An exit request raised during the wait ends
// the loop without a further pass.
void VanticAudioProcessor::run()
{
    while (! threadShouldExit())
    {
        wait (20);
        if (threadShouldExit())
            break;
        pumpAnalysis();
    }
}

void VanticAudioProcessor::pumpAnalysis()
{
    // The exit test of the thread running this pass: the analysis thread's own
    // request on that thread; never true for a caller that is not a JUCE
    // thread (a test or tool pumping by hand with the analysis thread stopped).
    const auto exitRequested = [] { return juce::Thread::currentThreadShouldExit(); };

    // 1. Settling: Insights wait 5 s after construction.
    const bool isSettled = juce::Time::getMillisecondCounterHiRes() - constructedMs >= settleMs;
    if (isSettled && ! settled)
    {
        settled = true;
        trace->mark ("worker: start-up settled, Insights may run");
    }

    // 2. Stop request, taken whether settled or not.
    if (listenStopRequest.exchange (false))
    {
        listenState.store (0);
        listenProgress.store (0.0f);
    }

    // 3. Start request, only once settled; until then it stays pending.
    if (isSettled && listenStartRequest.exchange (false))
    {
        const double startMs = juce::Time::getMillisecondCounterHiRes();
        stats.reset();
        listenTime = 0.0f;
        listenProgress.store (0.0f);
        listenSeconds.store (0.0f);
        trace->mark ("worker: listen starts (reset "
                     + juce::String (juce::Time::getMillisecondCounterHiRes() - startMs, 1) + " ms)");
        listenState.store (1);
    }

    // 4. Re-evaluate request: only a finished listen is evaluated again.
    if (reevaluateRequest.exchange (false) && listenState.load() == 2)
        evaluateNow();

    // 5. Drain the FIFO hop by hop.
    const vtc::FifoView fifo { fifoSize, &fifoRead, &fifoWrite, fifoPre.data(), fifoPost.data() };
    if (fifoPre.size() < (size_t) fifoSize || fifoPost.size() < (size_t) fifoSize
        || ringPre.size() < (size_t) vtc::frameSize || ringPost.size() < (size_t) vtc::frameSize)
    {
        jassertfalse;   // the constructor sizes every buffer before the thread starts
        return;
    }

    while (! exitRequested() && fifo.held() > 0)
    {
        // hopFill and ringWrite advance together and a hop divides the ring,
        // so a take never crosses the ring's end; the bound keeps it so.
        const int room = std::min (vtc::hopSize - hopFill, vtc::frameSize - ringWrite);
        const int n = fifo.pop (ringPre.data() + ringWrite, ringPost.data() + ringWrite, room);
        ringWrite = (ringWrite + n) % vtc::frameSize;
        hopFill += n;

        if (hopFill >= vtc::hopSize)
        {
            hopFill = 0;
            // Before settling the rings fill, but no frame is analysed.
            if (isSettled)
                analyseFrame();
        }
    }
}

// One hop: the two spectrum frames, the level match, the listen, the display
// spectra and the frame timing.
void VanticAudioProcessor::analyseFrame()
{
    struct FrameTimer
    {
        VanticAudioProcessor& owner;
        const juce::int64 startTicks = juce::Time::getHighResolutionTicks();

        ~FrameTimer()
        {
            const double seconds = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - startTicks);
            const auto us = (float) (seconds * 1.0e6);
            if (us > owner.worstFrameUs.load())
                owner.worstFrameUs.store (us);

            const double ms = seconds * 1000.0;
            if (ms > 5.0 || ! owner.firstFrameMarked)
            {
                owner.firstFrameMarked = true;
                owner.trace->mark ("worker: analysis frame " + juce::String (ms, 1) + " ms");
            }
        }
    } timer { *this };

    // prepareToPlay stores only positive rates; the guard keeps a bad one
    // from turning into an endless hold or an instant listen.
    const double loadedRate = sampleRate.load();
    const double sr = (std::isfinite (loadedRate) && loadedRate > 0.0) ? loadedRate : 48000.0;

    // 6. Spectrum frames of both streams, with their bin powers
    // (10^(dB/10) of each level) for the match and the display.
    float powerPre[vtc::frameBins], powerPost[vtc::frameBins];
    const float rmsPre = vtc::spectrumFrame (ringPre, ringWrite, preDb, spectrum, powerPre);
    const float rmsPost = vtc::spectrumFrame (ringPost, ringWrite, postDb, spectrum, powerPost);

    // 7. Level match for COMPARE: held while HEAR plays and about a second
    // after, and only measured while the input carries signal.
    if (hearOn.load())
    {
        matchHold = (int) (sr / vtc::hopSize) + 1;
    }
    else if (matchHold >= 1)
    {
        --matchHold;
    }
    else if (rmsPre > signalRms)
    {
        if (matchResetRequest.exchange (false))
        {
            matchPowerPre = matchPowerPost = 0.0;
            if (matchWeightsRate != sr)
            {
                vtc::loudnessWeights (matchWeights, sr);
                matchWeightsRate = sr;
            }
        }

        const double pre = vtc::weightedPower (matchWeights, powerPre);
        const double post = vtc::weightedPower (matchWeights, powerPost);
        if (matchPowerPre > 0.0)
        {
            const double alpha = vtc::hopSize / (3.0 * sr);   // about 3 s of audio
            matchPowerPre += alpha * (pre - matchPowerPre);
            matchPowerPost += alpha * (post - matchPowerPost);
        }
        else
        {
            matchPowerPre = pre;
            matchPowerPost = post;
        }

        if (matchPowerPre > 1e-20 && matchPowerPost > 1e-20)
            matchDb.store (std::clamp ((float) (10.0 * std::log10 (matchPowerPost / matchPowerPre)), -matchLimitDb, matchLimitDb));
    }

    // 8. Listening: the output's frames above the gate, FREEZE off.
    if (listenState.load() == 1 && ! frozen.load() && rmsPost > listenGateRms)
    {
        stats.add (postDb);
        listenTime += (float) vtc::hopSize / (float) sr;
        listenSeconds.store (listenTime);
        listenProgress.store (std::clamp (listenTime / listenSecondsNeeded, 0.0f, 1.0f));
        if (listenTime >= listenSecondsNeeded)
        {
            evaluateNow();
            listenState.store (2);
        }
    }

    // 9. Display spectra, only for an open editor and not during FREEZE.
    if (displayOn.load() && ! frozen.load())
    {
        const bool hasSignal = rmsPre > signalRms || rmsPost > signalRms;

        int bins[displayBands + 1];
        for (int i = 0; i < displayBands; ++i)
            bins[i] = std::clamp (analyserBins[(size_t) i].load (std::memory_order_relaxed), 0, vtc::frameBins - 1);
        bins[displayBands] = std::clamp (analyserTopBin.load (std::memory_order_relaxed), 0, vtc::frameBins - 1);

        float bandDb[displayBands];
        displayBandLevels (powerPre, bins, bandDb);
        smoothDisplay (bandDb, displayPre);
        displayBandLevels (powerPost, bins, bandDb);
        smoothDisplay (bandDb, displayPost);

        const juce::SpinLock::ScopedLockType sl (spectrumLock);
        std::copy (std::begin (displayPre), std::end (displayPre), preSpectrum);
        std::copy (std::begin (displayPost), std::end (displayPost), postSpectrum);
        spectrumHasSignal = hasSignal;
        spectrumFresh = true;
    }
}
