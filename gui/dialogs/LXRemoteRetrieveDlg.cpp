#include "gui/dialogs/LXRemoteRetrieveDlg.h"

#include "core/dialogs/GDialogs.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXToolkitUtils.h"

LXRemoteRetrieveDlg::LXRemoteRetrieveDlg(SRemoteRetrieveDlgOptions* options) : LXDialog(true)
{
    using L = GRemoteRetrieveDlg;
    get_vbox()->pack_start(fFixed);
    set_title("Retrieve Remote Data");
    fFixed.set_size_request(472, 174);

    Gtk::RadioButton::Group group;
    // Placed nowhere: while it is active no destination is chosen.
    fHiddenRadio = AddHiddenRadio(group, {L::kCurrentFileRadioID, L::kChosenFileRadioID, L::kOpenFileRadioID});
    fCurrentFile = Gtk::manage(new Gtk::RadioButton(group, "Retrieve remote data into the current file"));
    fChosenFile = Gtk::manage(new Gtk::RadioButton(group, "Retrieve remote data into a chosen file..."));
    fOpenFile = Gtk::manage(new Gtk::RadioButton(group, "Open remote data file (cannot append to existing data)"));
    const std::pair<int, Gtk::RadioButton*> radios[] = {
        {L::kCurrentFileRadioID, fCurrentFile}, {L::kChosenFileRadioID, fChosenFile}, {L::kOpenFileRadioID, fOpenFile}};
    int y = 12;
    for (const auto& radio : radios)
    {
        fFixed.put(*radio.second, 12, y);
        y += 26;
        RegisterControl(radio.first, *radio.second);
        const int id = radio.first;
        radio.second->signal_clicked().connect([this, id] {
            if (!IsSuppressed())
                fLogic.OnRadio(id);
        });
    }
    for (auto* check : {&fMakeAvailable, &fDisableSensors})
    {
        check->set_label("runtime -- placeholder");
        check->set_use_underline(true);
        Place(fFixed, *check, 12, check == &fMakeAvailable ? 102 : 130, 444, 20);
    }
    RegisterControl(L::kMakeAvailableCheckID, fMakeAvailable);
    RegisterControl(L::kDisableSensorsCheckID, fDisableSensors);

    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); }, [this] { fLogic.OnHelp(); });
    show_all_children();
    fLogic.Initialize(GetPlatformWindow(), options);
}

LXRemoteRetrieveDlg::~LXRemoteRetrieveDlg() = default;

namespace
{
GRemoteRetrieveDialogEditor gRemoteRetrieveEditor;
}

void SetRemoteRetrieveDialogEditor(GRemoteRetrieveDialogEditor editor) { gRemoteRetrieveEditor = std::move(editor); }

bool OSRemoteRetrieveDialog(SRemoteRetrieveDlgOptions* options)
{
    if (options == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GRemoteRetrieveDlg";
    shown.title = L"Retrieve Remote Data";
    shown.text = options->makeAvailableText + L"\n" + options->disableSensorsText;
    shown.buttons = {L"Cancel", L"OK"};
    return RunViewOrEditCopy<LXRemoteRetrieveDlg>(shown, options, gRemoteRetrieveEditor);
}
