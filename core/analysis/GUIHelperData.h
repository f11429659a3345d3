// The base of the analysis boxes that compute a result over a range of a
// trace: the trace, the range, the precision, the minimised state, their
// stored form, the recalculation triggers, the text layout and the line
// from the trace to the box.
#pragma once

#include "core/analysis/GUIHelper.h"

class GUIGraph2D;

// The appearance part every box's options record begins with.  The style
// entries, the second colour and the flags around it are the appearance
// dialog's: a box only carries them.
struct SGUIHelperDataAppearance
{
    int32_t kind = 1;
    bool applyFontName = true;
    cppstring fontName;
    bool applyFontSize = true;
    int32_t fontSize = 12;
    bool styleGiven[5] = {true, true, true, true, true};
    bool styleValue[5] = {false, false, false, false, false};
    bool applyColor = true;
    GColor color{0, 0, 0, 0xFFFF, 46};
    bool secondColorGiven = true;
    GColor secondColor{0, 0, 0, 0xFFFF, 0};
    bool appearanceFlag = false;
};

// The options record of the integral and statistics boxes: each setting
// is applied only with its flag set.
struct SGUIHelperDataDlgOptions
{
    SGUIHelperDataAppearance appearance;
    bool applyPrecision = true;
    int32_t precision = 4;
    bool applyPrecisionKind = true;
    bool precisionDecimal = false;     // significant figures
    bool applyVisible = true;
    bool visible = true;
    bool applyRangeChoice = true;
    bool useEntireRange = false;
};

class GUIHelperData : public GUIHelper
{
public:
    GUIHelperData(int type, GStdObject* parent);
    ~GUIHelperData() override;

    // --- Object model ---------------------------------------------------------------
    // The page-object tags, then the range, trace, base column, precision,
    // minimised and entire-range tags.
    void WriteToXMBLStream(std::wostream* stream) override;
    // Reads one of those tags with broadcasting held off.
    bool ProcessTag(GFileIO* reader, int tag) override;
    // Change messages recompute the result (see GUIHelperData.cpp).
    int Message(int message, void* data) override;
    void CollectRemapIDs(std::vector<uint32_t>* ids) const override;
    void DebugTrace() override;
    // The display lines, each followed by a new line.
    cppstring GetSelectedTabText() const override;

    // --- Box operations -------------------------------------------------------------
    // False while the trace or its base column is being collected, and for
    // a trace the graph does not plot.
    bool IsDataAvailable() const override;
    // Its graph, and the trace column when it names one.
    bool HasRequiredObjects() const override;
    // The trace column is there.
    bool HasTraceColumn() const;
    bool CanMinimize() const override { return true; }
    bool IsMinimized() const override { return minimized; }
    void SetMinimized(bool minimize) override { minimized = minimize; }
    // The lines (only the first when minimised) below the title strip.
    void XDrawContent(GXDrawingContext* context) override;

    virtual void SetPrecision(int32_t digits) { precision = digits; }
    virtual int32_t GetPrecision() const { return precision; }
    virtual void SetPrecisionDecimal(bool decimal) { precisionDecimal = decimal; }
    virtual bool IsPrecisionDecimal() const { return precisionDecimal; }
    // With use entire range every x; else x between the range ends (either
    // order, ends included, and every x when a value is not finite).
    virtual bool IsXInRange(double x) const;
    // Takes the trace and the range, computes the result, then marks the
    // range as set.  A new trace (or a box without one) also takes the
    // trace's base column on the graph.
    virtual void SetTraceAndRange(double start, double end, uint32_t traceID);
    // Computes the box's result again and rebuilds its lines.
    virtual void UpdateCalculation();
    // The widest and the summed heights of the measured display lines, plus
    // the text's left margin.
    GRealPoint GetXSize(GXDrawingContext* context) override;
    // Centres the box on its result.
    virtual void CenterAndConstrainBounds() {}
    // The line from the trace to the box's centre, in the graph's coordinates.
    void XDrawSubordinateData(GXDrawingContext* context) override;
    // The trace point the line starts from: the range end, else the range
    // start, when it lies in the visible data rectangle.
    virtual bool GetEndPointForHelperLine(GRealPoint* point);

    // The base column of the trace on the owning graph now; 0 when none.
    uint32_t GetBaseColumnID() const;
    // The graph shows a right Y axis and the trace is on it.
    bool IsRightYAxis() const;
    // The points of the trace at the range start (left, top) and at the range
    // end (right, bottom), interpolated or the nearest stored ones; an end
    // not found stays (0, 0), and all is 0 unless the owner is a 2-D graph.
    // The flags, when given, tell which ends were found.
    GRealRect GetRangeEndPoints(bool interpolate, bool* startFound = nullptr, bool* endFound = nullptr);
    // The range end's trace point, not interpolated on graphs of bins.
    GRealPoint GetDataPointForLine();
    // Opaque black when the trace names no data object.
    GColor GetTraceColor() const;
    // Moves the bounds' centre to (x, y) (the graph's coordinates), off the
    // corners of the graph's other boxes and inside the graph, and applies
    // them.
    void CenterBoundsAt(GRealRect bounds, double x, double y);
    // The owner as a 2-D graph, or null.
    GUIGraph2D* GetOwnerGraph() const;

    // How often the result was computed (tests and diagnosis).
    uint32_t calculationCount = 0;

    double rangeStart = 0.0;          // GUIHelperRangeMin; either order
    double rangeEnd = 0.0;            // GUIHelperRangeMax
    uint32_t traceColumnID = 0;       // GUIHelperTraceColumnID: the Y object of the trace
    uint32_t baseColumnID = 0;        // GUIHelperBaseColumnID: the trace's base when the box took it
    bool rangeSet = false;            // SetTraceAndRange has run
    int32_t precision = 4;            // GUIHelperPrecision
    bool precisionDecimal = false;    // GUIHelperPrecisionDecimal: decimals, else significant figures
    bool minimized = false;           // GUIHelperMinimized: only the first line
    bool useEntireRange = false;      // GUIHelperUseEntireRange: the whole trace, no range

protected:
    // A record with the default font name and the helper size of 12.
    static SGUIHelperDataDlgOptions GetDefaultDataDlgOptions();
    // The record filled from the box.
    SGUIHelperDataDlgOptions GetDataDlgOptions() const;
    // Applies the flagged settings with broadcasting held off, then enables
    // it again (560); a changed range choice recomputes.
    void SetDataDlgOptions(const SGUIHelperDataDlgOptions& options);
    // The end every calculation shares: counted, redrawn, and 552 to the
    // listeners with the box.
    void FinishCalculation();
    // The box's font and colour as a record, and the flagged parts of one.
    SGUIHelperDataAppearance GetAppearance() const;
    void ApplyAppearance(const SGUIHelperDataAppearance& appearance);
    // Centres the box on the graph's selection, else on its data range.
    void CenterOnSelectionOrDataRange(const char* className);
    // The display lines measured and drawn: only the first when minimised.
    std::vector<cppstring> GetShownLines() const;
};
