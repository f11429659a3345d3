/*
 * Nests the base helper's tags inside the legend element; with WriteOn off the base class is not
 * called either, so nothing reaches the stream.
 */
#include "GUIHelperLegend.h"

#include "GFileIO.h"
#include "GStdTypes.h"

GUIHelperLegend::GUIHelperLegend(GStdObject* parent) : GUIHelper(kStdTypePageHelperLegend, parent)
{
    EnableBroadcasting();
}

GUIHelperLegend::~GUIHelperLegend() = default;

void GUIHelperLegend::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn)
        return;
    WriteStartTag(stream, kTagPageHelperLegend, true);
    GUIHelper::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagPageHelperLegend, true);
}
