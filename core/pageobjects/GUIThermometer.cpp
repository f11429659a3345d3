/*
 * Shows a column's value as mercury in a glass, with a left scale in the column's units and an
 * optional right scale in a chosen temperature unit. The left limits lead: a change on the right
 * is converted and sent through the left setters, which convert it back for the right.
 * ResizeElementAreas builds the areas, ticks and glass polygon that drawing and partial repainting
 * read, so layout must come first. A graph among the Y links supplies the range and, when the two
 * line up on the page, the vertical span of the scales.
 */
#include "core/pageobjects/GUIThermometer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/drawing/GDrawing.h"
#include "core/objects/GFileIO.h"
#include "core/collection/GMBLBrain.h"
#include "core/sensors/GMBLSensor.h"
#include "core/objects/GStdTypes.h"
#include "core/pages/GPage.h"
#include "core/objects/GStreamText.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/pageobjects/GUIDigitalMeter.h"
#include "core/pageobjects/GUIGauge.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/resources/GUnitConversions.h"
#include "core/foundation/GUtils.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXDrawing.h"
#include "core/drawing/GXDrawingContext.h"
#include "core/drawing/GXStPen.h"
#include "core/drawing/GXStTextPen.h"

const wchar_t kAreaThermometerColumnName[] = L"GXE_ThermometerColumnName";
const wchar_t kAreaThermometerStem[] = L"GXE_ThermometerStem";
const wchar_t kAreaThermometerBulb[] = L"GXE_ThermometerBulb";

namespace
{
constexpr int kMsgPlotArea = 252;
constexpr double kThermometerKelvinOffset = 273.15;

GColumn* FindThermometerColumn(const cppstring& name)
{
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    // No application brain, no data world, no such name and an object that is not a column all
    // give null, and the options setter then leaves the current column alone.
    return world != nullptr ? dynamic_cast<GColumn*>(world->FindDataObjectByFullName(name)) : nullptr;
}

void MakeBodyArea(GXElementArea& area)
{
    area.priority = 2;
    area.cursorKind = kCursorMove;
    area.handleCode = -1;
}

// A scale without a name gives empty text, which XDrawSelf takes as nothing to draw.
cppstring ScaleName(int32_t scale)
{
    switch (scale)
    {
    case kTemperatureScaleCelsius:
        return GetStringByKey(L"IDSX_SENSORMAP_UNITS_CELSIUS");
    case kTemperatureScaleFahrenheit:
        return GetStringByKey(L"IDSX_SENSORMAP_UNITS_FARENHEIT");
    case kTemperatureScaleKelvin:
        return GetStringByKey(L"IDSX_SENSORMAP_UNITS_KELVIN");
    default:
        return cppstring();
    }
}

double Leniency()
{
    const double value = ConvertStringToReal(GetStringByKey(L"IDSX_THERMOMETER_TO_GRAPH_LINK_LENIENCY"));
    // Text that does not convert to a finite number falls back to 0.05.
    return std::isfinite(value) ? value : 0.05;
}
}  // namespace

double ConvertTemperature(int32_t from, int32_t to, double v)
{
    // Equal scales return the value untouched, without the rounding a trip through Celsius could
    // add. An unknown scale on either side also leaves the number as it is, so a column without
    // temperature units shows the same figures on both sides.
    if (from == to || from == kTemperatureScaleNone || to == kTemperatureScaleNone)
        return v;
    // Conversion goes through Celsius, so each scale needs just one formula in and one out. For
    // example, 212 Fahrenheit becomes 180 * 0.5556 = 100 Celsius and then 373.15 kelvin.
    double celsius = v;
    if (from == kTemperatureScaleFahrenheit)
        celsius = (v - 32.0) * 0.5555555555555556;
    else if (from == kTemperatureScaleKelvin)
        celsius = v - kThermometerKelvinOffset;
    switch (to)
    {
    case kTemperatureScaleFahrenheit:
        return celsius * 1.8 + 32.0;
    case kTemperatureScaleKelvin:
        return celsius + kThermometerKelvinOffset;
    default:
        return celsius;
    }
}

int32_t GetTemperatureScaleOfUnits(const cppstring& units)
{
    // The match is exact and against the string table's texts, so units spelled in another way
    // count as no temperature scale.
    if (units.empty())
        return kTemperatureScaleNone;
    if (units == GetStringByKey(L"IDSX_SENSORMAP_UNITS_FARENHEIT"))
        return kTemperatureScaleFahrenheit;
    if (units == GetStringByKey(L"IDSX_SENSORMAP_UNITS_CELSIUS"))
        return kTemperatureScaleCelsius;
    if (units == GetStringByKey(L"IDSX_SENSORMAP_UNITS_KELVIN"))
        return kTemperatureScaleKelvin;
    return kTemperatureScaleNone;
}

SGUIThermometerDlgOptions::SGUIThermometerDlgOptions()
{
    GApplicationBrain* brain = GetAppBrain();
    if (GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr)
        columnNames = world->GetColumnNameList();
}

// --- Construction --------------------------------------------------------------------------------

GUIThermometer::GUIThermometer(GStdObject* parent) : GUIMeter(kStdTypePageThermometer, parent)
{
    // The bulb has 30 arc points and a closing one; the glass has 10 points for the rounded top,
    // the same 30 and a closing one. Layout and drawing index these fixed sizes directly.
    m_bulbPolygon.resize(31);
    m_glassPolygon.resize(41);
    for (GAxis* axis : {&m_axis, &m_secondScale})
    {
        axis->min = axis->defaultMin = 0.0;
        axis->max = axis->defaultMax = 100.0;
        axis->isVertical = true;
        axis->owner = this;
    }
    m_secondScale.ticksOnFarSide = true;
    SetSGUIThermometerDlgOptions(SGUIThermometerDlgOptions());
    fBackgroundColor = GetStandardColor(42);
    // Applying the options also ran ApplyAxisSettings on the limits, so both scales are put back
    // to 0 to 100 whatever that left.
    for (GAxis* axis : {&m_axis, &m_secondScale})
    {
        axis->min = axis->defaultMin = 0.0;
        axis->max = axis->defaultMax = 100.0;
    }
    InitElementAreas();
    MakeBodyArea(Area(kAreaThermometerColumnName));
    MakeBodyArea(Area(kAreaThermometerStem));
    MakeBodyArea(Area(kAreaThermometerBulb));
    // The two names keep the areas of the left and right scales apart in the one shared map.
    InitializeAxisElementAreas(m_axis, &fAreas, L"Left");
    InitializeAxisElementAreas(m_secondScale, &fAreas, L"Right");
    SetDefaultBounds();
    EnableBroadcasting();
}

GUIThermometer::~GUIThermometer()
{
    StopLocalEdit(true);
    // This has to run while the bounds, links and page are still available, as they tell which
    // graph to widen and by how much.
    GiveSpaceBack();
}

void GUIThermometer::GiveSpaceBack()
{
    GUIGraph2D* graph = GetLinkedGraph();
    GPage* page = GetOwningPage();
    // Space is returned only to a graph on the same page.
    if (graph == nullptr || page == nullptr || graph->GetOwningPage() != page)
        return;
    const GRealRect t = GetXBounds();
    // The width plus a gap of 0.05 is what the neighbours shift by. A thermometer 1.2 wide gives
    // 1.25, so a graph whose left edge is at 3 then starts at 1.75.
    const double w = t.GetWidth() + 0.05;
    const GRealRect g = graph->GetXBounds();
    for (uint32_t id : GetYLinkIDs())
    {
        auto* other = dynamic_cast<GUIThermometer*>(FindObjectByID(id));
        if (other == nullptr || other == this || other->GetOwningPage() != page)
            continue;
        GRealRect b = other->GetXBounds();
        // Linked thermometers standing between this one and the graph move left to close the gap.
        // Those further left stay where they are.
        if (b.left < g.left && b.left >= t.right)
        {
            b.Offset(-w, 0.0);
            other->SetXBoundsAtLeastMinimum(b, false);
        }
    }
    graph->SetXBoundsAtLeastMinimum(GRealRect(g.left - w, g.top, g.right, g.bottom), false);
}

cppstring GUIThermometer::GetRMBMenuName() const { return GetStringByKey(L"IDSX_RMB_THERMOMETER"); }

int32_t GUIThermometer::GetColumnScale() const
{
    GColumn* column = GetColumn();
    // Without a column the scale is none, and ConvertTemperature then passes values through
    // unchanged.
    return column != nullptr ? GetTemperatureScaleOfUnits(column->GetUnits()) : kTemperatureScaleNone;
}

// The Y links can hold thermometers as well as graphs, so the list is searched for the first
// graph.
GUIGraph2D* GUIThermometer::GetLinkedGraph()
{
    for (uint32_t id : GetYLinkIDs())
        if (auto* graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(id)))
            return graph;
    return nullptr;
}

// --- Range ---------------------------------------------------------------------------------------

void GUIThermometer::SetAxisMin(double value, bool broadcast)
{
    value = LimitMeterAxisValue(value);
    // The comparison uses the limited value. A limit that comes back unchanged from a linked
    // object ends here and is not broadcast again.
    if (value == m_axis.min)
        return;
    m_axis.min = value;
    // The right scale is recomputed from the limited left value: with a Celsius column and
    // Fahrenheit on the right, 0 gives 32.
    m_secondScale.min = ConvertTemperature(GetColumnScale(), m_secondAxis, value);
    // The 2 marks a minimum; SetAxisMax sends 3 for a maximum.
    if (broadcast)
        BroadcastAxisLimit(this, 2, value);
    XInvalidate();
}

void GUIThermometer::SetAxisMax(double value, bool broadcast)
{
    value = LimitMeterAxisValue(value);
    if (value == m_axis.max)
        return;
    m_axis.max = value;
    m_secondScale.max = ConvertTemperature(GetColumnScale(), m_secondAxis, value);
    if (broadcast)
        BroadcastAxisLimit(this, 3, value);
    XInvalidate();
}

void GUIThermometer::SetSecondAxisMin(double value)
{
    if (value == m_secondScale.min)
        return;
    m_secondScale.min = value;
    // The value goes through the left setter, which limits and broadcasts it and, when the left
    // limit changes, sets the right one again from the result.
    SetAxisMin(ConvertTemperature(m_secondAxis, GetColumnScale(), value), true);
}

void GUIThermometer::SetSecondAxisMax(double value)
{
    if (value == m_secondScale.max)
        return;
    m_secondScale.max = value;
    // A maximum of 212 on a Fahrenheit right scale becomes 100 for a Celsius column.
    SetAxisMax(ConvertTemperature(m_secondAxis, GetColumnScale(), value), true);
}

void GUIThermometer::SetLogAxis(bool log)
{
    if (log == m_axis.isLog)
        return;
    m_axis.isLog = log;
    m_secondScale.isLog = log;
    GAxisLogRecord record{1, log ? 1 : 0, GetID()};
    Broadcast(kMsgMeterAxisLog, &record);
    // A logarithmic scale has no place for zero or negative values, so such a minimum is raised to
    // 1.
    if (log && m_axis.min <= 0.0)
        SetAxisMin(1.0, true);
    // The right minimum can still be negative after that. With a Fahrenheit column at 1, a Celsius
    // right scale starts at about -17.2; raising it to 1 moves the left minimum to 33.8.
    if (log && m_secondScale.min <= 0.0)
        SetSecondAxisMin(1.0);
    XInvalidate();
}

void GUIThermometer::SetSecondAxis(int32_t scale)
{
    m_secondAxis = scale;
    // Converting needs the column's units. If the column cannot be found yet, the choice is kept
    // and marked as pending, and XDrawSelf tries again.
    if (GetColumn() != nullptr)
    {
        m_secondScale.min = ConvertTemperature(GetColumnScale(), scale, m_axis.min);
        m_secondScale.max = ConvertTemperature(GetColumnScale(), scale, m_axis.max);
    }
    else
        m_secondAxisPending = true;
}

void GUIThermometer::SetValue(double value)
{
    if (!ValueDiffers(value))
        return;
    // The old value is kept because the area to repaint depends on both levels.
    const double before = m_value;
    m_value = value;
    // The mercury is part of the picture: only the rows where it moved are
    // drawn again.
    GPage* page = GetOwningPage();
    // The whole object is repainted if a full redraw is already due, if there is no stored picture
    // to patch, or if there is no page to give the size of a pixel.
    if (NeedsRedraw() || !HasOffscreenBitmap() || page == nullptr)
    {
        XInvalidate();
        return;
    }
    const GRealRect box = GetMercuryChangeBox(before, value, page->GetDrawingContext()->DeviceToLogicalWidth(1.0));
    // An empty box means both values look the same, so nothing is repainted.
    if (!box.IsEmpty())
        XInvalidateArea(box);
}

// Gives the clamped mercury level and the number of points on the rounded top's right side that it
// covers. These are the rules of GetMercuryTop and XDrawMercury, and they must change together, or
// a partial repaint would miss rows that the drawing touches.
bool GUIThermometer::MercuryReach(double value, double* top, int* capPoints) const
{
    *top = 0.0;
    *capPoints = 0;
    if (!std::isfinite(value) || m_glassPolygon.size() < 10)
        return false;
    const GRealRect stem = AreaRect(kAreaThermometerStem);
    const double y = m_axis.ValueToCoordinate(value);
    if (!std::isfinite(y))
        return false;
    *top = std::min(std::max(y, m_glassPolygon[0].y), stem.bottom);
    // Coordinates grow downward, so a point at or below the level has a y no smaller than the
    // level's. The first five glass points climb from the right end of the rounded top, so
    // counting stops at the first one the mercury does not reach.
    while (*capPoints < 5 && m_glassPolygon[size_t(*capPoints)].y >= y)
        ++*capPoints;
    return true;
}

GRealRect GUIThermometer::GetMercuryChangeBox(double from, double to, double onePixel) const
{
    double tops[2] = {0.0, 0.0};
    int caps[2] = {0, 0};
    const bool shown[2] = {MercuryReach(from, &tops[0], &caps[0]), MercuryReach(to, &tops[1], &caps[1])};
    // Nothing changes on screen when neither value can be shown, or when both clamp to the same
    // level and cover as many points of the rounded top. Two values below the visible stem are
    // such a case.
    if (shown[0] == shown[1] && (!shown[0] || (tops[0] == tops[1] && caps[0] == caps[1])))
        return GRealRect();
    const GRealRect stem = AreaRect(kAreaThermometerStem);
    // Without a usable pixel size or stem the changed rows cannot be worked out, so the whole
    // object is taken.
    if (!std::isfinite(onePixel) || stem.IsEmpty())
        return GetXBounds();
    // The glass's rounded top is as wide as the stem.
    double high = stem.bottom;
    double low = stem.top;
    for (int k = 0; k < 2; ++k)
        if (shown[k])
        {
            // A filled rounded top and the glass's outline over it reach its
            // highest point.
            high = std::min(high, caps[k] > 0 ? std::min(tops[k], m_glassPolygon[4].y) : tops[k]);
            low = std::max(low, tops[k]);
        }
    // Mercury that appears or vanishes changes the picture all the way down the stem, not just
    // between two levels.
    if (!shown[0] || !shown[1])
        low = stem.bottom;
    // For two levels at 0.8 and 1.1 below the rounded top, the box runs from 0.8 to 1.1 before it
    // is widened.
    GRealRect box(stem.left, high, stem.right, std::max(low, high));
    // The negative inset grows the box by two pixels on each side, to take in edges that are
    // blurred or rounded to a neighbouring pixel.
    box.InsetBy(-2.0 * onePixel);
    // Across the whole picture: a row's antialiased pixels come out as a
    // whole redraw makes them only when every edge in the row is drawn.
    const GRealRect bounds = GetXBounds();
    // Areas are relative to the object and the repaint works on the page, so the object's position
    // is added.
    box.Offset(bounds.left, bounds.top);
    box.left = bounds.left;
    box.right = bounds.right;
    return box;
}

bool GUIThermometer::AcceptsColumn(uint32_t columnID) const
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr)
        return false;
    // Only the primary column of a sensor that the collection brain lists as a temperature sensor
    // is accepted; without that brain no column is.
    const GMBLSensor* sensor = coordinator->GetSensorForPrimaryColumn(columnID);
    if (sensor == nullptr)
        return false;
    const std::vector<GMBLSensor*> temperatures = coordinator->GetTemperatureSensorPtrVector();
    return std::find(temperatures.begin(), temperatures.end(), sensor) != temperatures.end();
}

void GUIThermometer::SetRangeFromColumn()
{
    // A linked graph takes precedence over the sensor's range. If its axis has no positive span,
    // the limits stay as they are and the sensor is not asked.
    if (GUIGraph2D* graph = GetLinkedGraph())
    {
        if (graph->yAxis.max > graph->yAxis.min)
        {
            SetAxisMin(graph->yAxis.min, true);
            SetAxisMax(graph->yAxis.max, true);
        }
        return;
    }
    GColumn* column = GetColumn();
    GMBLBrain* coordinator = GetMBLBrain(false);
    // Columns that do not belong to a sensor keep the current range.
    if (column != nullptr && column->sensorColumn && coordinator != nullptr)
    {
        const std::pair<double, double> range = coordinator->GetColumnValueRange(column->GetID());
        SetAxisMin(range.first, true);
        SetAxisMax(range.second, true);
    }
}

void GUIThermometer::AlignWithLinkedGraph()
{
    GPage* page = GetOwningPage();
    for (uint32_t id : GetYLinkIDs())
    {
        auto* graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(id));
        if (graph == nullptr || graph->GetOwningPage() != page)
            continue;
        // The graph's old bounds are read once and used for both objects, because the graph is
        // moved first. A graph from 2.0 to 8.0 is cut to start at 3.2082, and the thermometer
        // takes 2.0 to 3.2.
        const GRealRect b = graph->GetXBounds();
        graph->SetXBoundsAtLeastMinimum(GRealRect(b.left + 1.2 + 0.41 * 0.02, b.top, b.right, b.bottom), false);
        SetXBoundsAtLeastMinimum(GRealRect(b.left, b.top, b.left + 1.2, b.bottom), false);
        // Only the first graph on this page makes room; further links are left alone.
        return;
    }
}

void GUIThermometer::HandleOptionsChanged()
{
    XInvalidate();
    // Linking comes first because SetRangeFromColumn prefers the range of a linked graph.
    LinkToGraphOfColumn();
    SetRangeFromColumn();
}

void GUIThermometer::HandleUserChangedUnits(const GUnitsChangeRecord* record)
{
    if (record == nullptr || record->conversion == nullptr || !m_unitsChanged)
        return;
    if (record->columnID != m_columnID && !IsColumnInYLinks(record->columnID))
        return;
    // The flag is cleared before converting, so a repeated message for the same change does not
    // convert the limits twice.
    m_unitsChanged = false;
    const double newMin = ConvertMeterLimit(m_axis.min, true, *record);
    const double newMax = ConvertMeterLimit(m_axis.max, false, *record);
    // The new limits are set without a broadcast, so linked objects are not sent values in the new
    // units from here.
    SetAxisMin(newMin, false);
    SetAxisMax(newMax, false);
}

// --- Options ----------------------------------------------------------------------------------

SGUIThermometerDlgOptions GUIThermometer::GetSGUIThermometerDlgOptions()
{
    SGUIThermometerDlgOptions options;
    GColumn* column = GetColumn();
    options.columnName = FindColumnDisplayName(options.columnNames, column);
    options.hideColumnName = m_hideColumnName;
    options.log = m_axis.isLog;
    options.min = m_axis.min;
    options.max = m_axis.max;
    options.secondAxis = m_secondAxis;
    options.units = column != nullptr ? column->GetUnits() : cppstring();
    return options;
}

void GUIThermometer::SetSGUIThermometerDlgOptions(const SGUIThermometerDlgOptions& options)
{
    DisableBroadcasting();
    if (options.applyColumn)
    {
        // An empty name detaches the column, while a name that is not found leaves it as it is.
        if (options.columnName.empty())
            SetColumnID(0);
        else if (GColumn* column = FindThermometerColumn(options.columnName))
        {
            if (column->GetID() != m_columnID)
            {
                SetColumnID(column->GetID());
                const std::vector<uint32_t> links = GetYLinkIDs();
                // Links belong to the previous column, so they are dropped before the range is
                // read; otherwise the old graph would still supply it.
                if (!links.empty())
                {
                    RemoveYLinkIDs(links);
                    SetRangeFromColumn();
                }
            }
        }
    }
    if (options.applyHideColumnName)
        m_hideColumnName = options.hideColumnName;
    // This follows the column change because the conversion depends on the new column's units.
    if (options.applySecondAxis)
        SetSecondAxis(options.secondAxis);
    // Limits that the record does not apply are read only now, so they include a range just taken
    // from the new column.
    const double lo = options.applyMin ? options.min : m_axis.min;
    const double hi = options.applyMax ? options.max : m_axis.max;
    const bool log = options.applyLog ? options.log : m_axis.isLog;
    // Broadcasting is on again before the axis settings are applied, so these can reach linked
    // objects.
    EnableBroadcasting();
    ApplyAxisSettings(lo, hi, log);
}

void GUIThermometer::CopyFromMostRecentlyCreated(GUIObject* source)
{
    auto* other = dynamic_cast<GUIThermometer*>(source);
    OSAssert(other != nullptr, "GUIThermometer", "CopyFromMostRecentlyCreated", __LINE__);
    if (other == nullptr || other == this)
        return;
    // The source's record also names its column, so it is applied inside the helper that lets this
    // thermometer keep its own.
    ApplyKeepingOwnColumn([this, other] { SetSGUIThermometerDlgOptions(other->GetSGUIThermometerDlgOptions()); });
}

// --- Messages and the stream -------------------------------------------------------------------

int GUIThermometer::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgDebugDump:
        DebugTrace();
        return 0;
    // Handled here without a repaint and not passed to GUIMeter.
    case kMsgCellsChanged:
        return 0;
    case kMsgPreferencesChanged:
        XInvalidate();
        return GUIMeter::Message(message, data);
    case kMsgPlotArea:
        XInvalidate();
        return 0;
    case kMsgAxisLimitChanged:
        HandleRangeChange(static_cast<const GAxisLimitRecord*>(data));
        return 0;
    case kMsgMeterAxisLog:
        HandleLogChange(static_cast<const GAxisLogRecord*>(data));
        return 0;
    case kMsgUnitsConverted:
        HandleUserChangedUnits(static_cast<const GUnitsChangeRecord*>(data));
        return 0;
    case kMsgWriteYourself:
        WriteToXMBLStream(static_cast<std::wostream*>(data));
        return 0;
    default:
        return GUIMeter::Message(message, data);
    }
}

void GUIThermometer::DebugTrace() { GUIMeter::DebugTrace(); }

void GUIThermometer::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn || stream == nullptr)
        return;
    WriteStartTag(stream, kTagPageThermometer, true);
    GUIMeter::WriteToXMBLStream(stream);
    WriteValueTag(stream, kTagMeterAxisMin, StreamRealText(stream, m_axis.min));
    WriteValueTag(stream, kTagMeterAxisMax, StreamRealText(stream, m_axis.max));
    WriteFlagTag(stream, kTagMeterHideColumnName, m_hideColumnName);
    WriteFlagTag(stream, kTagMeterLog, m_axis.isLog);
    // The right scale is written after the limits and the log flag, so that on reading,
    // SetSecondAxis converts limits that are already in place.
    WriteValueTag(stream, kTagMeterSecondAxis, ConvertLongToString(m_secondAxis));
    WriteEndTag(stream, kTagPageThermometer, true);
}

bool GUIThermometer::ProcessTag(GFileIO* reader, int tag)
{
    switch (tag)
    {
    case kTagBackgroundColor:
    case kTagMeterAxisMin:
    case kTagMeterAxisMax:
    case kTagMeterLog:
    case kTagMeterHideColumnName:
    case kTagMeterSecondAxis:
        break;
    // Tags of the base class leave before the content is read here, since GUIMeter reads it for
    // itself.
    default:
        return GUIMeter::ProcessTag(reader, tag);
    }
    StSilentBroadcast silent(this);
    const cppstring content = reader->GetTagContent(tag);
    switch (tag)
    {
    case kTagBackgroundColor:
        // The stored colour is read but not used; the background is always this standard colour.
        fBackgroundColor = GetStandardColor(42);
        break;
    case kTagMeterAxisMin:
        SetAxisMin(ConvertStringToReal(content), true);
        break;
    case kTagMeterAxisMax:
        SetAxisMax(ConvertStringToReal(content), true);
        break;
    case kTagMeterLog:
        SetLogAxis(ConvertStringToInt(content) == 1);
        break;
    case kTagMeterHideColumnName:
        m_hideColumnName = ConvertStringToInt(content) == 1;
        break;
    case kTagMeterSecondAxis:
        SetSecondAxis(ConvertStringToInt(content));
        break;
    default:
        break;
    }
    return true;
}

// --- Mouse and in-place edit ---------------------------------------------------------------------

GAxis* GUIThermometer::HitAxis()
{
    // The number is set by XMouseDown: 1 for the left scale, 2 for the right, 0 for neither. It
    // outlasts the mouse button, so an edit started on release still knows its scale.
    if (m_axisHit == 1)
        return &m_axis;
    if (m_axisHit == 2)
        return &m_secondScale;
    return nullptr;
}

void GUIThermometer::XMouseDown(const GXMouseEvent& event)
{
    m_axisHit = 0;
    m_axis.hitArea = kAxisHitNone;
    m_secondScale.hitArea = kAxisHitNone;
    // The left scale is tried first, and the right one can be hit only while it is shown.
    if (m_axis.XMouseDown(event.point))
        m_axisHit = 1;
    else if (m_secondAxis != 0 && m_secondScale.XMouseDown(event.point))
        m_axisHit = 2;
}

int32_t GUIThermometer::XMouseMoveWhileDown(const GXMouseEvent& event, const GRealPoint&, const GRealPoint&,
                                            bool firstMove)
{
    GAxis* axis = HitAxis();
    if (axis == nullptr)
        return 9;
    // One undo step is recorded on the first move, before any limit changes, so a whole drag is
    // undone at once.
    if (firstMove)
        if (GApplicationBrain* brain = GetAppBrain())
            brain->RecordComboUndo(GetStringByKey(L"IDSX_THERMOMETERCHANGE"), false, false);
    // NaN stands for a limit the axis did not change, and the finite tests below leave such a
    // limit alone.
    double newMin = std::numeric_limits<double>::quiet_NaN();
    double newMax = newMin;
    if (!axis->XMouseMoveWhileDown(event.point, newMin, newMax))
        return 9;
    if (m_axisHit == 1)
    {
        if (std::isfinite(newMin))
            SetAxisMin(newMin, true);
        if (std::isfinite(newMax))
            SetAxisMax(newMax, true);
    }
    else
    {
        if (std::isfinite(newMin))
            SetSecondAxisMin(newMin);
        if (std::isfinite(newMax))
            SetSecondAxisMax(newMax);
    }
    return 9;
}

void GUIThermometer::XMouseUp(const GXMouseEvent& event, const GRealPoint&, const GRealPoint&)
{
    GAxis* axis = HitAxis();
    // An edit opens only if the button is released in the active edit area of the scale that was
    // pressed.
    if (axis != nullptr && axis->IsPointInActiveEditArea(event.point))
        StartLocalEdit(cppstring());
}

bool GUIThermometer::ActivateLocalEdit(const cppstring&)
{
    GAxis* axis = HitAxis();
    // No scale was hit, so no edit opens.
    if (axis == nullptr)
        return false;
    cppstring text;
    return axis->ActivateLocalEdit(text);
}

void GUIThermometer::DeactivateLocalEdit(bool commit)
{
    GAxis* axis = HitAxis();
    if (axis == nullptr)
        return;
    double newMin = std::numeric_limits<double>::quiet_NaN();
    double newMax = newMin;
    // When the axis reports nothing to apply, no undo step is recorded and the limits stay.
    if (!axis->DeactivateLocalEdit(commit, newMin, newMax))
        return;
    if (GApplicationBrain* brain = GetAppBrain())
        brain->RecordComboUndo(GetStringByKey(L"IDSX_THERMOMETERCHANGE"), false, false);
    if (m_axisHit == 1)
    {
        if (std::isfinite(newMin))
            SetAxisMin(newMin, true);
        if (std::isfinite(newMax))
            SetAxisMax(newMax, true);
    }
    else
    {
        if (std::isfinite(newMin))
            SetSecondAxisMin(newMin);
        if (std::isfinite(newMax))
            SetSecondAxisMax(newMax);
    }
}

void GUIThermometer::XEditKey(int32_t code)
{
    // Escape discards the entry; Return and both Tab directions accept it.
    if (code == kPageKeyEscape)
        StopLocalEdit(false);
    else if (code == kPageKeyReturn || code == kPageKeyTab || code == kPageKeyBackTab)
        StopLocalEdit(true);
}

// --- Layout and drawing -----------------------------------------------------------------------

void GUIThermometer::SetXBounds(const GRealRect& bounds)
{
    GUIMeter::SetXBounds(bounds);
    // The flag makes the next SetValue repaint the whole object, since the stored picture no
    // longer fits the new bounds.
    SetNeedsRedraw();
    OS_XInvalidate();
}

GRealRect GUIThermometer::AreaRect(const wchar_t* name) const
{
    // A lookup with find adds no entry to the map, and an unknown name gives an empty rectangle.
    auto found = fAreas.find(name);
    return found != fAreas.end() ? found->second.rect : GRealRect();
}

void GUIThermometer::ResizeElementAreas(GXDrawingContext* context)
{
    for (GAxis* axis : {&m_axis, &m_secondScale})
    {
        axis->columnIDs = {m_columnID};
        // Ticks are worked out from the current limits before either scale is laid out, as the
        // layout below places them.
        ComputeAxisTicks(axis->min, axis->max, axis->ticks, axis->minorTickCount, axis->isLog, axis->tickColumnID);
    }
    GUIMeter::ResizeElementAreas(context);
    const double g = OSScaleLayoutLength(0.1);
    const GRealRect c = GetContentAreaRect();
    const double cx = (c.left + c.right) / 2.0;

    // A hidden title takes no room and leaves a gap of g above the stem. A visible one is as high
    // as its text and has no gap below it.
    GRealRect title(c.left, c.top, c.left, c.top);
    double gap = g;
    if (!m_hideColumnName)
    {
        const GColumn* column = GetColumn();
        // Without a column a sample word is measured, so the title line keeps its height; without
        // a context 0.2 is used.
        const cppstring sample = column != nullptr ? column->GetName() : cppstring(L"test");
        double height = 0.2;
        if (context != nullptr)
        {
            GXStTextPen pen(context, GetDefaultFontSpec(false));
            height = pen.OSGetStringExtent(sample).y;
        }
        title = GRealRect(c.left, c.top, c.right, c.top + height);
        gap = 0.0;
    }
    Area(kAreaThermometerColumnName).rect = title;
    // The bulb's box is 0.3 square and ends g above the content's bottom. The stem is 0.1 wide,
    // shares its centre line and reaches from the title to the bulb.
    const GRealRect bulb(cx - 0.15, c.bottom - 0.3 - g, cx + 0.15, c.bottom - g);
    Area(kAreaThermometerBulb).rect = bulb;
    const GRealRect stem(cx - 0.05, title.bottom + gap, cx + 0.05, bulb.top);
    Area(kAreaThermometerStem).rect = stem;

    double spanTop = stem.top;
    double spanBottom = stem.bottom;
    if (GUIGraph2D* graph = GetLinkedGraph())
    {
        const double l = Leniency();
        const GRealRect t = GetXBounds();
        const GRealRect gb = graph->GetXBounds();
        // The scales follow the graph's plot area only if the graph lies within the thermometer's
        // height, give or take the leniency, so that equal values sit at equal heights. With 0.05
        // and a thermometer bottom at 5.0, a graph ending at 5.04 passes and one ending at 5.10
        // does not.
        if (t.top - l <= gb.top && gb.bottom <= t.bottom + l)
        {
            // The plot area goes from the graph's coordinates to the page and from there into the
            // thermometer's own.
            const GRealRect data = RectFromPage(graph->RectToPage(graph->GetDataAreaRect()));
            spanTop = data.top;
            spanBottom = data.bottom;
        }
    }
    m_axis.ResizeElementAreas(GRealRect(c.left, spanTop, stem.left, spanBottom), context);
    const double t = m_axis.majorTickLength;
    const double clipTop = std::max(title.bottom, c.top);
    // Labels are clipped to the left of the ticks, and the ticks to the strip next to the stem, so
    // neither runs into the glass.
    m_axis.labelClipRect = GRealRect(c.left, clipTop, stem.left - t, c.bottom);
    m_axis.tickClipRect = GRealRect(stem.left - t, clipTop + 0.1, stem.left, stem.bottom);
    // Labels that would run into each other are left out, as on a graph's axes.
    m_axis.FitTicksToLabels(context);
    // A right scale that is switched off is laid out in an empty rectangle instead.
    if (m_secondAxis != 0)
    {
        m_secondScale.ResizeElementAreas(GRealRect(stem.right, spanTop, c.right, spanBottom), context);
        m_secondScale.labelClipRect = GRealRect(stem.right + t, clipTop, c.right, c.bottom);
        m_secondScale.tickClipRect = GRealRect(stem.right, clipTop, stem.right + t, stem.bottom);
        m_secondScale.FitTicksToLabels(context);
    }
    else
        m_secondScale.ResizeElementAreas(GRealRect(), context);

    // The glass: the stem's rounded top, then the bulb circle.
    const GRealPoint topCentre(cx, stem.top + 0.1);
    // Ten points in steps of 20 degrees run from the right end over the top to the left end. Point
    // 4, at 80 degrees, is as high as the arc gets, and point 9 - i mirrors point i; the mercury
    // code relies on both.
    for (int i = 0; i < 10; ++i)
    {
        const double a = double(i) * 20.0 * M_PI / 180.0;
        m_glassPolygon[size_t(i)] = GRealPoint(topCentre.x + 0.05 * std::cos(a), topCentre.y - 0.05 * std::sin(a));
    }
    const GRealPoint centre((bulb.left + bulb.right) / 2.0, (bulb.top + bulb.bottom) / 2.0);
    // The circle passes through the stem's two bottom corners, so the glass has no step there:
    // 0.05 across and 0.15 down give a radius of about 0.158.
    const double r = std::hypot(stem.right - centre.x, stem.bottom - centre.y);
    const double a1 = std::atan2(centre.y - stem.bottom, stem.left - centre.x);
    const double a2 = std::atan2(centre.y - stem.bottom, stem.right - centre.x);
    for (int i = 0; i < 30; ++i)
    {
        // The arc starts at the left corner, about 108.4 degrees, and sweeps some 323 degrees
        // round the bottom to the right corner at 71.6. It thus carries on from the left end of
        // the rounded top and leaves the stem's mouth open.
        const double a = a1 + double(i) * (2.0 * M_PI - (a1 - a2)) / 29.0;
        m_glassPolygon[size_t(10 + i)] = GRealPoint(centre.x + r * std::cos(a), centre.y - r * std::sin(a));
    }
    m_glassPolygon[40] = m_glassPolygon[0];
    for (int i = 0; i < 30; ++i)
        m_bulbPolygon[size_t(i)] = m_glassPolygon[size_t(10 + i)];
    // Closing the bulb's own polygon draws a straight line across the stem's mouth.
    m_bulbPolygon[30] = m_glassPolygon[10];
}

void GUIThermometer::XDrawSelf(GXDrawingContext* context)
{
    if (m_secondAxisPending)
    {
        // Cleared before the call, because SetSecondAxis raises it again while the column is still
        // missing; the next drawing then tries once more.
        m_secondAxisPending = false;
        SetSecondAxis(m_secondAxis);
    }
    const GRealRect c = GetContentAreaRect();
    XDrawBevelRect(context, c, true, fBackgroundColor, false);
    GColumn* column = GetColumn();
    if (!m_hideColumnName && column != nullptr)
    {
        GFontSpec font = GetDefaultFontSpec(false);
        font.Justification = kJustifyCenter;
        const GRealRect title = AreaRect(kAreaThermometerColumnName);
        const cppstring text = ChooseMeterTitle(context, column, font, title.GetWidth());
        GXStTextPen pen(context, font);
        pen.OSDrawStringAtPoint(text, title, title);
    }
    const GColor black = GetStandardColor(46);
    {
        // The glass and the bulb are filled before the outline is drawn, so the fills do not cover
        // it. Each block ends its pen before the next one starts.
        GXStPen glass(context, GetStandardColor(41), 0.0, 1, GetStandardColor(41), 0);
        glass.OSPolygon(m_glassPolygon);
    }
    {
        GXStPen bulb(context, GetStandardColor(2), 0.0, 1, GetStandardColor(2), 0);
        bulb.OSPolygon(m_bulbPolygon);
    }
    {
        GXStPen outline(context, black, 0.0, 1, black, 1);
        outline.OSPolygon(m_glassPolygon);
    }
    const double g = OSScaleLayoutLength(0.1);
    const GRealRect bulb = AreaRect(kAreaThermometerBulb);
    GXStTextPen pen(context, GetDefaultFontSpec(false));
    const cppstring left = ScaleName(GetColumnScale());
    if (!left.empty())
    {
        const GRealPoint e = pen.OSGetStringExtent(left);
        // The unit's name is set in by g, by less if it would run into the bulb, and never by a
        // negative amount. With 0.45 of room and g at 0.1, a text 0.4 wide is set in by 0.05 and
        // one 0.5 wide by 0.
        const double d1 = std::max(0.0, std::min(g, bulb.left - c.left - e.x));
        pen.OSDrawRotatedStringAtPoint(left, GRealPoint(c.left + d1, c.bottom - e.y - g), c);
    }
    const cppstring right = ScaleName(m_secondAxis);
    if (!right.empty())
    {
        const GRealPoint e = pen.OSGetStringExtent(right);
        // The same rule, mirrored for the right side.
        const double d2 = std::max(0.0, std::min(g, c.right - bulb.right - e.x));
        pen.OSDrawRotatedStringAtPoint(right, GRealPoint(c.right - e.x - d2, c.bottom - e.y - g), c);
    }
    m_axis.XDraw(context);
    if (m_secondAxis != 0)
        m_secondScale.XDraw(context);
    // The mercury comes after the glass because its fill has to lie over it.
    XDrawMercury(context);
}

double GUIThermometer::GetMercuryTop() const
{
    // NaN means there is no mercury to draw, for a missing value as well as for one the scale
    // cannot place.
    if (!std::isfinite(m_value))
        return std::numeric_limits<double>::quiet_NaN();
    const GRealRect stem = AreaRect(kAreaThermometerStem);
    double y = m_axis.ValueToCoordinate(m_value);
    if (!std::isfinite(y))
        return std::numeric_limits<double>::quiet_NaN();
    // The level stops where the rounded top begins and at the foot of the stem. Anything higher is
    // left to XDrawMercury, which fills the rounded part separately.
    y = std::max(y, m_glassPolygon[0].y);
    return std::min(y, stem.bottom);
}

void GUIThermometer::XDrawMercury(GXDrawingContext* context)
{
    const double top = GetMercuryTop();
    if (std::isfinite(top))
    {
        const GRealRect stem = AreaRect(kAreaThermometerStem);
        const double p = context->DeviceToLogicalWidth(1.0);
        const GColor red = GetStandardColor(2);
        {
            GXStPen pen(context, red, 0.0, 1, red, 0);
            // The fill starts one device pixel in from the stem's left edge.
            pen.OSRectangle(GRealRect(stem.left + p, top, stem.right, stem.bottom));
        }
        // The unclamped position is needed here: the clamped level never rises above the start of
        // the rounded top and could not tell how much of it to fill.
        const double y = m_axis.ValueToCoordinate(m_value);
        std::vector<GRealPoint> rightSide;
        std::vector<GRealPoint> leftSide;
        for (size_t i = 0; i < 5; ++i)
        {
            // Points are taken in pairs from the bottom of the rounded top upward, until the first
            // that lies above the level.
            if (m_glassPolygon[i].y < y)
                break;
            rightSide.push_back(m_glassPolygon[i]);
            leftSide.push_back(m_glassPolygon[9 - i]);
        }
        if (!rightSide.empty())
        {
            std::vector<GRealPoint> shape = rightSide;
            // The right side runs up and the left side is added in reverse to run down, so the
            // edge does not cross itself. Two pairs give the points 0, 1, 8, 9 and 0 again.
            shape.insert(shape.end(), leftSide.rbegin(), leftSide.rend());
            shape.push_back(shape.front());
            {
                GXStPen pen(context, red, 0.0, 1, red, 0);
                pen.OSPolygon(shape);
            }
            const GColor black = GetStandardColor(46);
            GXStPen outline(context, black, 0.0, 1, black, 1);
            // The fill has covered the outline of the rounded top, so that part is drawn again.
            outline.OSPolygon(std::vector<GRealPoint>(m_glassPolygon.begin(), m_glassPolygon.begin() + 10));
        }
    }
}
