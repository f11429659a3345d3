// The automatic arrangement of a page's objects by kind: graphs stacked on
// the right, tables and the other display objects in a strip on the left,
// free thermometers in a strip of their own.
#include "core/pages/GPage.h"

#include <algorithm>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/app/GDocument.h"
#include "core/objects/GMessages.h"
#include "core/foundation/GStringTable.h"
#include "core/pageobjects/GUIObject.h"
#include "core/table/GUITable.h"
#include "core/pageobjects/GUIThermometer.h"
#include "core/drawing/GXDrawingContext.h"

namespace
{
// The insets go through OSScaleLayoutLength in Inset before they are used. kRegionGap does not:
// DoAutoArrange adds it to page coordinates as it stands.
const double kStackInset = 0.02;
const double kTableCellInset = 0.015;
const double kOtherCellInset = 0.01;
const double kRegionGap = 0.02;
// Sent to the children once the arrangement is done (tables refresh).

bool IsGraphType(int type)
{
    return type == kStdTypePageGraphCartesian || type == kStdTypePageGraphHistogram || type == kStdTypePageGraphFFT;
}

// Only these even counts are split in two. Two objects, or ten, stay in a single row or column.
bool IsTwoRowCount(int32_t n) { return n == 4 || n == 6 || n == 8; }

bool CheckCell(int32_t n, int32_t i, const char* function)
{
    // A bad index is asserted and also reported to the caller, which then returns the whole
    // region, so the divisions by the count never see zero.
    const bool ok = n > 0 && i >= 0 && i < n;
    OSAssert(ok, "GPage", function, __LINE__);
    return ok;
}

GRealRect Inset(GRealRect r, double length)
{
    r.InsetBy(OSScaleLayoutLength(length));
    return r;
}

// The absolute value makes a size positive even when the edges of the rectangle are swapped.
double Width(const GRealRect& r) { return std::fabs(r.right - r.left); }
double Height(const GRealRect& r) { return std::fabs(r.bottom - r.top); }

// Cell i of n in two columns, the first column filled top to bottom first.
GRealRect TwoColumnCell(int32_t n, int32_t i, const GRealRect& region)
{
    GRealRect r = region;
    if (!CheckCell(n, i, "TwoColumnCell"))
        return r;
    // Rounded up, so an odd count leaves the last cell of the right column empty. With n = 5 there
    // are 3 rows: cells 0 to 2 go left, 3 and 4 go right.
    const int32_t rows = (n + 1) / 2;
    const double w = Width(region) / 2.0;
    const double h = Height(region) / rows;
    r.left = region.left + (i / rows) * w;
    r.right = r.left + w;
    r.top = region.top + (i % rows) * h;
    r.bottom = r.top + h;
    return Inset(r, kStackInset);
}

// The object takes the cell; its subordinates keep their offsets and hear of
// the new bounds.
void PlaceInCell(GUIObject* object, const GRealRect& cell)
{
    // The old bounds are compared with what the object really took, not with the cell, because the
    // object may settle on a larger size than it was offered.
    const GRealRect old = object->GetXBounds();
    object->SetXBoundsAtLeastMinimum(cell, true);
    if (object->GetXBounds() != old)
        for (GUIObject* subordinate : object->GetSubordinateObjects(0))
            subordinate->OwnerBoundsChanged();
}
}   // namespace

void GPage::OnAutoArrange()
{
    // Without an application brain there is no undo step and no modified mark, but the redraw is
    // still requested.
    if (GApplicationBrain* brain = GetAppBrain())
    {
        brain->RecordComboUndo(GetStringByKey(L"IDSX_AUTOARRANGE"), false, false);
        if (GDocument* document = brain->GetDocument())
            document->SetModified(true);
    }
    XForceRedraw();
}

void GPage::SortObjectsByID(std::vector<GUIObject*>& objects)
{
    // Cells are dealt out by index, so ordering by ID ties an object's cell to its ID and not to
    // its place in the display list. Bringing an object to the front does not change where it is
    // arranged.
    std::stable_sort(objects.begin(), objects.end(),
                     [](const GUIObject* a, const GUIObject* b) { return a->GetID() < b->GetID(); });
}

// One column for any count, where HRegionPack would split 4, 6 or 8. DoAutoArrange also calls it
// with index 0 just to learn how high a stacked graph would be after the inset.
GRealRect GPage::HRegionPackStackOnly(int32_t n, int32_t i, const GRealRect& region)
{
    GRealRect r = region;
    if (!CheckCell(n, i, "HRegionPackStackOnly"))
        return r;
    const double h = Height(region) / n;
    r.top = region.top + i * h;
    r.bottom = r.top + h;
    return Inset(r, kStackInset);
}

// Cells stand side by side in one row, or in two rows for 4, 6 or 8. With n = 6 and i = 4, half is
// 3, so i becomes 1: second row, second column.
GRealRect GPage::VRegionPack(int32_t n, int32_t i, const GRealRect& region)
{
    GRealRect r = region;
    if (!CheckCell(n, i, "VRegionPack"))
        return r;
    if (IsTwoRowCount(n))
    {
        const int32_t half = n / 2;
        const double w = Width(region) / half;
        r.top = region.top;
        if (i >= half)
        {
            i -= half;
            r.top = region.top + Height(region) / 2.0;
        }
        r.left = region.left + i * w;
        r.right = r.left + w;
        r.bottom = r.top + Height(region) / 2.0;
    }
    else
    {
        // Top and bottom remain those of the region, so a single row uses its full height.
        const double w = Width(region) / n;
        r.left = region.left + i * w;
        r.right = r.left + w;
    }
    return Inset(r, kTableCellInset);
}

// The counterpart of VRegionPack with rows and columns exchanged: cells lie one below the other,
// and 4, 6 or 8 make two columns. With n = 6 and i = 4 the cell is the second one in the right
// column.
GRealRect GPage::HRegionPack(int32_t n, int32_t i, const GRealRect& region)
{
    GRealRect r = region;
    if (!CheckCell(n, i, "HRegionPack"))
        return r;
    if (IsTwoRowCount(n))
    {
        const int32_t half = n / 2;
        const double w = Width(region) / 2.0;
        r.left = region.left;
        if (i >= half)
        {
            i -= half;
            r.left = region.left + w;
        }
        const double h = Height(region) / half;
        r.top = region.top + i * h;
        r.bottom = r.top + h;
        r.right = r.left + w;
    }
    else
    {
        const double h = Height(region) / n;
        r.top = region.top + i * h;
        r.bottom = r.top + h;
    }
    return Inset(r, kTableCellInset);
}

// Linked thermometers get no cell; they take their place from their graph. DoAutoArrange therefore
// calls this only after the graphs have been placed.
void GPage::PlaceThermometers(const std::vector<GUIObject*>& thermometers)
{
    for (GUIObject* object : thermometers)
    {
        auto* thermometer = dynamic_cast<GUIThermometer*>(object);
        OSAssert(thermometer != nullptr, "GPage", "PlaceThermometers", __LINE__);
        if (thermometer != nullptr)
            thermometer->AlignWithLinkedGraph();
    }
}

void GPage::PlaceNewObjectClearOfOthers(GUIObject* object)
{
    // Only free-standing graphs, tables and text boxes are moved. Other kinds and subordinates
    // keep the position they came with.
    const int type = object->GetStdType();
    if (object->IsSubordinate() || !(IsGraphType(type) || type == kStdTypePageTable || type == kStdTypePageText))
        return;
    std::vector<GRealRect> taken;
    std::vector<uint32_t> coveredTexts;
    for (GUIObject* other : GetDisplayList())
        if (other != object && !other->IsSubordinate() && other->IsVisible())
        {
            // Normalized so that right and bottom can serve below as the far edges from which
            // candidate spots start.
            GRealRect r = other->GetXBounds();
            r.Normalize();
            taken.push_back(r);
        }
    const auto isFree = [&taken](const GRealRect& r) {
        return std::none_of(taken.begin(), taken.end(),
                            [&r](const GRealRect& t) { return GRealRect::Intersects(r, t); });
    };
    const GRealRect P = fBounds;
    // An object that already overlaps nothing stays exactly where it is; the search runs only on a
    // collision.
    if (!isFree(object->GetXBounds()))
    {
        // Spots at the page's top-left corner and just right of and below
        // each object, tried row by row from the top.
        const double gap = 0.1;
        // Each x is combined with each y, so a spot may take its column from one object and its
        // row from another. Three other objects give 4 by 4, or 16, candidates.
        std::vector<double> xs{P.left + gap};
        std::vector<double> ys{P.top + gap};
        for (const GRealRect& t : taken)
        {
            xs.push_back(t.right + gap);
            ys.push_back(t.bottom + gap);
        }
        // With both lists ascending and y in the outer loop, the first spot that fits is the
        // topmost, and the leftmost within that row.
        std::sort(xs.begin(), xs.end());
        std::sort(ys.begin(), ys.end());
        const GRealPoint size = object->GetDefaultSize();
        const GRealPoint least = object->GetMinimumSize();
        // First at the full default size, then cut at the page's edges down
        // to the least size the object takes.
        bool placed = false;
        // All spots are tried at full size before any is tried cut, so a full-size place lower
        // down wins over a cramped one near the top.
        for (int pass = 0; pass < 2 && !placed; ++pass)
            for (double y : ys)
            {
                for (double x : xs)
                {
                    GRealRect r(x, y, x + size.x, y + size.y);
                    if (pass == 1)
                    {
                        // With the page ending at 10, x = 8 and a default width of 3, the first
                        // pass refuses the spot. This pass cuts it to a width of 2, which holds if
                        // the least width is no more than that.
                        r.right = std::min(r.right, P.right);
                        r.bottom = std::min(r.bottom, P.bottom);
                    }
                    if (r.right > P.right || r.bottom > P.bottom || Width(r) < least.x || Height(r) < least.y ||
                        !isFree(r))
                        continue;
                    object->SetXBounds(r);
                    placed = true;
                    break;
                }
                if (placed)
                    break;
            }
        // A text box on a page without room: an object gives up a strip.
        if (!placed && type == kStdTypePageText)
            MakeRoomForNewObject(object);
    }
    // A new text box stays in front of what it still covers.
    if (type != kStdTypePageText)
        for (GUIObject* other : GetDisplayList())
            if (other != object && other->GetStdType() == kStdTypePageText && other->IsVisible() &&
                GRealRect::Intersects(other->GetXBounds(), object->GetXBounds()))
                coveredTexts.push_back(other->GetID());
    // A new graph or table must not hide text boxes it overlaps, so those come forward. Their IDs
    // are gathered in full first, so the reordering happens outside the walk over the display
    // list.
    if (!coveredTexts.empty())
        MoveObjectsToFront(coveredTexts);
    XInvalidateAllObjects();
}

// Shrinks one existing object and gives the freed strip to the new one. Returns true once the
// object is placed; on false the object itself has not been moved.
bool GPage::MakeRoomForNewObject(GUIObject* object)
{
    std::vector<GUIObject*> others;
    for (GUIObject* other : GetDisplayList())
        if (other != object && !other->IsSubordinate() && other->IsVisible())
            others.push_back(other);
    // The largest first: it spares a strip the most easily.
    std::stable_sort(others.begin(), others.end(), [](GUIObject* a, GUIObject* b) {
        const GRealRect ra = a->GetXBounds(), rb = b->GetXBounds();
        return Width(ra) * Height(ra) > Width(rb) * Height(rb);
    });
    const GRealPoint size = object->GetDefaultSize();
    const GRealPoint least = object->GetMinimumSize();
    const double gap = 0.1;
    for (GUIObject* giver : others)
    {
        GRealRect g = giver->GetXBounds();
        g.Normalize();
        // The giver's own least size limits what it can spare; the least size of the new object
        // limits how small a strip is worth taking.
        const GRealPoint keep = giver->GetMinimumSize();
        // A strip at its right, else at its bottom; it keeps half its size
        // and at least its least size.
        for (int side = 0; side < 2; ++side)
        {
            GRealRect kept = g;
            GRealRect strip;
            if (side == 0)
            {
                // For a giver 6 wide with a least width of 2 and a new object 4 wide, the giver
                // keeps 3, so the strip is min(4, 6 - 0.1 - 3) = 2.9 wide. A giver too narrow to
                // spare enough falls below the least width and is passed over.
                const double w = std::min(size.x, Width(g) - gap - std::max(keep.x, Width(g) / 2.0));
                if (w < least.x)
                    continue;
                kept.right = g.right - w - gap;
                // The strip starts at the giver's top and is no higher than the object's default
                // height, so the space below it may stay empty.
                strip = GRealRect(g.right - w, g.top, g.right, g.top + std::min(size.y, Height(g)));
            }
            else
            {
                // The same sum in the other direction, reached only when the right side gave no
                // usable strip.
                const double h = std::min(size.y, Height(g) - gap - std::max(keep.y, Height(g) / 2.0));
                if (h < least.y)
                    continue;
                kept.bottom = g.bottom - h - gap;
                strip = GRealRect(g.left, g.bottom - h, g.left + std::min(size.x, Width(g)), g.bottom);
            }
            // The checks above covered only the direction in which the giver shrinks. The strip's
            // other side is limited by the giver's extent and has to be tested as well.
            if (Height(strip) < least.y || Width(strip) < least.x || !GRealRect::IsInside(strip, fBounds))
                continue;
            bool free = true;
            // The strip lies within the giver's old bounds, but another object may already overlap
            // the giver there.
            for (GUIObject* other : others)
                if (other != giver && GRealRect::Intersects(strip, other->GetXBounds()))
                    free = false;
            if (!free)
                continue;
            PlaceInCell(giver, kept);
            // PlaceInCell respects the giver's minimum, so the bounds it really took are tested
            // against the strip, not the bounds asked for.
            if (GRealRect::Intersects(giver->GetXBounds(), strip))
            {
                // It would not shrink so far: it keeps its place.
                PlaceInCell(giver, g);
                continue;
            }
            object->SetXBounds(strip);
            return true;
        }
    }
    return false;
}

void GPage::DoAutoArrange()
{
    // Cleared before the early return, so an empty page does not leave the request standing.
    autoArrangePending = false;
    const GRealRect P = fBounds;
    GRealRect Rg;
    GRealRect Rt;
    GRealRect Ro;
    GRealRect Rth;
    if (GetChildCount() == 0)
        return;

    std::vector<GUIObject*> graphs;
    std::vector<GUIObject*> tables;
    std::vector<GUIObject*> others;
    std::vector<GUIObject*> linkedThermometers;
    std::vector<GUIObject*> freeThermometers;
    const std::vector<GUIObject*> objects = GetDisplayList();
    for (GUIObject* object : objects)
    {
        // Done for each object, including those left out of the arrangement, and before any of the
        // sizes below are read.
        object->ResizeElementAreas(&fContext);
        if (object->IsSubordinate() || !object->ParticipatesInAutoArrange())
            continue;
        const int type = object->GetStdType();
        if (type == kStdTypePageThermometer)
        {
            // One link to a Cartesian graph on this page is enough. A thermometer linked only to
            // other kinds, or to an ID not found among the page's children, counts as free.
            bool linked = false;
            for (uint32_t id : object->GetYLinkIDs())
            {
                auto* other = dynamic_cast<GUIObject*>(FindChildByID(id));
                linked = linked || (other != nullptr && other->GetStdType() == kStdTypePageGraphCartesian);
            }
            (linked ? linkedThermometers : freeThermometers).push_back(object);
        }
        else if (IsGraphType(type))
            graphs.push_back(object);
        else if (type == kStdTypePageTable)
            tables.push_back(object);
        else
            others.push_back(object);
    }
    SortObjectsByID(graphs);
    SortObjectsByID(tables);
    SortObjectsByID(others);
    SortObjectsByID(linkedThermometers);
    SortObjectsByID(freeThermometers);

    const auto countOf = [&others](int type) {
        return std::count_if(others.begin(), others.end(),
                             [type](const GUIObject* object) { return object->GetStdType() == type; });
    };
    // More than three of one kind are needed: three digital meters and three gauges together do
    // not count as many.
    const bool manyMeters = countOf(kStdTypePageDigitalMeter) > 3 || countOf(kStdTypePageGauge) > 3;
    // The largest share of the page width the left strip may take: 40 percent beside graphs, the
    // whole page without them.
    const double U = graphs.empty() ? 1.0 : 0.4;
    const double pageWidth = Width(P);

    // Done before the loop below reads and sets the table bounds, since the strip's width is
    // summed from them.
    if (!tables.empty())
        RestoreMaximizedTables(false);
    double tablesWidth = 0.0;
    for (GUIObject* object : tables)
    {
        auto* table = dynamic_cast<GUITable*>(object);
        OSAssert(table != nullptr, "GPage", "DoAutoArrange", __LINE__);
        if (table == nullptr)
            continue;
        const std::vector<uint32_t>& shown = table->GetColumnIDs();
        // Only the first three columns count, so a table with many columns does not claim a wider
        // strip.
        const size_t n = std::min<size_t>(shown.size(), 3);
        double s = 0.0;
        for (size_t i = 0; i < n; ++i)
            s += table->GetColumnWidth(shown[i]);
        // Three columns of 0.9 give 2.75. A table with no columns, or with hardly any width in
        // them, gets 0.45 instead.
        double w = n == 0 || s < 0.1 ? 0.45 : s + 0.05;
        if (manyMeters)
            w = std::max(w, 3.0);
        GRealRect bounds = table->GetXBounds();
        bounds.right = bounds.left + w + table->GetRowNumberAreaWidth() + 0.15 + table->GetFrameWidth();
        table->SetXBounds(bounds);
        // Read back from the table rather than taken from the width just computed, so the sum
        // follows the bounds the table really has.
        tablesWidth += Width(table->GetXBounds());
    }

    // X is the strip's share of the page width. Tables 3 wide in total on a page 10 wide give 0.3;
    // at 6 wide the share is capped at 0.4 if there are graphs.
    double X = pageWidth > 0.0 ? std::min(tablesWidth / pageWidth, U) : 0.0;
    if (X == 0.0 && pageWidth > 0.0)
    {
        double othersWidth = 0.0;
        for (GUIObject* object : others)
            othersWidth += Width(object->GetXBounds());
        X = std::min(othersWidth / pageWidth, U);
    }

    const bool g = !graphs.empty();
    const bool t = !tables.empty();
    const bool o = !others.empty();
    // A fixed quarter replaces the share just worked out from the other objects' widths.
    if (g && !t && o)
        X = 0.25;
    const double split = P.left + X * pageWidth;
    if (g)
    {
        Rg = P;
        if (t || o)
            Rg.left = split;
    }
    if (g && t && o)
    {
        Rt = P;
        Rt.right = split;
        Rt.bottom = P.bottom - 0.35 * Height(P);
        // Tables get the upper 65 percent, more if the first table's minimum needs it, but at most
        // 90 percent. On a page 10 high, a minimum of 8 moves the border from 6.5 to 8, and a
        // minimum of 9.5 stops at 9.
        const double minimum = tables.front()->GetMinimumSize().y;
        if (minimum > Height(Rt))
            Rt.bottom = std::min(Rt.top + minimum, P.top + 0.9 * Height(P));
        // Built from the final bottom of the table region, so the two always meet without overlap.
        Ro = GRealRect(Rt.left, Rt.bottom, Rt.right, P.bottom);
    }
    else if (g && t)
    {
        Rt = P;
        Rt.right = split;
    }
    else if (g && o)
    {
        Ro = P;
        Ro.right = split;
    }
    else if (t && o)
    {
        Rt = P;
        Rt.bottom = P.top + 0.5 * Height(P);
        Ro = P;
        Ro.top = Rt.bottom;
    }
    else if (t)
        Rt = P;
    else if (o)
        Ro = P;

    // One or four meters beside the tables take the lower half of their strip.
    if (t && (others.size() == 1 || others.size() == 4))
    {
        const bool allMeters = std::all_of(others.begin(), others.end(), [](const GUIObject* object) {
            return object->GetStdType() == kStdTypePageDigitalMeter || object->GetStdType() == kStdTypePageGauge;
        });
        // A single gauge beside a single table and graphs keeps its whole region.
        const bool loneGauge =
            others.size() == 1 && others.front()->GetStdType() == kStdTypePageGauge && tables.size() == 1 && g;
        if (allMeters && !loneGauge)
        {
            // With Ro from 6.5 to 10, its top moves to 8.25 and the tables now reach down to 8.23.
            // Ro has to move first, because the table edge is taken from it.
            Ro.top = Ro.top + 0.5 * Height(Ro);
            Rt.bottom = Ro.top - kRegionGap;
        }
    }

    int32_t perColumn = 1;
    double columnWidth = 0.0;
    if (!freeThermometers.empty())
    {
        GUIObject* first = freeThermometers.front();
        const double minimumHeight = first->GetMinimumSize().y;
        const double rows = minimumHeight > 0.0 ? std::floor(Height(P) / minimumHeight) : 1.0;
        // Bounded before the conversion: at least 1, because it is a divisor below, and at most a
        // million, so that a tiny minimum height cannot overflow the integer.
        perColumn = int32_t(std::max(1.0, std::min(rows, 1e6)));
        columnWidth = first->GetDefaultSize().x;
        const int32_t count = int32_t(freeThermometers.size());
        // Rounded up: 7 thermometers at 3 per column need 3 columns.
        const int32_t columns = (count + perColumn - 1) / perColumn;
        const double stripWidth = columns * columnWidth;
        Rth = P;
        if (g)
        {
            // The strip is taken from the left edge of the graph region, between the left strip
            // and the graphs, so Rg must shrink before the graph cells are computed.
            Rth.left = Rg.left;
            Rth.right = Rg.left + stripWidth;
            Rg.left = Rth.right + kRegionGap;
        }
        else
        {
            // Without graphs the strip stands at the page's right edge, and both other regions end
            // short of it.
            Rth.left = P.right - stripWidth;
            Rt.right = Rth.left - kRegionGap;
            Ro.right = Rth.left - kRegionGap;
        }
    }

    // Graphs stacked lower than they can be drawn whole (each at least its
    // minimum height would cover the titles of the next) go in two columns.
    const int32_t graphCount = int32_t(graphs.size());
    double lowestGraph = 0.0;
    for (GUIObject* graph : graphs)
        lowestGraph = std::max(lowestGraph, graph->GetMinimumSize().y);
    // Despite its name, lowestGraph holds the largest minimum height. One cell is enough for the
    // test because all stacked cells are equally high. Five graphs that would be 2 high each in a
    // stack on 10 get about 3.3 each in two columns, before insets.
    const bool twoColumns =
        graphCount > 2 && Height(HRegionPackStackOnly(graphCount, 0, Rg)) < lowestGraph;
    // A locked graph is not moved but still uses up its index, so its cell stays empty and the
    // others do not close up.
    for (int32_t i = 0; i < graphCount; ++i)
        if (!graphs[i]->IsLocked())
            PlaceInCell(graphs[i], twoColumns ? TwoColumnCell(graphCount, i, Rg)
                                              : HRegionPackStackOnly(graphCount, i, Rg));

    const int32_t tableCount = int32_t(tables.size());
    for (int32_t i = 0; i < tableCount; ++i)
        if (!tables[i]->IsLocked())
            PlaceInCell(tables[i], VRegionPack(tableCount, i, Rt));

    const int32_t otherCount = int32_t(others.size());
    if (otherCount > 0)
    {
        // Up to three objects share one column; more fill two columns, the left one first. Five
        // objects make 3 rows, with the last two at the right.
        const int32_t columns = otherCount <= 3 ? 1 : 2;
        const int32_t rows = otherCount <= 3 ? otherCount : (otherCount + 1) / 2;
        const double rowHeight = Height(Ro) / rows;
        const double columnStep = Width(Ro) / columns;
        for (int32_t i = 0; i < otherCount; ++i)
        {
            const int32_t row = i % rows;
            const int32_t column = i / rows;
            GRealRect cell;
            cell.top = Ro.top + row * rowHeight;
            cell.left = Ro.left + column * columnStep;
            cell.bottom = cell.top + rowHeight - 0.01;
            cell.right = cell.left + columnStep - 0.01;
            cell = Inset(cell, kOtherCellInset);
            // A digital meter is at most half as high as it is wide. A cell 2 wide and 3 high is
            // cut to 1 high, keeping its top edge.
            if (others[i]->GetStdType() == kStdTypePageDigitalMeter && Height(cell) > Width(cell) / 2.0)
                cell.bottom = cell.top + Width(cell) / 2.0;
            PlaceInCell(others[i], cell);
        }
    }

    const int32_t thermometerCount = int32_t(freeThermometers.size());
    for (int32_t i = 0; i < thermometerCount; ++i)
    {
        const int32_t column = i / perColumn;
        GRealRect cell;
        cell.left = Rth.left + column * columnWidth;
        cell.right = cell.left + columnWidth;
        // The remainder is the number in an incomplete last column, whose members then share the
        // full height. With 7 thermometers at 3 per column, the first six are a third of the strip
        // high and the seventh takes all of it.
        int32_t e = thermometerCount % perColumn;
        if (e == 0 || i < thermometerCount - e)
            e = perColumn;
        const double rowHeight = Height(Rth) / e;
        // Rows counted within the column, top to bottom.
        cell.top = Rth.top + (i - column * perColumn) * rowHeight;
        cell.bottom = cell.top + rowHeight;
        PlaceInCell(freeThermometers[i], cell);
    }

    PlaceThermometers(linkedThermometers);

    // Sent last, when the objects have their final bounds.
    MessageToAllChildren(kMsgRedrawGraph, nullptr, false);
    MessageToAllChildren(kMsgTableAutoArranged, nullptr, false);
}
