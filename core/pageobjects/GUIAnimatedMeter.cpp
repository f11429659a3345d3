/*
 * Keeps an X-Y display in step with data columns: the ranges give a linear mapping from data to
 * page units, and column messages put new values into the point and its vectors. ComputeScaling
 * derives that mapping from the content area and the four range limits, so it has to run after
 * either changes. Message is the entry for live data; it passes values through UsesColumn to
 * SetComponentValue and then asks for a redraw. ProcessTag fills the same fields from a record,
 * and the document-opened message finishes the job by deriving ranges if the record held none and
 * rebuilding the component list.
 */
#include "core/pageobjects/GUIAnimatedMeter.h"

#include <algorithm>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GStdTypes.h"
#include "core/objects/GStreamText.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraph2D.h"

namespace
{
// Its data points to the uint32_t ID of the graph, which FollowExamine looks up.
constexpr int kMsgGraphExamine = 246;

// Leaves both coordinates fixed at 0 with no column. A vector in this state has its tip on its
// start, so XDrawArrowShape draws nothing for it; name, colour and scale factor are not touched.
void ResetMob(GMob& mob)
{
    mob.xColumnID = mob.yColumnID = 0;
    mob.fixedX = mob.fixedY = true;
    mob.x = mob.y = 0.0;
}
}  // namespace

GUIAnimatedMeter::GUIAnimatedMeter(GStdObject* parent) : GUIObject(kStdTypePageAnimatedMeter, parent)
{
    SetSGUIAnimatedMeterDlgOptions(SGUIAnimatedMeterDlgOptions());
    // Set after the options call, so a new meter starts as pending whatever that call does.
    // ProcessTag clears it once a record supplies a range limit or the symmetric flag; if it is
    // still set when the document has been opened, the ranges are derived from the origin code.
    m_legacyRangesPending = true;
    m_originCode = 0;
    m_linkedMovieID = 0;
    m_pointDiameter = 12;
    InitElementAreas();
    SetDefaultBounds();
    // Needs the default bounds from the line before, since the mapping is computed from the
    // content area.
    ComputeScaling();
    EnableBroadcasting();
}

GUIAnimatedMeter::~GUIAnimatedMeter() { StopLocalEdit(true); }

cppstring GUIAnimatedMeter::GetRMBMenuName() const { return GetStringByKey(L"IDSX_RMB_ANIMATEDMETER"); }

void GUIAnimatedMeter::SetBoundsAtLeast(double width, double height)
{
    // The base class changes the bounds first; the mapping depends on the resulting content area
    // and would be stale in the other order.
    GUIObject::SetBoundsAtLeast(width, height);
    ComputeScaling();
}

void GUIAnimatedMeter::SetXBoundsAtLeastMinimum(const GRealRect& bounds, bool grow)
{
    GUIObject::SetXBoundsAtLeastMinimum(bounds, grow);
    ComputeScaling();
}

// --- Mapping ----------------------------------------------------------------------------------

void GUIAnimatedMeter::ComputeScaling()
{
    // Solves page = offset + value * scale for each axis so that hMin falls on the left edge, hMax
    // on the right, vMin on the bottom and the upper limit on the top. With left 0, right 3 and a
    // range of -50..50, the scale is 0.03 and the offset 1.5, so 0 lands at 1.5.
    const GRealRect r = GetContentAreaRect();
    const double width = r.GetWidth();
    const double height = r.GetHeight();
    // An area without any size gets a constant mapping; in symmetric mode the code below would
    // otherwise compute 0 / 0 and fill the mapping with NaN.
    if (width == 0.0 && height == 0.0)
    {
        m_xScale = 1.0;
        m_xOffset = 1.0;
        m_yScale = 0.0;
        m_yOffset = 0.0;
        return;
    }
    const double dH = m_hMax - m_hMin;
    // Page units per horizontal data unit. Symmetric space uses the same unit vertically, so the
    // upper limit follows from the height and m_vMax is ignored: 4 wide by 2 high with h -50..50
    // gives e = 0.04, and from vMin -50 the top is -50 + 2 / 0.04 = 0.
    const double e = dH != 0.0 ? std::fabs(width) / std::fabs(dH) : std::fabs(width);
    const double top = m_symmetricSpace ? m_vMin + height / e : m_vMax;
    m_yScale = (r.bottom - r.top) / (m_vMin - top);
    m_yOffset = (m_vMin * r.top - r.bottom * top) / (m_vMin - top);
    m_xScale = (r.left - r.right) / (m_hMin - m_hMax);
    m_xOffset = (r.right * m_hMin - r.left * m_hMax) / (m_hMin - m_hMax);
}

double GUIAnimatedMeter::ValueToPage(double value, bool horizontal) const
{
    return horizontal ? m_xOffset + value * m_xScale : m_yOffset + value * m_yScale;
}

GRealPoint GUIAnimatedMeter::PointToPage(const GRealPoint& point) const
{
    return GRealPoint(ValueToPage(point.x, true), ValueToPage(point.y, false));
}

void GUIAnimatedMeter::UpdateOriginCode()
{
    // Classifies the current ranges, and the first match wins, so the order of the tests matters:
    // h 0..100 with v -50..50 gives 1, while h and v both -50..50 give 0. When no test matches,
    // the earlier code stays, for instance one read from a record.
    if (m_hMin == m_vMin && m_hMax == m_vMax)
        m_originCode = 0;
    else if (m_hMin == 0.0 && m_vMin == -m_vMax)
        m_originCode = 1;
    else if (m_vMax == 0.0 && m_hMin == -m_hMax)
        m_originCode = 2;
    else if (m_vMin == 0.0 && m_hMin == -m_hMax)
        m_originCode = 4;
    else if (m_hMax == 0.0 && m_vMin == -m_vMax)
        m_originCode = 3;
    else if (m_hMin == 0.0 && m_vMin == 0.0)
        m_originCode = 7;
    else if (m_hMax == 0.0 && m_vMax == 0.0)
        m_originCode = 8;
    else if (m_hMin == 0.0 && m_hMax == 0.0)
        m_originCode = 5;
}

// Rebuilds the four limits from m_originCode, m_legacyMin and m_legacyMax, and overwrites
// m_symmetricSpace as well. A box 4 wide and 2 high with limits -50..50 and code 0 gives r = 0.5,
// a = 1 and bb = 0.5, hence h -50..50 and v -25..25. A box without width counts as square.
void GUIAnimatedMeter::SetRangesFromOrigin()
{
    const GRealRect b = GetXBounds();
    const double r = b.GetWidth() != 0.0 ? b.GetHeight() / b.GetWidth() : 1.0;
    const double a = r > 1.0 ? r : 1.0;
    const double bb = r > 1.0 ? 1.0 : r;
    const double range = std::fabs(m_legacyMax - m_legacyMin);
    const double h = range / 2.0;
    const double m = m_legacyMax;
    m_symmetricSpace = r == 1.0;
    // The code may come straight from a record, so values outside 0..8 are treated as 0.
    const int code = m_originCode >= 0 && m_originCode <= 8 ? m_originCode : 0;
    switch (code)
    {
    case 1:
        m_hMin = 0.0, m_hMax = a * range, m_vMin = -bb * h, m_vMax = bb * h;
        break;
    case 2:
        m_hMin = -a * h, m_hMax = a * h, m_vMin = 0.0, m_vMax = -bb * range;
        break;
    case 3:
        m_hMin = -a * range, m_hMax = 0.0, m_vMin = -bb * h, m_vMax = bb * h;
        break;
    case 4:
        m_hMin = -a * h, m_hMax = a * h, m_vMin = 0.0, m_vMax = bb * range;
        break;
    case 5:
        m_hMin = 0.0, m_hMax = a * m, m_vMin = 0.0, m_vMax = -bb * m;
        break;
    case 6:
        m_hMin = 0.0, m_hMax = -a * m, m_vMin = 0.0, m_vMax = -bb * m;
        break;
    case 7:
        m_hMin = 0.0, m_hMax = a * m, m_vMin = 0.0, m_vMax = bb * m;
        break;
    case 8:
        m_hMin = -a * range, m_hMax = 0.0, m_vMin = 0.0, m_vMax = bb * range;
        break;
    default:
        m_hMin = -a * h, m_hMax = a * h, m_vMin = -bb * h, m_vMax = bb * h;
        break;
    }
    ComputeScaling();
    const double factor = std::max(a, bb);
    for (GArrow& vector : m_vectors)
    {
        // Multiplies the stored factor in place, so the result depends on how often this method
        // runs. A square or wide box has the factor 1 and leaves the vectors' scale as it was.
        vector.scaleFactor *= factor;
        vector.vectorDefined = true;
    }
}

// --- Components -------------------------------------------------------------------------------

bool GUIAnimatedMeter::UsesColumn(uint32_t columnID) const
{
    // 0 stands for no column; without this test a coordinate without a column would match it.
    if (columnID == 0)
        return false;
    if ((!m_point.fixedX && m_point.xColumnID == columnID) || (!m_point.fixedY && m_point.yColumnID == columnID))
        return true;
    // For vectors the ID alone counts, even when the coordinate is fixed. That does not let a
    // fixed coordinate change, because SetComponentValue tests the fixed flags itself.
    return std::any_of(m_vectors.begin(), m_vectors.end(), [columnID](const GArrow& v) {
        return v.xColumnID == columnID || v.yColumnID == columnID;
    });
}

void GUIAnimatedMeter::SetComponentValue(uint32_t columnID, double value)
{
    // A NaN or infinite value is dropped, so the display stays at the last usable position.
    if (!std::isfinite(value) || columnID == 0)
        return;
    // One column may drive several coordinates, so every match is set rather than just the first.
    // GPoint and GArrow both pass as GMob here.
    auto apply = [columnID, value](GMob& mob) {
        if (!mob.fixedX && mob.xColumnID == columnID)
            mob.x = value;
        if (!mob.fixedY && mob.yColumnID == columnID)
            mob.y = value;
    };
    apply(m_point);
    for (GArrow& vector : m_vectors)
        apply(vector);
}

// The point loses just the coordinate that used the column, while a vector loses both: with X from
// column 7 and Y from column 9, forgetting 7 also drops 9. The vector itself stays in m_vectors,
// so the positions of the others do not shift.
void GUIAnimatedMeter::ForgetColumn(uint32_t columnID)
{
    if (!m_point.fixedX && m_point.xColumnID == columnID)
    {
        m_point.xColumnID = 0;
        m_point.fixedX = true;
        m_point.x = 0.0;
    }
    if (!m_point.fixedY && m_point.yColumnID == columnID)
    {
        m_point.yColumnID = 0;
        m_point.fixedY = true;
        m_point.y = 0.0;
    }
    for (GArrow& vector : m_vectors)
        if (vector.xColumnID == columnID || vector.yColumnID == columnID)
            ResetMob(vector);
}

void GUIAnimatedMeter::RebuildComponentIDs()
{
    // Must be repeated whenever a component changes. IDs that name no existing column are left
    // out, which is why the list is built again when the document has been opened. The same ID may
    // appear twice; FollowExamine then just sets the same value again.
    m_componentIDs.clear();
    auto add = [this](uint32_t id) {
        if (FindColumnByID(id) != nullptr)
            m_componentIDs.push_back(id);
    };
    if (!m_point.fixedX)
        add(m_point.xColumnID);
    if (!m_point.fixedY)
        add(m_point.yColumnID);
    for (const GArrow& vector : m_vectors)
    {
        add(vector.xColumnID);
        add(vector.yColumnID);
    }
}

void GUIAnimatedMeter::ListenToComponentColumns(bool on)
{
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    if (world == nullptr)
        return;
    // Switching on registers this object with the column and takes over its last valid value at
    // once, so the meter need not wait for the next message. A column without a valid value leaves
    // the coordinate alone, and switching off changes no coordinate.
    auto follow = [this, world, on](uint32_t id, double& coordinate) {
        GColumn* column = id != 0 ? world->GetColumn(id) : nullptr;
        if (column == nullptr)
            return;
        if (!on)
        {
            column->RemoveBroadcastTo(GetID());
            return;
        }
        column->AddBroadcastTo(GetID());
        double value = 0.0;
        if (column->GetLastValidValue(&value))
            coordinate = value;
    };
    if (!m_point.fixedX)
        follow(m_point.xColumnID, m_point.x);
    if (!m_point.fixedY)
        follow(m_point.yColumnID, m_point.y);
    for (GArrow& vector : m_vectors)
    {
        follow(vector.xColumnID, vector.x);
        follow(vector.yColumnID, vector.y);
    }
}

// --- Following the data -------------------------------------------------------------------------

void GUIAnimatedMeter::FollowExamine(uint32_t graphID)
{
    auto* graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(graphID));
    // A graph that shows neither its examined points nor a tangent does not move the meter.
    if (graph == nullptr || !(graph->showPoints || graph->showTangent))
        return;
    std::vector<GExamineEntry> points;
    graph->GetRealExaminePoints(&points, false);
    for (const GExamineEntry& entry : points)
    {
        // The first ID of the trace is the column of the X value, the second that of the Y value.
        // With several entries, later ones overwrite earlier ones for a column they share.
        if (UsesColumn(entry.trace.first))
            SetComponentValue(entry.trace.first, entry.point.x);
        if (UsesColumn(entry.trace.second))
            SetComponentValue(entry.trace.second, entry.point.y);
        GColumn* base = FindColumnByID(entry.trace.first);
        if (base == nullptr)
            continue;
        // The X column gives the row nearest to the examined position, and all component columns
        // are then read at that row. This also moves components that are not plotted in the graph.
        // It runs after the two calls above, so for a listed column the value read here replaces
        // the examined one.
        const int32_t row = base->FindNearestValidRow(entry.point.x, kNearestEither);
        for (uint32_t id : m_componentIDs)
        {
            GColumn* column = FindColumnByID(id);
            double value = 0.0;
            if (column != nullptr && column->GetNthValidValue(row, &value))
                SetComponentValue(id, value);
        }
    }
    XInvalidate();
}

int GUIAnimatedMeter::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgDebugDump:
        DebugTrace();
        return 0;
    case kMsgRunStored:
    case kMsgCellsChanged:
    {
        // The void pointer must have been made from a GStdObject pointer, because the static cast
        // cannot check it. The dynamic cast then sorts out objects that are not columns, and null
        // stays null.
        auto* column = dynamic_cast<GColumn*>(static_cast<GStdObject*>(data));
        if (column != nullptr && UsesColumn(column->GetID()))
            SetComponentValue(column->GetID(), column->GetCachedValue());
        XInvalidate();
        return 0;
    }
    case kMsgRowsAppended:
    {
        const auto* record = static_cast<const AppendedRowsRecord*>(data);
        if (record == nullptr)
            return 0;
        const uint32_t id = uint32_t(record->columnID);
        if (GColumn* column = FindColumnByID(id))
            if (UsesColumn(id))
                SetComponentValue(id, column->GetCachedValue());
        XInvalidate();
        return 0;
    }
    case kMsgLiveValue:
    {
        const auto* record = static_cast<const LiveValueRecord*>(data);
        if (record != nullptr && UsesColumn(uint32_t(record->columnID)))
            SetComponentValue(uint32_t(record->columnID), record->value);
        XInvalidate();
        return 0;
    }
    case kMsgDocumentOpened:
        // The order matters: the code from the record is needed to derive the ranges, and
        // UpdateOriginCode would replace it first, giving 0 for the default ranges of -50..50.
        if (m_legacyRangesPending)
            SetRangesFromOrigin();
        UpdateOriginCode();
        RebuildComponentIDs();
        return 0;
    case kMsgGraphExamine:
        if (data != nullptr)
            FollowExamine(*static_cast<const uint32_t*>(data));
        return 0;
    case kMsgSetUpNewObject:
        ComputeScaling();
        return 0;
    // Handled here without action, so the base class does not see it and the coordinates keep
    // their last values.
    case kMsgCollectionPointsCleared:
        return 0;
    case kMsgAnimatedMeterShift:
    {
        if (data == nullptr)
            return 0;
        // Both ends of a range move by the same amount, which keeps its size: -50..50 shifted by
        // 10 becomes -40..60. Each ComputeScaling call starts afresh from the limits, so the last
        // one decides the mapping.
        const double* delta = static_cast<const double*>(data);
        m_hMin += delta[0];
        ComputeScaling();
        m_hMax += delta[0];
        ComputeScaling();
        m_vMin += delta[1];
        ComputeScaling();
        m_vMax += delta[1];
        ComputeScaling();
        ComputeScaling();
        return 0;
    }
    case kMsgObjectAnnounced:
    case kMsgBroadcastingEnabled:
    case kMsgAnimatedMeterRescale:
        ComputeScaling();
        XInvalidate();
        return 0;
    case kMsgObjectDeleted:
        // The column is forgotten before the list is rebuilt, so its ID can no longer be collected
        // from the point or the vectors.
        if (data != nullptr && UsesColumn(*static_cast<const uint32_t*>(data)))
            ForgetColumn(*static_cast<const uint32_t*>(data));
        RebuildComponentIDs();
        return 0;
    case kMsgWriteYourself:
        WriteToXMBLStream(static_cast<std::wostream*>(data));
        return 0;
    default:
        return GUIObject::Message(message, data);
    }
}

// --- The record -------------------------------------------------------------------------------

void GUIAnimatedMeter::WriteToXMBLStream(std::wostream* stream)
{
    // Runs before the test below, so the code is brought up to date even when nothing gets
    // written.
    UpdateOriginCode();
    if (!WriteOn || stream == nullptr)
        return;
    auto real = [stream](int tag, double value) { WriteValueTag(stream, tag, StreamRealText(stream, value)); };
    WriteStartTag(stream, kTagPageAnimatedMeter, true);
    GUIObject::WriteToXMBLStream(stream);
    WriteFlagTag(stream, kTagAnimatedMeterShowNames, m_showNames);
    WriteFlagTag(stream, kTagAnimatedMeterShowXYValues, m_showXYValues);
    WriteFlagTag(stream, kTagAnimatedMeterShowComponents, m_showComponents);
    WriteFlagTag(stream, kTagAnimatedMeterSymmetricSpace, m_symmetricSpace);
    real(kTagAnimatedMeterVMin, m_vMin);
    real(kTagAnimatedMeterVMax, m_vMax);
    real(kTagAnimatedMeterHMin, m_hMin);
    real(kTagAnimatedMeterHMax, m_hMax);
    WriteFlagTag(stream, kTagAnimatedMeterShowFootprints, m_showFootprints);
    // Max and Min repeat the horizontal range. On reading they go to the legacy limits, which stay
    // unused as long as the record also has the range tags above.
    real(kTagAnimatedMeterMax, m_hMax);
    real(kTagAnimatedMeterMin, m_hMin);
    WriteValueTag(stream, kTagAnimatedMeterOrigin, ConvertLongToString(m_originCode));
    WriteValueTag(stream, kTagAnimatedMeterFootprintInterval, ConvertLongToString(m_footprintInterval));
    WriteFlagTag(stream, kTagAnimatedMeterTrace, m_trace);
    WriteFlagTag(stream, kTagAnimatedMeterShowAxes, m_showAxes);
    m_point.WriteToXMBLStream(stream);
    // ProcessTag appends each vector as it is read, so this order is the order after loading.
    for (const GArrow& vector : m_vectors)
        vector.WriteToXMBLStream(stream);
    WriteValueTag(stream, kTagAnimatedMeterLinkedMovieID, ConvertUnsignedLongToString(m_linkedMovieID));
    WriteEndTag(stream, kTagPageAnimatedMeter, true);
}

bool GUIAnimatedMeter::ProcessTag(GFileIO* reader, int tag)
{
    // The first switch sorts the tag: a flag, a range limit, or one the second switch handles.
    // Unknown tags go to the base class and return before the broadcast count is lowered, so the
    // count stays balanced. A new tag of the last kind needs a case in both switches.
    bool* flag = nullptr;
    double* range = nullptr;
    switch (tag)
    {
    case kTagAnimatedMeterShowNames:
        flag = &m_showNames;
        break;
    case kTagAnimatedMeterShowComponents:
        flag = &m_showComponents;
        break;
    case kTagAnimatedMeterShowXYValues:
        flag = &m_showXYValues;
        break;
    case kTagAnimatedMeterShowFootprints:
        flag = &m_showFootprints;
        break;
    case kTagAnimatedMeterTrace:
        flag = &m_trace;
        break;
    case kTagAnimatedMeterShowAxes:
        flag = &m_showAxes;
        break;
    case kTagAnimatedMeterVMin:
        range = &m_vMin;
        break;
    case kTagAnimatedMeterVMax:
        range = &m_vMax;
        break;
    case kTagAnimatedMeterHMin:
        range = &m_hMin;
        break;
    case kTagAnimatedMeterHMax:
        range = &m_hMax;
        break;
    case kTagAnimatedMeterMin:
    case kTagAnimatedMeterMax:
    case kTagAnimatedMeterOrigin:
    case kTagAnimatedMeterFootprintInterval:
    case kTagAnimatedMeterLinkedMovieID:
    case kTagAnimatedMeterSymmetricSpace:
    case kTagAnimatedMeterPoint:
    case kTagAnimatedMeterArrow:
        break;
    default:
        return GUIObject::ProcessTag(reader, tag);
    }
    // Broadcasting is held back while the tag is read, without the
    // announcement its end would make.
    SetBroadcastEnableCount(GetBroadcastEnableCount() - 1);
    // Just the value 1 means true; any other number reads as false.
    if (flag != nullptr)
        *flag = ConvertStringToInt(reader->GetTagContent(tag)) == 1;
    else if (range != nullptr)
    {
        *range = ConvertStringToReal(reader->GetTagContent(tag));
        // The limits arrive one at a time, so the mapping is provisional until the last of them
        // has been read.
        ComputeScaling();
        m_legacyRangesPending = false;
    }
    else
        switch (tag)
        {
        case kTagAnimatedMeterMin:
            m_legacyMin = ConvertStringToReal(reader->GetTagContent(tag));
            break;
        case kTagAnimatedMeterMax:
            m_legacyMax = ConvertStringToReal(reader->GetTagContent(tag));
            break;
        case kTagAnimatedMeterOrigin:
            m_originCode = ConvertStringToInt(reader->GetTagContent(tag));
            break;
        case kTagAnimatedMeterFootprintInterval:
            m_footprintInterval = ConvertStringToInt(reader->GetTagContent(tag));
            break;
        case kTagAnimatedMeterLinkedMovieID:
            m_linkedMovieID = uint32_t(ConvertStringToInt(reader->GetTagContent(tag)));
            break;
        case kTagAnimatedMeterSymmetricSpace:
            m_symmetricSpace = ConvertStringToInt(reader->GetTagContent(tag)) == 1;
            // Clears the pending state too, since SetRangesFromOrigin would replace the flag just
            // read with its own test for a square box.
            m_legacyRangesPending = false;
            break;
        case kTagAnimatedMeterPoint:
            m_point.ReadFromFile(reader);
            // The list is derived from the point and the vectors, so reading either one makes it
            // out of date.
            RebuildComponentIDs();
            break;
        case kTagAnimatedMeterArrow:
        {
            GArrow vector;
            vector.ReadFromFile(reader);
            vector.vectorDefined = true;
            m_vectors.push_back(vector);
            RebuildComponentIDs();
            break;
        }
        default:
            break;
        }
    SetBroadcastEnableCount(GetBroadcastEnableCount() + 1);
    return true;
}

// --- Helpers of the dialogs ---------------------------------------------------------------------

uint32_t GetColumnIDByName(const cppstring& fullName)
{
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    GColumn* column = world != nullptr ? world->FindColumnByFullName(fullName) : nullptr;
    return column != nullptr ? column->GetID() : 0;
}

cppstring GetComponentPopupNames(const uint32_t* columnID)
{
    GColumn* column = columnID != nullptr ? FindColumnByID(*columnID) : nullptr;
    if (column == nullptr)
        return GetStringByKey(L"IDSX_FIXED_COMPONENT");
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    // A missing data world counts as no data sets and leads to the short name. With two or more
    // shown, equal column names could occur in different sets, so the full name tells them apart.
    const size_t shown = world != nullptr ? world->GetVisibleDataSetIDs().size() : 0;
    return shown >= 2 ? column->GetFullName() : column->GetName();
}
