/*
 * Writes a thermometer as one element whose content comes from the meter base class, or nothing at
 * all while WriteOn is off.
 */
#include "GUIThermometer.h"

#include "GFileIO.h"
#include "GStdTypes.h"

GUIThermometer::GUIThermometer(GStdObject* parent) : GUIMeter(kStdTypePageThermometer, parent)
{
    EnableBroadcasting();
}

GUIThermometer::~GUIThermometer() = default;

void GUIThermometer::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn)
        return;
    WriteStartTag(stream, kTagPageThermometer, true);
    GUIMeter::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagPageThermometer, true);
}
