// The column dialogs' records: defaults, reading them from a column, applying
// them back, and validating a manual column's record.
#include "core/data/GColumnOptions.h"

#include <algorithm>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GCalcColumnOptions.h"
#include "core/sources/GCalcColumnSource.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/collection/GMBLBrain.h"
#include "core/sensors/GMBLSensor.h"
#include "core/dialogs/GMessageBox.h"
#include "core/objects/GMessages.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GXColor.h"

namespace
{

// The display part with every value at the new-column default.
GColumnDisplayOptions NewDefaultDisplayOptions()
{
    // The record's own initial values serve for everything except the colour.
    GColumnDisplayOptions display;
    display.color = GetStandardColor(46);
    return display;
}

// The column of the data world with that full name, or null.
GColumn* FindColumnByFullName(GDataWorld* world, const cppstring& fullName)
{
    // Full names are compared exactly, and the first match in the world's ID order wins if two
    // columns share one.
    for (uint32_t id : world->GetColumnIDs())
        if (GColumn* column = world->GetColumn(id))
            if (column->GetFullName() == fullName)
                return column;
    return nullptr;
}

// The full names of the data world's columns and the position of the linked one.
void FillColumnNames(GDataWorld* world, uint32_t linkedID, std::vector<cppstring>* names, int32_t* index)
{
    names->clear();
    *index = -1;
    if (world == nullptr)
        return;
    for (uint32_t id : world->GetColumnIDs())
    {
        // IDs without a column are skipped, so the index counts names, not IDs: with IDs 4, 7 and
        // 9, 7 gone and 9 linked, the list has two names and the index is 1.
        GColumn* column = world->GetColumn(id);
        if (column == nullptr)
            continue;
        if (id == linkedID && linkedID != 0)
            *index = int32_t(names->size());
        names->push_back(column->GetFullName());
    }
}

// Only the linked column, at index 0; none when it is gone.
void FillLinkedColumnName(GDataWorld* world, uint32_t linkedID, std::vector<cppstring>* names, int32_t* index)
{
    names->clear();
    *index = -1;
    // A linked ID of 0 means no link and is not looked up. The index is 0 or -1 here, so the pair
    // reads the same way as the full list does when the record is applied.
    GColumn* column = world != nullptr && linkedID != 0 ? world->GetColumn(linkedID) : nullptr;
    if (column == nullptr)
        return;
    names->push_back(column->GetFullName());
    *index = 0;
}

// A NaN on either side counts as a difference, even against another NaN: (2.0, 2.0) is false,
// (NaN, NaN) is true.
bool DoublesDiffer(double a, double b) { return std::isnan(a) || std::isnan(b) || a != b; }

// ColorsDiffer in place: red, green and blue alone.
inline bool RGBDiffer(const GColor& a, const GColor& b)
{
    return a.red != b.red || a.green != b.green || a.blue != b.blue;
}

// Whether applying the record can do no more to the column than set its
// colour, as over many columns that already hold every value the record
// applies but the colour the person chose.  The links, the precision and
// the point style, in which columns often differ, are read by their flags
// first; any other value that differs, applied or not, takes the whole path.
inline bool HoldsAllButColour(const GColumn& c, const GColumnDisplayOptions& d)
{
    // A link to apply takes the whole path even if it names the column already linked, because
    // telling that would need a search of the world by full name.
    if (d.applyPPColumn && d.ppColumnIndex >= 0 && size_t(d.ppColumnIndex) < d.ppColumnNames.size())
        return false;
    if (d.applyErrorColumn && d.errorColumnIndex >= 0 && size_t(d.errorColumnIndex) < d.errorColumnNames.size())
        return false;
    // Setting the precision also ends a time column's following the rate.
    if (d.applyPrecision && (c.GetPrecision() != d.precision || c.timePrecisionFromRate))
        return false;
    // Applying a false precisionDecimal also switches the automatic decimal off in
    // TakeDisplayOptions, so an automatic column is not yet in its final state even when the
    // decimal flags agree.
    if (d.applyPrecisionDecimal &&
        (c.GetPrecisionDecimal() != d.precisionDecimal || (!d.precisionDecimal && c.GetAutomaticDecimal())))
        return false;
    if (d.applyPPStyle && c.ppStyle != d.ppStyle)
        return false;
    // A NaN error value compares unequal: the whole path counts it a change.
    return __builtin_expect(c.ppSize == d.ppSize && c.ppInterval == d.ppInterval &&
                                c.ppIntervalAuto == d.ppIntervalAuto && c.ppFromColumn == d.ppFromColumn &&
                                c.forceScientific == d.forceScientific &&
                                c.GetAutomaticDecimal() == d.automaticDecimal &&
                                c.useErrorCalculations == d.useErrorCalculations && c.errorFixed == d.errorFixed &&
                                c.errorConstant == d.errorConstant && c.errorValue == d.errorValue,
                            1);
}
}

// --- Defaults --------------------------------------------------------------------------------------

GColumnOptions GColumn::GetNewDefaultColumnOptions()
{
    GColumnOptions options;
    options.name = GetStringByKey(L"IDSX_COLUMN");
    options.shortName = GetStringByKey(L"IDSX_COLUMN_SHORT_NAME");
    options.units = GetStringByKey(L"IDSX_DEFAULT_UNITS");
    options.timeOfDayFormat = GetStringByKey(L"IDSX_TIME_OF_DAY_FORMAT_TIME");
    options.display = NewDefaultDisplayOptions();
    return options;
}

// Starts from the options of a freshly built column, then picks a colour and a point style that no
// column in a data set shown in the data browser has.
GColumnOptions GColumn::GetNewDefaultManualColumnOptions()
{
    GColumnOptions options;
    {
        // The temporary column lives only in this block. The record is held by value and outlasts
        // it, and the column is gone before the world's columns are gathered below.
        GColumn temporary(GetAppBrain());
        options = temporary.GetColumnOptions();
    }
    std::vector<GColor> colors;
    std::vector<int32_t> styles;
    if (GDataWorld* world = GetAppDataWorld())
        for (GStdObject* child : world->GetChildren())
        {
            // Columns of data sets hidden from the data browser do not reserve a colour or style,
            // so a new column may share theirs.
            auto* dataSet = dynamic_cast<GDataSet*>(child);
            if (dataSet == nullptr || !dataSet->ShowInDataBrowser)
                continue;
            for (uint32_t id : dataSet->GetColumnIDs(true))
                if (GColumn* column = dataSet->GetColumn(id))
                {
                    colors.push_back(column->GetColor());
                    styles.push_back(column->ppStyle);
                }
        }
    // The first of the 15 trace colours not in use is taken. When all are in use, the temporary
    // column's colour stays in the record.
    for (uint32_t n = 0; n < 15; ++n)
    {
        const GColor candidate = GetDefaultTraceColor(n);
        if (std::none_of(colors.begin(), colors.end(), [&](const GColor& c) { return ColorsEqual(c, candidate); }))
        {
            options.display.color = candidate;
            break;
        }
    }
    // The lowest free style from 0 to 16 is taken: with 0, 1 and 3 in use the result is 2. When
    // all 17 are in use, the temporary column's style stays.
    for (int32_t style = 0; style <= 16; ++style)
        if (std::find(styles.begin(), styles.end(), style) == styles.end())
        {
            options.display.ppStyle = style;
            break;
        }
    return options;
}

GCalcColumnOptions GColumn::GetNewDefaultCalcColumnOptions()
{
    GCalcColumnOptions options;
    options.name = GetStringByKey(L"IDSX_CALC_COLUMN");
    options.shortName = GetStringByKey(L"IDSX_CALC_COLUMN_SHORT_NAME");
    options.units = GetStringByKey(L"IDSX_DEFAULT_UNITS");
    options.equation = GetStringByKey(L"IDSX_BLANK");
    // Without a data world the target keeps the record's initial value.
    if (GDataWorld* world = GetAppDataWorld())
        options.targetDataSetID = world->GetLatestDataSetID();
    options.display = NewDefaultDisplayOptions();
    // A calculated column starts with a fixed precision of 3; the automatic decimal must be off,
    // or applying the record would work the precision out from the cells again.
    options.display.precision = 3;
    options.display.automaticDecimal = false;
    options.display.userEditable = false;
    // No point-style link is applied from the defaults, so the index 0 set next has no effect
    // until the flag is turned on.
    options.display.applyPPColumn = false;
    options.display.ppColumnIndex = 0;
    return options;
}

// --- Reading a column --------------------------------------------------------------------------------

GColumnDisplayOptions GColumn::GetDisplayOptions()
{
    // Copies the plain values only. The links to other columns need names from the data world,
    // which the two callers below fill in afterwards.
    GColumnDisplayOptions display;
    display.ppStyle = ppStyle;
    display.ppSize = ppSize;
    display.ppInterval = ppInterval;
    display.ppIntervalAuto = ppIntervalAuto;
    display.ppFromColumn = ppFromColumn;
    // A provisional index: while the name list is empty, 0 fails the bounds test in
    // TakeDisplayOptions and links nothing. The fill functions replace it with the linked column's
    // position or -1.
    display.ppColumnIndex = 0;
    display.color = GetColor();
    display.precisionDecimal = GetPrecisionDecimal();
    display.precision = GetPrecision();
    display.userEditable = userEditable;
    display.automaticDecimal = GetAutomaticDecimal();
    display.forceScientific = forceScientific;
    display.useErrorCalculations = useErrorCalculations;
    display.errorFixed = errorFixed;
    display.errorConstant = errorConstant;
    display.errorValue = errorValue;
    display.errorColumnIndex = 0;
    display.isTimeOfDay = IsTimeOfDay();
    display.isFFT = IsFFTColumn();
    display.isHistogram = IsHistogramColumn();
    return display;
}

GColumnOptions GColumn::GetColumnOptions(bool allColumns)
{
    GColumnOptions options;
    options.editExisting = true;
    options.unitsEditable = true;
    // A protected column that the user may not edit loses the time-of-day choice unless its tag is
    // "Time"; an unprotected or user-editable column keeps it.
    options.timeOfDayAllowed = !(isProtected && matchTag != L"Time") || userEditable;
    options.generateValues = generateValues;
    options.generateType = generateType;
    options.generateStart = generateStart;
    options.generateEnd = generateEnd;
    options.generateIncrement = generateIncrement;
    options.generateNameStart = generateNameStart;
    options.generateCount = generateCount;
    options.name = GetName();
    options.shortName = GetShortName();
    options.units = GetUnits();
    options.isProtected = isProtected;
    options.userEditable = userEditable;
    options.dataType = GetDataType();
    options.timeOfDayFormat = timeOfDayFormat;
    options.showLiveReadout = LoadSensorPreferenceFlag();
    // The sensor fields are filled only when this is a sensor's primary column and the sensor's
    // source object can still be found. Otherwise they keep their initial values, and with no unit
    // choices ApplyColumnOptions changes the units as plain text.
    if (GMBLBrain* coordinator = GetMBLBrain(false))
        if (GMBLSensor* sensor = coordinator->GetSensorForPrimaryColumn(GetID()))
            if (FindObjectByID(sensor->sourceID) != nullptr)
            {
                options.isSensorColumn = true;
                options.sensorName = sensor->GetNameWithSourcePrefix(true, false);
                options.sensorSourceID = sensor->sourceID;
                options.sensorUnitChoices = sensor->GetDisplayUnitChoices();
            }
    options.display = GetDisplayOptions();
    GDataWorld* world = GetAppDataWorld();
    // Both functions have the same signature and leave an index that fits their list. The short
    // form avoids asking every column in the world for its full name when only the current link
    // matters.
    const auto fill = allColumns ? FillColumnNames : FillLinkedColumnName;
    fill(world, ppColumnID, &options.display.ppColumnNames, &options.display.ppColumnIndex);
    fill(world, errorColumnID, &options.display.errorColumnNames, &options.display.errorColumnIndex);
    options.newDataSetName = GetStringByKey(L"IDSX_BLANK");
    return options;
}

GCalcColumnOptions GColumn::GetCalcColumnMultiDlgOptions()
{
    GCalcColumnOptions options;
    options.name = GetName();
    options.shortName = GetShortName();
    options.units = GetUnits();
    // A column whose source is not a calculated one leaves the equation at its initial value.
    if (auto* source = dynamic_cast<GCalcColumnSource*>(GetDataSource()))
        options.equation = source->GetEquation();
    if (GMBLBrain* coordinator = GetMBLBrain(false))
        if (GDataSet* latest = coordinator->GetLatestDataSetPtr())
            for (uint32_t id : latest->GetColumnIDs(true))
            {
                // One sensor column of the latest data set that this column depends on is enough
                // to clear the flag. Sensor columns of other data sets are not looked at.
                GColumn* column = latest->GetColumn(id);
                if (column != nullptr && column->sensorColumn && DependsOn(id))
                    options.independentOfSensors = false;
            }
    options.showLiveReadout = LoadSensorPreferenceFlag();
    options.addToSimilarDataSets = false;
    options.targetDataSetID = 0;
    options.display = GetDisplayOptions();
    GDataWorld* world = GetAppDataWorld();
    // Every column is listed here, not only the linked one, so the index is a position in the
    // whole world's list.
    FillColumnNames(world, ppColumnID, &options.display.ppColumnNames, &options.display.ppColumnIndex);
    FillColumnNames(world, errorColumnID, &options.display.errorColumnNames, &options.display.errorColumnIndex);
    options.spareText = GetStringByKey(L"IDSX_BLANK");
    return options;
}

// --- Applying a record ----------------------------------------------------------------------------------

bool GColumn::SetDisplayOptions(const GColumnDisplayOptions& d)
{
    // The short path handles a record that can change at most the colour, which spares a change
    // over many columns the field-by-field work. Both paths return whether anything changed, and
    // the callers announce that themselves.
    if (!HoldsAllButColour(*this, d))
        return TakeDisplayOptions(d);
    if (d.applyColor && RGBDiffer(GetColor(), d.color))
    {
        SetColor(d.color);
        return true;
    }
    return false;
}

bool GColumn::TakeDisplayOptions(const GColumnDisplayOptions& d)
{
    // The first flag is the result; the other two choose which error messages are sent at the end.
    // A change of error values is folded into the result later, so takeError need not set it.
    bool changed = false;
    bool errorUse = false;
    bool errorValues = false;
    {
        // Nothing here broadcasts (no guard needed): the two messages below
        // are the only ones, sent once the record is in.
        auto take = [&changed](bool apply, auto& field, const auto& value) {
            // The comparison keeps an unchanged field from being assigned, so it neither counts as
            // a change nor makes the caller broadcast.
            if (apply && field != value)
            {
                field = value;
                changed = true;
            }
        };
        take(d.applyPPStyle, ppStyle, d.ppStyle);
        take(d.applyPPSize, ppSize, d.ppSize);
        take(d.applyPPInterval, ppInterval, d.ppInterval);
        take(d.applyPPIntervalAuto, ppIntervalAuto, d.ppIntervalAuto);
        take(d.applyPPFromColumn, ppFromColumn, d.ppFromColumn);
        // The record carries full names rather than IDs, so the index is first turned into a name
        // and then into a column. An index outside the list, or a name no column has any more,
        // leaves the link as it was.
        if (d.applyPPColumn && d.ppColumnIndex != -1 && d.ppColumnIndex >= 0 &&
            size_t(d.ppColumnIndex) < d.ppColumnNames.size())
        {
            GDataWorld* world = GetAppDataWorld();
            OSAssert(world != nullptr, "GColumn", "SetDisplayOptions", __LINE__);
            // The setter stands before the "or" so that it runs even when something has already
            // changed; the other way round, short-circuiting would skip it.
            if (GColumn* linked = FindColumnByFullName(world, d.ppColumnNames[size_t(d.ppColumnIndex)]))
                changed = SetPPColumnID(linked->GetID()) || changed;
        }
        // Remembered because take reports only into the shared flag, which an earlier field may
        // already have set.
        const bool scientificBefore = forceScientific;
        take(d.applyForceScientific, forceScientific, d.forceScientific);
        // Only the number format reaches the cells' texts.
        bool textChanged = forceScientific != scientificBefore;
        if (d.applyColor && RGBDiffer(GetColor(), d.color))
        {
            SetColor(d.color);
            changed = true;
        }

        bool precisionChanged = false;
        // A true result means a change that reaches the cell texts, so it is kept apart from the
        // general flag and also restarts the automatic decimal below.
        if (d.applyPrecision && SetPrecision(d.precision))
            precisionChanged = true;
        if (d.applyPrecisionDecimal)
        {
            // This must come before the automatic decimal step, which can switch it on again if
            // the record asks for that. The qualified call runs GTLXData's own version directly,
            // bypassing any override.
            if (!d.precisionDecimal && GetAutomaticDecimal())
            {
                GTLXData::SetAutomaticDecimal(false);
                precisionChanged = true;
            }
            if (GetPrecisionDecimal() != d.precisionDecimal)
            {
                SetPrecisionDecimal(d.precisionDecimal);
                precisionChanged = true;
            }
        }
        changed = changed || precisionChanged;
        textChanged = textChanged || precisionChanged;

        // A changed precision reruns this step even when the automatic flag already agrees. A
        // record that applies precision 5 with the automatic decimal on would otherwise leave 5 in
        // place instead of a precision worked out from the cells.
        if (d.applyAutomaticDecimal && (GetAutomaticDecimal() != d.automaticDecimal || precisionChanged))
        {
            if (GetAutomaticDecimal() != d.automaticDecimal)
                changed = true;
            textChanged = true;
            GTLXData::SetAutomaticDecimal(d.automaticDecimal);
            if (d.automaticDecimal)
            {
                // The precision restarts from 0 decimals before the cells are walked, so that the
                // old setting does not carry over. Cells without a valid finite number are left
                // out of the adjustment.
                SetPrecisionDecimal(true);
                if (SetPrecision(0))
                    changed = true;
                for (uint32_t row = 0; row < GetCellCount(); ++row)
                    if (IsValidFiniteNumber(row))
                        AdjustPrecisionForValue(GetCell(row).value);
            }
        }

        // Switching the use of errors has a message of its own and does not clear the text caches,
        // unlike a change of the error values.
        if (d.applyUseErrorCalculations && useErrorCalculations != d.useErrorCalculations)
        {
            useErrorCalculations = d.useErrorCalculations;
            errorUse = true;
            changed = true;
        }
        auto takeError = [&](bool apply, bool& field, bool value) {
            if (apply && field != value)
            {
                field = value;
                errorValues = true;
            }
        };
        takeError(d.applyErrorFixed, errorFixed, d.errorFixed);
        takeError(d.applyErrorConstant, errorConstant, d.errorConstant);
        // With a NaN in the record or the column this counts as a change each time it is applied,
        // so the caches are cleared and the message is sent again.
        if (d.applyErrorValue && DoublesDiffer(errorValue, d.errorValue))
        {
            errorValue = d.errorValue;
            errorValues = true;
        }
        if (d.applyErrorColumn && d.errorColumnIndex >= 0 && size_t(d.errorColumnIndex) < d.errorColumnNames.size())
        {
            GDataWorld* world = GetAppDataWorld();
            OSAssert(world != nullptr, "GColumn", "SetDisplayOptions", __LINE__);
            // The link counts as changed only if the setter says so; choosing the column already
            // linked need not cause a broadcast.
            if (GColumn* linked = FindColumnByFullName(world, d.errorColumnNames[size_t(d.errorColumnIndex)]))
                if (SetErrorColumnID(linked->GetID()))
                    errorValues = true;
        }
        changed = changed || errorValues;
        // Cleared before the messages go out, so a listener that asks for a cell's text while
        // handling one does not get the old text.
        if (textChanged || errorValues)
            ClearTextCaches();
    }
    // Both messages can follow from one record. They are sent when all fields are in place, so a
    // listener does not see a half-applied record.
    if (errorUse)
        Broadcast(kMsgErrorUseChanged, this);
    if (errorValues)
        Broadcast(kMsgErrorValuesChanged, this);
    return changed;
}

namespace
{
// Name and short name, the first steps of both apply operations.
bool ApplyNames(GColumn* column, bool applyName, const cppstring& name, bool applyShortName,
                const cppstring& shortName)
{
    // Both callers run this with broadcasting disabled and announce the result with one message at
    // the end. An equal name is not set again.
    bool changed = false;
    if (applyName && name != column->GetName())
    {
        column->SetName(name, true);
        changed = true;
    }
    if (applyShortName && shortName != column->GetShortName())
    {
        column->SetShortName(shortName);
        changed = true;
    }
    return changed;
}
}

void GColumn::ApplyColumnOptions(const GColumnOptions& options)
{
    // This comes before broadcasting is disabled, so the error messages from the display part
    // still go out at once.
    bool changed = SetDisplayOptions(options.display);
    bool cellsChanged = false;
    // From here to the matching EnableBroadcasting there must be no early return: each branch
    // below enables it exactly once, before sending its own messages.
    DisableBroadcasting();
    changed = ApplyNames(this, options.applyName, options.name, options.applyShortName, options.shortName) || changed;
    if (options.applyUnits && options.units != GetUnits())
    {
        GMBLBrain* coordinator = GetMBLBrain(false);
        GMBLSensor* sensor = coordinator != nullptr ? coordinator->GetSensorForPrimaryColumn(GetID()) : nullptr;
        // Only a sensor's primary column whose record offers unit choices switches the sensor's
        // displayed units, and then its cells count as changed. In the other case just the units
        // text is set.
        if (!options.sensorUnitChoices.empty() && sensor != nullptr)
        {
            // Sent before the switch, so that the application hears of it while the old units are
            // still in place.
            MessageToAppBrain(kMsgSensorUnitsAboutToSwitch, nullptr);
            sensor->SwitchDisplayedUnits(options.units);
            cellsChanged = true;
        }
        else
            SetUnits(options.units);
        changed = true;
    }
    // The protection can be changed only on a user-editable column; for another column the request
    // is passed over without an error.
    if (options.applyProtected && options.isProtected != isProtected && userEditable)
    {
        isProtected = options.isProtected;
        changed = true;
    }
    // A new data type or time format marks only the cells as changed. If nothing else differs,
    // kMsgCellsChanged is sent but kMsgColumnOptionsChanged is not.
    if (options.applyDataType && options.dataType != GetDataType())
    {
        SetDataType(options.dataType);
        cellsChanged = true;
    }
    // The format has no apply flag of its own: the permission worked out in GetColumnOptions
    // decides whether it is taken.
    if (options.timeOfDayAllowed && options.timeOfDayFormat != timeOfDayFormat)
    {
        timeOfDayFormat = options.timeOfDayFormat;
        cellsChanged = true;
    }
    if (options.showLiveReadout != LoadSensorPreferenceFlag())
        SetSensorPreferenceFlag(options.showLiveReadout);
    // Generation comes last, after the units and data type have been set. It always announces
    // changed cells, so cellsChanged is not consulted in this branch.
    if (options.applyGenerate && options.generateValues && userEditable)
    {
        GenerateData(options.generateType, options.generateStart, options.generateEnd, options.generateIncrement,
                     options.generateNameStart, options.generateCount);
        EnableBroadcasting();
        ClearTextCaches();
        Broadcast(kMsgCellsChanged, this);
    }
    else
    {
        EnableBroadcasting();
        // The caches are cleared even if nothing was found to differ, and before the message, so
        // listeners build their texts afresh.
        ClearTextCaches();
        if (cellsChanged)
            Broadcast(kMsgCellsChanged, this);
    }
    if (changed)
        Broadcast(kMsgColumnOptionsChanged, this);
}

void GColumn::SetCalcColumnMultiDlgOptions(const GCalcColumnOptions& options)
{
    // Works in the same order as ApplyColumnOptions: display part with broadcasting on, then names
    // and units with it off, then the messages.
    bool changed = SetDisplayOptions(options.display);
    DisableBroadcasting();
    changed = ApplyNames(this, options.applyName, options.name, options.applyShortName, options.shortName) || changed;
    if (options.applyUnits && options.units != GetUnits())
    {
        SetUnits(options.units);
        changed = true;
    }
    if (options.applyShowLiveReadout)
        SetSensorPreferenceFlag(options.showLiveReadout);
    auto* source = dynamic_cast<GCalcColumnSource*>(GetDataSource());
    // An equation equal to the current one is not set again, which spares a recalculation when
    // only names or display values were edited.
    if (source != nullptr && options.applyEquation && options.equation != source->GetEquation())
    {
        source->SetEquation(options.equation);
        // Broadcasting is on again before the source is told to generate its data, and the cells
        // are announced only after that, so listeners are not called before the source has had the
        // request.
        EnableBroadcasting();
        ClearTextCaches();
        source->Message(kMsgGenerateData, nullptr);
        Broadcast(kMsgCellsChanged, this);
    }
    else
    {
        EnableBroadcasting();
        ClearTextCaches();
    }
    if (changed)
        Broadcast(kMsgColumnOptionsChanged, this);
}

// --- Validation ----------------------------------------------------------------------------------------------

namespace
{
bool NameIsIllegal(const cppstring& name)
{
    // One occurrence anywhere in the name is enough. The separator comes from the string table, so
    // the refused text follows that table.
    return name.find(GetStringByKey(L"IDSX_SEPARATOR")) != cppstring::npos || name.find(L'"') != cppstring::npos;
}

// The refusal above the limit and the question above the warning.
uint32_t CheckCellCount(double count)
{
    // Both tests are strict: a count equal to the limit gets the question rather than the refusal,
    // and one equal to the warning passes without it. Answering no returns the same code as the
    // refusal.
    if (count > kGenerateCellLimit)
    {
        MessageBox(GetStringByKeyReplacing(L"IDSX_TOO_MANY_CELLS", L"IDSX_TOO_MANY_CELLS_SUB", ConvertRealToString(count, 3, 0)));
        return GColumnOptions::kTooManyCells;
    }
    if (count > kGenerateCellWarning &&
        !YesNo(GetStringByKeyReplacing(L"IDSX_WARNING_A_LOT_OF_CELLS", L"IDSX_WARNING_A_LOT_OF_CELLS_SUB",
                          ConvertRealToString(count, 3, 0))))
        return GColumnOptions::kTooManyCells;
    return GColumnOptions::kValid;
}
}

// Checks the name, then the loss of existing data, then the generation values, and returns the
// code of the first failure. Each refusal has already shown its message or had its question
// declined, so the caller needs no further text.
uint32_t GColumnOptions::Validate() const
{
    if (applyName)
    {
        if (name.empty())
        {
            MessageBox(GetStringByKey(L"IDSX_EMPTY_NAME_ERROR"));
            return kNameError;
        }
        if (NameIsIllegal(name))
        {
            MessageBox(GetStringByKey(L"IDSX_ILLEGAL_CHARACTER_ERROR"));
            return kNameError;
        }
        bool taken = false;
        if (editExisting)
        {
            // In an edit, each column is checked against its own data set, and finding the column
            // itself under the name is no clash, so an unchanged name passes.
            for (uint32_t id : columnIDs)
            {
                auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
                auto* dataSet = column != nullptr ? dynamic_cast<GDataSet*>(column->GetParent()) : nullptr;
                GColumn* holder = dataSet != nullptr ? dataSet->FindColumnByName(name) : nullptr;
                if (holder != nullptr && holder != column)
                    taken = true;
            }
        }
        else
        {
            // For a new column, the name must be free in every data set that is to receive it. IDs
            // that no longer lead to a data set are ignored.
            for (uint32_t id : dataSetIDs)
            {
                auto* dataSet = dynamic_cast<GDataSet*>(FindObjectByID(id));
                if (dataSet != nullptr && dataSet->FindColumnByName(name) != nullptr)
                    taken = true;
            }
        }
        if (taken)
        {
            MessageBox(GetStringByKeyReplacing(L"IDSX_NAMES_MUST_BE_UNIQUE_ERROR", L"IDSX_NAMES_MUST_BE_UNIQUE_ERROR_SUB", name));
            return kNameError;
        }
        // A longer short name is only questioned, not refused, and only when the name is applied
        // too. Equal lengths pass without a question.
        if (applyShortName && shortName.size() > name.size() && !YesNo(GetStringByKey(L"IDSX_SHORT_NAME_TOO_LONG")))
            return kShortNameDeclined;
    }
    if (!generateValues)
        return kValid;
    for (uint32_t id : columnIDs)
    {
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
        // A column with at most one valid cell is not worth a warning. For columns with 0, 1 and
        // 40 valid cells the question comes at the third.
        if (column == nullptr || column->CountValidCells() <= 1)
            continue;
        if (!YesNo(GetStringByKey(L"IDSX_GENERATE_WILL_WIPEOUT_DATA")))
            return kReplaceDeclined;
        // One yes covers all the columns, so the question appears at most once.
        break;
    }
    switch (generateType)
    {
    case 0:
    {
        if (!std::isfinite(generateStart))
        {
            MessageBox(GetStringByKey(L"IDSX_ERROR_START_NAN"));
            return kBadStart;
        }
        if (!std::isfinite(generateEnd))
        {
            MessageBox(GetStringByKey(L"IDSX_ERROR_END_NAN"));
            return kBadEnd;
        }
        if (!std::isfinite(generateIncrement))
        {
            MessageBox(GetStringByKey(L"IDSX_ERROR_INCREMENT_NAN"));
            return kBadIncrement;
        }
        // Refused here because the cell count below divides by the increment.
        if (generateIncrement == 0.0)
        {
            MessageBox(GetStringByKey(L"IDSX_ERROR_ZERO_INCREMENT"));
            return kBadIncrement;
        }
        // Equal ends are reported as a fault of the start value, after all three numbers are known
        // to be finite.
        if (generateStart == generateEnd)
        {
            MessageBox(GetStringByKey(L"IDSX_ERROR_START_SAME_AS_END"));
            return kBadStart;
        }
        return CheckCellCount(std::fabs(generateStart - generateEnd) / generateIncrement + 1.0);
    }
    case 1:
        // This type needs only a finite start value; the end and the increment are not read.
        if (!std::isfinite(generateStart))
        {
            MessageBox(GetStringByKey(L"IDSX_ERROR_NUMERICFILL_NAN"));
            return kBadFill;
        }
        return CheckCellCount(double(generateCount));
    case 2:
    case 3:
    case 4:
    case 5:
        // These four types share one check: a count of zero is refused before the limits are
        // tested, and the start and end values are not examined here.
        if (generateCount == 0)
        {
            MessageBox(GetStringByKey(L"IDSX_ERROR_NUMBER_NOT_POSITIVE"));
            return kBadFill;
        }
        return CheckCellCount(double(generateCount));
    // A type outside 0 to 5 is accepted without any check of its values or its count.
    default:
        return kValid;
    }
}

// Checks one of two things, depending on checkName: the name alone, or that at least one data set
// is chosen. It returns 0 when fine, 1 for the name and 2 for the data sets. Whether the name is
// already taken is not tested here.
uint32_t ValidateMultiDataSetColumnOptions(const GNewColumnDataSets& record)
{
    if (record.checkName)
    {
        if (record.name.empty())
        {
            MessageBox(GetStringByKey(L"IDSX_EMPTY_NAME_ERROR"));
            return 1;
        }
        if (NameIsIllegal(record.name))
        {
            MessageBox(GetStringByKey(L"IDSX_ILLEGAL_CHARACTER_ERROR"));
            return 1;
        }
        return 0;
    }
    if (record.dataSetIDs.empty())
    {
        MessageBox(GetStringByKey(L"IDSX_MUST_CHECK_A_DATASET"));
        return 2;
    }
    return 0;
}
