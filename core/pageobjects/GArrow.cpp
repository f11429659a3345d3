/*
 * Saves and loads a meter vector as a block holding the shared GMob tags plus a scale factor and a
 * defined flag. ReadFromFile feeds each tag to ProcessTag, which passes those it does not know to
 * GMob; FlushTag gets the tags that neither handles.
 */
#include "core/pageobjects/GArrow.h"

#include "core/foundation/GAssert.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GStreamText.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GXColor.h"

GArrow::GArrow()
{
    name = L"A";
    hidden = false;
    color = GetStandardColor(2);
}

GArrow::~GArrow() = default;

void GArrow::WriteToXMBLStream(std::wostream* stream) const
{
    if (stream == nullptr)
        return;
    WriteStartTag(stream, kTagAnimatedMeterArrow, false);
    WriteContents(stream);
    WriteValueTag(stream, kTagAnimateMeterScaleFactor, StreamRealText(stream, scaleFactor));
    WriteFlagTag(stream, kTagAnimatedMeterVectorDefined, vectorDefined);
    WriteEndTag(stream, kTagAnimatedMeterArrow, false);
}

bool GArrow::ProcessTag(GFileIO* reader, int tag)
{
    switch (tag)
    {
    case kTagAnimateMeterScaleFactor:
        scaleFactor = ConvertStringToReal(reader->GetTagContent(tag));
        return true;
    case kTagAnimatedMeterVectorDefined:
        vectorDefined = ConvertStringToInt(reader->GetTagContent(tag)) == 1;
        return true;
    default:
        return GMob::ProcessTag(reader, tag);
    }
}

// Needed beside the inherited loop: ProcessTag is not virtual in GMob, so GMob::ReadFromFile would
// not reach the two tags handled here.
void GArrow::ReadFromFile(GFileIO* reader)
{
    OSAssert(reader != nullptr, "GVectorUtils", "ReadFromFile", __LINE__);
    if (reader == nullptr)
        return;
    for (;;)
    {
        const int tag = reader->GetNextTag();
        if (tag == kTagEndTag || tag == kTagEndOfStream)
            return;
        if (!ProcessTag(reader, tag))
            reader->FlushTag(tag);
    }
}
