// The real-time allocation probe: processBlock must allocate
// nothing, take no blocking lock and make no system call other than reading
// the monotonic clock. This program interposes the allocator and the blocking
// primitives; each interposed function counts a call only while the calling
// thread is inside a probed processBlock. It is its own executable (not part
// of vantic_tests) because replacing malloc for the whole process is no
// business of the other tests, and would fight a sanitizer's allocator.
//
// The audio thread here is a std::thread that runs processBlock in a loop
// while the main (message) thread moves parameters, switches DYN, learning,
// HEAR, COMPARE, bypass and the analysis feed, as a user and a host would;
// once more with the real editor open in a window, its refresh timer running
// and repainting, Insights listening.
#include "editor/PluginEditor.h"
#include "engine/BandDesign.h"
#include "engine/BandSpec.h"
#include "engine/ParameterIds.h"
#include "engine/PluginProcessor.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <thread>
#include <vector>

//==============================================================================
namespace probe
{
thread_local bool armed = false;          // true only inside a probed call
std::atomic<long> allocations { 0 };      // malloc, calloc, realloc, memalign family
std::atomic<long> frees { 0 };
std::atomic<long> mutexLocks { 0 };
std::atomic<long> blockingCalls { 0 };    // waits, sleeps, yields, read/write

struct Arm
{
    Arm() noexcept { armed = true; }
    ~Arm() { armed = false; }
};

long total() noexcept { return allocations + frees + mutexLocks + blockingCalls; }

template <typename Fn>
Fn next (const char* name) noexcept
{
    return reinterpret_cast<Fn> (dlsym (RTLD_NEXT, name));
}
} // namespace probe

extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void __libc_free (void*);

void* malloc (size_t n)
{
    if (probe::armed) ++probe::allocations;
    return __libc_malloc (n);
}

void* calloc (size_t n, size_t s)
{
    if (probe::armed) ++probe::allocations;
    return __libc_calloc (n, s);
}

void* realloc (void* p, size_t n)
{
    if (probe::armed) ++probe::allocations;
    return __libc_realloc (p, n);
}

void free (void* p)
{
    if (probe::armed && p != nullptr) ++probe::frees;
    __libc_free (p);
}

void* memalign (size_t a, size_t n)
{
    if (probe::armed) ++probe::allocations;
    return __libc_memalign (a, n);
}

void* aligned_alloc (size_t a, size_t n)
{
    if (probe::armed) ++probe::allocations;
    return __libc_memalign (a, n);
}

int posix_memalign (void** out, size_t a, size_t n)
{
    if (probe::armed) ++probe::allocations;
    void* p = __libc_memalign (a, n);
    if (p == nullptr)
        return ENOMEM;
    *out = p;
    return 0;
}

int pthread_mutex_lock (pthread_mutex_t* m)
{
    static const auto real = probe::next<int (*) (pthread_mutex_t*)> ("pthread_mutex_lock");
    if (probe::armed) ++probe::mutexLocks;
    return real (m);
}

int pthread_cond_wait (pthread_cond_t* c, pthread_mutex_t* m)
{
    static const auto real = reinterpret_cast<int (*) (pthread_cond_t*, pthread_mutex_t*)> (dlvsym (RTLD_NEXT, "pthread_cond_wait", "GLIBC_2.3.2"));
    if (probe::armed) ++probe::blockingCalls;
    return real (c, m);
}

int pthread_cond_timedwait (pthread_cond_t* c, pthread_mutex_t* m, const struct timespec* t)
{
    static const auto real = reinterpret_cast<int (*) (pthread_cond_t*, pthread_mutex_t*, const struct timespec*)> (dlvsym (RTLD_NEXT, "pthread_cond_timedwait", "GLIBC_2.3.2"));
    if (probe::armed) ++probe::blockingCalls;
    return real (c, m, t);
}

int sem_wait (sem_t* s)
{
    static const auto real = probe::next<int (*) (sem_t*)> ("sem_wait");
    if (probe::armed) ++probe::blockingCalls;
    return real (s);
}

int nanosleep (const struct timespec* a, struct timespec* b)
{
    static const auto real = probe::next<int (*) (const struct timespec*, struct timespec*)> ("nanosleep");
    if (probe::armed) ++probe::blockingCalls;
    return real (a, b);
}

int clock_nanosleep (clockid_t c, int f, const struct timespec* a, struct timespec* b)
{
    static const auto real = probe::next<int (*) (clockid_t, int, const struct timespec*, struct timespec*)> ("clock_nanosleep");
    if (probe::armed) ++probe::blockingCalls;
    return real (c, f, a, b);
}

int usleep (useconds_t u)
{
    static const auto real = probe::next<int (*) (useconds_t)> ("usleep");
    if (probe::armed) ++probe::blockingCalls;
    return real (u);
}

int sched_yield()
{
    static const auto real = probe::next<int (*)()> ("sched_yield");
    if (probe::armed) ++probe::blockingCalls;
    return real();
}

ssize_t write (int fd, const void* buf, size_t n)
{
    static const auto real = probe::next<ssize_t (*) (int, const void*, size_t)> ("write");
    if (probe::armed) ++probe::blockingCalls;
    return real (fd, buf, n);
}

ssize_t read (int fd, void* buf, size_t n)
{
    static const auto real = probe::next<ssize_t (*) (int, void*, size_t)> ("read");
    if (probe::armed) ++probe::blockingCalls;
    return real (fd, buf, n);
}
}

//==============================================================================
namespace
{
void setParam (VanticAudioProcessor& p, const juce::String& id, float plain)
{
    auto* param = p.apvts.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (plain));
}

// The audio thread: processes blocks (sizes cycling through a list) of a
// signal with some NaNs in it, every processBlock call armed, until stopped.
struct AudioThread
{
    VanticAudioProcessor& proc;
    std::atomic<bool> stop { false };
    std::atomic<long> blocks { 0 };
    std::thread thread;

    explicit AudioThread (VanticAudioProcessor& p) : proc (p)
    {
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread()
    {
        stop = true;
        thread.join();
    }

    void run()
    {
        constexpr int maxBlock = 8192;
        std::vector<float> left (maxBlock), right (maxBlock);
        float* chans[2] = { left.data(), right.data() };
        juce::MidiBuffer midi;
        const int sizes[] = { 512, 100, 1, 16, 37, 8192, 256, 4 };
        double phase = 0.0;
        long sampleCount = 0;
        int which = 0;
        while (! stop)
        {
            const int n = sizes[which++ % (int) std::size (sizes)];
            for (int i = 0; i < n; ++i)
            {
                const float s = (float) (0.3 * std::sin (phase) + 0.05 * std::sin (7.3 * phase));
                phase += 2.0 * 3.141592653589793 * 1500.0 / 48000.0;
                left[(size_t) i] = s;
                right[(size_t) i] = -s;
                if (++sampleCount % 20011 == 0)
                    left[(size_t) i] = std::numeric_limits<float>::quiet_NaN();
            }
            juce::AudioBuffer<float> buffer (chans, 2, n);
            {
                probe::Arm armed;
                proc.processBlock (buffer, midi);
            }
            ++blocks;
            // Pace it loosely (outside the probe) so the message thread keeps up.
            if (blocks % 64 == 0)
                std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    }
};

void pump (int ms)
{
    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    while (juce::Time::getMillisecondCounter() < until)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
}
} // namespace

TEST (RealtimeProbe, TheProbeSeesAllocationsAndLocks)
{
    const long before = probe::total();
    {
        probe::Arm armed;
        void* volatile p = std::malloc (64);
        std::free (p);
        auto* v = new std::vector<int> (100);
        delete v;
        pthread_mutex_t m;
        pthread_mutex_init (&m, nullptr);
        pthread_mutex_lock (&m);
        pthread_mutex_unlock (&m);
        pthread_mutex_destroy (&m);
    }
    EXPECT_GE (probe::total() - before, 5);
    const long outside = probe::total();
    void* volatile q = std::malloc (64);
    std::free (q);
    EXPECT_EQ (probe::total(), outside);
}

TEST (RealtimeProbe, ProcessBlockAllocatesNothingAndNeverBlocks)
{
    VanticAudioProcessor proc;
    proc.prepareToPlay (48000.0, 8192);
    const long before = probe::total();
    const long allocBefore = probe::allocations, freeBefore = probe::frees, lockBefore = probe::mutexLocks, blockBefore = probe::blockingCalls;

    {
        AudioThread audio (proc);

        // Parameters move.
        for (int round = 0; round < 20; ++round)
        {
            for (int b = 0; b < 6; ++b)
            {
                setParam (proc, vantic::bandId (b, "gain"), (float) ((round * 7 + b * 5) % 25 - 12));
                setParam (proc, vantic::bandId (b, "width"), (float) ((round + b) % 5) * 0.4f - 0.8f);
                const auto& row = brellin::spec (b);
                setParam (proc, vantic::bandId (b, "freq"), (float) row.detents[(round + b) % 7]);
            }
            setParam (proc, "hp_on", (float) (round % 2));
            setParam (proc, "hp_freq", 40.0f + 10.0f * (float) round);
            setParam (proc, "lp_on", (float) ((round / 2) % 2));
            setParam (proc, "lp_freq", 4000.0f + 700.0f * (float) round);
            setParam (proc, "input", (float) (round % 7) - 3.0f);
            setParam (proc, "output", (float) (round % 5) - 2.0f);
            setParam (proc, "link", (float) ((round / 3) % 2));
            setParam (proc, vantic::bandId (round % 6, "on"), (float) ((round / 6) % 2 == 0 ? 0 : 1));
            pump (15);
        }
        for (int b = 0; b < 6; ++b)
            setParam (proc, vantic::bandId (b, "on"), 1.0f);

        // DYN on three bands, learning on two, speed moving.
        setParam (proc, vantic::bandId (3, "dyn"), 1.0f);
        setParam (proc, vantic::bandId (3, "freq"), 1500.0f);
        setParam (proc, vantic::bandId (1, "dyn"), 1.0f);
        setParam (proc, vantic::bandId (5, "dyn"), 1.0f);
        proc.learnRequest[3] = true;
        proc.learnRequest[2] = true;
        for (int round = 0; round < 40; ++round)
        {
            setParam (proc, vantic::bandId (0, "dspeed"), (float) (round % 10) / 10.0f);
            setParam (proc, vantic::bandId (3, "dthr"), -60.0f + (float) round);
            setParam (proc, vantic::bandId (3, "dsens"), (float) (round % 3) * 0.3f);
            pump (15);
        }

        // HEAR: new coefficients under the lock, on and off.
        for (int round = 0; round < 20; ++round)
        {
            {
                const juce::SpinLock::ScopedLockType sl (proc.soloLock);
                proc.soloCoeffs = brellin::bandCoeffsHz (2, 48000.0, 200.0 + 50.0 * round, 12.0, 0.0);
                proc.soloGain = 2.0f + (float) round;
            }
            ++proc.soloVersion;
            proc.hearOn = round % 3 != 2;
            pump (10);
        }
        proc.hearOn = false;

        // COMPARE with a moving match, bypass, the analysis feed.
        for (int round = 0; round < 20; ++round)
        {
            proc.compareOn = round % 2 == 0;
            proc.matchDb = (float) (round % 5) - 2.0f;
            proc.bypassParam->setValueNotifyingHost (round % 4 == 1 ? 1.0f : 0.0f);
            proc.displayOn = round % 3 == 0;
            proc.listenState = round % 5 == 0 ? 1 : 0;
            pump (10);
        }

        // Let learning finish (3 s of signal above -80 dB) with DYN still on.
        const auto deadline = juce::Time::getMillisecondCounter() + 20000;
        while (proc.learnRequest[3].load() && juce::Time::getMillisecondCounter() < deadline)
            pump (20);
        EXPECT_FALSE (proc.learnRequest[3].load()) << "learning did not finish";
        EXPECT_NE (proc.learnedThreshold[3].load(), -1000.0f);
        EXPECT_GT (audio.blocks.load(), 1000);
    }

    EXPECT_EQ (probe::allocations - allocBefore, 0);
    EXPECT_EQ (probe::frees - freeBefore, 0);
    EXPECT_EQ (probe::mutexLocks - lockBefore, 0);
    EXPECT_EQ (probe::blockingCalls - blockBefore, 0);
    EXPECT_EQ (probe::total() - before, 0);
}

// The editor's refresh tick count, through the friend the editor declares for
// its tests.
struct EditorTestAccess
{
    static int ticks (const VanticAudioProcessorEditor& e) { return e.tickCount; }
    static bool started (const VanticAudioProcessorEditor& e) { return e.startupDone; }
};

TEST (RealtimeProbe, ProcessBlockStaysRealTimeWhileTheEditorRefreshes)
{
    VanticAudioProcessor proc;
    proc.prepareToPlay (48000.0, 8192);
    std::unique_ptr<VanticAudioProcessorEditor> editor (
        dynamic_cast<VanticAudioProcessorEditor*> (proc.createEditor()));
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (0);
    editor->setVisible (true);

    const long before = probe::total();
    const long allocBefore = probe::allocations, freeBefore = probe::frees, lockBefore = probe::mutexLocks, blockBefore = probe::blockingCalls;
    {
        AudioThread audio (proc);
        // Start-up runs on the editor's own timer: the gate opens within 1.5 s.
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        while (! EditorTestAccess::started (*editor) && juce::Time::getMillisecondCounter() < deadline)
            pump (20);
        ASSERT_TRUE (EditorTestAccess::started (*editor)) << "the editor's start-up did not finish";

        // Insights on and listening (spectra to the graph), COMPARE on, DYN
        // learning, and knobs moving so the curve eases and the graph repaints.
        editor->setInsights (true);
        editor->freshListen();
        editor->setCompare (true);
        setParam (proc, vantic::bandId (3, "dyn"), 1.0f);
        proc.learnRequest[3] = true;
        const int ticksBefore = EditorTestAccess::ticks (*editor);
        for (int round = 0; round < 40; ++round)
        {
            for (int b = 0; b < 6; ++b)
                setParam (proc, vantic::bandId (b, "gain"), (float) ((round * 7 + b * 5) % 25 - 12));
            setParam (proc, "hp_on", (float) (round % 2));
            setParam (proc, "input", (float) (round % 7) - 3.0f);
            if (round == 20)
                editor->setCompare (false);
            pump (50);
        }
        EXPECT_GT (EditorTestAccess::ticks (*editor), ticksBefore) << "the refresh timer did not run";
        EXPECT_GT (audio.blocks.load(), 500);
    }
    editor.reset();

    EXPECT_EQ (probe::allocations - allocBefore, 0);
    EXPECT_EQ (probe::frees - freeBefore, 0);
    EXPECT_EQ (probe::mutexLocks - lockBefore, 0);
    EXPECT_EQ (probe::blockingCalls - blockBefore, 0);
    EXPECT_EQ (probe::total() - before, 0);
}

// Xvfb has no window manager, so JUCE asks for atoms that do not exist; those
// Xlib errors are ignored instead of ending the process.
static int ignoreXErrors (Display*, XErrorEvent*) { return 0; }

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    XSetErrorHandler (ignoreXErrors);
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    return RUN_ALL_TESTS();
}
