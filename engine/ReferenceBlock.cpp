/*
 * Turns a reference profile into a fixed-size binary block and its base64 text, and back. Nothing
 * in the block labels a field, so the reader must take the values in exactly the order the writer
 * puts them out. Reading stops at the first test that fails, and the caller gets a filled profile
 * or null.
 */
#include "engine/ReferenceBlock.h"
#include "engine/Base64Count.h"

#include <algorithm>
#include <cmath>

namespace vantic
{
namespace
{
constexpr int numPoints = vtc::ReferenceProfile::maxPoints;
// Five 4-byte header fields and four curves of 4-byte points: 20 + 4 * 218 * 4 = 3508. Another
// point count stops the build here.
static_assert (5 * 4 + 4 * numPoints * 4 == referenceBlockBytes);

// JUCE's memory streams write and read little-endian integers and floats by
// their bit patterns, whatever the machine's byte order.
void writeCurve (juce::MemoryOutputStream& out, const float (&curve)[numPoints])
{
    for (auto v : curve)
        out.writeFloat (v);
}

bool readCurve (juce::MemoryInputStream& in, float (&curve)[numPoints])
{
    bool finite = true;
    for (auto& v : curve)
    {
        v = in.readFloat();
        finite = finite && std::isfinite (v);
    }
    return finite;
}
} // namespace

juce::MemoryBlock writeReferenceBlock (const vtc::ReferenceProfile& profile)
{
    juce::MemoryBlock block;
    {
        // The stream trims the block to the bytes written when it is destroyed, so the size is
        // right only after this scope closes.
        juce::MemoryOutputStream out (block, false);
        out.writeInt (referenceBlockFormat);
        out.writeInt (profile.points);
        out.writeFloat (profile.seconds);
        out.writeFloat (profile.airSpreadUp);
        out.writeFloat (profile.airSpreadDown);
        writeCurve (out, profile.medianDb);
        writeCurve (out, profile.spreadUpDb);
        writeCurve (out, profile.spreadDownDb);
        writeCurve (out, profile.detailDb);
    }
    jassert (block.getSize() == (size_t) referenceBlockBytes);
    return block;
}

juce::String referenceBlockText (const vtc::ReferenceProfile& profile)
{
    return writeReferenceBlock (profile).toBase64Encoding();
}

std::shared_ptr<vtc::ReferenceProfile> readReferenceBlock (const juce::String& text)
{
    // JUCE's decoder sizes the block from the count before the full stop; only
    // the one count a reference block can have is let through to it.
    if (base64ByteCount (text) != referenceBlockBytes)
        return nullptr;

    juce::MemoryBlock block;
    if (! block.fromBase64Encoding (text) || block.getSize() != (size_t) referenceBlockBytes)
        return nullptr;

    juce::MemoryInputStream in (block, false);
    if (in.readInt() != referenceBlockFormat)
        return nullptr;

    auto profile = std::make_shared<vtc::ReferenceProfile>();
    // Held to the curve length: 500 becomes 218 and passes the test at the end, -3 becomes 0 and
    // is refused there.
    profile->points = std::clamp (in.readInt(), 0, numPoints);
    profile->seconds = in.readFloat();
    profile->airSpreadUp = in.readFloat();
    profile->airSpreadDown = in.readFloat();
    if (! std::isfinite (profile->airSpreadUp) || ! std::isfinite (profile->airSpreadDown))
        return nullptr;

    if (! readCurve (in, profile->medianDb) || ! readCurve (in, profile->spreadUpDb)
        || ! readCurve (in, profile->spreadDownDb) || ! readCurve (in, profile->detailDb))
        return nullptr;

    return profile->points >= 16 ? profile : nullptr;
}
} // namespace vantic
