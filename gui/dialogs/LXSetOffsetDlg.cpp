/*
 * Shows one offset entry between its caption and a units label, and runs it as a modal dialog. The
 * constructor registers the entry and the units label, connects OK, Help and text changes to the
 * logic, and passes it the options last. OSSetOffsetDialog runs this view, or without a main
 * window goes through EditCopyByAnswer with the registered editor.
 */
#include "gui/dialogs/LXSetOffsetDlg.h"

#include "core/dialogs/GDialogs.h"
#include "gui/shell/LXMainWindow.h"

namespace
{
// The width depends on the label's text, so the text must be set before the call: "Offset:" gets
// 92 and any other text 108. Put at x 16, the caption ends at 108, 6 short of the entry at 114. A
// reworded caption would get 108 and end at 124, under the entry.
void SetUpLabel(Gtk::Label& label, Gtk::Justification justify, float xAlign)
{
    label.set_line_wrap(true);
    label.set_justify(justify);
    label.set_alignment(xAlign, 0.5);
    label.set_size_request(label.get_text() == "Offset:" ? 92 : 108, 16);
}
}

LXSetOffsetDlg::LXSetOffsetDlg(GSetOffsetOptions* options)
    : LXDialog(true), fOffsetLabel("Offset:"), fUnitsLabel("Run-time units")
{
    get_vbox()->pack_start(fFixed);
    set_title("Set Motion Detector Offset");
    fFixed.set_size_request(400, 54);

    SetUpLabel(fOffsetLabel, Gtk::JUSTIFY_RIGHT, 1.0);
    fFixed.put(fOffsetLabel, 16, 20);
    fOffsetEdit.set_activates_default(true);
    fOffsetEdit.set_size_request(140, 28);
    fFixed.put(fOffsetEdit, 114, 14);
    RegisterControl(GSetOffsetDlg::kOffsetEditID, fOffsetEdit);
    SetUpLabel(fUnitsLabel, Gtk::JUSTIFY_LEFT, 0.0);
    fFixed.put(fUnitsLabel, 266, 20);
    RegisterControl(GSetOffsetDlg::kUnitsLabelID, fUnitsLabel);

    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); }, [this] { fLogic.OnHelp(); });
    fOffsetEdit.signal_changed().connect(Forward(fLogic, &GSetOffsetDlg::OnOffsetChanged));
    show_all_children();
    fLogic.Initialize(GetPlatformWindow(), options);
}

LXSetOffsetDlg::~LXSetOffsetDlg() = default;

namespace
{
GSetOffsetDialogEditor gSetOffsetEditor;
}

// Replaces the editor set before; it has no part in a dialog that runs with a main window.
void SetSetOffsetDialogEditor(GSetOffsetDialogEditor editor) { gSetOffsetEditor = std::move(editor); }

bool OSSetOffsetDialog(GSetOffsetOptions* options)
{
    if (options == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GSetOffsetDlg";
    shown.title = L"Set Motion Detector Offset";
    shown.buttons = {L"Help", L"Cancel", L"OK"};
    // Without a main window there is no view to run.
    if (GetMainWindow() == nullptr)
        return EditCopyByAnswer(shown, options, gSetOffsetEditor);
    LXSetOffsetDlg view(options);
    return view.RunModal(shown);
}
