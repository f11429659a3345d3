// The logic of the "Add Page" dialog: how a new page begins (blank or a
// copy of the current page), where it goes, and its title and background.
#pragma once

#include <vector>

#include "core/dialogs/GXPlatformDlg.h"

struct SAddNewPageDlgOptions;
struct SPageOptions;

class GAddNewPageDlg : public GXPlatformDlg
{
public:
    enum
    {
        kInsertAfterID = 1368,
        kInsertBeforeID = 1369,
        kBlankID = 1370,
        kColorComboID = 1371,
        kColorButtonID = 1372,
        kCopyID = 1373,
        kDisplayPageInfoID = 1374,
        kGraphPaperColorComboID = 1375,
        kGraphPaperColorButtonID = 1376,
        kGraphPaperID = 1377,
        kGraphPaperSpacingID = 1378,
        kGraphPaperLabelID = 1379,
        kGraphPaperLabel2ID = 1380,
        kPageInfoID = 1381,
        kDefaultObjectsID = 1382,
        kTitleID = 1383,
        kPageNumberID = 2339,
        kSymbolButtonID = 2082,
        kSymbolMenuBase = 4200,
        kHelpPage = 35
    };

    GAddNewPageDlg() = default;
    ~GAddNewPageDlg() override;

    void Initialize(void* window, SAddNewPageDlgOptions* options);
    // Reads the controls into the record; refuses an over-long title.
    bool OnOK() override;
    void OnHelp() override;

    void OnBlank();
    void OnDefaultObjects();
    void OnCopyCurrentPage();
    void OnInsertBefore();
    void OnInsertAfter();
    void OnTitleChanged();
    void OnBackgroundColorCombo();
    void OnBackgroundColorButton();
    void OnDisplayPageInfoClicked();
    void OnGraphPaperClicked();
    void OnGraphPaperColorCombo();
    void OnGraphPaperColorButton();

    const std::vector<int>& GetContentsIDs() const { return fContentsIDs; }
    const std::vector<int>& GetPositionIDs() const { return fPositionIDs; }

    // The graph-paper spacings, as the page options dialog has them.
    static double GetGraphPaperSpacing(int index);
    static int GetGraphPaperIndex(double spacing);

private:
    void SetPageAttributeControls(const SPageOptions& page);
    void UpdatePageNumberText();
    void EnablePageAttributeControls(bool enable);
    void EnableGraphPaperControls();

    SAddNewPageDlgOptions* fOptions = nullptr;
    std::vector<int> fContentsIDs;
    std::vector<int> fPositionIDs;
};
