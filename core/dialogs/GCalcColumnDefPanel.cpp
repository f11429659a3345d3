/*
 * Edits the definition of a calculated column: its names, units, equation and destination data
 * set. SetControls copies the options into the view, the change handlers mark which fields apply,
 * and GetControls copies just those fields back. Validate checks the options and not the view, so
 * GetControls has to run before it. The three floating menus insert text into the equation; each
 * has a popup method and a choice method that must number the items alike.
 */
#include "core/dialogs/GCalcColumnDefPanel.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/data/GCalcColumnOptions.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/math/GMathEngine.h"
#include "core/objects/GMessages.h"
#include "core/resources/GHelpPages.h"
#include "core/sources/GCalcColumnChecks.h"

namespace
{
const char kCalcColumnDefPanelFile[] = "GCalcColumnDefPanel";

bool IsSubmenuHeader(const cppstring& text, const cppstring& marker)
{
    // An empty marker is ruled out first, because searching for an empty text succeeds at position
    // 0 and would make every entry a header.
    return !marker.empty() && text.find(marker) != cppstring::npos;
}

// Points at the document's own list, not a copy, so fetch it anew for each use. Null when there is
// no application brain or no document.
const std::vector<GUserParameter>* DefPanelParameters()
{
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    return document != nullptr ? &document->UserParameters : nullptr;
}
}

GCalcColumnDefPanel::GCalcColumnDefPanel(void* view, GCalcColumnOptions* options) : fOptions(options)
{
    fPlatformWindow = view;
}

GCalcColumnDefPanel::~GCalcColumnDefPanel() = default;

void GCalcColumnDefPanel::SetControls()
{
    if (fOptions == nullptr)
        return;
    void* w = fPlatformWindow;
    GCalcColumnOptions& o = *fOptions;
    // A field whose apply flag is off is left unfilled, so its stored value is not presented as
    // one that will be applied.
    if (o.applyName)
        OSSetControlText(w, kNameID, o.name);
    if (o.nameLocked)
        OSEnableControl(w, kNameID, false);
    if (o.applyShortName)
        OSSetControlText(w, kShortNameID, o.shortName);
    if (o.applyUnits)
        OSSetControlText(w, kUnitsID, o.units);
    if (o.applyEquation)
        OSSetControlText(w, kEquationID, o.equation);

    OSTriStateSetState(w, kShowLiveReadoutID, o.applyShowLiveReadout, o.showLiveReadout);
    // The live readout choice has no meaning for a column that does not depend on sensors, so it
    // is hidden; GetControls then skips it as well.
    OSShowControl(w, kShowLiveReadoutID, !o.independentOfSensors);

    // An existing column already has its data set, so the destination controls are disabled and
    // the list is not filled.
    if (o.editExisting)
    {
        for (int id : {int(kDestinationID), int(kDestinationCaptionID), int(kSimilarDataSetsID)})
            OSEnableControl(w, id, false);
        return;
    }
    OSAssert(!o.dataSetIDs.empty(), kCalcColumnDefPanelFile, "SetControls", __LINE__);
    if (o.dataSetIDs.empty())
        return;
    GDataWorld* world = GetRequiredAccessToDataWorld();
    std::vector<cppstring> names;
    int position = -1;
    for (size_t i = 0; i < o.dataSetIDs.size(); ++i)
    {
        GDataSet* dataSet = world != nullptr ? world->GetDataSetByID(o.dataSetIDs[i]) : nullptr;
        OSAssert(dataSet != nullptr, kCalcColumnDefPanelFile, "SetControls", __LINE__);
        // A data set that cannot be found still gets an empty name, so the rows stay in step with
        // dataSetIDs.
        names.push_back(dataSet != nullptr ? dataSet->GetName() : cppstring());
        if (position < 0 && o.dataSetIDs[i] == o.targetDataSetID)
            position = int(i);
    }
    // With IDs 4, 7 and 9, a target of 7 selects row 1. A target of 5 is not in the list, so row 0
    // is selected and the target becomes 4, keeping options and view in agreement.
    if (position < 0)
    {
        position = 0;
        o.targetDataSetID = o.dataSetIDs.front();
    }
    OSSetListItems(w, kDestinationID, names, cppstring(), position);
    OSSetListSelection(w, kDestinationID, position);
    OSTriStateSetState(w, kSimilarDataSetsID, true, true);
}

void GCalcColumnDefPanel::GetControls()
{
    if (fOptions == nullptr)
        return;
    void* w = fPlatformWindow;
    GCalcColumnOptions& o = *fOptions;
    // Only fields marked as applying are read; the others keep the value they had in the options.
    if (o.applyName)
        OSGetControlText(w, kNameID, &o.name);
    if (o.applyShortName)
        OSGetControlText(w, kShortNameID, &o.shortName);
    if (o.applyUnits)
        OSGetControlText(w, kUnitsID, &o.units);
    if (o.applyEquation)
        OSGetControlText(w, kEquationID, &o.equation);
    if (!o.independentOfSensors)
        OSTriStateGetState(w, kShowLiveReadoutID, &o.applyShowLiveReadout, &o.showLiveReadout);
    if (o.editExisting)
        return;
    // Takes the destination from the view once more, so the target is right even if no change of
    // the list was reported.
    OnDestinationDataSet();
    bool determinate = true;
    OSTriStateGetState(w, kSimilarDataSetsID, &determinate, &o.addToSimilarDataSets);
}

void GCalcColumnDefPanel::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }

void GCalcColumnDefPanel::OnNameChanged()
{
    // Without this flag GetControls would ignore the name that was typed.
    if (fOptions != nullptr)
        fOptions->applyName = true;
}

void GCalcColumnDefPanel::OnShortNameChanged()
{
    if (fOptions != nullptr)
        fOptions->applyShortName = true;
}

void GCalcColumnDefPanel::OnUnitsChanged()
{
    if (fOptions != nullptr)
        fOptions->applyUnits = true;
}

void GCalcColumnDefPanel::OnEquationChanged()
{
    if (fOptions == nullptr)
        return;
    fOptions->applyEquation = true;
    cppstring equation;
    OSGetControlText(fPlatformWindow, kEquationID, &equation);
    // The equation decides whether a live readout can be offered, so the checkbox appears or
    // disappears as the equation is edited.
    fOptions->independentOfSensors = !IsShowShowLiveReadoutControl(equation);
    OSShowControl(fPlatformWindow, kShowLiveReadoutID, !fOptions->independentOfSensors);
    FocusEquation();
}

void GCalcColumnDefPanel::FocusEquation()
{
    bool hasFocus = false;
    OSControlHasFocus(fPlatformWindow, kEquationID, &hasFocus);
    // The focus is set only when it is elsewhere, which leaves an equation entry already in use
    // undisturbed.
    if (!hasFocus)
        OSSetFocus(fPlatformWindow, kEquationID);
}

void GCalcColumnDefPanel::ReplaceEquationSelection(const cppstring& text)
{
    InsertTextAtCursor(fPlatformWindow, kEquationID, text);
}

std::vector<cppstring> GCalcColumnDefPanel::GetFunctionMenuEntries()
{
    std::vector<cppstring> entries;
    const int32_t first = GetStringIndexByKey(L"IDSX_FIRST_CALC_COLUMN_FUNCTION");
    const int32_t last = GetStringIndexByKey(L"IDSX_CALC_COLUMN_FUNCTION_LAST");
    // The menu is the run of strings strictly between two marker strings in the string table. If
    // the markers have indices 100 and 104, the entries are 101, 102 and 103, so a function added
    // between them appears without a change here.
    for (int32_t index = first + 1; index < last; ++index)
        entries.push_back(GetStringByIndex(uint32_t(index)));
    return entries;
}

void GCalcColumnDefPanel::PopupFunctionMenu(int32_t x, int32_t y)
{
    OSBuildFloatingMenu(fPlatformWindow, GetFunctionMenuEntries(), kFirstFunctionItem, x, y, kFunctionMenuID, 0, 0);
    if (fOptions != nullptr)
        fOptions->applyEquation = true;
}

void GCalcColumnDefPanel::HandleFunctionMenuChoice(int32_t item)
{
    if (fOptions == nullptr)
        return;
    const cppstring marker = GetStringByKey(L"IDSX_FLOATING_MENU_SPECIAL_CHAR");
    const int32_t first = GetStringIndexByKey(L"IDSX_FIRST_CALC_COLUMN_FUNCTION");
    const int32_t last = GetStringIndexByKey(L"IDSX_CALC_COLUMN_FUNCTION_LAST");
    // Finds the string by counting as the menu does: submenu headers take no item number. For a
    // function, a header and another function, the two functions are kFirstFunctionItem and
    // kFirstFunctionItem + 1.
    int32_t number = kFirstFunctionItem;
    int32_t chosen = -1;
    for (int32_t index = first + 1; index < last && chosen < 0; ++index)
    {
        if (IsSubmenuHeader(GetStringByIndex(uint32_t(index)), marker))
            continue;
        if (number == item)
            chosen = index;
        ++number;
    }
    // An item number past the last function matches nothing and leaves the equation alone.
    if (chosen < 0)
        return;
    const cppstring text =
        GetStringByIndex(uint32_t(chosen)) + GetStringByKey(L"IDSX_LPAREN") + GetStringByKey(L"IDSX_RPAREN");
    FocusEquation();
    InsertTextAtCursor(fPlatformWindow, kEquationID, text);
    int start = 0, end = 0;
    OSGetEditSelection(fPlatformWindow, kEquationID, &start, &end);
    // Moves the cursor back between the parentheses, ready for the argument. After a
    // five-character "abs()" inserted at the start, the cursor goes from 5 to 4. The outer max
    // keeps it from going below 0.
    const int cursor = std::max(0, std::max(start, end) - 1);
    OSSetEditSelection(fPlatformWindow, kEquationID, cursor, cursor);
    // The choice also sets how the column is displayed: the integer function gets decimal
    // precision 0, any other function precision 3.
    if (chosen == GetStringIndexByKey(L"IDSX_CALC_COLUMN_FUNCTION_integer"))
    {
        fOptions->display.precisionDecimal = true;
        fOptions->display.precision = 0;
    }
    else
        fOptions->display.precision = 3;
}

void GCalcColumnDefPanel::PopupConstantsMenu(int32_t x, int32_t y)
{
    // The edit command must stay first, because HandleConstantsMenuChoice treats the first item
    // number as that command and counts constants from the next.
    std::vector<cppstring> items = {GetStringByKey(L"IDSX_EDIT_CONSTANTS")};
    GetMathConstantStrings(&items, cppstring());
    OSBuildFloatingMenu(fPlatformWindow, items, kFirstConstantItem, x, y, kConstantsMenuID, 0, 0);
    if (fOptions != nullptr)
        fOptions->applyEquation = true;
}

void GCalcColumnDefPanel::HandleConstantsMenuChoice(int32_t item)
{
    if (item == kFirstConstantItem)
    {
        MessageToAppBrain(kMsgEditUserParameters, nullptr);
        return;
    }
    const std::vector<GUserParameter>* parameters = DefPanelParameters();
    // Item kFirstConstantItem + 3 is position 2. This relies on the menu listing the constants in
    // the order of the document's parameters.
    const int32_t position = item - (kFirstConstantItem + 1);
    // The range is checked because the parameters are read afresh here and not remembered from
    // when the menu was built.
    if (parameters == nullptr || position < 0 || size_t(position) >= parameters->size())
        return;
    ReplaceEquationSelection((*parameters)[size_t(position)].Name);
    FocusEquation();
    if (fOptions != nullptr)
        fOptions->applyEquation = true;
}

std::vector<cppstring> GCalcColumnDefPanel::ColumnNameItems() const
{
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    if (world == nullptr || fOptions == nullptr)
        return {};
    GDataSet* dataSet = world->GetDataSetByID(fOptions->targetDataSetID);
    // If the target data set cannot be found, the one holding the first listed column stands in.
    // With neither, the menu has no column names.
    if (dataSet == nullptr && !fOptions->columnIDs.empty())
        dataSet = world->GetParentDataSet(fOptions->columnIDs.front());
    return dataSet != nullptr ? dataSet->GetColumnNames(false, false) : std::vector<cppstring>();
}

void GCalcColumnDefPanel::PopupColumnNamesMenu(int32_t x, int32_t y)
{
    std::vector<cppstring> items = ColumnNameItems();
    // The chooser command comes right after the names, so its position equals the number of names;
    // HandleColumnNameChoice tests for exactly that.
    items.push_back(GetStringByKey(L"IDSX_EXACT_COLUMN_NAMES"));
    OSBuildFloatingMenu(fPlatformWindow, items, kFirstColumnNameItem, x, y, kColumnNamesMenuID, 0, 0);
    if (fOptions != nullptr)
        fOptions->applyEquation = true;
}

void GCalcColumnDefPanel::HandleColumnNameChoice(int32_t item)
{
    if (fOptions == nullptr)
        return;
    void* w = fPlatformWindow;
    int start = 0, end = 0;
    // Taken before the chooser can open, since that dialog may move the focus and lose the
    // selection to be replaced.
    OSGetEditSelection(w, kEquationID, &start, &end);
    const std::vector<cppstring> names = ColumnNameItems();
    const int32_t k = item - kFirstColumnNameItem;
    cppstring chosen;
    bool fromChooser = false;
    // With three names, positions 0 to 2 are names and 3 opens the chooser; anything else inserts
    // nothing.
    if (k >= 0 && size_t(k) < names.size())
        chosen = names[size_t(k)];
    else if (k >= 0 && size_t(k) == names.size())
    {
        std::vector<cppstring> full = GetColumnNames(fOptions->columnIDs, std::vector<uint32_t>(fOptions->dataSetIDs));
        std::vector<int32_t> indices;
        if (OSSelectNamesDialog(full, kExactColumnHelpPage, true, GetStringByKey(L"IDSX_CHOOSE_DIALOG_TITLE"),
                                GetStringByKey(L"IDSX_CALC_COLUMN_EXACT_COLUMN_INSTRUCTIONS"), &indices, nullptr) &&
            !full.empty())
        {
            chosen = full.front();
            fromChooser = true;
        }
    }
    if (!chosen.empty())
    {
        if (fromChooser)
        {
            OSSetFocus(w, kEquationID);
            OSSetEditSelection(w, kEquationID, start, end);
        }
        // Column names stand in double quotes in an equation.
        ReplaceEquationSelection(L"\"" + chosen + L"\"");
    }
    FocusEquation();
    fOptions->applyEquation = true;
}

void GCalcColumnDefPanel::OnDestinationDataSet()
{
    if (fOptions == nullptr)
        return;
    cppstring name;
    OSGetControlText(fPlatformWindow, kDestinationID, &name);
    // An empty destination text, as when the list was never filled, leaves the target as it was.
    if (name.empty())
        return;
    GApplicationBrain* brain = GetAppBrain();
    OSAssert(brain != nullptr && brain->GetDataWorld() != nullptr, kCalcColumnDefPanelFile, "OnDestinationDataSet", __LINE__);
    if (brain != nullptr && brain->GetDataWorld() != nullptr)
        fOptions->targetDataSetID = brain->GetDataWorld()->GetDataSetID(name);
}

std::vector<uint32_t> GCalcColumnDefPanel::GetDataSetIDs() const
{
    return fOptions != nullptr ? fOptions->dataSetIDs : std::vector<uint32_t>();
}

// Returns 0 when the options pass, else the ID of the control to correct.
int32_t GCalcColumnDefPanel::Validate()
{
    if (fOptions == nullptr)
        return 0;
    int control = 0;
    switch (ValidateCalcColumnMultiDlgOptions(*fOptions))
    {
    case kCalcColumnNameError:
        control = kNameID;
        break;
    case kCalcColumnShortNameDeclined:
        control = kShortNameID;
        break;
    case kCalcColumnEquationError:
        control = kEquationID;
        break;
    default:
        return 0;
    }
    cppstring text;
    OSGetControlText(fPlatformWindow, control, &text);
    // The whole text is selected so that typing replaces the rejected entry at once.
    OSSetEditSelection(fPlatformWindow, control, 0, int(text.size()));
    return control;
}
