// The logic of the table options dialog: the font of the selected tables,
// and in fuller layouts their switches and shown columns.
#pragma once

#include "core/dialogs/GXPlatformDlg.h"

struct SGUITableDlgOptions;

class GTableOptionsDlg : public GXPlatformDlg
{
public:
    enum
    {
        kAddNewDataCheckID = 2684,
        kBoldCheckID = 2685,
        kBlackAndWhiteCheckID = 2686,
        kColumnTreeID = 2687,
        kSizeListID = 2688,
        kFontButtonID = 2689,
        kFamilyListID = 2690,
        kItalicCheckID = 2691,
        kHelpPage = 11
    };

    GTableOptionsDlg() = default;
    ~GTableOptionsDlg() override;

    // Keeps the view and the record (the caller's) and fills the controls.
    void Initialize(void* view, SGUITableDlgOptions* options);
    // Reads every control the layout has into the record.
    void GetControls() override;
    // GetControls, then ValidateOptions: false keeps the dialog open.
    bool OnOK() override;
    void OnHelp() override;
    // An empty determinate column list is asked about; No refuses.
    bool ValidateOptions();

    void OnBoldClicked();
    void OnItalicClicked();
    void OnBlackAndWhiteClicked();
    void OnAddNewDataClicked();

private:
    SGUITableDlgOptions* fOptions = nullptr;
};
