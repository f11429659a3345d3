// The data world's names: lookups by full name, the rename with its checks,
// and the name lists the menus and dialogs offer.
#include "core/data/GDataWorld.h"

#include <unordered_set>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/sources/GFunctionModel.h"
#include "core/collection/GMBLBrain.h"
#include "core/dialogs/GMessageBox.h"
#include "core/objects/GMessages.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

namespace
{
// The name lists that walk every child expect data sets only.
GDataSet* ListedChild(GStdObject* child, const char* function)
{
    auto* dataSet = dynamic_cast<GDataSet*>(child);
    OSAssert(dataSet != nullptr, "GDataWorldNames", function, __LINE__);
    return dataSet;
}


bool IsCollectionRunning()
{
    // Without a coordinator there can be no collection, so null counts as not running.
    GMBLBrain* coordinator = GetMBLBrain(false);
    return coordinator != nullptr && coordinator->GetCollectingFlag();
}

}

// --- Lookups by full name ---------------------------------------------------------------------------

GColumn* GDataWorld::FindColumnByFullName(const cppstring& fullName) const
{
    // Null means either that the name is unknown or that it belongs to another kind of data
    // object.
    return dynamic_cast<GColumn*>(FindDataObjectByFullName(fullName));
}

GFunctionModel* GDataWorld::FindFunctionModelByFullName(const cppstring& fullName) const
{
    return dynamic_cast<GFunctionModel*>(FindDataObjectByFullName(fullName));
}

// Columns and other data objects are tried first by full name; only then is the text taken as the
// name of a data set. The order decides when a text could be read both ways.
uint32_t GDataWorld::GetObjectIDByFullName(const cppstring& name) const
{
    if (GTLXData* data = FindDataObjectByFullName(name))
        return data->GetID();
    return GetDataSetID(name);
}

void GDataWorld::DeleteDataObjectByFullName(const cppstring& fullName)
{
    const cppstring separator = GetStringByKey(L"IDSX_SEPARATOR");
    // Searching for an empty text succeeds at position 0, which would split off an empty data set
    // name. An empty separator is therefore treated as not found, and nothing is deleted.
    const size_t at = separator.empty() ? cppstring::npos : fullName.find(separator);
    if (at == cppstring::npos)
        return;
    // The split is at the first separator, and its whole length is skipped. With | as the
    // separator, "Run 1|Time|2" gives the data set "Run 1" and the object "Time|2".
    DeleteDataObject(fullName.substr(0, at), fullName.substr(at + separator.size()));
}

// When several data sets hold the name, the first in child order wins.
GColumn* GDataWorld::GetColumnWithUnits(const cppstring& nameWithUnits) const
{
    for (GStdObject* child : GetChildren())
        if (GColumn* column = ListedChild(child, "GetColumnWithUnits")->FindColumnByNameWithUnits(nameWithUnits))
            return column;
    return nullptr;
}

// Counts data sets, not columns, and stops at the second holder. The counter sits behind the && so
// that it moves only when a column was found.
bool GDataWorld::IsNameInMultipleDataSets(const cppstring& nameWithUnits) const
{
    int holders = 0;
    for (GStdObject* child : GetChildren())
        if (ListedChild(child, "IsNameInMultipleDataSets")->FindColumnByNameWithUnits(nameWithUnits) != nullptr &&
            ++holders == 2)
            return true;
    return false;
}

// An unknown ID gives an empty text, as in the two methods that follow, so callers need no check
// of their own.
cppstring GDataWorld::GetColumnName(uint32_t columnID) const
{
    GColumn* column = GetColumn(columnID);
    return column != nullptr ? column->GetName() : cppstring();
}

cppstring GDataWorld::GetColumnShortName(uint32_t columnID) const
{
    GColumn* column = GetColumn(columnID);
    return column != nullptr ? column->GetShortName() : cppstring();
}

cppstring GDataWorld::GetColumnUnits(uint32_t columnID) const
{
    GColumn* column = GetColumn(columnID);
    return column != nullptr ? column->GetUnits() : cppstring();
}

// --- Rename -----------------------------------------------------------------------------------------------

bool GDataWorld::ChangeObjectName(const cppstring& newName, GStdObject* object)
{
    // Answers true only when the name was really changed. The checks on the name come before the
    // one on the object, so a bad name is reported even when there is no object to rename. A null
    // object, an unchanged name and an object of another type are refused without a message.
    if (HasIllegalNameCharacters(newName))
    {
        MessageBox(GetStringByKey(L"IDSX_ILLEGAL_CHARACTER_ERROR"));
        return false;
    }
    if (newName.empty())
    {
        MessageBox(GetStringByKey(L"IDSX_EMPTY_NAME_ERROR"));
        return false;
    }
    if (object == nullptr)
        return false;

    if (auto* dataSet = dynamic_cast<GDataSet*>(object))
    {
        // Has to come before the duplicate check, which would find the data set itself and report
        // its own name as taken.
        if (newName == dataSet->GetName())
            return false;
        if (GetDataSet(newName) != nullptr)
        {
            MessageBox(GetStringByKey(L"IDSX_DUPLICATE_NAME_ERROR"));
            return false;
        }
        // Recorded after the last check, so a refused rename leaves no undo step, and before
        // SetName, so the step still holds the old name.
        RecordUndoStep(L"IDSX_EDITCURRENTDATASET");
        dataSet->SetName(newName);
        // Listeners of this data set hear of the change first; the application brain is then told
        // that the set of names is different.
        dataSet->Broadcast(kMsgDataObjectNameChanged, dataSet);
        MessageToAppBrain(kMsgDataSetNamesChanged, nullptr);
        return true;
    }

    // Covers columns and function models alike, since both are data objects.
    if (auto* data = dynamic_cast<GTLXData*>(object))
    {
        if (newName == data->GetName())
            return false;
        auto* owner = dynamic_cast<GDataSet*>(data->GetParent());
        OSAssert(owner != nullptr, "GDataWorldNames", "ChangeObjectName", __LINE__);
        if (owner == nullptr)
            return false;
        // Names must be unique only within their data set: two runs can each have a "Time", but
        // one run cannot have two.
        if (owner->FindDataObjectByName(newName) != nullptr)
        {
            MessageBox(GetStringByKey(L"IDSX_DUPLICATE_NAME_ERROR"));
            return false;
        }
        RecordUndoStep(L"IDSX_EDITCURRENTCOLUMN");
        data->SetName(newName, true);
        data->Broadcast(kMsgDataObjectNameChanged, data);
        return true;
    }
    return false;
}

// --- Data-set name lists ------------------------------------------------------------------------------

std::vector<cppstring> GDataWorld::GetExposedDataSetNames() const
{
    std::vector<cppstring> names;
    for (GStdObject* child : GetChildren())
    {
        GDataSet* dataSet = ListedChild(child, "GetExposedDataSetNames");
        if (dataSet->ShowInDataBrowser)
            names.push_back(dataSet->GetName());
    }
    return names;
}

std::vector<cppstring> GDataWorld::GetShowableDataSetNames() const
{
    std::vector<cppstring> names;
    for (GStdObject* child : GetChildren())
    {
        GDataSet* dataSet = ListedChild(child, "GetShowableDataSetNames");
        // Together with the hideable list this splits the exposed data sets by their visibility,
        // except that the latest run is in neither list while it is visible and being collected.
        if (dataSet->ShowInDataBrowser && !dataSet->IsVisible())
            names.push_back(dataSet->GetName());
    }
    return names;
}

std::vector<cppstring> GDataWorld::GetHideableDataSetNames() const
{
    const bool running = IsCollectionRunning();
    std::vector<cppstring> names;
    for (GStdObject* child : GetChildren())
    {
        GDataSet* dataSet = ListedChild(child, "GetHideableDataSetNames");
        // The data set being collected into cannot be hidden. With "Run 1" and the latest run both
        // visible, only "Run 1" is offered during a collection, and both are offered afterwards.
        if (dataSet->ShowInDataBrowser && dataSet->IsVisible() && !(running && dataSet->Latest))
            names.push_back(dataSet->GetName());
    }
    return names;
}

std::vector<cppstring> GDataWorld::GetDeletableDataSetNames(bool keepSingle) const
{
    std::vector<cppstring> names;
    // Set only by a latest run that cannot be deleted itself. A latest run that can be deleted
    // goes into the names and counts there.
    bool latestExists = false;
    for (GStdObject* child : GetChildren())
    {
        GDataSet* dataSet = ListedChild(child, "GetDeletableDataSetNames");
        if (dataSet->IsDeletable())
            names.push_back(dataSet->GetName());
        else if (dataSet->Latest)
            latestExists = true;
    }
    // Without a latest run the last deletable data set stays.
    if (!latestExists && !keepSingle && names.size() == 1)
        names.clear();
    return names;
}

std::vector<cppstring> GDataWorld::GetDataSetNamesWithColumns() const
{
    const bool running = IsCollectionRunning();
    std::vector<cppstring> names;
    for (GStdObject* child : GetChildren())
    {
        // Children of other types are passed over here without an assertion.
        auto* dataSet = dynamic_cast<GDataSet*>(child);
        // The column list is fetched last, only for data sets that pass the cheaper tests.
        if (dataSet == nullptr || !dataSet->ShowInDataBrowser || !dataSet->IsRegular() ||
            (running && dataSet->Latest) || dataSet->GetColumnIDs(true).empty())
            continue;
        names.push_back(dataSet->GetName());
    }
    return names;
}

// --- Column name lists -------------------------------------------------------------------------------------

std::vector<cppstring> GDataWorld::GetDistinctColumnNames(bool withUnits) const
{
    std::vector<cppstring> names;
    // Used only to test for repeats; the names keep the order in which they first appear. Without
    // units, "Temp" in degrees C and "Temp" in degrees F count as one name, with units as two.
    std::unordered_set<std::wstring> seen;
    for (GStdObject* child : GetChildren())
    {
        auto* dataSet = dynamic_cast<GDataSet*>(child);
        if (dataSet == nullptr || !dataSet->ShowInDataBrowser || !dataSet->IsRegular())
            continue;
        for (const cppstring& name : dataSet->GetColumnNames(false, withUnits))
            if (seen.insert(name).second)
                names.push_back(name);
    }
    return names;
}

// Each name is represented by the ID of the first column that carries it, in the order of data
// sets and then of their columns.
std::vector<uint32_t> GDataWorld::GetUniqueColumnNameIDs(bool allDataSets, bool withUnits, bool deletableOnly) const
{
    std::vector<uint32_t> ids;
    std::unordered_set<std::wstring> seen;
    for (GStdObject* child : GetChildren())
    {
        GDataSet* dataSet = ListedChild(child, "GetUniqueColumnNameIDs");
        if (!allDataSets && !dataSet->ShowInDataBrowser)
            continue;
        for (uint32_t id : dataSet->GetColumnIDs(true))
        {
            GColumn* column = dataSet->GetColumn(id);
            OSAssert(column != nullptr, "GDataWorldNames", "GetUniqueColumnNameIDs", __LINE__);
            // A column skipped here does not mark its name as seen. If the "Time" of the first run
            // cannot be deleted but that of the second can, the second one stands for the name.
            if (column == nullptr || (deletableOnly && !column->allowUserDelete))
                continue;
            if (seen.insert(withUnits ? column->GetNameWithUnits() : column->GetName()).second)
                ids.push_back(id);
        }
    }
    return ids;
}

std::vector<cppstring> GDataWorld::GetUniqueColumnNames(bool allDataSets, bool withUnits, bool deletableOnly) const
{
    std::vector<cppstring> names;
    // The same withUnits choice is used for finding the IDs and for reading the names. With
    // different choices the list could hold repeats.
    for (uint32_t id : GetUniqueColumnNameIDs(allDataSets, withUnits, deletableOnly))
    {
        GColumn* column = GetColumn(id);
        names.push_back(withUnits ? column->GetNameWithUnits() : column->GetName());
    }
    return names;
}
