// The portable half of the menu and toolbar refresh, the dynamic Data-menu
// items and the submenu headers of symbol menus: the decisions, without the
// toolkit.
#pragma once

#include <cstdint>
#include <vector>

#include "core/foundation/cppstring.h"

class GDataWorld;

// "PrPg", "NxPg" and "PagL": decided by the page count, not by the enabling rules.
bool IsPageNavigationCommand(const cppstring& commandID);
// An application object with a document of more than one page.
bool IsPageNavigationEnabled();

// The conditional toolbar items ("ZERO", "Heat", "OOTb", "GraM", "Keep").
bool IsConditionalToolItem(const cppstring& commandID);
enum class EToolItemVisibility
{
    Unchanged,
    Show,
    Hide
};
// Whether the item should now be shown; Unchanged for other IDs and while
// there is no coordinator or no document.
EToolItemVisibility GetConditionalToolItemVisibility(const cppstring& commandID);

// The Data menu's dynamic item groups, in the order they are built.
enum class EDataMenuGroup
{
    ShowDataSet,
    HideDataSet,
    DataSetOptions,
    SortDataSet,
    DeleteDataSet,
    ColumnOptions,
    DeleteColumn
};
constexpr int kNumDataMenuGroups = 7;
// The command ID of the dynamic submenu that holds the group ("ShDS", ...).
cppstring GetDataMenuPlaceholderID(EDataMenuGroup group);
// The action name of the item at that position; the names never equal a
// fixed command ID.
cppstring GetDataMenuItemName(EDataMenuGroup group, int position);
// The current texts of the group.
std::vector<cppstring> GetDataMenuEntries(const GDataWorld& world, EDataMenuGroup group);
// Sends the group's message for the entry at that position; false (nothing
// sent) for a position outside the current list or without a data world.
bool DoDataMenuChoice(EDataMenuGroup group, int position);

// A symbol-menu submenu header: marker, count, marker, label, the marker
// being one character.  False when no second marker follows the first
// character.
bool ParseMenuHeader(const cppstring& text, const cppstring& marker, int32_t* count, cppstring* label);
