/*
 * Gives the shared GMob record its own block tag, name and colour; the inherited ReadFromFile is
 * enough because a point adds no tags.
 */
#include "core/pageobjects/GPoint.h"

#include "core/objects/GFileIO.h"
#include "core/resources/GXColor.h"

GPoint::GPoint()
{
    name = L"P0";
    color = GetStandardColor(46);
}

GPoint::~GPoint() = default;

void GPoint::WriteToXMBLStream(std::wostream* stream) const
{
    if (stream == nullptr)
        return;
    WriteStartTag(stream, kTagAnimatedMeterPoint, false);
    WriteContents(stream);
    WriteEndTag(stream, kTagAnimatedMeterPoint, false);
}

bool GPoint::ProcessTag(GFileIO* reader, int tag) { return GMob::ProcessTag(reader, tag); }
