/*
 * Builds, measures and draws the legend of a graph, with a coloured sample beside the name of a
 * column or the equation of a fit. RebuildContent walks the objects from GetLegendDataObjects and
 * fills lines and entries in step; GetXSize and XDrawContent both call it first, so measuring and
 * drawing follow the same rules on current data. On an FFT graph that shows its peak, a column
 * gets a second line with the frequency interval of its maximum. The owner is held by ID and
 * looked up at each use. First placement waits in a flag until ResizeElementAreas has a size to
 * work with.
 */
#include "core/analysis/GUIHelperLegend.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/drawing/GDrawing.h"
#include "core/objects/GFileIO.h"
#include "core/sources/GFunctionModel.h"
#include "core/analysis/GGraphMatch.h"
#include "core/objects/GMessages.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraphFFT.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXDrawing.h"
#include "core/drawing/GXStClip.h"
#include "core/drawing/GXStPen.h"
#include "core/drawing/GXStTextPen.h"

namespace
{
constexpr double kSampleLength = 0.25;   // inches of the sample line
// Distances from the owner's top edge to the legend; the larger one leaves room for a graph title.
constexpr double kTopWithTitle = 0.4;
constexpr double kTopWithoutTitle = 0.25;
constexpr double kRightGap = 0.25;

bool ColumnHasCells(const GColumn* column) { return column->GetCellCount() > 0; }
}  // namespace

GUIHelperLegend::GUIHelperLegend(GStdObject* parent) : GUIHelper(kStdTypePageHelperLegend, parent)
{
    SetSGUIHelperLegendDlgOptions(GetDefaultSGUIHelperLegendDlgOptions());
    // Off until SetInitialBounds asks for it; otherwise the first ResizeElementAreas would move
    // the box to the graph's corner whatever bounds it had been given.
    pendingPlacement = false;
}

GUIHelperLegend::~GUIHelperLegend() { entries.clear(); }

void GUIHelperLegend::WriteToXMBLStream(std::wostream* stream)
{
    if (!WriteOn || stream == nullptr)
        return;
    WriteStartTag(stream, kTagPageHelperLegend, true);
    GUIHelper::WriteToXMBLStream(stream);
    WriteEndTag(stream, kTagPageHelperLegend, true);
}

bool GUIHelperLegend::ProcessTag(GFileIO* reader, int tag)
{
    // Held until the return, so the base class reads the tag while the guard is in force.
    StSilentBroadcast silent(this);
    return GUIHelper::ProcessTag(reader, tag);
}

int GUIHelperLegend::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgWriteYourself:
        WriteToXMBLStream(static_cast<std::wostream*>(data));
        return 0;
    case kMsgAboutToDelete:
        // The graph's flag goes down with its legend, so it does not go on claiming one. The graph
        // is redrawn only when the flag really changes, and a graph that can't be found is passed
        // over.
        if (auto* graph = dynamic_cast<GUIGraph*>(FindObjectByID(fSubordinateToID)))
            if (graph->showLegend)
            {
                graph->showLegend = false;
                graph->XInvalidate();
            }
        return 0;
    case kMsgDebugDump:
        DebugTrace();
        return 0;
    default:
        // The base class's result is dropped: this method answers 0 to every message.
        GUIHelper::Message(message, data);
        return 0;
    }
}

void GUIHelperLegend::CopyFromMostRecentlyCreated(GUIObject* source)
{
    auto* other = dynamic_cast<GUIHelperLegend*>(source);
    OSAssert(other != nullptr, "GUIHelperLegend", "CopyFromMostRecentlyCreated", __LINE__);
    if (other != nullptr)
        SetSGUIHelperLegendDlgOptions(other->GetSGUIHelperLegendDlgOptions());
}

cppstring GUIHelperLegend::GetRMBMenuName() const
{
    return GetStringByKey(L"IDSX_RMB_HELPER_LEGEND");
}

GUIGraph2D* GUIHelperLegend::GetOwnerGraph() const
{
    return dynamic_cast<GUIGraph2D*>(FindObjectByID(fSubordinateToID));
}

// --- Contents ---------------------------------------------------------------------------

std::vector<GStdObject*> GUIHelperLegend::GetLegendDataObjects() const
{
    // Columns come first and fits after them, and the legend's lines keep that order. Without an
    // owning graph the list is empty.
    std::vector<GStdObject*> objects;
    GUIGraph2D* graph = GetOwnerGraph();
    if (graph == nullptr)
        return objects;
    for (uint32_t id : graph->GetPlottedColumnIDs(false))
    {
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
        OSAssert(column != nullptr, "GUIHelperLegend", "GetLegendDataObjects", __LINE__);
        if (column != nullptr && column->IsVisible())
            objects.push_back(column);
    }
    for (uint32_t id : graph->GetPlottedFunctionModelIDs())
    {
        GStdObject* model = FindObjectByID(id);
        // A fit is listed only while the column it was fitted to exists and is visible, so hiding
        // a trace takes its equation out of the legend too.
        auto* fitted = dynamic_cast<GColumn*>(FindObjectByID(graph->GetColumnFittedByModel(id)));
        if (model != nullptr && fitted != nullptr && fitted->IsVisible())
            objects.push_back(model);
    }
    return objects;
}

bool GUIHelperLegend::ShowsPeakLine() const
{
    // The type test comes first and the graph's own setting second; a missing owner fails the
    // first.
    return IsOwnerFFTGraph() && IsFFTPeakFrequencyShown();
}

// Each line pushed needs one entry pushed with it, since XDrawContent pairs them by index. A new
// kind of line must keep to this, with drawSample off if it has no sample.
void GUIHelperLegend::RebuildContent(const double*)
{
    lines.clear();
    entries.clear();
    const cppstring space = GetStringByKey(L"IDSX_SPACE");
    const bool peaks = ShowsPeakLine();
    for (GStdObject* object : GetLegendDataObjects())
    {
        OSAssert(object != nullptr, "GUIHelperLegend", "RebuildContent", __LINE__);
        if (auto* model = dynamic_cast<GFunctionModel*>(object))
        {
            lines.push_back(L" " + model->GetDisplayEquation(true, true));
            SLegendEntry entry;
            entry.color = model->GetColor();
            entries.push_back(entry);
            continue;
        }
        auto* column = dynamic_cast<GColumn*>(object);
        // A column without cells gets neither line nor entry, which keeps the two lists in step.
        if (column == nullptr || !ColumnHasCells(column))
            continue;
        SLegendEntry entry;
        entry.color = column->GetColor();
        entry.symbol = column->ppStyle;
        entry.symbolSize = GetPointProtectorSize(column->ppSize);
        cppstring line = space + column->GetSpacedFullName();
        // A graph-match target shows how closely the latest run follows it.
        if (auto* dataSet = dynamic_cast<GDataSet*>(column->GetParent()); dataSet != nullptr && dataSet->GraphMatch)
            line += GetGraphMatchRMSEString(column);
        lines.push_back(line);
        entries.push_back(entry);
        if (peaks)
        {
            lines.push_back(GetPeakFrequencyText(column));
            // The entry is reused after its first copy was stored, so the peak line keeps the
            // column's colour and loses only the sample.
            entry.drawSample = false;
            entries.push_back(entry);
        }
    }
}

std::pair<double, double> GUIHelperLegend::GetFFTPeakFrequency(GColumn* amplitude) const
{
    OSAssert(IsOwnerFFTGraph(), "GUIHelperLegend", "GetFFTPeakFrequency", __LINE__);
    // Returned unchanged when there is no amplitude column, no valid cell, no data set or no
    // frequency column; GetPeakFrequencyText then shows zero for both ends.
    std::pair<double, double> interval(0.0, 0.0);
    if (amplitude == nullptr)
        return interval;
    // The maximum as the cells hold it now, the first row of equal ones.
    int32_t row = -1;
    double maximum = 0.0;
    const uint32_t count = amplitude->GetCellCount();
    // The first valid cell is taken whatever its value, so the starting 0 never competes and a
    // column of negative values still has a peak. The strict comparison keeps the first of equal
    // maxima: 2, 5, 5 gives row 1.
    for (uint32_t r = 0; r < count; ++r)
        if (amplitude->IsValidFiniteNumber(r) && (row < 0 || amplitude->GetCell(r).value > maximum))
        {
            maximum = amplitude->GetCell(r).value;
            row = int32_t(r);
        }
    if (row < 0)
        return interval;
    auto* dataSet = dynamic_cast<GDataSet*>(amplitude->GetParent());
    OSAssert(dataSet != nullptr, "GUIHelperLegend", "GetFFTPeakFrequency", __LINE__);
    if (dataSet == nullptr)
        return interval;
    GColumn* frequency = nullptr;
    for (uint32_t id : dataSet->GetColumnIDs(true))
    {
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
        // The frequency column is the first one in the data set whose name differs from the
        // amplitude's; the comparison is by name, not by ID, so column order and names both matter
        // here.
        if (column != nullptr && column->GetName() != amplitude->GetName())
        {
            frequency = column;
            break;
        }
    }
    if (frequency == nullptr)
        return interval;
    frequency->GetNthValidValue(row, &interval.first);
    // A bin runs up to the start of the next. With frequencies 0, 0.5, 1.0 a peak in row 1 gives
    // 0.5 to 1.0. A peak in row 2 has no next value, and a bin size of 0.5 makes it 1.0 to 1.5.
    if (!frequency->GetNthValidValue(row + 1, &interval.second))
    {
        // The last bin ends one bin width above its start.
        double width = 0.0;
        if (auto* bins = dynamic_cast<GUIGraphWithBins*>(FindObjectByID(fSubordinateToID)))
            width = bins->GetBinSize();
        double previous = 0.0;
        // Without a finite, positive bin size the step from the bin before is used instead; row 0
        // has none before it.
        if (!(std::isfinite(width) && width > 0.0) && row > 0 && frequency->GetNthValidValue(row - 1, &previous))
            width = interval.first - previous;
        interval.second = interval.first + width;
    }
    return interval;
}

cppstring GUIHelperLegend::GetPeakFrequencyText(GColumn* amplitude) const
{
    GUIGraph2D* graph = GetOwnerGraph();
    OSAssert(graph != nullptr, "GUIHelperLegend", "GetPeakFrequencyText", __LINE__);
    if (graph == nullptr || amplitude == nullptr)
        return cppstring();
    auto* x = dynamic_cast<GColumn*>(FindObjectByID(graph->GetBaseColumnForY(amplitude->GetID())));
    const std::pair<double, double> interval = GetFFTPeakFrequency(amplitude);
    // The interval is written in the format of the graph's X column, or with 4 significant figures
    // when that column can't be found.
    const int32_t digits = x != nullptr ? x->GetPrecision() : 4;
    const int mode = x != nullptr && x->GetPrecisionDecimal() ? kRealFormatFixed : kRealFormatSigFigs;
    cppstring text = GetStringByKey(L"IDSX_PEAK_FREQUENCY");
    text = ReplaceAll(text, GetStringByKey(L"IDSX_PEAK_FREQUENCY_MIN_SUB"),
                      ConvertRealToString(interval.first, digits, mode));
    text = ReplaceAll(text, GetStringByKey(L"IDSX_PEAK_FREQUENCY_MAX_SUB"),
                      ConvertRealToString(interval.second, digits, mode));
    return text;
}

bool GUIHelperLegend::IsOwnerFFTGraph() const
{
    GStdObject* owner = FindObjectByID(fSubordinateToID);
    return owner != nullptr && owner->GetStdType() == kStdTypePageGraphFFT;
}

bool GUIHelperLegend::IsFFTPeakFrequencyShown() const
{
    auto* graph = dynamic_cast<GUIGraphFFT*>(FindObjectByID(fSubordinateToID));
    return graph != nullptr && graph->GetShowPeakFrequency();
}

// --- Drawing and size --------------------------------------------------------------------------

void GUIHelperLegend::XDrawContent(GXDrawingContext* context)
{
    GUIGraph2D* graph = GetOwnerGraph();
    OSAssert(graph != nullptr, "GUIHelperLegend", "XDrawContent", __LINE__);
    if (graph == nullptr || context == nullptr)
        return;
    const GRealRect c = GetContentAreaRect();
    GXStClip clip(context, c);
    // Rebuilt at each drawing, so a changed name, colour or fit shows without the legend having
    // been told of it.
    RebuildContent(nullptr);
    if (lines.empty())
        return;
    OSAssert(lines.size() == entries.size(), "GUIHelperLegend", "XDrawContent", __LINE__);
    const double pixel = context->DeviceToLogicalWidth(1.0);
    const double margin = OSScaleLayoutLength(kHelperTextLeft);
    // The first line starts below the strip taken up by the buttons.
    double y = c.top + OSScaleLayoutLength(kHelperButtonSide) + OSScaleLayoutLength(kHelperTextGap);
    const GColor black = GetStandardColor(kStandardColorBlack);
    for (size_t i = 0; i < lines.size() && i < entries.size(); ++i)
    {
        const SLegendEntry& e = entries[i];
        SetHelperColor(e.color);
        // Declared outside the inner scope because the sample and the next line need it after the
        // text pen is gone. That scope ends the text pen before the line pen is made on the same
        // context.
        double h = 0.0;
        {
            GXStTextPen pen(context, fFontSpec);
            h = pen.OSGetStringExtent(lines[i]).y;
            // The text starts one margin past the sample's length. With a margin of 0.05 the
            // sample runs from 0.05 to 0.25, give or take a pixel, and the text starts at 0.30.
            const GRealRect box(c.left + kSampleLength + margin, y, c.right, y + h);
            pen.OSDrawStringAtPoint(lines[i], box, box);
        }
        if (e.drawSample)
        {
            // Three pixels below the middle of the text line: with y at 1.0, a height of 0.2 and a
            // pixel of 0.01 the sample lies at 1.13.
            const double ys = y + h / 2.0 + 3.0 * pixel;
            {
                GXStPen pen(context, e.color, 0.0, kSolidPenStyle, black, 1);
                pen.OSMoveTo(GRealPoint(c.left + pixel + margin, ys));
                pen.OSLineTo(GRealPoint(c.left + pixel + kSampleLength, ys));
            }
            // Drawn after the line so that it lies on top, at the line's right end. A symbol of 0
            // means none.
            if (graph->showPointProtectors && e.symbol != 0)
                XDrawPointSymbol(context, GRealPoint(c.left + kSampleLength, ys), uint32_t(e.symbol), e.color,
                                 e.symbolSize);
        }
        // Advances by the text height with or without a sample, matching the sum made in GetXSize.
        y += h;
    }
}

GRealPoint GUIHelperLegend::GetXSize(GXDrawingContext* context)
{
    // Without a context no text can be measured, so the size is taken back from the present bounds
    // less the padding, and held at 0 for a box smaller than its padding.
    if (context == nullptr)
    {
        const GRealPoint padding = GetSubordinateOffset();
        return GRealPoint(std::max(0.0, fBounds.GetWidth() - padding.x),
                          std::max(0.0, fBounds.GetHeight() - padding.y));
    }
    // The lines as they are drawn, the fit's equation and the graph-match
    // error included.
    RebuildContent(nullptr);
    GRealPoint size;
    GXStTextPen pen(context, fFontSpec);
    for (const cppstring& line : lines)
    {
        const GRealPoint extent = pen.OSGetStringExtent(line);
        // The larger of the two widths is kept, so that a line drawn wider than its extent is not
        // cut off by the clip in XDrawContent.
        size.x = std::max({size.x, extent.x, pen.OSGetStringDrawnWidth(line)});
        size.y += extent.y;
    }
    // The same indent at which XDrawContent starts its text; a change to one needs the other.
    size.x += kSampleLength + OSScaleLayoutLength(kHelperTextLeft);
    return size;
}

void GUIHelperLegend::SetInitialBounds()
{
    // Only asks for placement: aligning to the right edge needs the legend's width, which
    // ResizeElementAreas has at hand.
    pendingPlacement = true;
}

void GUIHelperLegend::ResizeElementAreas(GXDrawingContext* context)
{
    // Must come first, because the width and height used for the placement are read from the
    // bounds afterwards.
    GUIHelper::ResizeElementAreas(context);
    if (!pendingPlacement)
        return;
    auto* owner = dynamic_cast<GUIObject*>(FindObjectByID(fSubordinateToID));
    // The request stays pending without an owner, so a later call can still carry it out.
    if (owner == nullptr)
        return;
    const GRealRect g = owner->GetXBounds();
    GRealRect b = GetXBounds();
    const double width = b.GetWidth();
    const double height = b.GetHeight();
    // For an owner with left 1, right 7 and top 2, a legend 1.5 wide gets right 6.75 and left
    // 5.25, and with a title its top is 2.4.
    b.right = g.right - kRightGap;
    b.left = b.right - width;
    auto* graph = dynamic_cast<GUIGraph2D*>(owner);
    b.top = g.top + (graph != nullptr && !graph->graphTitle.empty() ? kTopWithTitle : kTopWithoutTitle);
    b.bottom = b.top + height;
    SetXBounds(b);
    // Cleared once placed, so that later size changes don't pull a moved legend back to the
    // corner.
    pendingPlacement = false;
    // Kept relative to the owner's top left corner; in the example above it is 4.25 across and 0.4
    // down.
    SetSubordinateOffsetPoint(GRealPoint(b.left - g.left, b.top - g.top));
}

// --- Font record ---------------------------------------------------------------------------------

SGUIHelperLegendDlgOptions GUIHelperLegend::GetDefaultSGUIHelperLegendDlgOptions()
{
    // The legend has no settings beyond the font, so its record passes straight through the font
    // record's methods here and in the two below.
    return GetDefaultFontDlgOptions();
}

SGUIHelperLegendDlgOptions GUIHelperLegend::GetSGUIHelperLegendDlgOptions() const
{
    return GetFontDlgOptions();
}

void GUIHelperLegend::SetSGUIHelperLegendDlgOptions(const SGUIHelperLegendDlgOptions& options)
{
    SetFontDlgOptions(options);
}
