/*
 * Moves a column's definition between a GColumnOptions record and the panel's controls. Initialize
 * only stores the two pointers; SetControls fills and shows the controls, the event handlers
 * update single fields, and GetControls reads the panel back. Validate checks the record rather
 * than the controls, so GetControls has to run before it. In the generate section,
 * ApplyGenerateKind decides which entries are visible and ApplyGenerateSwitch decides whether they
 * are enabled. Sensor columns also depend on the collection coordinator, which can be absent.
 */
#include "core/dialogs/GManualColumnDefPanel.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/data/GColumnOptions.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GMessages.h"
#include "core/resources/GHelpPages.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
// The data types, by their row in the data-type list.
const wchar_t* const kDataTypeKeys[] = {L"IDSX_MANUAL_COLUMN_TYPE_NUMERIC",
                                        L"IDSX_MANUAL_COLUMN_TYPE_TIME_OF_DAY_DATE",
                                        L"IDSX_MANUAL_COLUMN_TYPE_TIME_OF_DAY_DATE_AND_TIME",
                                        L"IDSX_MANUAL_COLUMN_TYPE_TIME_OF_DAY_TIME",
                                        L"IDSX_MANUAL_COLUMN_TYPE_TREAT_AS_TEXT"};
// ApplyGenerateKind has entries for kinds 0 to 5; for kinds 6 and 7 it leaves all of them hidden.
constexpr int kGenerateKindCount = 8;

// The symbol button of an entry, 0 for none.
int SymbolButtonOf(int editID)
{
    switch (editID)
    {
    case GManualColumnDefPanel::kNameID:
        return GManualColumnDefPanel::kNameSymbolID;
    case GManualColumnDefPanel::kShortNameID:
        return GManualColumnDefPanel::kShortNameSymbolID;
    case GManualColumnDefPanel::kUnitsID:
        return GManualColumnDefPanel::kUnitsSymbolID;
    default:
        return 0;
    }
}

// Kinds 2 to 5: the first name's key and the number of names.
bool ColumnNameTable(int32_t kind, const wchar_t** key, uint32_t* count)
{
    // The two tables run in step and are indexed by kind - 2: kind 4 gives the first weekday
    // name's key and a count of 7.
    static const wchar_t* const keys[] = {L"IDSX_MONTH_NAME", L"IDSX_SHORT_MONTH_NAME", L"IDSX_DAY_OF_WEEK_NAME",
                                          L"IDSX_SHORT_DAY_OF_WEEK_NAME"};
    static const uint32_t counts[] = {12, 12, 7, 7};
    // Other kinds return false with both outputs untouched, which also keeps the subtraction below
    // from leaving the tables.
    if (kind < 2 || kind > 5)
        return false;
    *key = keys[kind - 2];
    *count = counts[kind - 2];
    return true;
}

void SelectWholeText(void* window, int controlID)
{
    cppstring text;
    OSGetControlText(window, controlID, &text);
    OSSetEditSelection(window, controlID, 0, int(text.size()));
}

bool CollectionRunning(const GMBLBrain* coordinator)
{
    // No coordinator counts as no collection running.
    return coordinator != nullptr && coordinator->GetCollectingFlag();
}
}

GManualColumnDefPanel::~GManualColumnDefPanel() = default;

void GManualColumnDefPanel::Initialize(void* view, GColumnOptions* options)
{
    fPlatformWindow = view;
    fOptions = options;
}

// Null without a coordinator or a record, so callers test the result before using it.
GMBLSource* GManualColumnDefPanel::FindSource() const
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    return coordinator != nullptr && fOptions != nullptr ? coordinator->GetSourceByID(fOptions->sensorSourceID, false)
                                                         : nullptr;
}

// Reads fOptions without a test; SetControls calls it only after its own null check.
void GManualColumnDefPanel::FillUnitChoices()
{
    OSSetListItems(fPlatformWindow, kUnitChoiceID, fOptions->sensorUnitChoices, fOptions->units, -1);
}

// Fills the panel from the record, where later steps override earlier ones. A text whose apply
// flag is off is not written, so an undetermined value is never shown as if it were set.
void GManualColumnDefPanel::SetControls()
{
    if (fOptions == nullptr)
        return;
    void* window = fPlatformWindow;
    GMBLBrain* coordinator = GetMBLBrain(false);
    GMBLSource* source = FindSource();
    const bool collecting = CollectionRunning(coordinator);

    if (fOptions->applyName)
        OSSetControlText(window, kNameID, fOptions->name);
    if (fOptions->nameLocked)
        OSEnableControl(window, kNameID, false);
    if (fOptions->applyShortName)
        OSSetControlText(window, kShortNameID, fOptions->shortName);
    if (fOptions->applyUnits)
        OSSetControlText(window, kUnitsID, fOptions->units);

    // With unit choices the list takes the place of the text entry; the branches below show one of
    // the two and hide the other.
    const bool hasChoices = !fOptions->sensorUnitChoices.empty();
    if (fOptions->isSensorColumn)
    {
        OSSetControlText(window, kSensorNameID, fOptions->sensorName);
        OSShowControl(window, kSensorNameID, true);
        // The source is tested for null before its methods are called. Identify is offered only
        // with no collection running, a port type other than -1, a source able to identify itself
        // and no firmware update on it.
        const bool canIdentify = !collecting && source != nullptr && source->GetPortType() != -1 &&
                                 source->CanIdentify() && !source->IsUpdatingFirmware();
        OSEnableControl(window, kIdentifyID, canIdentify);
        OSShowControl(window, kUnitsSymbolID, false);
        if (!hasChoices)
        {
            OSShowControl(window, kUnitsID, true);
            // A sensor column without choices shows its units but does not let them be typed.
            OSEnableControl(window, kUnitsID, false);
            OSShowControl(window, kUnitChoiceID, false);
        }
        else
        {
            OSShowControl(window, kUnitsID, false);
            FillUnitChoices();
            OSShowControl(window, kUnitChoiceID, true);
            // Set when a sensor of this source has channel index 1 and this ID name. The unit list
            // is then locked, as it is during a collection or while any source updates its
            // firmware.
            bool wave = false;
            if (coordinator != nullptr)
                for (GMBLSensor* sensor : coordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, fOptions->sensorSourceID))
                    wave = wave || (sensor->channelIndex == 1 && sensor->sensorRecord.IDName == L"OO_WAVE");
            const bool updating = coordinator != nullptr && coordinator->IsAnySourceUpdatingFirmware();
            OSEnableControl(window, kUnitChoiceID, !collecting && !updating && !wave);
        }
        OSSetCheck(window, kLiveReadoutID, fOptions->showLiveReadout);
        OSShowControl(window, kLiveReadoutID, true);
    }
    else
    {
        OSShowControl(window, kIdentifyID, false);
        OSShowControl(window, kSensorNameID, false);
        if (!hasChoices)
        {
            OSShowControl(window, kUnitsID, true);
            OSShowControl(window, kUnitChoiceID, false);
        }
        else
        {
            OSShowControl(window, kUnitsID, false);
            OSShowControl(window, kUnitsSymbolID, false);
            FillUnitChoices();
            OSShowControl(window, kUnitChoiceID, true);
        }
        OSShowControl(window, kLiveReadoutID, false);
    }
    // Has to come after both branches above, since each of them shows a units control without
    // looking at this flag.
    if (!fOptions->unitsEditable)
        for (int id : {int(kUnitsID), int(kUnitsSymbolID), int(kUnitChoiceID), int(kUnitsLabelID)})
            OSShowControl(window, id, false);
    OSTriStateSetState(window, kProtectedID, fOptions->applyProtected, fOptions->isProtected);

    std::vector<cppstring> types = {GetStringByKey(kDataTypeKeys[0])};
    if (fOptions->timeOfDayAllowed)
        for (int row = 1; row <= 3; ++row)
            types.push_back(GetStringByKey(kDataTypeKeys[row]));
    if (!fOptions->isProtected || fOptions->userEditable)
        types.push_back(GetStringByKey(kDataTypeKeys[4]));
    OSSetListItems(window, kDataTypeID, types, cppstring(), -1);
    OSSetListSelection(window, kDataTypeID, fOptions->dataType);
    if (fOptions->isSensorColumn)
        OSEnableControl(window, kDataTypeID, false);
    FillTimeOfDayFormats(false);

    if (!fOptions->userEditable)
    {
        OSEnableControl(window, kGenerateID, false);
        OSEnableControl(window, kProtectedID, false);
    }
    std::vector<cppstring> kinds;
    // The kind texts stand one after another in the string table, so the list row equals the kind
    // number stored in generateType.
    const int firstKind = GetStringIndexByKey(L"IDSX_GENERATE_TYPE");
    for (int k = 0; k < kGenerateKindCount; ++k)
        kinds.push_back(GetStringByIndex(uint32_t(firstKind + k)));
    OSSetListItems(window, kGenerateTypeID, kinds, cppstring(), -1);
    OSSetListSelection(window, kGenerateTypeID, fOptions->generateType);
    OSTriStateSetState(window, kGenerateID, fOptions->applyGenerate, fOptions->generateValues);
    // The kind list must already have its selection, because ApplyGenerateKind reads the kind back
    // from it. The switch follows and reads the check box set just above.
    ApplyGenerateKind(true);
    ApplyGenerateSwitch();
    OSSetFocus(window, kNameID);
}

// Fills the format list from a run of the string table that starts at first and stops before last.
// Type 1 takes the date formats and type 2 the date and time formats; any other type takes the
// time formats, but the list is visible only for types 1 to 3.
void GManualColumnDefPanel::FillTimeOfDayFormats(bool selectDefault)
{
    const wchar_t* first = L"IDSX_TIME_OF_DAY_FORMAT_TIME";
    const wchar_t* last = L"IDSX_TIME_OF_DAY_FORMAT_TIME_LAST";
    if (fOptions->dataType == 1)
    {
        first = L"IDSX_TIME_OF_DAY_FORMAT_DATE";
        last = L"IDSX_TIME_OF_DAY_FORMAT_DATE_LAST";
    }
    else if (fOptions->dataType == 2)
    {
        first = L"IDSX_TIME_OF_DAY_FORMAT_DATE_AND_TIME";
        last = L"IDSX_TIME_OF_DAY_FORMAT_DATE_AND_TIME_LAST";
    }
    std::vector<cppstring> formats;
    const int end = GetStringIndexByKey(last);
    for (int index = GetStringIndexByKey(first); index < end; ++index)
        formats.push_back(GetStringByIndex(uint32_t(index)));
    // SetControls keeps the stored format; a change of type asks for the first format of the new
    // run.
    const cppstring select = selectDefault ? GetStringByKey(first) : fOptions->timeOfDayFormat;
    OSSetListItems(fPlatformWindow, kFormatID, formats, select, -1);
    const bool timeOfDay = fOptions->dataType >= 1 && fOptions->dataType <= 3;
    OSShowControl(fPlatformWindow, kFormatID, timeOfDay);
    OSShowControl(fPlatformWindow, kFormatLabelID, timeOfDay);
}

double GManualColumnDefPanel::ReadNumber(int entryID, double current) const
{
    // The text starts as the current value, which is therefore what gets parsed if the control
    // read leaves the string unchanged.
    cppstring text = ConvertRealToString(current, 3, 0);
    OSGetControlText(fPlatformWindow, entryID, &text);
    return ConvertStringToReal(text);
}

// Reads the panel into the record. Name, short name and units are read only when their apply flags
// are set, so the blank entry of an undetermined field does not replace the stored text.
void GManualColumnDefPanel::GetControls()
{
    if (fOptions == nullptr)
        return;
    void* window = fPlatformWindow;
    if (fOptions->applyName)
        OSGetControlText(window, kNameID, &fOptions->name);
    if (fOptions->applyShortName)
        OSGetControlText(window, kShortNameID, &fOptions->shortName);
    if (fOptions->applyUnits)
        OSGetControlText(window, kUnitsID, &fOptions->units);
    // Read after the text entry, so a row chosen in the list has the last word on the units.
    if (!fOptions->sensorUnitChoices.empty())
    {
        // Only a chosen row sets the units.
        int row = -1;
        OSGetListSelection(window, kUnitChoiceID, &row);
        if (row >= 0)
            OSGetControlText(window, kUnitChoiceID, &fOptions->units);
    }
    // Both start from the record, so a read that sets nothing leaves the stored state in place.
    bool determinate = fOptions->applyProtected, on = fOptions->isProtected;
    OSTriStateGetState(window, kProtectedID, &determinate, &on);
    fOptions->applyProtected = determinate;
    fOptions->isProtected = on;
    int row = fOptions->dataType;
    OSGetListSelection(window, kDataTypeID, &row);
    // A negative row means no selection and keeps the stored type.
    if (row >= 0)
        fOptions->dataType = row;
    OSGetControlText(window, kFormatID, &fOptions->timeOfDayFormat);

    OSGetCheck(window, kLiveReadoutID, &fOptions->showLiveReadout);
    determinate = fOptions->applyGenerate;
    on = fOptions->generateValues;
    OSTriStateGetState(window, kGenerateID, &determinate, &on);
    fOptions->applyGenerate = determinate;
    fOptions->generateValues = on;
    row = -1;
    OSGetListSelection(window, kGenerateTypeID, &row);
    if (row >= 0)
        fOptions->generateType = row;
    fOptions->generateStart = ReadNumber(kStartID, fOptions->generateStart);
    row = -1;
    OSGetListSelection(window, kNameStartID, &row);
    if (row >= 0)
        fOptions->generateNameStart = uint32_t(row);
    // The same entry holds the end value for kind 0 and a count for the other kinds, so
    // generateType must have been read before this point.
    if (fOptions->generateType == 0)
        fOptions->generateEnd = ReadNumber(kEndID, fOptions->generateEnd);
    else
    {
        cppstring text = ConvertLongToString(int32_t(fOptions->generateCount));
        OSGetControlText(window, kEndID, &text);
        const int32_t count = ConvertStringToInt(text);
        // Zero and negative counts become 0; a plain cast to unsigned would turn -1 into
        // 4294967295.
        fOptions->generateCount = count > 0 ? uint32_t(count) : 0;
    }
    fOptions->generateIncrement = ReadNumber(kIncrementID, fOptions->generateIncrement);
}

void GManualColumnDefPanel::OnDataTypeChanged()
{
    if (fOptions == nullptr)
        return;
    fOptions->applyDataType = true;
    int row = -1;
    OSGetListSelection(fPlatformWindow, kDataTypeID, &row);
    if (row >= 0)
        fOptions->dataType = row;
    // Selects the new type's first format, because the stored one belongs to the former type's
    // list.
    FillTimeOfDayFormats(true);
}

void GManualColumnDefPanel::OnFormatChanged()
{
    if (fOptions != nullptr)
        OSGetControlText(fPlatformWindow, kFormatID, &fOptions->timeOfDayFormat);
}

// Repeats the main checks behind the button's state, since a collection may have begun after
// SetControls enabled it. It also refuses while the source is still in its identify pause.
void GManualColumnDefPanel::OnIdentify()
{
    if (fOptions == nullptr)
        return;
    GMBLBrain* coordinator = GetMBLBrain(false);
    GMBLSource* source = FindSource();
    if (coordinator == nullptr || CollectionRunning(coordinator) || source == nullptr || source->GetPortType() == -1 ||
        source->IsInIdentifyPause())
        return;
    // The button is off while the source identifies itself and then gets its earlier state back,
    // rather than being switched on regardless.
    bool enabled = false;
    OSIsControlEnabled(fPlatformWindow, kIdentifyID, &enabled);
    OSEnableControl(fPlatformWindow, kIdentifyID, false);
    source->Identify();
    uint32_t id = source->GetID();
    coordinator->Message(kMsgStartIdentifyPause, &id);
    OSEnableControl(fPlatformWindow, kIdentifyID, enabled);
}

// Returns 0 when the record is accepted, otherwise the ID of the control that needs attention. The
// text of a rejected entry is selected whole, so that typing replaces it.
int GManualColumnDefPanel::Validate()
{
    if (fOptions == nullptr)
        return 0;
    switch (fOptions->Validate())
    {
    case GColumnOptions::kValid:
        return 0;
    case GColumnOptions::kNameError:
        SelectWholeText(fPlatformWindow, kNameID);
        return kNameID;
    case GColumnOptions::kShortNameDeclined:
        SelectWholeText(fPlatformWindow, kShortNameID);
        return kShortNameID;
    case GColumnOptions::kBadIncrement:
        SelectWholeText(fPlatformWindow, kIncrementID);
        return kIncrementID;
    // Too many cells is reported at the start entry together with a bad start, while a bad fill
    // count goes to the end entry, which holds the count.
    case GColumnOptions::kBadStart:
    case GColumnOptions::kTooManyCells:
        SelectWholeText(fPlatformWindow, kStartID);
        return kStartID;
    case GColumnOptions::kBadEnd:
    case GColumnOptions::kBadFill:
        SelectWholeText(fPlatformWindow, kEndID);
        return kEndID;
    case GColumnOptions::kReplaceDeclined:
        // Declining the replacement turns generation off in the panel. The record's generateValues
        // is not changed here; it follows when GetControls next reads the box.
        OSSetCheck(fPlatformWindow, kGenerateID, false);
        ApplyGenerateSwitch();
        return kGenerateID;
    default:
        return 0;
    }
}

void GManualColumnDefPanel::OnHelp()
{
    const bool editing = fOptions != nullptr && fOptions->editExisting;
    OSDisplayHTMLHelpPage(editing ? kEditHelpPage : kNewHelpPage);
}

void GManualColumnDefPanel::ShowInsertSymbolButton(int editID)
{
    // An entry without a symbol button gives 0, and nothing is shown or enabled.
    if (const int button = SymbolButtonOf(editID))
    {
        OSShowControl(fPlatformWindow, button, true);
        OSEnableControl(fPlatformWindow, button, true);
    }
}

void GManualColumnDefPanel::HideInsertSymbolButton(int editID)
{
    if (const int button = SymbolButtonOf(editID))
        OSShowControl(fPlatformWindow, button, false);
}

void GManualColumnDefPanel::OnProtectedClicked()
{
    if (fOptions == nullptr)
        return;
    OSTriStateOnClick(fPlatformWindow, kProtectedID, nullptr);
    // A click is a definite choice, so the setting now applies even if it began undetermined.
    fOptions->applyProtected = true;
}

void GManualColumnDefPanel::OnGenerateClicked()
{
    if (fOptions == nullptr)
        return;
    OSTriStateOnClick(fPlatformWindow, kGenerateID, nullptr);
    fOptions->applyGenerate = true;
    // Runs after the click has been handled, because it reads the box's new state.
    ApplyGenerateSwitch();
}

// Enables or disables all the generate controls, including those hidden for the current kind, so
// that a later change of kind shows them in the right state.
void GManualColumnDefPanel::ApplyGenerateSwitch()
{
    bool on = false;
    OSGetCheck(fPlatformWindow, kGenerateID, &on);
    for (int id : {int(kGenerateTypeID), int(kStartLabelID), int(kEndLabelID), int(kIncrementLabelID), int(kStartID),
                   int(kEndID), int(kIncrementID), int(kNameStartID), int(kCountLabelID), int(kCountID)})
        OSEnableControl(fPlatformWindow, id, on);
    ShowSequenceCount();
}

// Counts from the record, not from the entries, so a typed value has to be stored first, as
// OnGenerateValueChanged does. Only kind 0 is a sequence with start, end and increment; the other
// kinds return at once.
void GManualColumnDefPanel::ShowSequenceCount()
{
    if (fOptions == nullptr || fOptions->generateType != 0)
        return;
    const uint32_t count =
        GetNumberOfSequenceValues(fOptions->generateStart, fOptions->generateEnd, fOptions->generateIncrement);
    OSSetControlText(fPlatformWindow, kCountID, ConvertLongToString(int32_t(count)));
    OSShowControl(fPlatformWindow, kCountID, true);
}

void GManualColumnDefPanel::OnGenerateValueChanged(int entryID)
{
    if (fOptions == nullptr)
        return;
    if (entryID == kStartID)
        fOptions->generateStart = ReadNumber(kStartID, fOptions->generateStart);
    else if (entryID == kEndID)
        fOptions->generateEnd = ReadNumber(kEndID, fOptions->generateEnd);
    else if (entryID == kIncrementID)
        fOptions->generateIncrement = ReadNumber(kIncrementID, fOptions->generateIncrement);
    ShowSequenceCount();
}

void GManualColumnDefPanel::OnGenerateTypeChanged() { ApplyGenerateKind(false); }

// Hides all the generate entries and then shows those of the chosen kind, so nothing of the former
// kind stays visible. With fromRecord true the name kinds keep the stored count and first name;
// with false they begin afresh, so month names start at row 0 with a count of 12.
void GManualColumnDefPanel::ApplyGenerateKind(bool fromRecord)
{
    if (fOptions == nullptr)
        return;
    void* window = fPlatformWindow;
    int row = -1;
    OSGetListSelection(window, kGenerateTypeID, &row);
    // Without a selected row the kind already in the record stands.
    if (row >= 0)
        fOptions->generateType = row;
    for (int id : {int(kStartLabelID), int(kEndLabelID), int(kIncrementLabelID), int(kStartID), int(kEndID),
                   int(kIncrementID), int(kNameStartID), int(kCountLabelID), int(kCountID)})
        OSShowControl(window, id, false);
    const int32_t kind = fOptions->generateType;
    const wchar_t* key = nullptr;
    uint32_t names = 0;
    if (kind == 0)
    {
        OSSetControlText(window, kStartLabelID, GetStringByKey(L"IDSX_GENERATE_START"));
        OSSetControlText(window, kEndLabelID, GetStringByKey(L"IDSX_GENERATE_END"));
        OSSetControlText(window, kStartID, ConvertRealToString(fOptions->generateStart, 3, 0));
        OSSetControlText(window, kEndID, ConvertRealToString(fOptions->generateEnd, 3, 0));
        OSSetControlText(window, kIncrementID, ConvertRealToString(fOptions->generateIncrement, 3, 0));
        for (int id : {int(kStartLabelID), int(kEndLabelID), int(kIncrementLabelID), int(kStartID), int(kEndID),
                       int(kIncrementID), int(kCountLabelID), int(kCountID)})
            OSShowControl(window, id, true);
        ShowSequenceCount();
    }
    else if (kind == 1)
    {
        OSSetControlText(window, kStartLabelID, GetStringByKey(L"IDSX_GENERATE_FILL_WITH"));
        OSSetControlText(window, kEndLabelID, GetStringByKey(L"IDSX_GENERATE_NUMBER"));
        // Kinds 0 and 1 share generateStart, so the start of a sequence carries over as the fill
        // value.
        OSSetControlText(window, kStartID, ConvertRealToString(fOptions->generateStart, 3, 0));
        OSSetControlText(window, kEndID, ConvertLongToString(int32_t(fOptions->generateCount)));
        for (int id : {int(kStartLabelID), int(kEndLabelID), int(kStartID), int(kEndID)})
            OSShowControl(window, id, true);
    }
    else if (ColumnNameTable(kind, &key, &names))
    {
        uint32_t number = names;
        uint32_t firstName = 0;
        if (fromRecord)
        {
            // A stored count of 0 stands for none given and becomes the full table: 12 for months,
            // 7 for weekdays.
            number = fOptions->generateCount != 0 ? fOptions->generateCount : names;
            firstName = fOptions->generateNameStart;
        }
        std::vector<cppstring> texts;
        // The names follow their first key in the string table, so the index of that key plus i
        // reaches each of them.
        const int first = GetStringIndexByKey(key);
        for (uint32_t i = 0; i < names; ++i)
            texts.push_back(GetStringByIndex(uint32_t(first) + i));
        OSSetControlText(window, kStartLabelID, GetStringByKey(L"IDSX_GENERATE_START"));
        OSSetListItems(window, kNameStartID, texts, cppstring(), -1);
        OSSetListSelection(window, kNameStartID, int(firstName));
        // Reads back the row the list really holds, so after a change of kind the record gets the
        // new first name as well. No selection leaves the stored value alone.
        int chosen = -1;
        OSGetListSelection(window, kNameStartID, &chosen);
        if (chosen >= 0)
            fOptions->generateNameStart = uint32_t(chosen);
        OSSetControlText(window, kEndLabelID, GetStringByKey(L"IDSX_GENERATE_NUMBER"));
        OSSetControlText(window, kEndID, ConvertLongToString(int32_t(number)));
        for (int id : {int(kStartLabelID), int(kNameStartID), int(kEndLabelID), int(kEndID)})
            OSShowControl(window, id, true);
    }
}
