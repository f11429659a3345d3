/*
 * Turns each incoming value into text with AppendMeterValue and stops there when the text equals
 * the one already shown. A changed text goes on to CheckAlarm and then to a repaint of the value's
 * half of the box or of the whole meter. XDrawSelf records the font size and line layout it used,
 * and GetValueTextBox relies on that record, so a partial repaint is possible only after a full
 * drawing. The dialog, copying from another meter and construction share one options record, while
 * the stream sets the same fields tag by tag.
 */
#include "core/pageobjects/GUIDigitalMeter.h"

#include <algorithm>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/drawing/GDrawing.h"
#include "core/objects/GFileIO.h"
#include "core/dialogs/GInlineHelpers.h"
#include "core/objects/GStdTypes.h"
#include "core/objects/GStreamText.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/resources/GUnitConversions.h"
#include "core/foundation/GUtils.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXDrawing.h"
#include "core/drawing/GXStPen.h"

namespace
{
constexpr int kMsgPageArranged = 101;

// The colour is looked up at the first call and then kept, so the lookup does not run while the
// program's globals are still being constructed.
const GColor& Black()
{
    static const GColor black = GetStandardColor(46);
    return black;
}

const GColor& White()
{
    static const GColor white = GetStandardColor(41);
    return white;
}

}  // namespace

// Text is added to the end of out and what is already there stays, which lets SetColumnValue reuse
// one buffer. A null column or a NaN or infinite value adds nothing.
void AppendMeterValue(const GColumn* column, double value, cppstring& out)
{
    if (column == nullptr || !std::isfinite(value))
        return;
    if (column->IsTimeOfDay())
    {
        // The stored units tell what the number counts. With minutes, 1.51 becomes 90.6 seconds
        // and is floored to 90, so the clock does not run ahead of the value.
        const int32_t unit = GetTimeUnitFromAbbreviation(column->GetStoredUnits());
        const double seconds = std::floor(ConvertTimeUnitsToSeconds(value, unit));
        // Limited to the int32_t range first, because converting a double outside that range to an
        // integer is undefined.
        const double clamped = std::max(-2147483647.0, std::min(2147483647.0, seconds));
        out += ConvertToTimeOfDayFormat(int32_t(clamped), column->timeOfDayFormat, column->startTime, true);
        return;
    }
    if (column->GetDataType() == kColumnDataText)
    {
        // For a text column the value is a row index. 2.9 is cut to 2 and shows the third cell; a
        // negative row or one at or past the cell count adds nothing.
        const double n = std::trunc(value);
        if (n >= 0.0 && n < double(column->GetCellCount()))
            out += column->GetCellText(uint32_t(n), false);
        return;
    }
    const int mode = GetNumberFormatMode(column->GetPrecisionDecimal(), column->forceScientific);
    AppendRealToString(value, column->GetPrecision(), mode, out);
}

cppstring FormatMeterValue(const GColumn* column, double value)
{
    cppstring text;
    AppendMeterValue(column, value, text);
    return text;
}

// Two passes over the list, so a full-name match near the end still wins over a plain-name match
// near the start. Both passes compare whole strings.
cppstring FindColumnDisplayName(const std::vector<cppstring>& names, const GColumn* column)
{
    if (column == nullptr)
        return cppstring();
    const cppstring full = column->GetFullName();
    for (const cppstring& name : names)
        if (name == full)
            return name;
    for (const cppstring& name : names)
        if (name == column->GetName())
            return name;
    return cppstring();
}

// All the apply flags start as true, so passing a fresh record to SetSGUIDigitalMeterDlgOptions
// resets a meter completely, including its column, since columnName is empty.
SGUIDigitalMeterDlgOptions::SGUIDigitalMeterDlgOptions()
    : columnNames(GetAppColumnNameList()), backgroundColor(GetStandardColor(41))
{
    GFontSpec font;
    SetDefaultFontSpec(font, false);
    fontName = font.Name;
    bold = font.IsBold();
    italic = font.IsItalic();
}

GUIDigitalMeter::GUIDigitalMeter(GStdObject* parent) : GUIMeter(kStdTypePageDigitalMeter, parent)
{
    fFontSpec.Justification = kJustifyCenter;
    // The defaults come from the same record and setter the dialog uses, so a new meter and a
    // reset one cannot drift apart.
    SetSGUIDigitalMeterDlgOptions(SGUIDigitalMeterDlgOptions());
    InitElementAreas();
    SetDefaultBounds();
    EnableBroadcasting();
}

GUIDigitalMeter::~GUIDigitalMeter() = default;

cppstring GUIDigitalMeter::GetRMBMenuName() const { return GetStringByKey(L"IDSX_RMB_METER"); }

void GUIDigitalMeter::SetValue(double value) { SetColumnValue(value, GetColumn()); }

void GUIDigitalMeter::SetColumnValue(double value, GColumn* column)
{
    // Stored before the column test, so the number is kept even while there is no column to format
    // it with.
    m_value = value;
    if (column == nullptr)
        return;
    // Formatted into the text kept from the last change, so that neither
    // buffer is made anew at each value.
    fFormatted.clear();
    AppendMeterValue(column, value, fFormatted);
    // Different numbers can read the same: 3.1401 and 3.1402 at two decimals are both 3.14, and
    // then nothing is painted.
    if (fFormatted == m_valueText)
        return;
    m_valueText.swap(fFormatted);
    // The state from before the test. When the alarm switches, the fill and text colours of the
    // whole box change, so painting the value's line alone would leave the name in the old
    // colours.
    const bool alarm = m_alarmOn;
    CheckAlarm();
    // Only the value's line changes while the alarm and the layout stay; a
    // drawing that finds the text size changed draws the whole meter.
    const GRealRect box = GetValueTextBox();
    if (alarm != m_alarmOn || box.IsEmpty() || NeedsRedraw() || !HasOffscreenBitmap())
        XInvalidate();
    else
        XInvalidateArea(box);
}

GRealRect GUIDigitalMeter::GetValueTextBox() const
{
    // Layout 0 is the two-line one, the only one in which the value has a part of the box to
    // itself. A drawn size of 0 means the last drawing showed no text.
    if (m_textLayout != 0 || fDrawnFontSize <= 0 || fDrawnOneLine)
        return GRealRect();
    const GRealRect r = GetContentAreaRect();
    if (r.IsEmpty())
        return GRealRect();
    const GRealRect bounds = GetXBounds();
    // The lower half of the content area, moved from object to page coordinates. With the meter's
    // top at 2.0 and a content area from 0 to 1.0, the box runs from 2.5 to 3.0.
    return GRealRect(bounds.left + r.left, bounds.top + r.top + r.GetHeight() / 2.0, bounds.left + r.right,
                     bounds.top + r.bottom);
}

// The limit itself counts as reached. The bell rings only on the change from off to on: with a
// limit of 50 and the alarm set for above, the values 49, 50, 51 ring once, at 50, and a later 49
// arms it again. A NaN value fails both comparisons and turns the alarm off.
void GUIDigitalMeter::CheckAlarm()
{
    if (!m_alarmEnabled)
        return;
    const bool condition = m_alarmAbove ? m_value >= m_alarmValue : m_value <= m_alarmValue;
    if (m_alertSound && condition && !m_alarmOn)
        OSBeep();
    m_alarmOn = condition;
}

// Returns either no lines or exactly two, name first; XDrawSelf tests for two before it indexes
// them.
std::vector<cppstring> GUIDigitalMeter::GetDisplayLines() const
{
    std::vector<cppstring> lines;
    GColumn* column = GetColumn();
    if (column == nullptr)
        return lines;
    lines.push_back(m_useShortName ? column->GetShortName() : column->GetName());
    cppstring second = m_valueText + GetStringByKey(L"IDSX_SPACE");
    // A time of day is already written out as a clock time, so the column's units would be wrong
    // behind it.
    if (!column->IsTimeOfDay())
        second += column->GetUnits();
    lines.push_back(second);
    return lines;
}

// Keeps the text readable on whatever fills the box. In an alarm, coloured text turns white and
// black text stays black unless the background is black as well. Without one, text in the
// background's own colour turns white, or black on a white background.
GColor GUIDigitalMeter::GetTextColor() const
{
    GColor c = Black();
    const GColumn* column = GetColumn();
    if (!m_blackText && column != nullptr)
        c = column->GetColor();
    if (m_alarmOn && ColorsDiffer(c, Black()))
        return White();
    if (ColorsEqual(c, fBackgroundColor))
    {
        if (ColorsDiffer(fBackgroundColor, White()) || m_alarmOn)
            return White();
        return Black();
    }
    return c;
}

// The alarm fill must differ from the normal one to be noticed. A background that is already red,
// by its index or by strong red with weak green and blue, therefore gets standard colour 27 in
// place of colour 2.
GColor GUIDigitalMeter::GetFillColor() const
{
    if (!m_alarmOn)
        return fBackgroundColor;
    const GColor& b = fBackgroundColor;
    const bool red = b.index == 2 || (b.red > 0xCCCB && b.green <= 0x3333 && b.blue <= 0x3333);
    return GetStandardColor(red ? 27 : 2);
}

void GUIDigitalMeter::XDrawSelf(GXDrawingContext* context)
{
    const GRealRect r = GetContentAreaRect();
    // An alarm fills the box even when the background is transparent, as there would otherwise be
    // no colour change to see.
    if (!IsBackgroundTransparent() || m_alarmOn)
    {
        GXStPen pen(context, Black(), 0.0, 1, GetFillColor(), 0);
        pen.OSRectangle(r);
    }
    const std::vector<cppstring> lines = GetDisplayLines();
    if (lines.size() != 2)
    {
        // Marks that no text is on screen, which makes GetValueTextBox return an empty box and the
        // next value repaint the whole meter.
        fDrawnFontSize = 0;
        return;
    }
    GFontSpec font = GetScaledFontSpec(context);
    const GColor text = GetTextColor();
    font.Color.red = text.red;
    font.Color.green = text.green;
    font.Color.blue = text.blue;
    // The layout goes in as a request, where 2 leaves the choice open, and the result tells which
    // one was used. The fitted size is read back from font.Size below.
    const bool oneLine = XDrawTwoStringsScaledToFit(context, r, lines[0], lines[1], font, m_textLayout);
    // Fixed only once there is a value to measure. Settled on an empty text, the layout would be
    // chosen without the room the digits need; once fixed, it stays the same while the digits
    // change.
    if (!m_valueText.empty())
        m_textLayout = oneLine ? 1 : 0;
    const bool changed = font.Size != fDrawnFontSize || oneLine != fDrawnOneLine;
    fDrawnFontSize = font.Size;
    fDrawnOneLine = oneLine;
    // When only the value's area was being repainted, the name still stands in the old size or
    // place, so a new size or layout asks for a full drawing.
    if (changed && IsRedrawingArea())
        XInvalidate();
}

void GUIDigitalMeter::XBoundsChanged(const GRealRect& oldBounds, const GRealRect& newBounds)
{
    GUIMeter::XBoundsChanged(oldBounds, newBounds);
    // Moving the meter keeps its layout; only a new width or height lets the next drawing choose
    // again.
    if (oldBounds.GetWidth() != newBounds.GetWidth() || oldBounds.GetHeight() != newBounds.GetHeight())
        m_textLayout = 2;
}

cppstring GUIDigitalMeter::GetJAWSString()
{
    cppstring text = GUIObject::GetJAWSString();
    for (const cppstring& line : GetDisplayLines())
        text += line + L"|";
    return text;
}

// The record's constructor has already filled columnNames, so the column's name is picked from
// that list and matches an entry the dialog can select. It is empty without a column.
SGUIDigitalMeterDlgOptions GUIDigitalMeter::GetSGUIDigitalMeterDlgOptions()
{
    SGUIDigitalMeterDlgOptions options;
    options.columnName = FindColumnDisplayName(options.columnNames, GetColumn());
    options.blackText = m_blackText;
    options.backgroundColor = fBackgroundColor;
    options.transparent = IsBackgroundTransparent();
    options.fontName = fFontSpec.Name;
    options.bold = fFontSpec.IsBold();
    options.italic = fFontSpec.IsItalic();
    options.alarmEnabled = m_alarmEnabled;
    options.alarmAbove = m_alarmAbove;
    options.alarmValue = m_alarmValue;
    options.alertSound = m_alertSound;
    options.shortName = m_useShortName;
    return options;
}

// Fields whose apply flag is clear keep their values. Broadcasting is off while the fields change
// and comes back before the alarm test and the repaint.
void GUIDigitalMeter::SetSGUIDigitalMeterDlgOptions(const SGUIDigitalMeterDlgOptions& options)
{
    DisableBroadcasting();
    if (options.applyColumn)
    {
        // An empty name removes the column, whereas a name that finds no column leaves the current
        // one in place.
        if (options.columnName.empty())
            SetColumnID(0);
        else if (GApplicationBrain* brain = GetAppBrain())
        {
            GDataWorld* world = brain->GetDataWorld();
            auto* column = world != nullptr ? dynamic_cast<GColumn*>(world->FindDataObjectByFullName(options.columnName))
                                            : nullptr;
            if (column != nullptr)
                SetColumnID(column->GetID());
        }
    }
    if (options.applyBlackText)
        m_blackText = options.blackText;
    if (options.applyBackground)
    {
        SetBackgroundTransparent(options.transparent);
        fBackgroundColor = options.backgroundColor;
    }
    if (options.applyFontName)
        fFontSpec.SetFontName(options.fontName);
    if (options.applyBold)
        fFontSpec.Styles[kFontStyleBold] = options.bold;
    if (options.applyItalic)
        fFontSpec.Styles[kFontStyleItalic] = options.italic;
    if (options.applyAlarmEnabled)
    {
        m_alarmEnabled = options.alarmEnabled;
        // CheckAlarm returns at once while the alarm is disabled and would leave the flag set, so
        // the alarm colours would stay. It is cleared here for that reason.
        if (!m_alarmEnabled)
            m_alarmOn = false;
    }
    if (options.applyAlarmAbove)
        m_alarmAbove = options.alarmAbove;
    if (options.applyAlarmValue)
        m_alarmValue = options.alarmValue;
    if (options.applyAlertSound)
        m_alertSound = options.alertSound;
    if (options.applyShortName)
        m_useShortName = options.shortName;
    EnableBroadcasting();
    // Font, name and column may all have changed the text's width, so one line or two is decided
    // anew. The alarm is tested only now, when its limit, direction and switch are all in place.
    m_textLayout = 2;
    CheckAlarm();
    SetNeedsRedraw();
    OS_XInvalidate();
}

void GUIDigitalMeter::CopyFromMostRecentlyCreated(GUIObject* source)
{
    auto* other = dynamic_cast<GUIDigitalMeter*>(source);
    OSAssert(other != nullptr, "GUIDigitalMeter", "CopyFromMostRecentlyCreated", __LINE__);
    // A source of another class, or the meter itself, changes nothing.
    if (other == nullptr || other == this)
        return;
    ApplyKeepingOwnColumn([this, other] { SetSGUIDigitalMeterDlgOptions(other->GetSGUIDigitalMeterDlgOptions()); });
}

int GUIDigitalMeter::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgDebugDump:
        DebugTrace();
        return 0;
    case kMsgColumnOptionsChanged:
    case kMsgDataObjectNameChanged:
    case kMsgPageArranged:
        // These events can alter the length of the name or units or the room for them, so the
        // layout is chosen again before the base class handles the message.
        m_textLayout = 2;
        return GUIMeter::Message(message, data);
    case kMsgUnitsConverted:
    {
        const auto* record = static_cast<const GUnitsChangeRecord*>(data);
        if (record == nullptr || record->conversion == nullptr)
            return 0;
        // Acts only on this meter's own column and only while the units flag is set. Clearing the
        // flag keeps a second record from converting the limit twice. With a conversion of 1.8x +
        // 32, a limit of 100 becomes 212.
        if (m_unitsChanged && record->columnID == m_columnID)
        {
            m_unitsChanged = false;
            m_textLayout = 2;
            m_alarmValue = EvaluateModelAtX(*record->conversion, m_alarmValue);
            XInvalidate();
        }
        return 0;
    }
    case kMsgWriteYourself:
        WriteToXMBLStream(static_cast<std::wostream*>(data));
        return 0;
    default:
        return GUIMeter::Message(message, data);
    }
}

void GUIDigitalMeter::DebugTrace()
{
    GUIMeter::DebugTrace();
    Trace(cppstring());
}

void GUIDigitalMeter::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn || stream == nullptr)
        return;
    WriteStartTag(stream, kTagPageMeter, true);
    // The base class writes its tags inside this element, and ProcessTag mirrors that by passing
    // on each tag it does not know.
    GUIMeter::WriteToXMBLStream(stream);
    WriteFlagTag(stream, kTagMeterUseShortName, m_useShortName);
    WriteFlagTag(stream, kTagMeterDisplayBlackText, m_blackText);
    WriteFlagTag(stream, kTagMeterAlarmEnabled, m_alarmEnabled);
    WriteFlagTag(stream, kTagMeterAlarmAbove, m_alarmAbove);
    WriteValueTag(stream, kTagMeterAlarmValue, StreamRealText(stream, m_alarmValue));
    WriteFlagTag(stream, kTagMeterAlertSound, m_alertSound);
    WriteEndTag(stream, kTagPageMeter, true);
}

bool GUIDigitalMeter::ProcessTag(GFileIO* reader, int tag)
{
    // The yes/no tags differ only in their target field, so the switch picks the field and one
    // shared line below reads it. Only the number 1 means true.
    bool* flag = nullptr;
    switch (tag)
    {
    case kTagMeterUseShortName:
        flag = &m_useShortName;
        break;
    case kTagMeterDisplayBlackText:
        flag = &m_blackText;
        break;
    case kTagMeterAlarmEnabled:
        flag = &m_alarmEnabled;
        break;
    case kTagMeterAlarmAbove:
        flag = &m_alarmAbove;
        break;
    case kTagMeterAlertSound:
        flag = &m_alertSound;
        break;
    case kTagMeterAlarmValue:
    {
        StSilentBroadcast silent(this);
        const double value = ConvertStringToReal(reader->GetTagContent(tag));
        // A limit that does not parse to a finite number leaves the earlier one standing.
        if (std::isfinite(value))
            m_alarmValue = value;
        return true;
    }
    default:
        return GUIMeter::ProcessTag(reader, tag);
    }
    StSilentBroadcast silent(this);
    *flag = ConvertStringToInt(reader->GetTagContent(tag)) == 1;
    return true;
}
