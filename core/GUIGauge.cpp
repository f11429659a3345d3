/*
 * Creates the gauge with broadcasting enabled and writes the GUIMeter tags inside its own element
 * unless WriteOn is false.
 */
#include "GUIGauge.h"

#include "GFileIO.h"
#include "GStdTypes.h"

GUIGauge::GUIGauge(GStdObject* parent) : GUIMeter(kStdTypePageGauge, parent)
{
    EnableBroadcasting();
}

GUIGauge::~GUIGauge() = default;

void GUIGauge::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn)
        return;
    WriteStartTag(stream, kTagPageGauge, true);
    GUIMeter::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagPageGauge, true);
}
