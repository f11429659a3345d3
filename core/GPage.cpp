/*
 * Holds the page's bounds and lists its GUIGraph2D children; the ID list is built anew at each
 * call, so it follows the current child order.
 */
#include "GPage.h"

#include "GUIGraph2D.h"

GPage::GPage(GStdObject* owner) : GStdObject(kStdTypePage, owner) {}

GPage::~GPage() = default;

GRealRect GPage::GetXBounds() const { return fBounds; }

void GPage::SetXBounds(const GRealRect& bounds) { fBounds = bounds; }

std::vector<uint32_t> GPage::GetGraphIDs() const
{
    std::vector<uint32_t> ids;
    for (GStdObject* child : GetChildren())
        if (dynamic_cast<GUIGraph2D*>(child) != nullptr)
            ids.push_back(child->GetID());
    return ids;
}
