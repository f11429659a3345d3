// The logic of the select-names dialog: the person chooses one name (single
// choice) or any number of names (multiple choice) from the caller's list.
// Eight rows show the names from the top row on; the chosen set lives in
// the logic, not in the row buttons, so the rows stay eight however long
// the list is.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dialogs/GXPlatformDlg.h"
#include "core/foundation/cppstring.h"

// An extra button that ends the dialog with OK without reading the rows;
// the caller owns it and tests pressed before it reads its lists.
struct GSelectNamesHiddenButton
{
    cppstring label;
    bool pressed = false;
};

class GSelectNamesDlg : public GXPlatformDlg
{
public:
    enum
    {
        kFirstCheckRowID = 2441,   // 2441 to 2448: the check rows
        kHiddenButtonID = 2449,
        kInstructionsLabelID = 2450,
        kScrollBarID = 2451,
        kFirstRadioRowID = 2452,   // 2452 to 2459: the radio rows
        kRowCount = 8,
        kNoHelpPage = 32           // hides the Help button
    };

    GSelectNamesDlg();
    ~GSelectNamesDlg() override;

    // Keeps the view and the caller's lists and fills the controls.
    // Preselected indices outside the list are dropped.
    void Initialize(void* window, std::vector<cppstring>* names, int32_t helpPage, bool singleChoice,
                    const cppstring& title, const cppstring& instructions, std::vector<int32_t>* chosenIndices,
                    GSelectNamesHiddenButton* hiddenButton);
    // Fills the eight rows from the top row.
    void UpdateNameButtons();
    // Row 0 to 7 was toggled by the person.
    void OnNameButton(int32_t row);
    // The scroll bar moved.
    void OnNameScroll();
    // Replaces the caller's names (and indices) with the chosen ones.
    bool OnOK() override;
    void OnHelp() override;
    // The hidden button ends the dialog with OK; the lists stay as they came.
    void OnHiddenButton();

    int32_t GetTopRow() const { return fTopRow; }
    bool IsChosen(size_t index) const { return index < fChosen.size() && fChosen[index]; }
    // The control ID of row 0 to 7.
    int GetRowControlID(int32_t row) const;

private:
    int32_t NameCount() const;

    std::vector<cppstring>* fNames = nullptr;
    int32_t fHelpPage = kNoHelpPage;
    bool fSingleChoice = true;
    std::vector<int32_t>* fChosenIndices = nullptr;
    std::vector<bool> fChosen;
    size_t fChosenCount = 0;
    int32_t fTopRow = 0;
    std::vector<int> fRowIDs;
    GSelectNamesHiddenButton* fHiddenButton = nullptr;
};
