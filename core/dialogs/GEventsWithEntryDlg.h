// The logic of the "Events With Entry" prompt: the value of each
// events-with-entry column typed in a row of name, entry and units.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dialogs/GXPlatformDlg.h"

struct SEventsWithEntry;

class GEventsWithEntryDlg : public GXPlatformDlg
{
public:
    enum
    {
        kInfoLabelID = 2003,
        kFirstNameLabelID = 1994,
        kFirstUnitsLabelID = 1997,
        kFirstEntryID = 2000,
        kRowCount = 3,
        kHelpPage = 88,
        kGelAnalysisHelpPage = 162
    };

    GEventsWithEntryDlg() = default;
    ~GEventsWithEntryDlg() override;

    // Keeps the view and the record (the caller's), fills the rows in use,
    // hides the others and puts the focus into the first entry.
    void Initialize(void* window, SEventsWithEntry* record);
    // The typed texts of the rows in use into the record; never refuses.
    bool OnOK() override;
    // The help page of the variant.
    void OnHelp() override;

private:
    SEventsWithEntry* fRecord = nullptr;
    std::vector<int> fNameLabelIDs;
    std::vector<int> fEntryIDs;
    std::vector<int> fUnitsLabelIDs;
};
