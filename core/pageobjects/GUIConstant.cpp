/*
 * Shows a user parameter of the document as a name and a value on the page, and lets the user step
 * it with two spin buttons or the keyboard. The control stores just the parameter's name; value,
 * increment, units and editability are read from the document whenever they are needed. Button
 * presses, timer ticks and page keys all end in XKeyDown, which writes the new value back to the
 * document. Messages about renamed or changed parameters keep the stored name valid and cause a
 * redraw. ResizeElementAreas decides whether the buttons exist, and XDrawSelf follows the
 * rectangles it left.
 */
#include "core/pageobjects/GUIConstant.h"

#include <algorithm>
#include <cmath>

#include "core/foundation/GCharEscapes.h"
#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/drawing/GDrawing.h"
#include "core/objects/GFileIO.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXDrawing.h"
#include "core/drawing/GXDrawingContext.h"

const wchar_t kAreaConstantSpinUp[] = L"kGXE_ConstantSpinUp";
const wchar_t kAreaConstantSpinDown[] = L"GXE_ConstantSpinDown";

namespace
{
// A held button repeats five times a second.
constexpr int32_t kSpinIntervalMs = 200;

void MakeSpinArea(GXElementArea& area, int32_t cursor, const wchar_t* tooltipKey)
{
    area.priority = 2;
    area.cursorKind = cursor;
    area.handleCode = 9;
    area.flag = false;
    area.toolTip = GetStringByKey(tooltipKey);
    // The area starts without a size. ResizeElementAreas gives it one when the parameter can be
    // edited.
    area.rect = GRealRect();
}
}  // namespace

SGUIConstantDlgOptions::SGUIConstantDlgOptions()
    : textColor(GetStandardColor(46)), backgroundColor(GetStandardColor(41))
{
    // The font name and styles are taken from the default font specification, so fresh options
    // describe the same font a default text would have.
    GFontSpec font;
    SetDefaultFontSpec(font, false);
    fontName = font.Name;
    bold = font.IsBold();
    italic = font.IsItalic();
}

GUIConstant::GUIConstant(GStdObject* parent) : GUIObject(kStdTypePageConstant, parent)
{
    SetSGUIConstantDlgOptions(SGUIConstantDlgOptions());
    InitElementAreas();
    MakeSpinArea(Area(kAreaConstantSpinUp), 50, L"IDSX_CONSTANT_TOOLTIP_SPINUP");
    MakeSpinArea(Area(kAreaConstantSpinDown), 51, L"IDSX_CONSTANT_TOOLTIP_SPINDOWN");
    SetDefaultBounds();
    // The timers are only set up here, with the message each one sends to this object. XMouseDown
    // starts them and XMouseUp stops them.
    m_upTimer.SetTimer(kSpinIntervalMs, this, kMsgConstantSpinUpTick, nullptr);
    m_downTimer.SetTimer(kSpinIntervalMs, this, kMsgConstantSpinDownTick, nullptr);
    EnableBroadcasting();
}

GUIConstant::~GUIConstant()
{
    // The timers send their messages to this object, so they must not run on after it is gone.
    m_upTimer.OSStopTimer();
    m_downTimer.OSStopTimer();
    StopLocalEdit(true);
}

cppstring GUIConstant::GetRMBMenuName() const { return GetStringByKey(L"IDSX_RMB_CONSTANT"); }

// A missing document, an unknown name and a locked parameter all give false, which leaves the
// control without spin buttons.
bool GUIConstant::IsParameterEditable() const
{
    GDocument* document = GetAppDocument();
    GUserParameter parameter;
    return document != nullptr && document->GetUserParameter(m_constantName, &parameter) && parameter.Editable;
}

// Left and Right halve and double the increment; the other four keys move the value by one or ten
// increments. From value 5 and increment 0.1, Right makes the increment 0.2, Up then gives 5.2 and
// Page Up 7.2. False means the key was not used, either because it is unknown or because the
// parameter cannot be edited.
bool GUIConstant::XKeyDown(int32_t key)
{
    GDocument* document = GetAppDocument();
    GUserParameter parameter;
    if (document == nullptr || !document->GetUserParameter(m_constantName, &parameter) || !parameter.Editable)
        return false;
    double value = parameter.Value;
    double increment = parameter.Increment;
    switch (key)
    {
    case kPageKeyLeft:
        increment *= 0.5;
        break;
    case kPageKeyRight:
        increment *= 2.0;
        break;
    case kPageKeyUp:
        value += increment;
        break;
    case kPageKeyDown:
        value -= increment;
        break;
    case kPageKeyPageUp:
        value += 10.0 * increment;
        break;
    case kPageKeyPageDown:
        value -= 10.0 * increment;
        break;
    default:
        return false;
    }
    // A run of the same key shares one undo step, so holding a spin button does not record one per
    // tick. Up, Up, Down records at the first Up and again at Down, provided the document counts
    // as modified after the first step. An unmodified document starts a new undo step even for a
    // repeated key.
    if (key != m_lastStepKey || !document->IsModified())
        if (GApplicationBrain* brain = GetAppBrain())
            brain->RecordComboUndo(GetStringByKey(L"IDSX_MATH_CONSTANTS_CHANGED"), true, false);
    // This is assigned after RecordComboUndo because a kMsgUndoRecorded arriving during that call
    // would set the field to 0, and the next repeat would then record again.
    m_lastStepKey = key;
    // The document keeps a copy of the parameters as they were and
    // announces the change (613) to every control and user of them.
    document->SetUserParameterValue(m_constantName, value, increment, parameter.Units);
    return true;
}

void GUIConstant::XMouseDown(const GXMouseEvent& event)
{
    // The field holds 0 for no button, 1 for up and 2 for down; XDrawSelf uses it to show the
    // pressed one.
    m_pressedButton = 0;
    if (event.areaName == kAreaConstantSpinUp)
    {
        m_pressedButton = 1;
        // The first step happens at once and the timer adds the repeats, so a short click changes
        // the value exactly once if no tick falls within it.
        XKeyDown(kPageKeyUp);
        m_upTimer.OSStartTimer();
    }
    else if (event.areaName == kAreaConstantSpinDown)
    {
        m_pressedButton = 2;
        XKeyDown(kPageKeyDown);
        m_downTimer.OSStartTimer();
    }
    if (m_pressedButton != 0)
        XInvalidate();
}

void GUIConstant::XMouseUp(const GXMouseEvent&, const GRealPoint&, const GRealPoint&)
{
    // Both timers are stopped without asking which button was pressed, so a release anywhere ends
    // the repetition.
    m_upTimer.OSStopTimer();
    m_downTimer.OSStopTimer();
    m_pressedButton = 0;
    XInvalidate();
}

void GUIConstant::ResizeElementAreas(GXDrawingContext* context)
{
    GUIObject::ResizeElementAreas(context);
    const GRealRect r = GetContentAreaRect();
    const double p = context != nullptr ? context->DeviceToLogicalWidth(1.0) : 0.01;
    const double h = r.GetHeight();
    // Each button is a square of side s, at most 0.25, and m centres the pair vertically. With p
    // at 0.01, a height of 0.4 gives s 0.19 and m 0.01, while a height of 1 gives s 0.25 and m
    // 0.25.
    const double s = std::min(h / 2.0 - p, 0.25);
    const double m = std::max((h - 2.0 * s) / 2.0, 0.0);
    GRealRect up;
    GRealRect down;
    // If the parameter cannot be edited, both rectangles stay empty, and XDrawSelf takes that as
    // the sign to draw no buttons.
    if (IsParameterEditable())
    {
        const double right = r.right - 4.0 * p;
        up = GRealRect(right - s, r.top + p + m, right, r.top + p + m + s);
        down = GRealRect(right - s, r.top + p + m + s, right, r.top + p + m + 2.0 * s);
    }
    Area(kAreaConstantSpinUp).rect = up;
    Area(kAreaConstantSpinDown).rect = down;
}

// Each path returns exactly two lines, and XDrawSelf relies on this when it indexes 0 and 1.
// Without a matching parameter, general texts stand in for the name and value.
std::vector<cppstring> GUIConstant::GetDisplayLines() const
{
    GDocument* document = GetAppDocument();
    GUserParameter parameter;
    if (document == nullptr || !document->GetUserParameter(m_constantName, &parameter))
        return {GetStringByKey(L"IDSX_CONSTANT_CONSTANT"), GetStringByKey(L"IDSX_CONSTANT_VALUE")};
    const cppstring value = ConvertRealToDisplayString(parameter.Value, parameter.NumPlaces, true);
    if (parameter.Units.empty())
        return {parameter.Name, value};
    // The string table holds the whole pattern, so the order of value and units and the text
    // between them can differ by language. A parameter without units skips the pattern and shows
    // the bare number.
    cppstring line = GetStringByKey(L"IDSX_MATH_CONSTANT_VALUE");
    line = ReplaceAll(line, GetStringByKey(L"IDSX_MATH_CONSTANT_VALUE_SUB"), value);
    line = ReplaceAll(line, GetStringByKey(L"IDSX_MATH_CONSTANT_UNITS_SUB"), parameter.Units);
    return {parameter.Name, line};
}

void GUIConstant::XDrawSelf(GXDrawingContext* context)
{
    GRealRect r = GetContentAreaRect();
    if (!IsBackgroundTransparent())
        XDrawBevelRect(context, r, true, fBackgroundColor, false);
    const GRealRect up = Area(kAreaConstantSpinUp).rect;
    const GRealRect down = Area(kAreaConstantSpinDown).rect;
    if (!up.IsEmpty())
    {
        XDrawArrowButton(context, up, true, m_pressedButton == 1);
        XDrawArrowButton(context, down, false, m_pressedButton == 2);
        // The text area ends where the buttons begin, so the two strings are scaled to the
        // remaining width and do not run under them.
        r.right = up.left;
    }
    const std::vector<cppstring> lines = GetDisplayLines();
    GFontSpec font = GetScaledFontSpec(context);
    XDrawTwoStringsScaledToFit(context, r, lines[0], lines[1], font, 2);
}

void GUIConstant::ChooseParameter()
{
    GDocument* document = GetAppDocument();
    GApplicationBrain* brain = GetAppBrain();
    if (document == nullptr || document->UserParameters.empty())
        return;
    // This control's own name is put in the list first, so choosing again moves on to another
    // parameter if an unused one exists.
    std::vector<cppstring> shown{m_constantName};
    if (GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr)
        for (uint32_t id : page->GetObjectIDsOfType(kStdTypePageConstant))
            if (auto* control = dynamic_cast<GUIConstant*>(FindObjectByID(id)))
                shown.push_back(control->m_constantName);
    const std::vector<GUserParameter>& parameters = document->UserParameters;
    // The search runs from the last parameter to the first and takes the first one not shown on
    // the active page. With A, B and C defined and C already shown, B is chosen. If all are shown,
    // the choice falls back to A, the front of the list.
    for (size_t i = parameters.size(); i-- > 0;)
        if (std::find(shown.begin(), shown.end(), parameters[i].Name) == shown.end())
        {
            m_constantName = parameters[i].Name;
            return;
        }
    m_constantName = parameters.front().Name;
}

// The font size is not among the options, so a control that receives them through
// CopyFromMostRecentlyCreated keeps its own size.
SGUIConstantDlgOptions GUIConstant::GetSGUIConstantDlgOptions() const
{
    SGUIConstantDlgOptions options;
    options.name = m_constantName;
    options.fontName = fFontSpec.Name;
    options.bold = fFontSpec.IsBold();
    options.italic = fFontSpec.IsItalic();
    options.textColor = fFontSpec.Color;
    options.backgroundColor = fBackgroundColor;
    options.transparent = IsBackgroundTransparent();
    return options;
}

void GUIConstant::SetSGUIConstantDlgOptions(const SGUIConstantDlgOptions& options)
{
    DisableBroadcasting();
    if (options.applyName)
        m_constantName = options.name;
    if (options.applyFontName)
        fFontSpec.SetFontName(options.fontName);
    if (options.applyBold)
        fFontSpec.Styles[kFontStyleBold] = options.bold;
    if (options.applyItalic)
        fFontSpec.Styles[kFontStyleItalic] = options.italic;
    if (options.applyTextColor)
    {
        // Red, green and blue are assigned one by one, which leaves anything else in the colour
        // record as it was.
        fFontSpec.Color.red = options.textColor.red;
        fFontSpec.Color.green = options.textColor.green;
        fFontSpec.Color.blue = options.textColor.blue;
    }
    if (options.applyBackground)
    {
        SetBackgroundTransparent(options.transparent);
        fBackgroundColor = options.backgroundColor;
    }
    EnableBroadcasting();
}

void GUIConstant::CopyFromMostRecentlyCreated(GUIObject* source)
{
    auto* other = dynamic_cast<GUIConstant*>(source);
    OSAssert(other != nullptr, "GUIConstant", "CopyFromMostRecentlyCreated", __LINE__);
    if (other != nullptr && other != this)
        SetSGUIConstantDlgOptions(other->GetSGUIConstantDlgOptions());
}

int GUIConstant::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgDebugDump:
        DebugTrace();
        return 0;
    case kMsgUserParameterRenamed:
    {
        // The pair holds the old name first and the new one second. Controls showing another
        // parameter ignore the message.
        const auto* names = static_cast<const std::pair<cppstring, cppstring>*>(data);
        if (names != nullptr && names->first == m_constantName)
        {
            m_constantName = names->second;
            XInvalidate();
        }
        return 0;
    }
    case kMsgSetUpNewObject:
        ChooseParameter();
        return 0;
    case kMsgWriteYourself:
        WriteToXMBLStream(static_cast<std::wostream*>(data));
        return 0;
    case kMsgAboutToDelete:
    case kMsgLocalEditDone:
        StopLocalEdit(true);
        return 0;
    case kMsgUndoRecorded:
        // Clearing the key makes the next step record its own undo, even if it repeats the
        // previous key.
        m_lastStepKey = 0;
        return 0;
    case kMsgDeselectAndEndEdit:
        SetSelected(false);
        StopLocalEdit(true);
        return 0;
    case kMsgPageKey:
        // The result is 1 when the key was used and 0 when it was not or when no key was passed.
        return data != nullptr && XKeyDown(*static_cast<const int32_t*>(data)) ? 1 : 0;
    case kMsgUserParametersChanged:
    {
        GDocument* document = GetAppDocument();
        GUserParameter parameter;
        // If the shown parameter no longer exists, the control switches to the first one. With an
        // empty list it keeps its name and shows the general texts. A rename therefore has to
        // reach the control through its own message, or the old name would not be found here and
        // the control would change parameters.
        if (document != nullptr && !document->UserParameters.empty() &&
            !document->GetUserParameter(m_constantName, &parameter))
            m_constantName = document->UserParameters.front().Name;
        XInvalidate();
        return 0;
    }
    case kMsgConstantSpinUpTick:
        XKeyDown(kPageKeyUp);
        return 0;
    case kMsgConstantSpinDownTick:
        XKeyDown(kPageKeyDown);
        return 0;
    default:
        return GUIObject::Message(message, data);
    }
}

void GUIConstant::DebugTrace()
{
    GUIObject::DebugTrace();
    Trace(L"    Constant name: " + m_constantName + L"\r" + L"    Font name: " + fFontSpec.Name + L" size " +
          ConvertLongToString(fFontSpec.Size) + L" Text Color " + ColorToText(fFontSpec.Color) + L"\r" +
          L"    Bold " + (fFontSpec.IsBold() ? L"1" : L"0") + L" Italic " + (fFontSpec.IsItalic() ? L"1" : L"0") +
          L"\r");
}

void GUIConstant::WriteToXMBLStream(std::wostream* stream)
{
    // Like every other object, the control writes only while WriteOn is set.
    if (!WriteOn || stream == nullptr)
        return;
    WriteStartTag(stream, kTagPageConstant, true);
    GUIObject::WriteToXMBLStream(stream);
    // The name is escaped on writing and ProcessTag unescapes it, so the two must stay a matching
    // pair for names with special characters to survive a save and reload.
    WriteValueTag(stream, kTagConstantConstantName, EscapeTagTextIfNeeded(m_constantName));
    WriteValueTag(stream, kTagConstantBackgroundColor, ColorToText(fBackgroundColor));
    WriteEndTag(stream, kTagPageConstant, true);
}

bool GUIConstant::ProcessTag(GFileIO* reader, int tag)
{
    switch (tag)
    {
    case kTagConstantConstantName:
    {
        // The silent scope lasts until the return, so it covers the assignment of the name as it
        // is read.
        StSilentBroadcast silent(this);
        m_constantName = UnescapeCharacters(reader->GetTagContent(tag));
        return true;
    }
    case kTagConstantBackgroundColor:
    {
        StSilentBroadcast silent(this);
        fBackgroundColor = ColorFromText(reader->GetTagContent(tag));
        return true;
    }
    default:
        return GUIObject::ProcessTag(reader, tag);
    }
}
