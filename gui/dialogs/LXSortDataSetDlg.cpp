/*
 * Builds a scrolling column of check buttons, with two radio buttons for the direction above it,
 * over a frame made of an insensitive entry. The logic sees a fixed set of row controls and a
 * scroll bar; row clicks and scrolling are reported to it unless handlers are suppressed. The
 * controls are registered and connected before Initialize passes the options on.
 */
#include "gui/dialogs/LXSortDataSetDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/resources/GHelpPages.h"

LXSortDataSetDlg::LXSortDataSetDlg(GSortDataSetOptions* options) : LXDialog(true)
{
    get_vbox()->pack_start(fFixed);
    set_title("Sort Data Set");
    fFixed.set_size_request(372, 268);

    // The sunken frame lies underneath the rows and the scroll bar.
    fFrame.set_sensitive(false);
    fFrame.set_size_request(348, 178);
    fFixed.put(fFrame, 18, 62);
    // Rows are 18 high and 20 apart: row 0 lies at y 68, row 3 at 128. The frame ends at 240, so
    // row 7, from 208 to 226, is the last that fits. The IDs from kFirstRowID on must stay
    // consecutive and free for the rows.
    for (int row = 0; row < GSortDataSetDlg::kRowCount; ++row)
    {
        fRows[row].set_size_request(308, 18);
        fRowHolders[row].add(fRows[row]);
        fFixed.put(fRowHolders[row], 24, 68 + 20 * row);
        RegisterControl(GSortDataSetDlg::kFirstRowID + row, fRows[row]);
    }
    fScrollBar.set_size_request(20, 172);
    fScrollHolder.add(fScrollBar);
    fFixed.put(fScrollHolder, 338, 62);
    RegisterControl(GSortDataSetDlg::kScrollBarID, fScrollBar);
    fFrame.signal_style_changed().connect([this](const Glib::RefPtr<Gtk::Style>&) { PaintHolders(); });

    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); },
                       [] { OSDisplayHTMLHelpPage(GSortDataSetDlg::kHelpPage); });

    // The hidden radio enters the group first and the visible two join it. GTK has no way to
    // switch off a group's active radio except by activating another, so showing neither direction
    // takes a third member.
    Gtk::RadioButton::Group group;
    // Placed nowhere: it only clears the visible two.
    fHiddenRadio = AddHiddenRadio(group, {GSortDataSetDlg::kAscendingID, GSortDataSetDlg::kDescendingID});
    fAscending = Gtk::manage(new Gtk::RadioButton(group, "Ascending"));
    fDescending = Gtk::manage(new Gtk::RadioButton(group, "Descending"));
    fFixed.put(*fAscending, 66, 20);
    fFixed.put(*fDescending, 196, 20);
    RegisterControl(GSortDataSetDlg::kAscendingID, *fAscending);
    RegisterControl(GSortDataSetDlg::kDescendingID, *fDescending);

    for (int id : {int(GSortDataSetDlg::kAscendingID), int(GSortDataSetDlg::kDescendingID)})
    {
        Gtk::RadioButton* radio = id == GSortDataSetDlg::kAscendingID ? fAscending : fDescending;
        radio->signal_clicked().connect([this, id] {
            if (!IsSuppressed())
                SetRadioButtonGroup(GetPlatformWindow(), fLogic.GetDirectionIDs(), id);
        });
    }
    // The row is captured by value, so each handler keeps its own number.
    for (int row = 0; row < GSortDataSetDlg::kRowCount; ++row)
        fRows[row].signal_clicked().connect([this, row] {
            if (!IsSuppressed())
                fLogic.OnColumnButton(row);
        });
    // OnScroll runs even while handlers are suppressed; only the report to the logic is held back,
    // and it comes second so that the logic sees the bar after the move. Returning true ends GTK's
    // own handling of the movement.
    fScrollBar.signal_change_value().connect([this](Gtk::ScrollType type, double value) {
        OnScroll(this, &fScrollBar, type, value);
        if (!IsSuppressed())
            fLogic.OnColumnScroll();
        return true;
    });
    show_all_children();
    fLogic.Initialize(GetPlatformWindow(), options);
}

LXSortDataSetDlg::~LXSortDataSetDlg() = default;

void LXSortDataSetDlg::PaintHolders()
{
    // The frame is insensitive, so its inside has the insensitive base colour, while the holders
    // are drawn in their normal state. Hence the two different states here.
    const Gdk::Color inside = fFrame.get_style()->get_base(Gtk::STATE_INSENSITIVE);
    for (Gtk::EventBox& holder : fRowHolders)
        holder.modify_bg(Gtk::STATE_NORMAL, inside);
}
