/*
 * Shows a column list of any length through eight fixed row controls. fFirstShown is the column in
 * the top row, while fSelected has one flag per column rather than per row, so a choice survives
 * being scrolled out of view. Clicks and scrolling change only this state and then call
 * UpdateColumnButtons to bring the rows in line. The record is not written until OnOK.
 */
#include "core/dialogs/GSortDataSetDlg.h"

#include <algorithm>

#include "core/data/GDataSet.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GHelpPages.h"

GSortDataSetDlg::~GSortDataSetDlg() = default;

void GSortDataSetDlg::Initialize(void* view, GSortDataSetOptions* options)
{
    fPlatformWindow = view;
    fOptions = options;
    // The state is reset before the null test, so a dialog without a record has no columns and no
    // rows to act on.
    fDirectionIDs = {kAscendingID, kDescendingID};
    fSelected.clear();
    fFirstShown = 0;
    fRowIDs.clear();
    if (fOptions == nullptr)
        return;
    OSSetDialogTitle(fPlatformWindow, ReplaceAll(GetStringByKey(L"IDSX_SORT"), GetStringByKey(L"IDSX_SORT_SUB"),
                                                 fOptions->dataSetName));
    OSSetCheck(fPlatformWindow, kAscendingID, fOptions->ascending);
    OSSetCheck(fPlatformWindow, kDescendingID, !fOptions->ascending);
    const int count = int(fOptions->columnNames.size());
    fSelected.assign(fOptions->columnNames.size(), false);
    if (!fSelected.empty())
        fSelected[0] = true;
    // With 12 columns the call passes 0, 11 and 8, and the bar is shown because 12 exceeds the
    // eight rows.
    OSSetScrollRange(fPlatformWindow, kScrollBarID, 0, count - 1, kRowCount);
    OSShowControl(fPlatformWindow, kScrollBarID, count > kRowCount);
    for (int row = 0; row < kRowCount; ++row)
        fRowIDs.push_back(kFirstRowID + row);
    OSAssert(fRowIDs.size() == size_t(kRowCount), "GSortDataSetDlg", "Initialize", __LINE__);
    UpdateColumnButtons();
}

void GSortDataSetDlg::UpdateColumnButtons()
{
    if (fOptions == nullptr)
        return;
    const size_t count = fOptions->columnNames.size();
    for (size_t row = 0; row < fRowIDs.size(); ++row)
    {
        const int id = fRowIDs[row];
        // With 10 columns and a first shown column of 5, rows 0 to 4 show columns 5 to 9 and rows
        // 5 to 7 are hidden.
        const size_t column = size_t(fFirstShown) + row;
        const bool shown = column < count;
        if (shown)
        {
            OSSetControlText(fPlatformWindow, id, fOptions->columnNames[column]);
            OSSetCheck(fPlatformWindow, id, fSelected[column]);
        }
        OSShowControl(fPlatformWindow, id, shown);
        OSInvalidateControl(fPlatformWindow, id);
    }
}

void GSortDataSetDlg::OnColumnButton(int row)
{
    // A negative row counts as row 0; a row past the last column is ignored and the old choice
    // stays.
    const size_t column = size_t(fFirstShown) + size_t(std::max(row, 0));
    if (column >= fSelected.size())
        return;
    std::fill(fSelected.begin(), fSelected.end(), false);
    fSelected[column] = true;
    UpdateColumnButtons();
}

void GSortDataSetDlg::OnColumnScroll()
{
    int position = fFirstShown;
    OSGetScrollPosition(fPlatformWindow, kScrollBarID, &position);
    fFirstShown = std::max(position, 0);
    UpdateColumnButtons();
}

bool GSortDataSetDlg::OnOK()
{
    if (fOptions == nullptr)
        return true;
    OSGetCheck(fPlatformWindow, kAscendingID, &fOptions->ascending);
    const auto chosen = std::find(fSelected.begin(), fSelected.end(), true);
    // The flag's index is the column's index, because fSelected was sized from columnNames; the
    // list must not shrink while the dialog is open. Without columns the sort name stays as it
    // was.
    if (chosen != fSelected.end())
        fOptions->sortColumnName = fOptions->columnNames[size_t(chosen - fSelected.begin())];
    return true;
}

void GSortDataSetDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }
