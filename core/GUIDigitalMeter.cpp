/*
 * Creates the meter with broadcasting enabled and writes the GUIMeter tags inside a kTagPageMeter
 * element, or nothing while WriteOn is false.
 */
#include "GUIDigitalMeter.h"

#include "GFileIO.h"
#include "GStdTypes.h"

GUIDigitalMeter::GUIDigitalMeter(GStdObject* parent) : GUIMeter(kStdTypePageDigitalMeter, parent)
{
    EnableBroadcasting();
}

GUIDigitalMeter::~GUIDigitalMeter() = default;

void GUIDigitalMeter::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn)
        return;
    WriteStartTag(stream, kTagPageMeter, true);
    GUIMeter::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagPageMeter, true);
}
