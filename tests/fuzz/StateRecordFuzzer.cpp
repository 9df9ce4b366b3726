// libFuzzer target: arbitrary bytes as a saved state. After each input the
// processor must still run, give finite output, and load a valid record so
// that it saves exactly that record again.
//
// With VANTIC_WRITE_CORPUS=<folder> set it writes the crafted seed records
// there instead (one per kind of damage a record can have) and exits.

#include "engine/ReferenceBlock.h"
#include "engine/StateRecordSupport.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>

// libFuzzer's entry points.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace
{
// What lasts from one input to the next. The JUCE runtime is the first member so that it exists
// before any processor is made; the processor stays null until LLVMFuzzerInitialize has saved the
// valid record.
struct Harness
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    std::unique_ptr<VanticAudioProcessor> processor;
    juce::MemoryBlock valid;
    juce::AudioBuffer<float> buffer { 2, 256 };
    juce::MidiBuffer midi;
};

// Made once and never deleted: the processor's threads run until the process ends.
Harness* harness = nullptr;

// Aborting is how a failed check reaches libFuzzer, which then reports the current input as a
// crash and keeps it. std::endl flushes the message first, as abort need not.
[[noreturn]] void fail (const char* what)
{
    std::cerr << "state record fuzzer: " << what << std::endl;
    std::abort();
}

void writeCorpus (const juce::File& folder, VanticAudioProcessor& source)
{
    using namespace staterecord;
    folder.createDirectory();

    const auto valid = save (source);
    const auto text = xmlText (valid).toStdString();
    // Every edit starts again from the source's own state, so damage from one seed doesn't carry
    // over into the next.
    auto editedSeed = [&] (auto&& edit) { return edited (source, edit); };
    auto withReference = [&] (const juce::String& referenceText)
    {
        return editedSeed ([&] (juce::XmlElement& x) { x.setAttribute ("reference", referenceText); });
    };
    // The bytes are changed before the base64 encoding, so the text itself still decodes and the
    // damage is met only when the block's contents are read. The "-1.AAAA" style seeds do the
    // opposite and spoil the byte count in front of the dot.
    auto referenceWith = [] (auto&& poke)
    {
        auto block = vantic::writeReferenceBlock (*makeProfile ("seed", 100));
        poke (static_cast<char*> (block.getData()));
        return block.toBase64Encoding();
    };

    juce::MemoryBlock truncated (valid);
    // The first half stays byte for byte as it was, so the record begins correctly and then simply
    // ends early.
    truncated.setSize (valid.getSize() / 2);
    juce::MemoryBlock otherMagic (valid);
    static_cast<char*> (otherMagic.getData())[0] = 'X';

    // Each name becomes a file name in the corpus folder and must be unique. The last argument of
    // wrapBytes is the length the record claims, given apart from the text so that the two can
    // disagree, as with 0, -1 and 1 << 30.
    const std::pair<const char*, juce::MemoryBlock> seeds[] = {
        { "valid", valid },
        { "empty", juce::MemoryBlock() },
        { "header-only", juce::MemoryBlock (valid.getData(), 8) },
        { "truncated", truncated },
        { "wrong-magic", otherMagic },
        { "length-zero", wrapBytes (text, stateMagic, 0) },
        { "length-negative", wrapBytes (text, stateMagic, -1) },
        { "length-too-long", wrapBytes (text, stateMagic, 1 << 30) },
        { "not-xml", wrapText ("Vantic stateVersion=7") },
        { "broken-utf8", wrapBytes ("<Vantic stateVersion=\"7\" a=\"\xE1\xE1\"/>\xF0", stateMagic, 40) },
        { "other-root", wrapText ("<Other stateVersion=\"7\"/>") },
        { "doctype-entity", wrapText ("<!DOCTYPE Vantic [<!ENTITY x \"&&x;\">]><Vantic stateVersion=\"7\" a=\"&x;\"/>") },
        { "version-2", editedSeed ([] (juce::XmlElement& x) { x.setAttribute ("stateVersion", 2); }) },
        { "version-4", editedSeed ([] (juce::XmlElement& x) { x.setAttribute ("stateVersion", 4); }) },
        { "missing-attributes", editedSeed ([] (juce::XmlElement& x) { x.removeAllAttributes(); x.setAttribute ("stateVersion", 7); }) },
        { "extra-attributes", editedSeed ([] (juce::XmlElement& x) { x.setAttribute ("uiWidth", 3); x.setAttribute ("base64:blob", "4.AAAAAA"); }) },
        { "missing-params", editedSeed ([] (juce::XmlElement& x) { x.deleteAllChildElementsWithTagName ("PARAM"); }) },
        { "extra-params", editedSeed ([] (juce::XmlElement& x) { auto* e = x.createNewChildElement ("PARAM"); e->setAttribute ("id", "b9_gain"); e->setAttribute ("value", 1); }) },
        { "param-nan", editedSeed ([] (juce::XmlElement& x) { paramElement (x, "b3_gain")->setAttribute ("value", "nan"); paramElement (x, "hp_freq")->setAttribute ("value", "-inf"); }) },
        { "reference-count-negative", withReference ("-1.AAAA") },
        { "reference-count-huge", withReference ("2147483647.AAAA") },
        { "reference-format-1", withReference (referenceWith ([] (char* b) { b[0] = 1; })) },
        { "reference-nan-curve", withReference (referenceWith ([] (char* b) { const float v = NAN; std::memcpy (b + 900, &v, 4); })) },
        { "reference-15-points", withReference (referenceWith ([] (char* b) { b[4] = 15; })) },
    };

    for (const auto& [name, record] : seeds)
        folder.getChildFile (name).replaceWithData (record.getData(), record.getSize());
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Comes before any processor is made, because it starts the JUCE runtime they run under.
    harness = new Harness();

    {
        // The valid record comes from a separate processor with distinct settings. The one under
        // test starts without them, so it can only save this record after really loading it.
        VanticAudioProcessor source;
        staterecord::makeDistinct (source);
        harness->valid = staterecord::save (source);

        if (const auto* folder = std::getenv ("VANTIC_WRITE_CORPUS"))
        {
            // A relative folder is taken from the working directory; an absolute path is used as
            // it is.
            writeCorpus (juce::File::getCurrentWorkingDirectory().getChildFile (folder), source);
            std::exit (0);
        }
    }

    harness->processor = std::make_unique<VanticAudioProcessor>();
    // Prepared once, for the harness buffer's length, and not again per input. States are thus
    // loaded into a processor that is ready to play, and its block size must keep matching that
    // buffer.
    harness->processor->prepareToPlay (48000.0, harness->buffer.getNumSamples());
    return 0;
}

// The processor is shared by all inputs, so the order matters: load the input, check the
// parameters, run audio under those settings, and only then load the valid record. That last load
// is a check and also gives the next input a known saved state to start from.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& p = *harness->processor;
    // The size is capped before the cast because the call takes an int; 1 << 30 still fits one.
    p.setStateInformation (data, (int) std::min<std::size_t> (size, 1 << 30));

    for (auto* prm : p.getParameters())
        if (const auto v = prm->getValue(); ! (v >= 0.0f && v <= 1.0f))
            fail ("a parameter holds a value outside 0..1 after loading the input");

    auto& buffer = harness->buffer;
    // Refilled for each input because processBlock overwrites the buffer in place. The signal is a
    // fixed sine of peak 0.5, about two cycles per block, with the second channel 7 samples ahead
    // so that the channels differ; a failing input meets the same signal when it is run again.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, 0.5f * std::sin (0.05f * (float) (i + 7 * ch)));
    p.processBlock (buffer, harness->midi);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                fail ("output is not finite after loading the input");

    staterecord::load (p, harness->valid);
    // Compares all bytes, so anything the input left behind that shows up in a saved record is
    // caught, as well as a valid value that failed to load.
    if (! (staterecord::save (p) == harness->valid))
        fail ("a valid record loaded after the input does not save back the same");
    return 0;
}
