#include "core/analysis/GUIHelper.h"

#include "core/foundation/GAssert.h"
#include "core/drawing/GDrawing.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTrace.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXDrawing.h"
#include "core/drawing/GXStClip.h"
#include "core/drawing/GXStPen.h"

const wchar_t kAreaHelperClose[] = L"GXE_HelperClose";
const wchar_t kAreaHelperMinimize[] = L"GXE_HelperMinimize";

namespace
{
// Messages after which a box only redraws.
constexpr int kRedrawMessages[] = {54, 84, 91, 92, 94, 95, 196, 244, 253, 263, 552, 560};
constexpr int32_t kPressMinimize = 9;
// Device pixels of the glyphs inside the squares.
constexpr double kGlyphInset = 3.0;
}  // namespace

int32_t GetHelperFontSize(int32_t size)
{
    if (size <= 12)
        return size;
    return int32_t(double(size) * 0.9);
}

GUIHelper::GUIHelper(int type, GStdObject* parent) : GUIObject(type, parent)
{
    GXElementArea& close = Area(kAreaHelperClose);
    close.cursorKind = kCursorHelperClose;
    close.handleCode = kPressCloseBox;
    GXElementArea& minimize = Area(kAreaHelperMinimize);
    minimize.cursorKind = kCursorHelperMinimize;
    minimize.handleCode = kPressMinimize;
    SetBroadcastEnableCount(GetBroadcastEnableCount() + 1);
}

GUIHelper::~GUIHelper() = default;

// --- Object model ---------------------------------------------------------------------

int GUIHelper::Message(int message, void* data)
{
    for (int redraw : kRedrawMessages)
        if (message == redraw)
        {
            XInvalidate();
            return 0;
        }
    switch (message)
    {
    case kMsgWriteYourself:
        WriteToXMBLStream(static_cast<std::wostream*>(data));
        return 0;
    case kMsgAboutToDelete:
        PostAsyncMessageToID(kStdTypeAppBrain, kMsgUnitsSwitched, "GUIHelper", "Message", __LINE__);
        return 0;
    default:
        return GUIObject::Message(message, data);
    }
}

void GUIHelper::DebugTrace()
{
    GUIObject::DebugTrace();
    cppstring text;
    for (const cppstring& line : GetDisplayLines())
        text += L"    " + line + L"\r";
    Trace(text, nullptr, nullptr, -1);
}

cppstring GUIHelper::GetJAWSString()
{
    cppstring text = GUIObject::GetJAWSString();
    for (const cppstring& line : GetDisplayLines())
        text += line + L"|";
    return text;
}

void GUIHelper::HandleOptionsChanged()
{
    XInvalidate();
    SetXBounds(GetXBounds());
}

// --- Box operations -------------------------------------------------------------------------

SGUIHelperFontDlgOptions GUIHelper::GetDefaultFontDlgOptions()
{
    SGUIHelperFontDlgOptions options;
    GFontSpec font;
    SetDefaultFontSpec(font, false);
    options.fontName = font.Name;
    options.fontSize = GetHelperFontSize(12);
    return options;
}

SGUIHelperFontDlgOptions GUIHelper::GetFontDlgOptions() const
{
    SGUIHelperFontDlgOptions options;
    options.fontName = fFontSpec.Name;
    options.fontSize = fFontSpec.Size;
    return options;
}

void GUIHelper::SetFontDlgOptions(const SGUIHelperFontDlgOptions& options)
{
    DisableBroadcasting();
    ApplyFont(options.applyName, options.fontName, options.applySize, options.fontSize);
    EnableBroadcasting();
}

void GUIHelper::ApplyFont(bool applyName, const cppstring& name, bool applySize, int32_t size)
{
    GFontSpec font = fFontSpec;
    // No face and no size below 1 point is ever taken.
    if (applyName && !name.empty())
        font.SetFontName(name);
    if (applySize && size >= 1)
        font.Size = size;
    fFontSpec = font;
}

void GUIHelper::SetHelperColor(const GColor& color)
{
    fFontSpec.Color.red = color.red;
    fFontSpec.Color.green = color.green;
    fFontSpec.Color.blue = color.blue;
}

void GUIHelper::RebuildContent(const double*) {}

GRealPoint GUIHelper::GetSubordinateOffset() const
{
    return GRealPoint(OSScaleLayoutLength(kHelperRightMargin),
                      OSScaleLayoutLength(kHelperButtonSide + kHelperTextGap + kHelperTextGap));
}

void GUIHelper::SetInitialBounds() { SetXBounds(GRealRect(0.0, 0.0, 0.0, 0.0)); }

cppstring GUIHelper::GetRMBMenuName() const { return GetStringByKey(L"IDR_RMB_HELPER"); }

bool GUIHelper::HasRequiredObjects() const
{
    return dynamic_cast<GUIGraph2D*>(FindObjectByID(fSubordinateToID)) != nullptr;
}

void GUIHelper::ResizeElementAreas(GXDrawingContext* context)
{
    GUIObject::ResizeElementAreas(context);
    const GRealRect content = GetContentAreaRect();
    const double s = OSScaleLayoutLength(kHelperButtonSide);
    const double pixel = context != nullptr ? context->DeviceToLogicalWidth(1.0) : 1.0 / 72.0;
    const GRealRect none(-1.0, -1.0, -1.0, -1.0);

    GXElementArea& close = Area(kAreaHelperClose);
    close.rect = fLocked ? none : GRealRect(content.left, content.top, content.left + s, content.top + s);
    GXElementArea& minimize = Area(kAreaHelperMinimize);
    minimize.handleCode = CanMinimize() ? kPressMinimize : kPressNone;
    minimize.rect = fLocked ? none
                            : GRealRect(content.left + s + 2.0 * pixel, content.top, content.left + 2.0 * s,
                                        content.top + s);

    auto* owner = dynamic_cast<GUIObject*>(FindObjectByID(fSubordinateToID));
    OSAssert(owner != nullptr, "GUIHelper", "ResizeElementAreas", __LINE__);
    // A layout that places and shows the same leaves the owner alone, so
    // owner and box do not lay each other out in turn.
    std::vector<cppstring> shown = GetDisplayLines();
    const bool changed = !fLaidOut || GetXBounds() != fLaidOutBounds || shown != fLaidOutLines;
    fLaidOut = true;
    fLaidOutBounds = GetXBounds();
    fLaidOutLines = std::move(shown);
    if (owner != nullptr && changed)
        owner->XInvalidate();
}

void GUIHelper::XMouseDown(const GXMouseEvent& event)
{
    const GRealRect& square = Area(kAreaHelperMinimize).rect;
    if (GRealRect::Contains(square, event.point))
    {
        SetMinimized(!IsMinimized());
        XInvalidate();
    }
}

void GUIHelper::XDrawSelf(GXDrawingContext* context)
{
    if (context == nullptr)
        return;
    const double p = context->DeviceToLogicalWidth(1.0);
    const GColor grey = GetStandardColor(kStandardColorDarkGray);
    GRealRect frame = GetContentAreaRect();
    frame.InsetBy(p);
    {
        GXStPen pen(context, grey, 0.0, kSolidPenStyle, fBackgroundColor, fBackgroundTransparent ? 1 : 0);
        pen.OSRectangle(frame);
    }
    XDrawContent(context);
    if (fLocked)
        return;

    const GColor black = GetStandardColor(kStandardColorBlack);
    const double d = kGlyphInset * p;
    const GRealRect close = Area(kAreaHelperClose).rect;
    XDrawBevelRect(context, close, true, grey, false);
    {
        GXStPen pen(context, black, 0.0, kSolidPenStyle, black, 1);
        pen.OSMoveTo(GRealPoint(close.left + d, close.top + d));
        pen.OSLineTo(GRealPoint(close.right - d, close.bottom - d));
        pen.OSMoveTo(GRealPoint(close.right - d, close.top + d));
        pen.OSLineTo(GRealPoint(close.left + d, close.bottom - d));
    }
    if (!CanMinimize())
        return;
    const GRealRect minimize = Area(kAreaHelperMinimize).rect;
    XDrawBevelRect(context, minimize, true, grey, false);
    GXStPen pen(context, black, 0.0, kSolidPenStyle, black, 1);
    const double cx = (minimize.left + minimize.right) / 2.0;
    const double cy = (minimize.top + minimize.bottom) / 2.0;
    pen.OSMoveTo(GRealPoint(minimize.left + d, cy + d));
    pen.OSLineTo(GRealPoint(minimize.right - d, cy + d));
    if (IsMinimized())
    {
        pen.OSMoveTo(GRealPoint(cx + d, minimize.top + d));
        pen.OSLineTo(GRealPoint(cx + d, minimize.bottom - d));
    }
}

void GUIHelper::XDrawContent(GXDrawingContext*) {}

std::vector<cppstring> GUIHelper::GetDisplayLines() const
{
    if (IsDataAvailable())
        return lines;
    return std::vector<cppstring>{GetStringByKey(L"IDSX_WAITING")};
}
