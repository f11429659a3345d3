// The logic of the firmware-update progress window: its own copies of the
// coordinator's status rows, shown four at a time (a headline above a bar
// with the step as its text, a status text beside the bar), a scroll bar
// for more, and OK.  Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/collection/GFirmwareUpdateRow.h"
#include "core/dialogs/GXPlatformDlg.h"

class GFirmwareUpdateDlg : public GXPlatformDlg
{
public:
    enum
    {
        kFirstStatusTextID = 2061,   // + slot: the status text beside the bar
        kFirstProgressID = 2066,     // + slot: the bar
        kScrollBarID = 2070,
        kFirstHeadlineID = 2071,     // + slot: the headline above the bar
        kSlotCount = 4,
        kHelpPage = 125
    };

    GFirmwareUpdateDlg();
    ~GFirmwareUpdateDlg() override;

    // Keeps the view as the platform window, sets the scroll range and
    // disables OK.
    void AttachWindow(void* view);
    // The first row of the row's source takes over every field of it and
    // the slots are refreshed; nothing for a source the window does not hold.
    void CopyStatusRows(const GFirmwareUpdateRow& row);
    // Appends a copy of the row (the coordinator's start of one device).
    void AddRow(const GFirmwareUpdateRow& row);
    // Fills the slots from the scroll position.
    void Refresh();
    // 0 to rows - 4 (0 with four rows or fewer).
    void SetScrollRange();
    bool OnOK() override;
    void OnHelp() override;

    const std::vector<GFirmwareUpdateRow>& GetRows() const { return fRows; }
    // The fraction a row's bar shows: step / range as unsigned 32-bit
    // numbers, 0 for a range of 0, at most 1.
    static double GetBarFraction(const GFirmwareUpdateRow& row);

private:
    std::vector<GFirmwareUpdateRow> fRows;
};
