/*
 * Edits a rule record that compares a sensor column with a threshold and names an output line. The
 * threshold is either a typed number or the value of one of the document's user parameters.
 * Initialize fills the controls and remembers the column ID behind each combo row; the handlers
 * keep units, radio groups and greyed controls in step. OnOK turns rows back into IDs, names and
 * values, and refuses an enabled rule that has no usable threshold.
 */
#include "core/dialogs/GDigitalOutDlg.h"

#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/devices/GMBLPRXSource.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GStdObject.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GHelpPages.h"

namespace
{
// Points at the document's own list, or is null without a document. Callers fetch it afresh each
// time and index it by combo row, so the combo must list the parameters in this same order.
const std::vector<GUserParameter>* DigitalOutParameters()
{
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    return document != nullptr ? &document->UserParameters : nullptr;
}

bool DigitalOutChecked(void* window, int id)
{
    bool checked = false;
    OSGetCheck(window, id, &checked);
    return checked;
}

GDataSet* DigitalOutLatestDataSet()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    return coordinator != nullptr ? coordinator->FindOrCreateLatestDataSet() : nullptr;
}
}   // namespace

GDigitalOutDlg::~GDigitalOutDlg() = default;

// Collects the consecutive string table entries from the first key up to, but not including, the
// end key: indexes 10 and 14 would give four lines, rows 0 to 3. A negative first index gives an
// empty list.
std::vector<cppstring> GDigitalOutDlg::LineTexts()
{
    std::vector<cppstring> lines;
    const int32_t first = GetStringIndexByKey(L"IDSX_PRX_1");
    const int32_t end = GetStringIndexByKey(L"IDSX_LAST_PRX_VALUE");
    const cppstring marker = GetStringByKey(L"IDSX_SPECIAL_PRX_CHAR");
    for (int32_t index = first; first >= 0 && index < end; ++index)
    {
        cppstring text = GetStringByIndex(uint32_t(index));
        // An empty marker must be skipped: find would report it at position 0 and the whole text
        // would be erased. Otherwise the text is cut from the marker onward.
        const size_t at = marker.empty() ? cppstring::npos : text.find(marker);
        if (at != cppstring::npos)
            text.erase(at);
        // A text is added even if the cut leaves it empty, because the record stores the line as
        // its row number.
        lines.push_back(text);
    }
    return lines;
}

// With a null record the controls are left unfilled, and OnOK later returns false.
void GDigitalOutDlg::Initialize(void* window, GMBLPRXSourceRecord* record)
{
    fPlatformWindow = window;
    fRecord = record;
    fComparisonIDs = {kGreaterThanRadioID, kLessThanRadioID};
    fThresholdIDs = {kUseValueRadioID, kUseParameterRadioID};
    if (fRecord == nullptr)
        return;
    OSSetCheck(fPlatformWindow, kTurnOnCheckID, fRecord->enabled);

    std::vector<cppstring> names;
    int position = -1;
    // Cleared first, so that a repeated call does not leave old IDs in front of the new ones.
    fColumnIDs.clear();
    if (GDataSet* latest = DigitalOutLatestDataSet())
        for (uint32_t id : latest->GetColumnIDs(true))
            if (GColumn* column = latest->GetColumn(id))
            {
                // The size before the push is the row this column is about to get. Once a match is
                // found, later ones are ignored.
                if (id == fRecord->objectID && position < 0)
                    position = int(names.size());
                names.push_back(column->GetName());
                // Names and IDs grow together, and a column that cannot be fetched is skipped in
                // both. This keeps row n of the combo matched to fColumnIDs[n].
                fColumnIDs.push_back(id);
            }
    // If the recorded column is not in the data set, the second column is offered, or row 0 when
    // there are fewer than two.
    if (position < 0)
        position = names.size() >= 2 ? 1 : 0;
    // Selected by its text: of two columns of one name, the first's row.
    OSSetListItems(fPlatformWindow, kColumnComboID, names,
                   names.empty() ? cppstring() : names[size_t(position)], position);

    OSSetCheck(fPlatformWindow, kGreaterThanRadioID, fRecord->above);
    OSSetCheck(fPlatformWindow, kLessThanRadioID, !fRecord->above);
    OSSetCheck(fPlatformWindow, kUseValueRadioID, !fRecord->useConstant);
    OSSetCheck(fPlatformWindow, kUseParameterRadioID, fRecord->useConstant);
    fNumbers.Write(fPlatformWindow, kValueEditID, fRecord->value);

    std::vector<cppstring> parameters;
    const int row = GetMathConstantStrings(&parameters, fRecord->constantName);
    // The edit entry comes after the parameters, so its row lies past the end of the document's
    // list. With three parameters, rows 0 to 2 choose one and row 3 opens the editor.
    parameters.push_back(GetStringByKey(L"IDSX_EDIT_CONSTANTS_COMBO"));
    OSSetListItems(fPlatformWindow, kParameterComboID, parameters, cppstring(), row < 0 ? 0 : row);
    OSSetListSelection(fPlatformWindow, kParameterComboID, row < 0 ? 0 : row);

    const std::vector<cppstring> lines = LineTexts();
    fLineCount = lines.size();
    const int32_t line = fRecord->lineIndex;
    // A stored index outside the list falls back to the first line: with four lines, 3 is kept,
    // while 4 or -1 becomes 0.
    const int lineRow = line >= 0 && size_t(line) < lines.size() ? int(line) : 0;
    OSSetListItems(fPlatformWindow, kLineComboID, lines, cppstring(), lineRow);
    OSSetListSelection(fPlatformWindow, kLineComboID, lineRow);

    // Both calls read the controls back, so they must follow the filling of the check box, radio
    // buttons and column combo.
    EnableControls();
    OnSensors();
}

// Works from what the controls show, not from the record, so callers change the check or radio
// buttons first. With the rule on and a parameter chosen, the value field is greyed and the
// parameter combo is live; with the rule off, both are greyed.
void GDigitalOutDlg::EnableControls()
{
    // Without a column to watch the rule cannot be turned on.
    const bool columns = !fColumnIDs.empty();
    OSEnableControl(fPlatformWindow, kTurnOnCheckID, columns);
    const bool on = columns && DigitalOutChecked(fPlatformWindow, kTurnOnCheckID);
    for (int id : {kColumnComboID, kGreaterThanRadioID, kLessThanRadioID, kUseValueRadioID, kUseParameterRadioID,
                   kLineComboID, kUnitsLabelID, kLinesLabelID, kIsLabelID})
        OSEnableControl(fPlatformWindow, id, on);
    const bool number = DigitalOutChecked(fPlatformWindow, kUseValueRadioID);
    OSEnableControl(fPlatformWindow, kValueEditID, on && number);
    OSEnableControl(fPlatformWindow, kParameterComboID, on && !number);
}

void GDigitalOutDlg::OnSensors()
{
    const int row = GetListSelectionRow(fPlatformWindow, kColumnComboID);
    cppstring units;
    // No selection, or an ID that no longer leads to a column, leaves the units empty and so
    // clears the label.
    if (row >= 0 && size_t(row) < fColumnIDs.size())
        if (auto* column = dynamic_cast<GColumn*>(FindObjectByID(fColumnIDs[size_t(row)])))
            units = column->GetUnits();
    OSSetControlText(fPlatformWindow, kUnitsLabelID, units);
}

void GDigitalOutDlg::OnConstantCombo()
{
    if (fRecord == nullptr)
        return;
    const int row = GetListSelectionRow(fPlatformWindow, kParameterComboID);
    const std::vector<GUserParameter>* parameters = DigitalOutParameters();
    // A parameter row shows its value in the edit field and puts its name into the record at once,
    // before OK. The edit entry, no selection or a missing document falls through to
    // BrowseConstants.
    if (row >= 0 && parameters != nullptr && size_t(row) < parameters->size())
    {
        const GUserParameter& parameter = (*parameters)[size_t(row)];
        fNumbers.Write(fPlatformWindow, kValueEditID, parameter.Value);
        fRecord->constantName = parameter.Name;
        return;
    }
    BrowseConstants(fPlatformWindow, kParameterComboID, kValueEditID, fRecord->constantName);
}

void GDigitalOutDlg::OnGreaterThan() { SetRadioButtonGroup(fPlatformWindow, fComparisonIDs, kGreaterThanRadioID); }

void GDigitalOutDlg::OnLessThan() { SetRadioButtonGroup(fPlatformWindow, fComparisonIDs, kLessThanRadioID); }

void GDigitalOutDlg::OnUseValue()
{
    SetRadioButtonGroup(fPlatformWindow, fThresholdIDs, kUseValueRadioID);
    EnableControls();
}

void GDigitalOutDlg::OnUseConstant()
{
    SetRadioButtonGroup(fPlatformWindow, fThresholdIDs, kUseParameterRadioID);
    // Applies the row already selected, so the value field matches the parameter without a further
    // click. If that row is the edit entry, as when there are no parameters, this goes straight to
    // BrowseConstants.
    OnConstantCombo();
    EnableControls();
}

// Reports the problem and moves the focus to the control to correct. Its result is false so that
// OnOK can return it directly and keep the dialog open.
bool GDigitalOutDlg::Refuse(const wchar_t* key, int focusID)
{
    MessageBox(GetStringByKey(key));
    OSSetFocus(fPlatformWindow, focusID);
    if (focusID == kValueEditID)
        OSSetEditSelection(fPlatformWindow, focusID, 0, -1);
    return false;
}

// Fields are stored as they are read, so a refusal leaves them changed in the record. Both
// refusals apply to an enabled rule; one that is turned off can be stored with an incomplete
// threshold.
bool GDigitalOutDlg::OnOK()
{
    if (fRecord == nullptr)
        return false;
    fRecord->enabled = !fColumnIDs.empty() && DigitalOutChecked(fPlatformWindow, kTurnOnCheckID);
    const int columnRow = GetListSelectionRow(fPlatformWindow, kColumnComboID);
    // Without a valid row the record keeps its former column.
    if (columnRow >= 0 && size_t(columnRow) < fColumnIDs.size())
        fRecord->objectID = fColumnIDs[size_t(columnRow)];
    fRecord->above = DigitalOutChecked(fPlatformWindow, kGreaterThanRadioID);
    fRecord->useConstant = DigitalOutChecked(fPlatformWindow, kUseParameterRadioID);
    // Read in either mode; when a parameter is chosen, its own value replaces this one below.
    fRecord->value = fNumbers.Read(fPlatformWindow, kValueEditID);
    // Only a row of the line list: another opens on the first.
    const int lineRow = GetListSelectionRow(fPlatformWindow, kLineComboID, 0);
    fRecord->lineIndex = lineRow >= 0 && size_t(lineRow) < fLineCount ? int32_t(lineRow) : 0;
    if (fRecord->useConstant)
    {
        const int row = GetListSelectionRow(fPlatformWindow, kParameterComboID);
        const std::vector<GUserParameter>* parameters = DigitalOutParameters();
        // The edit entry fails this test, as its row equals the number of parameters. An enabled
        // rule is then refused, while a disabled one keeps its earlier name and the number from
        // the edit field.
        if (row >= 0 && parameters != nullptr && size_t(row) < parameters->size())
        {
            fRecord->constantName = (*parameters)[size_t(row)].Name;
            fRecord->value = (*parameters)[size_t(row)].Value;
        }
        else if (fRecord->enabled)
            return Refuse(L"IDSX_DIGITAL_OUT_NO_PARAMETER", kParameterComboID);
    }
    else if (fRecord->enabled && !std::isfinite(fRecord->value))
        return Refuse(L"IDSX_DIGITAL_OUT_BAD_VALUE", kValueEditID);
    return true;
}

void GDigitalOutDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }
