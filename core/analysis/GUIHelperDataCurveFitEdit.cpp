// The curve-fit box's coefficient editing: steps and increments by key, the
// selected coefficient, the in-place field over a value, the precision kept
// in the function model and the set-up the curve-fit dialog calls.
#include "core/analysis/GUIHelperDataCurveFit.h"

#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/app/GDocument.h"
#include "core/sources/GFunctionModel.h"
#include "core/objects/GMessages.h"
#include "core/pages/GOptionEditing.h"
#include "core/pages/GPage.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/drawing/GXBitmap.h"

namespace
{

GPreferences* Preferences()
{
    GApplicationBrain* brain = GetAppBrain();
    return brain != nullptr ? brain->GetPreferences() : nullptr;
}

// Called just before a coefficient changes in the model, by both the key steps and the accepted
// field text, so the undo entry is taken while the old values still stand.
void RecordCoefficientUndo()
{
    if (GApplicationBrain* brain = GetAppBrain())
        // The coefficients live in the model, among the data sets.
        brain->RecordComboUndo(GetStringByKey(L"IDSX_COEFFICIENT_CHANGED"), true, false);
}

// Answers false when there is no application object or no document, which StepCoefficient treats
// as a reason to record a fresh undo entry.
bool DocumentModified()
{
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    return document != nullptr && document->IsModified();
}
}  // namespace

// --- Coefficients --------------------------------------------------------------------------------------

void GUIHelperDataCurveFit::SetCoefficientsAndRefresh(const std::vector<double>& coefficients)
{
    // Takes a list of any length: with a different count the shared leading entries are copied,
    // extra ones are dropped and the model's remaining coefficients stay as they were. Two values
    // given to a model of three change only the first two.
    GFunctionModel* model = GetFunctionModel();
    OSAssert(model != nullptr, "GUIHelperDataCurveFit", "SetCoefficientsAndRefresh", __LINE__);
    if (model == nullptr)
        return;
    // The model's vectors keep one entry per coefficient.
    if (coefficients.size() == model->coefficients.size())
        model->coefficients = coefficients;
    else
        for (size_t i = 0; i < coefficients.size() && i < model->coefficients.size(); ++i)
            model->coefficients[i] = coefficients[i];
    // The order matters: the calculation has to see the new coefficients before the text lines are
    // built, and the redraws are asked for last. The graph is redrawn as well as the box.
    UpdateCalculation();
    BuildDisplayLines(lines);
    XInvalidate();
    GUIGraph2D* graph = GetOwnerGraph();
    OSAssert(graph != nullptr, "GUIHelperDataCurveFit", "SetCoefficientsAndRefresh", __LINE__);
    if (graph != nullptr)
        graph->XInvalidate();
}

// Gives each coefficient its own key step, a tenth of its magnitude: 250 gets 25 and -3 gets 0.3.
// A value near zero gets 0.1, since a tenth of it would be too small to move it. The entries run
// parallel to the model's coefficients, and DoManualAdjustment refuses an index that has no step.
void GUIHelperDataCurveFit::InitializeParameterIncrements()
{
    GFunctionModel* model = GetFunctionModel();
    OSAssert(model != nullptr, "GUIHelperDataCurveFit", "InitializeParameterIncrements", __LINE__);
    // Cleared before the model is tested, so steps from an earlier model do not outlive it.
    mIncrements.clear();
    if (model == nullptr)
        return;
    for (double c : model->coefficients)
        mIncrements.push_back(std::fabs(c) < kMinRealMagnitude ? 0.1 : std::fabs(c) / 10.0);
}

void GUIHelperDataCurveFit::SetFunctionType(int32_t type, double power)
{
    GFunctionModel* model = GetFunctionModel();
    if (model == nullptr)
        return;
    model->SetModelByType(type, power, GetShortVariableName());
    UpdateCalculation();
}

bool GUIHelperDataCurveFit::SetCustomEquation(const cppstring& equation, const cppstring& variableName)
{
    if (GFunctionModel* model = GetFunctionModel())
        model->SetCustomEquation(equation, variableName);
    return true;
}

// Adds the trace at most once per box. The flag is set only after a real add, so a call with a
// null graph leaves a later call free to do it.
void GUIHelperDataCurveFit::AddFitTraceToGraph(GUIGraph2D* graph)
{
    if (graph == nullptr || mFitTraceAdded)
        return;
    graph->AddTrace(mFunctionModelID, graph->GetBaseColumnForY(traceColumnID));
    mFitTraceAdded = true;
}

// --- Precision -----------------------------------------------------------------------------------------

void GUIHelperDataCurveFit::SetPrecision(int32_t digits)
{
    if (GFunctionModel* model = GetFunctionModel())
        model->SetPrecision(digits);
}

// The model's own setting wins; without a model the user's preference applies, and 4 if there are
// no preferences either.
int32_t GUIHelperDataCurveFit::GetPrecision() const
{
    if (GFunctionModel* model = GetFunctionModel())
        return model->GetPrecision();
    GPreferences* preferences = Preferences();
    return preferences != nullptr ? preferences->DefaultFitPrecision : 4;
}

void GUIHelperDataCurveFit::SetPrecisionDecimal(bool decimal)
{
    GFunctionModel* model = GetFunctionModel();
    if (model == nullptr)
        return;
    // Leaving decimal mode also ends the automatic choice of it. Switching decimal on leaves the
    // automatic setting untouched.
    if (!decimal)
        model->SetAutomaticDecimal(false);
    model->SetPrecisionDecimal(decimal);
}

bool GUIHelperDataCurveFit::IsPrecisionDecimal() const
{
    if (GFunctionModel* model = GetFunctionModel())
        return model->GetPrecisionDecimal();
    GPreferences* preferences = Preferences();
    return preferences != nullptr && preferences->DefaultFitPrecisionDecimal;
}

// --- Data-bound answers --------------------------------------------------------------------------------

bool GUIHelperDataCurveFit::IsDataAvailable() const { return mFitType != 1 || GUIHelperData::IsDataAvailable(); }

void GUIHelperDataCurveFit::SetTraceAndRange(double start, double end, uint32_t traceID)
{
    // A model that uses a time offset measures from the start of the chosen range, so a range from
    // 2.5 to 8 stores 2.5. The offset is in place before the base class takes the new range.
    if (GFunctionModel* model = GetFunctionModel())
        if (model->useTimeOffset)
            model->timeOffset = start;
    GUIHelperData::SetTraceAndRange(start, end, traceID);
}

int GUIHelperDataCurveFit::HandleDoubleClick(const GXMouseEvent&)
{
    GApplicationBrain* brain = GetAppBrain();
    GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr;
    OSAssert(page != nullptr, "GUIHelperDataCurveFit", "HandleDoubleClick", __LINE__);
    if (page == nullptr)
        return 0;
    GFunctionModel* model = GetFunctionModel();
    const bool linear = model != nullptr && model->GetModelType() == kModelTypeLinear;
    return EditSelectedObjectsOfType(page, GetStdType(), linear, mFitType == 1);
}

// --- Mouse ------------------------------------------------------------------------------------------------

void GUIHelperDataCurveFit::XMouseDown(const GXMouseEvent& event)
{
    GUIHelperData::XMouseDown(event);
    // The hit is kept from press to release: kind 0 is none, 1 a label, 2 a value, and the index
    // is the coefficient's line. Both are reset here so an earlier press cannot carry over.
    mHitKind = 0;
    mHitIndex = -1;
    for (size_t i = 0; i < mLabelRects.size(); ++i)
        if (GRealRect::Contains(mLabelRects[i], event.point))
        {
            mHitKind = 1;
            mHitIndex = int(i);
            break;
        }
    // Tested after the labels, so a point inside both a label and a value counts as the value.
    for (size_t i = 0; i < mValueRects.size(); ++i)
        if (GRealRect::Contains(mValueRects[i], event.point))
        {
            mHitKind = 2;
            mHitIndex = int(i);
            break;
        }
}

int32_t GUIHelperDataCurveFit::XMouseMoveWhileDown(const GXMouseEvent&, const GRealPoint&, const GRealPoint&, bool)
{
    // A press on a label or value is reported as an object drag, anywhere else as a move of the
    // box.
    return mHitKind != 0 ? kPressObjectDrag : kPressMove;
}

void GUIHelperDataCurveFit::XMouseUp(const GXMouseEvent& event, const GRealPoint&, const GRealPoint&)
{
    if (mHitKind == 0)
        return;
    // The selection is set before the field opens because ActivateLocalEdit places the field on
    // the selected coefficient. A release outside that coefficient's value rectangle only selects
    // it.
    mSelectedCoefficient = mHitIndex;
    if (mHitIndex >= 0 && size_t(mHitIndex) < mValueRects.size() &&
        GRealRect::Contains(mValueRects[size_t(mHitIndex)], event.point))
        StartLocalEdit(cppstring());
    mHitKind = 0;
    XInvalidate();
}

int32_t GUIHelperDataCurveFit::XGetCursor(const GXMouseEvent& event)
{
    if (mFitType == 1)
        return kCursorCurveFitBox;
    // The later loop overwrites the earlier one, so a value beats a label here just as it does in
    // XMouseDown.
    int32_t cursor = kCursorCurveFitBox;
    for (const GRealRect& r : mLabelRects)
        if (GRealRect::Contains(r, event.point))
            cursor = kCursorCurveFitLine;
    for (const GRealRect& r : mValueRects)
        if (GRealRect::Contains(r, event.point))
            cursor = kCursorCurveFitValue;
    return cursor;
}

// --- Keys --------------------------------------------------------------------------------------------------

bool GUIHelperDataCurveFit::DoManualAdjustment(int32_t code)
{
    GFunctionModel* model = GetFunctionModel();
    if (model == nullptr)
        return false;
    const size_t count = model->coefficients.size();
    const size_t k = size_t(uint32_t(mSelectedCoefficient));
    // An empty model also leaves here, so the Tab wrap below can divide by the count.
    if (mSelectedCoefficient < 0 || k >= count || k >= mIncrements.size())
        return false;
    std::vector<double> coefficients = model->coefficients;
    const double increment = mIncrements[k];
    switch (code)
    {
    // Left and Right change only the step, for example 0.1 to 0.05 or 0.2. The model is untouched,
    // so there is no undo entry and no redraw.
    case kPageKeyLeft:
        mIncrements[k] *= 0.5;
        return true;
    case kPageKeyRight:
        mIncrements[k] *= 2.0;
        return true;
    case kPageKeyUp:
        StepCoefficient(code, coefficients, k, increment);
        return true;
    case kPageKeyDown:
        StepCoefficient(code, coefficients, k, -increment);
        return true;
    // Page keys move ten steps. With the initial step of 25 for a value of 250, Up gives 275 and
    // Page Up gives 500.
    case kPageKeyPageUp:
        StepCoefficient(code, coefficients, k, 10.0 * increment);
        return true;
    case kPageKeyPageDown:
        StepCoefficient(code, coefficients, k, -10.0 * increment);
        return true;
    case kPageKeyReturn:
        StartLocalEdit(cppstring());
        return true;
    case kPageKeyTab:
        // Wraps round: with three coefficients Tab goes from index 2 to 0, and back-tab from 0 to
        // 2. Back-tab tests zero first because k is unsigned and k - 1 would wrap to a huge
        // number.
        mSelectedCoefficient = int((k + 1) % count);
        XInvalidate();
        return true;
    case kPageKeyBackTab:
        mSelectedCoefficient = k == 0 ? int(count - 1) : int(k - 1);
        XInvalidate();
        return true;
    default:
        break;
    }
    // Only a typed character opens the field with it; Delete, Escape, Home,
    // End, Space and keys without a code leave the key to the page.
    if (code < 32 || code == 127 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return false;
    StartLocalEdit(cppstring(1, wchar_t(code)));
    XInvalidate();
    return true;
}

void GUIHelperDataCurveFit::StepCoefficient(int32_t code, std::vector<double> coefficients, size_t k, double delta)
{
    // A run of the same key shares one undo entry while the document stays modified: three Ups and
    // then a Down record two. An unmodified document starts a new entry even for a repeated key.
    if (code != mLastManualCommand || !DocumentModified())
        RecordCoefficientUndo();
    mLastManualCommand = code;
    coefficients[k] += delta;
    // Rounding can leave a tiny remainder where the steps should meet zero: 0.3 less three steps
    // of 0.1 gives about -2.8e-17. With a step of 0.1, anything below 1e-7 becomes exactly 0.
    if (std::fabs(coefficients[k]) < mIncrements[k] / 1000000.0)
        coefficients[k] = 0.0;
    SetCoefficientsAndRefresh(coefficients);
}

// --- The in-place field --------------------------------------------------------------------------------------

bool GUIHelperDataCurveFit::ActivateLocalEdit(const cppstring& initialText)
{
    GFunctionModel* model = GetFunctionModel();
    if (model == nullptr)
        return false;
    const size_t count = model->coefficients.size();
    const size_t k = size_t(uint32_t(mSelectedCoefficient));
    // The field stands on the value as last drawn: without a drawing of
    // every coefficient there is nowhere to put it.
    if (mSelectedCoefficient < 0 || k >= count || mValueRects.size() != count || k >= mValueRects.size())
        return false;
    // Empty text means editing the present value; a typed character replaces it.
    cppstring text = initialText;
    if (text.empty())
        text = ConvertRealToString(model->coefficients[k], 3, kRealFormatGeneral);
    GApplicationBrain* brain = GetAppBrain();
    GPage* page = brain != nullptr ? brain->GetActivePage() : nullptr;
    // Tested before the field is created, so a false result leaves no field open.
    if (page == nullptr || !GXEdit::OSCanOpen())
        return false;
    mCoefficientEdit.OSCreate(this, 0, fFontSpec, 0, text, GColor(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0), false);
    // The mark moves to line k at the next drawing and pushes its value right.
    if (int(k) != mDrawnSelectedCoefficient)
    {
        // Only the left edge moves, by the bitmap's width plus the gap, or by the fixed mark width
        // when there is no image. A line already drawn as selected has this shift in its
        // rectangle.
        if (mSelectionArrowBitmap != nullptr && mSelectionArrowBitmap->HasImage())
            mValueRects[k].left +=
                mSelectionArrowBitmap->OSGetSize(page->GetDrawingContext()).x + OSScaleLayoutLength(kArrowGap);
        else
            mValueRects[k].left += fSelectionMarkWidth;
    }
    mCoefficientEdit.OSSetBounds(page->GetDrawingContext(), mValueRects[k]);
    // Taking the focus selects the whole value; after a typed character
    // the cursor goes behind it instead.
    if (!initialText.empty())
        mCoefficientEdit.OSSetCursorPosition(-1);
    return true;
}

void GUIHelperDataCurveFit::DeactivateLocalEdit(bool accept)
{
    if (!mCoefficientEdit.IsOpen())
        return;
    // The text has to be read before the field is destroyed.
    const cppstring text = mCoefficientEdit.OSGetText();
    mCoefficientEdit.OSDestroy();
    if (!accept)
        return;
    GFunctionModel* model = GetFunctionModel();
    const size_t k = size_t(uint32_t(mSelectedCoefficient));
    // The model or the selection may have gone while the field was open.
    if (model == nullptr || mSelectedCoefficient < 0 || k >= model->coefficients.size())
        return;
    // Text that is no number keeps the coefficient: stored, it would come
    // back from the next calculation as 1.
    const double value = ConvertStringToReal(text);
    // An unchanged value also stops here, so opening and closing the field adds no undo entry.
    if (!std::isfinite(value) || value == model->coefficients[k])
        return;
    RecordCoefficientUndo();
    std::vector<double> coefficients = model->coefficients;
    coefficients[k] = value;
    SetCoefficientsAndRefresh(coefficients);
}

void GUIHelperDataCurveFit::XEditKey(int32_t code) { XLocalEditKey(code); }

void GUIHelperDataCurveFit::XLocalEditKey(int32_t code)
{
    if (mValueRects.empty())
        return;
    switch (code)
    {
    // These keys close the field and keep its text, the arrows, Home and End included, so they do
    // not move the cursor inside it.
    case kPageKeyLeft:
    case kPageKeyRight:
    case kPageKeyUp:
    case kPageKeyDown:
    case kPageKeyReturn:
    case kPageKeyTab:
    case kPageKeyHome:
    case kPageKeyEnd:
        StopLocalEdit(true);
        break;
    // Escape drops the typed text, and does nothing to the edit when no field is active.
    case kPageKeyEscape:
        if (IsLocalEditActive())
            StopLocalEdit(false);
        break;
    default:
        break;
    }
    XInvalidate();
}
