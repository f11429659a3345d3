// The frame of a Cartesian graph's options (its two tabs): checks the whole
// record at OK, remembers the tab of the last accepted OK, and opens the
// help page of the showing tab.
#pragma once

#include "core/dialogs/GXPlatformDlg.h"

struct SGUIGraphCartesianMultiDlgOptions;

class GGraphCartesianOptsDlg : public GXPlatformDlg
{
public:
    GGraphCartesianOptsDlg() = default;
    ~GGraphCartesianOptsDlg() override;

    void SetOptions(SGUIGraphCartesianMultiDlgOptions* options) { fOptions = options; }
    // The record's checks; on success the showing tab is remembered.
    bool OnOK() override;
    void OnHelp() override;
    // The checks of the X, Y and right-Y parts in turn; a Yes to switching
    // the right axis off for want of a column switches it off.
    bool ValidateOptions();

    // The tab shown first: the one of the last accepted OK in this process.
    static int GetLastPage();
    static void SetLastPage(int page);

private:
    SGUIGraphCartesianMultiDlgOptions* fOptions = nullptr;
};
