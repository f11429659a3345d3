/*
 * Creates the control with broadcasting enabled and writes it as one element around the GUIObject
 * tags, or nothing while WriteOn is false.
 */
#include "GUIConstant.h"

#include "GFileIO.h"
#include "GStdTypes.h"

GUIConstant::GUIConstant(GStdObject* parent) : GUIObject(kStdTypePageConstant, parent)
{
    EnableBroadcasting();
}

GUIConstant::~GUIConstant() = default;

void GUIConstant::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn)
        return;
    WriteStartTag(stream, kTagPageConstant, true);
    GUIObject::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagPageConstant, true);
}
