// The logic of the "Sort Data Set" dialog: the key column, chosen from a
// scrolled list of eight rows, and the direction.
#pragma once

#include <vector>

#include "core/dialogs/GXPlatformDlg.h"

struct GSortDataSetOptions;

class GSortDataSetDlg : public GXPlatformDlg
{
public:
    enum
    {
        kFirstRowID = 1920,
        kRowCount = 8,
        kScrollBarID = 1928,
        kAscendingID = 2568,
        kDescendingID = 2569,
        kHelpPage = 33
    };

    GSortDataSetDlg() = default;
    ~GSortDataSetDlg() override;

    // Keeps the view and the record (the caller's) and fills the controls:
    // the title, the direction, the first column selected.
    void Initialize(void* view, GSortDataSetOptions* options);
    // Stores the direction and the selected column; always true.
    bool OnOK() override;
    void OnHelp() override;

    // Row r shows column (first shown + r): its label, its check, shown
    // only when that column exists.
    void UpdateColumnButtons();
    // The person clicked a row: its column becomes the only selected one.
    void OnColumnButton(int row);
    // The person moved the scroll bar.
    void OnColumnScroll();

    const std::vector<int>& GetDirectionIDs() const { return fDirectionIDs; }
    int GetFirstShown() const { return fFirstShown; }

private:
    GSortDataSetOptions* fOptions = nullptr;
    std::vector<int> fDirectionIDs;
    std::vector<bool> fSelected;
    int fFirstShown = 0;
    std::vector<int> fRowIDs;
};
