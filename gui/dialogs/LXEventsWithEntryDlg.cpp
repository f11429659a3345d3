#include "gui/dialogs/LXEventsWithEntryDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GHooks.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXToolkitUtils.h"

namespace
{
GEventsWithEntryDialogEditor gEventsWithEntryDlgEditor;

// Places of the rows: name label, entry and units label.
constexpr int kEventsWithEntryNameY[3] = {64, 96, 132};
constexpr int kEventsWithEntryEntryY[3] = {60, 94, 128};
constexpr int kEventsWithEntryUnitsY[3] = {66, 98, 132};

void PackEventsWithEntryButton(LXDialog& view, Gtk::Button& button, const Gtk::StockID& stock)
{
    button.set_use_stock(true);
    button.set_use_underline(true);
    button.set_label(stock.get_string());
    view.get_action_area()->pack_end(button, true, true, 0);
}
}   // namespace

void SetEventsWithEntryDialogEditor(GEventsWithEntryDialogEditor editor)
{
    gEventsWithEntryDlgEditor = std::move(editor);
}

LXEventsWithEntryDlg::LXEventsWithEntryDlg(SEventsWithEntry* record) : LXDialog(true)
{
    set_title("Events With Entry");
    get_vbox()->pack_start(fFixed);
    fFixed.set_size_request(416, 162);

    PlaceWrappedLabel(fFixed, fInfoLabel, 14, 10, 384, 42);
    RegisterControl(GEventsWithEntryDlg::kInfoLabelID, fInfoLabel);
    for (int row = 0; row < GEventsWithEntryDlg::kRowCount; ++row)
    {
        PlaceWrappedLabel(fFixed, fNameLabels[row], 22, kEventsWithEntryNameY[row], 186, 16);
        RegisterControl(GEventsWithEntryDlg::kFirstNameLabelID + row, fNameLabels[row]);
        fEntries[row].set_activates_default(true);
        Place(fFixed, fEntries[row], 216, kEventsWithEntryEntryY[row], 134, 28);
        RegisterControl(GEventsWithEntryDlg::kFirstEntryID + row, fEntries[row]);
        PlaceWrappedLabel(fFixed, fUnitsLabels[row], 360, kEventsWithEntryUnitsY[row], 38, 16);
        RegisterControl(GEventsWithEntryDlg::kFirstUnitsLabelID + row, fUnitsLabels[row]);
    }

    PackEventsWithEntryButton(*this, fHelpButton, Gtk::Stock::HELP);
    RegisterControl(kDialogHelpControl, fHelpButton);
    fHelpButton.signal_clicked().connect([this] { OnEventsWithEntryHelp(); });
    PackEventsWithEntryButton(*this, fCancelButton, Gtk::Stock::CANCEL);
    RegisterControl(kDialogCancelControl, fCancelButton);
    fCancelButton.signal_clicked().connect([this] { CancelDialog(); });
    PackEventsWithEntryButton(*this, fOKButton, Gtk::Stock::OK);
    RegisterControl(kDialogOKControl, fOKButton);
    fOKButton.set_can_default();
    fOKButton.grab_default();
    fOKButton.signal_clicked().connect([this] { OnEventsWithEntryOK(); });

    show_all_children();
    fLogic.Initialize(GetPlatformWindow(), record);
}

LXEventsWithEntryDlg::~LXEventsWithEntryDlg() = default;

void LXEventsWithEntryDlg::OnEventsWithEntryOK()
{
    if (fLogic.OnOK())
        response(Gtk::RESPONSE_OK);
}

void LXEventsWithEntryDlg::OnEventsWithEntryHelp() { fLogic.OnHelp(); }

bool OSEventsWithEntryDialog(SEventsWithEntry* record)
{
    if (record == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GEventsWithEntryDlg";
    shown.title = L"Events With Entry";
    for (uint32_t i = 0; i < record->numColumns && i < 3; ++i)
        shown.text += (i > 0 ? L"\n" : L"") + record->columnNames[i];
    shown.buttons = {L"Help", L"Cancel", L"OK"};
    // Tests that fill the record, and programs without a main window, have
    // the hook answer; the editor works on a copy that only OK keeps.
    if (gEventsWithEntryDlgEditor || !CanUseToolkit() || GetMainWindow() == nullptr)
        return EditCopyByAnswer(shown, record, gEventsWithEntryDlgEditor);
    LXEventsWithEntryDlg view(record);
    return view.RunModal(shown);
}
