/*
 * Sets up the meter's element areas and broadcasting, and writes it as one element around the
 * GUIObject tags.
 */
#include "GUIAnimatedMeter.h"

#include "GFileIO.h"
#include "GStdTypes.h"

GUIAnimatedMeter::GUIAnimatedMeter(GStdObject* parent) : GUIObject(kStdTypePageAnimatedMeter, parent)
{
    InitElementAreas();
    EnableBroadcasting();
}

GUIAnimatedMeter::~GUIAnimatedMeter() = default;

void GUIAnimatedMeter::WriteToXMBLStream(std::wostream* stream)
{
    // Tested before the start tag, so no empty element is left behind.
    if (!WriteOn)
        return;
    WriteStartTag(stream, kTagPageAnimatedMeter, true);
    GUIObject::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagPageAnimatedMeter, true);
}
