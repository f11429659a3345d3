// The curve-fit box's text lines, their layout and drawing, the leader
// line, the placement of a new box and the small lookups.
#include "core/analysis/GUIHelperDataCurveFit.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/sources/GFunctionModel.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/foundation/GUtils.h"
#include "core/drawing/GXBitmap.h"
#include "core/drawing/GXStClip.h"
#include "core/drawing/GXStPen.h"
#include "core/drawing/GXStTextPen.h"

// AddModelElementArea and ResizeElementAreas both reach the area through this name, so the two
// must go on using the same constant.
const wchar_t kAreaHelperDataCurveFitModel[] = L"GXE_HelperDataCurveFitModel";

namespace
{
// Unscaled layout lengths. XDrawContent passes both through OSScaleLayoutLength and adds them once
// above the first line, so text starts 0.16 + 0.04 = 0.20 below the content's top. The gap is not
// repeated between lines; those follow each other by their measured heights.
constexpr double kTextTop = 0.16;
constexpr double kLineGap = 0.04;
// Used on the left as the start of the text and on the right as the end of the coefficient
// rectangles.
constexpr double kTextInset = 0.076;
// Line mode of the leader line.
// Below the close and minimise squares (2) and above the move area (4).
constexpr int32_t kModelAreaPriority = 3;

// The box's texts are made on the main thread: their keys' texts are kept.
const cppstring& Key(const wchar_t* key) { return GetKeptStringByKey(key); }

// The key names a string whose text is the placeholder to search for, so a template and its
// placeholders both come from the string table and must agree there.
cppstring Replace(const cppstring& text, const wchar_t* key, const cppstring& with)
{
    return ReplaceAll(text, Key(key), with);
}
}  // namespace

// --- Lookups -----------------------------------------------------------------------------------------

GFunctionModel* GUIHelperDataCurveFit::GetFunctionModelPtrFromID(uint32_t id)
{
    GDataWorld* world = GetRequiredAccessToDataWorld();
    OSAssert(world != nullptr, "GUIHelperDataCurveFit", "GetFunctionModelPtrFromID", __LINE__);
    if (world == nullptr || id == 0)
        return nullptr;
    // The name of the data set is looked up again only when the texts change.
    static uint64_t namedAt = 0;
    // Shared by all curve-fit boxes, as the lookup is static. It is refreshed when the table's
    // generation differs from the one stored with it.
    static cppstring name;
    if (namedAt != GetStringTableGeneration())
    {
        name = GetCurveFitDataSetName();
        namedAt = GetStringTableGeneration();
    }
    GDataSet* fits = world->GetDataSet(name);
    if (fits == nullptr)
        return nullptr;
    // The ID may belong to an object of another kind. The parent test accepts direct children of
    // the curve-fit data set alone, and the cast then turns a child that is not a model into null.
    GStdObject* object = FindObjectByID(id);
    if (object == nullptr || object->GetParent() != fits)
        return nullptr;
    return dynamic_cast<GFunctionModel*>(object);
}

// Gives the base column's short name when it is a single character that the current C locale can
// encode, and otherwise the default variable text. A column short-named "t" yields "t", while
// "Time" yields the default.
cppstring GUIHelperDataCurveFit::GetShortVariableName() const
{
    cppstring name = Key(L"IDSX_DEFAULT_EQ_VAR_SUB");
    GUIGraph2D* graph = GetOwnerGraph();
    OSAssert(graph != nullptr, "GUIHelperDataCurveFit", "GetShortVariableName", __LINE__);
    if (graph == nullptr)
        return name;
    const uint32_t base = graph->GetBaseColumnForY(traceColumnID);
    GDataWorld* world = GetRequiredAccessToDataWorld();
    if (base != 0 && world != nullptr)
    {
        const cppstring shortName = world->GetColumnShortName(base);
        if (shortName.size() == 1)
        {
            // wctomb may write up to MB_LEN_MAX bytes. The call with a null buffer resets the
            // conversion state, so an earlier conversion cannot affect the answer; the bytes are
            // not used, just whether the result is -1.
            char bytes[MB_LEN_MAX];
            std::wctomb(nullptr, 0);
            if (std::wctomb(bytes, shortName[0]) != -1)
                return shortName;
        }
    }
    return name;
}

uint32_t GUIHelperDataCurveFit::GetFirstCoefficientIndex() const
{
    GFunctionModel* model = GetFunctionModel();
    OSAssert(model != nullptr, "GUIHelperDataCurveFit", "GetFirstCoefficientIndex", __LINE__);
    return model != nullptr && model->useTimeOffset ? 3 : 2;
}

// Counts back from the end of the stored lines, where the RMSE line stands last when shown. Title,
// equation, two coefficients and RMSE make n = 5, so the answer is 3. An empty list gives 0, which
// lies below the first coefficient index and so makes IsCoefficientLine refuse every line.
uint32_t GUIHelperDataCurveFit::GetLastCoefficientIndex() const
{
    const size_t n = lines.size();
    if (n == 0)
        return 0;
    return uint32_t(mShowRMSE ? n - 2 : n - 1);
}

bool GUIHelperDataCurveFit::IsCoefficientLine(uint32_t line) const
{
    const uint32_t first = GetFirstCoefficientIndex();
    const uint32_t last = GetLastCoefficientIndex();
    return first <= last && first <= line && line <= last;
}

// The final false is the argument that GetEquationLines sets from mShowUncertainty, so these texts
// leave the uncertainty out even when the box shows it.
std::vector<cppstring> GUIHelperDataCurveFit::GetCoefficientStrings() const
{
    GFunctionModel* model = GetFunctionModel();
    if (model == nullptr)
        return {};
    return model->GetCoefficientTexts(GetPrecision(), IsPrecisionDecimal(), false);
}

std::vector<cppstring> GUIHelperDataCurveFit::GetCoefficientLabels() const
{
    GFunctionModel* model = GetFunctionModel();
    return model != nullptr ? model->GetCoefficientLabels() : std::vector<cppstring>();
}

// The box's own precision counts decimals or significant figures, as IsPrecisionDecimal says.
// GetRMSEText uses the same formatting, so both statistics follow one setting.
cppstring GUIHelperDataCurveFit::GetCorrelationText(double value) const
{
    return ConvertRealToString(value, GetPrecision(), IsPrecisionDecimal() ? kRealFormatFixed : kRealFormatSigFigs);
}

cppstring GUIHelperDataCurveFit::GetRMSEText() const
{
    if (GetFunctionModel() == nullptr)
        return cppstring();
    return GetCorrelationText(mFitError);
}

cppstring GUIHelperDataCurveFit::GetCurveFitAndColumnDisplayName() const
{
    GFunctionModel* model = GetFunctionModel();
    OSAssert(model != nullptr, "GUIHelperDataCurveFit", "GetCurveFitAndColumnDisplayName", __LINE__);
    if (model == nullptr)
        return cppstring();
    cppstring name;
    // A user-defined model has a text of its own, outside the numbered run of equation names used
    // below.
    if (model->GetModelType() == kModelTypeUserDefined)
        name = Key(L"IDSX_INTERPCALC_DISPLAY_CUSTOM_FIT");
    else
    {
        // The equation names must stand in the string table one after another in model type order:
        // type 0 takes the text of IDSX_NAME_EQ1 itself and type 3 the one three places on. A
        // missing key or a negative type leaves the name empty.
        const int32_t first = GetStringIndexByKey(L"IDSX_NAME_EQ1");
        if (first >= 0 && model->GetModelType() >= 0)
            name = GetStringByIndex(uint32_t(first + model->GetModelType()));
    }
    cppstring result = Replace(Key(L"IDSX_INTERPCALC_DISPLAY"), L"IDSX_INTERPCALC_DISPLAY_NAME_SUB", name);
    auto* column = dynamic_cast<GColumn*>(FindObjectByID(traceColumnID));
    OSAssert(column != nullptr, "GUIHelperDataCurveFit", "GetCurveFitAndColumnDisplayName", __LINE__);
    if (column != nullptr)
        result = Replace(result, L"IDSX_INTERPCALC_DISPLAY_COLUMN_SUB", column->GetFullName());
    return result;
}

// --- Lines -------------------------------------------------------------------------------------------

void GUIHelperDataCurveFit::BuildDisplayLines(std::vector<cppstring>& out) const
{
    out.clear();
    GFunctionModel* model = GetFunctionModel();
    // The title needs no more than GTLXData. The RMSE line below casts further to GColumn because
    // it also needs the units.
    auto* yObject = dynamic_cast<GTLXData*>(FindObjectByID(traceColumnID));
    if (yObject != nullptr)
    {
        const wchar_t* key = L"IDSX_AUTO_CURVE_FIT_FOR";
        // The manual title is chosen before the model type is looked at, so a manual fit of a
        // linear model is titled as manual and not as a linear fit.
        if (mFitType == 0)
            key = L"IDSX_MANUAL_CURVE_FIT_FOR";
        else if (model != nullptr && model->GetModelType() == kModelTypeLinear)
            key = L"IDSX_LINEAR_FIT_FOR";
        out.push_back(Replace(Key(key), L"IDSX_HELPER_COLUMN_NAME_SUB", yObject->GetSpacedFullName()));
    }
    // The order made here is title, equation, optional time offset, coefficients, then correlation
    // and RMSE. GetFirstCoefficientIndex and GetLastCoefficientIndex work out positions from it,
    // so a line added or moved here needs the same change there.
    if (mFitValid && model != nullptr)
    {
        for (const cppstring& line : GetEquationLines())
            out.push_back(line);
        // The correlation is shown for a linear model that was not fitted by hand; mFitType 0 is
        // the manual kind.
        if (model->GetModelType() == kModelTypeLinear && mFitType != 0)
            out.push_back(Key(L"IDSX_CURVE_FIT_CORRELATION") + GetCorrelationText(mCorrelation));
        // This line has to stay last, because GetLastCoefficientIndex drops exactly one line from
        // the end when mShowRMSE is set.
        if (mShowRMSE)
            if (auto* column = dynamic_cast<GColumn*>(yObject))
                out.push_back(Key(L"IDSX_CURVE_FIT_RMSE") + GetRMSEText() + Key(L"IDSX_SPACE") + column->GetUnits());
    }
    else
        for (const cppstring& line : GetErrorLines())
            out.push_back(line);
}

// Returns the equation, the optional time offset and one line per coefficient. It returns nothing
// at all unless the model and both columns are found, since the units and the precision come from
// the columns.
std::vector<cppstring> GUIHelperDataCurveFit::GetEquationLines() const
{
    std::vector<cppstring> out;
    GFunctionModel* model = GetFunctionModel();
    if (model == nullptr)
        return out;
    auto* yColumn = dynamic_cast<GColumn*>(FindObjectByID(traceColumnID));
    auto* xColumn = dynamic_cast<GColumn*>(FindObjectByID(GetBaseColumnID()));
    if (yColumn == nullptr || xColumn == nullptr)
        return out;

    // A one-character short name of the y column becomes the left side of the equation. A longer
    // or empty one falls back to the fixed IDSX_Y_EQUALS text.
    const cppstring& shortName = yColumn->GetShortName();
    const cppstring prefix =
        shortName.size() == 1 ? shortName + Key(L"IDSX_SPACE_EQUALS_SPACE") : cppstring(Key(L"IDSX_Y_EQUALS"));
    out.push_back(prefix + model->GetDisplayEquation(true, true));

    // This extra line is what moves the first coefficient from index 2 to 3 in
    // GetFirstCoefficientIndex.
    if (model->useTimeOffset)
    {
        cppstring t = Replace(Key(L"IDSX_CUREVFIT_TIME_OFFSET"), L"IDSX_CURVE_FIT_TIME_OFFSET_VARIABLE",
                              model->GetVariableName());
        // The offset is a value along x, so it takes the x column's precision with one digit more:
        // a column showing 2 digits gives an offset with 3.
        t = Replace(t, L"IDSX_CUREVFIT_TIME_OFFSET_SUB",
                    ConvertRealToDisplayString(model->timeOffset, xColumn->GetPrecision() + 1,
                                               xColumn->GetPrecisionDecimal()));
        out.push_back(t);
    }

    const std::vector<cppstring> labels = model->GetCoefficientLabels();
    std::vector<cppstring> values =
        model->GetCoefficientTexts(GetPrecision(), IsPrecisionDecimal(), mShowUncertainty && mFitType != 0);
    // For a linear model values[0] is the slope and values[1] the intercept. With y in m and x in
    // s, the slope gets m, the slash text and s, and the intercept gets m. Without x units the
    // slope stays bare, and without y units both do.
    if (model->GetModelType() == kModelTypeLinear && values.size() >= 2)
    {
        const cppstring yUnits = yColumn->GetUnits();
        const cppstring xUnits = xColumn->GetUnits();
        if (!yUnits.empty())
        {
            values[1] += Key(L"IDSX_SPACE") + yUnits;
            if (!xUnits.empty())
                values[0] += Key(L"IDSX_SPACE") + yUnits + Key(L"IDSX_FORWARDSLASH") + xUnits;
        }
    }
    // Labels and values come from two separate calls, so the shorter list sets the number of lines
    // and neither is read past its end.
    const size_t n = std::min(labels.size(), values.size());
    const cppstring separator = Key(L"IDSX_COLON") + Key(L"IDSX_SPACE");
    out.reserve(out.size() + n);
    for (size_t i = 0; i < n; ++i)
        out.push_back(labels[i] + separator + values[i]);
    return out;
}

// A status of 0 means there is no error to report, and then the box shows its title alone. The
// same holds when there is no model.
std::vector<cppstring> GUIHelperDataCurveFit::GetErrorLines() const
{
    GFunctionModel* model = GetFunctionModel();
    if (model == nullptr || model->fitStatus == 0)
        return {};
    // The error texts must follow IDSX_CURVEFIT_ERROR0 in the table in status order; status 2
    // takes the text two places after it. A missing key or a negative status gives no line, so no
    // negative index is formed.
    const int32_t first = GetStringIndexByKey(L"IDSX_CURVEFIT_ERROR0");
    if (first < 0 || model->fitStatus < 0)
        return {};
    return {GetStringByIndex(uint32_t(first + model->fitStatus))};
}

// The lines are rebuilt before the invalidation, so the next drawing finds the new texts. A box
// without a fit column, marked by ID 0, skips the filling.
void GUIHelperDataCurveFit::RefreshDisplay()
{
    BuildDisplayLines(lines);
    if (mFitColumnID != 0)
        FillFitColumn();
    XInvalidate();
}

// The model must receive the name before the lines are built, because the equation and the time
// offset text both read it from the model. Unlike RefreshDisplay, this neither fills the fit
// column nor invalidates the box.
void GUIHelperDataCurveFit::UpdateVariableName()
{
    GFunctionModel* model = GetFunctionModel();
    if (model == nullptr)
        return;
    model->SetVariableName(GetShortVariableName());
    BuildDisplayLines(lines);
}

void GUIHelperDataCurveFit::DebugTrace()
{
    GUIHelperData::DebugTrace();
    cppstring text;
    if (GFunctionModel* model = GetFunctionModel())
    {
        text = L"    CurveFit: (" + ConvertUnsignedLongToString(mFunctionModelID) + L") Function Type: " +
               ConvertLongToString(model->GetModelType()) + L"\r";
        text += L"    FunctionDisplay " + model->GetDisplayEquation(true, true) + L"\r";
    }
    Trace(text, nullptr, nullptr, -1);
}

// --- Colour, areas and drawing ---------------------------------------------------------------------------

void GUIHelperDataCurveFit::SetHelperColor(const GColor& color)
{
    GUIHelperData::SetHelperColor(color);
    if (GFunctionModel* model = GetFunctionModel())
        model->SetColor(color);
    // The leader line is drawn in the helper's colour in the owner's coordinates, outside this
    // box, so the owner has to be redrawn as well.
    if (auto* owner = dynamic_cast<GUIObject*>(FindObjectByID(fSubordinateToID)))
        owner->XInvalidate();
}

void GUIHelperDataCurveFit::AddModelElementArea()
{
    GXElementArea& area = Area(kAreaHelperDataCurveFitModel);
    area.cursorKind = kCursorAskElement;
    area.handleCode = kPressObjectDrag;
    area.priority = kModelAreaPriority;
    area.rect = GetContentAreaRect();
}

// The base goes first, and the rectangle is then taken again from the content area. The cursor,
// handle and priority set by AddModelElementArea are left as they are.
void GUIHelperDataCurveFit::ResizeElementAreas(GXDrawingContext* context)
{
    GUIHelperData::ResizeElementAreas(context);
    Area(kAreaHelperDataCurveFitModel).rect = GetContentAreaRect();
}

void GUIHelperDataCurveFit::XDrawContent(GXDrawingContext* context)
{
    GUIGraph2D* graph = GetOwnerGraph();
    OSAssert(graph != nullptr, "GUIHelperDataCurveFit", "XDrawContent", __LINE__);
    if (graph == nullptr || context == nullptr)
        return;
    const GRealRect content = GetContentAreaRect();
    // Holds the clip until the method returns, so text too long for the box is cut at the
    // content's edge.
    GXStClip clip(context, content);
    const std::vector<cppstring> shown = GetDisplayLines();
    if (shown.empty())
        return;
    // A minimised box draws the first line alone, which is the title when the trace is found.
    const size_t n = IsMinimized() ? 1 : shown.size();
    GXStTextPen pen(context, fFontSpec);
    if (GetFunctionModel() == nullptr)
        return;
    const std::vector<cppstring> labels = GetCoefficientLabels();
    // Both lists are rebuilt by each drawing that gets this far. They receive one entry per active
    // coefficient line, in line order, so entry k belongs to coefficient k. They stay empty while
    // the box is unselected, minimised or of fit type 1.
    mLabelRects.clear();
    mValueRects.clear();
    const uint32_t first = GetFirstCoefficientIndex();
    const double inset = OSScaleLayoutLength(kTextInset);
    double y = content.top + OSScaleLayoutLength(kTextTop) + OSScaleLayoutLength(kLineGap);
    const double x0 = content.left + inset;
    const bool arrow = mSelectionArrowBitmap != nullptr && mSelectionArrowBitmap->HasImage();
    // The bitmap and the text mark are alternatives. The width is 0 with the bitmap, which moves
    // the whole line instead, and otherwise it shifts the value's rectangle below.
    fSelectionMarkWidth = arrow ? 0.0 : pen.OSGetStringExtent(Key(L"IDSX_GUICONSTANT_SELECTED")).x;
    for (size_t i = 0; i < n; ++i)
    {
        const bool editable = IsCoefficientLine(uint32_t(i)) && mFitType != 1;
        const bool active = editable && IsSelected();
        cppstring text = shown[i];
        double x = x0;
        double h = pen.OSGetStringExtent(text).y;
        if (active && mSelectedCoefficient >= 0 && size_t(mSelectedCoefficient) == i - first)
        {
            if (arrow)
            {
                // The arrow is centred on the line's height. With y = 100, a text height of 20 and
                // an arrow height of 10, its top is 100 + 10 - 5 = 105.
                const GRealPoint size = mSelectionArrowBitmap->OSGetSize(context);
                const double top = y + h / 2.0 - size.y / 2.0;
                mSelectionArrowBitmap->OSDraw(context, GRealRect(x0, top, x0 + size.x, top + size.y));
                x = x0 + size.x + OSScaleLayoutLength(kArrowGap);
            }
            else
            {
                text = Key(L"IDSX_GUICONSTANT_SELECTED") + text;
                // The mark is now part of the text, so the height is measured again before it is
                // used for the rectangles and the next line.
                h = pen.OSGetStringExtent(text).y;
            }
        }
        pen.OSDrawRotatedStringAtPoint(text, GRealPoint(x, y), content);
        if (active)
        {
            // Starts at the drawn text's x, so it begins right of the arrow bitmap when there is
            // one, and reaches to the right inset whatever the length of the text.
            GRealRect line(x, y, content.right - inset, y + h);
            mLabelRects.push_back(line);
            const size_t k = i - first;
            const cppstring name = k < labels.size() ? labels[k] : cppstring();
            GRealRect value = line;
            // The value begins after the label, colon and space. If these measure 30 and the line
            // starts at 50, the value starts at 80.
            value.left += pen.OSGetStringExtent(name + Key(L"IDSX_COLON") + L" ").x;
            // The text mark stands in front of the label and pushes the value along. The arrow
            // needs no such shift, because x already includes it.
            if (!arrow && mSelectedCoefficient >= 0 && size_t(mSelectedCoefficient) == k)
                value.left += fSelectionMarkWidth;
            mValueRects.push_back(value);
        }
        y += h;
    }
    mDrawnSelectedCoefficient = mSelectedCoefficient;
}

// Draws the leader line from the middle of the fitted range on the curve to the centre of the box.
// A hidden box, a missing model or a non-zero fit status draws nothing.
void GUIHelperDataCurveFit::XDrawSubordinateData(GXDrawingContext* context)
{
    GUIGraph2D* graph = GetOwnerGraph();
    OSAssert(graph != nullptr, "GUIHelperDataCurveFit", "XDrawSubordinateData", __LINE__);
    GFunctionModel* model = GetFunctionModel();
    if (graph == nullptr || context == nullptr || !IsVisible() || model == nullptr || model->fitStatus != 0)
        return;
    // The curve is sampled at the midpoint: a range from 2 to 6 gives x = 4, and y is the model's
    // value there.
    const double x = (rangeStart + rangeEnd) / 2.0;
    const double y = model->CalculateValue(x);
    // The side decides both the limits tested below and the conversion to pixels. Mixing the two
    // axes would tie the line to the wrong height.
    const bool right = graph->hasRightYAxis && graph->IsRightYID(traceColumnID);
    const GAxis& axis = right ? graph->rightYAxis : graph->yAxis;
    const GRealRect visible(graph->xAxis.min, axis.min, graph->xAxis.max, axis.max);
    // A model may have no finite value at the midpoint, or the point may be scrolled out of the
    // axes. In both cases there is no place on the curve to point at.
    if (!std::isfinite(y) || !GRealRect::Contains(visible, GRealPoint(x, y)))
        return;
    const GRealPoint start = graph->DataPointToPixel(GRealPoint(x, y), right);
    const GRealRect box = GetXBounds();
    const GRealRect owner = graph->GetXBounds();
    const GColor color = GetHelperColor();
    GXStPen pen(context, color, 0.0, kSolidPenStyle, color, 1);
    pen.OSMoveTo(start);
    // The box and owner bounds share one coordinate system while the drawing is relative to the
    // owner. A box from 300 to 500 in an owner starting at 100 gives 400 - 100 = 300.
    pen.OSLineTo(GRealPoint((box.left + box.right) / 2.0 - owner.left, (box.top + box.bottom) / 2.0 - owner.top));
}

void GUIHelperDataCurveFit::CenterAndConstrainBounds() { CenterOnSelectionOrDataRange("GUIHelperDataCurveFit"); }

// The range restricts x for fit type 1 alone; for the other types every x is accepted.
bool GUIHelperDataCurveFit::IsXInRange(double x) const { return mFitType != 1 || GUIHelperData::IsXInRange(x); }
