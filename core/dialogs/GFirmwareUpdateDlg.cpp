/*
 * Shows the progress of firmware updates from its own list of rows, through a window of four slots
 * that a scroll bar moves over the list. AttachWindow has to come first, because the drawing
 * methods use the stored view. AddRow only extends the list; CopyStatusRows replaces a row and
 * redraws, and Refresh maps the scroll position to the slots.
 */
#include "core/dialogs/GFirmwareUpdateDlg.h"

#include <string>

#include "core/dialogs/GDialogs.h"
#include "core/resources/GHelpPages.h"

GFirmwareUpdateDlg::GFirmwareUpdateDlg() = default;

GFirmwareUpdateDlg::~GFirmwareUpdateDlg() = default;

void GFirmwareUpdateDlg::AttachWindow(void* view)
{
    fPlatformWindow = view;
    // Uses fPlatformWindow, so the view must be stored before this call.
    SetScrollRange();
    OSEnableControl(fPlatformWindow, kDialogOKControl, false);
}

void GFirmwareUpdateDlg::CopyStatusRows(const GFirmwareUpdateRow& row)
{
    for (GFirmwareUpdateRow& kept : fRows)
        if (kept.source == row.source)
        {
            kept = row;
            Refresh();
            return;
        }
}

// Does not redraw: the new row appears with the next Refresh.
void GFirmwareUpdateDlg::AddRow(const GFirmwareUpdateRow& row) { fRows.push_back(row); }

double GFirmwareUpdateDlg::GetBarFraction(const GFirmwareUpdateRow& row)
{
    // Both numbers are taken as unsigned: a step of -1 becomes 4294967295 and, with a range of
    // 100, is cut to a full bar.
    const uint32_t range = uint32_t(row.range);
    if (range == 0)
        return 0.0;
    const double fraction = double(uint32_t(row.step)) / double(range);
    return fraction > 1.0 ? 1.0 : fraction;
}

void GFirmwareUpdateDlg::Refresh()
{
    int position = 0;
    OSGetScrollPosition(fPlatformWindow, kScrollBarID, &position);
    if (!fRows.empty())
        SetScrollRange();
    // When all rows fit, an old scroll position must not push the first ones out of the slots.
    if (fRows.size() <= size_t(kSlotCount))
        position = 0;
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        const size_t index = size_t(position) + size_t(slot);
        // With 6 rows and position 2, the slots show rows 2 to 5; a slot past the last row is
        // hidden.
        const bool shown = position >= 0 && index < fRows.size();
        if (shown)
        {
            const GFirmwareUpdateRow& row = fRows[index];
            OSSetControlText(fPlatformWindow, kFirstHeadlineID + slot, row.headline);
            OSSetControlText(fPlatformWindow, kFirstStatusTextID + slot, row.statusText);
            OSSetProgressFraction(fPlatformWindow, kFirstProgressID + slot, GetBarFraction(row));
            OSSetControlText(fPlatformWindow, kFirstProgressID + slot, std::to_wstring(uint32_t(row.step)));
        }
        OSShowControl(fPlatformWindow, kFirstHeadlineID + slot, shown);
        OSShowControl(fPlatformWindow, kFirstProgressID + slot, shown);
        OSShowControl(fPlatformWindow, kFirstStatusTextID + slot, shown);
    }
    if (fRows.size() <= size_t(kSlotCount))
    {
        OSSetScrollPosition(fPlatformWindow, kScrollBarID, 0);
        OSShowControl(fPlatformWindow, kScrollBarID, false);
    }
    else
        OSShowControl(fPlatformWindow, kScrollBarID, true);
    OSProcessPendingEvents();
}

void GFirmwareUpdateDlg::SetScrollRange()
{
    // Six rows give a maximum of 2, the last position that still fills all four slots.
    const int max = fRows.size() >= size_t(kSlotCount) ? int(fRows.size()) - kSlotCount : 0;
    OSSetScrollRange(fPlatformWindow, kScrollBarID, 0, max, 0);
}

bool GFirmwareUpdateDlg::OnOK() { return true; }

void GFirmwareUpdateDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }
