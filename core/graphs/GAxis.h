// One axis of a graph or meter: its range, linear or logarithmic scale,
// straight or arc form, its ticks, the rectangle it occupies in its owner,
// the element areas through which its limits are dragged or edited, and the
// in-place field in which a limit is typed.  Embedded by value in its owner.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/foundation/GRect.h"
#include "core/drawing/GXEdit.h"
#include "core/pages/GXPageElement.h"

class GFontSpec;
class GXDrawingContext;
class GXStTextPen;

// Area-name prefixes; the axis appends its name ("X", "Y", "DoubleY").
extern const wchar_t kAxisAreaStretchMin[];     // "GXE_AxisStretchMin": at the max end, keeps min
extern const wchar_t kAxisAreaScrollMiddle[];   // "GXE_AxisScrollMiddle"
extern const wchar_t kAxisAreaStretchMax[];     // "GXE_AxisStretchMax": at the min end, keeps max
extern const wchar_t kAxisAreaEditMax[];        // "GXE_AxisEditMax"
extern const wchar_t kAxisAreaEditMin[];        // "GXE_AxisEditMin"

// Hit-area codes (hitArea, editTarget).
enum
{
    kAxisHitNone = 0,
    kAxisHitStretchMin = 1,
    kAxisHitScrollMiddle = 2,
    kAxisHitStretchMax = 3,
    kAxisHitEditMin = 4,
    kAxisHitEditMax = 5
};

// 100 degrees, the sweep of a dial.
constexpr double kAxisDefaultArcSweep = 1.7453292519943295;
// The scroll strip's share of the axis length without a strings-file value.
constexpr double kAxisDefaultScrollPortion = 0.25;

// An axis's value-to-coordinate mapping with its limits worked out once,
// for mapping many values.
struct GAxisMapping
{
    bool isLog = false;
    bool same = false;   // equal limits: a value maps to itself
    double a = 0.0, b = 0.0, lower = 0.0, upper = 0.0, start = 0.0, span = 0.0;

    double Map(double value, double (*logarithm)(double)) const
    {
        return isLog && !same ? MapLinear(logarithm(value)) : Map(value);
    }
    // The mapping of a linear axis, or of a logarithm already taken.
    double Map(double value) const { return same ? value : MapLinear(value); }

private:
    double MapLinear(double x) const
    {
        if (x < lower)
            x = lower;
        else if (x > upper)
            x = upper;
        return start + (x - a) * span / (b - a);
    }
};

class GAxis
{
public:
    GAxis();
    virtual ~GAxis();

    GAxis(const GAxis&) = delete;
    GAxis& operator=(const GAxis&) = delete;

    // --- Mapping ------------------------------------------------------------------
    // x for a horizontal, y for a vertical axis; a value far outside the range
    // lands at most ten range widths beyond it; equal limits give the value.
    double ValueToCoordinate(double value) const;
    // The mapping ValueToCoordinate applies, for many values.
    GAxisMapping GetMapping() const;
    // Where the axis's coordinates start (its left or bottom end) and the
    // signed length along which values grow.
    void GetCoordinateSpan(double& start, double& span) const;
    // The inverse, unclamped; NaN when axisRect has no extent along the axis.
    double CoordinateToValue(double coordinate) const;
    // Radians, 0 pointing right, counter-clockwise; max at (pi - sweep)/2,
    // min at (pi + sweep)/2.  NaN for equal limits or a value not finite.
    double ValueToAngle(double value) const;
    // The point of the arc in arcRect (centre: middle of its bottom edge).
    GRealPoint ValueToArcPoint(double value) const;

    // The full area names of this axis.
    cppstring AreaName(const wchar_t* prefix) const;
    // The area of the owner's map, or null before the areas exist.
    GXElementArea* FindArea(const wchar_t* prefix) const;

    // --- Element areas and editing ------------------------------------------------
    // Lays out axisRect, the three drag strips (none on a dial), arcRect and
    // the clip rectangles, and empties both edit areas.  context may be null.
    void ResizeElementAreas(const GRealRect& rect, GXDrawingContext* context);
    // Records the area hit and the value under the point; true when one of
    // the five areas was hit.
    bool XMouseDown(const GRealPoint& point);
    // New limits of a drag step (each NaN unless produced; the caller sets
    // both to NaN first and applies the finite ones); true when one was.
    bool XMouseMoveWhileDown(const GRealPoint& point, double& newMin, double& newMax);
    // At the release: the press hit an edit area and the point is still in it.
    bool IsPointInActiveEditArea(const GRealPoint& point) const;
    // Opens the edit field over the edit area hit; an empty text becomes the
    // current limit (and is handed back).  False without an active page.
    bool ActivateLocalEdit(cppstring& text);
    // Closes the field; true when a new limit was accepted into newMin or
    // newMax (the caller sets both to NaN first).  Invalid limits are
    // explained in a message box and refused.
    bool DeactivateLocalEdit(bool accept, double& newMin, double& newMax);
    bool IsEditOpen() const { return edit.IsOpen(); }
    // Selects characters start to end of the open field (end -1: to the end
    // of the text; start = end: the caret there).  Platform half.
    void OSSetEditSelection(int32_t start, int32_t end);

    // --- Drawing ---------------------------------------------------------------------
    // Arc form, or tick marks then labels; places the edit areas over the
    // first and last visible label.
    void XDraw(GXDrawingContext* context);
    void DrawTickMarks(GXDrawingContext* context);
    void DrawHorizontalLabels(GXDrawingContext* context);
    void DrawVerticalLabels(GXDrawingContext* context);
    void DrawArc(GXDrawingContext* context);
    // One label text per tick, formatted for the axis's columns.
    std::vector<cppstring> GetTickLabels() const;
    // The label texts of the ticks inside [min, max], in order.
    std::vector<cppstring> GetVisibleTickLabels() const;
    // Arc axes: x0.6 when the owner is small, then x1.4 when it is large.
    void AdjustArcLabelFont(GFontSpec& font) const;
    // The owner's scaled font for the context, enlarged for large text.
    GFontSpec GetLabelFont(GXDrawingContext* context) const;

    // The boxes in which the labels of the visible ticks of a straight axis
    // are drawn with the pen's font, in tick order (before any widening of
    // the edit areas).  A turned horizontal label's box is its unturned one.
    std::vector<GRealRect> GetVisibleLabelBoxes(GXStTextPen& pen) const;
    // On a straight axis with ticks of its own scale, takes coarser ticks when
    // neighbouring labels drawn with the context's label font would touch:
    // the next step of 1, 2 or 5 times a power of ten (every few decades on a
    // logarithmic axis) until they keep apart.  A tick column keeps its ticks.
    // Call after axisRect is laid out; context may be null (nothing changes).
    void FitTicksToLabels(GXDrawingContext* context);

    // The values of the mark walk: every major and minor mark, log minor steps
    // growing by decade.  major[i] tells a major mark.  Visibility is not tested.
    void GetMarkValues(std::vector<double>& values, std::vector<bool>& major) const;
    // The mark test of drawing: inside [min, max] in either order (or undefined).
    bool IsValueVisible(double value) const;

    // --- The record ------------------------------------------------------------------
    GXPageElement* owner = nullptr;
    double min = std::numeric_limits<double>::quiet_NaN();
    double defaultMin = std::numeric_limits<double>::quiet_NaN();
    double max = std::numeric_limits<double>::quiet_NaN();
    double defaultMax = std::numeric_limits<double>::quiet_NaN();
    bool isLog = false;
    bool isVertical = true;
    bool isArc = false;
    double arcSweep = kAxisDefaultArcSweep;
    bool ticksOnFarSide = false;
    double majorTickLength = 0.1;
    GRealRect axisRect;
    GRealRect labelClipRect;
    GRealRect tickClipRect;
    double labelRotation = 0.0;           // degrees, horizontal labels
    uint32_t tickColumnID = 0;            // one major tick per row of that column
    std::vector<double> ticks;
    uint32_t minorTickCount = 3;
    std::vector<uint32_t> columnIDs;      // the first decides labels and typed limits
    GXPageElement::AreaMap* elementAreas = nullptr;
    cppstring name;
    int32_t hitArea = kAxisHitNone;
    int32_t editTarget = kAxisHitNone;
    double lastMouseCoordinate = std::numeric_limits<double>::quiet_NaN();
    double mouseDownValue = std::numeric_limits<double>::quiet_NaN();
    double labelHeight = 0.0;
    GXEdit edit{kEditModeSingleLine};
    cppstring editOriginalText;
    GRealRect arcRect;

private:
    // The box of a label of the given extent at a tick's coordinate, moved
    // inside labelClipRect, as the straight axes draw it.
    GRealRect LabelBox(double coordinate, const GRealPoint& extent) const;
    // Whether a label of that extent may stand at a tick at the coordinate:
    // a label is kept inside labelClipRect by at most half its size, never
    // moved further off a tick the strip does not reach.
    bool TickHasLabelRoom(double coordinate, const GRealPoint& extent) const;
    // True when the labels of these ticks, drawn with the pen, keep apart.
    bool LabelsKeepApart(GXStTextPen& pen, const std::vector<double>& candidate, size_t* visible) const;
};

// Major ticks from a toward b (either order) and the minor count between
// two of them.  A tickColumnID naming a living column gives one tick per row
// (its value, or the 1-based row for text and empty cells) and no minor
// ticks; an ID naming no column gives the scale's own ticks.  NaN or equal
// limits give no ticks and leave minor unchanged.
void ComputeAxisTicks(double a, double b, std::vector<double>& ticks, uint32_t& minor, bool isLog,
                      uint32_t tickColumnID);

// Stores the map and the name in the axis and creates its five areas with
// their priorities, cursors (by isVertical now), handle codes and tooltips.
void InitializeAxisElementAreas(GAxis& axis, GXPageElement::AreaMap* areaMap, const cppstring& name);
