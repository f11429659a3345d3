/*
 * Lays out three text lines and a bar in a fixed-size window and keeps their contents. Each setter
 * stores the value in a field first and then updates the widget if there is one, while the getters
 * read only the fields. The object therefore answers the same with or without a display.
 */
#include "LXProgressDlg.h"

#include "GApplicationBrain.h"
#include "GProgressMonitor.h"
#include "GTextUtils.h"

namespace
{
constexpr int kWidth = 378;
constexpr int kHeight = 136;
constexpr int kMargin = 11;
// The window width less a margin on each side: 378 - 2 * 11 = 356.
constexpr int kLineWidth = 356;
constexpr int kLineHeight = 18;
}

LXProgressDlg::LXProgressDlg()
{
    Gtk::Window* window = GetToolkitWindow();
    // Leaves all widget pointers null, which is why the later code tests them before use.
    if (window == nullptr)
        return;
    window->set_title(ConvertWideToUTF8(GetApplicationName()));
    window->set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
    window->set_resizable(false);
    window->set_modal(true);
    window->set_position(Gtk::WIN_POS_CENTER);
    window->set_size_request(kWidth, kHeight);

    fFixed = new Gtk::Fixed();
    fTitleLabel = new Gtk::Label();
    fMessageLabel = new Gtk::Label();
    fRemainingLabel = new Gtk::Label();
    fBar = new Gtk::ProgressBar();
    // Tops of the title, message and remaining-time lines. The bar fits between the last two: the
    // message ends at 34 + 18 = 52, the bar runs from 62 to 84, and the last line starts at 94.
    const int tops[] = {10, 34, 94};
    Gtk::Label* labels[] = {fTitleLabel, fMessageLabel, fRemainingLabel};
    for (int i = 0; i < 3; ++i)
    {
        labels[i]->set_alignment(0.0, 0.5);
        // A text too long for the line is cut with an ellipsis instead of widening the window.
        labels[i]->set_ellipsize(Pango::ELLIPSIZE_END);
        labels[i]->set_size_request(kLineWidth, kLineHeight);
        fFixed->put(*labels[i], kMargin, tops[i]);
    }
    fBar->set_size_request(kLineWidth, 22);
    fFixed->put(*fBar, kMargin, 62);
    window->add(*fFixed);
    // Shows the contents only; the window itself stays hidden until it is shown.
    fFixed->show_all();
}

LXProgressDlg::~LXProgressDlg()
{
    if (Gtk::Window* window = GetToolkitWindow())
        window->hide();
    // The widgets are not managed by their container, so they are deleted here, children before
    // fFixed. Without a display the pointers are null and delete does nothing.
    delete fBar;
    delete fRemainingLabel;
    delete fMessageLabel;
    delete fTitleLabel;
    delete fFixed;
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
    switch (controlID)
    {
    case kTitleControl:
        fTitle = text;
        break;
    case kMessageControl:
        fMessage = text;
        break;
    case kRemainingTimeControl:
        fRemaining = text;
        break;
    default:
        // An unknown ID leaves before any label is looked up.
        return;
    }
    if (Gtk::Label* label = LabelOf(controlID))
        label->set_text(ConvertWideToUTF8(text));
}

cppstring LXProgressDlg::GetControlText(int32_t controlID) const
{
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

void LXProgressDlg::SetFractionFromValue(uint32_t value)
{
    // With the initial maximum of 100, a value of 25 gives 0.25 and 150 gives 1. SetMaximum does
    // not move the bar, so a new maximum shows only after the next call here.
    fFraction = GProgressMonitor::BarFraction(value, fMaximum);
    if (fBar != nullptr)
        fBar->set_fraction(fFraction);
}

void LXProgressDlg::Cancel() {}

// Replaces the base behaviour of hiding the window, so the close button leaves it on the screen.
void LXProgressDlg::OnCloseRequest() { Cancel(); }
