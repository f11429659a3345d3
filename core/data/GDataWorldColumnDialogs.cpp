// The data world's side of the calculated-column and FFT/histogram column
// dialogs: a record filled from the columns (fields on which several columns
// differ start undecided), the dialog, then one undo step and the record
// applied column by column.
#include "core/data/GDataWorld.h"

#include <cmath>
#include <new>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GCalcColumnOptions.h"
#include "core/sources/GCalcColumnSource.h"
#include "core/data/GColumn.h"
#include "core/data/GColumnDisplayOptions.h"
#include "core/dialogs/GDataBrowser.h"
#include "core/data/GDataSet.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/objects/GMessages.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"

namespace
{
// A field that differs leaves its apply flag clear.
template <class T> void Merge(bool* apply, const T& merged, const T& further)
{
    // Values are never copied from the further column, so every one is compared with the first
    // column's value. The flag is cleared and never set again: for the names A, B, A it is cleared
    // at B and stays clear although the third agrees.
    if (!(merged == further))
        *apply = false;
}

// A NaN counts as different even from another NaN, so two columns that both hold NaN leave the
// field undecided.
void MergeReal(bool* apply, double merged, double further)
{
    if (std::isnan(merged) || std::isnan(further) || merged != further)
        *apply = false;
}

void MergeColor(bool* apply, const GColor& merged, const GColor& further)
{
    if (ColorsDiffer(merged, further))
        *apply = false;
}

// The fields the FFT/histogram dialog compares.
void MergeTransformDisplay(GColumnDisplayOptions* d, const GColumnDisplayOptions& f)
{
    // Each line pairs an apply flag with the value it governs. A wrong pairing would still compile
    // and would make the dialog treat the wrong field as undecided.
    Merge(&d->applyPPStyle, d->ppStyle, f.ppStyle);
    Merge(&d->applyPPInterval, d->ppInterval, f.ppInterval);
    Merge(&d->applyPPIntervalAuto, d->ppIntervalAuto, f.ppIntervalAuto);
    MergeColor(&d->applyColor, d->color, f.color);
    Merge(&d->applyPrecisionDecimal, d->precisionDecimal, f.precisionDecimal);
    Merge(&d->applyPrecision, d->precision, f.precision);
    Merge(&d->applyUseErrorCalculations, d->useErrorCalculations, f.useErrorCalculations);
    Merge(&d->applyErrorFixed, d->errorFixed, f.errorFixed);
    Merge(&d->applyErrorConstant, d->errorConstant, f.errorConstant);
    MergeReal(&d->applyErrorValue, d->errorValue, f.errorValue);
    Merge(&d->applyErrorColumn, d->errorColumnNames, f.errorColumnNames);
}

// A further calculated column against the merged record.
void MergeCalcColumnOptions(GCalcColumnOptions* merged, const GCalcColumnOptions& further)
{
    Merge(&merged->applyName, merged->name, further.name);
    Merge(&merged->applyShortName, merged->shortName, further.shortName);
    Merge(&merged->applyUnits, merged->units, further.units);
    Merge(&merged->applyEquation, merged->equation, further.equation);
    Merge(&merged->applyShowLiveReadout, merged->showLiveReadout, further.showLiveReadout);
    // There is no apply flag for this one, so it is folded with a logical and: a single column
    // with false makes the merged value false.
    merged->independentOfSensors = merged->independentOfSensors && further.independentOfSensors;

    GColumnDisplayOptions* d = &merged->display;
    const GColumnDisplayOptions& f = further.display;
    MergeTransformDisplay(d, f);
    Merge(&d->applyPPFromColumn, d->ppFromColumn, f.ppFromColumn);
    Merge(&d->applyPPColumn, d->ppColumnNames, f.ppColumnNames);
    Merge(&d->applyAutomaticDecimal, d->automaticDecimal, f.automaticDecimal);
    Merge(&d->applyForceScientific, d->forceScientific, f.forceScientific);
    // Every column lists the same names; the link itself is what differs.
    // Undecided, each column keeps its own link.
    Merge(&d->applyPPColumn, d->ppColumnIndex, f.ppColumnIndex);
    // The flag is shared with the comparison of the name lists above; a difference in either the
    // list or the index clears it.
    Merge(&d->applyErrorColumn, d->errorColumnIndex, f.errorColumnIndex);
    d->userEditable = d->userEditable && f.userEditable;
}

// The caller passes its own name because the line number in the assertion is that of this helper
// and cannot tell the callers apart.
GApplicationBrain* RequiredColumnAppBrain(const char* function)
{
    GApplicationBrain* brain = GetAppBrain();
    OSAssert(brain != nullptr, "GDataWorld", function, __LINE__);
    return brain;
}

// The base, or the base with a blank and the first number from 2 on, that
// no data set of the list holds.
cppstring ColumnNameFreeInAll(const GDataWorld* world, const std::vector<uint32_t>& dataSetIDs, const cppstring& base)
{
    // A candidate counts as free when MakeUniqueChildName hands it back unchanged. IDs that find
    // no data set are passed over and do not block a name.
    auto isFree = [&](const cppstring& candidate) {
        for (uint32_t id : dataSetIDs)
            if (GDataSet* dataSet = world->GetDataSetByID(id))
                if (dataSet->MakeUniqueChildName(candidate, cppstring()) != candidate)
                    return false;
        return true;
    };
    const cppstring space = GetStringByKey(L"IDSX_SPACE");
    cppstring candidate = base;
    // The number goes up until one name is free everywhere at once. If one data set holds the base
    // and another holds the base with 2, the result is the base with 3, although 2 is free in the
    // first.
    for (uint32_t n = 2; !isFree(candidate); ++n)
        candidate = base + space + ConvertUnsignedLongToString(n);
    return candidate;
}
}   // namespace

// The browser selection is stored first and restored last, with the new columns added to it in
// between. The undo step is recorded only after the dialog is accepted, so cancelling leaves none.
void GDataWorld::NewCalculatedColumn()
{
    GDataBrowserSelection state;
    MessageToAppBrain(kMsgStoreBrowserSelection, &state);
    try
    {
        GCalcColumnOptions options = GColumn::GetNewDefaultCalcColumnOptions();
        const std::vector<uint32_t> visible = RequiredColumnAppBrain("NewCalculatedColumn")->GetVisibleDataSetIDs();
        if (visible.empty())
            MessageBox(GetStringByKey(L"IDSX_NO_DATASET_FOR_CALC_COLUMN"));
        else
        {
            const cppstring base = GetStringByKey(L"IDSX_CALC_COLUMN");
            // The target data set is known only after the dialog, and similar data sets may get
            // the column too, so the proposed name has to be free in all the visible ones.
            options.name = ColumnNameFreeInAll(this, visible, base);
            options.display.ppColumnNames.clear();
            for (uint32_t id : GetAllColumnObjectIDs())
                if (GColumn* column = GetColumn(id))
                    options.display.ppColumnNames.push_back(column->GetFullName());
            options.display.errorColumnNames = options.display.ppColumnNames;
            // The name lists are filled, but -1 matches no position in them, so no column is
            // linked yet.
            options.display.ppColumnIndex = -1;
            options.display.errorColumnIndex = -1;
            // The short name takes over whatever was added to the base. If the name became the
            // base plus a blank and 2, the short name ends in the same blank and 2; if the base
            // itself was free, nothing is added.
            options.shortName = GetStringByKey(L"IDSX_CALC_COLUMN_SHORT_NAME") +
                                (options.name.size() > base.size() ? options.name.substr(base.size()) : cppstring());
            GetNewColumnAppearance(visible.front(), &options.display.color, &options.display.ppStyle);
            // The appearance was worked out for the first visible data set only. With several to
            // choose from, colour and style therefore start undecided.
            if (visible.size() > 1)
            {
                options.display.applyColor = false;
                options.display.applyPPStyle = false;
            }
            options.dataSetIDs = visible;
            options.editExisting = false;

            if (OSCalcColumnOptionsDialog(&options))
            {
                RequiredColumnAppBrain("NewCalculatedColumn")
                    ->RecordComboUndo(GetStringByKey(L"IDSX_NEWCALCULATEDCOLUMN"), true, false);
                std::vector<uint32_t> targets;
                // If the chosen target no longer finds a data set, the list stays empty and the
                // loop below creates nothing.
                if (GetDataSetByID(options.targetDataSetID) != nullptr)
                {
                    if (options.addToSimilarDataSets)
                        targets = GetSimilarDataSets(options.targetDataSetID);
                    targets.push_back(options.targetDataSetID);
                }
                std::vector<uint32_t> newIDs;
                for (uint32_t id : targets)
                {
                    GDataSet* dataSet = GetDataSetByID(id);
                    if (dataSet == nullptr)
                        continue;
                    // A fresh copy for each data set keeps changes made to one copy from reaching
                    // the next column. The list of data sets is set again from the one gathered
                    // before the dialog.
                    GCalcColumnOptions copy = options;
                    copy.dataSetIDs = visible;
                    GColumn* column = dataSet->CreateCalculatedColumn(copy);
                    if (column == nullptr)
                        continue;
                    // A similar data set may be hidden; its new column then starts hidden as well.
                    column->SetVisible(dataSet->IsVisible());
                    newIDs.push_back(column->GetID());
                    // The column and its data set are pushed together, so the entries added to the
                    // two lists stay in step.
                    state.selected.push_back(column->GetID());
                    state.second.push_back(id);
                }
                MessageToAppBrain(kMsgNewDataObjects, &newIDs);
                Broadcast(kMsgObjectAnnounced, this);
            }
        }
    }
    catch (const std::bad_alloc& failure)
    {
        OSNoteOutOfMemory(failure);
        MessageBox(OSGetMemoryExceptionText(failure));
    }
    // This point is also reached after a cancelled dialog, with no visible data set and after
    // running out of memory, so the stored selection is restored in those cases too.
    MessageToAppBrain(kMsgRefreshWindows, nullptr);
    MessageToAppBrain(kMsgRestoreBrowserSelection, &state);
}

void GDataWorld::EditCalculatedColumns(const std::vector<uint32_t>* columnIDs)
{
    if (columnIDs == nullptr || columnIDs->empty())
        return;
    GDataBrowserSelection state;
    MessageToAppBrain(kMsgStoreBrowserSelection, &state);

    GCalcColumnOptions options;
    std::vector<GColumn*> kept;
    for (uint32_t id : *columnIDs)
    {
        GColumn* column = GetColumn(id);
        // IDs that find no column or one that is not derived are dropped here, so the first column
        // kept, not the first ID, supplies the values of the record.
        if (column == nullptr || !column->IsDerivedColumn())
            continue;
        if (kept.empty())
            options = column->GetCalcColumnMultiDlgOptions();
        else
            MergeCalcColumnOptions(&options, column->GetCalcColumnMultiDlgOptions());
        kept.push_back(column);
    }
    if (kept.empty())
        return;
    options.editExisting = true;
    // The record was copied from the first column, so its ID list is rebuilt to name exactly the
    // columns that were kept.
    options.columnIDs.clear();
    for (GColumn* column : kept)
        options.columnIDs.push_back(column->GetID());
    // One name given to two columns of the same data set would clash. A single column is never
    // locked; two or more are, unless ColumnsHaveDistinctOwners reports separate owners.
    options.nameLocked = kept.size() >= 2 && !ColumnsHaveDistinctOwners(options.columnIDs);

    if (!OSCalcColumnOptionsDialog(&options))
        return;
    RequiredColumnAppBrain("EditCalculatedColumns")->RecordComboUndo(GetStringByKey(L"IDSX_CURRENTCOLUMNOPTIONS"), true,
                                                               false);
    for (uint32_t id : options.columnIDs)
    {
        // Columns are looked up again by ID instead of through the pointers gathered before the
        // dialog, and one that is no longer found is skipped.
        GColumn* column = GetColumn(id);
        if (column == nullptr)
            continue;
        column->SetCalcColumnMultiDlgOptions(GCalcColumnOptions(options));
        // The source is fetched only after the options are applied, so the two calls below work on
        // the source the column has from then on.
        auto* source = dynamic_cast<GCalcColumnSource*>(column->GetDataSource());
        OSAssert(source != nullptr, "GDataWorld", "EditCalculatedColumns", __LINE__);
        source->AddBroadcastTo(column->GetID());
        source->RegisterWithInputs();
    }
    MessageToAppBrain(kMsgRefreshWindows, nullptr);
    MessageToAppBrain(kMsgRestoreBrowserSelection, &state);
}

void GDataWorld::EditFFTHistColumns(const std::vector<uint32_t>* columnIDs)
{
    if (columnIDs == nullptr || columnIDs->empty())
        return;
    GColumnDisplayOptions options;
    for (size_t i = 0; i < columnIDs->size(); ++i)
    {
        // Unlike the calculated columns above, an ID that finds no column is not skipped here but
        // asserted, so callers must pass only IDs of existing columns.
        GColumn* column = GetColumn((*columnIDs)[i]);
        OSAssert(column != nullptr, "GDataWorld", "EditFFTHistColumns", __LINE__);
        // The first column supplies the values shown; later ones can only clear apply flags.
        if (i == 0)
            options = column->GetDisplayOptions();
        else
            MergeTransformDisplay(&options, column->GetDisplayOptions());
    }
    if (!OSFFTHistColumnOptionsDialog(&options))
        return;
    RequiredColumnAppBrain("EditFFTHistColumns")->RecordComboUndo(GetStringByKey(L"IDSX_CURRENTCOLUMNOPTIONS"), true, false);
    for (uint32_t id : *columnIDs)
    {
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
        OSAssert(column != nullptr, "GDataWorld", "EditFFTHistColumns", __LINE__);
        column->SetDisplayOptions(GColumnDisplayOptions(options));
        // The broadcast comes after the options are set, so that a receiver reading the column
        // back sees the new ones.
        column->Broadcast(kMsgColumnOptionsChanged, column);
    }
}
