#include "core/data/GDataWorld.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/sources/GCalcColumnSource.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/dialogs/GDialogs.h"
#include "core/sources/GFunctionModel.h"
#include "core/dialogs/GMessageBox.h"
#include "core/objects/GMessages.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/table/GUITable.h"
#include "core/resources/GXColor.h"

GDataWorld::GDataWorld(GStdObject* parent) : GStdObject(kStdTypeDataWorld, parent) { EnableBroadcasting(); }

GDataWorld::~GDataWorld() = default;

GDataSet* GDataWorld::ChildAsDataSet(GStdObject* child)
{
    auto* dataSet = dynamic_cast<GDataSet*>(child);
    OSAssert(dataSet != nullptr, "GDataWorld", "ChildAsDataSet", __LINE__);
    return dataSet;
}

void GDataWorld::RecordUndoStep(const wchar_t* labelKey)
{
    if (GApplicationBrain* brain = GetAppBrain())
        brain->RecordComboUndo(GetStringByKey(labelKey), true, false);
}

int GDataWorld::Message(int message, void* data)
{
    int commandResult = 0;
    if (HandleCommand(message, data, &commandResult))
        return commandResult;
    switch (message)
    {
    case kMsgSortDataSet:
        SortDataSet(static_cast<const uint32_t*>(data));
        return 0;
    case kMsgExportText:
    case kMsgExportGIS:
    case kMsgExportCSV:
    {
        OSAssert(data != nullptr, "GDataWorld", "Message", __LINE__);
        std::wostream& stream = *static_cast<std::wostream*>(data);
        if (message == kMsgExportText)
            TextExportDataSets(stream, nullptr);
        else if (message == kMsgExportGIS)
            GISExportDataSets(stream, nullptr);
        else
            CSVExportDataSets(stream, nullptr);
        return 0;
    }
    case kMsgUndoSnapshot:
    case kMsgUndoRestore:
        return GStdObject::Message(message, data);
    default:
    {
        const int answer = GStdObject::Message(message, data);
        if (answer != 0)
            return answer;
        return MessageToAllChildren(message, data, false);
    }
    }
}

// --- Data sets -----------------------------------------------------------------------------------------

GStdObject* GDataWorld::CreateDataObject(int type, GStdObject* parent)
{
    switch (type)
    {
    case kStdTypeDataSet:
        return new GDataSet(parent);
    case kStdTypeFunctionModel:
        return new GFunctionModel(parent);
    case kStdTypeDataColumn:
        return new GColumn(parent);
    default:
        return nullptr;
    }
}

GDataSet* GDataWorld::NewDataSet(const cppstring& name)
{
    auto* dataSet = new GDataSet(this);
    dataSet->SetName(GetUniqueDataSetName(name));
    InsertObject(this, dataSet, 0, true);
    return dataSet;
}

GDataSet* GDataWorld::AdoptDataSet(GDataSet* dataSet)
{
    if (dataSet == nullptr)
        return nullptr;
    dataSet->SetName(GetUniqueDataSetName(dataSet->GetName()));
    dataSet->SetParent(this);
    InsertObject(this, dataSet, 0, true);
    return dataSet;
}

cppstring GDataWorld::GetUniqueDataSetName(const cppstring& base) const
{
    cppstring root = base.empty() ? GetStringByKey(L"IDSX_DATA_SET") : base;
    root = ReplaceAll(root, GetStringByKey(L"IDSX_SEPARATOR"), GetStringByKey(L"IDSX_BLANK"));
    // The names are gathered once: a document may hold any number of data
    // sets of one name.
    std::unordered_set<std::wstring> taken;
    for (GStdObject* child : GetChildren())
        taken.insert(ChildAsDataSet(child)->GetName());
    cppstring candidate = root;
    const cppstring space = GetStringByKey(L"IDSX_SPACE");
    for (uint32_t n = 2; taken.count(candidate) != 0; ++n)
        candidate = root + space + ConvertUnsignedLongToString(n);
    return candidate;
}

GDataSet* GDataWorld::GetDataSet(const cppstring& name) const
{
    for (GStdObject* child : GetChildren())
    {
        GDataSet* dataSet = ChildAsDataSet(child);
        if (dataSet->GetName() == name)
            return dataSet;
    }
    return nullptr;
}

uint32_t GDataWorld::GetDataSetID(const cppstring& name) const
{
    GDataSet* dataSet = GetDataSet(name);
    return dataSet != nullptr ? dataSet->GetID() : 0;
}

GDataSet* GDataWorld::GetDataSetByID(uint32_t id) const
{
    GStdObject* object = FindDescendantByID(id);
    if (object == nullptr)
        object = FindObjectByID(id);
    return dynamic_cast<GDataSet*>(object);
}

int32_t GDataWorld::GetDataSetIndex(uint32_t id) const { return GetChildIndexByID(id); }

uint32_t GDataWorld::GetLatestDataSetID() const
{
    for (GStdObject* child : GetChildren())
        if (ChildAsDataSet(child)->Latest)
            return child->GetID();
    return 0;
}

std::vector<uint32_t> GDataWorld::GetVisibleDataSetIDs() const
{
    std::vector<uint32_t> ids;
    for (GStdObject* child : GetChildren())
    {
        GDataSet* dataSet = ChildAsDataSet(child);
        if (dataSet->ShowInDataBrowser && dataSet->IsRegular())
            ids.push_back(dataSet->GetID());
    }
    return ids;
}

uint32_t GDataWorld::GetNumShownDataSets() const
{
    uint32_t count = 0;
    for (GStdObject* child : GetChildren())
        if (ChildAsDataSet(child)->ShowInDataBrowser)
            ++count;
    return count;
}

std::vector<uint32_t> GDataWorld::GetExposedDeepChildIDVector(bool includeFFT, bool includeHistogram) const
{
    std::vector<uint32_t> ids;
    for (GStdObject* child : GetChildren())
    {
        GDataSet* dataSet = ChildAsDataSet(child);
        if (!dataSet->ShowInDataBrowser || (dataSet->FFT && !includeFFT) || (dataSet->Histogram && !includeHistogram))
            continue;
        ids.push_back(dataSet->GetID());
        const std::vector<uint32_t> descendants = dataSet->GetAllDescendantIDs();
        ids.insert(ids.end(), descendants.begin(), descendants.end());
    }
    return ids;
}

std::vector<uint32_t> GDataWorld::GetDataSetIDsWithBaseName(const cppstring& name) const
{
    std::vector<uint32_t> ids;
    for (GStdObject* child : GetChildren())
    {
        GDataSet* dataSet = ChildAsDataSet(child);
        if (SplitNameAndNumber(dataSet->GetName()) == name)
            ids.push_back(dataSet->GetID());
    }
    return ids;
}

std::vector<uint32_t> GDataWorld::GetSimilarDataSets(uint32_t dataSetID) const
{
    const GDataSet* reference = GetDataSetByID(dataSetID);
    OSAssert(reference != nullptr, "GDataWorld", "GetSimilarDataSets", __LINE__);
    const std::vector<cppstring> names = reference->GetColumnNames(false, false);
    std::vector<uint32_t> ids;
    for (GStdObject* child : GetChildren())
    {
        GDataSet* dataSet = ChildAsDataSet(child);
        if (dataSet == reference || dataSet->Histogram != reference->Histogram || dataSet->FFT != reference->FFT ||
            dataSet->ShowInDataBrowser != reference->ShowInDataBrowser)
            continue;
        const std::vector<cppstring> own = dataSet->GetColumnNames(false, false);
        const bool hasAll = std::all_of(names.begin(), names.end(), [&own](const cppstring& name) {
            return std::find(own.begin(), own.end(), name) != own.end();
        });
        if (hasAll)
            ids.push_back(dataSet->GetID());
    }
    return ids;
}

std::vector<uint32_t> GDataWorld::GetDataSetsWithNamedChild(const cppstring& nameWithUnits) const
{
    std::vector<uint32_t> ids;
    for (GStdObject* child : GetChildren())
    {
        GDataSet* dataSet = ChildAsDataSet(child);
        if (dataSet->FindColumnByNameWithUnits(nameWithUnits) != nullptr)
            ids.push_back(dataSet->GetID());
    }
    return ids;
}

std::vector<uint32_t> GDataWorld::GetDataSetsAndChildrenWithNamedChild(const cppstring& nameWithUnits) const
{
    std::vector<uint32_t> ids;
    for (uint32_t id : GetDataSetsWithNamedChild(nameWithUnits))
    {
        ids.push_back(id);
        const std::vector<uint32_t> children = GetChildIDVector(GetDataSetByID(id));
        ids.insert(ids.end(), children.begin(), children.end());
    }
    return ids;
}

std::vector<cppstring> GDataWorld::GetDataSetNamesWithTimeColumn() const
{
    std::vector<cppstring> names;
    for (GStdObject* child : GetChildren())
    {
        GDataSet* dataSet = ChildAsDataSet(child);
        if (dataSet->GetTimeColumnID() != 0)
            names.push_back(dataSet->GetName());
    }
    return names;
}

bool GDataWorld::IsEmpty() const
{
    for (uint32_t id : GetVisibleDataSetIDs())
        if (!GetDataSetByID(id)->IsEmpty())
            return false;
    return true;
}

bool GDataWorld::DeleteEmptyAutoCreatedDataSet()
{
    for (GStdObject* child : GetChildren())
    {
        GDataSet* dataSet = ChildAsDataSet(child);
        if (dataSet->AutoCreated && dataSet->IsDeletable() && dataSet->IsEmpty())
        {
            RemoveChildByID(dataSet->GetID());
            delete dataSet;
            return true;
        }
    }
    return false;
}

// --- Data objects, columns and function models --------------------------------------------------------

GColumn* GDataWorld::GetColumn(uint32_t id) const
{
    // A column of one of the data sets: found without walking the tree.
    if (auto* known = dynamic_cast<GColumn*>(FindObjectByID(id)))
        if (GStdObject* owner = known->GetParent())
            if (owner->GetParent() == this)
                return known;
    GStdObject* object = FindDescendantByID(id);
    if (object == nullptr)
        object = FindObjectByID(id);
    return dynamic_cast<GColumn*>(object);
}

GColor GDataWorld::GetColumnColor(uint32_t id) const
{
    GColumn* column = GetColumn(id);
    return column != nullptr ? column->GetColor() : GColor(0, 0, 0, 0xFFFF, 0);
}

GTLXData* GDataWorld::GetDataObjectByID(uint32_t id) const { return dynamic_cast<GTLXData*>(FindDescendantByID(id)); }

GDataSet* GDataWorld::GetParentDataSet(uint32_t id) const
{
    GStdObject* object = FindDescendantByID(id);
    if (object == nullptr)
        object = FindObjectByID(id);
    auto* data = dynamic_cast<GTLXData*>(object);
    return data != nullptr ? dynamic_cast<GDataSet*>(data->GetParent()) : nullptr;
}

bool GDataWorld::ParentDataSetHasColumn(uint32_t id, const cppstring& name) const
{
    GDataSet* dataSet = GetParentDataSet(id);
    return dataSet != nullptr && dataSet->FindColumnByName(name) != nullptr;
}

GTLXData* GDataWorld::GetDataObjectInDataSet(uint32_t dataSetID, const cppstring& name) const
{
    GDataSet* dataSet = GetDataSetByID(dataSetID);
    return dataSet != nullptr ? dataSet->FindDataObjectByName(name) : nullptr;
}

GTLXData* GDataWorld::GetDataObject(const cppstring& dataSetName, const cppstring& name) const
{
    if (GDataSet* dataSet = GetDataSet(dataSetName))
        return dataSet->FindDataObjectByName(name);
    for (GStdObject* child : GetChildren())
        if (GTLXData* data = ChildAsDataSet(child)->FindDataObjectByName(name))
            return data;
    return nullptr;
}

GTLXData* GDataWorld::FindDataObjectByFullName(const cppstring& fullName) const
{
    const cppstring separator = GetStringByKey(L"IDSX_SEPARATOR");
    const size_t at = separator.empty() ? cppstring::npos : fullName.find(separator);
    if (at == cppstring::npos)
        return GetDataObject(cppstring(), fullName);
    return GetDataObject(fullName.substr(0, at), fullName.substr(at + separator.size()));
}

GColumn* GDataWorld::GetColumnByName(const cppstring& dataSetName, const cppstring& name) const
{
    return dynamic_cast<GColumn*>(GetDataObject(dataSetName, name));
}

GFunctionModel* GDataWorld::GetFunctionModelByName(const cppstring& dataSetName, const cppstring& name) const
{
    return dynamic_cast<GFunctionModel*>(GetDataObject(dataSetName, name));
}

GColumn* GDataWorld::GetColumnByNameWithUnits(const cppstring& dataSetName, const cppstring& nameWithUnits) const
{
    GDataSet* dataSet = GetDataSet(dataSetName);
    return dataSet != nullptr ? dataSet->FindColumnByNameWithUnits(nameWithUnits) : nullptr;
}

GFunctionModel* GDataWorld::GetFunctionModel(uint32_t id) const
{
    return dynamic_cast<GFunctionModel*>(FindObjectByID(id));
}

std::vector<uint32_t> GDataWorld::FindColumnsByName(const cppstring& name) const
{
    std::vector<uint32_t> ids;
    for (GStdObject* child : GetChildren())
        if (GColumn* column = ChildAsDataSet(child)->FindColumnByName(name))
            ids.push_back(column->GetID());
    return ids;
}

bool GDataWorld::ColumnNameExists(const cppstring& name) const { return !FindColumnsByName(name).empty(); }

std::vector<uint32_t> GDataWorld::GetColumnIDs() const
{
    std::vector<uint32_t> ids;
    for (GStdObject* child : GetChildren())
    {
        const std::vector<uint32_t> columns = ChildAsDataSet(child)->GetColumnIDs(true);
        ids.insert(ids.end(), columns.begin(), columns.end());
    }
    return ids;
}

std::vector<uint32_t> GDataWorld::GetAllColumnObjectIDs() const { return GetDescendantIDsOfType(kStdTypeDataColumn); }

std::vector<uint32_t> GDataWorld::GetAllFunctionModelIDs() const
{
    return GetDescendantIDsOfType(kStdTypeFunctionModel);
}

std::vector<GColumn*> GDataWorld::GetAllColumnPtrs() const
{
    std::vector<GColumn*> columns;
    for (GStdObject* child : GetChildren())
        for (GStdObject* grandchild : ChildAsDataSet(child)->GetChildren())
            if (auto* column = dynamic_cast<GColumn*>(grandchild))
                columns.push_back(column);
    return columns;
}

std::vector<uint32_t> GDataWorld::GetDataSetChildIDsOfType(uint32_t dataSetID, int type) const
{
    const GDataSet* dataSet = GetDataSetByID(dataSetID);
    return dataSet != nullptr ? dataSet->GetChildIDsOfType(type) : std::vector<uint32_t>();
}

std::vector<uint32_t> GDataWorld::GetDescendantColumnIDs(uint32_t dataSetID) const
{
    return GetDataSetChildIDsOfType(dataSetID, kStdTypeDataColumn);
}

std::vector<uint32_t> GDataWorld::GetDataSetFunctionModelIDs(uint32_t dataSetID) const
{
    return GetDataSetChildIDsOfType(dataSetID, kStdTypeFunctionModel);
}

namespace
{
GColumn* ListedColumn(const GDataWorld* world, uint32_t id)
{
    GColumn* column = world->GetColumn(id);
    OSAssert(column != nullptr, "GDataWorld", "ListedColumn", __LINE__);
    return column;
}
}

std::vector<uint32_t> GDataWorld::GetColumnIDsNamed(const cppstring& name) const
{
    std::vector<uint32_t> ids;
    for (uint32_t id : GetColumnIDs())
        if (ListedColumn(this, id)->GetName() == name)
            ids.push_back(id);
    return ids;
}

std::vector<uint32_t> GDataWorld::GetColumnIDsWithNameWithUnits(const cppstring& nameWithUnits) const
{
    std::vector<uint32_t> ids;
    for (uint32_t id : GetColumnIDs())
        if (ListedColumn(this, id)->GetNameWithUnits() == nameWithUnits)
            ids.push_back(id);
    return ids;
}

std::vector<uint32_t> GDataWorld::GetColumnIDsWithNameAndUnits(const cppstring& name, const cppstring& units) const
{
    std::vector<uint32_t> ids;
    for (uint32_t id : GetColumnIDs())
    {
        GColumn* column = ListedColumn(this, id);
        if (column->GetName() == name && column->GetUnits() == units)
            ids.push_back(id);
    }
    return ids;
}

std::vector<uint32_t> GDataWorld::GetColumnsWithData(const std::vector<uint32_t>& ids) const
{
    std::vector<uint32_t> result;
    for (uint32_t id : ids)
    {
        GColumn* column = GetColumn(id);
        if (column == nullptr)
            continue;
        // Struck-out cells hold data too.
        for (const GCell& cell : column->GetCells())
            if (cell.state != kCellStateEmpty && cell.kind == kCellKindNumber && std::isfinite(cell.value))
            {
                result.push_back(id);
                break;
            }
    }
    return result;
}

std::vector<uint32_t> GDataWorld::FilterDataObjectIDs(const std::vector<uint32_t>& ids) const
{
    std::vector<uint32_t> result;
    for (uint32_t id : ids)
        if (GetDataObjectByID(id) != nullptr)
            result.push_back(id);
    return result;
}

std::list<uint32_t> GDataWorld::FilterDataObjectIDs(std::list<uint32_t>& ids) const
{
    ids.remove_if([this](uint32_t id) { return GetDataObjectByID(id) == nullptr; });
    return ids;
}

std::vector<uint32_t> GDataWorld::GetPointwiseDependentColumnIDs(const std::vector<uint32_t>& ids) const
{
    std::vector<uint32_t> result = ids;
    auto has = [&result](uint32_t id) { return std::find(result.begin(), result.end(), id) != result.end(); };
    for (bool appended = true; appended;)
    {
        appended = false;
        for (uint32_t id : GetColumnIDs())
        {
            if (has(id))
                continue;
            auto* source = dynamic_cast<GCalcColumnSource*>(ListedColumn(this, id)->GetDataSource());
            if (source == nullptr || source->GetIncrementalWindow() != 1)
                continue;
            const std::vector<uint32_t> inputs = source->GetInputIDs();
            if (std::any_of(inputs.begin(), inputs.end(), has))
            {
                result.push_back(id);
                appended = true;
            }
        }
    }
    return result;
}

uint64_t GDataWorld::GetTotalColumnPoints() const
{
    uint64_t total = 0;
    for (uint32_t id : GetColumnIDs())
        total += ListedColumn(this, id)->GetCellCount();
    return total;
}

std::vector<cppstring> GDataWorld::GetColumnNameList() const
{
    const std::vector<uint32_t> visible = GetVisibleDataSetIDs();
    const bool fullNames = visible.size() > 1;
    std::vector<cppstring> names;
    for (uint32_t id : visible)
    {
        const std::vector<cppstring> columnNames = GetDataSetByID(id)->GetColumnNames(fullNames, false);
        names.insert(names.end(), columnNames.begin(), columnNames.end());
    }
    return names;
}

void GDataWorld::GetNewColumnAppearance(uint32_t dataSetID, GColor* color, int32_t* ppStyle) const
{
    GDataSet* dataSet = GetDataSetByID(dataSetID);
    if (dataSet == nullptr)
        return;
    const int32_t index = GetDataSetIndex(dataSetID);
    const size_t columns = dataSet->GetChildIDsOfType(kStdTypeDataColumn).size();
    if (color != nullptr)
        *color = GetDefaultColumnColor(uint32_t(index), uint32_t(columns));
    if (ppStyle != nullptr)
        *ppStyle = GetLeastUsedPointStyle();
}

int32_t GDataWorld::GetLeastUsedPointStyle() const
{
    uint32_t counts[17] = {};
    for (uint32_t id : GetColumnIDs())
    {
        const int32_t style = ListedColumn(this, id)->ppStyle;
        if (style >= 0 && style <= 16)
            ++counts[style];
    }
    int32_t best = 1;
    for (int32_t style = 2; style <= 16; ++style)
        if (counts[style] < counts[best])
            best = style;
    return best;
}

// --- Commands -------------------------------------------------------------------------------------------

void GDataWorld::SortDataSet(const uint32_t* dataSetID)
{
    if (dataSetID == nullptr)
        return;
    GDataSet* dataSet = GetDataSetByID(*dataSetID);
    if (dataSet == nullptr)
        return;
    const std::vector<uint32_t> sortable = dataSet->GetColumnIDs(false);
    if (sortable.empty())
    {
        MessageBox(GetStringByKey(L"IDSX_ALL_CALC_COLUMNS"));
        return;
    }
    GSortDataSetOptions options;
    options.ascending = true;
    for (uint32_t id : sortable)
        options.columnNames.push_back(ListedColumn(this, id)->GetName());
    options.dataSetName = dataSet->GetName();
    if (!OSSortDataSetDialog(&options))
        return;
    // A dialog confirmed without a chosen column sorts nothing.
    GColumn* key = dataSet->FindColumnByName(options.sortColumnName);
    if (key == nullptr || std::find(sortable.begin(), sortable.end(), key->GetID()) == sortable.end())
        return;
    if (GApplicationBrain* brain = GetAppBrain())
        brain->RecordComboUndo(GetStringByKey(L"IDSX_SORTDATASET"), true, false);
    dataSet->Sort(key->GetID(), sortable, options.ascending);
    MessageToAppBrain(kMsgRebuildDisplays, nullptr);
}

bool GDataWorld::GetSelectedTableCell(int32_t* row, uint32_t* columnID) const
{
    if (row != nullptr)
        *row = -1;
    if (columnID != nullptr)
        *columnID = 0;
    GApplicationBrain* brain = GetAppBrain();
    auto* table = brain != nullptr ? dynamic_cast<GUITable*>(brain->GetFirstSelectedObject()) : nullptr;
    return table != nullptr && table->GetFirstSelectedCell(row, columnID);
}
