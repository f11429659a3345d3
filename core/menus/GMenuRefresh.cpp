/*
 * Decides which page and toolbar items are available, supplies the entries of the Data menu's
 * run-time groups and carries out a choice among them. State is read afresh from the application
 * object, the document, the data world and the coordinator on each call; nothing is cached here. A
 * Data-menu item is known only by its group and position: GetDataMenuEntries gives the texts,
 * GetDataMenuItemName the action names, and DoDataMenuChoice turns the position back into an entry
 * and sends a message. The last function is independent of this and splits symbol-menu headers.
 */
#include "core/menus/GMenuRefresh.h"

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLBrain.h"
#include "core/menus/GMenuCommandIDs.h"
#include "core/objects/GMessages.h"
#include "core/foundation/GTextUtils.h"

bool IsPageNavigationCommand(const cppstring& commandID)
{
    return commandID == L"PrPg" || commandID == L"NxPg" || commandID == L"PagL";
}

bool IsPageNavigationEnabled()
{
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    return document != nullptr && document->GetPageCount() > 1;
}

bool IsConditionalToolItem(const cppstring& commandID)
{
    return commandID == L"ZERO" || commandID == L"Heat" || commandID == L"OOTb" || commandID == L"GraM" ||
           commandID == L"Keep";
}

EToolItemVisibility GetConditionalToolItemVisibility(const cppstring& commandID)
{
    if (!IsConditionalToolItem(commandID))
        return EToolItemVisibility::Unchanged;
    GMBLBrain* coordinator = GetMBLBrain(false);
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    // Unchanged rather than Hide, so an item keeps its present state while there is nothing to
    // base a decision on.
    if (coordinator == nullptr || document == nullptr)
        return EToolItemVisibility::Unchanged;
    bool shown = false;
    if (commandID == L"ZERO")
        shown = document->ShowZeroOnToolbar;
    else if (commandID == L"GraM")
        shown = document->ShowGraphMatchOnToolbar;
    else if (commandID == L"Heat")
        shown = !coordinator->GetSensorPtrVector(cppstring(L"HP"), 0).empty();
    else if (commandID == L"OOTb")
    {
        // Starts as false, so the item is hidden if nothing handles the message and fills in the
        // answer.
        bool present = false;
        coordinator->Message(kMsgHasSpectrometer, &present);
        shown = present;
    }
    else
    {
        // Reached only by "Keep", the one ID left of those IsConditionalToolItem accepts. A new
        // conditional ID needs its own branch above, or it would follow the collect mode too.
        const int32_t mode = coordinator->GetCollectionRecord().UserCollectMode;
        shown = mode == 1 || mode == 2;
    }
    return shown ? EToolItemVisibility::Show : EToolItemVisibility::Hide;
}

namespace
{
struct SDataGroupInfo
{
    const wchar_t* placeholder;
    const wchar_t* family;
};

// Indexed by the value of EDataMenuGroup, so the rows must stay in the order of the enum.
const SDataGroupInfo kDataGroups[kNumDataMenuGroups] = {
    {L"ShDS", L"DDS"}, {L"HdDS", L"DDH"}, {L"DSOp", L"DDO"}, {L"StDS", L"DSO"},
    {L"DlDS", L"DDE"}, {L"ColO", L"DCO"}, {L"DelC", L"DEC"},
};

const SDataGroupInfo& GroupInfo(EDataMenuGroup group) { return kDataGroups[static_cast<int>(group)]; }
}   // namespace

cppstring GetDataMenuPlaceholderID(EDataMenuGroup group) { return GroupInfo(group).placeholder; }

cppstring GetDataMenuItemName(EDataMenuGroup group, int position)
{
    // For example, HideDataSet at position 2 gives "_DDH2".
    return MakeDynamicMenuItemName(GroupInfo(group).family, position);
}

std::vector<cppstring> GetDataMenuEntries(const GDataWorld& world, EDataMenuGroup group)
{
    switch (group)
    {
    case EDataMenuGroup::ShowDataSet:
        return world.GetShowableDataSetNames();
    case EDataMenuGroup::HideDataSet:
        return world.GetHideableDataSetNames();
    case EDataMenuGroup::DataSetOptions:
    case EDataMenuGroup::SortDataSet:
        return world.GetExposedDataSetNames();
    case EDataMenuGroup::DeleteDataSet:
        return world.GetDeletableDataSetNames(true);
    case EDataMenuGroup::ColumnOptions:
        return world.GetUniqueColumnNames(true, false, false);
    case EDataMenuGroup::DeleteColumn:
        return world.GetUniqueColumnNames(false, false, true);
    }
    // Reached only for a value outside the enum; an empty list makes DoDataMenuChoice refuse every
    // position.
    return {};
}

bool DoDataMenuChoice(EDataMenuGroup group, int position)
{
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    if (world == nullptr)
        return false;
    // The list is built again here, so the position refers to the data as it is now, and the menu
    // has to be built from the same group and order.
    const std::vector<cppstring> entries = GetDataMenuEntries(*world, group);
    if (position < 0 || static_cast<size_t>(position) >= entries.size())
        return false;
    cppstring name = entries[static_cast<size_t>(position)];
    switch (group)
    {
    case EDataMenuGroup::ShowDataSet:
        MessageToAppBrain(kMsgShowDataSet, &name);
        break;
    case EDataMenuGroup::HideDataSet:
        MessageToAppBrain(kMsgHideDataSet, &name);
        break;
    case EDataMenuGroup::DataSetOptions:
    case EDataMenuGroup::SortDataSet:
    {
        // The messages carry addresses of local variables, so a receiver must copy what it wants
        // to keep after the call.
        uint32_t id = world->GetDataSetID(name);
        MessageToAppBrain(group == EDataMenuGroup::SortDataSet ? kMsgSortDataSet : kMsgEditDataSetCommand, &id);
        break;
    }
    case EDataMenuGroup::DeleteDataSet:
    {
        // A vector even for one data set, because the same message also carries the column lists
        // below.
        std::vector<uint32_t> ids{world->GetDataSetID(name)};
        MessageToAppBrain(kMsgDeleteAndRefreshBrowser, &ids);
        break;
    }
    case EDataMenuGroup::ColumnOptions:
    case EDataMenuGroup::DeleteColumn:
    {
        // One menu entry stands for every column of that name, so the choice applies to all the
        // IDs found.
        std::vector<uint32_t> ids = world->FindColumnsByName(name);
        MessageToAppBrain(group == EDataMenuGroup::ColumnOptions ? kMsgEditColumns : kMsgDeleteAndRefreshBrowser,
                          &ids);
        break;
    }
    }
    // Tells that a message was sent, not that the receiver changed anything.
    return true;
}

bool ParseMenuHeader(const cppstring& text, const cppstring& marker, int32_t* count, cppstring* label)
{
    if (marker.empty() || text.size() < 2)
        return false;
    // The search starts at 1 to skip the opening marker. In "#12#Greek" with marker "#", the
    // second marker is at 3, the count is the two characters from 1, and the label starts at 4.
    // When this fails, count and label are left untouched.
    const size_t second = text.find(marker[0], 1);
    if (second == cppstring::npos)
        return false;
    if (count != nullptr)
        *count = ConvertStringToInt(text.substr(1, second - 1));
    if (label != nullptr)
        *label = text.substr(second + 1);
    return true;
}
