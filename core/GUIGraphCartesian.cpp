/*
 * Gives the x-y graph its type code, turns broadcasting on, and on saving wraps what GUIGraph2D
 * writes in an element of its own.
 */
#include "GUIGraphCartesian.h"

#include "GFileIO.h"
#include "GStdTypes.h"

GUIGraphCartesian::GUIGraphCartesian(GStdObject* parent) : GUIGraph2D(kStdTypePageGraphCartesian, parent)
{
    EnableBroadcasting();
}

GUIGraphCartesian::~GUIGraphCartesian() = default;

void GUIGraphCartesian::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn)
        return;
    WriteStartTag(stream, kTagPageGraphCartesian, true);
    GUIGraph2D::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagPageGraphCartesian, true);
}
