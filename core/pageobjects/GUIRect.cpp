/*
 * Draws, stores and reads back a rectangle with an edge and an interior, on the style code it
 * shares with GUIOval. Options records change the four style fields through SetSGUIRectDlgOptions
 * and stored tags through ProcessTag, and both work on references to those fields. Drawing and
 * writing read the same fields, and tags or messages not handled here go on to GUIObject.
 */
#include "core/pageobjects/GUIRect.h"

#include "core/foundation/GAssert.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXStPen.h"

namespace
{
// Puts a space on both sides of the digits, so 3 is written as " 3 ".
cppstring RectNumberText(uint32_t value) { return L" " + ConvertUnsignedLongToString(value) + L" "; }
}   // namespace

GUIRect::GUIRect(GStdObject* parent) : GUIObject(kStdTypePageRectangle, parent)
{
    SetSGUIRectDlgOptions(GetDefaultSGUIRectDlgOptions());
    InitElementAreas();
    EnableBroadcasting();
}

GUIRect::~GUIRect() = default;

SGUIOvalAndRectDlgOptions GUIRect::GetDefaultSGUIRectDlgOptions() { return GetDefaultSGUIOvalAndRectDlgOptions(true); }

SGUIOvalAndRectDlgOptions GUIRect::GetSGUIRectDlgOptions() const
{
    return GetOvalOrRectOptions(true, thickness, edgeColour, contentColour, contentTransparent);
}

void GUIRect::SetSGUIRectDlgOptions(const SGUIOvalAndRectDlgOptions& options)
{
    // Nothing may return between the two broadcast calls, or the rectangle would be left with
    // broadcasting off.
    DisableBroadcasting();
    Style().SetOptions(options);
    fNeedsRedraw = true;
    EnableBroadcasting();
}

void GUIRect::CopyFromMostRecentlyCreated(GUIObject* source)
{
    // An oval is refused here although its style has the same fields, because the cast accepts
    // only a GUIRect.
    auto* other = dynamic_cast<GUIRect*>(source);
    OSAssert(other != nullptr, "GUIRect", "CopyFromMostRecentlyCreated", __LINE__);
    if (other != nullptr)
        SetSGUIRectDlgOptions(other->GetSGUIRectDlgOptions());
}

cppstring GUIRect::GetRMBMenuName() const { return GetStringByKey(L"IDSX_RMB_RECTANGLE"); }

void GUIRect::XDrawSelf(GXDrawingContext* context)
{
    // The false selects the rectangle branch of the shared drawing code.
    DrawOvalOrRectShape(context, GetContentAreaRect(), false, thickness, edgeColour, contentColour,
                        contentTransparent);
}

void GUIRect::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn || stream == nullptr)
        return;
    WriteStartTag(stream, kTagPageRectangle, true);
    GUIObject::WriteToXMBLStream(stream);
    WriteValueTag(stream, kTagEdgeThickness, RectNumberText(thickness));
    WriteValueTag(stream, kTagEdgeColor, ColorToText(edgeColour));
    WriteValueTag(stream, kTagContentColor, ColorToText(contentColour));
    // Written as 1 or 0 because the shared tag reader takes exactly 1 as transparent.
    WriteValueTag(stream, kTagContentTransparent, RectNumberText(contentTransparent ? 1 : 0));
    WriteEndTag(stream, kTagPageRectangle, true);
}

bool GUIRect::ProcessTag(GFileIO* reader, int tag)
{
    StSilentBroadcast silent(this);
    // The style is asked first; the base class sees only the tags it declines.
    return Style().ProcessTag(reader, tag) || GUIObject::ProcessTag(reader, tag);
}

int GUIRect::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgDebugDump:
        DebugTrace();
        return 0;
    case kMsgWriteYourself:
        // The cast is unchecked, so data has to be a std::wostream* or null.
        WriteToXMBLStream(static_cast<std::wostream*>(data));
        return 0;
    default:
        return GUIObject::Message(message, data);
    }
}

void GUIRect::DebugTrace()
{
    GUIObject::DebugTrace();
    Trace(GetOvalOrRectDebugText(thickness, edgeColour, contentColour, contentTransparent), nullptr, nullptr, -1);
}
