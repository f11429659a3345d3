// The logic of the "Page Options" dialog: a page's title and background
// colour.  The page information and the graph paper pass through this
// layout unchanged.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/dialogs/GXPlatformDlg.h"
#include "core/foundation/cppstring.h"

struct SPageOptions;

class GPageOptionsDlg : public GXPlatformDlg
{
public:
    enum
    {
        kGraphPaperColorButton2ID = 2329,
        kGraphPaperLabelID = 2330,
        kColorComboID = 2331,
        kColorButtonID = 2332,
        kDisplayPageInfoID = 2333,
        kGraphPaperColorComboID = 2334,
        kGraphPaperColorButtonID = 2335,
        kGraphPaperID = 2336,
        kGraphPaperSpacingID = 2337,
        kPageInfoID = 2338,
        kPageNumberID = 2339,
        kTitleID = 2340,
        kSymbolButtonID = 2082,
        kSymbolMenuBase = 4200,
        kHelpPage = 16
    };
    // Titles longer than this are refused.
    static const size_t kMaxTitleLength = 128;

    GPageOptionsDlg() = default;
    ~GPageOptionsDlg() override;

    void Initialize(void* window, SPageOptions* options);
    // Reads the controls into the record; refuses an over-long title.
    bool OnOK() override;
    void OnHelp() override;

    void OnTitleChanged();
    void OnBackgroundColorCombo();
    void OnBackgroundColorButton();
    void OnDisplayPageInfoClicked();
    void OnGraphPaperClicked();
    void OnGraphPaperColorCombo();
    void OnGraphPaperColorButton();

    // 0.125, 0.25 and 0.5 for the indices 0 to 2; -1.0 for any other.
    static double GetGraphPaperSpacing(int index);
    // The index of the first choice equal to the spacing; -1 for none.
    static int GetGraphPaperIndex(double spacing);
    // The page-number text: IDSX_PAGE_NUMBER with the number in place of
    // its marker.
    static cppstring PageNumberText(uint32_t number);
    // Shows the warning and moves the focus when the title is too long.
    static bool CheckTitleLength(void* window, int titleID, const cppstring& title);

private:
    void EnableGraphPaperControls();

    SPageOptions* fOptions = nullptr;
};
