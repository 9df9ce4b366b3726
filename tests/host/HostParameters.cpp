// What a host sees of the plug-in's life cycle and parameters: opening and
// closing again and again, and every parameter's names and texts as a host's
// automation lane and generic editor use them.
#include "HostSupport.h"

#include <set>

using namespace vantichost;

TEST (HostLifeCycle, OpensAndClosesRepeatedly)
{
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    for (int round = 0; round < 6; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        auto plugin = loadPlugin (44100.0, 256);
        ASSERT_NE (plugin, nullptr);
        if (round % 2 == 1)
            continue;   // closed without ever being prepared, as after a scan

        plugin->prepareToPlay (44100.0, 256);
        buffer.clear();
        buffer.setSample (0, 0, 1.0f);
        plugin->processBlock (buffer, midi);
        EXPECT_EQ (findBadSample (buffer, 2, 256), "");
        plugin->releaseResources();
        if (round == 2)
            plugin->prepareToPlay (96000.0, 64);   // closed while prepared
    }

    // Several instances at once, closed in the order they opened.
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> open;
    for (int i = 0; i < 3; ++i)
    {
        open.push_back (loadPlugin());
        ASSERT_NE (open.back(), nullptr);
        open.back()->prepareToPlay (48000.0, 512);
    }
    open.clear();
}

TEST (HostParameters, NamesAreThereAndDistinct)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    const auto& params = plugin->getParameters();
    ASSERT_EQ (params.size(), 72);

    std::set<juce::String> names;
    for (auto* p : params)
    {
        const auto name = p->getName (1024);
        EXPECT_TRUE (name.trim().isNotEmpty()) << "parameter " << p->getParameterIndex();
        EXPECT_TRUE (names.insert (name).second) << "two parameters are called " << name;
        // A short name for narrow host displays still says something.
        EXPECT_TRUE (p->getName (8).isNotEmpty()) << name;
        EXPECT_GE (p->getDefaultValue(), 0.0f) << name;
        EXPECT_LE (p->getDefaultValue(), 1.0f) << name;
        EXPECT_GE (p->getValue(), 0.0f) << name;
        EXPECT_LE (p->getValue(), 1.0f) << name;
    }
    ASSERT_NE (plugin->getBypassParameter(), nullptr);
    EXPECT_EQ (plugin->getBypassParameter()->getName (100), "Bypass");
}

namespace
{
// Texts that are the plain value in the parameter's own unit: a number alone,
// or one followed by " Hz" or " dB". Typed back, they give the same setting.
// The others read by design as the number they begin with in the plain unit
// ("1.50 kHz" is 1.5 Hz, "50%" is 50, "-0.0 dB" is 0 dB), and a name (a width
// choice) reads as 0.
bool isPlainUnitText (const juce::String& text)
{
    if (text.startsWith ("-0.0"))
        return false;
    const auto number = text.upToFirstOccurrenceOf (" ", false, false);
    const auto unit = text.fromFirstOccurrenceOf (" ", false, false);
    return number.containsOnly ("0123456789.-+") && number.containsAnyOf ("0123456789")
        && (unit.isEmpty() || unit == "Hz" || unit == "dB");
}

// What goes wrong when `text`, shown at value v, is typed back in; empty
// when nothing does. Any text reads to a value in range, and reading the text
// of that value gives that value's text again (typing settles at once); a
// plain-unit text gives back the very same text.
std::string textFault (juce::AudioProcessorParameter& p, float v)
{
    const auto text = p.getText (v, 1024);
    if (text.trim().isEmpty())
        return "no text at " + std::to_string (v);
    const auto parsed = p.getValueForText (text);
    if (! (parsed >= 0.0f && parsed <= 1.0f))
        return "\"" + text.toStdString() + "\" reads as " + std::to_string (parsed);
    const auto again = p.getText (parsed, 1024);
    if (isPlainUnitText (text) && again != text)
        return std::to_string (v) + " shows \"" + text.toStdString() + "\", which reads back as \""
             + again.toStdString() + "\"";
    const auto settled = p.getText (p.getValueForText (again), 1024);
    if (settled != again)
        return "\"" + text.toStdString() + "\" reads as \"" + again.toStdString() + "\", which reads as \""
             + settled.toStdString() + "\"";
    return {};
}
} // namespace

// Every text a parameter shows reads back through the host's text-to-value
// call: a host that stores texts, or a user who types one back in, lands on
// a valid setting, and on the same one for plain-unit texts. Stepped
// parameters are walked step by step; continuous ones at 401 even points and
// 200 random ones.
TEST (HostParameters, EveryTextReadsBack)
{
    const auto seed = seedFor ("HostParameters.EveryTextReadsBack");
    SCOPED_TRACE (seedText (seed));
    Rng rng (seed);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);

    int plainTexts = 0;
    for (auto* p : plugin->getParameters())
    {
        const auto name = p->getName (1024);
        const auto steps = p->getNumSteps();
        std::vector<float> values;
        if (steps >= 2 && steps <= 1000)
        {
            for (int i = 0; i < steps; ++i)
                values.push_back ((float) i / (float) (steps - 1));
        }
        else
        {
            for (int i = 0; i <= 400; ++i)
                values.push_back ((float) i / 400.0f);
            for (int i = 0; i < 200; ++i)
                values.push_back (unit (rng));
        }

        int failures = 0;
        for (const auto v : values)
        {
            plainTexts += isPlainUnitText (p->getText (v, 1024)) ? 1 : 0;
            if (const auto fault = textFault (*p, v); ! fault.empty())
            {
                ADD_FAILURE() << name << ": " << fault;
                if (++failures > 5)
                    break;
            }
        }
    }
    // Most texts are plain values; the strict check must not go idle.
    EXPECT_GT (plainTexts, 10000);
}

// After a block has passed, the text the plug-in reports for its current
// value is the text of the value the host sees.
TEST (HostParameters, SetValuesReadBack)
{
    const auto seed = seedFor ("HostParameters.SetValuesReadBack");
    SCOPED_TRACE (seedText (seed));
    Rng rng (seed);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    for (auto* p : plugin->getParameters())
    {
        const auto v = unit (rng);
        p->setValue (v);
        buffer.clear();
        plugin->processBlock (buffer, midi);
        const auto text = p->getText (p->getValue(), 1024);
        EXPECT_EQ (p->getCurrentValueAsText(), text) << p->getName (100);
    }
    plugin->releaseResources();
}
