/*
 * Gives the histogram graph its type code, turns broadcasting on, and on saving encloses what
 * GUIGraph2D writes in an element of its own.
 */
#include "GUIGraphHistogram.h"

#include "GFileIO.h"
#include "GStdTypes.h"

GUIGraphHistogram::GUIGraphHistogram(GStdObject* parent) : GUIGraphWithBins(kStdTypePageGraphHistogram, parent)
{
    EnableBroadcasting();
}

GUIGraphHistogram::~GUIGraphHistogram() = default;

void GUIGraphHistogram::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn)
        return;
    WriteStartTag(stream, kTagPageGraphHistogram, true);
    GUIGraph2D::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagPageGraphHistogram, true);
}
