// The thermometer: a column's value as mercury in a glass tube against a
// vertical scale, with an optional second scale in another temperature unit.
#pragma once

#include <cstdint>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/graphs/GAxis.h"
#include "core/pageobjects/GUIMeter.h"

class GUIGraph2D;
struct GUnitsChangeRecord;

extern const wchar_t kAreaThermometerColumnName[];   // "GXE_ThermometerColumnName"
extern const wchar_t kAreaThermometerStem[];         // "GXE_ThermometerStem"
extern const wchar_t kAreaThermometerBulb[];         // "GXE_ThermometerBulb"

// Temperature scale codes.
enum
{
    kTemperatureScaleNone = 0,
    kTemperatureScaleCelsius = 1,
    kTemperatureScaleFahrenheit = 2,
    kTemperatureScaleKelvin = 3
};

// v from one scale to the other (273.15 between Kelvin and Celsius, every
// direction); scale 0 on either side, or equal scales, give v.
double ConvertTemperature(int32_t from, int32_t to, double v);
// The scale of a units text: Celsius, Fahrenheit, Kelvin, else 0.
int32_t GetTemperatureScaleOfUnits(const cppstring& units);

// The settings of a thermometer as its options dialog edits them.
struct SGUIThermometerDlgOptions
{
    SGUIThermometerDlgOptions();

    bool applyColumn = true;
    std::vector<cppstring> columnNames;
    cppstring columnName;
    bool applyHideColumnName = true;
    bool hideColumnName = false;
    bool applyLog = true;
    bool log = false;
    bool applyMin = true;
    double min = 0.0;
    bool applyMax = true;
    double max = 100.0;
    bool applySecondAxis = true;
    int32_t secondAxis = 0;
    bool hasUnits = true;
    cppstring units;
};

class GUIThermometer : public GUIMeter
{
public:
    explicit GUIThermometer(GStdObject* parent);
    // Gives its width back to a graph it was placed beside.
    ~GUIThermometer() override;

    // The PageThermometer element.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    int Message(int message, void* data) override;
    void DebugTrace() override;

    void CopyFromMostRecentlyCreated(GUIObject* source) override;
    GRealPoint GetDefaultSize() const override { return GRealPoint(1.2, 6.0); }
    bool HasLinkableAxis() const override { return true; }
    double GetAxisMin() const override { return m_axis.min; }
    void SetAxisMin(double value) override { SetAxisMin(value, true); }
    double GetAxisMax() const override { return m_axis.max; }
    void SetAxisMax(double value) override { SetAxisMax(value, true); }
    bool IsLogAxis() const override { return m_axis.isLog; }
    void SetLogAxis(bool log) override;
    void HandleOptionsChanged() override;

    void SetValue(double value) override;
    void ClearValue() override {}
    bool AcceptsColumn(uint32_t columnID) const override;
    void SetRangeFromColumn() override;
    void AlignWithLinkedGraph() override;

    void SetXBounds(const GRealRect& bounds) override;
    GRealPoint GetMinimumSize() const override { return GRealPoint(0.5, 1.0); }
    void XMouseDown(const GXMouseEvent& event) override;
    int32_t XMouseMoveWhileDown(const GXMouseEvent& event, const GRealPoint& point, const GRealPoint& previous,
                                bool firstMove) override;
    void XMouseUp(const GXMouseEvent& event, const GRealPoint& point, const GRealPoint& previous) override;
    cppstring GetRMBMenuName() const override;
    void XEditKey(int32_t code) override;
    bool ActivateLocalEdit(const cppstring& area) override;
    void DeactivateLocalEdit(bool commit) override;
    void ResizeElementAreas(GXDrawingContext* context) override;
    // The glass, the scales, then the mercury.
    void XDrawSelf(GXDrawingContext* context) override;
    void XDrawMercury(GXDrawingContext* context);

    void SetAxisMin(double value, bool broadcast);
    void SetAxisMax(double value, bool broadcast);
    void SetSecondAxisMin(double value);
    void SetSecondAxisMax(double value);
    void SetSecondAxis(int32_t scale);
    // The temperature scale of the column's units.
    int32_t GetColumnScale() const;
    // The first graph of the Y-link group, or null.
    GUIGraph2D* GetLinkedGraph();
    // The top of the mercury for the shown value (NaN without one).
    double GetMercuryTop() const;
    // The rows where the mercury of two values differs, across the
    // thermometer, a margin of the pixel given around, page coordinates;
    // empty when the two draw the same mercury.
    GRealRect GetMercuryChangeBox(double from, double to, double onePixel) const;

    SGUIThermometerDlgOptions GetSGUIThermometerDlgOptions();
    void SetSGUIThermometerDlgOptions(const SGUIThermometerDlgOptions& options);

    std::vector<GRealPoint> m_bulbPolygon;
    std::vector<GRealPoint> m_glassPolygon;
    int32_t m_secondAxis = 0;
    bool m_hideColumnName = false;
    bool m_secondAxisPending = false;
    GAxis m_axis;
    GAxis m_secondScale;
    // 0 none, 1 the primary scale, 2 the second scale.
    int32_t m_axisHit = 0;

private:
    // The top of the mercury of a value and the points of the glass's
    // rounded top it fills; false without mercury.
    bool MercuryReach(double value, double* top, int* capPoints) const;
    void HandleUserChangedUnits(const GUnitsChangeRecord* record);
    void GiveSpaceBack();
    GRealRect AreaRect(const wchar_t* name) const;
    GAxis* HitAxis();
};
