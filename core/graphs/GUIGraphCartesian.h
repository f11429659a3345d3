// The x-y graph: traces of columns and function models against a base
// column, with the settings of a new graph, the column menus on its axis
// titles and its quick reactions to new rows and to a collection.
#pragma once

#include <utility>
#include <vector>

#include "core/graphs/GUIGraph2D.h"
#include "core/graphs/SGUIGraphCartesianMultiDlgOptions.h"

// Message 105: live values of an events-with-entry collection, (value,
// column ID) each.
typedef std::vector<std::pair<double, uint32_t>> GLiveValueList;

// Message 282: a sensor with another range now feeds the column.
struct GSensorRangeRecord
{
    double oldMin = 0.0;
    double oldMax = 0.0;
    double newMin = 0.0;
    double newMax = 0.0;
    uint32_t columnID = 0;
};

// Message 359: the collection's length changed.
struct GCollectionLengthRecord
{
    uint32_t columnID = 0;
    double oldLength = 0.0;
    double newLength = 0.0;
};

class GUIGraphCartesian : public GUIGraph2D
{
public:
    // The default settings, no traces and no base column, examine, tangent,
    // interpolation and legend off.
    explicit GUIGraphCartesian(GStdObject* parent);
    ~GUIGraphCartesian() override;

    // The kTagPageGraphCartesian element.
    void WriteToXMBLStream(std::wostream* stream) override;
    // Nothing is broadcast while a tag is applied.
    bool ProcessTag(GFileIO* reader, int tag) override;
    // 105 and 106 live values on and off, 257 strip-chart width from the
    // collection, 282 Y range from a new sensor, 359 X range from a new
    // collection length; the rest goes to the 2-D graph.
    int Message(int message, void* data) override;
    // The settings of the graph made before this one, without its title,
    // traces, base column and analysis tools; a strip chart becomes mode 3.
    void CopyFromMostRecentlyCreated(GUIObject* source) override;
    // A graph the user inserted plots the last column of the first visible
    // data set.
    void UserCreated() override;
    // Only the appended rows are looked at: an axis is rescaled when a new
    // value falls outside it (or on the first data of an empty axis).
    void TraceDataAppended(AppendedRowsRecord* record) override;
    cppstring GetRMBMenuName() const override;

    // --- Column menus of the axis titles (axis 0 X, 1 left Y, 2 right Y) -------
    // The column menu of that axis, unless the graph is shown in a dialog.
    void AxisTitlePressed(const GXMouseEvent& event, int32_t axis) override;
    // A choice from that menu: (axis, item index).
    void XPopupMenuChoice(int32_t axis, int32_t item) override;
    // A Y menu: candidate columns, "all" (two or more), the X column, "more";
    // an X menu: the columns, "more".
    std::vector<cppstring> GetPopupColumnNames(int32_t axis);
    void DoPopupColumnSelection(const std::vector<cppstring>& names, int32_t item, int32_t axis);

private:
    // The menu manager pops the column menu up (platform half).
    void OSPopupAxisMenu(int32_t axis, const std::vector<cppstring>& names);
    void SetLiveValues(const GLiveValueList& values);
    void AdaptYRangeToSensor(const GSensorRangeRecord& record);
    void AdaptXRangeToLength(const GCollectionLengthRecord& record);
    // Whether an appended row calls for an autoscale of the axis.
    bool RowsLeaveAxis(const AppendedRowsRecord& record, const GAxis& axis, bool onFirstData, bool noData) const;
    void CheckAppendedY(const AppendedRowsRecord& record);
    void CheckAppendedX(const AppendedRowsRecord& record);
    // The data sets of the visible plotted Y objects, else the latest one.
    std::vector<uint32_t> GetMenuDataSetIDs() const;
};

// The Cartesian graph of that object ID, or null.
GUIGraphCartesian* FindCartesianGraph(uint32_t id);
