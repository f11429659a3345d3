/*
 * Shows how far long work has come, with three lines of text and a bar. The constructor builds the
 * widgets inside the base class's view and registers them by control ID; later updates go through
 * the OS functions with the window and that ID. SetControlText and SetProgress remember what was
 * last given and drop a repeat. Without a view no widget is made, but the texts and the fraction
 * are still remembered.
 */
#include "gui/dialogs/LXProgressDlg.h"

#include "core/app/GApplicationBrain.h"
#include "core/dialogs/GDialogs.h"
#include "core/app/GProgressMonitor.h"
#include "core/foundation/GTextUtils.h"
#include "gui/menus/LXMenuManager.h"

namespace
{
// The bar starts at y = 104 and is 22 high, so it ends at 126 and leaves 10 of the 136 pixels
// below it.
constexpr int kWidth = 378;
constexpr int kHeight = 136;

Gtk::Label* MakeLabel(const char* text, int width, int height)
{
    // Not a managed widget: the caller owns the label and has to delete it.
    Gtk::Label* label = new Gtk::Label(text);
    label->set_line_wrap(true);
    label->set_justify(Gtk::JUSTIFY_LEFT);
    label->set_alignment(0.0, 0.0);
    label->set_size_request(width, height);
    return label;
}
}

LXProgressDlg::LXProgressDlg()
{
    LXDialog* view = GetView();
    // The widget pointers stay null from here on, so GetProgressBar and GetLabel return null.
    if (view == nullptr)
        return;
    view->set_title(ConvertWideToUTF8(GetApplicationName()));
    view->set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
    view->set_resizable(false);
    view->set_position(Gtk::WIN_POS_CENTER);
    view->set_size_request(kWidth, kHeight);
    // The window offers nothing: the menu shortcuts stay with the main window.
    if (LXMenuManager* menus = GetMenuManager())
        menus->RemoveAccelGroupFromWindow(*view);

    fFixed = new Gtk::Fixed();
    fFixed->set_size_request(kWidth, kHeight);
    view->get_vbox()->pack_start(*fFixed);
    fTitleLabel = MakeLabel("Static", 356, 38);
    fFixed->put(*fTitleLabel, 8, 6);
    view->RegisterControl(kTitleControl, *fTitleLabel);
    fMessageLabel = MakeLabel("Static", 356, 20);
    fFixed->put(*fMessageLabel, 8, 56);
    view->RegisterControl(kMessageControl, *fMessageLabel);
    fRemainingLabel = MakeLabel("run-time", 358, 22);
    fFixed->put(*fRemainingLabel, 6, 80);
    view->RegisterControl(kRemainingTimeControl, *fRemainingLabel);
    fBar = new Gtk::ProgressBar();
    fBar->set_size_request(356, 22);
    fFixed->put(*fBar, 8, 104);
    view->RegisterControl(kBarControl, *fBar);
    view->get_vbox()->show_all();
    // This has to follow show_all, which would show the action area again, as it lies inside the
    // content box.
    view->get_action_area()->hide();
    UpdateFrameRect();
}

LXProgressDlg::~LXProgressDlg()
{
    if (Gtk::Window* window = GetToolkitWindow())
        window->hide();
    // The children go before the container that holds them. If there was no view, the five
    // pointers are null and delete does nothing.
    delete fBar;
    delete fRemainingLabel;
    delete fMessageLabel;
    delete fTitleLabel;
    delete fFixed;
}

void LXProgressDlg::ShowWindow()
{
    // Modal while shown: no other command starts in the middle of the work.
    if (Gtk::Window* window = GetToolkitWindow())
        window->set_modal(true);
    LXUtilityWindow::ShowWindow();
}

Gtk::Label* LXProgressDlg::LabelOf(int32_t controlID) const
{
    switch (controlID)
    {
    case kTitleControl:
        return fTitleLabel;
    case kMessageControl:
        return fMessageLabel;
    case kRemainingTimeControl:
        return fRemainingLabel;
    default:
        return nullptr;
    }
}

void LXProgressDlg::SetControlText(int32_t controlID, const cppstring& text)
{
    // These point to the stored text and flag of the chosen line, so the repeat test is written
    // once. The flag matters for an empty first text: it equals the empty stored line, yet it must
    // still replace the text the label was built with.
    cppstring* line = nullptr;
    bool* given = nullptr;
    switch (controlID)
    {
    case kTitleControl:
        line = &fTitle;
        given = &fTitleGiven;
        break;
    case kMessageControl:
        line = &fMessage;
        given = &fMessageGiven;
        break;
    case kRemainingTimeControl:
        line = &fRemaining;
        given = &fRemainingGiven;
        break;
    default:
        return;
    }
    // A label given its own text again is not laid out and drawn again.
    if (*given && *line == text)
        return;
    *line = text;
    *given = true;
    OSSetControlText(GetPlatformWindow(), controlID, text);
}

cppstring LXProgressDlg::GetControlText(int32_t controlID) const
{
    // The answer comes from the stored texts, not from the labels, so a line is empty until
    // SetControlText has given it a text.
    switch (controlID)
    {
    case kTitleControl:
        return fTitle;
    case kMessageControl:
        return fMessage;
    case kRemainingTimeControl:
        return fRemaining;
    default:
        return cppstring();
    }
}

void LXProgressDlg::SetProgress(uint32_t current)
{
    // The total is read at this moment, so a new total shows at the next call: 50 gives 0.5 with
    // the starting total of 100, and 0.25 after SetTotal(200).
    const double fraction = GProgressMonitor::BarFraction(current, fTotal);
    // The flag lets a first value of 0 through, although fFraction already starts at 0.0.
    if (fFractionGiven && fraction == fFraction)
        return;
    fFraction = fraction;
    fFractionGiven = true;
    OSSetProgressFraction(GetPlatformWindow(), kBarControl, fFraction);
}

void LXProgressDlg::CancelDialog() {}

void LXProgressDlg::OnCloseRequest() { CancelDialog(); }
