#include "core/pageobjects/GUIDummy.h"

#include "core/objects/GMessages.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/pageobjects/GStyledText.h"
#include "core/foundation/GTextUtils.h"
#include "core/drawing/GXStTextPen.h"

GUIDummy::GUIDummy(GStdObject* parent, int standInTypeCode)
    : GUIObject(kStdTypePageDummy, parent), fStandInTypeCode(standInTypeCode)
{
    InitElementAreas();
    EnableBroadcasting();
}

GUIDummy::~GUIDummy() = default;

void GUIDummy::WriteToXMBLStream(std::wostream*) {}

bool GUIDummy::ProcessTag(GFileIO* reader, int tag)
{
    StSilentBroadcast silent(this);
    return GUIObject::ProcessTag(reader, tag);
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
    text.SetTextAndFont(GetNoticeText(), fFontSpec);
    pen.OSDrawStyledTextInRect(text, rect, rect);
}
