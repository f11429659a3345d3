/*
 * Draws a column's value as a needle over an arc-shaped axis and keeps the axis range in step with
 * the column, the user and linked objects. Dragging, in-place edits, autoscaling, reading and unit
 * conversion change the range through SetAxisMin and SetAxisMax, which limit the value, skip equal
 * ones and repaint. ResizeElementAreas must have laid out the axis before any needle geometry is
 * valid, because DialPoint works from the axis's arc rectangle. XDrawSelf paints the title, scale
 * and face; the needle goes on top in XDrawAfterCachedBitmap, so a new value need not redraw the
 * rest. XMouseDown sets m_axisHit, which gates the later drag and edit methods.
 */
#include "core/pageobjects/GUIGauge.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/drawing/GDrawing.h"
#include "core/objects/GFileIO.h"
#include "core/collection/GMBLBrain.h"
#include "core/sensors/GMBLSensor.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/objects/GStreamText.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/pageobjects/GUIDigitalMeter.h"
#include "core/graphs/GUIGraph.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/resources/GUnitConversions.h"
#include "core/foundation/GUtils.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXDrawing.h"
#include "core/drawing/GXStClip.h"
#include "core/drawing/GXStPen.h"
#include "core/drawing/GXStTextPen.h"
#include "core/objects/GMessages.h"

// Key of the title's entry in fAreas: the constructor sets up its cursor and priority,
// ResizeElementAreas its rectangle, and TitleArea reads it back.
const wchar_t kAreaGaugeColumnName[] = L"GXE_GaugeColumnName";

namespace
{
// The height at which GetSizeFactor gives exactly 1.
constexpr double kDefaultGaugeHeight = 2.183;
// The title's font grows no further than this.
constexpr int32_t kLargestTitleFontSize = 72;

// Null when the application or its data is not there, when nothing has the name, or when the
// object found is not a column.
GColumn* FindGaugeColumn(const cppstring& name)
{
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    return world != nullptr ? dynamic_cast<GColumn*>(world->FindDataObjectByFullName(name)) : nullptr;
}
}  // namespace

// --- Shared with the thermometer ------------------------------------------------------------

double LimitMeterAxisValue(double value)
{
    // NaN passes through unchanged. Infinities end at the largest allowed magnitude.
    if (std::isnan(value))
        return value;
    if (value > kMaxRealMagnitude)
        return kMaxRealMagnitude;
    if (value < -kMaxRealMagnitude)
        return -kMaxRealMagnitude;
    // A tiny value moves out to the smallest magnitude and keeps its sign; an exact zero stays
    // zero.
    if (value != 0.0 && std::fabs(value) < kMinRealMagnitude)
        return value > 0.0 ? kMinRealMagnitude : -kMinRealMagnitude;
    return value;
}

bool IsYLinkSender(GUIObject* object, uint32_t senderID)
{
    const std::vector<uint32_t> links = object->GetYLinkIDs();
    // An ID of 0 stands for no sender and does not match, even if the list held a 0.
    return senderID != 0 && std::find(links.begin(), links.end(), senderID) != links.end();
}

void BroadcastAxisLimit(GUIObject* object, int32_t code, double value)
{
    // The record is a local, so its address is good only while Broadcast runs. Code 2 is the
    // minimum and 3 the maximum, and the object's ID lets receivers tell who sent it.
    GAxisLimitRecord record{code, value, object->GetID()};
    object->Broadcast(kMsgAxisLimitChanged, &record);
}

// Tries the column's texts from the most to the least informative and takes the first that fits.
// If the name with units measures 1.3 and the plain name 0.9, a width of 1.0 gets the plain name.
// When none fits, or there is no context to measure with, the name with units is returned; without
// a column the title is empty.
cppstring ChooseMeterTitle(GXDrawingContext* context, GColumn* column, const GFontSpec& font, double width)
{
    if (column == nullptr)
        return cppstring();
    const std::vector<cppstring> candidates = {column->GetNameWithUnits(), column->GetName(),
                                               column->GetShortNameWithUnits(), column->GetShortName()};
    if (context != nullptr)
    {
        GXStTextPen pen(context, font);
        for (const cppstring& candidate : candidates)
            if (!candidate.empty() && pen.OSGetStringExtent(candidate).x <= width)
                return candidate;
    }
    return candidates.front();
}

// An absolute tolerance that only bridges tiny differences near zero or rounding of small numbers.
// NaN equals nothing, not even itself.
bool MeterValuesEqual(double a, double b) { return std::fabs(a - b) < kMinRealMagnitude; }

double ConvertMeterLimit(double value, bool isMin, const GUnitsChangeRecord& record)
{
    // A limit resting on an end of the old range goes straight to the matching new end, without
    // rounding from the conversion. With an old range of 0 to 100 and a new one of 32 to 212, a
    // minimum of 0 becomes 32.
    const double fromOwn = isMin ? record.oldLow : record.oldHigh;
    const double fromOther = isMin ? record.oldHigh : record.oldLow;
    const double toOwn = isMin ? record.newLow : record.newHigh;
    const double toOther = isMin ? record.newHigh : record.newLow;
    if (MeterValuesEqual(value, fromOwn))
        return MeterValuesEqual(toOwn, fromOther) ? toOther : toOwn;
    // Covers a gauge that runs backwards: in the same example a minimum of 100 lies on the old
    // high end and becomes 212.
    if (MeterValuesEqual(value, fromOther))
        return toOther;
    // A limit the user chose freely is converted through the model, or kept when there is none.
    return record.conversion != nullptr ? EvaluateModelAtX(*record.conversion, value) : value;
}

// --- The options record --------------------------------------------------------------------------

SGUIGaugeDlgOptions::SGUIGaugeDlgOptions() : columnNames(GetAppColumnNameList()) {}

// --- Construction --------------------------------------------------------------------------------

GUIGauge::GUIGauge(GStdObject* parent) : GUIMeter(kStdTypePageGauge, parent)
{
    m_titleFontSize = 9;
    m_hideColumnName = true;
    m_autoscale = false;
    // Set before the options are applied, because the range code compares with and falls back on
    // the limits already in the axis.
    m_axis.min = m_axis.defaultMin = 0.0;
    m_axis.max = m_axis.defaultMax = 100.0;
    SetSGUIGaugeDlgOptions(SGUIGaugeDlgOptions());
    // Set again, since applying the options may have taken a range from elsewhere; a new gauge
    // starts at 0 to 100.
    m_axis.min = m_axis.defaultMin = 0.0;
    m_axis.max = m_axis.defaultMax = 100.0;
    m_axis.owner = this;
    m_axis.isArc = true;
    m_axis.isVertical = false;
    m_axis.arcSweep = kAxisDefaultArcSweep;
    InitElementAreas();
    GXElementArea& title = Area(kAreaGaugeColumnName);
    title.priority = 2;
    title.cursorKind = kCursorMove;
    title.handleCode = -1;
    InitializeAxisElementAreas(m_axis, &fAreas, cppstring());
    SetDefaultBounds();
    EnableBroadcasting();
}

// An edit still open is ended with its text accepted, as Return would do, while this class's
// overrides can still be called.
GUIGauge::~GUIGauge() { StopLocalEdit(true); }

cppstring GUIGauge::GetRMBMenuName() const { return GetStringByKey(L"IDSX_RMB_GAUGE"); }

// One short side is enough here, and one long side is enough in IsLarge, so a gauge of 1.5 by 6 is
// both small and large.
bool GUIGauge::IsSmall() const
{
    const GRealRect b = GetXBounds();
    return b.GetWidth() < 1.75 || b.GetHeight() < 1.75;
}

bool GUIGauge::IsLarge() const
{
    const GRealRect b = GetXBounds();
    return b.GetWidth() > 5.0 || b.GetHeight() > 5.0;
}

// Height relative to the default, held between 0.5 and 1.5: a height of 4.366 would give 2 and is
// cut to 1.5, and 1.0 would give about 0.46 and is raised to 0.5.
double GUIGauge::GetSizeFactor() const
{
    return std::max(0.5, std::min(1.5, GetXBounds().GetHeight() / kDefaultGaugeHeight));
}

// --- Range --------------------------------------------------------------------------------

void GUIGauge::SetAxisMin(double value, bool broadcast)
{
    value = LimitMeterAxisValue(value);
    // Compared after limiting, so a value cut back to the present limit counts as no change.
    // Returning here sends no message and paints nothing, which keeps equal limits from being
    // passed around again.
    if (value == m_axis.min)
        return;
    m_axis.min = value;
    if (broadcast)
        BroadcastAxisLimit(this, 2, value);
    XInvalidate();
}

// Works as SetAxisMin does, with code 3 in the message. Neither method compares the two limits, so
// a maximum below the minimum is allowed and gives a reversed scale.
void GUIGauge::SetAxisMax(double value, bool broadcast)
{
    value = LimitMeterAxisValue(value);
    if (value == m_axis.max)
        return;
    m_axis.max = value;
    if (broadcast)
        BroadcastAxisLimit(this, 3, value);
    XInvalidate();
}

void GUIGauge::SetLogAxis(bool log)
{
    if (log == m_axis.isLog)
        return;
    // The flag is stored before the message goes out, so a receiver that asks this gauge already
    // sees the new kind of scale.
    m_axis.isLog = log;
    GAxisLogRecord record{1, log ? 1 : 0, GetID()};
    Broadcast(kMsgMeterAxisLog, &record);
    // A logarithmic scale has no place for zero or negative numbers, so such a minimum is raised
    // to 1 and the change is broadcast.
    if (log && m_axis.min <= 0.0)
        SetAxisMin(1.0, true);
    XInvalidate();
}

void GUIGauge::SetValue(double value)
{
    if (!ValueDiffers(value))
        return;
    // Must be read before m_value and the range change, since it tells where the needle stands on
    // screen now.
    const double before = GetNeedleAngle();
    m_value = value;
    // Comes before the new angle is taken, because widening the range also moves the needle for
    // the same value.
    if (m_autoscale)
        Autoscale(value);
    GPage* page = GetOwningPage();
    if (NeedsRedraw() || !HasOffscreenBitmap() || page == nullptr)
    {
        XInvalidate();
        return;
    }
    // The needle is drawn over the cached picture: the picture stays, and
    // only where the needle was and now is is painted again.
    const double after = GetNeedleAngle();
    // A needle pinned at an end does not move: on a fixed scale of 0 to 100, going from 120 to 130
    // paints nothing. Two NaN angles mean there was no needle and still is none.
    if (after == before || (std::isnan(after) && std::isnan(before)))
        return;
    const double onePixel = page->GetDrawingContext()->DeviceToLogicalWidth(1.0);
    const GRealRect was = GetNeedleBox(before, onePixel);
    const GRealRect now = GetNeedleBox(after, onePixel);
    // Either box may be empty when the value was or becomes NaN; then the one remaining box is
    // enough to draw or erase the needle.
    if (!was.IsEmpty() && !now.IsEmpty())
        XInvalidateOverPicture(GRealRect::Union(was, now));
    else if (!was.IsEmpty() || !now.IsEmpty())
        XInvalidateOverPicture(was.IsEmpty() ? now : was);
}

// Encloses the needle and its hub in page coordinates. The shape must match what
// XDrawAfterCachedBitmap draws; a larger needle there would leave traces outside this box.
GRealRect GUIGauge::GetNeedleBox(double a, double onePixel) const
{
    const GRealRect& d = m_axis.arcRect;
    // Written as a negated comparison so that a NaN width or height is turned away too.
    if (!std::isfinite(a) || !(d.GetWidth() > 0.0) || !(d.GetHeight() > 0.0) || !std::isfinite(onePixel))
        return GRealRect();
    const GRealPoint centre((d.left + d.right) / 2.0, d.bottom);
    const double hub = 0.025 * d.GetWidth() / 2.0;
    GRealRect box(centre.x - hub, centre.y - hub, centre.x + hub, centre.y + hub);
    // The two rear corners lie at a fifth of the radius, 0.2 radians to either side, and the tip
    // lies on the arc.
    for (const GRealPoint& p : {DialPoint(a - 0.2, 0.2), DialPoint(a, 1.0), DialPoint(a + 0.2, 0.2)})
        box = GRealRect(std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x),
                        std::max(box.bottom, p.y));
    // Anti-aliased edges reach into the next pixel.
    box.InsetBy(-2.0 * onePixel);
    const GRealRect bounds = GetXBounds();
    // DialPoint answers in the object's own coordinates, while the repaint call takes page
    // coordinates.
    box.Offset(bounds.left, bounds.top);
    return box;
}

// Only reacts to a value outside the range and never narrows it again. A value that is not finite,
// or such a limit, leaves the scale alone.
void GUIGauge::Autoscale(double v)
{
    const double lo0 = m_axis.min;
    const double hi0 = m_axis.max;
    if (!std::isfinite(v) || !std::isfinite(lo0) || !std::isfinite(hi0) || IsValueBetween(lo0, v, hi0))
        return;
    double lo = std::min(v, lo0);
    double hi = std::max(v, hi0);
    if (m_axis.isLog)
    {
        // On a logarithmic scale both ends are kept at 1 or above before the range is rounded.
        lo = std::max(lo, 1.0);
        hi = std::max(hi, 1.0);
    }
    const std::pair<double, double> nice = ComputeNiceAxisRange(lo, hi, m_axis.isLog);
    // A rounded range without width cannot hold a scale, so it is opened by 1 to each side, or
    // from 1 to the value plus 10 on a logarithmic scale.
    if (nice.first == nice.second)
    {
        if (m_axis.isLog)
        {
            SetAxisMin(1.0, true);
            SetAxisMax(nice.first + 10.0, true);
        }
        else
        {
            SetAxisMin(nice.first - 1.0, true);
            SetAxisMax(nice.first + 1.0, true);
        }
        return;
    }
    // Moves only the end the value has passed. On a scale of 0 to 100, the value 130 changes the
    // maximum and leaves the minimum at 0, even if the rounded range starts lower.
    if (lo0 > v)
        SetAxisMin(nice.first, true);
    else
        SetAxisMax(nice.second, true);
}

// Looks only at Cartesian graphs on the current page and returns the first that plots the column;
// null without a page, a column or a match.
GUIGraph2D* GUIGauge::FindGraphOfOurColumn() const
{
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    GPage* page = document != nullptr ? document->GetCurrentPage() : nullptr;
    if (page == nullptr || m_columnID == 0)
        return nullptr;
    for (uint32_t id : page->GetObjectIDsOfType(kStdTypePageGraphCartesian))
    {
        auto* graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(id));
        if (graph == nullptr)
            continue;
        const std::vector<uint32_t> plotted = graph->GetPlottedYIDs(false);
        if (std::find(plotted.begin(), plotted.end(), m_columnID) != plotted.end())
            return graph;
    }
    return nullptr;
}

// Tries the sources in order and stops at the first that applies: the sensor's own gauge limits, a
// graph of the column, the calibration behind a computed column, and the range known for a sensor
// column. If none applies, the limits stay as they are.
void GUIGauge::SetRangeFromColumn()
{
    GColumn* column = GetColumn();
    GUIGraph2D* graph = FindGraphOfOurColumn();
    GMBLBrain* coordinator = GetMBLBrain(false);
    // A sensor record whose two gauge limits are both 0 is passed over, since it would give a
    // scale without width.
    if (column != nullptr && column->sensorColumn && coordinator != nullptr)
        if (const GMBLSensor* sensor = coordinator->GetSensorForPrimaryColumn(column->GetID()))
            if (sensor->sensorRecord.GaugeLeft != 0.0 || sensor->sensorRecord.GaugeRight != 0.0)
            {
                SetAxisMin(sensor->sensorRecord.GaugeLeft, true);
                SetAxisMax(sensor->sensorRecord.GaugeRight, true);
                return;
            }
    // Only a graph axis that really rises is copied.
    if (graph != nullptr && graph->yAxis.max > graph->yAxis.min)
    {
        SetAxisMin(graph->yAxis.min, true);
        SetAxisMax(graph->yAxis.max, true);
        return;
    }
    if (GColumn* dependent = column != nullptr ? column->GetDependentSensorColumn(false) : nullptr)
    {
        // The calibration of the sensor behind the column it was computed
        // from may give this column's range by name.
        const GMBLSensor* sensor =
            coordinator != nullptr ? coordinator->GetSensorForPrimaryColumn(dependent->GetID()) : nullptr;
        CalibrationRecord record;
        if (sensor == nullptr || !sensor->GetCalibrationRecord(&record))
            return;
        for (const CalcColumnRecord& entry : record.CalcColumns)
            if (entry.Name == column->GetName())
            {
                SetAxisMin(entry.YMin, true);
                SetAxisMax(entry.YMax, true);
                return;
            }
        // A computed column that its calibration does not list keeps its present range and does
        // not go on to the sensor range below.
        return;
    }
    if (column != nullptr && column->sensorColumn && coordinator != nullptr)
    {
        const std::pair<double, double> range = coordinator->GetColumnValueRange(column->GetID());
        SetAxisMin(range.first, true);
        SetAxisMax(range.second, true);
    }
}

void GUIGauge::HandleUserChangedUnits(const GUnitsChangeRecord* record)
{
    // A record without a conversion changes nothing.
    if (record == nullptr || record->conversion == nullptr || !m_unitsChanged)
        return;
    // Besides the gauge's own column, one linked on the Y side also counts, as its units bear on
    // the same scale.
    if (record->columnID != m_columnID && !IsColumnInYLinks(record->columnID))
        return;
    m_unitsChanged = false;
    // Both new limits are worked out from the old ones before either is stored, and they are
    // stored without a limit message.
    const double newMin = ConvertMeterLimit(m_axis.min, true, *record);
    const double newMax = ConvertMeterLimit(m_axis.max, false, *record);
    SetAxisMin(newMin, false);
    SetAxisMax(newMax, false);
}

// --- Options ----------------------------------------------------------------------------------

SGUIGaugeDlgOptions GUIGauge::GetSGUIGaugeDlgOptions()
{
    SGUIGaugeDlgOptions options;
    options.columnName = FindColumnDisplayName(options.columnNames, GetColumn());
    options.hideColumnName = m_hideColumnName;
    options.autoscale = m_autoscale;
    options.log = m_axis.isLog;
    options.min = m_axis.min;
    options.max = m_axis.max;
    return options;
}

// The column comes first, then the range. A new column's range is therefore only a starting point,
// overridden by the record's own limits where their apply flags are set.
void GUIGauge::SetSGUIGaugeDlgOptions(const SGUIGaugeDlgOptions& options)
{
    DisableBroadcasting();
    if (options.applyColumn)
    {
        if (options.columnName.empty())
        {
            SetColumnID(0);
            SetRangeFromColumn();
        }
        else if (GColumn* column = FindGaugeColumn(options.columnName))
        {
            // Naming the present column again leaves its links and range untouched. A different
            // column drops the Y links, which were made for the old one.
            if (column->GetID() != m_columnID)
            {
                SetColumnID(column->GetID());
                const std::vector<uint32_t> links = GetYLinkIDs();
                if (!links.empty())
                    RemoveYLinkIDs(links);
                SetRangeFromColumn();
            }
        }
    }
    if (options.applyHideColumnName)
        m_hideColumnName = options.hideColumnName;
    double lo = options.applyMin ? options.min : m_axis.min;
    double hi = options.applyMax ? options.max : m_axis.max;
    const bool log = options.applyLog ? options.log : m_axis.isLog;
    if (options.applyAutoscale)
        m_autoscale = options.autoscale;
    // Two equal limits would leave no scale to draw, so they are replaced by 0 to 100, or 1 to
    // 1000000 on a logarithmic scale.
    if (AreNearlyEqual(lo, hi))
    {
        lo = log ? 1.0 : 0.0;
        hi = log ? 1000000.0 : 100.0;
    }
    if (log)
    {
        // A request for 0 to 1000 on a logarithmic scale becomes 1 to 1000.
        lo = std::max(lo, 1.0);
        hi = std::max(hi, 1.0);
    }
    // Switched on again before the limits are applied, so that the change of range can reach
    // linked objects.
    EnableBroadcasting();
    ApplyAxisSettings(lo, hi, log);
}

void GUIGauge::CopyFromMostRecentlyCreated(GUIObject* source)
{
    auto* other = dynamic_cast<GUIGauge*>(source);
    OSAssert(other != nullptr, "GUIGauge", "CopyFromMostRecentlyCreated", __LINE__);
    if (other == nullptr || other == this)
        return;
    ApplyKeepingOwnColumn([this, other] { SetSGUIGaugeDlgOptions(other->GetSGUIGaugeDlgOptions()); });
}

// --- Messages and the stream ------------------------------------------------------------------

int GUIGauge::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgDebugDump:
        DebugTrace();
        return 0;
    case kMsgAxisLimitChanged:
        HandleRangeChange(static_cast<const GAxisLimitRecord*>(data));
        return 0;
    case kMsgMeterAxisLog:
        HandleLogChange(static_cast<const GAxisLogRecord*>(data));
        return 0;
    case kMsgSetUpNewObject:
    {
        // The base class goes first, because the range is derived from the column ID and that has
        // to be in place by then.
        const int answer = GUIMeter::Message(message, data);
        SetRangeFromColumn();
        return answer;
    }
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

void GUIGauge::DebugTrace()
{
    GUIMeter::DebugTrace();
    Trace(cppstring());
}

void GUIGauge::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn || stream == nullptr)
        return;
    WriteStartTag(stream, kTagPageGauge, true);
    GUIMeter::WriteToXMBLStream(stream);
    WriteValueTag(stream, kTagMeterAxisMin, StreamRealText(stream, m_axis.min));
    WriteValueTag(stream, kTagMeterAxisMax, StreamRealText(stream, m_axis.max));
    WriteFlagTag(stream, kTagMeterHideColumnName, m_hideColumnName);
    WriteFlagTag(stream, kTagMeterAutoscale, m_autoscale);
    // Written after the limits, so that on reading SetLogAxis tests the minimum just read and not
    // the default of 0.
    WriteFlagTag(stream, kTagMeterLog, m_axis.isLog);
    WriteEndTag(stream, kTagPageGauge, true);
}

bool GUIGauge::ProcessTag(GFileIO* reader, int tag)
{
    // Sorts the tags before any content is read: one that belongs to the base class must reach it
    // with the reader still in front of the content.
    switch (tag)
    {
    // Handled here only to be passed over: the content is read and dropped in the second switch,
    // so the gauge's background colour does not change.
    case kTagBackgroundColor:
    case kTagMeterAxisMin:
    case kTagMeterAxisMax:
    case kTagMeterAutoscale:
    case kTagMeterLog:
    case kTagMeterHideColumnName:
        break;
    default:
        return GUIMeter::ProcessTag(reader, tag);
    }
    StSilentBroadcast silent(this);
    const cppstring content = reader->GetTagContent(tag);
    switch (tag)
    {
    case kTagMeterAxisMin:
        SetAxisMin(ConvertStringToReal(content), true);
        break;
    case kTagMeterAxisMax:
        SetAxisMax(ConvertStringToReal(content), true);
        break;
    case kTagMeterAutoscale:
        m_autoscale = ConvertStringToInt(content) == 1;
        break;
    case kTagMeterLog:
        SetLogAxis(ConvertStringToInt(content) == 1);
        break;
    case kTagMeterHideColumnName:
        m_hideColumnName = ConvertStringToInt(content) == 1;
        break;
    default:
        break;
    }
    return true;
}

// --- Mouse and in-place edit ---------------------------------------------------------------------

void GUIGauge::XMouseDown(const GXMouseEvent& event)
{
    // Cleared at each press, or a press beside the axis would continue the drag or edit of an
    // earlier one.
    m_axisHit = 0;
    m_axis.hitArea = kAxisHitNone;
    if (m_axis.XMouseDown(event.point))
        m_axisHit = 1;
}

int32_t GUIGauge::XMouseMoveWhileDown(const GXMouseEvent& event, const GRealPoint&, const GRealPoint&,
                                      bool firstMove)
{
    if (m_axisHit == 1)
    {
        // Recorded once, before the first change, so that the whole drag is undone in one step.
        if (firstMove)
            if (GApplicationBrain* brain = GetAppBrain())
                brain->RecordComboUndo(GetStringByKey(L"IDSX_GAUGECHANGE"), false, false);
        // NaN stands for an end that was not changed; only finite results are taken over, so
        // dragging one end leaves the other alone.
        double newMin = std::numeric_limits<double>::quiet_NaN();
        double newMax = newMin;
        if (m_axis.XMouseMoveWhileDown(event.point, newMin, newMax))
        {
            if (std::isfinite(newMin))
                SetAxisMin(newMin, true);
            if (std::isfinite(newMax))
                SetAxisMax(newMax, true);
        }
    }
    return 9;
}

void GUIGauge::XMouseUp(const GXMouseEvent& event, const GRealPoint&, const GRealPoint&)
{
    // A release inside the axis's active edit area opens the in-place edit.
    if (m_axisHit == 1 && m_axis.IsPointInActiveEditArea(event.point))
        StartLocalEdit(cppstring());
}

bool GUIGauge::ActivateLocalEdit(const cppstring&)
{
    if (m_axisHit != 1)
        return false;
    cppstring text;
    return m_axis.ActivateLocalEdit(text);
}

void GUIGauge::DeactivateLocalEdit(bool commit)
{
    if (m_axisHit != 1)
        return;
    double newMin = std::numeric_limits<double>::quiet_NaN();
    double newMax = newMin;
    // When the edit yields no new limit the method ends before an undo step is recorded.
    if (!m_axis.DeactivateLocalEdit(commit, newMin, newMax))
        return;
    if (GApplicationBrain* brain = GetAppBrain())
        brain->RecordComboUndo(GetStringByKey(L"IDSX_GAUGECHANGE"), false, false);
    if (std::isfinite(newMin))
        SetAxisMin(newMin, true);
    if (std::isfinite(newMax))
        SetAxisMax(newMax, true);
}

void GUIGauge::XEditKey(int32_t code)
{
    // Escape drops the typed text, while Return and the two tab keys accept it; other codes are
    // ignored.
    if (code == kPageKeyEscape)
        StopLocalEdit(false);
    else if (code == kPageKeyReturn || code == kPageKeyTab || code == kPageKeyBackTab)
        StopLocalEdit(true);
}

// --- Layout and drawing ---------------------------------------------------------------------

GRealRect GUIGauge::TitleArea() const
{
    // Looked up with find, as indexing the map would insert a missing entry and is not possible in
    // a const method. A missing entry gives an empty rectangle.
    auto found = fAreas.find(kAreaGaugeColumnName);
    return found != fAreas.end() ? found->second.rect : GRealRect();
}

void GUIGauge::ResizeElementAreas(GXDrawingContext* context)
{
    m_axis.columnIDs = {m_columnID};
    // The ticks are computed before the axis is laid out below, so that the layout works with the
    // current scale.
    ComputeAxisTicks(m_axis.min, m_axis.max, m_axis.ticks, m_axis.minorTickCount, m_axis.isLog,
                     m_axis.tickColumnID);
    GUIMeter::ResizeElementAreas(context);
    const GRealRect c = GetContentAreaRect();
    // Starts with no height, so with the name hidden the axis gets the whole content area.
    GRealRect title(c.left, c.top, c.right, c.top);
    if (!m_hideColumnName)
    {
        title.bottom = c.top + 0.165 * c.GetHeight();
        if (context != nullptr)
        {
            const GColumn* column = GetColumn();
            const cppstring sample = column != nullptr ? column->GetName() : cppstring(L"test");
            int32_t size = 4;
            // Tries sizes from 4 upwards and stops at the first that is too wide or too high; the
            // size before it is kept. If 4 is already too large the result is 3, and if all fit it
            // is 72.
            for (; size <= kLargestTitleFontSize; ++size)
            {
                GFontSpec font;
                SetDefaultFontSpec(font, false);
                font.Size = size;
                GXStTextPen pen(context, font);
                const GRealPoint extent = pen.OSGetStringExtent(sample);
                if (extent.x > title.GetWidth() || extent.y > title.GetHeight())
                    break;
            }
            m_titleFontSize = size - 1;
        }
    }
    Area(kAreaGaugeColumnName).rect = title;
    m_axis.ResizeElementAreas(GRealRect(c.left, title.bottom, c.right, c.bottom), context);
}

// Converts an angle in radians and a share of the radius to a point, with the centre at the middle
// of the arc's lower edge. Height grows downwards, so the sine is subtracted. For an arc 2 wide
// and 1 high at the origin, a quarter turn at full radius gives (1, 0) and angle 0 gives (2, 1).
// Width and height act separately, so the dial may be elliptical.
GRealPoint GUIGauge::DialPoint(double angle, double fraction) const
{
    const GRealRect& d = m_axis.arcRect;
    const double cx = (d.left + d.right) / 2.0;
    const double rx = d.GetWidth() / 2.0;
    const double ry = d.GetHeight();
    return GRealPoint(cx + fraction * rx * std::cos(angle), d.bottom - fraction * ry * std::sin(angle));
}

void GUIGauge::XDrawSelf(GXDrawingContext* context)
{
    const GRealRect c = GetContentAreaRect();
    GXStClip clip(context, c);
    XDrawBevelRect(context, c, true, GetStandardColor(42), false);
    GColumn* column = GetColumn();
    if (!m_hideColumnName && column != nullptr)
    {
        GFontSpec font;
        SetDefaultFontSpec(font, false);
        font.Size = m_titleFontSize;
        font.Justification = kJustifyCenter;
        const GColor& color = column->GetColor();
        font.Color.red = color.red;
        font.Color.green = color.green;
        font.Color.blue = color.blue;
        const GRealRect title = TitleArea();
        const cppstring text = ChooseMeterTitle(context, column, font, title.GetWidth());
        GXStTextPen pen(context, font);
        pen.OSDrawStringAtPoint(text, title, title);
    }
    m_axis.XDraw(context);
    const GRealRect& d = m_axis.arcRect;
    // Without room for an arc, the frame, title and axis remain and the face is left out.
    if (d.GetWidth() <= 0.0 || d.GetHeight() <= 0.0)
        return;
    const double sweep = m_axis.arcSweep;
    std::vector<GRealPoint> face;
    // Fifty points make 49 steps, so the first and last fall exactly on the ends of the sweep,
    // running from left to right. The centre and the first point then close the sector.
    for (int i = 0; i < 50; ++i)
        face.push_back(DialPoint((M_PI + sweep) / 2.0 - double(i) * sweep / 49.0, 1.0));
    face.push_back(GRealPoint((d.left + d.right) / 2.0, d.bottom));
    face.push_back(face.front());
    {
        GXStPen pen(context, fBackgroundColor, 0.0, 1, fBackgroundColor, 0);
        pen.OSPolygon(face);
    }
    GXStPen arc(context, GetStandardColor(46), 0.0, 1, GetStandardColor(46), 1);
    // The rectangle is doubled in height so that it holds the full ellipse, of which the arc is
    // the upper part.
    arc.OSArcSpecial(GRealRect(d.left, d.top, d.right, d.bottom + d.GetHeight()), (M_PI - sweep) / 2.0, sweep);
}

// A value outside the scale rests the needle on the nearer end: 130 on 0 to 100 is drawn at 100,
// and 120 on a reversed scale of 100 to 0 is drawn at its start. A value that is not finite goes
// to the axis as it is, and callers test the angle before using it.
double GUIGauge::GetNeedleAngle() const
{
    const double lo = m_axis.min;
    const double hi = m_axis.max;
    double v = m_value;
    if (std::isfinite(lo) && std::isfinite(hi) && std::isfinite(v) && !IsValueBetween(lo, v, hi))
    {
        if (hi >= lo)
            v = v < lo ? lo : hi;
        else
            v = v > lo ? lo : hi;
    }
    return m_axis.ValueToAngle(v);
}

// Runs after the cached picture is in place, so it must draw everything that moves with the value.
// A NaN angle draws no needle.
void GUIGauge::XDrawAfterCachedBitmap(GXDrawingContext* context)
{
    const double a = GetNeedleAngle();
    const GRealRect& d = m_axis.arcRect;
    if (std::isfinite(a) && d.GetWidth() > 0.0 && d.GetHeight() > 0.0)
    {
        const GColor black = GetStandardColor(46);
        const GRealPoint centre((d.left + d.right) / 2.0, d.bottom);
        {
            GXStPen pen(context, black, 0.0, 1, black, 0);
            // Runs from one rear corner over the tip to the other and back through the centre,
            // which gives the needle its notched tail.
            pen.OSPolygon({DialPoint(a - 0.2, 0.2), DialPoint(a, 1.0), DialPoint(a + 0.2, 0.2), centre,
                           DialPoint(a - 0.2, 0.2)});
            const double hub = 0.025 * d.GetWidth() / 2.0;
            pen.OSOval(GRealRect(centre.x - hub, centre.y - hub, centre.x + hub, centre.y + hub));
        }
    }
    GUIMeter::XDrawAfterCachedBitmap(context);
}
