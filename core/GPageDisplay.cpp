// The page's settings, its showing and hiding and the walks over its display
// list.
#include "GPage.h"

#include <algorithm>

#include "GStringTable.h"
#include "GUIObject.h"
#include "GXColor.h"

SPageOptions::SPageOptions()
    : title(GetStringByKey(L"IDSX_BLANK")), color(GetStandardColor(29)), pageInfo(GetStringByKey(L"IDSX_BLANK")),
      graphPaperLineColor(GetStandardColor(30))
{
}

SPageOptions GPage::GetPageOptions() const
{
    SPageOptions options = fOptions;
    // The number belongs to the dialogs, so whoever opens one must fill it in, as EditPageOptions
    // does.
    options.pageNumber = 0;
    return options;
}

void GPage::SetPageOptions(const SPageOptions& options)
{
    // The incoming record may carry a dialog's number, say 3; putting the old one back keeps the
    // stored number at 0.
    const int32_t number = fOptions.pageNumber;
    fOptions = options;
    fOptions.pageNumber = number;
}

void GPage::Show()
{
    SetVisible(true);
    XInvalidateAllObjects();
}

void GPage::Hide() { SetVisible(false); }

std::vector<GUIObject*> GPage::GetDisplayList() const
{
    std::vector<GUIObject*> objects;
    // Children that are not page objects are left out. Child order is stacking order, so the first
    // entry lies at the back.
    for (GStdObject* child : GetChildren())
        if (auto* object = dynamic_cast<GUIObject*>(child))
            objects.push_back(object);
    return objects;
}

namespace
{
// Arrowheads keep their place when the page is rescaled.
bool TakesPartInRescaling(const GUIObject* object)
{
    return object->IsVisible() && object->GetStdType() != kStdTypePageArrowhead;
}

// Maps v of the span [from0, from1] onto [to0, to1]; a span of no width
// only moves.
double MapCoordinate(double v, double from0, double from1, double to0, double to1)
{
    // For example, 10 in [0, 40] mapped onto [100, 200] gives 100 + 10 * 100 / 40 = 125. A span of
    // 0, as in a vertical line, would divide by zero, so its points are only shifted to to0.
    const double span = from1 - from0;
    if (span == 0.0)
        return to0 + (v - from0);
    return to0 + (v - from0) * (to1 - to0) / span;
}
}

GRealRect GPage::GetObjectsUnionRectOfList(const std::vector<GUIObject*>& objects) const
{
    GRealRect united;
    // The first bounds are taken as they are, so the empty starting rectangle never enters the
    // union.
    bool first = true;
    for (const GUIObject* object : objects)
    {
        if (object == nullptr || !TakesPartInRescaling(object))
            continue;
        GRealRect bounds = object->GetXBounds();
        // Puts swapped edges in order before the union is taken.
        bounds.Normalize();
        united = first ? bounds : GRealRect::Union(united, bounds);
        first = false;
    }
    return united;
}

void GPage::RescaleObjectsIntoRect(const GRealRect& target, const std::vector<GUIObject*>& objects)
{
    // Measured once, before any object moves; measured inside the loop, it would shift with each
    // move. With a union of 0 to 100 and a target of 0 to 200, objects at 0 to 50 and 50 to 100
    // land at 0 to 100 and 100 to 200.
    const GRealRect from = GetObjectsUnionRectOfList(objects);
    for (GUIObject* object : objects)
    {
        // The same test as in the union, so no object is moved that was not measured.
        if (object == nullptr || !TakesPartInRescaling(object))
            continue;
        GRealRect bounds = object->GetXBounds();
        bounds.Normalize();
        const GRealRect moved(MapCoordinate(bounds.left, from.left, from.right, target.left, target.right),
                              MapCoordinate(bounds.top, from.top, from.bottom, target.top, target.bottom),
                              MapCoordinate(bounds.right, from.left, from.right, target.left, target.right),
                              MapCoordinate(bounds.bottom, from.top, from.bottom, target.top, target.bottom));
        object->SetXBounds(moved);
    }
}

void GPage::XInvalidateAllObjects()
{
    for (GUIObject* object : GetDisplayList())
        object->XInvalidate();
    // Outside the loop, so a page without objects is redrawn too.
    OSInvalidateCanvas();
}

void GPage::SelectAll()
{
    for (GUIObject* object : GetDisplayList())
        object->SetSelected(true);
}

std::vector<GUIObject*> GPage::GetListOfSelected() const
{
    std::vector<GUIObject*> selected;
    for (GUIObject* object : GetDisplayList())
        if (object->IsSelected())
            selected.push_back(object);
    return selected;
}

void GPage::DeleteGUIObjects(const std::vector<uint32_t>& ids)
{
    // Looked up again for each ID, so unknown IDs, and the second of two equal ones, are passed
    // over.
    for (uint32_t id : ids)
        if (FindChildByID(id) != nullptr)
            DeleteChildByID(id);
}
