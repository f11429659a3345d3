// The Data menu's items for data sets and columns, rebuilt each time the
// menu opens; the table and graph menus share their actions.
#include "gui/menus/LXMenuManager.h"

#include <cstdio>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GDataWorld.h"
#include "core/menus/GMenuRefresh.h"
#include "core/foundation/GTextUtils.h"

namespace
{
// Indexed by the numeric value of EDataMenuGroup in AddDataItems, so the order here must follow
// the enumeration. A new group needs its string too: an entry left out would be a null pointer,
// which the %s in DataMenuHandler cannot print.
const char* const kDataHandlerNames[kNumDataMenuGroups] = {
    "ShowDataSetHandler",   "HideDataSetHandler",    "DataSetOptionsHandle", "SortDataSetHandler",
    "DeleteDataSetHandler", "ColumnOptionsHandler", "DeleteColumnHandler",
};
}   // namespace

void LXMenuManager::AddDataItems(EDataMenuGroup group, guint mergeID, const std::string& path)
{
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    if (world == nullptr || path.empty())
        return;
    // An item's position is its index in this list, and that number with the group is what the
    // choice hands on.
    const std::vector<cppstring> entries = GetDataMenuEntries(*world, group);
    const char* handlerName = kDataHandlerNames[static_cast<int>(group)];
    for (size_t position = 0; position < entries.size(); ++position)
    {
        const std::string name = ConvertWideToUTF8(GetDataMenuItemName(group, int(position)));
        // The name is made from group and position, so an action left from an earlier opening is
        // already bound to the right pair and needs just the new label. The raw handlerName can be
        // bound because it points to a string literal.
        SetOrMakeAction(name, PlainMenuLabel(entries[position]),
                        sigc::bind(sigc::mem_fun(*this, &LXMenuManager::DataMenuHandler), group, int(position),
                                   handlerName));
        fUIManager->add_ui(mergeID, path, name, name, Gtk::UI_MANAGER_AUTO, false);
    }
}

void LXMenuManager::SetupDataMenus()
{
    // Zero means that nothing is merged. Without the removal, a list that shrinks from five data
    // sets to three would keep the items at positions 3 and 4. The actions themselves stay in the
    // group for reuse.
    if (fDataMergeID != 0)
    {
        fUIManager->remove_ui(fDataMergeID);
        fDataMergeID = 0;
    }
    GApplicationBrain* brain = GetAppBrain();
    if (brain == nullptr || brain->GetDataWorld() == nullptr)
        return;
    // One ID covers the items of every group, so a single remove_ui takes them all out next time.
    fDataMergeID = fUIManager->new_merge_id();
    for (int index = 0; index < kNumDataMenuGroups; ++index)
    {
        const auto group = static_cast<EDataMenuGroup>(index);
        const std::string placeholder = ConvertWideToUTF8(GetDataMenuPlaceholderID(group));
        AddDataItems(group, fDataMergeID, GetPlaceholderPath(placeholder));
    }
}

// Menu items are bound straight to this method, and the public handlers below end here as well.
// The handler name serves the trace line and the assertion; group and position alone decide what
// is done.
void LXMenuManager::DataMenuHandler(EDataMenuGroup group, int position, const char* handlerName)
{
    std::printf("%s %d called\n", handlerName, position);
    GApplicationBrain* brain = GetAppBrain();
    OSAssert(brain != nullptr && brain->GetDataWorld() != nullptr, "LXMenuManagerData", handlerName, __LINE__);
    DoDataMenuChoice(group, position);
}

void LXMenuManager::ShowDataSetHandler(int position)
{
    DataMenuHandler(EDataMenuGroup::ShowDataSet, position, "ShowDataSetHandler");
}

void LXMenuManager::HideDataSetHandler(int position)
{
    DataMenuHandler(EDataMenuGroup::HideDataSet, position, "HideDataSetHandler");
}

void LXMenuManager::DataSetOptionsHandle(int position)
{
    DataMenuHandler(EDataMenuGroup::DataSetOptions, position, "DataSetOptionsHandle");
}

void LXMenuManager::SortDataSetHandler(int position)
{
    DataMenuHandler(EDataMenuGroup::SortDataSet, position, "SortDataSetHandler");
}

void LXMenuManager::DeleteDataSetHandler(int position)
{
    DataMenuHandler(EDataMenuGroup::DeleteDataSet, position, "DeleteDataSetHandler");
}

void LXMenuManager::ColumnOptionsHandler(int position)
{
    DataMenuHandler(EDataMenuGroup::ColumnOptions, position, "ColumnOptionsHandler");
}

void LXMenuManager::DeleteColumnHandler(int position)
{
    DataMenuHandler(EDataMenuGroup::DeleteColumn, position, "DeleteColumnHandler");
}
