/*
 * Sets up the oval's areas and broadcasting on construction, and writes its element around the
 * base class's tags unless WriteOn is off.
 */
#include "GUIOval.h"

#include "GFileIO.h"
#include "GStdTypes.h"

GUIOval::GUIOval(GStdObject* parent) : GUIObject(kStdTypePageOval, parent)
{
    InitElementAreas();
    EnableBroadcasting();
}

GUIOval::~GUIOval() = default;

void GUIOval::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn)
        return;
    WriteStartTag(stream, kTagPageOval, true);
    GUIObject::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagPageOval, true);
}
