/*
 * Prompts for up to three values and hands them back as texts, without checking them. Initialize
 * matches row r with column r of the caller's record and hides the rows beyond numColumns, and
 * OnOK reads back the same rows. The record must stay valid until then, because the dialog keeps
 * only a pointer to it.
 */
#include "core/dialogs/GEventsWithEntryDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/resources/GHelpPages.h"

GEventsWithEntryDlg::~GEventsWithEntryDlg() = default;

void GEventsWithEntryDlg::Initialize(void* window, SEventsWithEntry* record)
{
    OSAssert(record != nullptr && window != nullptr, "GEventsWithEntryDlg", "Initialize", __LINE__);
    fPlatformWindow = window;
    fRecord = record;
    fNameLabelIDs.clear();
    fEntryIDs.clear();
    fUnitsLabelIDs.clear();
    // Lists of IDs, so that a row number finds its three controls: row 1 has name 1995, entry 2001
    // and units 1998.
    for (int row = 0; row < kRowCount; ++row)
    {
        fNameLabelIDs.push_back(kFirstNameLabelID + row);
        fEntryIDs.push_back(kFirstEntryID + row);
        fUnitsLabelIDs.push_back(kFirstUnitsLabelID + row);
    }
    if (fRecord == nullptr || fPlatformWindow == nullptr)
        return;
    OSSetControlText(fPlatformWindow, kInfoLabelID,
                     GetStringByKey(fRecord->isGelAnalysis ? L"IDSX_EWE_GELANALYSIS_INFO_TEXT"
                                                           : L"IDSX_EWE_DEFAULT_INFO_TEXT"));
    for (int row = 0; row < kRowCount; ++row)
    {
        // With two columns, rows 0 and 1 are filled and row 2 is hidden. Columns past the third
        // have no row.
        if (uint32_t(row) < fRecord->numColumns)
        {
            OSSetControlText(fPlatformWindow, fNameLabelIDs[row], fRecord->columnNames[row]);
            OSSetControlText(fPlatformWindow, fEntryIDs[row], fRecord->valueTexts[row]);
            OSSetControlText(fPlatformWindow, fUnitsLabelIDs[row], fRecord->columnUnits[row]);
        }
        else
        {
            OSShowControl(fPlatformWindow, fNameLabelIDs[row], false);
            OSShowControl(fPlatformWindow, fEntryIDs[row], false);
            OSShowControl(fPlatformWindow, fUnitsLabelIDs[row], false);
        }
    }
    OSSetFocus(fPlatformWindow, kFirstEntryID);
}

bool GEventsWithEntryDlg::OnOK()
{
    if (fRecord == nullptr)
        return true;
    // Hidden rows are skipped, so the record's texts past numColumns stay untouched.
    for (int row = 0; row < kRowCount && size_t(row) < fEntryIDs.size(); ++row)
        if (uint32_t(row) < fRecord->numColumns)
            OSGetControlText(fPlatformWindow, fEntryIDs[row], &fRecord->valueTexts[row]);
    return true;
}

void GEventsWithEntryDlg::OnHelp()
{
    // Without a record the ordinary page is shown.
    const bool gel = fRecord != nullptr && fRecord->isGelAnalysis;
    OSDisplayHTMLHelpPage(gel ? kGelAnalysisHelpPage : kHelpPage);
}
