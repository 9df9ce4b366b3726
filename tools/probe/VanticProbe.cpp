// vantic-probe: the real processor without a window, for listening end to end
// from the command line, and the Insights texts and HEAR design on their own.
//
//   vantic-probe listen FILE [--focus NAME] [--rate HZ] [--reference FILE] [--candidates OUT]
//   vantic-probe features FILE [--focus NAME] [--rate HZ]
//   vantic-probe text hz|db VALUE
//   vantic-probe solo KIND HZ Q RATE
//
// listen decodes FILE with the reference formats, runs it through
// prepareToPlay and processBlock (resampled when --rate differs from the
// file's rate) as fast as the analysis thread drains the FIFO, never
// overflowing it, requests a listen once the processor's start-up settling has
// passed, waits for the listened state and prints one JSON object: the listen
// seconds, the match figure and the three verdict slots with every field.
//
// With --candidates, listen also writes the peak finder's candidates for
// the same listen to OUT, as features prints them (one listen gives both).
//
// features listens exactly as listen does, then prints every candidate of the
// peak finder's two passes for the focus, as the evaluation run scores them:
// a header line, then one tab-separated line per candidate with its frequency,
// its pass (narrow or broad), the model's 20 inputs and the model's score.
//
// Exit status: 0 on success; 2 with a one-line message on stderr for a
// missing, unreadable or too-short file (or a reference that fails to load);
// 1 for a usage error.

#include "engine/Focus.h"
#include "engine/PluginProcessor.h"
#include "insights/AnalysisFifo.h"
#include "insights/FindModel.h"
#include "insights/HearDesign.h"
#include "insights/InsightsTexts.h"
#include "insights/PeakFinder.h"
#include "platform/ReferenceFormats.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>

namespace
{
constexpr int blockSize = 512;
constexpr double listenNeedsSeconds = 15.0;

struct Failure
{
    int status;
    juce::String message;
};

[[noreturn]] void fail (int status, const juce::String& message)
{
    throw Failure { status, message };
}

void usage (const juce::String& why)
{
    fail (1, why + "\nusage: vantic-probe listen FILE [--focus NAME] [--rate HZ] [--reference FILE] [--candidates OUT]\n"
                   "       vantic-probe features FILE [--focus NAME] [--rate HZ]\n"
                   "       vantic-probe text hz|db VALUE\n"
                   "       vantic-probe solo KIND HZ Q RATE");
}

// The whole text as one number (strtod's forms, "nan" and "inf" among them).
std::optional<double> number (const juce::String& text)
{
    const auto t = text.trim().toStdString();
    if (t.empty())
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod (t.c_str(), &end);
    if (end != t.c_str() + t.size())
        return std::nullopt;
    return value;
}

juce::var verdictJson (const vtc::Verdict& v)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("valid", v.valid);
    o->setProperty ("infoOnly", v.infoOnly);
    o->setProperty ("kind", (int) v.kind);
    o->setProperty ("hz", v.hz);
    o->setProperty ("gainDb", v.gainDb);
    o->setProperty ("q", v.q);
    o->setProperty ("shelf", v.shelf);
    o->setProperty ("shelfKind", (int) v.shelfKind);
    o->setProperty ("shelfHz", v.shelfHz);
    o->setProperty ("shelfGainDb", v.shelfGainDb);
    o->setProperty ("shelfQ", v.shelfQ);
    o->setProperty ("score", v.score);
    o->setProperty ("hearGainDb", v.hearGainDb);
    o->setProperty ("first", v.first);
    o->setProperty ("number", (int) v.number);
    o->setProperty ("strength", (int) v.strength);
    o->setProperty ("dynamic", v.dynamic);
    o->setProperty ("swingDb", v.swingDb);
    o->setProperty ("title", v.title);
    o->setProperty ("text", v.text);
    o->setProperty ("move", v.move);
    return juce::var (o);
}

juce::File existingFile (const juce::String& path, const char* what)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    if (! file.existsAsFile())
        fail (2, juce::String (what) + " not found: " + path);
    return file;
}

// Waits until pred holds, polling every millisecond, for at most limitMs.
template <typename Pred>
bool waitFor (Pred pred, double limitMs)
{
    const double end = juce::Time::getMillisecondCounterHiRes() + limitMs;
    while (! pred())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        juce::Thread::sleep (1);
    }
    return true;
}

// The finder's candidates for the listen's statistics, through the same
// focus group and rate as the evaluation run that the listen ended with.
void printCandidates (const VanticAudioProcessor& p, int focusIndex, std::FILE* out = stdout)
{
    const int group = vtc::findmodel::focusGroup (static_cast<vtc::Focus> (focusIndex));
    const auto candidates = vtc::Insights::peakCandidates (p.stats, group, p.sampleRate.load());

    std::fprintf (out, "hz\tpass");
    for (int i = 0; i < vtc::findmodel::featureCount; ++i)
        std::fprintf (out, "\tx%d", i);
    std::fprintf (out, "\tscore\n");
    for (const auto& c : candidates)
    {
        std::fprintf (out, "%.9g\t%s", (double) c.hz, c.broad ? "broad" : "narrow");
        for (const float x : c.features)
            std::fprintf (out, "\t%.9g", (double) x);
        std::fprintf (out, "\t%.9g\n", c.score);
    }
    std::fflush (out);
}

int listen (const juce::StringArray& args, bool features)
{
    const juce::String command = features ? "features" : "listen";
    if (args.size() < 2)
        usage (command + " needs a file");

    juce::String focusName = "Mix", referencePath, candidatesPath;
    std::optional<double> rateArg;
    for (int i = 2; i < args.size(); ++i)
    {
        const auto& a = args[i];
        if (i + 1 >= args.size())
            usage (a + " needs a value");
        const auto value = args[++i];
        if (a == "--focus")
            focusName = value;
        else if (a == "--rate")
        {
            rateArg = number (value);
            if (! rateArg || ! (*rateArg >= 8000.0 && *rateArg <= 768000.0))
                usage ("--rate must be a number from 8000 to 768000");
        }
        else if (a == "--reference" && ! features)
            referencePath = value;
        else if (a == "--candidates" && ! features)
            candidatesPath = value;
        else
            usage ("unknown option " + a);
    }

    const int focusIndex = vtc::focusNames().indexOf (focusName, true);
    if (focusIndex < 0)
        usage ("unknown focus " + focusName + "; one of: " + vtc::focusNames().joinIntoString (", "));

    const auto file = existingFile (args[1], "file");
    juce::AudioFormatManager formats;
    tolvikplatform::registerReferenceFormats (formats);
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr || ! (reader->sampleRate > 0.0) || ! std::isfinite (reader->sampleRate) || reader->lengthInSamples <= 0)
        fail (2, "cannot read " + file.getFullPathName());

    const double fileRate = reader->sampleRate;
    const double rate = rateArg.value_or (fileRate);
    const auto fileSeconds = (double) reader->lengthInSamples / fileRate;
    if (fileSeconds < listenNeedsSeconds)
        fail (2, "too short: " + juce::String (fileSeconds, 1) + " s in " + file.getFileName() + "; a listen needs "
                     + juce::String (listenNeedsSeconds, 0) + " s of signal");
    const auto totalSamples = (juce::int64) std::floor (fileSeconds * rate);

    VanticAudioProcessor p;
    // The start-up settling is a wall-clock wait before a listen may start; no
    // audio flows until the listen has started, so the probe dates the
    // processor's construction back past it and listens at once. (Written
    // here once, before any listen is requested; the analysis thread reads it
    // on its passes.)
    p.constructedMs -= 10000.0;
    p.setPlayConfigDetails (2, 2, rate, blockSize);
    p.prepareToPlay (rate, blockSize);
    if (auto* focus = p.apvts.getParameter ("focus"))
        focus->setValueNotifyingHost (focus->convertTo0to1 ((float) focusIndex));

    if (referencePath.isNotEmpty())
    {
        const auto refFile = existingFile (referencePath, "reference");
        p.referenceLoader.load (refFile);
        waitFor ([&] { return p.referenceLoader.state.load() != 1; }, 600000.0);
        if (p.referenceLoader.state.load() == 2)
        {
            juce::String why;
            {
                const juce::SpinLock::ScopedLockType sl (p.referenceLoader.lock);
                why = p.referenceLoader.message;
            }
            fail (2, "reference " + refFile.getFileName() + ": " + why);
        }
    }

    // The listen is taken once the start-up settling has passed.
    p.listenStartRequest.store (true);
    p.notify();
    if (! waitFor ([&] { return p.listenState.load() == 1; }, 30000.0))
        fail (2, "the analysis thread did not start the listen");

    juce::AudioFormatReaderSource fileSource (reader.get(), false);
    juce::ResamplingAudioSource source (&fileSource, false, 2);
    source.setResamplingRatio (fileRate / rate);
    source.prepareToPlay (blockSize, rate);

    const vtc::FifoView fifo { p.fifoSize, &p.fifoRead, &p.fifoWrite, p.fifoPre.data(), p.fifoPost.data() };
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (juce::int64 done = 0; done < totalSamples && p.listenState.load() == 1; done += blockSize)
    {
        const int n = (int) std::min<juce::int64> (blockSize, totalSamples - done);
        buffer.setSize (2, n, false, false, true);
        source.getNextAudioBlock (juce::AudioSourceChannelInfo (buffer));

        // Never overflow: wait for the analysis thread to make room.
        waitFor ([&] { p.notify(); return p.fifoSize - 1 - fifo.held() >= n; }, 10000.0);
        p.processBlock (buffer, midi);
    }
    p.notify();
    waitFor ([&] { p.notify(); return fifo.held() == 0 || p.listenState.load() != 1; }, 10000.0);
    waitFor ([&] { return p.listenState.load() != 1; }, 200.0);

    if (p.listenState.load() != 2)
        fail (2, "too short: only " + juce::String (p.listenSeconds.load(), 1) + " s of signal above the listen gate in "
                     + file.getFileName() + "; a listen needs " + juce::String (listenNeedsSeconds, 0) + " s");

    if (features)
    {
        printCandidates (p, focusIndex);
        return 0;
    }

    if (candidatesPath.isNotEmpty())
    {
        const auto path = juce::File::getCurrentWorkingDirectory().getChildFile (candidatesPath).getFullPathName();
        std::FILE* out = std::fopen (path.toRawUTF8(), "w");
        if (out == nullptr)
            fail (2, "cannot write " + path);
        printCandidates (p, focusIndex, out);
        std::fclose (out);
    }

    const auto slots = p.getVerdicts();

    auto* out = new juce::DynamicObject();
    out->setProperty ("file", file.getFullPathName());
    out->setProperty ("rate", rate);
    out->setProperty ("focus", vtc::focusNames()[focusIndex]);
    out->setProperty ("listenSeconds", p.listenSeconds.load());
    out->setProperty ("matchDb", p.matchDb.load());
    juce::Array<juce::var> verdicts;
    for (const auto& v : slots)
        verdicts.add (verdictJson (v));
    out->setProperty ("verdicts", verdicts);
    std::cout << juce::JSON::toString (juce::var (out), true) << std::endl;
    return 0;
}

int text (const juce::StringArray& args)
{
    if (args.size() != 3 || (args[1] != "hz" && args[1] != "db"))
        usage ("text needs hz or db and a value");
    const auto value = number (args[2]);
    if (! value)
        usage ("not a number: " + args[2]);
    const auto t = args[1] == "hz" ? vtc::hzText ((float) *value) : vtc::dbText ((float) *value);
    std::cout << t.toStdString() << std::endl;
    return 0;
}

int solo (const juce::StringArray& args)
{
    if (args.size() != 5)
        usage ("solo needs KIND HZ Q RATE");
    const auto kind = number (args[1]), hz = number (args[2]), q = number (args[3]), rate = number (args[4]);
    if (! kind || ! hz || ! q || ! rate || ! std::isfinite (*kind) || std::abs (*kind) > 1.0e6)
        usage ("solo needs four numbers: KIND HZ Q RATE");

    vtc::Verdict v;
    v.valid = true;
    v.infoOnly = false;
    v.kind = (int) *kind;
    v.hz = (float) *hz;
    v.q = (float) *q;
    const auto c = vtc::Insights::designSolo (v, *rate);
    std::printf ("{\"b0\":%.17g,\"b1\":%.17g,\"b2\":%.17g,\"a1\":%.17g,\"a2\":%.17g}\n", c.b0, c.b1, c.b2, c.a1, c.a2);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    try
    {
        if (args.isEmpty())
            usage ("no command");
        if (args[0] == "text")
            return text (args);
        if (args[0] == "solo")
            return solo (args);
        if (args[0] == "listen" || args[0] == "features")
        {
            juce::ScopedJuceInitialiser_GUI juceRuntime;
            return listen (args, args[0] == "features");
        }
        usage ("unknown command " + args[0]);
    }
    catch (const Failure& f)
    {
        std::cerr << "vantic-probe: " << f.message.toStdString() << std::endl;
        return f.status;
    }
    return 1;
}
