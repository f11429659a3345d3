// A graph that plots traces of columns and function models against a base
// column, with an X axis, a left Y axis and an optional right Y axis: the
// base of the Cartesian, FFT and histogram graphs.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "GAxis.h"
#include "GDataWorld.h"
#include "GUIGraph.h"
#include "GXDrawing.h"
#include "GXTraceCacheMgr.h"

class GColumn;
class GXStPen;
class GXStTextPen;

// Element areas of a 2-D graph.
extern const wchar_t kAreaGraph2DTitle[];                 // "GXE_Graph2DTitle"
extern const wchar_t kAreaGraph2DDataArea[];              // "GXE_Graph2DDataArea"
extern const wchar_t kAreaGraph2DYAxisTitle[];            // "GXE_Graph2DYAxisTitle"
extern const wchar_t kAreaGraph2DDoubleYAxisTitle[];      // "GXE_Graph2DDoubleYAxisTitle"
extern const wchar_t kAreaGraph2DXAxisTitle[];            // "GXE_Graph2DXAxisTitle"
extern const wchar_t kAreaGraph2DMousePosition[];         // "GXE_Graph2DMousePosition"
extern const wchar_t kAreaGraph2DYAxisDropTarget[];       // "GXE_Graph2DYAxisDropTarget"
extern const wchar_t kAreaGraph2DRightYAxisDropTarget[];  // "GXE_Graph2DRightYAxisDropTarget"
extern const wchar_t kAreaGraph2DXAxisDropTarget[];       // "GXE_Graph2DXAxisDropTarget"

// Mouse modes of a 2-D graph (mouseMode).
enum
{
    kGraphMouseNone = 0,
    kGraphMouseXAxis = 1,
    kGraphMouseYAxis = 2,
    kGraphMouseRightYAxis = 3,
    kGraphMouseSelection = 4,
    kGraphMouseRangeHandle = 5,
    kGraphMousePrediction = 6
};

// A view kept by zoom in.
struct ZoomRecord
{
    GRealRect ranges;          // X and left-Y limits
    GRealRect selection;       // all zero without a selection
    double rightYMin = 0.0;    // both 0 with the right axis off
    double rightYMax = 0.0;
};

// The examined point of one trace.
struct GExamineEntry
{
    GRealPoint point;
    GTracePair trace;
    int32_t row = -1;
};

// The record of message 246: the examine position of a graph.
struct GExamineInfo
{
    uint32_t graphID = 0;      // first, as message 246 to the graph base reads it
    GRealPoint point;
    cppstring xColumnName;
};

// The range bracket of an analysis box, in the graph's coordinates.
struct RangeHandle
{
    bool isStart = true;
    GRealRect rect;
    uint32_t helperID = 0;
};

class GUIGraph2D : public GUIGraph
{
public:
    // Not linked into the page's children (the creator does that).
    GUIGraph2D(int type, GStdObject* parent);
    ~GUIGraph2D() override;

    // --- Object model (GUIGraph2D.cpp) --------------------------------------------------------
    int Message(int message, void* data) override;
    // The graph base's tags, then the graph's own, in a fixed order.
    void WriteToXMBLStream(std::wostream* stream) override;
    // Reads one tag with broadcasting held off.
    bool ProcessTag(GFileIO* reader, int tag) override;
    // The Y columns go before the tags are read.
    void BeginReadFromFile() override;
    void Copy(GStdObject* source) override;
    void DebugTrace() override;
    cppstring GetJAWSString() override;
    // The text of IDSX_RIGHTYAXIS_LABEL_BOTTOM_TO_TOP is a number other than 0.
    static bool IsRightYLabelBottomToTop();

    // --- Accessors ------------------------------------------------------------------
    std::pair<double, double> GetXRange() const override;
    GRealRect GetDataRange() const override;
    GRealRect GetRightDataRange() const override;
    bool HasLinkableAxis() const override { return true; }
    // The left Y axis is the graph's linkable axis.
    double GetAxisMin() const override { return yAxis.min; }
    void SetAxisMin(double value) override;
    double GetAxisMax() const override { return yAxis.max; }
    void SetAxisMax(double value) override;
    bool IsLogAxis() const override { return yAxis.isLog; }
    void SetLogAxis(bool log) override;
    // True when no trace names an object.
    bool IsEmpty() const override;
    // Plotted against the left Y axis.
    bool DisplaysColumn(uint32_t columnID) const override;
    // False for a graph shown in a dialog.
    virtual bool HasResizeAreas() const;
    virtual bool CanDrawPrediction() const { return true; }
    // Relative 1e-14 of the larger, absolute 1e-8 when either is 0.
    virtual bool AreXValuesEqual(double a, double b) const;
    // The objects of the traces (message 470).
    int AddUsedObjectIDs(std::vector<uint32_t>* ids) override;

    // --- Axis limits and switches (GUIGraph2D.cpp) ------------------------------------------
    double GetXMin() const { return xAxis.min; }
    double GetXMax() const { return xAxis.max; }
    bool IsXLogAxis() const { return xAxis.isLog; }
    bool IsRightYLogAxis() const { return rightYAxis.isLog; }
    // A changed limit is announced with 253 (0 X min, 1 X max, 2 Y min, 3 Y
    // max, 4 right-Y min, 5 right-Y max) and redrawn; store also sets the
    // axis's stored default limit.
    void SetXMin(double value, bool store);
    void SetXMax(double value, bool store);
    void SetYMin(double value, bool broadcast, bool store);
    void SetYMax(double value, bool broadcast, bool store);
    void SetRightYMin(double value, bool broadcast);
    void SetRightYMax(double value, bool broadcast);
    // A changed switch is announced with 254 (axis 0 X, 1 Y, 2 right Y).
    void SetXLogAxis(bool log);
    void SetYLogAxis(bool log);
    void SetRightYLogAxis(bool log);
    // 0 fit, 1 fit with zero, 2 none, 3 only growing, 4 strip chart.
    int32_t GetXAutoscaleMode() const { return xAutoscaleMode; }
    void SetXAutoscaleMode(int32_t mode);
    // The X range of a strip chart from the collection's length.
    void SetStripChartRangeFromCollection();
    // Before the first layout the request waits for it.
    void Autoscale(int32_t kind, const std::vector<uint32_t>* columnIDs) override;

    // --- Graph-base operations (GUIGraph2D.cpp) -----------------------------------------------
    void TagOrphanedHelpers() override;
    std::pair<double, double> GetHelperXRange(uint32_t traceYID) override;
    void NudgeExamine(bool forward) override;
    void SetSelectionRect(const GRealRect& rect, bool spread) override;

    // --- Element areas, layout and tooltips (GUIGraph2DLayout.cpp) -------------------------------
    void ResizeElementAreas(GXDrawingContext* context) override;
    cppstring XGetToolTipText(const GXMouseEvent& event) override;
    // The bounds setter, then 252 with the graph.
    void SetXBounds(const GRealRect& bounds) override;
    // A preview graph's axis titles do nothing.
    void DisableAxisTitleAreas();
    // The rectangle of the data area.
    GRealRect GetDataAreaRect() const;
    // Rebuilds rangeHandles from the data boxes.
    virtual void BuildRangeHandles();
    // Title lines of the axes fitted to a length.
    virtual std::vector<GXDisplayString> GetXAxisDisplayStrings(GXDrawingContext* context, double length,
                                                                const GFontSpec& font);
    virtual std::vector<GXDisplayString> GetYAxisDisplayStrings(GXDrawingContext* context, double length,
                                                                const GFontSpec& font);
    virtual std::vector<GXDisplayString> GetRightYAxisDisplayStrings(GXDrawingContext* context, double length,
                                                                     const GFontSpec& font);

    // --- In-place limit edit (GUIGraph2D.cpp) ------------------------------------------------
    // Escape ends the edit without, return with the typed text.
    void XEditKey(int32_t code) override;
    // The edit of the axis named by mouseMode.
    bool ActivateLocalEdit(const cppstring& area) override;
    void DeactivateLocalEdit(bool commit) override;
    // The axis of mouseMode 1 to 3, else null.
    GAxis* AxisOfMouseMode();

    // --- Drawing (GUIGraph2DLayout.cpp) -------------------------------------------------------
    // Frame, title, axes, plot data, range handles.
    void XDrawSelf(GXDrawingContext* context) override;
    void XDrawAfterCachedBitmap(GXDrawingContext* context) override;
    virtual void XDrawPlotData(GXDrawingContext* context);
    virtual void XDrawExamineLine(GXDrawingContext* context);
    virtual void XDrawTangentLines(GXDrawingContext* context);
    virtual void AxisTitlePressed(const GXMouseEvent&, int32_t) {}

    // --- Traces, mapping, decorations, tick labels --------------------------------------------
    // (GUIGraph2DTraces.cpp, GUIGraph2DDecorations.cpp, GUIGraph2DTickLayout.cpp)

    // Base column and trace list.  Listening registers the graph with the
    // objects; every change of the list is announced with 552.
    uint32_t GetBaseColumnID() const { return baseColumnID; }
    // Every Y object is paired anew with the new base; the graph leaves its
    // X-link group when a linked graph then shows another X column.
    virtual void SetBaseColumnID(uint32_t id, bool listen);
    virtual std::vector<GTracePair> GetTraceIDPairs() const { return traces; }
    void SetTraceIDPairs(const std::vector<GTracePair>& pairs, bool listen);
    // baseID 0 chooses the base.  True when the Y object is plotted (also
    // when it already was); false when no base column could be found.
    bool AddTrace(uint32_t yID, uint32_t baseID);
    void AddTraces(const std::vector<uint32_t>& ids);
    void RemoveTrace(uint32_t yID);
    // Empties the traces without announcing it; the right axis goes off.
    void ClearYColumns();
    void SetYColumns(const std::vector<uint32_t>& ids);
    // Switching it off tells the attached text annotations.
    void SetRightYAxis(bool on);
    void AddRightYColumn(uint32_t id);
    void SetRightYIDs(const std::vector<uint32_t>& ids);
    void RemoveRightYColumn(uint32_t id);
    void RemapTraceIDs(uint32_t oldID, uint32_t newID);

    // Queries; the lists of IDs hold each ID once, in trace order.
    bool IsYPlotted(uint32_t id) const;
    uint32_t GetBaseColumnForY(uint32_t id) const;
    // Pairs whose Y object is a column.
    std::vector<GTracePair> GetTracePairs(bool visibleOnly) const;
    std::vector<uint32_t> GetPlottedYIDs(bool visibleOnly) const;
    std::vector<uint32_t> GetPlottedColumnIDs(bool visibleOnly) const;
    std::vector<uint32_t> GetPlottedFunctionModelIDs() const;
    // In pair order, repeats kept.
    std::vector<uint32_t> GetTraceFunctionModelIDs() const;
    // Every base and Y object.
    std::vector<uint32_t> GetTraceObjectIDs() const;
    std::vector<uint32_t> GetBaseColumnIDs() const;
    bool IsBaseColumn(uint32_t id) const;
    std::vector<uint32_t> GetRightYColumnIDs() const { return rightYIDs; }
    bool IsRightYID(uint32_t id) const;
    std::vector<uint32_t> GetRightYPlottedColumnIDs(bool visibleOnly) const;
    std::vector<uint32_t> GetLeftYColumnIDs(bool visibleOnly) const;
    std::vector<uint32_t> GetLeftYIDs() const;
    bool IsLeftYID(uint32_t id) const;
    std::vector<GTracePair> GetRightYTracePairs() const;
    std::vector<GTracePair> GetLeftYTracePairs() const;
    // The base column's name with units, empty without one.
    cppstring GetBaseColumnName() const;
    cppstring GetXColumnName() const { return GetBaseColumnName(); }
    // The first base in pair order other than the ID, 0 when none.
    uint32_t FindOtherBaseColumn(uint32_t id) const;

    // Reactions to the data.
    // Message 85: new runs and columns are plotted when the graph takes new
    // data.  The list must be given.
    void OnNewDataObjectAdded(const std::vector<uint32_t>* ids);
    // A data set replaces the plot; columns are added (the first one as the
    // base when there is none).  Then autoscale.
    void AddNewDataObjects(const std::vector<uint32_t>& ids);
    // Message 553: the object's traces go; a deleted base falls back to the
    // next base in trace order, or to none with no traces.
    void DependentObjectDeleted(uint32_t objectID) override;
    // Traces whose objects are gone, or whose base no longer matches the
    // graph's base column name, are dropped.
    void RemoveDanglingLinks() override;
    // Message 97.
    void ShowErrorBarsForColumn(GColumn* column);
    void TraceDataAppended(AppendedRowsRecord* record) override;
    void InvalidateCachedTraces(uint32_t objectID) override;
    // The next drawing starts afresh.
    void ResetDrawnPointCounts();
    // A new prediction data set with an X column like the base column and a
    // prediction column, which is plotted; its ID, 0 when none was made.
    uint32_t AddNewPredictionColumn();
    // Drops the traces of fitted models (and of objects outside data sets).
    void RemoveCurveFitDataSetTraces();

    // The graph as a drop target of data dragged from a table.
    void XPrepareDropAreas(GDragInfo* drag) override;
    bool XDragOperationAllowedInArea(GDragInfo* drag, const cppstring& area, const GXMouseEvent& event) override;
    bool XDragPerformDropInArea(GDragInfo* drag, const cppstring& area) override;

    // Data values and the graph's own page coordinates, against the X axis
    // and the left (or right) Y axis.
    GRealPoint DataPointToPixel(const GRealPoint& point, bool rightAxis) const;
    GRealRect DataRectToPixelRect(const GRealRect& rect, bool rightAxis) const;
    GRealPoint PixelToDataPoint(const GRealPoint& point, bool rightAxis) const;
    GRealRect PixelRectToDataRect(const GRealRect& rect, bool rightAxis) const;
    // The time-of-day offset of a time-of-day base column, else 0.
    int32_t GetBaseTimeOfDayOffset() const;
    // A bar of ±error through the data point with caps; the pen ends at the point.
    void XDrawErrorBar(GXStPen& pen, const GRealPoint& point, double error, bool vertical, bool rightAxis) const;
    // Bar widths of a bar graph (0 otherwise); both outputs must be given.
    void ComputeTotalAndSingleBarWidths(double* total, double* single, double minimum) const;
    // Page width of 0.8 of the smallest spacing of the X values.
    double GetMinimumXSpacingWidth() const;
    // The bar at the page x piled on the bars already drawn there.
    static GRealRect GetStackedBarRect(const GRealPoint& top, double width, double baseline,
                                       std::map<double, double>& stacked);
    static GColor GetSpectrumColor(double wavelength);
    bool ShouldDrawRainbow(GXDrawingContext* context) const;
    bool DrawRainbowAsStrip() const;
    virtual void XDrawRangeHandles(GXDrawingContext* context);
    // The collection's waiting text in the upper two thirds of the rectangle.
    void XDrawWaitingForDataText(GXDrawingContext* context, const GRealRect& plotRect);
    // What the plot drawing adds to the line of a column trace: its bars on a
    // bar graph (side by side, the trace being the index-th of the visible
    // column traces, or piled up in the stacked-bar map of the drawing pass)
    // and its error bars.  Points in data units with their rows, as the point
    // queries give them.
    void XDrawTraceDecorations(GXDrawingContext* context, const GTracePair& trace,
                               const std::vector<GRealPoint>& points, const std::vector<uint32_t>& rows,
                               size_t index, bool rightAxis, std::map<double, double>& stacked);
    // The spectrum behind the plot (or as a strip along its bottom), each
    // device column coloured by its X value in nm; nothing unless the
    // rainbow is to be drawn.
    void XDrawRainbow(GXDrawingContext* context, const GRealRect& dataArea);

    // The axes take their columns and recompute their ticks.
    void RecomputeAxisTicks();
    // The widest visible left and right Y tick label over this graph and
    // its X-linked graphs; (0, 0) when none.
    void GetMaxYTickLabelSize(GXStTextPen& pen, GRealPoint* left, GRealPoint* right);

    // --- End of traces, mapping, decorations, tick labels -------------------------------------

    // --- Members ----------------------------------------------------------------------
    bool liveValuesOn = false;                        // live events-with-entry values drawn
    std::vector<std::pair<double, uint32_t>> liveValues;  // (value, column ID), base first
    GXTraceCacheMgr traceCache;
    bool showWaitingText = false;                     // the collection waiting text
    bool recordPointCounts = false;                   // the next plot pass records the counts
    std::map<uint32_t, uint32_t> drawnPointCounts;    // Y object ID -> points at the last record
    uint32_t baseColumnID = 0;                        // GraphPlotBaseColumnID
    std::vector<GTracePair> traces;                   // (base column, Y object), drawing order
    bool showTraceErrorBars = false;                  // GraphShowTraceErrorBars
    bool showBaseErrorBars = false;                   // GraphShowBaseErrorBars
    bool showPointProtectors = true;                  // GraphShowPointProtectors
    bool connectLines = true;                         // GraphConnectLines
    bool barGraph = false;                            // GraphBarGraph
    bool stackColumns = false;                        // BinGraphStackColumns
    int32_t majorTickStyle = 0;                       // 0 no major grid, else the pen style
    GColor majorTickColor{0, 0, 0, 0xFFFF, 0};
    int32_t minorTickStyle = 0;
    GColor minorTickColor{0, 0, 0, 0xFFFF, 0};
    std::vector<ZoomRecord> zoomStack;
    cppstring xLabel;                                 // GraphPlotXLabel; empty: column names
    GColor xLabelColor{0, 0, 0, 0xFFFF, 0};
    cppstring yLabel;                                 // GraphPlotYLabel
    GColor yLabelColor{0, 0, 0, 0xFFFF, 0};           // also the right-Y title's
    cppstring rightYLabel;                            // GraphPlotDoubleYLabel
    int32_t xAutoscaleMode = 0;
    int32_t yAutoscaleMode = 0;
    int32_t savedXAutoscaleMode = 0;                  // kept during a replay
    int32_t savedYAutoscaleMode = 0;
    int32_t rightYAutoscaleMode = 0;
    bool xAutoscaleOnFirstData = false;
    bool yAutoscaleOnFirstData = false;
    bool rightYAutoscaleOnFirstData = false;
    double xAutoscaleHint = 0.0;
    double yAutoscaleHint = 0.0;
    double rightYAutoscaleHint = 0.0;
    std::vector<GExamineEntry> examinePoints;
    bool unitsChangeArmed = false;                    // 327 arms, 326 acts
    std::vector<uint32_t> rightYIDs;                  // may hold an ID twice
    bool hasRightYAxis = false;                       // GraphPlotDoubleYAxis
    bool drawRainbow = false;                         // GraphDrawRainbow
    std::vector<RangeHandle> rangeHandles;
    int32_t rangeHandleIndex = -1;
    int32_t mouseMode = kGraphMouseNone;
    GRealRect mouseTrackRect;
    GRealPoint mouseDownPoint;
    GRealPoint lastHoverPoint{-1.0, -1.0};
    uint32_t predictionColumnID = 0;
    GAxis xAxis;
    GAxis yAxis;
    GAxis rightYAxis;
    bool xRangeIsDefault = true;                      // the axis shows its default range
    bool yRangeIsDefault = true;
    bool rightYRangeIsDefault = true;
    bool autoscalePending = false;                    // waits for the first layout
    int32_t pendingAutoscaleCode = 0;
    std::vector<uint32_t> pendingAutoscalePoints;
    std::map<int32_t, std::vector<uint32_t>> axisTitleLinks;  // axis (0 X, 1 Y, 2 right Y) -> columns

private:
    // The areas of the graph and of its three axes.
    void CreateElementAreas();
    // Message 253 for the limit, and a redraw.
    void AnnounceLimit(int32_t code, double value);
    // Message 254 for a changed switch, and a redraw.
    void SetAxisLog(GAxis& axis, int32_t code, bool log);
    // Message 98 and its kin: autoscale kind 5 and redraw.
    void AutoscaleAndRedraw();
    // Messages 192 and 193: the replayed columns.
    bool TracesNameAnyOf(const std::vector<uint32_t>& ids) const;
    // Message 246.
    void FollowLinkedExamine(const GExamineInfo& info);
    // Message 243.
    void TakeLinkedSelection(GUIGraph2D* other);
    // Messages 26 and 27: the rows inside the selection of every column trace.
    void StrikeSelectedPoints(bool strike);
    // Message 107: a visible plotted column waits for a sensor.
    bool NeedsWaitingText() const;
};

// The record of message 253.
struct GAxisLimitRecord
{
    int32_t code;
    double value;
    uint32_t senderID;
};

// The record of message 254.
struct GAxisLogRecord
{
    int32_t axis;
    bool log;
    uint32_t senderID;
};
