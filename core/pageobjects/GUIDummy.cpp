/*
 * Carries an element through reading and writing without understanding it. ReadFromFile notes the
 * element's name, ProcessTag offers each tag to GUIObject and stores the others as text, and
 * WriteToXMBLStream puts the name, the current base tags and the stored text together again.
 */
#include "core/pageobjects/GUIDummy.h"

#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/pageobjects/GStyledText.h"
#include "core/foundation/GTextUtils.h"
#include "core/drawing/GXStTextPen.h"

// The object's own type is the dummy type; the code of the kind it stands for is held apart and
// serves the notice.
GUIDummy::GUIDummy(GStdObject* parent, int standInTypeCode)
    : GUIObject(kStdTypePageDummy, parent), fStandInTypeCode(standInTypeCode)
{
    InitElementAreas();
    EnableBroadcasting();
}

GUIDummy::~GUIDummy() = default;

void GUIDummy::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn || stream == nullptr || fElementName.empty())
        return;
    *stream << L"<" << fElementName << L">\n";
    GUIObject::WriteToXMBLStream(stream);
    *stream << fKeptTags << L"</" << fElementName << L">\n";
}

void GUIDummy::ReadFromFile(GFileIO* reader)
{
    // The reader stands on the element's start tag.
    fElementName = reader != nullptr ? reader->GetCurrentTagName() : cppstring();
    // Emptied first, or a second read into the same object would write the old tags twice.
    fKeptTags.clear();
    GUIObject::ReadFromFile(reader);
}

bool GUIDummy::ProcessTag(GFileIO* reader, int tag)
{
    StSilentBroadcast silent(this);
    if (GUIObject::ProcessTag(reader, tag))
        return true;
    // A tag unknown to the program goes the reader's way; the end of the
    // element ends the reading.
    if (tag == kTagUnknown || tag == kTagEndTag || tag == kTagEndOfStream || tag == kTagStop)
        return false;
    // The name is fetched before GetTagContent moves the reader on through the element.
    const cppstring name = reader->GetCurrentTagName();
    const cppstring content = reader->GetTagContent(tag);
    // After a read error nothing is stored, so a half-read tag is not written back; the tag still
    // counts as handled.
    if (reader->HasReadError())
        return true;
    fKeptTags += L"<" + name + L">" + content + L"</" + name + L">\n";
    return true;
}

int GUIDummy::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgDebugDump:
        DebugTrace();
        return 0;
    case kMsgWriteYourself:
        WriteToXMBLStream(static_cast<std::wostream*>(data));
        return 0;
    default:
        return GUIObject::Message(message, data);
    }
}

void GUIDummy::DebugTrace() { GUIObject::DebugTrace(); }

// The notice is a string-table sentence in which a marker, itself from the table, is replaced by
// the name of the kind.
cppstring GUIDummy::GetNoticeText() const
{
    return ReplaceAll(GetStringByKey(L"IDSX_PAGE_OBJECT_NOT_SUPPORTED"),
                      GetStringByKey(L"IDSX_PAGE_OBJECT_NOT_SUPPORTED_SUB"), GetStdTypeName(fStandInTypeCode));
}

void GUIDummy::XDrawSelf(GXDrawingContext* context)
{
    const GRealRect rect = GetContentAreaRect();
    GXStTextPen pen(context, fFontSpec);
    GStyledText text;
    // Built at each drawing, so the text needs no updating.
    text.SetTextAndFont(GetNoticeText(), fFontSpec);
    pen.OSDrawStyledTextInRect(text, rect, rect);
}
