/*
 * Keeps the columns and function models that are a data set's children: finds them by ID, name or
 * role, adds them under free names, copies them from other sets and removes them. The adding paths
 * get their names from MakeUniqueChildName, and columns then pass through AddColumn, which carries
 * a number added to the name over to the short name. Lookups walk the children in order and return
 * the first match, with null or 0 for none. A calculated column is linked to its source by ID in
 * both directions before the source gets its equation and is handed to the source server.
 */
#include "core/data/GDataSet.h"
#include "core/data/GColumnIndex.h"

#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GCalcColumnOptions.h"
#include "core/sources/GCalcColumnSource.h"
#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/sources/GFunctionModel.h"
#include "core/objects/GMessages.h"
#include "core/data/GNewColumnBatch.h"
#include "core/sources/GSourceServer.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

cppstring GetCurveFitDataSetName() { return GetStringByKey(L"IDSX_CURVE_FIT_DATASET_NAME"); }

GDataSet::GDataSet(GStdObject* parent)
    : GStdObject(kStdTypeDataSet, parent),
      fName(GetStringByKey(L"IDSX_BLANK")),
      fComments(GetStringByKey(L"IDSX_BLANK")),
      fSourceName(GetStringByKey(L"IDSX_BLANK"))
{
    // Raises the broadcast count of the set, which AddGData later uses as the target for the
    // objects it takes in.
    EnableBroadcasting();
}

GDataSet::~GDataSet() = default;

bool GDataSet::IsDataObject() const { return true; }

void GDataSet::SetName(const cppstring& name)
{
    // Stored before the broadcast, so a listener that asks for the name gets the new one.
    fName = name;
    Broadcast(kMsgDataObjectNameChanged, this);
}

// --- Lookups ------------------------------------------------------------------------------------

GTLXData* GDataSet::GetDataObject(uint32_t id) const { return dynamic_cast<GTLXData*>(FindDescendantByID(id)); }

// An unknown ID and an ID of another type both give null, since a dynamic_cast of null is null
// again.
GColumn* GDataSet::GetColumn(uint32_t id) const { return dynamic_cast<GColumn*>(GetDataObject(id)); }

GFunctionModel* GDataSet::GetFunctionModel(uint32_t id) const
{
    return dynamic_cast<GFunctionModel*>(GetDataObject(id));
}

GTLXData* GDataSet::FindDataObjectByName(const cppstring& name) const
{
    for (GStdObject* child : GetChildren())
        if (auto* data = dynamic_cast<GTLXData*>(child))
            if (data->GetName() == name)
                return data;
    return nullptr;
}

// The name is matched against columns and function models alike, and the cast comes afterwards. If
// a function model is the first child of that name, the result is null; FindColumnIDByName looks
// at columns alone.
GColumn* GDataSet::FindColumnByName(const cppstring& name) const
{
    return dynamic_cast<GColumn*>(FindDataObjectByName(name));
}

GFunctionModel* GDataSet::FindFunctionModelByName(const cppstring& name) const
{
    return dynamic_cast<GFunctionModel*>(FindDataObjectByName(name));
}

// Returns 0 when no column has the name; callers use 0 as "none".
uint32_t GDataSet::FindColumnIDByName(const cppstring& name) const
{
    for (GStdObject* child : GetChildren())
        if (auto* column = dynamic_cast<GColumn*>(child))
            if (column->GetName() == name)
                return column->GetID();
    return 0;
}

// Compares with the shown form, such as "Distance (m)"; for a time-of-day column the part in
// parentheses is its time format.
GColumn* GDataSet::FindColumnByNameWithUnits(const cppstring& nameWithUnits) const
{
    for (GStdObject* child : GetChildren())
        if (auto* column = dynamic_cast<GColumn*>(child))
            if (column->GetNameWithUnits() == nameWithUnits)
                return column;
    return nullptr;
}

// An unknown ID gives an empty string, the same result as an object with an empty name.
cppstring GDataSet::GetDataObjectName(uint32_t id) const
{
    GTLXData* data = GetDataObject(id);
    return data != nullptr ? data->GetName() : cppstring();
}

namespace
{
// The column of the language-independent name, else of the translated one.
uint32_t FindRoleColumn(const GDataSet* dataSet, const cppstring& name, const wchar_t* key)
{
    if (uint32_t id = dataSet->FindColumnIDByName(name))
        return id;
    GColumn* column = dataSet->FindColumnByName(GetStringByKey(key));
    return column != nullptr ? column->GetID() : 0;
}
}

uint32_t GDataSet::GetTimeColumnID() const { return FindRoleColumn(this, L"Time", L"IDSX_TIME"); }

uint32_t GDataSet::GetRowIndexColumnID() const { return FindRoleColumn(this, L"RowIndex", L"IDSX_ROW_INDEX"); }

uint32_t GDataSet::GetWavelengthColumnID() const { return FindColumnIDByName(L"Wavelength"); }

// Tries the time column, then the first column with the match tag, then simply the first column.
// The result is 0 when the set has no columns.
uint32_t GDataSet::GetBaseColumnID() const
{
    if (uint32_t id = GetTimeColumnID())
        return id;
    // Derived columns are included, so one of them can become the base column.
    const std::vector<uint32_t> ids = GetColumnIDs(true);
    for (uint32_t id : ids)
    {
        GColumn* column = GetColumn(id);
        if (column != nullptr && column->matchTag.find(L"EWE") != cppstring::npos)
            return id;
    }
    return ids.empty() ? 0 : ids.front();
}

std::vector<uint32_t> GDataSet::GetColumnIDs(bool includeDerived) const
{
    std::vector<uint32_t> ids;
    for (GStdObject* child : GetChildren())
        if (auto* column = dynamic_cast<GColumn*>(child))
            if (includeDerived || !column->IsDerivedColumn())
                ids.push_back(column->GetID());
    return ids;
}

std::vector<uint32_t> GDataSet::GetNonUserCreatedColumnIDs() const
{
    std::vector<uint32_t> ids;
    for (GStdObject* child : GetChildren())
        if (auto* column = dynamic_cast<GColumn*>(child))
            if (!column->userCreated)
                ids.push_back(column->GetID());
    return ids;
}

// The two flags choose among four forms of the name; the names come in child order, and children
// that are not columns are left out.
std::vector<cppstring> GDataSet::GetColumnNames(bool fullNames, bool withUnits) const
{
    std::vector<cppstring> names;
    for (GStdObject* child : GetChildren())
        if (auto* column = dynamic_cast<GColumn*>(child))
        {
            if (fullNames && withUnits)
                names.push_back(column->GetFullNameWithUnits());
            else if (fullNames)
                names.push_back(column->GetFullName());
            else if (withUnits)
                names.push_back(column->GetNameWithUnits());
            else
                names.push_back(column->GetName());
        }
    return names;
}

// Returns null if no column qualifies. User-editable columns are passed over unless the caller
// includes them.
GColumn* GDataSet::GetLongestColumn(bool includeUserEditable) const
{
    GColumn* best = nullptr;
    uint32_t bestCount = 0;
    for (uint32_t id : GetColumnIDs(true))
    {
        GColumn* column = GetColumn(id);
        OSAssert(column != nullptr, "GDataSet", "GetLongestColumn", __LINE__);
        if (!includeUserEditable && column->userEditable)
            continue;
        // With >= the later of two equally long columns wins: counts of 5, 8 and 8 give the third.
        // It also lets a column without cells become the result when there is nothing longer.
        if (column->GetCellCount() >= bestCount)
        {
            best = column;
            bestCount = column->GetCellCount();
        }
    }
    return best;
}

// A set without children is empty, and so is one whose cells all show an empty text. A child that
// is not a column, such as a function model, makes the set count as filled.
bool GDataSet::IsEmpty() const
{
    for (GStdObject* child : GetChildren())
    {
        auto* column = dynamic_cast<GColumn*>(child);
        if (column == nullptr)
            return false;
        for (uint32_t row = 0; row < column->GetCellCount(); ++row)
            if (!column->GetCellDisplayText(row).empty())
                return false;
    }
    return true;
}

// One column that may not be deleted by the user protects the whole set; function models have no
// say.
bool GDataSet::IsDeletable() const
{
    if (FFT || Histogram || !ShowInDataBrowser || Latest)
        return false;
    for (GStdObject* child : GetChildren())
        if (auto* column = dynamic_cast<GColumn*>(child))
            if (!column->allowUserDelete)
                return false;
    return true;
}

uint32_t GDataSet::CountDataObjectsWithSource(uint32_t sourceID) const
{
    uint32_t count = 0;
    for (GStdObject* child : GetChildren())
        if (auto* data = dynamic_cast<GTLXData*>(child))
            if (data->GetDataSourceID() == sourceID)
                ++count;
    return count;
}

// --- Adding, copying and removing children ---------------------------------------------------------

namespace
{
// n when the name is the root, the blank and n written as a number is (no
// sign, no leading zero, at least 2); 0 otherwise.
uint64_t NumberAfterRoot(const cppstring& name, const cppstring& rootAndSpace)
{
    const size_t start = rootAndSpace.size();
    // The length is tested first, so name[start] exists when it is read. At most 10 digits are
    // accepted, and the largest such number fits easily into 64 bits.
    if (name.size() <= start || name.size() - start > 10 || name.compare(0, start, rootAndSpace) != 0 ||
        name[start] == L'0')
        return 0;
    uint64_t n = 0;
    for (size_t i = start; i < name.size(); ++i)
    {
        if (name[i] < L'0' || name[i] > L'9')
            return 0;
        n = n * 10 + uint64_t(name[i] - L'0');
    }
    // The series starts at 2. With the root "Run", the name "Run 12" gives 12, while "Run 1" and
    // "Run 02" give 0 and occupy no number.
    return n >= 2 ? n : 0;
}
}   // namespace

// With children "Run", "Run 2" and "Run 4", the base "Run" gives "Run 3". An empty base falls back
// to the IDSX_DATA_OBJECT text. ownName is the name that the asking object already has, empty for
// a new one.
cppstring GDataSet::MakeUniqueChildName(const cppstring& base, const cppstring& ownName) const
{
    cppstring root = base.empty() ? GetStringByKey(L"IDSX_DATA_OBJECT") : base;
    // Done before the comparisons, so they and the result use the same cleaned root.
    root = ReplaceAll(root, GetStringByKey(L"IDSX_SEPARATOR"), GetStringByKey(L"IDSX_BLANK"));
    if (root == ownName)
        return root;
    const cppstring rootAndSpace = root + GetStringByKey(L"IDSX_SPACE");
    // The index is asked only when there is no own name to allow for. If it gives no answer, the
    // walk over the children below decides.
    if (ownName.empty())
        if (GColumnIndex* index = GColumnIndex::Current())
        {
            cppstring name;
            if (index->UniqueChildName(this, root, rootAndSpace, &name))
                return name;
        }
    // The first of root, "root 2", "root 3" ... that no child has (or the
    // own name, when it comes first): one pass over the names, which are
    // not copied, so that many children of one name cost no more than that.
    const std::vector<GStdObject*>& children = GetChildren();
    bool rootTaken = false;
    // taken[n]: "root n" is a child's name; a name past the count of the
    // children cannot be the first free one.
    std::vector<bool> taken(children.size() + 3, false);
    for (GStdObject* child : children)
        if (auto* data = dynamic_cast<GTLXData*>(child))
        {
            const cppstring& name = data->GetName();
            if (name == root)
                rootTaken = true;
            else if (const uint64_t n = NumberAfterRoot(name, rootAndSpace); n != 0 && n < taken.size())
                taken[size_t(n)] = true;
        }
    if (!rootTaken)
        return root;
    // This is 0 when the own name is not part of the series, and as n starts at 2 it then matches
    // nothing.
    const uint64_t own = NumberAfterRoot(ownName, rootAndSpace);
    uint32_t n = 2;
    // The object's own number counts as free, so with "Run" and "Run 2" taken, the owner of "Run
    // 2" keeps its name. A free number lies within the vector: c children can take at most c of
    // the c + 1 numbers from 2 to c + 2.
    while (n < taken.size() && taken[n] && n != own)
        ++n;
    return rootAndSpace + ConvertUnsignedLongToString(n);
}

void GDataSet::AddColumn(GColumn* column, bool chooseAppearance) { AddColumn(column, chooseAppearance, false); }

// Gives the column a free name, makes it a child and sets its line style. fresh states that the
// column is in no child list yet; a column that may already be in one must go in with false.
void GDataSet::AddColumn(GColumn* column, bool chooseAppearance, bool fresh)
{
    OSAssert(column != nullptr, "GDataSet", "AddColumn", __LINE__);
    // A copy, because SetName below replaces the name and the old one is still needed to find what
    // was added.
    const cppstring oldName = column->GetName();
    const cppstring newName = MakeUniqueChildName(oldName, cppstring());
    column->SetName(newName, true);
    const cppstring setName = column->GetName();
    // What follows the old name is also added to the short name: "Time" that became "Time 2" turns
    // the short name "t" into "t 2". A column that had no name keeps its short name as it is.
    if (setName != oldName && !oldName.empty())
    {
        const size_t at = setName.find(oldName);
        if (at != cppstring::npos)
            column->SetShortName(column->GetShortName() + setName.substr(at + oldName.size()));
    }
    column->SetParent(this);
    // A column NewColumn has just made is in no children yet.
    if (fresh)
        AppendChild(column);
    else
        InsertObject(this, column, 0, true);
    column->SetThickLines(Latest);
    if (chooseAppearance)
        ChooseColumnColor(this, column);
}

// Returns null if the data world does not create a column, so callers have to test the result.
GColumn* GDataSet::NewColumn(const cppstring& name)
{
    GDataWorld* world = GetRequiredAccessToDataWorld();
    auto* column = dynamic_cast<GColumn*>(world->CreateDataObject(kStdTypeDataColumn, this));
    if (column == nullptr)
        return nullptr;
    column->SetName(name, true);
    // Set before AddColumn, which may extend it: a second column called "Time" ends up as "Time 2"
    // with the short name "T 2".
    column->SetShortName(column->GetName().substr(0, 1));
    AddColumn(column, true, true);
    return column;
}

GColumn* GDataSet::NewDefaultColumn() { return NewColumn(GetStringByKey(L"IDSX_COLUMN")); }

GColumn* GDataSet::AddNewColumn(const cppstring& name, const cppstring& shortName, const cppstring& units,
                                bool isProtected, bool userEditable)
{
    GColumn* column = NewColumn(name);
    OSAssert(column != nullptr, "GDataSet", "AddNewColumn", __LINE__);
    // Comes after NewColumn and so replaces the short name made there, including a number added to
    // it.
    column->SetShortName(shortName);
    column->SetUnits(units);
    column->isProtected = isProtected;
    column->userEditable = userEditable;
    return column;
}

// Takes in an existing object: it gets a free name, this set as its parent and the set's broadcast
// count before it is inserted.
void GDataSet::AddGData(GTLXData* object)
{
    OSAssert(object != nullptr, "GDataSet", "AddGData", __LINE__);
    object->SetName(MakeUniqueChildName(object->GetName(), cppstring()), true);
    object->SetParent(this);
    // The object broadcasts exactly when its data set does.
    const int target = GetBroadcastEnableCount();
    // Broadcasting is counted, not switched, so the count is moved step by step to that of the
    // set: from 3 to 1 takes two decrements. The qualified call goes straight to GStdObject's
    // handler, past overrides in derived classes.
    while (object->GetBroadcastEnableCount() < target)
        object->GStdObject::Message(kMsgIncBroadcastEnable, nullptr);
    while (object->GetBroadcastEnableCount() > target)
        object->GStdObject::Message(kMsgDecBroadcastEnable, nullptr);
    InsertObject(this, object, 0, true);
}

GFunctionModel* GDataSet::AddNewFunctionModel(const cppstring& name)
{
    GDataWorld* world = GetRequiredAccessToDataWorld();
    auto* model = dynamic_cast<GFunctionModel*>(world->CreateDataObject(kStdTypeFunctionModel, this));
    OSAssert(model != nullptr, "GDataSet", "AddNewFunctionModel", __LINE__);
    model->SetName(MakeUniqueChildName(name, cppstring()), true);
    const cppstring& unique = model->GetName();
    // The short name is the part before the first space, so "Fit 2" gives "Fit". Without a space,
    // find returns npos and the whole name is taken.
    model->SetShortName(unique.substr(0, unique.find(L' ')));
    AddGData(model);
    return model;
}

void GDataSet::AddNewFunctionModel(GFunctionModel* model)
{
    OSAssert(model != nullptr, "GDataSet", "AddNewFunctionModel", __LINE__);
    model->SetName(MakeUniqueChildName(model->GetName(), cppstring()), true);
    // Here the short name comes from the fit label and is made unique against the names of the
    // children, not against their short names.
    model->SetShortName(MakeUniqueChildName(model->GetFitLabel(), cppstring()));
    model->SetParent(this);
    InsertObject(this, model, 0, true);
}

// ids is both input and output: it names the objects to imitate and afterwards holds the IDs of
// the new ones. If none was created, it keeps its old content and the result is still 0; -1 means
// that the list or the application brain is missing.
int GDataSet::AddNewSimilarDataObjects(std::vector<uint32_t>* ids, bool recordUndo)
{
    GApplicationBrain* brain = GetAppBrain();
    if (ids == nullptr || brain == nullptr)
        return -1;
    std::vector<uint32_t> created;
    bool undoRecorded = false;
    for (uint32_t id : *ids)
    {
        auto* source = dynamic_cast<GTLXData*>(FindObjectByID(id));
        // IDs that are no longer known and objects already in this set are skipped, as are derived
        // columns below, so fewer IDs can come back than went in.
        if (source == nullptr || source->GetParent() == this)
            continue;
        if (auto* column = dynamic_cast<GColumn*>(source))
            if (column->IsDerivedColumn())
                continue;
        auto* sourceColumn = dynamic_cast<GColumn*>(source);
        auto* sourceModel = dynamic_cast<GFunctionModel*>(source);
        if (sourceColumn == nullptr && sourceModel == nullptr)
            continue;
        // Recorded once, just before the first object is made. The whole batch is then one undo
        // step, and a call that creates nothing leaves none.
        if (recordUndo && !undoRecorded)
        {
            brain->RecordComboUndo(GetStringByKey(L"IDSX_DRAGANDDROP"), true, false);
            undoRecorded = true;
        }
        GTLXData* copy = nullptr;
        if (sourceColumn != nullptr)
            copy = NewColumn(sourceColumn->GetName());
        else
            copy = AddNewFunctionModel(sourceModel->GetName());
        OSAssert(copy != nullptr, "GDataSet", "AddNewSimilarDataObjects", __LINE__);
        // The free name is saved ahead of Copy and set again afterwards, so the settings of the
        // source arrive without its name. ClearData then leaves the new object without the
        // source's data.
        const cppstring uniqueName = copy->GetName();
        copy->Copy(source);
        copy->SetName(uniqueName, true);
        copy->ClearData();
        created.push_back(copy->GetID());
    }
    if (!created.empty())
        *ids = created;
    return 0;
}

// Creates a counterpart in this set for the children of source and, on request, copies the cells.
// True means that each child of source got its counterpart.
bool GDataSet::CopyColumnsFromDataSet(GDataSet* source, bool copyCells)
{
    OSAssert(source != nullptr, "GDataSet", "CopyColumnsFromDataSet", __LINE__);
    std::vector<uint32_t> sourceIDs = GetChildIDVector(source);
    std::vector<uint32_t> ids = sourceIDs;
    AddNewSimilarDataObjects(&ids, false);
    // Two signs of failure are tested. A shorter list means that some children were skipped: 3 IDs
    // in and 2 out gives false. An unchanged list means that nothing was created at all. An empty
    // source counts as complete.
    const bool complete = ids.size() == sourceIDs.size() && (sourceIDs.empty() || ids != sourceIDs);
    OSAssert(complete, "GDataSet", "CopyColumnsFromDataSet", __LINE__);
    if (copyCells)
    {
        std::vector<GColumn*> from, to;
        for (uint32_t id : sourceIDs)
            if (auto* column = source->GetColumn(id))
                from.push_back(column);
        for (uint32_t id : ids)
            if (auto* column = GetColumn(id))
                to.push_back(column);
        // Columns are paired by position, which works because the new objects were created in the
        // order of the source's children and function models are left out of both lists.
        for (size_t i = 0; i < from.size() && i < to.size(); ++i)
            to[i]->SetCells(from[i]->GetCells());
    }
    return complete;
}

// Deletes the first child of that name. If it is a column the user may not delete, the search
// stops there and nothing is removed.
void GDataSet::DeleteDataObject(const cppstring& name)
{
    for (GStdObject* child : GetChildren())
    {
        auto* data = dynamic_cast<GTLXData*>(child);
        OSAssert(data != nullptr, "GDataSet", "DeleteDataObject", __LINE__);
        if (data->GetName() != name)
            continue;
        if (auto* column = dynamic_cast<GColumn*>(data))
            if (!column->allowUserDelete)
                return;
        // Sent while the object still exists and is still a child, so receivers can let go of it.
        // After that it leaves the list and only then is it freed.
        data->Message(kMsgAboutToDelete, nullptr);
        RemoveChildByID(data->GetID());
        delete data;
        // Leaving at once is necessary, as RemoveChildByID has changed the list that this loop
        // walks.
        return;
    }
}

void GDataSet::ClearAllData()
{
    // Walks a copy of the child list, so the loop stays valid even if clearing or the message
    // below changes the original.
    for (GStdObject* child : std::vector<GStdObject*>(GetChildren()))
        if (auto* column = dynamic_cast<GColumn*>(child))
        {
            column->ClearCells(true);
            // Handled by GTLXData's own version, past an override in GColumn. This message is what
            // sets the method apart from ClearAllCells.
            column->GTLXData::Message(kMsgCollectionPointsCleared, nullptr);
        }
}

void GDataSet::ClearAllCells()
{
    for (GStdObject* child : std::vector<GStdObject*>(GetChildren()))
        if (auto* column = dynamic_cast<GColumn*>(child))
            column->ClearCells(true);
}

// The other children keep their order. An unknown ID, a set with fewer than two children or a
// child that is already in front changes nothing.
void GDataSet::MoveChildToFront(uint32_t id)
{
    std::vector<GStdObject*>& children = GetChildren();
    if (children.size() < 2 || children.front()->GetID() == id)
        return;
    GStdObject* child = FindChildByID(id);
    if (child == nullptr)
        return;
    // The pointer was fetched beforehand because the child can no longer be found here by its ID
    // after this step; it goes back in at once.
    RemoveChildByID(id);
    children.insert(children.begin(), child);
}

// --- Calculated columns ------------------------------------------------------------------------------

GColumn* GDataSet::CreateCalculatedColumn(const GCalcColumnOptions& options)
{
    auto* column = new GColumn(this);
    // The automatic colour comes first, so a colour from the options can replace it. AddColumn is
    // later told not to choose one again.
    ChooseColumnColor(this, column);
    if (options.display.applyColor)
        column->SetColor(options.display.color);
    if (options.display.applyPPStyle)
        column->ppStyle = options.display.ppStyle;
    // The setter works on a copy, which leaves the caller's options as they are.
    GCalcColumnOptions copy = options;
    column->SetCalcColumnMultiDlgOptions(copy);
    column->isProtected = true;
    column->SetDataType(kColumnDataNumeric);
    auto* source = new GCalcColumnSource(this);
    // The link runs both ways by ID: the source knows the column it fills, and the column knows
    // the source it comes from. GetInfoText and the passing on of units find the source through
    // the column.
    source->outputColumnID = column->GetID();
    column->SetDataSourceID(source->GetID());
    AddColumn(column, false);
    // The equation is set once the column is in the set and linked, and the message follows so
    // that the source already has its equation when it handles it.
    source->SetEquation(options.equation);
    source->Message(kMsgCellsChanged, column);
    GApplicationBrain* brain = GetAppBrain();
    OSAssert(brain != nullptr, "GDataSet", "CreateCalculatedColumn", __LINE__);
    brain->GetSourceServer()->AddSource(source);
    return column;
}

GColumn* GDataSet::AddNewCalculatedColumn(const cppstring& name, const cppstring& shortName, const cppstring& units,
                                          const cppstring& equation)
{
    GCalcColumnOptions options = GColumn::GetNewDefaultCalcColumnOptions();
    // The free name is settled before the options reach the column. An empty name becomes the
    // default name for data objects.
    options.name = MakeUniqueChildName(name, cppstring());
    options.shortName = shortName;
    options.units = units;
    options.equation = equation;
    options.editExisting = false;
    // With both flags off, the column keeps the colour chosen automatically and its own ppStyle,
    // and the display values in the default options go unused.
    options.display.applyColor = false;
    options.display.applyPPStyle = false;
    return CreateCalculatedColumn(options);
}
