// The base of every graph page object: its title, its selection, the
// switches of its analysis tools, its analysis boxes (subordinate page
// objects) and how it reacts when an object it depends on changes.  Beside
// it, the shared tick routines of axes and meters.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/resources/GColor.h"
#include "core/foundation/GRect.h"
#include "core/pageobjects/GUIObject.h"

struct AppendedRowsRecord;
class GUIHelperData;

class GUIGraph : public GUIObject
{
public:
    GUIGraph(int type, GStdObject* parent);
    ~GUIGraph() override;

    // --- Object model -----------------------------------------------------------------
    // See the message table in GUIGraph.cpp.
    int Message(int message, void* data) override;
    // 221, 222 and 239 always; the rest as a page object.
    bool IsEnabledForMessage(int message) override;
    // The page-object tags, then the title and the switches.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    // Title, switches and selection of another graph; not its boxes.
    void Copy(GStdObject* source) override;
    GRealPoint GetDefaultSize() const override { return GRealPoint(6.0, 4.0); }
    GRealPoint GetMinimumSize() const override { return GRealPoint(2.0, 1.2); }
    bool WantsKeyDown() const override { return true; }
    // Left and right arrows move the examine cursor while it is on.
    bool XKeyDown(int32_t code) override;

    // --- Graph operations -----------------------------------------------------------------
    // Tags the data boxes whose trace is gone or has another base now.
    virtual void TagOrphanedHelpers() = 0;
    virtual double SnapXToGraph(double x) { return x; }
    // (min, max) a new box of the trace covers.
    virtual std::pair<double, double> GetFitRange(uint32_t traceYID);
    virtual void NudgeExamine(bool forward) = 0;
    // Whether the kind draws tangents.
    virtual bool AllowsTangent() const { return true; }
    virtual bool CanInterpolate() const { return true; }
    virtual std::pair<double, double> GetXRange() const { return std::make_pair(0.0, 0.0); }
    // left/right: X limits, top/bottom: Y limits.
    virtual GRealRect GetDataRange() const { return GRealRect(); }
    virtual GRealRect GetRightDataRange() const { return GRealRect(); }
    // Rescales the axes: code 5 after a data change, 6 when the command names
    // no code; the new ranges also hold the extra data points (may be null).
    virtual void Autoscale(int32_t code, const std::vector<GRealPoint>* points);
    virtual void SetSelectionRect(const GRealRect& rect, bool spread) = 0;
    // Passes the change to the boxes, redraws and posts one clean-up (53).
    virtual void DependentObjectChanged(int message, void* data);
    virtual void DependentObjectDeleted(uint32_t objectID) = 0;
    // Rows were appended to the record's column.
    virtual void TraceDataAppended(AppendedRowsRecord* record);
    // The cached renderings of traces using the object are to be rebuilt.
    virtual void InvalidateCachedTraces(uint32_t objectID);

    // --- Analysis boxes -----------------------------------------------------------------
    // Attaches a new data box on the next free spot of the cascade and gives
    // it its trace and X range when it has none yet.
    void AddHelperDataObjectWithOffset(GUIHelperData* helper, GStdObject* traceColumn);
    void CreateLegendHelper();
    void SyncLegendHelper();
    void RemoveLegendHelper();
    void RefreshLegend();
    // The column that the curve fit of the function model fits; 0 when none.
    uint32_t GetColumnFittedByModel(uint32_t functionModelID) const;
    // Opaque black when the ID names no column.
    static GColor GetColumnColor(uint32_t columnID);
    void RegisterWithColumn(uint32_t columnID, bool listen);
    // True when a graph of the active page shows examine or tangent, unless
    // a data table is editing a cell.
    static bool IsExamineActiveOnPage();

    cppstring graphTitle;                 // GraphTitle
    GColor graphTitleColor{0, 0, 0, 0xFFFF, 0};
    bool hasSelection = false;
    GRealRect selectionRect;              // data units
    bool showPoints = false;              // examine, GraphShowPoints
    bool showLegend = false;              // GraphShowLegend
    bool showTangent = false;             // GraphShowTangent
    bool interpolate = false;             // GraphInterpolate
    bool showCursorStatus = false;        // GraphShowCursorStatus
    bool showCursorDelta = false;         // GraphShowCursorDelta
    GRealPoint examinePoint;              // data units, not stored

protected:
    // Message 53: links, autoscale, orphaned boxes, the page's clean-up.
    void CleanUpAfterDependentChange();
    // Message 251 for one of the graph's boxes.
    void HelperClosed(uint32_t id);
};

// (lo, hi) widened so that both ends fall on minor tick marks.
std::pair<double, double> ComputeNiceAxisRange(double min, double max, bool isLog);
// One label per tick: row texts of a text column, times of day of a
// time-of-day column, else numbers (powers of ten on a logarithmic axis).
std::vector<cppstring> ComputeAxisTickStrings(const std::vector<double>& ticks,
                                              const std::vector<uint32_t>& columnIDs, bool isLog);
// The decimals the labels of evenly spaced ticks need.
int32_t GetTickDecimalPlaces(const std::vector<double>& ticks);
