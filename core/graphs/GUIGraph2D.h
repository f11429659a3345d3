// A graph that plots traces of columns and function models against a base
// column, with an X axis, a left Y axis and an optional right Y axis: the
// base of the Cartesian, FFT and histogram graphs.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "core/graphs/GAxis.h"
#include "core/data/GDataWorld.h"
#include "core/graphs/GUIGraph.h"
#include "core/drawing/GXDrawing.h"
#include "core/drawing/GXTraceCacheMgr.h"

class GColumn;
class GUIArrowhead;
struct GTableSelection;
class GXStPen;
class GXStTextPen;
struct GAxisLimitRecord;
struct GAxisLogRecord;
struct GAxisAutoscaleRecord;
struct GUnitsChangeRecord;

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

// The examined point of one trace: x as stored in the X column (no
// time-of-day shift; the examine x itself for interpolated points and
// function models), the trace (base column, Y object) and the row, -1 for an
// interpolated point or a function model.
struct GExamineEntry
{
    GRealPoint point;
    GTracePair trace;
    int32_t row = -1;
};

// The tangent at an examined point: the point and dy/dx in data units.
struct GTangentEntry
{
    GRealPoint point;
    double slope = 0.0;
};

// The record of messages 246 and 247: the examine position of a graph.
struct GExamineInfo
{
    uint32_t graphID = 0;      // first, as message 246 to the graph base reads it
    GRealPoint point;
    cppstring xColumnName;     // the base column's name with units
    cppstring xUnits;          // the base column's units
    std::vector<uint32_t> dataSetIDs;  // per trace, its visible data set
};

// The record of message 122: a table's selection of a column's rows.
struct GTableSelectionInfo
{
    uint32_t columnID = 0;
    double firstValue = 0.0;
    double lastValue = 0.0;
    uint32_t senderID = 0;     // the table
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
    // Autoscale modes of an axis, and the request code after the plotted
    // columns changed.
    static constexpr int32_t kAutoscaleWithZero = 1;
    static constexpr int32_t kAutoscaleNone = 2;
    static constexpr int32_t kAutoscaleGrow = 3;
    static constexpr int32_t kAutoscaleStripChart = 4;
    static constexpr int32_t kAutoscaleAfterChange = 5;
    // The request at a run's end: as kAutoscaleAfterChange, except that a
    // value axis that grows but still shows its saved limits fits the data.
    static constexpr int32_t kAutoscaleRunEnd = 8;

    // Not linked into the page's children (the creator does that).
    GUIGraph2D(int type, GStdObject* parent);
    ~GUIGraph2D() override;

    // --- Object model (GUIGraph2D.cpp) --------------------------------------------------------
    int Message(int message, void* data) override;
    void CollectRemapIDs(std::vector<uint32_t>* ids) const override;
    // The graph base's tags, then the graph's own, in a fixed order.
    void WriteToXMBLStream(std::wostream* stream) override;
    // Reads one tag with broadcasting held off.
    bool ProcessTag(GFileIO* reader, int tag) override;
    // The Y columns go before the tags are read.
    void BeginReadFromFile() override;
    // A logarithmic axis read with a limit not above 0 gets usable limits.
    void AfterReadFromFile() override;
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
    // Relative 1e-14 of the larger, absolute 1e-8 when either is 0.
    virtual bool AreXValuesEqual(double a, double b) const;
    // Message 470: the columns of the traces (the base column when there is
    // none), each after the columns it is calculated from; always 0.
    int AddUsedObjectIDs(std::vector<uint32_t>* ids) override;

    // --- Axis limits and switches (GUIGraph2DRanges.cpp, GUIGraph2DAutoscale.cpp) -------------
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
    void Autoscale(int32_t code, const std::vector<GRealPoint>* points) override;

    // --- Graph-base operations (GUIGraph2D.cpp) -----------------------------------------------
    void TagOrphanedHelpers() override;
    std::pair<double, double> GetFitRange(uint32_t traceYID) override;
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

    // --- Drawing (GUIGraph2DPlot.cpp) ---------------------------------------------------------
    // Background, title, axes and their titles, spectrum, selection, grid,
    // column traces, function models, integrals and range brackets.
    void XDrawSelf(GXDrawingContext* context) override;
    // Mouse position, examine and tangent lines, live values, then the boxes'
    // connection data.
    void XDrawAfterCachedBitmap(GXDrawingContext* context) override;
    // The column traces through the trace cache.
    virtual void XDrawPlotData(GXDrawingContext* context);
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
    // Repaints what rows appended to a column change: the part of the data
    // area their points reach when that is known for sure, else the graph.
    void InvalidateAppendedRows(const AppendedRowsRecord& record);
    // That part, in the graph's own coordinates (empty when nothing drawn
    // changes); false when only a whole redraw is sure to be right.
    bool GetAppendedRowsArea(const AppendedRowsRecord& record, GRealRect* area);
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
    // The same, then each axis takes fewer ticks where the labels drawn in
    // the context would not keep apart on its laid-out length.
    void RecomputeAxisTicks(GXDrawingContext* context);
    // The widest visible left and right Y tick label over this graph and
    // its X-linked graphs; (0, 0) when none.
    void GetMaxYTickLabelSize(GXStTextPen& pen, GRealPoint* left, GRealPoint* right);

    // --- End of traces, mapping, decorations, tick labels -------------------------------------

    // --- Plot drawing (GUIGraph2DPlot.cpp) ----------------------------------------------------
    // The drawing steps of XDrawSelf, in the graph's own coordinates.
    void XDrawTitle(GXDrawingContext* context);
    void XDrawAxisTitles(GXDrawingContext* context);
    // The selection, clamped in place to the axis ranges, opaque (translucent
    // when printing), and translucent above and below it in the data area.
    void XDrawSelection(GXDrawingContext* context);
    // Major and minor grid lines, the zero lines and the data-area frame.
    void XDrawGrid(GXDrawingContext* context);
    // Every visible curve-fit model, sampled once per device pixel.
    virtual void XDrawFunctions(GXDrawingContext* context);
    // The shaded area of every integral box.
    virtual void XDrawIntegrals(GXDrawingContext* context);
    // The mouse-position readout in its area.
    void XDrawMousePosition(GXDrawingContext* context);
    // 3/72 with the ThickGraphLines preference, else 1/72.
    static double GetBaseTraceWidth();
    // IDSX_NORMAL_PT_PROTECTORS_PER_GRAPH; 8 unless it is a number from 1 to 500.
    static int32_t GetPointProtectorBucketCount();
    // The newest points of the column that are not drawn yet: during a
    // collection into its data set, a calculated column's window minus 1.
    static int32_t GetHeldBackPointCount(GColumn* column);
    // The selection colour of the settings, opaque or translucent.
    static GColor GetSelectionColor(bool translucent);
    // What XDrawPlotData computes once for the bars of all its traces.
    struct PlotBarPass
    {
        bool active = false;
        double total = 0.0;
        double single = 0.0;
        double baseline = 0.0;
    };
    PlotBarPass plotBarPass;
    // The line of a long column trace as stroked: its cached page points
    // reduced to the first, lowest, highest and last point of each run of
    // points in one device column; extended as points are appended.
    struct PlotStroke
    {
        std::vector<GRealPoint> points;
        size_t runStart = 0;           // first cached point of the open last run
        size_t stableSize = 0;         // points before that run's
        size_t reduced = 0;            // cached points reduced so far
        size_t runLow = 0;             // the open run's lowest and highest
        size_t runHigh = 0;            // cached points so far
        bool runOpen = false;          // runLow and runHigh hold
        GRealRect device;              // the mapping it was reduced for
        double scale = 0.0;
    };
    std::map<GTracePair, PlotStroke> plotStrokes;
    // Gathers, converts and (for a long connected line, when reduce) reduces
    // a trace's points from row 0 into its empty cache entry, block by block.
    void RebuildTraceInBlocks(GXTraceCache& entry, const GTracePair& trace, bool right,
                              const GXDrawingContext& context, bool reduce);
    // The Y objects drawn against the right axis at the last paint.
    std::vector<uint32_t> plotRightYIDs;
    // --- End of plot drawing ------------------------------------------------------------------

    // --- Ranges, zoom, axis links and autoscale (GUIGraph2DRanges.cpp, GUIGraph2DAutoscale.cpp) --
    // Both right limits, each announced.
    void SetRightYRange(double min, double max);
    // left/right: X min/max, top/bottom: left-Y min/max; nothing stored.
    void SetRanges(const GRealRect& ranges);
    GRealRect GetRanges() const;
    // Every limit, log switch and autoscale mode of the three axes, announced.
    void AnnounceAxisState();
    // One major X tick per row of the base column.
    void SetShowAllValuesAsMajorTicks(bool on);
    // Messages 253 to 255 of linked objects: X codes follow the X links, the
    // left Y the Y links, the right Y nothing.  Values not finite are ignored.
    void HandleRangeChange(const GAxisLimitRecord* record);
    void HandleLogChange(const GAxisLogRecord* record);
    void HandleAutoscaleChange(const GAxisAutoscaleRecord* record);
    // The selection, or the middle half of each range.  Without apply only
    // the answer: whether the zoom would change the view.
    bool ZoomIn(bool apply);
    // Back to the view before the last zoom in, or twice the ranges.
    void ZoomOut();
    // The nice range of the data on a Y axis in that mode; true when a limit
    // changed.
    bool ApplyYAutoscaleRange(int32_t mode, double currentMin, double currentMax, double dataMin, double dataMax,
                              bool rightAxis);
    // The mode an autoscale request code gives an axis of that mode.
    int32_t GetEffectiveYAutoscale(int32_t code, int32_t mode) const;
    int32_t GetEffectiveXAutoscale(int32_t code, int32_t mode) const;
    // The limits as shown: row names, times of day or numbers.
    cppstring GetXMinText() const;
    cppstring GetXMaxText() const;
    cppstring GetYMinText() const;
    cppstring GetYMaxText() const;
    cppstring GetRightYMinText() const;
    cppstring GetRightYMaxText() const;
    // The limit's own decimals (at most 5) or the ticks', whichever is more.
    static int32_t GetLimitDecimals(double limit, const std::vector<double>& ticks);
    // A range too narrow to show.
    virtual bool IsRangeEmpty(double lo, double hi) const;
    // The lowest X value a linear X axis autoscales to while the data lie at
    // or above it, whatever room the bars would take; none on a 2-D graph.
    virtual double GetXAutoscaleFloor() const { return -std::numeric_limits<double>::infinity(); }
    // Message 326 once 327 armed it: the limits of one Y axis follow a
    // column's change of units.
    void AdaptRangeToUnitsChange(double currentMin, double currentMax, const GUnitsChangeRecord& record,
                                 bool rightAxis);
    double ConvertValueForUnitsChange(const GUnitsChangeRecord& record, double value) const;
    // The extent of the visible traces' data; false without data.
    bool GetDataExtents(const std::vector<GTracePair>& pairs, double* xmin, double* xmax, double* ymin,
                        double* ymax) const;
    // --- End of ranges, zoom, axis links and autoscale ------------------------------------------

    // --- Selection, arrowheads and commands (GUIGraph2DSelection.cpp, GUIGraph2DCommands.cpp) --
    // Message 243: the selection of a graph of this graph's X-link group, X
    // only; one with a side that is not finite is ignored.
    void TakeLinkedSelection(GUIGraph2D* sender);
    // The rows of the column traces (this graph's, then those of its X-link
    // group) whose X lies in [left, right], as runs for the tables; the
    // first pair naming a column decides its runs.
    GTableSelection BuildTableSelection(double left, double right) const;
    // The anchor of an arrowhead in data units, from a page point; false,
    // the anchor unchanged, when the point maps to values that are not finite.
    bool XSetArrowheadAnchorFromLogicalPoint(GUIArrowhead* arrowhead, const GRealPoint& point) override;
    // Centres the arrowhead on the page point of its anchor.
    void XSetArrowheadPositionFromAnchor(GUIArrowhead* arrowhead) override;
    // No column trace has a valid point (with latestOnly, in the latest run;
    // hidden Y columns count only with includeHidden).
    bool IsPlotEmpty(bool latestOnly, bool includeHidden) const;

    // Commands enabled while the graph is selected.
    bool IsEnabledForMessage(int message) override;
    // Messages 26 and 27: the rows of every column trace whose X (as it is
    // plotted) lies in the selection are struck out (restored) in the base
    // and the Y column; each changed column then broadcasts 94 once.
    void StrikeOrRestoreSelectedPoints(bool strike);
    // With a selection: the selection text of the page's first table.
    cppstring GetSelectedTabText() const override;
    // The distinct data sets owning the columns, in order of first appearance.
    std::vector<uint32_t> GetDataSetIDsOfColumns(const std::vector<uint32_t>& ids) const;
    // --- End of selection, arrowheads and commands ----------------------------------------------

    // --- Examine, tangent and interpolation (GUIGraph2DExamine.cpp) ----------------------------
    // Examines at the point when examine or tangent is on and tells the
    // application (246, then 247), so that linked graphs and tables follow.
    void UpdateExamineAtPoint(const GRealPoint& point);
    // Rebuilds the examine and tangent entries at the point's x, broadcasts
    // 561 with the point and keeps it; nothing without a base column or traces.
    void SetExaminePoint(const GRealPoint& point);
    void CalculateExamineData(double x);
    void CalculateTangentData();
    // The stored point of a column trace whose x (time-of-day shifted) is
    // nearest to x; the point comes unshifted.
    virtual bool GetNearestTracePoint(const GTracePair& trace, double x, GRealPoint* point, int32_t* row) const;
    // The same for the Y object's own trace, without time-of-day shift.
    bool GetValidTracePoint(uint32_t yID, double x, GRealPoint* point) const;
    // The examine entry of the trace.
    virtual bool GetExaminedPoint(const GTracePair& trace, GRealPoint* point, int32_t* row) const;
    // The rows of the nearest plotted points at or below x and above x; the
    // one found twice when only one side has a point.
    bool GetBracketingIndexes(uint32_t yID, double x, int32_t* lower, int32_t* upper) const;
    // The point of a column trace at x, linear between the bracketing rows.
    bool GetInterpolatedTracePoint(uint32_t yID, double x, GRealPoint* point) const;
    // The secant slope between the bracketing rows of a column trace (false
    // on equal X) and the interpolated point; the value of a function model
    // (no slope).  The slope must be given; the point may be null.
    bool GetYValueAtX(uint32_t yID, double x, double* slope, GRealPoint* point) const;
    // The weighted central difference of a column trace at a stored row; the
    // point's x is shifted to the given time-of-day offset when it is positive.
    bool GetValidTangentValueFromIndex(uint32_t yID, int32_t row, double* slope, GRealPoint* point,
                                       int32_t timeOfDayOffset) const;
    // The ends of the tangent segment through the point, 0.75 page units
    // long whatever the axis scales.
    void GetTangentLine(double slope, const GRealPoint& point, GRealPoint* start, GRealPoint* end,
                        bool rightAxis) const;
    // The slope of the function model at the last tangent drawing; NaN when none.
    double GetCachedFunctionModelSlope(uint32_t functionModelID) const;
    // Copies of the entries; with applyShift, x of time-of-day traces on the
    // graph's time base.
    void GetRealExaminePoints(std::vector<GExamineEntry>* points, bool applyShift);
    void GetRealTangentPoints(std::vector<GTangentEntry>* points);
    // The nearest stored X after (or before) x in row order over the examined traces.
    double GetNextExamineX(double x, bool forward);
    void BuildExamineInfo(const GRealPoint& point, GExamineInfo* info);
    // Messages 212/213 examine on/off (213 also interpolation off), 215/216
    // tangent on/off, 234/235 interpolation on/off: the readout box follows,
    // and while a switch stays on the examine is computed anew.
    void SetExamineSwitches(int message);
    // The readout box follows the switches; then 186 to the application.
    void CreateOrDestroyPointsTangent();
    void ApplyOptionChanges() override;
    // An interpolation calculator for the first curve-fit box; it stays only
    // when its options dialog is confirmed.
    void CreateNewInterpCalc();
    // --- Analysis commands (GUIGraph2DAnalysis.cpp) ---------------------------------------------
    // Messages 212, 213, 215, 216 (examine and tangent), 218 (integral), 219
    // (interpolation calculator), 220 (statistics) and 224 (linear fit);
    // false for any other.
    bool DoAnalysisCommand(int message);
    // Messages 225 (curve fit, flag true) and 226 (model): the column the
    // user picks, the curve-fit dialog, then its box on the graph.  True
    // when the dialog was confirmed; false when there was nothing to fit or
    // the user cancelled either step (then cancelled is set), which changes
    // nothing.  The messages answer 1, 0 or kCurveFitCancelled.
    static constexpr int kCurveFitCancelled = -1;
    bool DoCurveFit(bool curveFitMode, bool* cancelled = nullptr);
    // A box of the type for each visible plotted column the user picks (the
    // only one without asking); the IDs of the boxes made.
    std::vector<uint32_t> CreateNewHelperData(int type);
    // Message 122: a table's selection of the base column.
    void SetSelectionFromTable(const GTableSelectionInfo& info);
    // The points of the smallest and largest plotted X of a trace.
    bool GetTraceXExtent(uint32_t baseID, uint32_t yID, GRealPoint* lowest, GRealPoint* highest) const;
    // Drawn after the plot data, clipped to the data area.
    virtual void XDrawExamineLine(GXDrawingContext* context);
    virtual void XDrawTangentLine(GXDrawingContext* context);
    void XDrawLiveEWEValues(GXDrawingContext* context);

    std::vector<GTangentEntry> tangentPoints;         // rebuilt with examinePoints
    std::map<uint32_t, double> functionModelSlopes;   // model ID -> slope at the last tangent drawing
    // --- End of examine, tangent and interpolation --------------------------------------------

    // --- Mouse interaction and readout (GUIGraph2DMouse.cpp, GUIGraph2DReadout.cpp) -----------
    // The mouse position (inside the data area) and the selection's size
    // (with cursor-delta on) as one text; empty when neither applies.  The
    // context gives the page length of one device pixel.
    cppstring BuildMousePositionText(GXDrawingContext* context);

    // Cursor kinds over the graph (the ordinary arrow outside the data area).
    static constexpr int32_t kCursorDataArea = 18;
    static constexpr int32_t kCursorRangeStart = 34;
    static constexpr int32_t kCursorRangeEnd = 35;
    static constexpr int32_t kCursorPrediction = 46;

    // False for the graphs of bins, which take no drawn prediction.
    virtual bool AcceptsPredictionDrawing() const { return true; }
    // A press starts an axis drag, an axis-title action, a range-handle drag,
    // a prediction stroke or a selection drag, by the area it lands in.
    void XMouseDown(const GXMouseEvent& event) override;
    // One drag step of the press's mode; always 9, the graph keeps tracking.
    int32_t XMouseMoveWhileDown(const GXMouseEvent& event, const GRealPoint& point, const GRealPoint& previous,
                                bool firstMove) override;
    // The last drag step; a click on an axis limit opens its editor, the end
    // of a stroke restores the autoscale modes and leaves prediction mode.
    void XMouseUp(const GXMouseEvent& event, const GRealPoint& point, const GRealPoint& previous) override;
    int32_t XGetCursor(const GXMouseEvent& event) override;
    // Hover: examine follows the mouse and the readout is redrawn, unless an
    // in-place edit is open on the page.
    void XMousePositionChanged() override;
    // On a drawn point of a visible column: that column's options; else the
    // graph's.
    int HandleDoubleClick(const GXMouseEvent& event) override;
    // The plot region on the page (the whole frame before the first layout).
    GRealRect GetBounds() const override;
    // The index into rangeHandles of the handle under the event point, the
    // newest subordinate first; -1 when none.
    int32_t FindRangeHandleAt(const GXMouseEvent& event) const;
    // --- End of mouse interaction and readout -------------------------------------------------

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
    bool unitsSwitchUnderway = false;                 // from a range converted to the switch's end: no autoscale
    std::vector<uint32_t> rightYIDs;                  // may hold an ID twice
    bool hasRightYAxis = false;                       // GraphPlotDoubleYAxis
    bool drawRainbow = false;                         // GraphDrawRainbow
    std::vector<bool> markedRows;                     // not empty: point symbols at these rows only; not stored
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
    std::vector<GRealPoint> pendingAutoscalePoints;
    std::map<int32_t, std::vector<uint32_t>> axisTitleLinks;  // axis (0 X, 1 Y, 2 right Y) -> columns

private:
    // The areas of the graph and of its three axes.
    void CreateElementAreas();
    // Message 253 for the limit, and a redraw.
    void AnnounceLimit(int32_t code, double value);
    // Message 254 for a changed switch, and a redraw.
    void SetAxisLog(GAxis& axis, int32_t code, bool log);
    // Every logarithmic axis's limits (and saved limits) above 0.
    void MakeLimitsFitLogAxes();
    // Message 98 and its kin: autoscale kind 5 and redraw.
    void AutoscaleAndRedraw();
    // Messages 192 and 193: the replayed columns.
    bool TracesNameAnyOf(const std::vector<uint32_t>& ids) const;
    // Message 246.
    void FollowLinkedExamine(const GExamineInfo& info);
    // Message 107: a visible plotted column waits for a sensor.
    bool NeedsWaitingText() const;

    // The bounds, data area and axis limits the subordinates last heard of:
    // a layout that places them the same tells nobody.
    std::vector<double> fAnnouncedPlacement;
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
    int32_t axis;       // 0 X, 1 Y, 2 right Y
    int32_t flag;       // 1 logarithmic
    uint32_t senderID;
};

// The record of message 255.
struct GAxisAutoscaleRecord
{
    int32_t axis;       // 0 X, 1 Y, 2 right Y
    int32_t mode;
    uint32_t senderID;
};

// The outlines of the union of bars `width` wide at the left edges, each from
// its top to the baseline (page units, X ascending), bars whose left edges
// fall in one pixel column (`onePixel` wide, columns counted from
// `pixelOrigin`) joined; each outline is closed (its first point repeated).
std::vector<std::vector<GRealPoint>> BuildDenseBarOutlines(const std::vector<double>& lefts,
                                                           const std::vector<double>& tops, double width,
                                                           double baseline, double onePixel, double pixelOrigin);
