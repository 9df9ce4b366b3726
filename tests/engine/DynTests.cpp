// The dynamic band's detector, gain computer, envelopes, emphasis
// and learning, driven directly (no processor).
#include "engine/Dyn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace
{
constexpr double kPi = 3.14159265358979323846;

struct Driver
{
    brellin::Dyn d;
    double sr;
    double phase = 0.0;

    Driver (int band, double hz, double sampleRate, double dynSpeed = 0.5) : sr (sampleRate)
    {
        d.prepare (sr);
        d.applySpeed (1.0 - dynSpeed);
        d.tune (band, hz);
        d.maxReductionDb = 9.0;
        d.active = true;
    }

    // Runs seconds of a sine (amplitude amp, frequency hz) in 16-sample
    // sub-blocks; returns the last reduction.
    double run (double seconds, double hz, double amp)
    {
        float l[16], r[16];
        const int total = static_cast<int> (seconds * sr);
        double red = d.reductionDb;
        for (int done = 0; done < total; done += 16)
        {
            const int n = std::min (16, total - done);
            for (int i = 0; i < n; ++i)
            {
                l[i] = r[i] = static_cast<float> (amp * std::sin (phase));
                phase += 2.0 * kPi * hz / sr;
            }
            red = d.process (l, r, n);
        }
        return red;
    }
};
} // namespace

TEST (Dyn, DetectorReadsZeroDbForFullScaleSineAtCentre)
{
    for (int band : { 2, 3, 5 }) // band 1's low-pass detector sits where the 4 ms energy ripples
    {
        const double hz = band == 0 ? 60.0 : band == 5 ? 9000.0 : (band == 2 ? 700.0 : 2500.0);
        Driver drv (band, hz, 48000.0);
        drv.d.thresholdDb = 100.0; // never cuts
        drv.run (0.5, band == 0 ? 30.0 : band == 5 ? 15000.0 : hz, 1.0);
        const double level = 10.0 * std::log10 (drv.d.energy + 1e-20) + 3.0103;
        // Low- and high-pass detectors are read well inside their pass band.
        EXPECT_NEAR (level, 0.0, band == 0 || band == 5 ? 0.3 : 0.15) << band;
    }
}

// The steady-state table: a sine at the band's centre, so many dB above the
// threshold, at a given speed, gives target -min(0.8 * over, 9) and that
// reduction once the envelopes have settled (the emphasis vanishes when steady).
TEST (Dyn, SteadyStateTable)
{
    struct Row { int band; double hz; double overDb; double speed; double expected; };
    const Row rows[] = {
        { 3, 1500.0, 10.0, 0.5, -8.0 },
        { 3, 1500.0, 20.0, 0.5, -9.0 },
        { 3, 1500.0, 5.0, 0.5, -4.0 },
        { 2, 1200.0, 10.0, 1.0, -8.0 },
        { 4, 3000.0, 10.0, 0.0, -8.0 },
        { 4, 3000.0, 30.0, 0.0, -9.0 },
    };
    for (const auto& row : rows)
    {
        Driver drv (row.band, row.hz, 48000.0, row.speed);
        drv.d.thresholdDb = -30.0;
        const double amp = std::pow (10.0, (drv.d.thresholdDb + row.overDb) / 20.0);
        const double red = drv.run (3.0, row.hz, amp);
        EXPECT_NEAR (red, row.expected, 0.1) << "band " << row.band << " over " << row.overDb << " speed " << row.speed;
    }
}

TEST (Dyn, ReductionNeverBelowFloor)
{
    // Full speed: emphasis up to 1.3 dB; a sudden loud burst cannot take the
    // reduction below -(9 + 1.3) dB.
    Driver drv (3, 1500.0, 48000.0, 1.0);
    drv.d.thresholdDb = -60.0;
    EXPECT_NEAR (drv.d.emphasisMaxDb, 1.3, 1e-12);
    double lowest = 0.0;
    float l[16], r[16];
    for (int blk = 0; blk < 3000; ++blk)
    {
        for (int i = 0; i < 16; ++i)
        {
            l[i] = r[i] = static_cast<float> (std::sin (drv.phase));
            drv.phase += 2.0 * kPi * 1500.0 / 48000.0;
        }
        lowest = std::min (lowest, drv.d.process (l, r, 16));
    }
    EXPECT_GE (lowest, -10.3 - 1e-12);
    EXPECT_LT (lowest, -9.0); // the emphasis did add a little while the cut deepened
}

// Release is linear in dB: 24 * 0.21666...^x dB per second, x = 1 - speed.
TEST (Dyn, ReleaseTable)
{
    struct Row { double speed; double dbPerSecond; };
    const Row rows[] = { { 1.0, 24.0 }, { 0.5, 24.0 * std::pow (0.21666666666666667, 0.5) }, { 0.0, 5.2 } };
    for (const auto& row : rows)
    {
        Driver drv (3, 1500.0, 48000.0, row.speed);
        drv.d.thresholdDb = -30.0;
        drv.run (3.0, 1500.0, std::pow (10.0, -10.0 / 20.0)); // 20 dB over: -9 dB
        ASSERT_NEAR (drv.d.reductionDb, -9.0, 0.1);
        drv.run (0.05, 1500.0, 0.0); // energy falls below the threshold
        const double a = drv.run (0.0, 1500.0, 0.0);
        const double b = drv.run (0.1, 1500.0, 0.0);
        EXPECT_NEAR ((b - a) / 0.1, row.dbPerSecond, 0.02 * row.dbPerSecond) << "speed " << row.speed;
        // And it ends at exactly 0.
        const double end = drv.run (3.0, 1500.0, 0.0);
        EXPECT_EQ (end, 0.0);
    }
    EXPECT_NEAR (24.0 * std::pow (0.21666666666666667, 0.5), 11.17, 0.01);
}

TEST (Dyn, SpeedDependentValues)
{
    brellin::Dyn d;
    d.prepare (48000.0);
    d.applySpeed (0.5);
    EXPECT_DOUBLE_EQ (d.fastShare, 0.875);
    EXPECT_DOUBLE_EQ (d.emphasisMaxDb, 0.65);
    d.applySpeed (1.0);
    EXPECT_DOUBLE_EQ (d.fastShare, 0.75);
    EXPECT_DOUBLE_EQ (d.emphasisMaxDb, 0.0);
    EXPECT_NEAR (d.releasePerSample * 48000.0, 5.2, 1e-9);
    d.applySpeed (7.0);
    EXPECT_DOUBLE_EQ (d.speedX, 1.0);
    d.applySpeed (-2.0);
    EXPECT_DOUBLE_EQ (d.speedX, 0.0);
    EXPECT_NEAR (d.releasePerSample * 48000.0, 24.0, 1e-9);
    EXPECT_DOUBLE_EQ (d.energyCoeff, 1.0 - std::exp (-1.0 / (0.004 * 48000.0)));
}

TEST (Dyn, ThresholdLaw)
{
    EXPECT_DOUBLE_EQ (brellin::dynThresholdDb (-40.0, 0.5), -40.0);
    EXPECT_NEAR (brellin::dynThresholdDb (-40.0, 0.8), -43.6, 1e-12);
    EXPECT_NEAR (brellin::dynThresholdDb (-40.0, 0.2), -36.4, 1e-12);
    EXPECT_DOUBLE_EQ (brellin::dynBlendTarget (-4.5), 0.5);
    EXPECT_DOUBLE_EQ (brellin::dynBlendTarget (-20.0), 1.2);
    EXPECT_DOUBLE_EQ (brellin::dynBlendTarget (1.0), 0.0);
}

TEST (Dyn, DetectorTuning)
{
    brellin::Dyn d;
    d.prepare (48000.0);
    d.tune (0, 100.0);
    EXPECT_EQ (d.detectorMode, 1);
    EXPECT_EQ (d.detector[1].c, vtc::Coeffs {});
    d.tune (5, 5000.0);
    EXPECT_EQ (d.detectorMode, 2);
    EXPECT_EQ (d.detector[1].c, vtc::Coeffs {});
    d.tune (3, 1500.0);
    EXPECT_EQ (d.detectorMode, 0);
    EXPECT_EQ (d.detector[0].c, d.detector[1].c);
    EXPECT_EQ (d.detector[0].c.b1, 0.0);
    // Centre above 0.49 of the rate is lowered to it; below 10 Hz raised to 10.
    brellin::Dyn e;
    e.prepare (20000.0);
    e.tune (4, 15000.0);
    brellin::Dyn g;
    g.prepare (20000.0);
    g.tune (4, 9800.0);
    EXPECT_EQ (e.detector[0].c, g.detector[0].c);
}

TEST (Dyn, LearningPublishesThe90thPercentile)
{
    Driver drv (3, 1500.0, 48000.0);
    drv.d.active = false;
    drv.d.startLearning();
    double level = 0.0;
    bool done = false;
    float l[16], r[16];
    int samples = 0;
    while (! done && samples < 48000 * 5)
    {
        for (int i = 0; i < 16; ++i)
        {
            l[i] = r[i] = static_cast<float> (0.1 * std::sin (drv.phase)); // reads -20 dB
            drv.phase += 2.0 * kPi * 1500.0 / 48000.0;
        }
        drv.d.process (l, r, 16);
        samples += 16;
        done = drv.d.finishLearning (level);
    }
    ASSERT_TRUE (done);
    EXPECT_NEAR (samples, 3 * 48000, 400); // 3 s of counted samples (the first few ms are below -80 dB)
    EXPECT_EQ (level, -20.0);
    EXPECT_FALSE (drv.d.learning);
}

TEST (Dyn, LearningNeverFinishesOnSilenceAndClampsAboveZero)
{
    {
        Driver drv (3, 1500.0, 48000.0);
        drv.d.startLearning();
        drv.run (4.0, 1500.0, 1e-5); // -100 dB
        double level = 0;
        EXPECT_FALSE (drv.d.finishLearning (level));
        EXPECT_EQ (drv.d.histogramTotal(), 0);
        EXPECT_TRUE (drv.d.learning);
    }
    {
        Driver drv (3, 1500.0, 48000.0);
        drv.d.startLearning();
        drv.run (3.2, 1500.0, 2.0); // +6 dB
        double level = -1;
        EXPECT_TRUE (drv.d.finishLearning (level));
        EXPECT_EQ (level, 0.0);
    }
    {
        // A request while a learn runs joins it (the histogram is kept).
        brellin::Dyn d;
        d.startLearning();
        d.histogram[100] = 5;
        d.startLearning();
        EXPECT_EQ (d.histogram[100], 5);
    }
}

TEST (Dyn, NonFiniteInputDoesNotDisableIt)
{
    Driver drv (3, 1500.0, 48000.0);
    drv.d.thresholdDb = -30.0;
    float l[16], r[16];
    for (int i = 0; i < 16; ++i)
        l[i] = r[i] = std::numeric_limits<float>::quiet_NaN();
    drv.d.process (l, r, 16);
    for (int i = 0; i < 16; ++i)
        l[i] = r[i] = std::numeric_limits<float>::infinity();
    drv.d.process (l, r, 16);
    for (int i = 0; i < 16; ++i)
        l[i] = r[i] = 3e38f; // finite, but its square overflows
    drv.d.process (l, r, 16);
    EXPECT_TRUE (std::isfinite (drv.d.energy));
    const double red = drv.run (3.0, 1500.0, std::pow (10.0, -20.0 / 20.0));
    EXPECT_NEAR (red, -8.0, 0.1);
}

TEST (Dyn, ResetAndPrepare)
{
    Driver drv (3, 1500.0, 48000.0);
    drv.d.thresholdDb = -30.0;
    drv.run (0.5, 1500.0, 0.5);
    drv.d.startLearning();
    drv.d.histogram[7] = 3;
    drv.d.prepare (96000.0);
    EXPECT_EQ (drv.d.energy, 1e-12);
    EXPECT_EQ (drv.d.envFast, 0.0);
    EXPECT_EQ (drv.d.follow60, 0.0);
    EXPECT_EQ (drv.d.reductionDb, 0.0);
    EXPECT_EQ (drv.d.detector[0].s1, 0.0);
    EXPECT_TRUE (drv.d.learning);          // survives prepare
    EXPECT_EQ (drv.d.histogram[7], 3);     // survives prepare
    EXPECT_DOUBLE_EQ (drv.d.energyCoeff, 1.0 - std::exp (-1.0 / (0.004 * 96000.0)));
}

// Two bands run side by side must give exactly what each gives on its own:
// every state and the reduction to the bit, while the level sweeps from
// silence through the threshold window to far above it (so the exact-level
// branch, the cap and both envelope directions are all taken), in sub-blocks
// of 16 and of odd lengths down to one sample, for detector pairs of every
// mode and different speeds and thresholds, in two lanes and (where the
// processor has AVX) with the four detector sections in four.
TEST (Dyn, TwoBandsInOnePassMatchEachOnItsOwnToTheBit)
{
    for (bool wide : { false, true })
    {
        struct Case
        {
            int bandA, bandB;
            double hzA, hzB, thrA, thrB, speedA, speedB;
        };
        const Case cases[] = {
            { 2, 3, 700.0, 2500.0, -40.0, -35.0, 0.5, 0.5 },
            { 0, 5, 80.0, 9000.0, -30.0, -50.0, 0.0, 1.0 },
            { 1, 4, 300.0, 5000.0, -20.0, -45.0, 1.0, 0.2 },
        };
        for (const auto& c : cases)
        {
            brellin::Dyn pairA, pairB, soloA, soloB;
            for (auto* d : { &pairA, &pairB, &soloA, &soloB })
            {
                d->prepare (48000.0);
                d->maxReductionDb = 9.0;
                d->active = true;
            }
            for (auto* d : { &pairA, &soloA })
            {
                d->applySpeed (c.speedA);
                d->tune (c.bandA, c.hzA);
                d->thresholdDb = c.thrA;
            }
            for (auto* d : { &pairB, &soloB })
            {
                d->applySpeed (c.speedB);
                d->tune (c.bandB, c.hzB);
                d->thresholdDb = c.thrB;
            }

            double deepest = 0.0;
            const int total = 48000 + 5;
            float mono[16];
            const int lengths[] = { 16, 16, 1, 16, 7, 2, 16, 15 };
            for (int done = 0, part = 0; done < total; done += std::min (lengths[part++ % 8], total - done))
            {
                const int n = std::min (lengths[part % 8], total - done);
                for (int i = 0; i < n; ++i)
                {
                    // Silence, then a swell from -90 dB to +6 dB and back down.
                    const double t = static_cast<double> (done + i) / total;
                    const double db = t < 0.1 ? -200.0 : -90.0 + 96.0 * std::sin (kPi * (t - 0.1) / 0.9);
                    // Each band's own centre, so both detectors see the swell.
                    const double k = 2.0 * kPi * (done + i) / 48000.0;
                    mono[i] = static_cast<float> (std::pow (10.0, db / 20.0) * 0.5 * (std::sin (k * c.hzA) + std::sin (k * c.hzB)));
                }
                brellin::Dyn::processMonoPair (pairA, pairB, mono, n, wide);
                soloA.processMono (mono, n);
                soloB.processMono (mono, n);
                deepest = std::min (deepest, soloA.reductionDb);
                for (const auto& [p, s] : { std::pair { &pairA, &soloA }, std::pair { &pairB, &soloB } })
                {
                    ASSERT_EQ (p->reductionDb, s->reductionDb) << "at sample " << done << (wide ? " (four lanes)" : " (two lanes)");
                    ASSERT_EQ (p->energy, s->energy);
                    ASSERT_EQ (p->envFast, s->envFast);
                    ASSERT_EQ (p->envSlow, s->envSlow);
                    ASSERT_EQ (p->follow10, s->follow10);
                    ASSERT_EQ (p->follow60, s->follow60);
                    for (int k = 0; k < 2; ++k)
                    {
                        ASSERT_EQ (p->detector[k].s1, s->detector[k].s1);
                        ASSERT_EQ (p->detector[k].s2, s->detector[k].s2);
                    }
                }
            }
            EXPECT_LT (deepest, -1.0); // the swell did cut
        }
    }
}

// processMono from the shared mono input is process() from left and right.
TEST (Dyn, MonoInputGivesTheSameResultAsLeftAndRight)
{
    brellin::Dyn a, b;
    for (auto* d : { &a, &b })
    {
        d->prepare (44100.0);
        d->tune (3, 1000.0);
        d->thresholdDb = -30.0;
        d->maxReductionDb = 9.0;
    }
    float l[16], r[16], m[16];
    for (int block = 0; block < 400; ++block)
    {
        for (int i = 0; i < 16; ++i)
        {
            const double t = (block * 16 + i) / 44100.0;
            l[i] = static_cast<float> (0.3 * std::sin (2.0 * kPi * 1000.0 * t));
            r[i] = static_cast<float> (0.2 * std::sin (2.0 * kPi * 1100.0 * t));
            m[i] = brellin::Dyn::monoOf (l[i], r[i]);
        }
        ASSERT_EQ (a.process (l, r, 16), b.processMono (m, 16));
    }
    EXPECT_EQ (brellin::Dyn::monoOf (std::numeric_limits<float>::max(), std::numeric_limits<float>::max()),
               std::numeric_limits<float>::max());
    EXPECT_EQ (brellin::Dyn::monoOf (std::numeric_limits<float>::infinity(), 0.0f), 0.0f);
}
