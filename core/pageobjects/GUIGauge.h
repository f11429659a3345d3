// The gauge: a column's value as a needle on a half-elliptic dial whose
// scale is an arc axis, with the column's name above it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/graphs/GAxis.h"
#include "core/pageobjects/GUIMeter.h"

class GUIGraph2D;
struct GAxisLimitRecord;
struct GAxisLogRecord;
struct GUnitsChangeRecord;

extern const wchar_t kAreaGaugeColumnName[];   // "GXE_GaugeColumnName"

// The settings of a gauge as its options dialog edits them.
struct SGUIGaugeDlgOptions
{
    SGUIGaugeDlgOptions();

    bool applyColumn = true;
    std::vector<cppstring> columnNames;
    cppstring columnName;
    bool applyHideColumnName = true;
    bool hideColumnName = false;
    bool applyAutoscale = true;
    bool autoscale = false;
    bool applyLog = true;
    bool log = false;
    bool applyMin = true;
    double min = 0.0;
    bool applyMax = true;
    double max = 100.0;
};

class GUIGauge : public GUIMeter
{
public:
    explicit GUIGauge(GStdObject* parent);
    ~GUIGauge() override;

    // The PageGauge element.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    int Message(int message, void* data) override;
    void DebugTrace() override;

    void CopyFromMostRecentlyCreated(GUIObject* source) override;
    GRealPoint GetDefaultSize() const override { return GRealPoint(3.7, 2.183); }
    bool HasLinkableAxis() const override { return true; }
    double GetAxisMin() const override { return m_axis.min; }
    void SetAxisMin(double value) override { SetAxisMin(value, true); }
    double GetAxisMax() const override { return m_axis.max; }
    void SetAxisMax(double value) override { SetAxisMax(value, true); }
    bool IsLogAxis() const override { return m_axis.isLog; }
    void SetLogAxis(bool log) override;

    void SetValue(double value) override;
    void ClearValue() override {}
    void SetRangeFromColumn() override;

    GRealPoint GetMinimumSize() const override { return GRealPoint(1.6, 0.8); }
    bool IsSmall() const override;
    bool IsLarge() const override;
    bool KeepsAspectRatio() const override { return true; }
    double GetSizeFactor() const override;
    void XMouseDown(const GXMouseEvent& event) override;
    int32_t XMouseMoveWhileDown(const GXMouseEvent& event, const GRealPoint& point, const GRealPoint& previous,
                                bool firstMove) override;
    void XMouseUp(const GXMouseEvent& event, const GRealPoint& point, const GRealPoint& previous) override;
    cppstring GetRMBMenuName() const override;
    // The in-place edit's keys: Escape discards, Return, Tab and Shift+Tab keep.
    void XEditKey(int32_t code) override;
    bool ActivateLocalEdit(const cppstring& area) override;
    void DeactivateLocalEdit(bool commit) override;
    void ResizeElementAreas(GXDrawingContext* context) override;
    void XDrawSelf(GXDrawingContext* context) override;
    // The needle.
    void XDrawAfterCachedBitmap(GXDrawingContext* context) override;

    // The limiter applied, an unchanged value ignored; 253 (code 2 or 3)
    // when broadcast is set.
    void SetAxisMin(double value, bool broadcast);
    void SetAxisMax(double value, bool broadcast);

    SGUIGaugeDlgOptions GetSGUIGaugeDlgOptions();
    void SetSGUIGaugeDlgOptions(const SGUIGaugeDlgOptions& options);

    // The first Cartesian graph of the current page that plots the column.
    GUIGraph2D* FindGraphOfOurColumn() const;
    // Widens the range to take the value in.
    void Autoscale(double value);
    // The angle of the needle for the shown value (pinned to the ends);
    // NaN when there is none.
    double GetNeedleAngle() const;
    // The point of the dial at the angle and fraction of the radius.
    GRealPoint DialPoint(double angle, double fraction) const;
    // What the needle at the angle covers, page coordinates, a margin of
    // the pixel given around; empty for a NaN angle or without a dial.
    GRealRect GetNeedleBox(double angle, double onePixel) const;

    GAxis m_axis;
    int32_t m_axisHit = 0;
    bool m_hideColumnName = false;
    bool m_autoscale = false;
    int32_t m_titleFontSize = 9;

private:
    void HandleUserChangedUnits(const GUnitsChangeRecord* record);
    GRealRect TitleArea() const;
};

// --- Shared by the gauge and the thermometer ----------------------------------------------

// Clamped to plus or minus 1e99; non-zero magnitudes below 1.1e-99 become
// 1.1e-99 with their sign.
double LimitMeterAxisValue(double value);
// Whether the sender is in the object's Y-link group.
bool IsYLinkSender(GUIObject* object, uint32_t senderID);
// Broadcasts 253 with the code and value from the object.
void BroadcastAxisLimit(GUIObject* object, int32_t code, double value);
// The title of a meter: the first of name with units, name, short name with
// units and short name that fits the width, else the first.
cppstring ChooseMeterTitle(GXDrawingContext* context, GColumn* column, const GFontSpec& font, double width);
// The two values differ by less than 1.1e-99.
bool MeterValuesEqual(double a, double b);
// The converted limit of a units change (FromMin/FromMax/ToMin/ToMax rule).
double ConvertMeterLimit(double value, bool isMin, const GUnitsChangeRecord& record);
