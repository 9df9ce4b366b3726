/*
 * Builds processors with a known state, saves them to a record, loads that record or an altered
 * copy, and saves again. Two saves with equal bytes stand for equal state, so most checks compare
 * whole records instead of listing fields. Malformed and unusual records come from two tables
 * whose rows build or edit a record; one loop per table loads each row into a new processor that
 * already holds distinct values, so that a kept, a replaced and a defaulted value can be told
 * apart. The last test runs a second thread beside a load to check the order in which the load
 * publishes its results.
 */
#include "engine/ParamUndo.h"
#include "engine/ReferenceBlock.h"
#include "engine/StateRecordSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <thread>

// The processor's saved state: what a save writes, that a load brings it all
// back, and what every malformed record leaves behind.

using namespace staterecord;

namespace
{
// Names come back in the order the attributes stand in the element, so comparing the list checks
// order as well as presence. A reordering would change the saved bytes even if every value stayed
// the same.
juce::StringArray rootAttributeNames (const juce::XmlElement& xml)
{
    juce::StringArray names;
    for (int i = 0; i < xml.getNumAttributes(); ++i)
        names.add (xml.getAttributeName (i));
    return names;
}

// Floats are compared by their bytes because == would fail on a NaN that travelled correctly and
// would accept 0.0 for -0.0. The fields are taken one at a time, since comparing the whole struct
// would also compare the inside of the name string and any padding. The curves are compared over
// their full arrays, not just the first points values.
bool sameProfile (const vtc::ReferenceProfile& a, const vtc::ReferenceProfile& b)
{
    return a.points == b.points && a.name == b.name
        && std::memcmp (&a.seconds, &b.seconds, 4) == 0
        && std::memcmp (&a.airSpreadUp, &b.airSpreadUp, 4) == 0
        && std::memcmp (&a.airSpreadDown, &b.airSpreadDown, 4) == 0
        && std::memcmp (a.medianDb, b.medianDb, sizeof (a.medianDb)) == 0
        && std::memcmp (a.spreadUpDb, b.spreadUpDb, sizeof (a.spreadUpDb)) == 0
        && std::memcmp (a.spreadDownDb, b.spreadDownDb, sizeof (a.spreadDownDb)) == 0
        && std::memcmp (a.detailDb, b.detailDb, sizeof (a.detailDb)) == 0;
}

// Reads four bytes as a little-endian integer and copies the bits into a float, so the result does
// not depend on the machine's byte order or on the offset's alignment. There is no bounds check:
// offset + 4 must lie within the block, which callers establish by asserting the size first.
float floatAt (const juce::MemoryBlock& block, size_t offset)
{
    float v;
    const auto bits = juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + offset);
    std::memcpy (&v, &bits, 4);
    return v;
}

// The same read as floatAt without the copy into a float; a stored value with its top bit set
// comes out negative. It serves both the record's length field and the integers in the reference
// block.
int intAt (const juce::MemoryBlock& block, size_t offset)
{
    return (int) juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + offset);
}
} // namespace

//==============================================================================
TEST (StateRecordSave, WritesParametersInTheirOwnUnitsAndThePropertiesInOrder)
{
    VanticAudioProcessor p;
    makeDistinct (p);

    const auto xml = savedXml (p);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Vantic");
    // The switches come first, as properties of the parameter tree, and the width and reference
    // follow the version. The list is exact, so an additional property fails here too.
    EXPECT_EQ (rootAttributeNames (*xml),
               juce::StringArray ({ "insights", "refLine", "stateVersion", "uiWidth37", "reference", "refName" }));
    EXPECT_EQ (xml->getIntAttribute ("stateVersion"), 7);
    EXPECT_EQ (xml->getIntAttribute ("uiWidth37"), 640);
    EXPECT_EQ (xml->getStringAttribute ("refName"), "Song A");

    // One PARAM per parameter, in plain units rather than normalised.
    EXPECT_EQ (xml->getNumChildElements(), p.getParameters().size());
    for (auto* prm : p.getParameters())
    {
        // The cast is to a reference, so a parameter without an ID would throw and fail the test
        // instead of being skipped.
        const auto& id = dynamic_cast<juce::AudioProcessorParameterWithID&> (*prm).paramID;
        EXPECT_NE (paramElement (*xml, id), nullptr) << id;
    }
    // setPlain passes values through the normalised 0 to 1 range, so gain and frequencies may
    // return with a small rounding error and get a tolerance. The two values compared exactly
    // below must survive that trip unchanged.
    EXPECT_NEAR (paramElement (*xml, "b3_gain")->getDoubleAttribute ("value"), 6.0, 1e-6);
    EXPECT_NEAR (paramElement (*xml, "b3_freq")->getDoubleAttribute ("value"), 700.0, 0.01);
    EXPECT_NEAR (paramElement (*xml, "hp_freq")->getDoubleAttribute ("value"), 120.0, 0.01);
    EXPECT_EQ (paramElement (*xml, "focus")->getDoubleAttribute ("value"), 3.0);
    EXPECT_EQ (paramElement (*xml, "b5_dthr")->getDoubleAttribute ("value"), -23.5);
}

TEST (StateRecordSave, WritesNoWidthOrReferenceItDoesNotHave)
{
    VanticAudioProcessor p;
    const auto xml = savedXml (p);
    ASSERT_NE (xml, nullptr);
    // A new processor already carries "insights", while "refLine" appears only once it has been
    // set. Width and reference are left out entirely, not written as zero or as empty text.
    EXPECT_EQ (rootAttributeNames (*xml), juce::StringArray ({ "insights", "stateVersion" }));
}

TEST (StateRecordSave, WrapsOneLineOfXmlInTheBinaryHeader)
{
    VanticAudioProcessor p;
    makeDistinct (p);
    const auto block = save (p);
    const auto* bytes = static_cast<const char*> (block.getData());

    // Guards the reads below: with fewer than nine bytes the subtraction of 9 would wrap round, as
    // the size is unsigned.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (std::string (bytes, 4), "VC2!");
    // The length field counts the XML text alone. The nine other bytes are four of magic number,
    // four of length and the closing NUL.
    EXPECT_EQ ((size_t) intAt (block, 4), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
    const auto text = xmlText (block);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_FALSE (text.containsChar ('\n'));
}

// The block has a 20 byte header of five 4 byte fields, then four curves of 218 floats, 872 bytes
// each: 20 + 4 * 872 = 3508. The curves therefore start at 20, 892, 1764 and 2636. Moving or
// resizing any of them changes the format, and records already saved would no longer read
// correctly.
TEST (StateRecordSave, ReferenceBlockIs3508LittleEndianBytesInJuceBase64)
{
    VanticAudioProcessor p;
    auto profile = makeProfile ("Song A", 201);
    profile->seconds = std::numeric_limits<float>::quiet_NaN();
    setReference (p, profile);

    const auto text = savedXml (p)->getStringAttribute ("reference");
    EXPECT_TRUE (text.startsWith ("3508."));
    // JUCE writes the byte count and a full stop, five characters here, then one character per six
    // bits. 3508 bytes are 28064 bits, which need 4677.3 characters, rounded up to 4678.
    EXPECT_EQ (text.length(), 5 + 4678);

    juce::MemoryBlock block;
    ASSERT_TRUE (block.fromBase64Encoding (text));
    // Must hold before the reads below, the last of which, at 2636 + 217 * 4 = 3504, takes the
    // block's final four bytes.
    ASSERT_EQ (block.getSize(), 3508u);
    EXPECT_EQ (intAt (block, 0), 2);
    EXPECT_EQ (intAt (block, 4), 201);
    EXPECT_TRUE (std::isnan (floatAt (block, 8)));
    EXPECT_EQ (floatAt (block, 12), profile->airSpreadUp);
    EXPECT_EQ (floatAt (block, 16), profile->airSpreadDown);
    // All 218 values of each curve, whatever points says.
    EXPECT_EQ (floatAt (block, 20), profile->medianDb[0]);
    // Index 217 lies beyond the 201 points in use, so this fails if only the used part of a curve
    // is written. Its bytes end at 892, exactly where spreadUpDb begins.
    EXPECT_EQ (floatAt (block, 20 + 217 * 4), profile->medianDb[217]);
    EXPECT_EQ (floatAt (block, 892), profile->spreadUpDb[0]);
    EXPECT_EQ (floatAt (block, 1764 + 5 * 4), profile->spreadDownDb[5]);
    EXPECT_EQ (floatAt (block, 2636 + 217 * 4), profile->detailDb[217]);
}

//==============================================================================
TEST (StateRecordRoundTrip, FreshProcessorGetsEverythingBackAndSavesTheSameBytes)
{
    VanticAudioProcessor a;
    makeDistinct (a);
    const auto record = save (a);

    VanticAudioProcessor b;
    load (b, record);

    for (auto* prm : a.getParameters())
    {
        const auto& id = dynamic_cast<juce::AudioProcessorParameterWithID&> (*prm).paramID;
        // Exact equality is meant: the plain value in the record must give the very same float
        // after loading, or repeated saving and loading could drift.
        EXPECT_EQ (plain (b, id), plain (a, id)) << id;
    }
    EXPECT_TRUE ((bool) b.apvts.state.getProperty ("insights"));
    EXPECT_TRUE ((bool) b.apvts.state.getProperty ("refLine"));
    EXPECT_EQ (b.editorWidth.load(), 640);
    ASSERT_NE (getReference (b), nullptr);
    EXPECT_TRUE (sameProfile (*getReference (b), *getReference (a)));

    // The text is compared before the bytes so that a mismatch shows the two XML strings; the
    // comparison of blocks then covers the header and the closing NUL as well.
    EXPECT_EQ (xmlText (save (b)), xmlText (record));
    EXPECT_TRUE (save (b) == record);
}

TEST (StateRecordRoundTrip, ProfileTravelsBitForBitNaNSecondsIncluded)
{
    VanticAudioProcessor a;
    auto profile = makeProfile ("Odd", 218);
    profile->seconds = std::numeric_limits<float>::quiet_NaN();
    // Negative zero equals zero under ==, and the smallest subnormal below becomes zero if
    // anything on the way flushes subnormals. Only the bitwise comparison in sameProfile notices
    // either change.
    profile->medianDb[100] = -0.0f;
    profile->detailDb[3] = std::numeric_limits<float>::denorm_min();
    setReference (a, profile);

    VanticAudioProcessor b;
    load (b, save (a));
    ASSERT_NE (getReference (b), nullptr);
    EXPECT_TRUE (sameProfile (*getReference (b), *profile));
}

TEST (StateRecordRoundTrip, AnyReferenceNameSurvives)
{
    // Every character JUCE's writer escapes must come back through the
    // loader's checks of the XML text.
    const auto name = juce::String (juce::CharPointer_UTF8 ("A&B <mix> \"quoted\" 'single'\n\ttab caf\xc3\xa9 \xe6\xbc\xa2 ; % # { }"));
    VanticAudioProcessor a;
    setReference (a, makeProfile (name));

    VanticAudioProcessor b;
    load (b, save (a));
    ASSERT_NE (getReference (b), nullptr);
    EXPECT_EQ (getReference (b)->name, name);
}

TEST (StateRecordRoundTrip, SavedRecordLoadsBackThroughTheStandaloneSettingsFile)
{
    // The standalone keeps the record as the base64 text of "filterState" in
    // its properties file and reads it back at the next start.
    const juce::TemporaryFile settingsFile (".settings");
    juce::PropertiesFile::Options options;
    options.applicationName = "Tolvik Brellin EQ";
    options.filenameSuffix = ".settings";

    VanticAudioProcessor a;
    makeDistinct (a);
    const auto record = save (a);
    {
        // The inner scope destroys this object before the second one opens the same file, so the
        // record is read back from disk and not from memory.
        juce::PropertiesFile settings (settingsFile.getFile(), options);
        settings.setValue ("filterState", record.toBase64Encoding());
        ASSERT_TRUE (settings.saveIfNeeded());
    }

    VanticAudioProcessor b;
    {
        juce::PropertiesFile settings (settingsFile.getFile(), options);
        juce::MemoryBlock data;
        ASSERT_TRUE (data.fromBase64Encoding (settings.getValue ("filterState")) && data.getSize() > 0);
        // Goes straight to setStateInformation with the decoded bytes, so this covers the base64
        // trip of the whole record on top of the base64 reference inside it.
        b.setStateInformation (data.getData(), (int) data.getSize());
    }
    EXPECT_TRUE (save (b) == record);
}

TEST (StateRecordRoundTrip, SavedRecordLoadsBackThroughAStateFile)
{
    // "Save current state..." writes the record's bytes to a file as they
    // are; "Load a saved state..." hands the file's bytes back.
    const juce::TemporaryFile stateFile;
    VanticAudioProcessor a;
    makeDistinct (a);
    const auto record = save (a);
    ASSERT_TRUE (stateFile.getFile().replaceWithData (record.getData(), record.getSize()));

    VanticAudioProcessor b;
    juce::MemoryBlock data;
    ASSERT_TRUE (stateFile.getFile().loadFileAsData (data));
    b.setStateInformation (data.getData(), (int) data.getSize());
    EXPECT_TRUE (save (b) == record);
}

//==============================================================================
// Records that must leave the processor exactly as it was.
namespace
{
// A row builds its record from the processor under test, after makeDistinct, so most rows are a
// good record with one thing wrong. A refused load still has one permitted side effect, which
// clearsHistory states.
struct RefusedRecord
{
    const char* name;
    std::function<juce::MemoryBlock (VanticAudioProcessor&)> make;
    bool clearsHistory;   // passed the root test, refused for its version
};

// The root counts as a level, so depth 64 gives elements 65 deep. The text is assembled by hand
// because an XmlElement tree of 200000 levels would itself be walked recursively when written and
// destroyed.
juce::MemoryBlock nested (int depth)
{
    std::string text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Vantic stateVersion=\"7\">");
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    text += "</Vantic>";
    return wrapBytes (text, stateMagic, (juce::int32) text.size());
}

// The rows run roughly in the order a record is unpacked: size and header, then text, then root
// and version, then content that must be caught before JUCE's parser or value tree gets it. Rows
// with a wrong length keep the text intact, so the length is the only cause of refusal. A new row
// for a record with a good root but an unusable version needs true at the end.
const RefusedRecord refusedRecords[] = {
    { "empty", [] (VanticAudioProcessor&) { return juce::MemoryBlock(); }, false },
    { "header only (8 bytes)", [] (VanticAudioProcessor& p) { auto r = save (p); r.setSize (8); return r; }, false },
    { "another magic number", [] (VanticAudioProcessor& p) { auto r = save (p); static_cast<char*> (r.getData())[3] = '?'; return r; }, false },
    { "length 0", [] (VanticAudioProcessor& p) { return wrapBytes (xmlText (save (p)).toStdString(), stateMagic, 0); }, false },
    { "negative length", [] (VanticAudioProcessor& p) { return wrapBytes (xmlText (save (p)).toStdString(), stateMagic, -5); }, false },
    { "truncated halfway", [] (VanticAudioProcessor& p) { auto r = save (p); r.setSize (r.getSize() / 2); return r; }, false },
    { "length shorter than the XML", [] (VanticAudioProcessor& p) { const auto t = xmlText (save (p)).toStdString(); return wrapBytes (t, stateMagic, (int) t.size() - 40); }, false },
    { "text that is not XML", [] (VanticAudioProcessor&) { return wrapText ("state: lost"); }, false },
    { "broken UTF-8", [] (VanticAudioProcessor&) { return wrapBytes ("\xE1\xE1\xE1\xE1\xE1\xE1\xE1\xE1\xE1Vantic ttas\xDBWersion=7", stateMagic, 0x15); }, false },
    { "text ending inside a UTF-8 sequence", [] (VanticAudioProcessor& p) { return wrapBytes (xmlText (save (p)).toStdString() + "\xF0", stateMagic, 1 << 20); }, false },
    { "another root", [] (VanticAudioProcessor&) { return wrapText ("<Other stateVersion=\"7\"/>"); }, false },
    { "no stateVersion", [] (VanticAudioProcessor& p) { return edited (p, [] (juce::XmlElement& x) { x.removeAttribute ("stateVersion"); }); }, true },
    { "stateVersion 2", [] (VanticAudioProcessor& p) { return edited (p, [] (juce::XmlElement& x) { x.setAttribute ("stateVersion", 2); }); }, true },
    { "stateVersion not a number", [] (VanticAudioProcessor& p) { return edited (p, [] (juce::XmlElement& x) { x.setAttribute ("stateVersion", "seven"); }); }, true },
    // JUCE's parser would expand this entity until the stack runs out.
    { "self-referencing entity", [] (VanticAudioProcessor&) { return wrapText ("<!DOCTYPE Vantic [<!ENTITY x \"&&x;\">]><Vantic stateVersion=\"7\" a=\"&x;\"/>"); }, false },
    // JUCE's parser recurses once per level.
    { "elements nested 200000 deep", [] (VanticAudioProcessor&) { return nested (200000); }, false },
    { "elements nested 65 deep", [] (VanticAudioProcessor&) { return nested (64); }, false },
    // Value trees decode "base64:" attributes with JUCE's trusting reader.
    { "base64 attribute with count -1", [] (VanticAudioProcessor& p) { return edited (p, [] (juce::XmlElement& x) { x.setAttribute ("base64:blob", "-1.AAAA"); }); }, false },
    { "base64 attribute claiming 2 GB", [] (VanticAudioProcessor& p) { return edited (p, [] (juce::XmlElement& x) { paramElement (x, "b1_gain")->setAttribute ("base64:value", "2000000000.AAAA"); }); }, false },
};
} // namespace

TEST (StateRecordRefused, MalformedRecordsLeaveTheStateAsItWas)
{
    for (const auto& row : refusedRecords)
    {
        SCOPED_TRACE (row.name);
        // Each row gets its own processor; a shared one would carry a raised clearRequest from one
        // row into the next.
        VanticAudioProcessor p;
        makeDistinct (p);
        // Taken after makeDistinct, so that a refused load which resets values to their defaults
        // is noticed as well as one which applies part of the record.
        const auto before = save (p);
        const auto record = row.make (p);

        // The check the standalone makes before loading agrees.
        EXPECT_FALSE (VanticAudioProcessor::isLoadableState (record.getData(), (int) record.getSize()));

        load (p, record);

        EXPECT_TRUE (save (p) == before);
        // For an unusable version the undo history is asked to clear even though the state above
        // is unchanged; for all other refusals the request must stay down.
        EXPECT_EQ (p.undo->clearRequest.load(), row.clearsHistory);
    }
}

TEST (StateRecordRefused, NullDataChangesNothing)
{
    VanticAudioProcessor p;
    makeDistinct (p);
    const auto before = save (p);
    // The size is positive, so the null pointer alone has to stop the load.
    p.setStateInformation (nullptr, 100);
    EXPECT_TRUE (save (p) == before);
}

TEST (StateRecordRefused, BytesAfterTheDataAreNeverRead)
{
    // Data ending on the lead byte of a UTF-8 sequence, in a buffer of exactly
    // its size: the sanitizer build sees any read beyond it.
    VanticAudioProcessor p;
    makeDistinct (p);
    const auto before = save (p);
    const auto text = xmlText (before).toStdString();
    // The length field claims 100 bytes more than the text, so it cannot be what stops the
    // reading. The last byte, 0xF0, announces a sequence of four bytes, and a decoder that follows
    // it without checking the end would read three bytes too far.
    auto record = wrapBytes (text + "\xF0", stateMagic, (int) text.size() + 100);
    record.setSize (record.getSize() - 1);   // drop the NUL
    std::vector<char> exact ((const char*) record.getData(), (const char*) record.getData() + record.getSize());
    p.setStateInformation (exact.data(), (int) exact.size());
    EXPECT_TRUE (save (p) == before);
}

//==============================================================================
// Records that load, and what the processor holds afterwards.
namespace
{
// Starts from a valid block of 100 points, lets poke overwrite bytes, then encodes it, so that one
// field at a time can be spoiled. With a poke that does nothing the text is a valid reference. The
// name "x" does not show up in the result, since the block holds no name; that travels in refName.
juce::String referenceText (const std::function<void (juce::MemoryBlock&)>& poke)
{
    auto block = vantic::writeReferenceBlock (*makeProfile ("x", 100));
    poke (block);
    return block.toBase64Encoding();
}

// Offsets count from the start of the block: seconds at 8, the air spreads at 12 and 16, and value
// k of medianDb at 20 + 4 * k, so value 50 is at 220.
void putFloat (juce::MemoryBlock& block, size_t offset, float v)
{
    std::memcpy (static_cast<char*> (block.getData()) + offset, &v, 4);
}

// Used for the format at 0 and the points at 4. Going through an unsigned type keeps the bits of a
// negative number, so -5 is stored as 0xFFFFFFFB and reads back as -5.
void putInt (juce::MemoryBlock& block, size_t offset, int v)
{
    const auto le = juce::ByteOrder::swapIfBigEndian ((juce::uint32) v);
    std::memcpy (static_cast<char*> (block.getData()) + offset, &le, 4);
}

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// edit changes the XML of a good record; after the load, check receives the processor and the XML
// of a fresh save, so a row can look at the live state, at what is written next, or both.
struct LoadedRecord
{
    const char* name;
    std::function<void (juce::XmlElement&)> edit;
    std::function<void (VanticAudioProcessor&, const juce::XmlElement& resaved)> check;
};

// Takes text so that a row can store what no number would produce, such as "yes" or "1e999". The
// ID must exist in the record, as the element found is used without a null check.
void setValueText (juce::XmlElement& x, const char* id, const juce::String& text)
{
    paramElement (x, id)->setAttribute ("value", text);
}

const auto keepsReference = [] (VanticAudioProcessor& p, const juce::XmlElement&)
{
    ASSERT_NE (getReference (p), nullptr);
    EXPECT_EQ (getReference (p)->name, "Song A");
};
// The processor holds a reference before the load, so a null one afterwards means it was removed,
// not merely left unread. A bad reference costs only itself: the record still counts as loadable
// and its parameters apply.
const auto dropsReference = [] (VanticAudioProcessor& p, const juce::XmlElement& x)
{
    EXPECT_EQ (getReference (p), nullptr);
    EXPECT_FALSE (x.hasAttribute ("reference"));
    EXPECT_FALSE (x.hasAttribute ("refName"));
    EXPECT_EQ (plain (p, "b3_gain"), 6.0f);   // the rest of the record is applied
};
// The returned function keeps its own copy of the text because it is called long after this one
// has returned. The texts in the table below are built during static initialisation, so
// referenceText must not rely on anything set up in main.
const auto setReferenceText = [] (juce::String text)
{
    return [text] (juce::XmlElement& x) { x.setAttribute ("reference", text); };
};

// Apart from its edit, a row's record matches what the processor already holds, so any difference
// comes from the edit. A bad b3_gain, for example, must give the default 0 and not the 6 held
// before. The count 4294970804 is 2^32 + 3508 and would pass as 3508 if cut to 32 bits. Changing a
// parameter's default or range means changing the expected figures here.
const LoadedRecord loadedRecords[] = {
    { "root in capitals", [] (juce::XmlElement& x) { x.setTagName ("VANTIC"); },
      [] (VanticAudioProcessor& p, const juce::XmlElement& x) { EXPECT_EQ (x.getTagName(), "Vantic"); EXPECT_EQ (plain (p, "b3_gain"), 6.0f); } },
    { "version above 7", [] (juce::XmlElement& x) { x.setAttribute ("stateVersion", 9); },
      [] (VanticAudioProcessor& p, const juce::XmlElement&) { EXPECT_EQ (plain (p, "lp_slope"), 1.0f); EXPECT_EQ (plain (p, "b4_width"), -0.5f); } },
    { "missing PARAM loads its default", [] (juce::XmlElement& x) { x.removeChildElement (paramElement (x, "b3_gain"), true); },
      [] (VanticAudioProcessor& p, const juce::XmlElement& x) { EXPECT_EQ (plain (p, "b3_gain"), 0.0f); EXPECT_EQ (paramElement (const_cast<juce::XmlElement&> (x), "b3_gain")->getDoubleAttribute ("value", 99), 0.0); } },
    { "PARAM without a value loads its default", [] (juce::XmlElement& x) { paramElement (x, "hp_freq")->removeAttribute ("value"); },
      [] (VanticAudioProcessor& p, const juce::XmlElement&) { EXPECT_NEAR (plain (p, "hp_freq"), 75.0f, 1e-3f); } },
    { "value nan loads the default", [] (juce::XmlElement& x) { setValueText (x, "b3_gain", "nan"); },
      [] (VanticAudioProcessor& p, const juce::XmlElement&) { EXPECT_EQ (plain (p, "b3_gain"), 0.0f); } },
    { "value inf loads the default", [] (juce::XmlElement& x) { setValueText (x, "b3_freq", "inf"); },
      [] (VanticAudioProcessor& p, const juce::XmlElement&) { EXPECT_NEAR (plain (p, "b3_freq"), 400.0f, 0.01f); } },
    { "value -inf loads the default", [] (juce::XmlElement& x) { setValueText (x, "b5_dthr", "-inf"); },
      [] (VanticAudioProcessor& p, const juce::XmlElement&) { EXPECT_EQ (plain (p, "b5_dthr"), -40.0f); } },
    { "value 1e999 loads the default", [] (juce::XmlElement& x) { setValueText (x, "focus", "1e999"); },
      [] (VanticAudioProcessor& p, const juce::XmlElement&) { EXPECT_EQ (plain (p, "focus"), 0.0f); } },
    { "value beyond single precision loads the default", [] (juce::XmlElement& x) { setValueText (x, "input", "-1e300"); },
      [] (VanticAudioProcessor& p, const juce::XmlElement&) { EXPECT_EQ (plain (p, "input"), 0.0f); } },
    { "value that is not a number loads the default", [] (juce::XmlElement& x) { setValueText (x, "hp_on", "yes"); },
      [] (VanticAudioProcessor& p, const juce::XmlElement&) { EXPECT_EQ (plain (p, "hp_on"), 0.0f); } },
    { "value far out of range is held to the range", [] (juce::XmlElement& x) { setValueText (x, "b3_freq", "1e9"); },
      [] (VanticAudioProcessor& p, const juce::XmlElement&) { EXPECT_NEAR (plain (p, "b3_freq"), 2000.0f, 0.01f); } },
    { "unknown PARAM and property pass through", [] (juce::XmlElement& x)
      {
          auto* extra = x.createNewChildElement ("PARAM");
          extra->setAttribute ("id", "zz_future");
          // For a known parameter "nan" gives the default, but nothing here knows this ID, so the
          // text must come out of the next save as it went in.
          extra->setAttribute ("value", "nan");
          x.setAttribute ("futureFlag", "on");
      },
      [] (VanticAudioProcessor&, const juce::XmlElement& x)
      {
          auto& xx = const_cast<juce::XmlElement&> (x);
          ASSERT_NE (paramElement (xx, "zz_future"), nullptr);
          EXPECT_EQ (paramElement (xx, "zz_future")->getStringAttribute ("value"), "nan");
          EXPECT_EQ (x.getStringAttribute ("futureFlag"), "on");
      } },
    { "no uiWidth37 keeps the width", [] (juce::XmlElement& x) { x.removeAttribute ("uiWidth37"); },
      [] (VanticAudioProcessor& p, const juce::XmlElement&) { EXPECT_EQ (p.editorWidth.load(), 640); } },
    { "uiWidth alone is dropped unread", [] (juce::XmlElement& x) { x.removeAttribute ("uiWidth37"); x.setAttribute ("uiWidth", 900); },
      [] (VanticAudioProcessor& p, const juce::XmlElement& x) { EXPECT_EQ (p.editorWidth.load(), 640); EXPECT_FALSE (x.hasAttribute ("uiWidth")); } },
    { "uiWidth37 is taken over", [] (juce::XmlElement& x) { x.setAttribute ("uiWidth37", 1180); },
      [] (VanticAudioProcessor& p, const juce::XmlElement&) { EXPECT_EQ (p.editorWidth.load(), 1180); } },
    { "switches absent stay absent", [] (juce::XmlElement& x) { x.removeAttribute ("insights"); x.removeAttribute ("refLine"); },
      [] (VanticAudioProcessor& p, const juce::XmlElement&) { EXPECT_FALSE (p.apvts.state.hasProperty ("insights")); EXPECT_FALSE (p.apvts.state.hasProperty ("refLine")); } },
    { "63 levels of unknown children", [] (juce::XmlElement& x)
      {
          auto* e = &x;
          // With the root these 62 elements make 63 levels, which must load, while 65 levels are
          // refused above.
          for (int i = 0; i < 62; ++i)
              e = e->createNewChildElement ("n");
      },
      [] (VanticAudioProcessor& p, const juce::XmlElement&) { EXPECT_EQ (plain (p, "b3_gain"), 6.0f); } },
    { "base64 attribute with an honest count passes through", [] (juce::XmlElement& x) { x.setAttribute ("base64:blob", juce::MemoryBlock ("abc", 3).toBase64Encoding()); },
      [] (VanticAudioProcessor&, const juce::XmlElement& x) { EXPECT_EQ (x.getStringAttribute ("base64:blob"), juce::MemoryBlock ("abc", 3).toBase64Encoding()); } },
    { "reference kept by the record", [] (juce::XmlElement&) {}, keepsReference },
    { "no reference removes the loaded one", [] (juce::XmlElement& x) { x.removeAttribute ("reference"); x.removeAttribute ("refName"); }, dropsReference },
    { "reference without refName has an empty name", [] (juce::XmlElement& x) { x.removeAttribute ("refName"); },
      [] (VanticAudioProcessor& p, const juce::XmlElement& x) { ASSERT_NE (getReference (p), nullptr); EXPECT_EQ (getReference (p)->name, ""); EXPECT_EQ (x.getStringAttribute ("refName", "absent"), ""); } },
    { "reference count 3507", setReferenceText ("3507." + referenceText ([] (juce::MemoryBlock&) {}).fromFirstOccurrenceOf (".", false, false)), dropsReference },
    { "reference count 3509", setReferenceText ("3509." + referenceText ([] (juce::MemoryBlock&) {}).fromFirstOccurrenceOf (".", false, false)), dropsReference },
    { "reference count -1", setReferenceText ("-1.AAAA"), dropsReference },
    { "reference count of 2 GB", setReferenceText ("2147483000.AAAA"), dropsReference },
    { "reference count that wraps to 3508", setReferenceText ("4294970804." + referenceText ([] (juce::MemoryBlock&) {}).fromFirstOccurrenceOf (".", false, false)), dropsReference },
    { "reference without a full stop", setReferenceText ("3508"), dropsReference },
    { "reference of format 1", setReferenceText (referenceText ([] (auto& b) { putInt (b, 0, 1); })), dropsReference },
    { "reference with NaN airSpreadUp", setReferenceText (referenceText ([] (auto& b) { putFloat (b, 12, nan); })), dropsReference },
    { "reference with infinite airSpreadDown", setReferenceText (referenceText ([] (auto& b) { putFloat (b, 16, INFINITY); })), dropsReference },
    { "reference with NaN in medianDb", setReferenceText (referenceText ([] (auto& b) { putFloat (b, 20 + 4 * 50, nan); })), dropsReference },
    { "reference with NaN at detailDb's end", setReferenceText (referenceText ([] (auto& b) { putFloat (b, 2636 + 4 * 217, nan); })), dropsReference },
    { "reference of 15 points", setReferenceText (referenceText ([] (auto& b) { putInt (b, 4, 15); })), dropsReference },
    { "reference of -5 points", setReferenceText (referenceText ([] (auto& b) { putInt (b, 4, -5); })), dropsReference },
    { "reference of 16 points", setReferenceText (referenceText ([] (auto& b) { putInt (b, 4, 16); })),
      [] (VanticAudioProcessor& p, const juce::XmlElement&) { ASSERT_NE (getReference (p), nullptr); EXPECT_EQ (getReference (p)->points, 16); } },
    { "reference of 300 points reads 218", setReferenceText (referenceText ([] (auto& b) { putInt (b, 4, 300); })),
      [] (VanticAudioProcessor& p, const juce::XmlElement&) { ASSERT_NE (getReference (p), nullptr); EXPECT_EQ (getReference (p)->points, 218); } },
    { "reference with NaN seconds", setReferenceText (referenceText ([] (auto& b) { putFloat (b, 8, nan); })),
      [] (VanticAudioProcessor& p, const juce::XmlElement&) { ASSERT_NE (getReference (p), nullptr); EXPECT_TRUE (std::isnan (getReference (p)->seconds)); } },
    { "reference text cut short decodes zeros", setReferenceText (referenceText ([] (juce::MemoryBlock&) {}).substring (0, 5 + 30)),
      [] (VanticAudioProcessor& p, const juce::XmlElement&)
      {
          // 30 characters carry the format, points, seconds and the air
          // spreads; every curve value after them reads 0.
          ASSERT_NE (getReference (p), nullptr);
          // The points value is in the part that survived, so it is still the 100 that
          // referenceText put there.
          EXPECT_EQ (getReference (p)->points, 100);
          // 30 characters hold 180 bits: the 20 byte header and the low 20 bits of this value.
          // makeProfile sets it to 3.0, which is 0x40400000, and those 20 bits are zero, so the
          // partly kept value reads 0 too.
          EXPECT_EQ (getReference (p)->medianDb[0], 0.0f);
          // makeProfile gives index 217 the value 0.5, as 217 is a multiple of 7, so a zero here
          // can only come from the missing text.
          EXPECT_EQ (getReference (p)->detailDb[217], 0.0f);
      } },
};
} // namespace

TEST (StateRecordLoaded, CraftedRecordsLoadAsExpected)
{
    for (const auto& row : loadedRecords)
    {
        SCOPED_TRACE (row.name);
        VanticAudioProcessor p;
        makeDistinct (p);
        // The record is made from the same processor it is loaded into, which is how rows can
        // expect things absent from the record, such as the width of 640, to be kept.
        const auto record = edited (p, row.edit);
        EXPECT_TRUE (VanticAudioProcessor::isLoadableState (record.getData(), (int) record.getSize()));

        load (p, record);

        const auto resaved = savedXml (p);
        ASSERT_NE (resaved, nullptr);
        row.check (p, *resaved);
        // A save states its own version whatever was loaded, so the row with version 9 comes back
        // as 7.
        EXPECT_EQ (resaved->getIntAttribute ("stateVersion"), 7);
        EXPECT_TRUE (p.undo->clearRequest.load());
        // Looks at all parameters, so a NaN or infinity that slips into one the row does not check
        // is still found.
        for (auto* prm : p.getParameters())
            EXPECT_TRUE (std::isfinite (prm->getValue()));
    }
}

//==============================================================================
TEST (StateRecordLoaded, ReevaluationIsRequestedOnlyOnceTheNewStateIsInPlace)
{
    // The analysis takes the request as soon as it sees it and reads the
    // focus then; a watcher that takes it the same way must find the loaded
    // focus and reference already there.
    VanticAudioProcessor source;
    // Both values differ from those of a new processor, whose focus is 0 and whose reference is
    // null, so the watcher can tell the old state from the loaded one.
    setPlain (source, "focus", 5.0f);
    setReference (source, makeProfile ("Bass bus"));
    const auto record = save (source);

    // Whether the watcher looks in the critical moment depends on thread timing, so the load is
    // repeated with a new processor each time.
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        VanticAudioProcessor p;
        std::atomic<bool> stop { false }, sawRequest { false };
        std::atomic<float> focusSeen { -1.0f };
        std::atomic<bool> referenceSeen { false };
        // The thread uses the processor and the flags by reference, so it has to be joined before
        // they go out of scope at the end of the attempt.
        std::thread watcher ([&]
        {
            while (! stop.load())
            {
                if (p.reevaluateRequest.load())
                {
                    // Read at once after the request is seen. If the load raised the request
                    // before storing the focus or the reference, an old value could be caught
                    // here.
                    focusSeen = p.rawParams[VanticAudioProcessor::focusIdx]->load();
                    referenceSeen = getReference (p) != nullptr;
                    sawRequest = true;
                    return;
                }
            }
        });

        load (p, record);
        // Waits only while the request is still up and unseen. If something else takes it first,
        // the watcher may never see it, and waiting for sawRequest alone would hang.
        while (! sawRequest.load() && p.reevaluateRequest.load())
            std::this_thread::yield();
        // Set only after the wait, or the watcher could leave its loop before noticing a request
        // that is still raised.
        stop = true;
        watcher.join();

        // An attempt in which the watcher missed the request has nothing to compare, as focusSeen
        // would still be its starting -1.
        if (sawRequest.load())
        {
            EXPECT_EQ (focusSeen.load(), 5.0f) << "attempt " << attempt;
            EXPECT_TRUE (referenceSeen.load()) << "attempt " << attempt;
        }
    }
}
