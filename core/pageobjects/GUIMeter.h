// The base of the column meters (digital meter, gauge, thermometer): the
// link to the column whose value they show, the value shown, and how the
// meter follows its column's broadcasts (live readings, appended rows,
// stored runs, examined values).
#pragma once

#include <cstdint>
#include <functional>
#include <limits>

#include "core/pageobjects/GUIObject.h"

class GColumn;
struct GAxisLimitRecord;
struct GAxisLogRecord;

// Messages the meters handle beyond the shared ones.
enum
{
    kMsgMeterExaminedValue = 248,     // broadcast by a column, data: double*, its examined value
    kMsgMeterAxisLog = 254,           // data: GAxisLogRecord*
    kMsgMeterSensorsZeroed = 611      // data: std::vector<std::pair<uint32_t, int32_t>>* (source ID, channel)
};

class GUIMeter : public GUIObject
{
public:
    // type: 69 digital meter, 70 thermometer, 71 gauge.  No column.
    GUIMeter(int type, GStdObject* parent);
    ~GUIMeter() override;

    // The page-object tags, then the column (MeterColumnID); the kind wraps
    // them in its record element.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    int Message(int message, void* data) override;
    void CollectRemapIDs(std::vector<uint32_t>* ids) const override;
    void DebugTrace() override;
    // Drops of object-ID lists (kind 2) only.
    bool CanAcceptDragKind(int kind) const override { return kind == 2; }
    bool AcceptDragData(int kind, const std::vector<uint32_t>& ids, const GRealPoint& point) override;
    // A meter without a column is empty.
    bool IsEmpty() const override { return m_columnID == 0; }
    bool DisplaysColumn(uint32_t id) const override { return id != 0 && id == m_columnID; }

    // --- The meter's own operations ---------------------------------------------------
    // Stores the value in m_value and shows it.
    virtual void SetValue(double value) = 0;
    // SetValue of a value of the linked column, which the caller has found.
    virtual void SetColumnValue(double value, GColumn*) { SetValue(value); }
    // Forgets the shown value.
    virtual void ClearValue() = 0;
    // Whether a new meter may take the column.
    virtual bool AcceptsColumn(uint32_t columnID) const;
    // The scale that suits the column (gauge, thermometer).
    virtual void SetRangeFromColumn() {}
    // Fits the meter to a graph it is Y-linked with (thermometer).
    virtual void AlignWithLinkedGraph() {}

    // Links the meter to the column (0 unlinks, keeping the listener entry).
    void SetColumnID(uint32_t columnID);
    uint32_t GetColumnID() const { return m_columnID; }
    double GetValue() const { return m_value; }
    // The column, or null when the ID names none.
    GColumn* GetColumn() const;
    // Whether the value differs from the one shown (finite against not, or
    // two different finite numbers).
    bool ValueDiffers(double value) const;
    // Some Cartesian graph of the document examines the column.
    bool IsColumnExamined() const;
    // Joins the Y-link group of a graph on the meter's page that plots its column.
    void LinkToGraphOfColumn();

    bool m_unitsChanged = false;
    uint32_t m_columnID = 0;
    double m_value = std::numeric_limits<double>::quiet_NaN();

protected:
    // A limit (code 2 minimum, 3 maximum) or the log setting of an axis
    // whose sender shares a Y link with the meter, taken over through the
    // meter's axis setters (gauge, thermometer).
    void HandleRangeChange(const GAxisLimitRecord* record);
    void HandleLogChange(const GAxisLogRecord* record);
    // The limits and log setting through the meter's axis setters, each only
    // where it differs (gauge, thermometer).
    void ApplyAxisSettings(double min, double max, bool log);
    // Runs the change (settings taken from another meter), then links the
    // meter to the column it had again and fits its range to it.
    void ApplyKeepingOwnColumn(const std::function<void()>& change);
    // Message 257: a column for a meter the user has just made.
    void ChooseColumnForNewMeter();
    // Message 85: the first new sensor column that is not a time column.
    void TakeNewSensorColumn(const std::vector<uint32_t>* ids);
    // The latest value of the linked column to SetValue, if it exists.
    void ShowColumnValue();
};

// The column's latest finite value (its cached value), NaN when none.
double GetColumnLatestValue(const GColumn* column);
