/*
 * Edits a page's title, colours, page information and graph paper through a caller-owned
 * SPageOptions record. Initialize copies the record into the controls, the click handlers keep
 * dependent controls enabled or disabled, and OnOK copies the controls back. The title is the
 * exception, as it is also written to the record on each change. Graph paper spacing is stored as
 * a number but chosen as a list row, and the two static lookups convert between them.
 */
#include "core/dialogs/GPageOptionsDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/pages/GPage.h"
#include "core/resources/GHelpPages.h"

namespace
{
// A position in this table is also a row of the spacing list, so the order must match the string
// range that fills that list in Initialize.
const double kGraphPaperSpacings[] = {0.125, 0.25, 0.5};
const int kGraphPaperCount = int(sizeof(kGraphPaperSpacings) / sizeof(kGraphPaperSpacings[0]));
}   // namespace

double GPageOptionsDlg::GetGraphPaperSpacing(int index)
{
    return index >= 0 && index < kGraphPaperCount ? kGraphPaperSpacings[index] : -1.0;
}

int GPageOptionsDlg::GetGraphPaperIndex(double spacing)
{
    // Exact comparison works for the table's own values, which binary floating point holds
    // exactly: 0.25 gives 1. A value such as 0.3 matches nothing and gives -1, which leaves the
    // list without a selection.
    for (int i = 0; i < kGraphPaperCount; ++i)
        if (kGraphPaperSpacings[i] == spacing)
            return i;
    return -1;
}

cppstring GPageOptionsDlg::PageNumberText(uint32_t number)
{
    return ReplaceAll(GetStringByKey(L"IDSX_PAGE_NUMBER"), GetStringByKey(L"IDSX_PAGE_NUMBER_SUB"),
                      ConvertUnsignedLongToString(number));
}

bool GPageOptionsDlg::CheckTitleLength(void* window, int titleID, const cppstring& title)
{
    // A title of exactly 128 characters passes; 129 brings up the warning and returns the focus to
    // the title.
    if (title.size() <= kMaxTitleLength)
        return true;
    MessageBox(GetStringByKey(L"IDSX_WARNING_PAGETITLE_TOO_LONG"));
    OSSetFocus(window, titleID);
    return false;
}

GPageOptionsDlg::~GPageOptionsDlg() = default;

void GPageOptionsDlg::Initialize(void* window, SPageOptions* options)
{
    OSAssert(window != nullptr && options != nullptr, "GPageOptionsDlg.cpp", "Initialize", __LINE__);
    // The assertion alone does not end the function, so the null case returns here before any
    // member is set.
    if (window == nullptr || options == nullptr)
        return;
    fPlatformWindow = window;
    fOptions = options;
    SPageOptions& o = *fOptions;
    OSSetControlText(window, kTitleID, o.title);
    OSSetControlText(window, kPageNumberID, PageNumberText(uint32_t(o.pageNumber)));
    FillColorCombo(window, kColorComboID, false, false);
    OSSetColorButtonColor(window, kColorButtonID, o.color);
    SelectColorInCombo(window, kColorComboID, o.color, false, false);
    OSSetCheck(window, kDisplayPageInfoID, o.displayPageInfo);
    OSSetControlText(window, kPageInfoID, o.pageInfo);
    OSEnableControl(window, kPageInfoID, o.displayPageInfo);
    SetComboItemsFromStringRange(window, kGraphPaperSpacingID, GetStringIndexByKey(L"IDSX_GRAPH_PAPER_WIDTH_SMALL"),
                                 GetStringIndexByKey(L"IDSX_GRAPH_PAPER_WIDTH_LAST"), cppstring(), -1, true);
    OSSetCheck(window, kGraphPaperID, o.graphPaper);
    OSSetListSelection(window, kGraphPaperSpacingID, GetGraphPaperIndex(o.graphPaperLineSpacing));
    FillColorCombo(window, kGraphPaperColorComboID, false, false);
    OSSetColorButtonColor(window, kGraphPaperColorButtonID, o.graphPaperLineColor);
    SelectColorInCombo(window, kGraphPaperColorComboID, o.graphPaperLineColor, false, false);
    // Must follow the setting of the graph paper check box, because it reads the state from the
    // control and not from the record.
    EnableGraphPaperControls();
}

void GPageOptionsDlg::EnableGraphPaperControls()
{
    bool on = false;
    OSGetCheck(fPlatformWindow, kGraphPaperID, &on);
    for (int id : {int(kGraphPaperColorButtonID), int(kGraphPaperColorComboID), int(kGraphPaperSpacingID),
                   int(kGraphPaperLabelID), int(kGraphPaperColorButton2ID)})
        OSEnableControl(fPlatformWindow, id, on);
}

bool GPageOptionsDlg::OnOK()
{
    // With no record there is nothing to store, and the dialog may close.
    if (fOptions == nullptr)
        return true;
    void* window = fPlatformWindow;
    SPageOptions& o = *fOptions;
    OSGetControlText(window, kTitleID, &o.title);
    // The verdict is held back until the end, so the remaining controls still reach the record
    // when the title is too long.
    const bool result = CheckTitleLength(window, kTitleID, o.title);
    GetColor(window, kColorComboID, kColorButtonID, &o.color);
    OSGetCheck(window, kDisplayPageInfoID, &o.displayPageInfo);
    OSGetControlText(window, kPageInfoID, &o.pageInfo);
    OSGetCheck(window, kGraphPaperID, &o.graphPaper);
    bool graphPaper = false;
    OSGetCheck(window, kGraphPaperID, &graphPaper);
    if (graphPaper)
    {
        // Seeded with the row of the stored spacing, so a listed spacing survives if the call
        // below writes no row: 0.5 gives row 2, which turns back into 0.5.
        int index = GetGraphPaperIndex(o.graphPaperLineSpacing);
        OSGetListSelection(window, kGraphPaperSpacingID, &index);
        o.graphPaperLineSpacing = GetGraphPaperSpacing(index);
    }
    // Read whether or not graph paper is on, unlike the spacing, so the line colour is kept while
    // the paper is off.
    OSGetColorButtonColor(window, kGraphPaperColorButtonID, &o.graphPaperLineColor);
    return result;
}

void GPageOptionsDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }

void GPageOptionsDlg::OnTitleChanged()
{
    // The record takes the new title before the check, so it holds an over-long one as well; OnOK
    // checks again.
    OSGetControlText(fPlatformWindow, kTitleID, &fOptions->title);
    CheckTitleLength(fPlatformWindow, kTitleID, fOptions->title);
}

void GPageOptionsDlg::OnBackgroundColorCombo()
{
    OnColorComboChanged(fPlatformWindow, kColorComboID, kColorButtonID, false, false);
}

void GPageOptionsDlg::OnBackgroundColorButton()
{
    ChooseCustomColor(fPlatformWindow, kColorComboID, kColorButtonID, false, false);
}

void GPageOptionsDlg::OnDisplayPageInfoClicked()
{
    // Only the entry's enabled state follows the click; OnOK stores the check and the text.
    bool on = false;
    OSGetCheck(fPlatformWindow, kDisplayPageInfoID, &on);
    OSEnableControl(fPlatformWindow, kPageInfoID, on);
}

void GPageOptionsDlg::OnGraphPaperClicked() { EnableGraphPaperControls(); }

void GPageOptionsDlg::OnGraphPaperColorCombo()
{
    OnColorComboChanged(fPlatformWindow, kGraphPaperColorComboID, kGraphPaperColorButtonID, false, false);
}

void GPageOptionsDlg::OnGraphPaperColorButton()
{
    ChooseCustomColor(fPlatformWindow, kGraphPaperColorComboID, kGraphPaperColorButtonID, false, false);
}
