/*
 * Adds a page's wrapping text box to GUIText, supplying its type, its own stream element and its
 * trace label. Writing and dumping arrive through Message, while other messages and the tags
 * within the element go on to GUIText.
 */
#include "core/pageobjects/GUITextEdit.h"

#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GTrace.h"

GUITextEdit::GUITextEdit(GStdObject* parent) : GUIText(kStdTypePageText, parent, kEditModeWrapped)
{
    EnableBroadcasting();
}

GUITextEdit::~GUITextEdit() { StopLocalEditWithoutUndo(); }

void GUITextEdit::WriteToXMBLStream(std::wostream* stream)
{
    // Nothing is written, not even the tags, when writing is off or there is no stream.
    if (!WriteOn || stream == nullptr)
        return;
    WriteStartTag(stream, kTagPageText, true);
    GUIText::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagPageText, true);
}

bool GUITextEdit::ProcessTag(GFileIO* reader, int tag)
{
    StSilentBroadcast silent(this);
    return GUIText::ProcessTag(reader, tag);
}

int GUITextEdit::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgWriteYourself:
        WriteToXMBLStream(static_cast<std::wostream*>(data));
        return 0;
    case kMsgDebugDump:
        DebugTrace();
        return 0;
    default:
        return GUIText::Message(message, data);
    }
}

void GUITextEdit::DebugTrace()
{
    // GUIText's own trace is bypassed here.
    GUIObject::DebugTrace();
    Trace(L"    TextEdit: \r", nullptr, nullptr, -1);
}
