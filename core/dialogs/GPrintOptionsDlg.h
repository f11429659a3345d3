// The Print Options dialog: the record of the ten printing preferences and
// the dialog's logic over it.
#pragma once

#include "core/dialogs/GXPlatformDlg.h"
#include "core/foundation/cppstring.h"

struct SPrintDlgOptions
{
    bool AlwaysShowDialog = true;
    bool ShowFooter = false;
    cppstring FooterName;
    cppstring FooterComment;
    bool ShowFooterDate = true;
    bool ShowFooterPageTitle = true;
    bool ShowFooterPageNumber = true;
    bool ShowFooterFileName = false;
    bool PrintGridLinesBlack = true;
    bool PrintRainbow = false;
};

class GPrintOptionsDlg : public GXPlatformDlg
{
public:
    // Control IDs of the view.
    enum
    {
        kShowFooterCheckID = 2048,
        kFooterNameEditID = 2049,
        kFooterCommentEditID = 2045,
        kFooterDateCheckID = 2046,
        kFooterPageTitleCheckID = 2051,
        kFooterPageNumberCheckID = 2050,
        kFooterFileNameCheckID = 2047,
        kAlwaysShowDialogCheckID = 2391,
        kPrintGridLinesBlackCheckID = 2392,
        kPrintRainbowCheckID = 2393,
        kHelpPage = 36
    };

    GPrintOptionsDlg() = default;
    ~GPrintOptionsDlg() override;

    // Keeps the view and the record (the caller's) and fills the controls.
    void Initialize(void* view, SPrintDlgOptions* options);
    // The footer's entries and checks follow check 2048.
    void UpdateFooterControls();
    // Reads every control into the record and the record into the
    // preferences; always true.
    bool OnOK() override;
    void OnHelp() override;

private:
    SPrintDlgOptions* fOptions = nullptr;
};
