// Automation at the finest grain a host can give it: blocks of one or two
// samples, a parameter change before each. Every change then reaches the
// filters at once, and the smoothed values pass through every point of their
// travel, 0 dB included, one sample at a time. The output must stay within
// +36 dBFS plus the boosts the settings ask for.
#include "HostSupport.h"

#include <cmath>

using namespace vantichost;

namespace
{
juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (1024) == name)
            return p;
    ADD_FAILURE() << "no parameter named " << name;
    return nullptr;
}

// Sets a parameter from the text a user would type, as a host's generic
// editor does; fails the test when the plug-in does not show that value back.
bool setFromText (juce::AudioPluginInstance& plugin, const juce::String& name, const juce::String& text,
                  const juce::String& shown)
{
    auto* p = parameterNamed (plugin, name);
    if (p == nullptr)
        return false;
    p->setValueNotifyingHost (p->getValueForText (text));
    const auto now = p->getCurrentValueAsText();
    EXPECT_TRUE (now.startsWith (shown)) << name << " shows \"" << now << "\" after \"" << text << "\"";
    return now.startsWith (shown);
}

// A sine on every channel, in one-sample (or longer) blocks.
struct Sine
{
    double phase = 0.0, step = 0.0;
    float peak = 0.0f;

    float next() noexcept
    {
        const auto v = peak * (float) std::sin (phase);
        phase += step;
        if (phase > juce::MathConstants<double>::twoPi)
            phase -= juce::MathConstants<double>::twoPi;
        return v;
    }
};

struct GainSwitch
{
    double rate;
    int fromDb;
    int toDb;
};

std::string switchName (const testing::TestParamInfo<GainSwitch>& info)
{
    const auto text = [] (int db) { return std::string (db < 0 ? "Minus" : "Plus") + std::to_string (std::abs (db)); };
    return std::to_string ((int) info.param.rate) + "Hz" + text (info.param.fromDb) + "To" + text (info.param.toDb);
}

// Band 2's gain as typed, and as the plug-in shows it back.
bool setBand2Gain (juce::AudioPluginInstance& plugin, int db)
{
    return setFromText (plugin, "Band 2 Gain", juce::String (db), (db > 0 ? "+" : "") + juce::String (db) + ".0 dB");
}
} // namespace

// A narrow bell at the bottom of its range with a big boost switched once to
// a big cut, in one-sample blocks: the smoothed gain passes 0 dB while the
// band rings with a 35 Hz tone. Either setting alone holds the tone's peak of
// 0.3 within a few times itself; the passage between them must not kick the
// band's poles (near z = 1 at high rates) into a transient.
class HostGainThroughZero : public testing::TestWithParam<GainSwitch> {};

TEST_P (HostGainThroughZero, OneSampleBlocksStayWithinTheSettings)
{
    const auto [rate, fromDb, toDb] = GetParam();
    auto plugin = loadPlugin (rate, 1);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (setFromText (*plugin, "Band 2 Freq", "35", "35 Hz"));
    ASSERT_TRUE (setFromText (*plugin, "Band 2 Width", "-1", "x0.50"));
    ASSERT_TRUE (setBand2Gain (*plugin, fromDb));
    plugin->prepareToPlay (rate, 1);

    juce::AudioBuffer<float> buffer (2, 1);
    juce::MidiBuffer midi;
    Sine tone { 0.0, juce::MathConstants<double>::twoPi * 35.0 / rate, 0.3f };

    float peak = 0.0f;
    std::int64_t peakAt = 0;
    std::string bad;
    const auto settle = (std::int64_t) (0.25 * rate);
    const auto length = settle + (std::int64_t) (0.5 * rate);
    float boostDb = settingsBoostDb (*plugin);
    for (std::int64_t n = 0; n < length && bad.empty(); ++n)
    {
        if (n == settle)
        {
            ASSERT_TRUE (setBand2Gain (*plugin, toDb));
            boostDb = std::max (boostDb, settingsBoostDb (*plugin));
        }
        const auto x = tone.next();
        buffer.setSample (0, 0, x);
        buffer.setSample (1, 0, x);
        plugin->processBlock (buffer, midi);
        bad = findBadSample (buffer, 2, 1, boostDb);
        if (! bad.empty())
            bad = "at sample " + std::to_string (n) + " (" + std::to_string (n - settle) + " after the switch): " + bad;
        if (n >= settle && std::abs (buffer.getSample (0, 0)) > peak)
        {
            peak = std::abs (buffer.getSample (0, 0));
            peakAt = n - settle;
        }
    }
    EXPECT_EQ (bad, "");
    // The larger of the two settings' own gains at 35 Hz is +20 dB on 0.3
    // (about 3.7 with the band's skirt); the passage adds little to it.
    EXPECT_LT (peak, 4.5f) << "peak " << peak << " at " << peakAt << " samples after the switch";
    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Switches, HostGainThroughZero,
                          testing::Values (GainSwitch { 192000.0, 20, -17 },
                                           GainSwitch { 192000.0, 20, -12 },
                                           GainSwitch { 192000.0, -17, 20 },
                                           GainSwitch { 96000.0, 20, -12 },
                                           GainSwitch { 48000.0, 20, -12 },
                                           GainSwitch { 44100.0, 20, -17 }),
                          switchName);

namespace
{
// The kinds of parameter a host automates, by the names it shows.
struct ParamClass
{
    const char* name;
    bool (*holds) (const juce::String&);
};

const ParamClass paramClasses[] = {
    { "BandGains", [] (const juce::String& n) { return n.startsWith ("Band ") && n.endsWith (" Gain"); } },
    { "BandFrequencies", [] (const juce::String& n) { return n.startsWith ("Band ") && n.endsWith (" Freq"); } },
    { "BandWidths", [] (const juce::String& n) { return n.startsWith ("Band ") && n.endsWith (" Width"); } },
    { "BandSwitches", [] (const juce::String& n) { return n.startsWith ("Band ") && n.endsWith (" On"); } },
    { "Dynamics", [] (const juce::String& n) { return n.contains ("Dynamic") || n == "DYN Speed"; } },
    { "PassFilters", [] (const juce::String& n) { return n.startsWith ("High-pass") || n.startsWith ("Low-pass"); } },
    { "InputOutput", [] (const juce::String& n) { return n == "Input" || n == "Output" || n.startsWith ("Link"); } },
    { "Bypass", [] (const juce::String& n) { return n == "Bypass"; } },
    { "Everything", [] (const juce::String&) { return true; } },
};

struct PerSampleCase
{
    int paramClass;
    int block;
};

std::string perSampleName (const testing::TestParamInfo<PerSampleCase>& info)
{
    return std::string (paramClasses[info.param.paramClass].name) + std::to_string (info.param.block) + "SampleBlocks";
}

std::vector<PerSampleCase> perSampleCases()
{
    std::vector<PerSampleCase> cases;
    for (int c = 0; c < (int) std::size (paramClasses); ++c)
        for (const auto block : { 1, 2 })
            cases.push_back ({ c, block });
    return cases;
}
} // namespace

// At 192 kHz in blocks of one and two samples, zero to two parameters of one
// class move before every block (to either end of the range a quarter of the
// time), every parameter of the class every 64 blocks, and bypass now and
// then, over noise, a sine and a full-scale click every 11025 samples, with
// every band boosted to begin with. The ceiling follows the boosts asked for
// during the last 0.2 s (the smoothers take them back within that time).
class HostPerSampleAutomation : public testing::TestWithParam<PerSampleCase> {};

TEST_P (HostPerSampleAutomation, StaysBoundedAt192kHz)
{
    constexpr double rate = 192000.0;
    const auto [classIndex, block] = GetParam();
    const auto& paramClass = paramClasses[classIndex];
    const auto seed = seedFor (std::string ("HostPerSampleAutomation.") + paramClass.name + std::to_string (block));
    SCOPED_TRACE (seedText (seed));
    Rng rng (seed);

    auto plugin = loadPlugin (rate, block);
    ASSERT_NE (plugin, nullptr);

    juce::Array<juce::AudioProcessorParameter*> moving;
    juce::AudioProcessorParameter* bypass = nullptr;
    for (auto* p : plugin->getParameters())
    {
        const auto name = p->getName (1024);
        if (name == "Bypass")
            bypass = p;
        else if (paramClass.holds (name))
            moving.add (p);
        // Every band boosted and narrow, so the gains start far from 0 dB.
        if (name.startsWith ("Band ") && name.endsWith (" Gain"))
            p->setValueNotifyingHost (0.9f);
    }
    if (paramClass.holds ("Bypass"))
        moving.addIfNotAlreadyThere (bypass);
    ASSERT_FALSE (moving.isEmpty());
    plugin->prepareToPlay (rate, block);

    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    const auto automate = [&] (juce::AudioProcessorParameter* p)
    {
        const auto r = unit (rng);
        p->setValueNotifyingHost (r < 0.125f ? 0.0f : r < 0.25f ? 1.0f : unit (rng));
    };

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    Sine tone { 0.0, juce::MathConstants<double>::twoPi * 997.0 / rate, 0.3f };
    const auto window = (std::int64_t) (0.2 * rate);
    float lastWindowBoost = settingsBoostDb (*plugin), windowBoost = lastWindowBoost;
    const auto length = (std::int64_t) (0.3 * rate);
    std::int64_t position = 0;
    for (std::int64_t blocks = 0; position < length; ++blocks)
    {
        if (blocks % 64 == 0)
            for (auto* p : moving)
                automate (p);
        else
            for (auto k = rng() % 3; k > 0; --k)
                automate (moving[(int) (rng() % (std::uint64_t) moving.size())]);
        if (bypass != nullptr && rng() % 20000 == 0)
            bypass->setValueNotifyingHost (bypass->getValue() < 0.5f ? 1.0f : 0.0f);

        if (position / window != (position - block) / window)
        {
            lastWindowBoost = windowBoost;
            windowBoost = 0.0f;
        }
        windowBoost = std::max (windowBoost, settingsBoostDb (*plugin));

        for (int i = 0; i < block; ++i)
        {
            const auto click = (position + i) % 11025 == 0 ? 1.0f : 0.0f;
            const auto sine = tone.next();
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, click != 0.0f ? click : 0.3f * (unit (rng) * 2.0f - 1.0f) + sine);
        }
        plugin->processBlock (buffer, midi);
        if (const auto bad = findBadSample (buffer, 2, block, std::max (windowBoost, lastWindowBoost)); ! bad.empty())
            FAIL() << "at sample " << position << ": " << bad << "\nsettings: " << describeSettings (*plugin);
        position += block;
    }
    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (ParameterClasses, HostPerSampleAutomation, testing::ValuesIn (perSampleCases()),
                          perSampleName);
