/*
 * Shows a temperature entry beside a units list and runs them as a modal dialog. Edits of the
 * entry and the OK button lead to the logic, which gets the record at the end of construction.
 * OSSetTemperatureDialog writes the record's values into the GShownDialog, then runs the view, or
 * without a main window leaves the answer to EditCopyByAnswer and the registered editor.
 */
#include "gui/dialogs/LXSetTemperatureDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GHelpPages.h"
#include "gui/shell/LXMainWindow.h"

using TemperatureIds = GSetTemperatureDlg;

LXSetTemperatureDlg::LXSetTemperatureDlg(SetTemperatureRecord* record) : LXDialog(true), fCaption("Temperature:")
{
    get_vbox()->pack_start(fFixed);
    set_title("Set Temperature");
    fFixed.set_size_request(362, 54);

    PlaceCaption(fFixed, fCaption, 6, 20, 104, 16, true);
    fTemperatureEdit.set_activates_default(true);
    Place(fFixed, fTemperatureEdit, 114, 14, 92, 28);
    RegisterControl(TemperatureIds::kTemperatureEditID, fTemperatureEdit);
    Place(fFixed, fUnitsCombo, 210, 14, 138, 28);
    RegisterControl(TemperatureIds::kUnitsComboID, fUnitsCombo);

    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); },
                       [] { OSDisplayHTMLHelpPage(TemperatureIds::kHelpPage); });
    // The units list is registered but has no signal connected here; only edits of the number are
    // forwarded.
    fTemperatureEdit.signal_changed().connect(Forward(fLogic, &TemperatureIds::OnTemperatureChanged));
    show_all_children();
    // Initialize needs the finished view: controls registered, standard buttons added and signals
    // connected.
    fLogic.Initialize(GetPlatformWindow(), record);
}

LXSetTemperatureDlg::~LXSetTemperatureDlg() = default;

namespace
{
GSetTemperatureDialogEditor gSetTemperatureEditor;
}

// Replaces the editor set before; only the path without a main window uses it.
void SetTemperatureDialogEditor(GSetTemperatureDialogEditor editor) { gSetTemperatureEditor = std::move(editor); }

bool OSSetTemperatureDialog(SetTemperatureRecord* record)
{
    if (record == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GSetTemperatureDlg";
    shown.title = L"Set Temperature";
    // Temperature, tab, number of the unit: a temperature written as 25 with units 1 gives 25, a
    // tab, 1.
    shown.text = ConvertRealToString(record->temperature, 3, kRealFormatGeneral) + L"\t" +
                 std::to_wstring(record->units);
    shown.buttons = {L"Help", L"Cancel", L"OK"};
    // Without a main window there is no view to run.
    if (GetMainWindow() == nullptr)
        return EditCopyByAnswer(shown, record, gSetTemperatureEditor);
    LXSetTemperatureDlg view(record);
    return view.RunModal(shown);
}
