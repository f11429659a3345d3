/*
 * Draws, stores and reads back an ellipse with an edge and an interior, and holds the style code
 * that GUIRect uses as well. An options record, a stored element or another oval supplies the
 * style; the first and last go through SetSGUIOvalDlgOptions, the element through ProcessTag. Both
 * paths end in GOvalOrRectStyle, which holds references to the shape's own four fields and so
 * changes them directly. XDrawSelf and WriteToXMBLStream then read those fields. Tags the style
 * does not know go on to GUIObject.
 */
#include "core/pageobjects/GUIOval.h"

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
// The string table entry follows the digits, so the text written depends on that table.
cppstring OvalNumberText(uint32_t value) { return ConvertUnsignedLongToString(value) + GetStringByKey(L"IDSX_SPACE"); }
}   // namespace

SGUIOvalAndRectDlgOptions GetDefaultSGUIOvalAndRectDlgOptions(bool isRectangle)
{
    // The apply flags keep their initial true, so applying this record sets thickness, edge and
    // interior together.
    SGUIOvalAndRectDlgOptions options;
    options.isRectangle = isRectangle;
    options.thickness = 3;
    options.edgeColour = GetStandardColor(kStandardColorBlack);
    options.contentColour = GetStandardColor(kStandardColorWhite);
    options.contentTransparent = true;
    return options;
}

SGUIOvalAndRectDlgOptions GetOvalOrRectOptions(bool isRectangle, uint32_t thickness, const GColor& edge,
                                               const GColor& content, bool transparent)
{
    SGUIOvalAndRectDlgOptions options;
    options.isRectangle = isRectangle;
    options.thickness = thickness;
    options.edgeColour = edge;
    options.contentColour = content;
    options.contentTransparent = transparent;
    return options;
}

// A group whose flag is off keeps the shape's present value. Interior colour and transparency
// share one flag and change together.
void GOvalOrRectStyle::SetOptions(const SGUIOvalAndRectDlgOptions& options)
{
    if (options.applyThickness)
        thickness = options.thickness;
    if (options.applyEdgeColour)
        edge = options.edgeColour;
    if (options.applyContent)
    {
        content = options.contentColour;
        transparent = options.contentTransparent;
    }
}

// The tag content is read only in a matching case, so for a false result the reader has not been
// advanced here and the next handler can take the tag.
bool GOvalOrRectStyle::ProcessTag(GFileIO* reader, int tag)
{
    switch (tag)
    {
    case kTagEdgeThickness:
        thickness = uint32_t(ConvertStringToInt(reader->GetTagContent(tag)));
        return true;
    case kTagEdgeColor:
        edge = ColorFromText(reader->GetTagContent(tag));
        return true;
    case kTagContentColor:
        content = ColorFromText(reader->GetTagContent(tag));
        return true;
    case kTagContentTransparent:
        // Only the number 1 means transparent; 0 or 2, for example, gives an opaque interior.
        transparent = ConvertStringToInt(reader->GetTagContent(tag)) == 1;
        return true;
    default:
        return false;
    }
}

cppstring GetOvalOrRectDebugText(uint32_t thickness, const GColor& edge, const GColor& content, bool transparent)
{
    return L"    Edge Thickness: " + ConvertUnsignedLongToString(thickness) + L" edgeColor: " + ColorToText(edge) +
           L"\r    Interior Color: " + ColorToText(content) + L" is Interior Transparent: " +
           (transparent ? L"true" : L"false") + L"\r";
}

void DrawOvalOrRectShape(GXDrawingContext* context, const GRealRect& rect, bool oval, uint32_t thickness,
                         const GColor& edge, const GColor& content, bool transparent)
{
    // Thickness is stored in points and drawn in inches, 72 to the inch: 3 points become about
    // 0.042.
    GXStPen pen(context, edge, double(thickness) / 72.0, 1, content, transparent ? 1 : 0);
    if (oval)
        pen.OSOval(rect);
    else
        pen.OSRectangle(rect);
}

GUIOval::GUIOval(GStdObject* parent) : GUIObject(kStdTypePageOval, parent)
{
    SetSGUIOvalDlgOptions(GetDefaultSGUIOvalDlgOptions());
    InitElementAreas();
    EnableBroadcasting();
}

GUIOval::~GUIOval() = default;

SGUIOvalAndRectDlgOptions GUIOval::GetDefaultSGUIOvalDlgOptions() { return GetDefaultSGUIOvalAndRectDlgOptions(false); }

SGUIOvalAndRectDlgOptions GUIOval::GetSGUIOvalDlgOptions() const
{
    return GetOvalOrRectOptions(false, thickness, edgeColour, contentColour, contentTransparent);
}

void GUIOval::SetSGUIOvalDlgOptions(const SGUIOvalAndRectDlgOptions& options)
{
    // The disable and enable calls form a pair around the change, so an early return between them
    // would leave broadcasting off. The redraw is only flagged here, not carried out.
    DisableBroadcasting();
    Style().SetOptions(options);
    fNeedsRedraw = true;
    EnableBroadcasting();
}

void GUIOval::CopyFromMostRecentlyCreated(GUIObject* source)
{
    // The cast gives null for a null source or one that is not an oval, and the second test then
    // skips the copy. Only the style is taken over, not the position or size.
    auto* other = dynamic_cast<GUIOval*>(source);
    OSAssert(other != nullptr, "GUIOval", "CopyFromMostRecentlyCreated", __LINE__);
    if (other != nullptr)
        SetSGUIOvalDlgOptions(other->GetSGUIOvalDlgOptions());
}

cppstring GUIOval::GetRMBMenuName() const { return GetStringByKey(L"IDSX_RMB_OVAL"); }

void GUIOval::XDrawSelf(GXDrawingContext* context)
{
    DrawOvalOrRectShape(context, GetContentAreaRect(), true, thickness, edgeColour, contentColour,
                        contentTransparent);
}

void GUIOval::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn || stream == nullptr)
        return;
    // The base class writes its part inside the oval's element, before the style tags. Those tags
    // must stay the ones GOvalOrRectStyle::ProcessTag knows, or the style is lost on reading.
    WriteStartTag(stream, kTagPageOval, true);
    GUIObject::WriteToXMBLStream(stream);
    WriteValueTag(stream, kTagEdgeThickness, OvalNumberText(thickness));
    WriteValueTag(stream, kTagEdgeColor, ColorToText(edgeColour));
    WriteValueTag(stream, kTagContentColor, ColorToText(contentColour));
    WriteValueTag(stream, kTagContentTransparent, OvalNumberText(contentTransparent ? 1 : 0));
    WriteEndTag(stream, kTagPageOval, true);
}

bool GUIOval::ProcessTag(GFileIO* reader, int tag)
{
    // Lives until the return, so it spans both the style's and the base class's handling of the
    // tag. The base class is asked only when the style declines.
    StSilentBroadcast silent(this);
    return Style().ProcessTag(reader, tag) || GUIObject::ProcessTag(reader, tag);
}

int GUIOval::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgDebugDump:
        DebugTrace();
        return 0;
    case kMsgWriteYourself:
        // The sender must pass a std::wostream* as data, since the cast is unchecked; a null one
        // is passed over by WriteToXMBLStream.
        WriteToXMBLStream(static_cast<std::wostream*>(data));
        return 0;
    default:
        return GUIObject::Message(message, data);
    }
}

void GUIOval::DebugTrace()
{
    GUIObject::DebugTrace();
    Trace(GetOvalOrRectDebugText(thickness, edgeColour, contentColour, contentTransparent), nullptr, nullptr, -1);
}
