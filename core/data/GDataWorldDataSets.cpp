// The data world's commands that create data sets and manual columns and
// edit them through their dialogs, and the simpler operations beside them.
#include "core/data/GDataWorld.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GColumnOptions.h"
#include "core/dialogs/GDataBrowser.h"
#include "core/data/GDataSet.h"
#include "core/dialogs/GDialogs.h"
#include "core/collection/GMBLBrain.h"
#include "core/dialogs/GMessageBox.h"
#include "core/objects/GMessages.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/resources/GXColor.h"

namespace
{
// Hands the application brain to commands that cannot work without it. The caller passes its own
// name so that a failed assertion points at the command and not at this helper. The pointer is
// returned as it is, even when null, so a caller that may run on past the assertion has to test
// it, as RecordDataSetUndo does.
GApplicationBrain* RequiredBrain(const char* function)
{
    GApplicationBrain* brain = GetAppBrain();
    OSAssert(brain != nullptr, "GDataWorldDataSets", function, __LINE__);
    return brain;
}

// Records an undo entry under the label that the key stands for in the string table. The dialog
// commands call it after the user has accepted and before their first change, so a cancelled
// dialog leaves no undo entry. Without a brain the command goes on with no entry.
void RecordDataSetUndo(const char* function, const wchar_t* labelKey)
{
    if (GApplicationBrain* brain = RequiredBrain(function))
        brain->RecordComboUndo(GetStringByKey(labelKey), true, false);
}

// The base, or the base with a blank and the first number from 2 on, that
// no data set of the list has as a child's name.
cppstring NameFreeInAll(const GDataWorld* world, const std::vector<uint32_t>& dataSetIDs, const cppstring& base)
{
    // An ID that no longer leads to a data set does not block a name, and with an empty list every
    // name is free, so the base comes back unchanged.
    auto isFree = [&](const cppstring& name) {
        return std::none_of(dataSetIDs.begin(), dataSetIDs.end(), [&](uint32_t id) {
            GDataSet* dataSet = world->GetDataSetByID(id);
            return dataSet != nullptr && dataSet->FindDataObjectByName(name) != nullptr;
        });
    };
    cppstring name = base;
    const cppstring space = GetStringByKey(L"IDSX_SPACE");
    // The candidate is built from the base each time, so numbers do not pile up. With "Column"
    // taken in one data set and "Column 2" in another, the result is "Column 3", free in both.
    for (uint32_t n = 2; !isFree(name); ++n)
        name = base + space + ConvertUnsignedLongToString(n);
    return name;
}

// A one-letter short name that no column of the listed data sets has: the
// first letter of the name when it is free, else the next free letter after
// it; the first letter itself when every letter is taken.
cppstring ShortNameFreeInAll(const GDataWorld* world, const std::vector<uint32_t>& dataSetIDs, const cppstring& name)
{
    // Leading blanks are skipped, so the letter comes from the first visible character. An empty
    // or all-blank name has none and gets the default short name, without a test whether that one
    // is free.
    const size_t start = name.find_first_not_of(L' ');
    if (start == cppstring::npos)
        return GetStringByKey(L"IDSX_COLUMN_SHORT_NAME");
    // The comparison is exact, so "a" and "A" count as two different short names. Children that
    // are not columns are passed over.
    auto isFree = [&](const cppstring& candidate) {
        return std::none_of(dataSetIDs.begin(), dataSetIDs.end(), [&](uint32_t id) {
            GDataSet* dataSet = world->GetDataSetByID(id);
            if (dataSet == nullptr)
                return false;
            const std::vector<GStdObject*>& children = dataSet->GetChildren();
            return std::any_of(children.begin(), children.end(), [&](GStdObject* child) {
                auto* column = dynamic_cast<GColumn*>(child);
                return column != nullptr && column->GetShortName() == candidate;
            });
        });
    };
    const wchar_t first = name[start];
    if (isFree(cppstring(1, first)))
        return cppstring(1, first);
    // Only the plain letters A to Z and a to z have a next letter to try. A digit or an accented
    // letter that is taken falls through to the end and is returned all the same, so callers
    // cannot rely on a unique result.
    const bool upper = first >= L'A' && first <= L'Z';
    if (upper || (first >= L'a' && first <= L'z'))
    {
        const wchar_t a = upper ? L'A' : L'a';
        // Step 0 is the first letter, already tested above, and step 26 would come back to it, so
        // 25 steps cover the rest of the alphabet.
        for (int step = 1; step < 26; ++step)
        {
            // The remainder wraps the search from the end of the alphabet to its start while
            // keeping the case. From "Y", step 1 gives (24 + 1) % 26 = 25, which is "Z", and step
            // 2 gives 26 % 26 = 0, which is "A".
            const cppstring candidate(1, wchar_t(a + (first - a + step) % 26));
            if (isFree(candidate))
                return candidate;
        }
    }
    return cppstring(1, first);
}

bool ListsDiffer(const std::vector<cppstring>& a, const std::vector<cppstring>& b) { return a != b; }

// A NaN on either side counts as a difference, even against another NaN, so a setting that holds
// one is treated as undecided when columns are merged.
bool RealsDiffer(double a, double b) { return std::isnan(a) || std::isnan(b) || a != b; }

// The column's name, short name and units go to the collection settings
// when it is one of the columns a collection fills by hand.
void UpdateCollectionHeaders(GColumn* column)
{
    // With no collection brain there are no settings to keep in step, and the edit of the column
    // stands by itself.
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr)
        return;
    GCollectionRecord& record = coordinator->GetCollectionRecord();
    // The tags count from 1 and the record's headers from 0, so a column tagged "EWE1" fills
    // header 0 and "EWE3" fills header 2. A column with any other tag leaves these headers alone.
    for (int32_t n = 1; n <= 3; ++n)
        if (column->matchTag == L"EWE" + ConvertLongToString(n))
            record.SetEWEColumnHeader(n - 1, column->GetName(), column->GetShortName(), column->GetUnits());
    if (column->matchTag == L"RowIndex")
    {
        record.SelectedEventHeader = MBLColumnHeader{column->GetName(), column->GetShortName(), column->GetUnits()};
    }
}
}

// --- Data sets -------------------------------------------------------------------------------------------

uint32_t GDataWorld::NewEmptyDataSet()
{
    GDataSet* dataSet = NewDataSet(GetUniqueDataSetName(cppstring()));
    OSAssert(dataSet != nullptr, "GDataWorldDataSets", "NewEmptyDataSet", __LINE__);
    return dataSet->GetID();
}

// Marks the data set as made by the program and not by the user. HandleNewDataSet, which runs on
// the user's request, takes the mark off again.
uint32_t GDataWorld::NewDefaultDataSet()
{
    const uint32_t id = NewEmptyDataSet();
    GetDataSetByID(id)->AutoCreated = true;
    MessageToAppBrain(kMsgRefreshWindows, nullptr);
    return id;
}

// Makes a data set either from the structure of the first visible one or from the default, then
// brings both to the same state: visible, with empty columns the user may edit. Returns null when
// the last child of the data world is not a data set or there are no children.
GDataSet* GDataWorld::HandleNewDataSet()
{
    GDataBrowserSelection selection;
    // The selection is stored before anything is created and handed back as the last step, with
    // the new data set added to it.
    MessageToAppBrain(kMsgStoreBrowserSelection, &selection);
    const GPreferences* preferences = GetAppPrefs();
    const std::vector<uint32_t> visible = GetVisibleDataSetIDs();
    if (!preferences->NewDataSetTemplate && !visible.empty())
    {
        // A copy of the first visible data set's structure, its calculated
        // columns with sources of their own.
        cppstring markup;
        DataObjectsToTextMarkup(std::vector<uint32_t>{visible.front()}, &markup);
        DataObjectsFromTextMarkup(markup, GetStringByKey(L"IDSX_NEWDATASET"));
    }
    else
    {
        RecordDataSetUndo("HandleNewDataSet", L"IDSX_NEWDATASET");
        NewDefaultDataSet();
    }

    // Neither way of creating hands over a pointer here, so the new data set is picked up as the
    // last child. This holds only as long as new data sets are added at the end of the list.
    GDataSet* dataSet = GetChildren().empty() ? nullptr : dynamic_cast<GDataSet*>(GetChildren().back());
    if (dataSet != nullptr)
    {
        dataSet->Latest = false;
        dataSet->AutoCreated = false;
        dataSet->SetVisible(true);
        // The data set's position and the column's index together pick the default color, so the
        // position is looked up once, when the data set is already in its place.
        const uint32_t position = uint32_t(GetDataSetIndex(dataSet->GetID()));
        // This list first holds the column IDs for the loop and later takes the data set's own ID
        // as well, so that one message announces them all. The ID must not be added before the
        // loop, which treats each entry as a column.
        std::vector<uint32_t> announced = dataSet->GetColumnIDs(true);
        for (size_t i = 0; i < announced.size(); ++i)
        {
            GColumn* column = dataSet->GetColumn(announced[i]);
            if (column == nullptr)
                continue;
            // Only the structure of the copied data set is wanted, so values that came along with
            // the markup are dropped.
            column->DeleteCells(0, kColumnEnd);
            column->SetColor(GetDefaultColumnColor(position, uint32_t(i)));
            column->ppStyle = GetLeastUsedPointStyle();
            column->userEditable = true;
            column->userCreated = true;
            // Calculated columns keep the protection they came with, since their values come from
            // a calculation and not from typing.
            if (!column->IsDerivedColumn())
                column->isProtected = false;
            column->SetVisible(true);
        }
        selection.second.push_back(dataSet->GetID());
        announced.push_back(dataSet->GetID());
        MessageToAppBrain(kMsgNewDataObjects, &announced);
    }
    MessageToAppBrain(kMsgRefreshWindows, nullptr);
    MessageToAppBrain(kMsgRestoreBrowserSelection, &selection);
    return dataSet;
}

// A null pointer, an unknown ID or a cancelled dialog leaves everything as it was. The dialog
// works on a copy of the options, and nothing reaches the data set before SetDataSetOptions.
void GDataWorld::EditDataSet(const uint32_t* dataSetID)
{
    if (dataSetID == nullptr)
        return;
    GDataSet* dataSet = GetDataSetByID(*dataSetID);
    if (dataSet == nullptr)
        return;
    GDataSetOptions options = dataSet->GetDataSetOptions();
    if (!OSDataSetOptionsDialog(&options))
        return;
    RecordDataSetUndo("EditDataSet", L"IDSX_EDITCURRENTDATASET");
    dataSet->SetDataSetOptions(options);
    // The loop runs over a copy of the child list, because a listener to the broadcast may add or
    // remove children, which would invalidate iterators into the live list.
    for (GStdObject* child : std::vector<GStdObject*>(dataSet->GetChildren()))
        child->Broadcast(kMsgObjectAnnounced, dataSet);
    // Sent after each accepted dialog, whether or not the visibility was among the changes, so
    // listeners must cope with a notice that changes nothing for them.
    NotifyDataSetVisibilityChanged(dataSet->GetID());
    MessageToAppBrain(kMsgDataBrowserRebuild, nullptr);
    MessageToAppBrain(kMsgDataSetNamesChanged, nullptr);
}

// --- Columns by name ---------------------------------------------------------------------------------------

void GDataWorld::MoveColumn(const cppstring& columnName, const cppstring& fromName, const cppstring& toName)
{
    // Both data sets are found by name. If either is missing, or both names lead to the same data
    // set, the column stays where it is.
    GDataSet* from = GetDataSet(fromName);
    GDataSet* to = GetDataSet(toName);
    OSAssert(from != nullptr && to != nullptr, "GDataWorldDataSets", "MoveColumn", __LINE__);
    if (from == nullptr || to == nullptr || from == to)
        return;
    GColumn* column = from->FindColumnByName(columnName);
    if (column == nullptr)
        return;
    // A clash is settled before the column changes hands: it takes a name that is unique in the
    // target while still in its old data set, and the user is told the new name.
    if (to->FindColumnByName(columnName) != nullptr)
    {
        const cppstring newName = to->MakeUniqueChildName(columnName, cppstring());
        column->SetName(newName, true);
        MessageBox(GetStringByKey(L"IDSX_TRIED_TO_ADD_SAME_NAME_COLUMN") + newName);
    }
    // The same column object moves, so the pointer is used again after the removal.
    // RemoveChildByID must therefore only detach the column and not delete it, and it comes first
    // so that the column never sits in two data sets.
    from->RemoveChildByID(column->GetID());
    to->AddColumn(column, true);
}

// Neither name may contain the separator string. Returns null when no data set has the given name;
// a missing data set is not created.
GColumn* GDataWorld::AddNewColumn(const cppstring& dataSetName, const cppstring& columnName)
{
    const cppstring separator = GetStringByKey(L"IDSX_SEPARATOR");
    OSAssert(dataSetName.find(separator) == cppstring::npos && columnName.find(separator) == cppstring::npos,
             "GDataWorldDataSets", "AddNewColumn", __LINE__);
    GDataSet* dataSet = GetDataSet(dataSetName);
    return dataSet != nullptr ? dataSet->NewColumn(columnName) : nullptr;
}

// --- Manual columns ------------------------------------------------------------------------------------------

void GDataWorld::NewManualColumn(const std::vector<uint32_t>* dataSetIDs)
{
    GDataBrowserSelection selection;
    MessageToAppBrain(kMsgStoreBrowserSelection, &selection);
    GColumnOptions options = GColumn::GetNewDefaultManualColumnOptions();
    // A null list means the visible data sets. If that leaves no target at all, a data set is made
    // for the column once the dialog is accepted.
    options.dataSetIDs = dataSetIDs != nullptr ? *dataSetIDs : GetVisibleDataSetIDs();
    // Free in every target, not only in the last one asked.
    options.name = NameFreeInAll(this, options.dataSetIDs, GetStringByKey(L"IDSX_COLUMN"));
    // The offered names are kept so that, after the dialog, a name the user typed can be told from
    // one left as it was.
    const cppstring offeredName = options.name;
    options.shortName = ShortNameFreeInAll(this, options.dataSetIDs, GetStringByKey(L"IDSX_COLUMN_SHORT_NAME"));
    const cppstring offeredShortName = options.shortName;
    options.generateValues = false;
    if (!options.dataSetIDs.empty())
    {
        // The first target supplies the color and point style the dialog starts with. For a single
        // target, that is the appearance the column gets unless the user changes it.
        GetNewColumnAppearance(options.dataSetIDs.front(), &options.display.color, &options.display.ppStyle);
        if (options.dataSetIDs.size() >= 2)
        {
            // Each target takes its own appearance unless the user sets one.
            options.display.applyColor = false;
            options.display.applyPPStyle = false;
        }
    }
    options.editExisting = false;

    if (OSManualColumnOptionsDialog(&options))
    {
        RecordDataSetUndo("NewManualColumn", L"IDSX_NEWMANUALCOLUMNS");
        // A new data set is added to the targets the dialog returned and does not replace them.
        // Without an explicit request it is made only when there is no other target, and then an
        // empty name is passed on.
        if (options.dataSetIDs.empty() || options.newDataSet)
        {
            GDataSet* created = NewDataSet(options.newDataSet ? options.newDataSetName : cppstring());
            options.dataSetIDs.push_back(created->GetID());
        }
        // A short name left as offered follows the name the user gave.
        if (options.applyShortName && options.shortName == offeredShortName && options.name != offeredName)
            options.shortName = ShortNameFreeInAll(this, options.dataSetIDs, options.name);
        std::vector<uint32_t> newIDs;
        try
        {
            for (uint32_t id : options.dataSetIDs)
            {
                GDataSet* dataSet = GetDataSetByID(id);
                OSAssert(dataSet != nullptr, "GDataWorldDataSets", "NewManualColumn", __LINE__);
                if (dataSet == nullptr)
                    continue;
                auto* column = new GColumn(this);
                // Each target works on its own copy of the options, so a color or style filled in
                // for one data set does not carry over to the next.
                GColumnOptions applied = options;
                GColor color = options.display.color;
                int32_t style = options.display.ppStyle;
                // The appearance is read into local variables, so the user's own choice in the
                // options is not overwritten. It is used below only where the apply flag is off,
                // and the flag is then turned on so that the filled-in value counts as set.
                GetNewColumnAppearance(id, &color, &style);
                if (!options.display.applyColor)
                {
                    applied.display.color = color;
                    applied.display.applyColor = true;
                }
                if (!options.display.applyPPStyle)
                {
                    applied.display.ppStyle = style;
                    applied.display.applyPPStyle = true;
                }
                column->ApplyColumnOptions(applied);
                dataSet->AddColumn(column, false);
                // The column follows its data set, so adding one to a hidden data set does not
                // bring it into view.
                column->SetVisible(dataSet->IsVisible());
                newIDs.push_back(column->GetID());
                // The selection keeps columns and data sets in separate lists, and the new column
                // and its owner are both entered, so the browser shows the result as selected.
                selection.selected.push_back(column->GetID());
                selection.second.push_back(id);
            }
        }
        catch (const std::bad_alloc& failure)
        {
            OSNoteOutOfMemory(failure);
            MessageBox(OSGetMemoryExceptionText(failure));
        }
        // The columns made before a failure are announced as well.
        MessageToAppBrain(kMsgNewDataObjects, &newIDs);
        Broadcast(kMsgObjectAnnounced, this);
    }
    // Also runs after a cancelled dialog, since the selection stored at the start has to be
    // restored either way.
    MessageToAppBrain(kMsgRefreshWindows, nullptr);
    MessageToAppBrain(kMsgRestoreBrowserSelection, &selection);
}

void GDataWorld::EditManualColumns(const std::vector<uint32_t>* columnIDs)
{
    if (columnIDs == nullptr || columnIDs->empty())
        return;
    GDataBrowserSelection selection;
    MessageToAppBrain(kMsgStoreBrowserSelection, &selection);
    // Two columns of one data set cannot share a name.
    const bool nameLocked = columnIDs->size() >= 2 && !ColumnsHaveDistinctOwners(*columnIDs);

    GColumnOptions options;
    bool first = true;
    // The first column found supplies the starting values and each further one is merged into
    // them. IDs that lead to no column are skipped, so "first" still being true after the loop
    // means that none was found.
    for (uint32_t id : *columnIDs)
    {
        GColumn* column = GetColumn(id);
        if (column == nullptr)
            continue;
        GColumnOptions read = column->GetColumnOptions();
        read.editExisting = true;
        if (first)
            options = read;
        else
            MergeManualColumnOptions(&options, read);
        first = false;
    }
    if (first)
    {
        // No column of the list exists: every field undecided.
        options.applyName = options.applyShortName = options.applyUnits = false;
        options.applyProtected = options.applyGenerate = options.applyDataType = false;
        options.display.userEditable = true;
    }
    // These fields are set after the loop because taking over the first column's options replaces
    // the whole structure and would wipe out anything set earlier.
    options.editExisting = true;
    options.nameLocked = nameLocked;
    options.columnIDs = *columnIDs;
    options.generateValues = false;

    if (OSManualColumnOptionsDialog(&options))
    {
        RecordDataSetUndo("EditManualColumns", L"IDSX_CURRENTCOLUMNOPTIONS");
        // The columns are looked up again by ID after the dialog, and one that is no longer found
        // is skipped. The collection headers are updated after the options are applied, so they
        // receive the new name, short name and units.
        for (uint32_t id : *columnIDs)
            if (GColumn* column = GetColumn(id))
            {
                column->ApplyColumnOptions(options);
                UpdateCollectionHeaders(column);
            }
    }
    MessageToAppBrain(kMsgRefreshWindows, nullptr);
    MessageToAppBrain(kMsgRestoreBrowserSelection, &selection);
}

// Folds one more column's options into the merged ones. The merged values stay those of the first
// column, and a field that differs loses its apply flag. Flags are only cleared here, never set,
// so a difference found once lasts: units "m", "m" and "s" keep the value "m" with applyUnits off.
// The caller must start with the full options of one column.
void MergeManualColumnOptions(GColumnOptions* merged, const GColumnOptions& further)
{
    OSAssert(merged != nullptr, "GDataWorldDataSets", "MergeManualColumnOptions", __LINE__);
    if (merged == nullptr)
        return;
    GColumnOptions& m = *merged;
    const GColumnOptions& f = further;
    if (m.name != f.name)
        m.applyName = false;
    if (m.shortName != f.shortName)
        m.applyShortName = false;
    if (m.units != f.units)
        m.applyUnits = false;
    if (m.sensorUnitChoices.empty() && !f.sensorUnitChoices.empty())
        m.sensorUnitChoices = f.sensorUnitChoices;
    m.unitsEditable = (m.sensorUnitChoices.empty() && f.sensorUnitChoices.empty()) ||
                      (!ListsDiffer(m.sensorUnitChoices, f.sensorUnitChoices) && m.units == f.units);
    if (m.isProtected != f.isProtected)
        m.applyProtected = false;
    if (m.dataType != f.dataType)
        m.applyDataType = false;
    // One column that the user may not edit is enough to make the whole selection not editable.
    m.userEditable = m.userEditable && f.userEditable;
    m.isSensorColumn = false;
    // The settings for generated values form one decision: a difference in any of them, such as
    // the increment alone, leaves the whole group undecided.
    if (m.generateValues != f.generateValues || m.generateType != f.generateType ||
        RealsDiffer(m.generateStart, f.generateStart) || RealsDiffer(m.generateEnd, f.generateEnd) ||
        RealsDiffer(m.generateIncrement, f.generateIncrement) || m.generateNameStart != f.generateNameStart ||
        m.generateCount != f.generateCount)
        m.applyGenerate = false;

    GColumnDisplayOptions& md = m.display;
    const GColumnDisplayOptions& fd = f.display;
    if (md.ppStyle != fd.ppStyle)
        md.applyPPStyle = false;
    if (md.ppInterval != fd.ppInterval)
        md.applyPPInterval = false;
    if (md.ppIntervalAuto != fd.ppIntervalAuto)
        md.applyPPIntervalAuto = false;
    if (md.ppFromColumn != fd.ppFromColumn)
        md.applyPPFromColumn = false;
    // The lists name every column of the data world; the index is the choice.
    if (ListsDiffer(md.ppColumnNames, fd.ppColumnNames) || md.ppColumnIndex != fd.ppColumnIndex)
        md.applyPPColumn = false;
    if (ColorsDiffer(md.color, fd.color))
        md.applyColor = false;
    md.userEditable = md.userEditable && fd.userEditable;
    if (md.automaticDecimal != fd.automaticDecimal)
        md.applyAutomaticDecimal = false;
    if (md.precisionDecimal != fd.precisionDecimal)
        md.applyPrecisionDecimal = false;
    if (md.precision != fd.precision)
        md.applyPrecision = false;
    if (md.forceScientific != fd.forceScientific)
        md.applyForceScientific = false;
    if (md.useErrorCalculations != fd.useErrorCalculations)
        md.applyUseErrorCalculations = false;
    if (md.errorFixed != fd.errorFixed)
        md.applyErrorFixed = false;
    if (md.errorConstant != fd.errorConstant)
        md.applyErrorConstant = false;
    if (RealsDiffer(md.errorValue, fd.errorValue))
        md.applyErrorValue = false;
    // An index means the same error column only when both lists are equal, so a difference in
    // either one leaves the choice undecided.
    if (ListsDiffer(md.errorColumnNames, fd.errorColumnNames) || md.errorColumnIndex != fd.errorColumnIndex)
        md.applyErrorColumn = false;
}
