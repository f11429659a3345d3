/*
 * Builds and draws the text box that reports the examined X of a graph with each trace's value and
 * slope. A message or a direct call hands an X to RebuildPointTangentStrings, which empties the
 * lists and fills them again from the graph, either from its plotted columns or from its fitted
 * models. The texts and their colours are pushed in pairs, so drawing can match them by index. The
 * raw numbers of the last build are kept beside the texts, and the linked-examine message then
 * broadcasts them from the columns. The graph is looked up by ID at each use and may be gone.
 */
#include "core/analysis/GUIHelperPointsTangent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/drawing/GDrawing.h"
#include "core/objects/GFileIO.h"
#include "core/sources/GFunctionModel.h"
#include "core/dialogs/GInlineHelpers.h"
#include "core/objects/GMessages.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/graphs/GUIGraphWithBins.h"
#include "core/foundation/GUtils.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXStClip.h"
#include "core/drawing/GXStTextPen.h"
#include "core/foundation/GNumberConstants.h"

namespace
{
constexpr int kMsgExaminedValue = 248;
constexpr size_t kLimitedNameLength = 30;

cppstring K(const wchar_t* key) { return GetStringByKey(key); }

cppstring Format(double v, int32_t digits, int mode) { return ConvertRealToString(v, digits, mode); }

bool IsFiniteValue(double v) { return std::isfinite(v); }

// The time of day of a value of a time-of-day column.
cppstring TimeOfDayText(GColumn* column, double value, int32_t base)
{
    // Seconds are rounded down, so 75.9 s reads as 75 and -0.5 s as -1. The column's units decide
    // the conversion: 1.5 in a column of minutes becomes 90.
    const double seconds =
        std::floor(ConvertTimeUnitsToSeconds(value, GetTimeUnitFromAbbreviation(column->GetUnits())));
    // Converting a double outside the int32_t range to an integer is undefined in C++, so the
    // value is clamped first. NaN and the infinities become 0 before that, because std::min and
    // std::max give no useful result for NaN.
    const double clamped = std::max(-2147483648.0, std::min(2147483647.0, IsFiniteValue(seconds) ? seconds : 0.0));
    return ConvertToTimeOfDayFormat(int32_t(clamped), column->timeOfDayFormat, base, true);
}
}  // namespace

cppstring GetLimitedColumnName(const GColumn* column)
{
    // A null column gives empty text, so a caller can pass on the result of a failed lookup.
    if (column == nullptr)
        return cppstring();
    const cppstring& name = column->GetName();
    if (name.size() <= kLimitedNameLength)
        return name;
    // A name of 34 characters with a short name of 6 gives the short name. Only when both are over
    // the limit is the name cut, and two long names with the same beginning then read alike.
    if (column->GetShortName().size() <= kLimitedNameLength)
        return column->GetShortName();
    return name.substr(0, kLimitedNameLength);
}

GUIHelperPointsTangent::GUIHelperPointsTangent(GStdObject* parent)
    : GUIHelper(kStdTypePageHelperPointsTangent, parent), examinedX(kNaN)
{
    SetSGUIHelperPointsTangentDlgOptions(GetDefaultSGUIHelperPointsTangentDlgOptions());
}

GUIHelperPointsTangent::~GUIHelperPointsTangent()
{
    // An open edit is ended here, while the object is still whole. Once the base destructor runs,
    // virtual calls no longer reach this class.
    if (IsLocalEditActive())
        StopLocalEdit(true);
}

void GUIHelperPointsTangent::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn || stream == nullptr)
        return;
    // The base class writes its own tags between these two calls, so the start and end tag must
    // stay a matching pair around it.
    WriteStartTag(stream, kTagPageHelperPointsTangent, true);
    GUIHelper::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagPageHelperPointsTangent, true);
}

bool GUIHelperPointsTangent::ProcessTag(GFileIO* reader, int tag)
{
    // The guard needs a name: it lasts until the return and so covers the whole read by the base
    // class, while an unnamed temporary would end at once.
    StSilentBroadcast silent(this);
    return GUIHelper::ProcessTag(reader, tag);
}

int GUIHelperPointsTangent::Message(int message, void* data)
{
    // The type behind data depends on the message: a GExamineInfo for a linked examine, a
    // GRealPoint for a changed point, an output stream for a write. The casts are not checked, so
    // a sender must pass exactly that type. Handled messages answer 0, which lets a sender that
    // stops at the first non-zero answer go on.
    switch (message)
    {
    case kMsgDebugDump:
        DebugTrace();
        return 0;
    case kMsgHelperRecompute:
        // Posted by the read: a box left out for what it lacks computes nothing.
        if (!HasRequiredObjects())
            return 0;
        // The graph examines its point again, which rebuilds the lines.
        if (auto* graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(fSubordinateToID));
            graph != nullptr && (graph->showPoints || graph->showTangent))
        {
            // The rebuild must come after SetExaminePoint, because BuildColumnLines reads the
            // examined points and rows from the graph.
            const GRealPoint point = graph->examinePoint;
            graph->SetExaminePoint(point);
            RebuildPointTangentStrings(point.x);
        }
        else
            RebuildPointTangentStrings(kNaN);
        XInvalidate();
        return 0;
    case kMsgGraphExamineFromLinked:
    {
        auto* graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(fSubordinateToID));
        if (data == nullptr || graph == nullptr)
            return 0;
        const auto& info = *static_cast<const GExamineInfo*>(data);
        // A point from another graph is used only if both graphs have the same X column name and
        // the sender is this graph or one of its X links. Without the name test, an X in seconds
        // could be looked up in a graph plotted against distance.
        if (graph->GetXColumnName() != info.xColumnName)
            return 0;
        const std::vector<uint32_t> links = graph->GetXLinkIDs();
        if (info.graphID != graph->GetID() && std::find(links.begin(), links.end(), info.graphID) == links.end())
            return 0;
        // BuildColumnLines sets examinedX when it writes an X line, while BuildModelLines leaves
        // it alone. The reset keeps the X of an earlier build from being broadcast below; if no X
        // line is built, NaN goes out.
        examinedX = kNaN;
        RebuildPointTangentStrings(info.point.x);
        // Each value goes out from its own column, so a meter shows its own.
        std::vector<std::pair<uint32_t, double>> values = examinedValues;
        // The loop runs over a copy, since a rebuild set off by a receiver would clear
        // examinedValues in the middle of it. An entry whose ID does not lead to a column sends
        // nothing.
        for (std::pair<uint32_t, double>& value : values)
            if (auto* column = dynamic_cast<GColumn*>(FindObjectByID(value.first)))
                column->Broadcast(kMsgExaminedValue, &value.second);
        if (auto* base = dynamic_cast<GColumn*>(FindObjectByID(graph->GetBaseColumnID())))
        {
            // Receivers get a pointer to a local, so one that writes through it leaves examinedX
            // unchanged.
            double x = examinedX;
            base->Broadcast(kMsgExaminedValue, &x);
        }
        XInvalidate();
        return 0;
    }
    case kMsgWriteYourself:
        WriteToXMBLStream(static_cast<std::wostream*>(data));
        return 0;
    case kMsgAboutToDelete:
        if (auto* graph = dynamic_cast<GUIGraph*>(FindObjectByID(fSubordinateToID)))
            if (graph->showTangent || graph->showPoints)
            {
                // This goes out while the flags are still set. Its null data makes the
                // linked-examine case above return at once. The flags are cleared before the graph
                // is invalidated, so the repaint finds both off.
                MessageToAppBrain(kMsgGraphExamineFromLinked, nullptr);
                graph->showTangent = false;
                graph->showPoints = false;
                graph->XInvalidate();
            }
        return 0;
    case kMsgExaminePointChanged:
        if (data != nullptr)
        {
            RebuildPointTangentStrings(static_cast<const GRealPoint*>(data)->x);
            XInvalidate();
        }
        return 0;
    default:
        return GUIHelper::Message(message, data);
    }
}

void GUIHelperPointsTangent::DebugTrace()
{
    GUIHelper::DebugTrace();
    Trace(cppstring(), nullptr, nullptr, -1);
}

void GUIHelperPointsTangent::CopyFromMostRecentlyCreated(GUIObject* source)
{
    auto* other = dynamic_cast<GUIHelperPointsTangent*>(source);
    OSAssert(other != nullptr, "GUIHelperPointsTangent", "CopyFromMostRecentlyCreated", __LINE__);
    // A source of another class changes nothing, and the box keeps the default font record from
    // its constructor.
    if (other != nullptr)
        SetSGUIHelperPointsTangentDlgOptions(other->GetSGUIHelperPointsTangentDlgOptions());
}

cppstring GUIHelperPointsTangent::GetRMBMenuName() const
{
    return K(L"IDSX_RMB_HELPER_EXAMINE");
}

// --- The lines ------------------------------------------------------------------------------

void GUIHelperPointsTangent::RebuildContent(const double* x)
{
    OSAssert(x != nullptr, "GUIHelperPointsTangent", "RebuildContent", __LINE__);
    if (x != nullptr)
        RebuildPointTangentStrings(*x);
}

void GUIHelperPointsTangent::RebuildPointTangentStrings(double x)
{
    // The lists are emptied before the graph is looked up, so a missing graph or one without
    // traces leaves an empty box and not the lines of the previous point. examinedX is not reset
    // here; a caller that must not see an old one clears it first.
    lines.clear();
    lineColors.clear();
    OSAssert(GetAppBrain() != nullptr && GetRequiredAccessToDataWorld() != nullptr, "GUIHelperPointsTangent",
             "RebuildPointTangentStrings", __LINE__);
    auto* graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(fSubordinateToID));
    OSAssert(graph != nullptr, "GUIHelperPointsTangent", "RebuildPointTangentStrings", __LINE__);
    examinedValues.clear();
    if (graph != nullptr && !graph->GetTracePairs(false).empty())
    {
        // Models are listed only while the graph interpolates, as a model can be evaluated at any
        // X. Without interpolation the box keeps to the rows of the plotted columns, even if
        // models are fitted to them.
        if (!graph->GetTraceFunctionModelIDs().empty() && graph->interpolate)
            BuildModelLines(x);
        else
            BuildColumnLines(x);
    }
    XInvalidate();
}

void GUIHelperPointsTangent::BuildColumnLines(double x)
{
    // The result is not tested, because RebuildPointTangentStrings calls this only after it has
    // found the graph and at least one trace.
    auto* graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(fSubordinateToID));
    // An interpolated value lies between readings and gets one more digit: a precision of 2 is
    // shown with 3.
    const int32_t extra = graph->interpolate ? 1 : 0;
    const int type = graph->GetStdType();
    const cppstring space = K(L"IDSX_SPACE");
    uint32_t previousBase = 0;
    int32_t previousRow = 0;
    bool havePrevious = false;
    for (const GTracePair& pair : graph->GetTracePairs(false))
    {
        auto* y = dynamic_cast<GColumn*>(FindObjectByID(pair.second));
        // A pair with base ID 0 uses the graph's main base column. If either column is gone, or Y
        // is hidden, the trace is passed over and adds neither a line nor an examined value.
        const uint32_t baseID = pair.first != 0 ? pair.first : graph->GetBaseColumnID();
        auto* b = dynamic_cast<GColumn*>(FindObjectByID(baseID));
        if (y == nullptr || b == nullptr || !y->IsVisible())
            continue;
        GRealPoint examined;
        int32_t row = -1;
        if (!graph->GetExaminedPoint(GTracePair(baseID, y->GetID()), &examined, &row))
        {
            // No examined point for this trace: none, and no row.
            examined = GRealPoint();
            row = -1;
        }
        // Traces that share a base column and a row share one X line. Three traces on one base at
        // rows 4, 4 and 5 give X, Y, Y, X, Y. The comparison is with the last trace listed, as a
        // skipped one leaves previousBase and previousRow alone.
        const bool showX = !(havePrevious && previousBase == baseID) || row != previousRow;
        previousRow = row;
        const int mB = b->GetNumberFormatMode();
        const int mY = y->GetNumberFormatMode();
        const GColumn* eB = dynamic_cast<GColumn*>(FindObjectByID(b->GetErrorColumnID()));
        const GColumn* eY = dynamic_cast<GColumn*>(FindObjectByID(y->GetErrorColumnID()));
        // A base column without numbers has no X of its own, so the row number stands in for it
        // and picks the cell text below.
        double xv = b->HasValidNumber() ? examined.x : double(row);
        double yv = examined.y;
        bool valid = true;
        if (graph->interpolate)
        {
            // Interpolation replaces the examined reading: X is exactly the one asked for, and Y
            // is read from the trace at that X. Where the trace has no point there, valid is false
            // and the line says that there is no value.
            xv = x;
            GRealPoint point;
            valid = graph->GetInterpolatedTracePoint(y->GetID(), x, &point);
            yv = valid ? point.y : 0.0;
        }
        examinedValues.emplace_back(y->GetID(), yv);
        const cppstring unitsB = b->GetUnits();

        if (showX)
        {
            cppstring label;
            if (type == kStdTypePageGraphHistogram)
                label = K(L"IDSX_BIN");
            else if (type == kStdTypePageGraphFFT)
                label = K(L"IDSX_FREQUENCY");
            else
                label = GetLimitedColumnName(b);
            cppstring text = label;
            // The position is rounded down to a row, so 3.7 shows the cell of row 3. A negative or
            // non-finite position gives no text, which also keeps it away from the cast to an
            // unsigned row.
            if (!b->HasValidNumber())
                text += L": " + (std::isfinite(xv) && xv >= 0.0 ? b->GetCellText(uint32_t(std::floor(xv)), false)
                                                                 : cppstring());
            else if (type == kStdTypePageGraphHistogram)
            {
                // xv is the middle of the bin, and half a bin size either way gives its limits.
                // The extra digit keeps halves visible: a bin of size 1 around 5 with precision 0
                // reads 4.5 - 5.5.
                auto* bins = dynamic_cast<GUIGraphWithBins*>(graph);
                const double w = bins != nullptr ? bins->GetBinSize() : 0.0;
                text += L": " + Format(xv - w * 0.5, b->GetPrecision() + 1, mB);
                if (!unitsB.empty())
                    text += space + unitsB;
                text += L" - " + Format(xv + w * 0.5, b->GetPrecision() + 1, mB);
            }
            else if (b->IsTimeOfDay() && graph->GetBaseTimeOfDayOffset() > 0)
                text += L": " + TimeOfDayText(b, xv, b->startTime);
            else if (!std::isfinite(x))
                text += L": --";
            else
                text += L": " + Format(xv, b->GetPrecision() + extra, mB);
            if (graph->showBaseErrorBars && graph->showPoints && b->useErrorCalculations)
                text += L" +/- " + Format(b->GetCalculatedErrorValue(uint32_t(row), eB), b->GetPrecision(), mB);
            if (!unitsB.empty())
                text += space + unitsB;
            lines.push_back(text);
            lineColors.push_back(b->GetColor());
            examinedX = xv;
        }

        // The value and the slope share one line. The column name is put in once, by the value
        // part if points are shown and otherwise by the slope part.
        cppstring line;
        const cppstring unitsY = y->GetUnits();
        if (graph->showPoints)
        {
            line = GetLimitedColumnName(y);
            if (valid)
            {
                line += L": ";
                if (y->GetDataType() == kColumnDataText)
                    line += row >= 0 ? y->GetCellDisplayText(uint32_t(row)) : cppstring();
                else if (!std::isfinite(x))
                    line += L"--";
                else
                    line += Format(yv, y->GetPrecision() + extra, mY);
                if (graph->showTraceErrorBars && y->useErrorCalculations)
                    line += L" +/- " + Format(y->GetCalculatedErrorValue(uint32_t(row), eY), y->GetPrecision(), mY);
                if (type != kStdTypePageGraphHistogram && !unitsY.empty())
                    line += space + unitsY + space;
            }
            else
                line += K(L"IDSX_NO_VALUE");
        }
        if (graph->showTangent)
        {
            if (!graph->showPoints)
                line = GetLimitedColumnName(y);
            double slope = 0.0;
            bool haveSlope = false;
            // With interpolation the slope is taken at x itself, otherwise at the examined row.
            // Row -1 stands for no examined point and gives no slope.
            if (graph->interpolate)
                haveSlope = graph->GetYValueAtX(y->GetID(), x, &slope, nullptr);
            else
                haveSlope = row >= 0 && graph->GetValidTangentValueFromIndex(y->GetID(), row, &slope, nullptr, 0);
            line += L"  " + K(L"IDSX_SLOPE") + (haveSlope ? Format(slope, y->GetPrecision(), mY) : K(L"IDSX_NO_VALUE"));
            // The slope's units are Y over X, such as m/s for metres against seconds, and appear
            // only if both columns have units.
            if (!unitsB.empty() && !unitsY.empty())
                line += space + unitsY + K(L"IDSX_FORWARDSLASH") + unitsB;
        }
        // Each push to lines needs its push to lineColors, or every later line is drawn in the
        // wrong colour.
        lines.push_back(line);
        lineColors.push_back(y->GetColor());
        previousBase = baseID;
        havePrevious = true;
    }
}

void GUIHelperPointsTangent::BuildModelLines(double x)
{
    // Neither the graph nor traces.front() is tested here: the caller has made sure that the graph
    // exists and has at least one trace pair.
    auto* graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(fSubordinateToID));
    const GColor black = GetStandardColor(kStandardColorBlack);
    const std::vector<uint32_t> models = graph->GetTraceFunctionModelIDs();
    const std::vector<GTracePair> traces = graph->GetTracePairs(false);
    for (size_t k = 0; k < models.size(); ++k)
    {
        auto* model = dynamic_cast<GFunctionModel*>(FindObjectByID(models[k]));
        if (model == nullptr)
            continue;
        // A model whose curve fit is gone (a damaged document) is passed over.
        auto* fitted = dynamic_cast<GColumn*>(FindObjectByID(graph->GetColumnFittedByModel(model->GetID())));
        if (fitted == nullptr || !fitted->IsVisible())
            continue;
        const int mode = GetNumberFormatMode(model->GetPrecisionDecimal(), false);
        if (k == 0)
        {
            const uint32_t baseID = traces.front().first != 0 ? traces.front().first : graph->GetBaseColumnID();
            // A damaged document may name a base column that is not there.
            auto* b0 = dynamic_cast<GColumn*>(FindObjectByID(baseID));
            if (b0 != nullptr)
            {
                cppstring text = GetLimitedColumnName(b0) + L": ";
                if (b0->IsTimeOfDay() && graph->GetBaseTimeOfDayOffset() > 0)
                    text += TimeOfDayText(b0, x, graph->GetBaseTimeOfDayOffset());
                else
                    text += Format(x, b0->GetPrecision(), b0->GetNumberFormatMode());
                lines.push_back(text);
                lineColors.push_back(black);
            }
        }
        // The value is worked out even if only slopes are shown, because examinedValues takes it
        // under the model's own ID.
        const double value = model->CalculateValue(x);
        cppstring line = GetLimitedColumnName(fitted) + K(L"IDSX_COLON") + K(L"IDSX_SPACE");
        if (graph->showPoints)
            line += Format(value, model->GetPrecision(), mode);
        examinedValues.emplace_back(model->GetID(), value);
        // The slope comes from the graph's cache and not from x, so it is only as current as that
        // cache.
        if (graph->showTangent)
            line += L"  " + K(L"IDSX_SLOPE") +
                    Format(graph->GetCachedFunctionModelSlope(model->GetID()), model->GetPrecision(), mode);
        lines.push_back(line);
        lineColors.push_back(black);
    }
}

// --- Placement, drawing, size --------------------------------------------------------------------

void GUIHelperPointsTangent::SetInitialBounds()
{
    auto* owner = dynamic_cast<GUIObject*>(FindObjectByID(fSubordinateToID));
    OSAssert(owner != nullptr, "GUIHelperPointsTangent", "SetInitialBounds", __LINE__);
    if (owner == nullptr)
        return;
    const GRealRect g = owner->GetXBounds();
    auto* graph = dynamic_cast<GUIGraph2D*>(owner);
    GRealRect b;
    b.left = g.left + 1.5;
    b.right = b.left + 1.0;
    // A titled graph puts the box lower. With the graph's top left at (1.0, 2.0) and a title, the
    // box runs from 2.5 to 3.5 across and from 2.4 to 2.65 down.
    b.top = g.top + (graph != nullptr && !graph->graphTitle.empty() ? 0.4 : 0.25);
    b.bottom = b.top + 0.25;
    SetXBounds(b);
    // The distance from the graph's corner is kept besides the bounds; for the titled graph above
    // it is (1.5, 0.4).
    SetSubordinateOffsetPoint(GRealPoint(b.left - g.left, b.top - g.top));
    if (graph != nullptr)
        RebuildPointTangentStrings(kNaN);
    XInvalidate();
}

void GUIHelperPointsTangent::XDrawContent(GXDrawingContext* context)
{
    OSAssert(dynamic_cast<GUIGraph*>(FindObjectByID(fSubordinateToID)) != nullptr, "GUIHelperPointsTangent",
             "XDrawContent", __LINE__);
    if (context == nullptr)
        return;
    const GRealRect a = GetContentAreaRect();
    GXStClip clip(context, a);
    if (lines.empty() || lineColors.empty())
        return;
    // Text starts one button height and a gap below the top of the content area. Each line then
    // moves y down by its own measured height, the same measure that GetXSize adds up.
    double y = a.top + OSScaleLayoutLength(kHelperButtonSide) + OSScaleLayoutLength(kHelperTextGap);
    for (size_t k = 0; k < lines.size() && k < lineColors.size(); ++k)
    {
        SetHelperColor(lineColors[k]);
        GXStTextPen pen(context, fFontSpec);
        pen.OSDrawRotatedStringAtPoint(lines[k], GRealPoint(a.left + OSScaleLayoutLength(kHelperTextLeft), y), a);
        y += pen.OSGetStringExtent(lines[k]).y;
    }
}

GRealPoint GUIHelperPointsTangent::GetXSize(GXDrawingContext* context)
{
    // Without a context no text can be measured, so the size comes from the present bounds less
    // the subordinate offset. It never goes below 0: a width of 0.1 with an offset of 0.3 gives 0.
    if (context == nullptr)
    {
        const GRealPoint padding = GetSubordinateOffset();
        return GRealPoint(std::max(0.0, fBounds.GetWidth() - padding.x),
                          std::max(0.0, fBounds.GetHeight() - padding.y));
    }
    GRealPoint size;
    GXStTextPen pen(context, fFontSpec);
    for (const cppstring& line : lines)
    {
        const GRealPoint extent = pen.OSGetStringExtent(line);
        size.y += extent.y;
        // Heights add up while the widest line sets the width. The drawn width counts too, since
        // glyphs can reach past the extent and XDrawContent clips at the content area.
        size.x = std::max({size.x, extent.x, pen.OSGetStringDrawnWidth(line)});
    }
    // The left margin is added once, after the loop, as every line starts at the same indent.
    size.x += OSScaleLayoutLength(kHelperTextLeft);
    return size;
}

// --- Font record ------------------------------------------------------------------------------------

SGUIHelperPointsTangentDlgOptions GUIHelperPointsTangent::GetDefaultSGUIHelperPointsTangentDlgOptions()
{
    // The font record is the one shared by the helper boxes, so these three functions pass
    // straight through to the base class.
    return GetDefaultFontDlgOptions();
}

SGUIHelperPointsTangentDlgOptions GUIHelperPointsTangent::GetSGUIHelperPointsTangentDlgOptions() const
{
    return GetFontDlgOptions();
}

void GUIHelperPointsTangent::SetSGUIHelperPointsTangentDlgOptions(const SGUIHelperPointsTangentDlgOptions& options)
{
    SetFontDlgOptions(options);
}
