/*
 * Prepares the rectangle's areas and broadcasting, and, when WriteOn is set, puts the base class's
 * tags inside its own element.
 */
#include "GUIRect.h"

#include "GFileIO.h"
#include "GStdTypes.h"

GUIRect::GUIRect(GStdObject* parent) : GUIObject(kStdTypePageRectangle, parent)
{
    InitElementAreas();
    EnableBroadcasting();
}

GUIRect::~GUIRect() = default;

void GUIRect::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn)
        return;
    WriteStartTag(stream, kTagPageRectangle, true);
    GUIObject::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagPageRectangle, true);
}
