/*
 * Solves a curve fit backwards: for a given y value it searches the range for the x at which the
 * fitted model reaches it, and shows the answer as text. UpdateCalculation builds the lines and
 * stores the found x, which GetEndPointForHelperLine later turns into a point on the trace. The
 * curve-fit box is held by ID and looked up when needed, and SetCurveFitID also makes the
 * calculator one of its listeners. Message recalculates, follows a changed ID and deletes the
 * calculator when its fit goes. GetPreviewText runs the same search on an options record, without
 * a calculator box.
 */
#include "core/analysis/GUIHelperDataInterpCalc.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GFileIO.h"
#include "core/sources/GFunctionModel.h"
#include "core/objects/GMessages.h"
#include "core/objects/GStdTypes.h"
#include "core/objects/GStreamText.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/foundation/GUtils.h"
#include "core/foundation/GNumberConstants.h"

namespace
{
// Steps of the search over the range.
constexpr double kSearchSteps = 2000.0;
// The steps to one beyond the range end, and a guard for ranges so far from
// 0 that a step no longer moves x.
constexpr int kMaxSearchSteps = 2001;

// The first X from start at which the model takes the value; NaN for none.
double SearchModel(const GFunctionModel* model, double value, double start, double end)
{
    // A range from 0 to 10 gives steps of 0.005. The search runs upwards only: with start above
    // end dx is negative, the first x is already past the limit and the result is NaN.
    const double dx = (end - start) / kSearchSteps;
    // p holds the model's value at the left end of the current step and f the one at its right
    // end.
    double p = model->CalculateValue(start);
    // A range of one point has no step to interpolate in, so the model must hit the value exactly
    // there.
    if (dx == 0.0)
        return std::isfinite(p) && p == value ? start : kNaN;
    double x = start + dx;
    const double limit = end + dx;
    // Written as a negated comparison so that a NaN in the range also ends the search here.
    if (!(x <= limit))
        return kNaN;
    for (int step = 0; step < kMaxSearchSteps; ++step)
    {
        const double f = model->CalculateValue(x);
        // Both ends must be finite. A step that touches a gap in the model is passed over, and the
        // search goes on behind it.
        if (std::isfinite(p) && std::isfinite(f) && IsValueBetween(p, value, f))
        {
            // A flat step would make the division below 0 / 0. The value equals both ends here, so
            // the right end is returned.
            if (f == p)
                return x;
            // Straight-line interpolation within the step. For a step from 1 to 1.5 where the
            // model goes from 4 to 6, the value 5 is found at 1 + 0.5 * (5 - 4) / (6 - 4) = 1.25.
            return (x - dx) + dx * (value - p) / (f - p);
        }
        p = f;
        const double next = x + dx;
        if (!(next <= limit) || next == x)
            return kNaN;
        x = next;
    }
    return kNaN;
}

// A number the way a column shows it, with one digit more.
cppstring FormatLikeColumn(double value, GColumn* column)
{
    return ConvertRealToString(value, column->GetPrecision() + 1, column->GetNumberFormatMode());
}
}  // namespace

// NaN stands for a value or range not given; CalculateFromFunctionModel answers a NaN value with
// NaN and an empty text.
SGUIHelperDataInterpCalcDlgOptions::SGUIHelperDataInterpCalcDlgOptions()
    : value(kNaN), rangeStart(kNaN), rangeEnd(kNaN)
{
}

GUIHelperDataInterpCalc::GUIHelperDataInterpCalc(GStdObject* parent)
    : GUIHelperData(kStdTypePageHelperDataInterpCalc, parent), mValue(kNaN), mResultX(kNaN)
{
    // Applying the record also writes mValue and the link, so the starting state of no value, no
    // fit and no result is set after it.
    SetSGUIHelperDataInterpCalcDlgOptions(GetDefaultSGUIHelperDataInterpCalcDlgOptions());
    mValue = kNaN;
    mCurveFitHelperID = 0;
    mResultX = kNaN;
}

// An edit still open in the box is stopped while this class's part of the object exists.
GUIHelperDataInterpCalc::~GUIHelperDataInterpCalc()
{
    if (IsLocalEditActive())
        StopLocalEdit(true);
}

// --- Object model -----------------------------------------------------------------------------------

void GUIHelperDataInterpCalc::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn || stream == nullptr)
        return;
    WriteStartTag(stream, kTagPageHelperDataInterpCalc, true);
    GUIHelperData::WriteToXMBLStream(stream);
    // The given value and the link are stored. The found x is not, since UpdateCalculation works
    // it out again.
    WriteValueTag(stream, kTagPageHelperInterpCalcValue, StreamRealText(stream, mValue));
    WriteValueTag(stream, kTagPageHelperInterpCalcCurveFitHelperID, ConvertUnsignedLongToString(mCurveFitHelperID));
    WriteEndTag(stream, kTagPageHelperDataInterpCalc, true);
}

bool GUIHelperDataInterpCalc::ProcessTag(GFileIO* reader, int tag)
{
    StSilentBroadcast silent(this);
    switch (tag)
    {
    case kTagPageHelperInterpCalcValue:
        mValue = ConvertStringToReal(reader->GetTagContent(tag));
        return true;
    case kTagPageHelperInterpCalcCurveFitHelperID:
        // The curve-fit box may come later in the document than its calculator. The ID is then
        // kept without a listener being added, and UpdateCalculation makes up for that.
        SetCurveFitID(uint32_t(ConvertStringToInt(reader->GetTagContent(tag))));
        return true;
    default:
        return GUIHelperData::ProcessTag(reader, tag);
    }
}

// A calculator with no link (ID 0) counts as complete, but a link that is set must lead to a
// living curve-fit box.
bool GUIHelperDataInterpCalc::HasRequiredObjects() const
{
    return GUIHelperData::HasRequiredObjects() &&
           (mCurveFitHelperID == 0 || dynamic_cast<GUIHelperDataCurveFit*>(FindObjectByID(mCurveFitHelperID)) != nullptr);
}

void GUIHelperDataInterpCalc::CollectRemapIDs(std::vector<uint32_t>* ids) const
{
    GUIHelperData::CollectRemapIDs(ids);
    // A link of 0 is added as well. It does no harm in the kMsgRemapID case, which ignores an old
    // ID of 0.
    ids->push_back(mCurveFitHelperID);
}

int GUIHelperDataInterpCalc::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgDebugDump:
        DebugTrace();
        return 0;
    // Either message can mean that the range, the columns or the fit are different, so the text
    // and the found x are worked out afresh.
    case kMsgAxisLimitChanged:
    case kMsgObjectAnnounced:
        UpdateCalculation();
        return 0;
    case kMsgWriteYourself:
        WriteToXMBLStream(static_cast<std::wostream*>(data));
        return 0;
    // The data points to the uint32_t ID of the object that goes. Without its fit the calculator
    // has no model to search, so it goes too. The test against 0 keeps an unlinked calculator from
    // matching.
    case kMsgObjectDeleted:
        OSAssert(data != nullptr, "GUIHelperDataInterpCalc", "Message", __LINE__);
        if (data != nullptr && mCurveFitHelperID != 0 && *static_cast<const uint32_t*>(data) == mCurveFitHelperID)
            DeleteSelf();
        // The bases still forget the dying object's ID.
        GUIHelperData::Message(message, data);
        return 0;
    case kMsgRemapID:
    {
        // A document read beside objects of the same IDs: the link follows its box.
        const int answer = GUIHelperData::Message(message, data);
        // The base has replaced its own IDs by now, and its answer is kept for the return. Going
        // through SetCurveFitID also adds this box to the listeners of the box with the new ID.
        const auto* pair = static_cast<const GObjectIDPair*>(data);
        if (pair != nullptr && pair->oldID != 0 && pair->oldID == mCurveFitHelperID)
            SetCurveFitID(pair->newID);
        return answer;
    }
    default:
        return GUIHelperData::Message(message, data);
    }
}

void GUIHelperDataInterpCalc::CopyFromMostRecentlyCreated(GUIObject* source)
{
    auto* other = dynamic_cast<GUIHelperDataInterpCalc*>(source);
    OSAssert(other != nullptr, "GUIHelperDataInterpCalc", "CopyFromMostRecentlyCreated", __LINE__);
    if (other != nullptr)
        SetSGUIHelperDataInterpCalcDlgOptions(other->GetSGUIHelperDataInterpCalcDlgOptions());
}

cppstring GUIHelperDataInterpCalc::GetRMBMenuName() const { return GetStringByKey(L"IDSX_RMB_HELPER_INTERPCALC"); }

// The ID is stored even when no such box exists yet, so that a later lookup can succeed. Listening
// starts here only if the box is already there.
void GUIHelperDataInterpCalc::SetCurveFitID(uint32_t id)
{
    mCurveFitHelperID = id;
    if (auto* fit = dynamic_cast<GUIHelperDataCurveFit*>(FindObjectByID(id)))
        fit->AddBroadcastTo(GetID());
}

// Looked up afresh at each call, so no pointer outlives the box. A deleted box or an object of
// another class gives null.
GUIHelperDataCurveFit* GUIHelperDataInterpCalc::GetCurveFit() const
{
    return mCurveFitHelperID != 0 ? dynamic_cast<GUIHelperDataCurveFit*>(FindObjectByID(mCurveFitHelperID)) : nullptr;
}

// --- Calculation ------------------------------------------------------------------------------------

double GUIHelperDataInterpCalc::CalculateFromFunctionModel(cppstring* text, uint32_t traceID,
                                                           uint32_t curveFitHelperID, GUIGraph2D* graph,
                                                           double value, double rangeStart, double rangeEnd)
{
    // On entry text holds a template with placeholders, and on success it is filled in place. A
    // null text is allowed for callers that want the number alone.
    auto* fit = curveFitHelperID != 0 ? dynamic_cast<GUIHelperDataCurveFit*>(FindObjectByID(curveFitHelperID))
                                      : nullptr;
    GFunctionModel* model = fit != nullptr ? fit->GetFunctionModel() : nullptr;
    // With nothing to solve the template is emptied, which differs from the message shown below
    // when a search was made but found no x.
    if (model == nullptr || graph == nullptr || !std::isfinite(value))
    {
        if (text != nullptr)
            text->clear();
        return kNaN;
    }
    const double result = SearchModel(model, value, rangeStart, rangeEnd);
    if (text == nullptr)
        return result;
    if (!std::isfinite(result))
    {
        *text = GetStringByKey(L"IDSX_INTERPCALC_BAD_VALUE");
        return result;
    }
    // The found number lies on the x axis, so its name, digits and units come from the trace's
    // base column. If that column is missing the text reports a bad value, though the number
    // itself is still returned.
    auto* x = dynamic_cast<GColumn*>(FindObjectByID(graph->GetBaseColumnForY(traceID)));
    OSAssert(x != nullptr, "GUIHelperDataInterpCalc", "CalculateFromFunctionModel", __LINE__);
    if (x == nullptr)
    {
        *text = GetStringByKey(L"IDSX_INTERPCALC_BAD_VALUE");
        return result;
    }
    *text = ReplaceAll(*text, GetStringByKey(L"IDSX_INTERPCALC_COLUMN_NAME_SUB"), x->GetSpacedFullName());
    const cppstring number = FormatFoundX(result, x);
    // A time of day is written out as a clock time, so units after it would be wrong.
    const cppstring units = x->IsTimeOfDay() ? cppstring() : x->GetUnits();
    *text = ReplaceAll(*text, GetStringByKey(L"IDSX_INTERPCALC_COLUMN_VALUE_SUB"), number);
    *text = ReplaceAll(*text, GetStringByKey(L"IDSX_INTERPCALC_COLUMN_UNITS_SUB"), units);
    return result;
}

cppstring GUIHelperDataInterpCalc::FormatFoundX(double x, GColumn* column)
{
    if (!column->IsTimeOfDay())
        return FormatLikeColumn(x, column);
    // The column's own time unit is converted first: 1.5 minutes become 90 seconds. Fractions are
    // rounded down, so 12.9 seconds show as 12 and -0.5 as -1.
    const double seconds = std::floor(ConvertTimeUnitsToSeconds(x, GetTimeUnitFromAbbreviation(column->GetUnits())));
    // Converting a double outside the int32_t range is undefined in C++, so the seconds are held
    // to its limits before the cast.
    const double clamped = std::max(-2147483648.0, std::min(2147483647.0, seconds));
    return ConvertToTimeOfDayFormat(int32_t(clamped), column->timeOfDayFormat, column->startTime, true);
}

double GUIHelperDataInterpCalc::CalculateFromFunctionModel(cppstring* text)
{
    return CalculateFromFunctionModel(text, traceColumnID, mCurveFitHelperID, GetOwnerGraph(), mValue, rangeStart,
                                      rangeEnd);
}

cppstring GUIHelperDataInterpCalc::GetPreviewText(const SGUIHelperDataInterpCalcDlgOptions& options)
{
    auto* fit = options.curveFitHelperID != 0
                    ? dynamic_cast<GUIHelperDataCurveFit*>(FindObjectByID(options.curveFitHelperID))
                    : nullptr;
    auto* graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(options.graphID));
    cppstring text = GetStringByKey(L"IDSX_INTERPCALC_COLUMN_DLG");
    // Without a fit the trace ID is 0, which is not looked up, as the missing model ends the
    // calculation first and leaves an empty text. The returned number is dropped because the
    // preview needs the text alone.
    CalculateFromFunctionModel(&text, fit != nullptr ? fit->traceColumnID : 0, options.curveFitHelperID, graph,
                               options.value, options.rangeStart, options.rangeEnd);
    return text;
}

void GUIHelperDataInterpCalc::UpdateCalculation()
{
    // The lines are gathered here and assigned in one go at the end. Without an owner graph the
    // list stays empty and the box loses its old lines.
    std::vector<cppstring> made;
    if (GUIGraph2D* graph = GetOwnerGraph())
    {
        auto* x = dynamic_cast<GColumn*>(FindObjectByID(graph->GetBaseColumnForY(traceColumnID)));
        auto* y = dynamic_cast<GColumn*>(FindObjectByID(traceColumnID));
        GUIHelperDataCurveFit* fit = GetCurveFit();
        // A calculator read before its box joins the box's listeners now.
        if (fit != nullptr && !fit->IsBroadcastingTo(GetID()))
            fit->AddBroadcastTo(GetID());
        GFunctionModel* model = fit != nullptr ? fit->GetFunctionModel() : nullptr;
        // A single message replaces the four lines if either column or the model is missing, since
        // each of them is needed for the text.
        if (x == nullptr || y == nullptr || model == nullptr)
            made.push_back(GetStringByKey(L"IDSX_INVALID_INTERP_CALC"));
        else
        {
            // The lines are the heading, the name of the fit with its column, the given y value
            // and the found x, in this order.
            made.push_back(GetStringByKey(L"IDSX_INETRPCALC_TITLE"));
            made.push_back(fit->GetCurveFitAndColumnDisplayName());
            cppstring line = GetStringByKey(L"IDSX_INTERPCALC_COLUMN");
            line = ReplaceAll(line, GetStringByKey(L"IDSX_INTERPCALC_COLUMN_NAME_SUB"), y->GetSpacedFullName());
            // The given value belongs to the y axis, so it takes the trace column's digits and
            // units.
            line = ReplaceAll(line, GetStringByKey(L"IDSX_INTERPCALC_COLUMN_VALUE_SUB"), FormatLikeColumn(mValue, y));
            line = ReplaceAll(line, GetStringByKey(L"IDSX_INTERPCALC_COLUMN_UNITS_SUB"), y->GetUnits());
            made.push_back(line);
            // The same template serves the y line above and the x line here. The call fills in the
            // x column's name, value and units, or replaces the whole text when no x is found.
            cppstring found = GetStringByKey(L"IDSX_INTERPCALC_COLUMN");
            mResultX = CalculateFromFunctionModel(&found);
            made.push_back(found);
        }
    }
    lines = made;
    FinishCalculation();
}

// --- Placing ------------------------------------------------------------------------------------------

void GUIHelperDataInterpCalc::CenterAndConstrainBounds() { CenterOnSelectionOrDataRange("GUIHelperDataInterpCalc"); }

bool GUIHelperDataInterpCalc::GetEndPointForHelperLine(GRealPoint* point)
{
    GUIGraph2D* graph = GetOwnerGraph();
    OSAssert(graph != nullptr, "GUIHelperDataInterpCalc", "GetEndPointForHelperLine", __LINE__);
    // mResultX is NaN until a search succeeds, so a calculator without a solution has no helper
    // line.
    if (graph == nullptr || point == nullptr || !std::isfinite(mResultX))
        return false;
    // Kept in a local first, so the caller's point is untouched if the trace has no value at the
    // found x. It is written before the range test, however, so it may be set even when the answer
    // is false.
    GRealPoint found;
    if (!graph->GetInterpolatedTracePoint(traceColumnID, mResultX, &found))
        return false;
    *point = found;
    const GRealRect range = graph->GetDataRange();
    // The two limits may come in either order, as top and bottom depend on the direction of the y
    // axis: 4 lies inside 10 and 0 just as inside 0 and 10. Points on the edge count as inside.
    auto inside = [](double v, double a, double b) { return std::min(a, b) <= v && v <= std::max(a, b); };
    return inside(found.x, range.left, range.right) && inside(found.y, range.top, range.bottom);
}

// --- Options record -------------------------------------------------------------------------------

SGUIHelperDataInterpCalcDlgOptions GUIHelperDataInterpCalc::GetDefaultSGUIHelperDataInterpCalcDlgOptions()
{
    // Only the appearance is taken from the data box's defaults; the value and range stay NaN from
    // the record's constructor.
    SGUIHelperDataInterpCalcDlgOptions options;
    options.appearance = GetDefaultDataDlgOptions().appearance;
    return options;
}

SGUIHelperDataInterpCalcDlgOptions GUIHelperDataInterpCalc::GetSGUIHelperDataInterpCalcDlgOptions() const
{
    SGUIHelperDataInterpCalcDlgOptions options;
    options.appearance = GetAppearance();
    const GUIGraph2D* graph = GetOwnerGraph();
    // GetPreviewText finds the graph again from this ID; 0 stands for no owner graph and leads to
    // an empty preview.
    options.graphID = graph != nullptr ? graph->GetID() : 0;
    options.curveFitHelperID = mCurveFitHelperID;
    options.value = mValue;
    // The range is carried for GetPreviewText. SetSGUIHelperDataInterpCalcDlgOptions does not read
    // it back into the box.
    options.rangeStart = rangeStart;
    options.rangeEnd = rangeEnd;
    return options;
}

void GUIHelperDataInterpCalc::SetSGUIHelperDataInterpCalcDlgOptions(const SGUIHelperDataInterpCalcDlgOptions& options)
{
    // Paired with EnableBroadcasting at the end. A return added in between would leave
    // broadcasting disabled.
    DisableBroadcasting();
    ApplyAppearance(options.appearance);
    // The link has to be set before GetCurveFit is called below, which would otherwise return the
    // former fit.
    SetCurveFitID(options.curveFitHelperID);
    mValue = options.value;
    if (GUIHelperDataCurveFit* fit = GetCurveFit())
    {
        // A fit whose column has just gone waits for the clean-up that
        // removes it; the calculator keeps its trace meanwhile.
        if (dynamic_cast<GColumn*>(FindObjectByID(fit->traceColumnID)) != nullptr)
        {
            // The calculator always works on the trace its fit belongs to, so both column IDs are
            // taken from the fit together.
            traceColumnID = fit->traceColumnID;
            baseColumnID = fit->baseColumnID;
        }
    }
    EnableBroadcasting();
}
