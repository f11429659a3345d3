/*
 * Writes a page text as one element whose content comes from the text base class, or nothing while
 * WriteOn is off.
 */
#include "GUITextEdit.h"

#include "GFileIO.h"
#include "GStdTypes.h"

GUITextEdit::GUITextEdit(GStdObject* parent) : GUIText(kStdTypePageText, parent)
{
    EnableBroadcasting();
}

GUITextEdit::~GUITextEdit() = default;

void GUITextEdit::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn)
        return;
    WriteStartTag(stream, kTagPageText, true);
    GUIText::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagPageText, true);
}
