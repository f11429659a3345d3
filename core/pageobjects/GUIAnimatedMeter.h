// The animated meter: an X-Y display in which a point and its vectors move
// with the values of their component columns, with an optional trace of the
// point's path and footprints at every n-th row.
#pragma once

#include <cstdint>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/pageobjects/GArrow.h"
#include "core/resources/GColor.h"
#include "core/pageobjects/GPoint.h"
#include "core/pageobjects/GUIObject.h"

// Messages of the animated meter.
enum
{
    kMsgAnimatedMeterShift = 485,     // data: double[2] (dx, dy), the ranges move by them
    kMsgAnimatedMeterRescale = 578    // the mapping is computed again
};

// The settings of an animated meter as its dialogs edit them.  Every vector
// of the meter travels in the record: the first three in their own fields,
// the others whole in moreVectors, so that an unchanged record keeps them all.
struct SGUIAnimatedMeterDlgOptions
{
    SGUIAnimatedMeterDlgOptions();

    std::vector<cppstring> componentNames;
    bool applyPointX = true;
    bool applyPointY = true;
    GPoint point;
    GArrow vector1;
    GArrow vector2;
    GArrow vector3;
    std::vector<GArrow> moreVectors;
    bool applyBackground = true;
    GColor backgroundColor;
    bool backgroundTransparent = false;
    bool applyShowNames = true;
    bool showNames = false;
    bool applyShowComponents = true;
    bool showComponents = false;
    bool applyShowXYValues = true;
    bool showXYValues = false;
    bool applyShowAxes = true;
    bool showAxes = false;
    bool applyVMin = true;
    double vMin = -50.0;
    bool applyVMax = true;
    double vMax = 50.0;
    bool applyHMin = true;
    double hMin = -50.0;
    bool applyHMax = true;
    double hMax = 50.0;
    bool applySymmetricSpace = true;
    bool symmetricSpace = true;
    bool applyShowFootprints = true;
    bool showFootprints = false;
    bool applyFootprintInterval = true;
    int32_t footprintInterval = 10;
    bool applyTrace = true;
    bool trace = false;
    bool applyMovieLink = true;
    bool linked = false;
    bool applyExtraSetting = true;
    bool extraSetting = false;
    bool applyExtraText = true;
    cppstring extraText;
    // Vector 1: X component, Y component, name, scale factor, colour, hidden.
    bool vector1Apply[6] = {true, true, true, true, true, true};
    bool vector2Apply[6] = {true, true, true, true, true, true};
    bool vector3Apply[6] = {true, true, true, true, true, true};
};

class GUIAnimatedMeter : public GUIObject
{
public:
    explicit GUIAnimatedMeter(GStdObject* parent);
    ~GUIAnimatedMeter() override;

    // The PageAnimatedMeter element.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    int Message(int message, void* data) override;

    void SetBoundsAtLeast(double width, double height) override;
    GRealPoint GetDefaultSize() const override { return GRealPoint(3.0, 3.0); }
    bool HasLinkableAxis() const override { return true; }
    void UserCreated() override { ComputeScaling(); }
    cppstring GetRMBMenuName() const override;
    GRealPoint GetMinimumSize() const override { return GRealPoint(0.25, 0.25); }
    void SetXBoundsAtLeastMinimum(const GRealRect& bounds, bool grow) override;
    void XDrawSelf(GXDrawingContext* context) override;

    // --- Mapping -------------------------------------------------------------------------
    void ComputeScaling();
    double ValueToPage(double value, bool horizontal) const;
    GRealPoint PointToPage(const GRealPoint& point) const;
    void UpdateOriginCode();
    // Ranges of an older record from its origin code and its limits.
    void SetRangesFromOrigin();

    // --- Components ----------------------------------------------------------------------
    bool UsesColumn(uint32_t columnID) const;
    void SetComponentValue(uint32_t columnID, double value);
    void ForgetColumn(uint32_t columnID);
    void RebuildComponentIDs();
    void ListenToComponentColumns(bool on);
    void RemoveAllArrows() { m_vectors.clear(); }
    void ClearLinkedMovie() { m_linkedMovieID = 0; }

    // --- Drawing (GUIAnimatedMeterDrawing.cpp) --------------------------------------------
    void XDrawBackground(GXDrawingContext* context);
    void XDrawAxes(GXDrawingContext* context);
    void XDrawPoint(const GMob& point, int32_t diameter, GXDrawingContext* context);
    void XDrawArrow(const GRealPoint& start, const GArrow& vector, GXDrawingContext* context);
    // The end of the vector drawn from the start, in data units.
    GRealPoint ArrowTip(const GRealPoint& start, const GArrow& vector) const;

    // --- Options (GUIAnimatedMeterOptions.cpp) -------------------------------------------------
    SGUIAnimatedMeterDlgOptions GetSGUIAnimatedMeterDlgOptions();
    void SetSGUIAnimatedMeterDlgOptions(const SGUIAnimatedMeterDlgOptions& options);

    GPoint m_point;
    std::vector<GArrow> m_vectors;
    bool m_symmetricSpace = true;
    double m_vMin = -50.0;
    double m_vMax = 50.0;
    double m_hMin = -50.0;
    double m_hMax = 50.0;
    double m_xScale = 1.0;
    double m_yScale = 1.0;
    double m_xOffset = 0.0;
    double m_yOffset = 0.0;
    bool m_showNames = false;
    bool m_showComponents = false;
    bool m_showFootprints = false;
    bool m_showXYValues = false;
    int32_t m_footprintInterval = 10;
    bool m_trace = false;
    bool m_showAxes = false;
    std::vector<uint32_t> m_componentIDs;
    uint32_t m_linkedMovieID = 0;
    int32_t m_pointDiameter = 12;
    bool m_legacyRangesPending = true;
    int32_t m_originCode = 0;
    double m_legacyMin = 0.0;
    double m_legacyMax = 0.0;

private:
    // Message 246: the examined points of a graph.
    void FollowExamine(uint32_t graphID);
    void DrawRows(const GPoint& point, GXDrawingContext* context);
};

// The ID of the column with that full name; 0 when there is none.
uint32_t GetColumnIDByName(const cppstring& fullName);
// The popup entry of a component: the fixed-component text for an ID that
// names no column, else the column's name, or its full name when two or
// more data sets are shown.
cppstring GetComponentPopupNames(const uint32_t* columnID);
// A vector from the point drawn as a filled shaft and head (page units).
void XDrawArrowShape(GXDrawingContext* context, const GRealPoint& tip, const GRealPoint& start, double headSize,
                     const GColor& color, bool noHead);
void XDrawArrowName(GXDrawingContext* context, const cppstring& text, const GColor& color, const GRealPoint& tip,
                    const GRealPoint& start);
void XDrawXYValues(GXDrawingContext* context, const GArrow& vector, const GRealPoint& tip);
// The text XDrawXYValues draws.
cppstring GetXYValuesText(const GArrow& vector);
