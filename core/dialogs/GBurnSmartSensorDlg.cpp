/*
 * Lets the person add a calibration page to a sensor's record or replace an existing one, and pick
 * the default page. Initialize fills the controls from the caller's choice, and the click handlers
 * then call RebuildDefaultPageList, which reads the radio button and the replaced-page list to
 * decide what the default list holds. Rows of the replaced-page list start at page 1, so a page is
 * its row plus 1; in the default list row and page are equal. The choice is written only by OnOK.
 */
#include "core/dialogs/GBurnSmartSensorDlg.h"

#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GHelpPages.h"

cppstring GBurnSmartSensorDlg::PageName(int page, const cppstring& units)
{
    // The units go in last, so a units text that happens to contain the index placeholder is left
    // as it is.
    cppstring name = ReplaceAll(GetStringByKey(L"IDSX_PAGE_NAME"), GetStringByKey(L"IDSX_PAGE_NAME_INDEX_SUB"),
                                ConvertUnsignedLongToString(uint32_t(page)));
    return ReplaceAll(name, GetStringByKey(L"IDSX_PAGE_NAME_UNITS_SUB"), units);
}

bool GBurnSmartSensorDlg::IsAddPage() const
{
    bool add = false;
    OSGetCheck(fPlatformWindow, kAddPageRadioID, &add);
    return add;
}

int GBurnSmartSensorDlg::Row(int controlID) const
{
    // Stays -1 if the view sets no row; RebuildDefaultPageList relies on that value.
    int row = -1;
    OSGetListSelection(fPlatformWindow, controlID, &row);
    return row;
}

void GBurnSmartSensorDlg::Initialize(void* window, SensorPageChoice* choice)
{
    fPlatformWindow = window;
    fChoice = choice;
    if (fChoice == nullptr)
        return;
    // As unsigned, a negative target page becomes a very large number and so counts as a new page
    // in the tests below.
    const unsigned n = unsigned(fChoice->pageCount);
    const unsigned target = unsigned(fChoice->targetPage);
    OSSetControlText(window, kWarningLabelID, GetStringByKey(L"IDSX_SENSOR_BURN_WARNING"));
    // A record holds at most three pages, and page 0 cannot be replaced. With one page only adding
    // is possible, with two both are, and with three only replacing.
    OSEnableControl(window, kAddPageRadioID, n < 3);
    OSEnableControl(window, kReplaceRadioID, n > 1);
    if (target >= n)
        OSSetCheck(window, kAddPageRadioID, true);
    if (target < n)
        OSSetCheck(window, kReplaceRadioID, true);
    OSEnableControl(window, kReplacedPageComboID, target < n);
    if (n < 3)
        OSSetControlText(window, kAddPageRadioID,
                         ReplaceAll(GetStringByKey(L"IDSX_ADD_PAGE"), GetStringByKey(L"IDSX_ADD_PAGE_SUB"),
                                    ConvertUnsignedLongToString(n)));
    std::vector<cppstring> pages;
    for (unsigned i = 1; i < n && i < fChoice->pageUnits.size(); ++i)
        pages.push_back(PageName(int(i), fChoice->pageUnits[i]));
    const unsigned replaced = target < n ? target : (n > 0 ? n - 1 : 0);
    // Page 2 is row 1 here. If page 0 is the only page, the row is -1 and nothing is selected.
    OSSetListItems(window, kReplacedPageComboID, pages, cppstring(), int(replaced) - 1);
    // Must follow the radio buttons and the replaced-page list, since the rebuild reads both from
    // the view.
    RebuildDefaultPageList(fChoice->newDefaultPage);
    cppstring text = GetStringByKey(L"IDSX_PREVIOUS_DEFAULT");
    const unsigned previous = unsigned(fChoice->previousDefaultPage);
    if (previous < n && previous < fChoice->pageUnits.size())
        text += ReplaceAll(GetStringByKey(L"IDSX_PREVIOUS_DEFAULT_MORE"),
                           GetStringByKey(L"IDSX_PREVIOUS_DEFAULT_MORE_SUB"),
                           PageName(int(previous), fChoice->pageUnits[previous]));
    OSSetControlText(window, kPreviousDefaultLabelID, text);
}

void GBurnSmartSensorDlg::RebuildDefaultPageList(int selection)
{
    if (fChoice == nullptr)
        return;
    const unsigned n = unsigned(fChoice->pageCount);
    const bool add = IsAddPage();
    // The last valid row. With two pages, adding allows rows 0 to 2 and replacing allows rows 0
    // and 1.
    const unsigned limit = add ? n : n - 1;
    // Read before the list is refilled below. If no row is selected, -1 turns into a huge unsigned
    // value, fails the range test and gives way to the previous default.
    unsigned s = unsigned(selection == -1 ? Row(kDefaultPageComboID) : selection);
    if (s > limit)
        s = unsigned(fChoice->previousDefaultPage);
    unsigned written = unsigned(Row(kReplacedPageComboID) + 1);
    unsigned count = n;
    if (add)
    {
        written = n;
        count = n + 1;
    }
    // A previous default that is no page of the list (a sensor's record
    // naming a page it does not have) gives way to the page written.
    if (s > limit)
        s = written;
    std::vector<cppstring> entries;
    for (unsigned i = 0; i < count; ++i)
    {
        // The page about to be written shows the new calibration's units in parentheses; the
        // others show their stored units, or none where the record gives none.
        const cppstring units = i == written ? EncloseInParentheses(fChoice->units)
                                : i < fChoice->pageUnits.size() ? fChoice->pageUnits[i]
                                                                : cppstring();
        entries.push_back(PageName(int(i), units));
    }
    OSSetListItems(fPlatformWindow, kDefaultPageComboID, entries, cppstring(), int(s));
}

void GBurnSmartSensorDlg::OnAddPageClicked()
{
    OSEnableControl(fPlatformWindow, kReplacedPageComboID, !IsAddPage());
    // The page count is the row of the page to be added, so adding makes the new page the default.
    // If the add button is not checked, that row is out of range and the previous default is
    // taken.
    if (fChoice != nullptr)
        RebuildDefaultPageList(fChoice->pageCount);
}

void GBurnSmartSensorDlg::OnReplaceClicked()
{
    bool replace = false;
    OSGetCheck(fPlatformWindow, kReplaceRadioID, &replace);
    OSEnableControl(fPlatformWindow, kReplacedPageComboID, replace);
    // The replaced page is proposed as the default. The selection is set first because the rebuild
    // with -1 reads it back from the view.
    if (replace)
        OSSetListSelection(fPlatformWindow, kDefaultPageComboID, Row(kReplacedPageComboID) + 1);
    RebuildDefaultPageList(-1);
}

void GBurnSmartSensorDlg::OnReplacedPageChanged()
{
    // Row 1 of the replaced-page list is page 2, so row 2 of the default list is selected before
    // the rebuild reads it.
    OSSetListSelection(fPlatformWindow, kDefaultPageComboID, Row(kReplacedPageComboID) + 1);
    RebuildDefaultPageList(-1);
}

bool GBurnSmartSensorDlg::OnOK()
{
    if (fChoice == nullptr)
        return true;
    bool replace = false;
    OSGetCheck(fPlatformWindow, kReplaceRadioID, &replace);
    if (IsAddPage())
    {
        fChoice->newDefaultPage = Row(kDefaultPageComboID);
        // The target takes the old count before it is raised: a record of two pages gets target
        // page 2 and a count of 3. With neither button checked, the choice stays unchanged.
        fChoice->targetPage = fChoice->pageCount;
        fChoice->pageCount += 1;
    }
    else if (replace)
    {
        fChoice->newDefaultPage = Row(kDefaultPageComboID);
        fChoice->targetPage = Row(kReplacedPageComboID) + 1;
    }
    return true;
}

void GBurnSmartSensorDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }
