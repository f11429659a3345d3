/*
 * Lays out a value entry with its choice list, units and symbol button, and runs it as a modal
 * dialog. Signals go from the controls to the logic, which receives the record in Initialize at
 * the end of construction. OSSetDistanceLengthDialog fills a GShownDialog from the record, then
 * runs the view, or without a main window passes the record and the registered editor to
 * EditCopyByAnswer.
 */
#include "gui/dialogs/LXSetDistanceLengthDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/resources/GHelpPages.h"
#include "gui/shell/LXMainWindow.h"

using DistanceIds = GSetDistanceLengthDlg;

LXSetDistanceLengthDlg::LXSetDistanceLengthDlg(DistanceLengthRecord* record)
    : LXDialog(true), fCalibrationCaption("Calibration:"), fCalibrationName("runtime"), fUnitsCaption("Units:"),
      fChoiceLabel("runtime")
{
    get_vbox()->pack_start(fFixed);
    set_title("Set Distance or Length");
    fFixed.set_size_request(562, 84);

    PlaceCaption(fFixed, fCalibrationCaption, 16, 14, 106, 16, false);
    PlaceCaption(fFixed, fCalibrationName, 132, 12, 322, 16, false);
    RegisterControl(DistanceIds::kCalibrationNameID, fCalibrationName);
    Place(fFixed, fChoiceList, 12, 40, 276, 28);
    RegisterControl(DistanceIds::kChoiceListID, fChoiceList);
    fValueEdit.set_activates_default(true);
    Place(fFixed, fValueEdit, 294, 38, 84, 28);
    RegisterControl(DistanceIds::kValueEditID, fValueEdit);
    PlaceCaption(fFixed, fUnitsCaption, 388, 42, 44, 16, true);
    fUnitsEdit.set_activates_default(true);
    Place(fFixed, fUnitsEdit, 436, 36, 84, 28);
    RegisterControl(DistanceIds::kUnitsEditID, fUnitsEdit);
    // Shares its place with the units entry: the list spans x 434 to 522, the entry 436 to 520.
    // Only one of the two can be legible at a time. The choice list and fChoiceLabel overlap in
    // the same way.
    Place(fFixed, fUnitsList, 434, 38, 88, 28);
    RegisterControl(DistanceIds::kUnitsListID, fUnitsList);
    Place(fFixed, fSymbolButton, 528, 36, 24, 30);
    RegisterControl(DistanceIds::kSymbolButtonID, fSymbolButton);
    PlaceCaption(fFixed, fChoiceLabel, 26, 42, 258, 16, false);
    RegisterControl(DistanceIds::kChoiceLabelID, fChoiceLabel);

    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); },
                       [] { OSDisplayHTMLHelpPage(DistanceIds::kHelpPage); });
    fChoiceList.signal_changed().connect(Forward(fLogic, &DistanceIds::OnCalibrationChoice));
    fValueEdit.signal_changed().connect(Forward(fLogic, &DistanceIds::OnValueText));
    fUnitsEdit.signal_changed().connect(Forward(fLogic, &DistanceIds::OnUnitsText));
    fUnitsList.signal_changed().connect(Forward(fLogic, &DistanceIds::OnUnitsChoice));
    // Forward is not used here because the call needs fixed arguments, so the lambda tests
    // IsSuppressed itself. kUnitsEditID names the units entry as the menu's target.
    fSymbolButton.signal_clicked().connect([this] {
        if (!IsSuppressed())
            fLogic.PopupInsertSymbolMenu(DistanceIds::kSymbolMenuBase, 0, 0, DistanceIds::kUnitsEditID);
    });
    show_all_children();
    // Comes before the focus choice below, so that is_sensitive sees the state in which the logic
    // leaves the value entry.
    fLogic.Initialize(GetPlatformWindow(), record);
    // The value entry takes the focus when it is in use, else OK: a focused
    // list's button would take the default from OK.
    if (fValueEdit.is_sensitive())
        fValueEdit.grab_focus();
    else if (Gtk::Widget* ok = GetControl(kDialogOKControl))
        ok->grab_focus();
}

LXSetDistanceLengthDlg::~LXSetDistanceLengthDlg() = default;

namespace
{
GSetDistanceLengthDialogEditor gSetDistanceLengthEditor;
}

// Replaces the editor set before. It is used only when the dialog is asked for without a main
// window.
void SetDistanceLengthDialogEditor(GSetDistanceLengthDialogEditor editor)
{
    gSetDistanceLengthEditor = std::move(editor);
}

bool OSSetDistanceLengthDialog(DistanceLengthRecord* record)
{
    if (record == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GSetDistanceLengthDlg";
    shown.title = L"Set Distance or Length";
    // The name comes first, then one choice a line: name A with choices B and C gives three lines,
    // A, B and C, each ended by a line break. An empty choice still takes a line.
    shown.text = record->calibrationName + L"\n";
    for (const cppstring& choice : record->choices)
        shown.text += choice + L"\n";
    shown.buttons = {L"Help", L"Cancel", L"OK"};
    // Without a main window there is no view to run.
    if (GetMainWindow() == nullptr)
        return EditCopyByAnswer(shown, record, gSetDistanceLengthEditor);
    LXSetDistanceLengthDlg view(record);
    return view.RunModal(shown);
}
