#include "GUITextAnnotation.h"

#include "GFileIO.h"
#include "GStdTypes.h"

GUITextAnnotation::GUITextAnnotation(GStdObject* parent) : GUIText(kStdTypePageTextAnnotation, parent)
{
    EnableBroadcasting();
}

GUITextAnnotation::~GUITextAnnotation() = default;

void GUITextAnnotation::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn)
        return;
    WriteStartTag(stream, kTagPageTextAnnotation, true);
    GUIText::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagPageTextAnnotation, true);
}
