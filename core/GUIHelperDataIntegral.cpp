/*
 * Writes the integral box as a single element wrapped around the base class's tags, or nothing
 * when WriteOn is false; integralOutline is not part of what is written here.
 */
#include "GUIHelperDataIntegral.h"

#include "GFileIO.h"
#include "GStdTypes.h"

GUIHelperDataIntegral::GUIHelperDataIntegral(GStdObject* parent) : GUIHelperData(kStdTypePageHelperDataIntegral, parent)
{
    EnableBroadcasting();
}

GUIHelperDataIntegral::~GUIHelperDataIntegral() = default;

void GUIHelperDataIntegral::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn)
        return;
    WriteStartTag(stream, kTagPageHelperDataIntegral, true);
    GUIHelperData::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagPageHelperDataIntegral, true);
}
