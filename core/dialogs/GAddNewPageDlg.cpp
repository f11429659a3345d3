/*
 * Edits the caller's SAddNewPageDlgOptions record through the controls of one window. Initialize
 * keeps window and record, fills the spacing list and shows the new page's attributes, so it must
 * run before the handlers, which work on both. The handlers keep the radio buttons, the enabled
 * state and the page number in step; position and title reach the record at once, and OnOK reads
 * the controls back into it. Spacings, page number text and the title length check come from
 * GPageOptionsDlg, so both dialogs agree.
 */
#include "core/dialogs/GAddNewPageDlg.h"

#include "core/app/GDocument.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GPageOptionsDlg.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/pages/GPage.h"
#include "core/resources/GHelpPages.h"

GAddNewPageDlg::~GAddNewPageDlg() = default;

double GAddNewPageDlg::GetGraphPaperSpacing(int index) { return GPageOptionsDlg::GetGraphPaperSpacing(index); }

int GAddNewPageDlg::GetGraphPaperIndex(double spacing) { return GPageOptionsDlg::GetGraphPaperIndex(spacing); }

void GAddNewPageDlg::Initialize(void* window, SAddNewPageDlgOptions* options)
{
    OSAssert(window != nullptr && options != nullptr, "GAddNewPageDlg.cpp", "Initialize", __LINE__);
    if (window == nullptr || options == nullptr)
        return;
    fPlatformWindow = window;
    fOptions = options;
    // The group holds only the blank and copy buttons; kDefaultObjectsID is handled apart, by a
    // list of three in OnDefaultObjects and an explicit uncheck in OnCopyCurrentPage.
    fContentsIDs = {kBlankID, kCopyID};
    fPositionIDs = {kInsertBeforeID, kInsertAfterID};
    // A row number of this list is later used as the index for GetGraphPaperSpacing, so the
    // strings must stay in the order of the spacings.
    SetComboItemsFromStringRange(window, kGraphPaperSpacingID, GetStringIndexByKey(L"IDSX_GRAPH_PAPER_WIDTH_SMALL"),
                                 GetStringIndexByKey(L"IDSX_GRAPH_PAPER_WIDTH_LAST"), cppstring(), -1, true);
    SetPageAttributeControls(fOptions->newPage);
}

// Shows the attributes of the given page, which need not be the record's newPage:
// OnCopyCurrentPage passes an altered copy of the current page. The contents and position buttons
// come from fOptions instead, so those fields must be right before the call.
void GAddNewPageDlg::SetPageAttributeControls(const SPageOptions& page)
{
    void* window = fPlatformWindow;
    const int contents = fOptions->startingContents;
    OSSetCheck(window, kBlankID, contents == 0);
    OSSetCheck(window, kDefaultObjectsID, contents == 1);
    OSSetCheck(window, kCopyID, contents == 2);
    OSSetCheck(window, kInsertBeforeID, !fOptions->insertAfter);
    OSSetCheck(window, kInsertAfterID, fOptions->insertAfter);
    OSSetControlText(window, kTitleID, page.title);
    // This reads the position buttons back, so it has to follow the two checks set above.
    UpdatePageNumberText();
    FillColorCombo(window, kColorComboID, false, false);
    OSSetColorButtonColor(window, kColorButtonID, page.color);
    SelectColorInCombo(window, kColorComboID, page.color, false, false);
    FillColorCombo(window, kGraphPaperColorComboID, false, false);
    OSSetColorButtonColor(window, kGraphPaperColorButtonID, page.graphPaperLineColor);
    SelectColorInCombo(window, kGraphPaperColorComboID, page.graphPaperLineColor, false, false);
    OSSetCheck(window, kGraphPaperID, page.graphPaper);
    OSSetListSelection(window, kGraphPaperSpacingID, GetGraphPaperIndex(page.graphPaperLineSpacing));
    OSEnableControl(window, kGraphPaperSpacingID, page.graphPaper);
    OSSetCheck(window, kDisplayPageInfoID, page.displayPageInfo);
    OSEnableControl(window, kPageInfoID, page.displayPageInfo);
    OSSetControlText(window, kPageInfoID, page.pageInfo);
    EnableGraphPaperControls();
}

// Takes the position from the button, stores it in insertAfter and shows the number the new page
// would get. With current page 3, inserting before gives 3 and inserting after gives 4.
void GAddNewPageDlg::UpdatePageNumberText()
{
    bool before = !fOptions->insertAfter;
    OSGetCheck(fPlatformWindow, kInsertBeforeID, &before);
    fOptions->insertAfter = !before;
    const int32_t current = fOptions->currentPage.pageNumber;
    OSSetControlText(fPlatformWindow, kPageNumberID,
                     GPageOptionsDlg::PageNumberText(uint32_t(before ? current : current + 1)));
}

void GAddNewPageDlg::EnableGraphPaperControls()
{
    bool on = false;
    OSGetCheck(fPlatformWindow, kGraphPaperID, &on);
    for (int id : {int(kGraphPaperColorButtonID), int(kGraphPaperColorComboID), int(kGraphPaperSpacingID),
                   int(kGraphPaperLabel2ID), int(kGraphPaperLabelID)})
        OSEnableControl(fPlatformWindow, id, on);
}

// Enabling is layered: the graph paper controls also need the graph paper check, and the page info
// entry needs its own check. Passing false leaves both flags false, so everything here goes off
// whatever the checks say.
void GAddNewPageDlg::EnablePageAttributeControls(bool enable)
{
    void* window = fPlatformWindow;
    for (int id : {int(kColorComboID), int(kColorButtonID), int(kTitleID), int(kGraphPaperID)})
        OSEnableControl(window, id, enable);
    bool graph = false;
    if (enable)
        OSGetCheck(window, kGraphPaperID, &graph);
    for (int id : {int(kGraphPaperColorButtonID), int(kGraphPaperColorComboID), int(kGraphPaperSpacingID),
                   int(kGraphPaperLabel2ID), int(kGraphPaperLabelID)})
        OSEnableControl(window, id, graph);
    OSEnableControl(window, kDisplayPageInfoID, enable);
    bool info = false;
    if (enable)
        OSGetCheck(window, kDisplayPageInfoID, &info);
    OSEnableControl(window, kPageInfoID, info);
}

bool GAddNewPageDlg::OnOK()
{
    if (fOptions == nullptr)
        return true;
    void* window = fPlatformWindow;
    SAddNewPageDlgOptions& o = *fOptions;
    bool on = false;
    OSGetCheck(window, kBlankID, &on);
    if (on)
        o.startingContents = 0;
    // The flag is cleared before each read so that an earlier button's state can't carry over. If
    // no button is checked, startingContents keeps its value.
    on = false;
    OSGetCheck(window, kDefaultObjectsID, &on);
    if (on)
        o.startingContents = 1;
    on = false;
    OSGetCheck(window, kCopyID, &on);
    if (on)
        o.startingContents = 2;
    OSGetCheck(window, kInsertAfterID, &o.insertAfter);
    OSGetControlText(window, kTitleID, &o.newPage.title);
    // The result is returned only at the end, so the rest of the record is filled even when the
    // title is refused.
    const bool result = GPageOptionsDlg::CheckTitleLength(window, kTitleID, o.newPage.title);
    OSGetCheck(window, kGraphPaperID, &o.newPage.graphPaper);
    bool graphPaper = false;
    OSGetCheck(window, kGraphPaperID, &graphPaper);
    if (graphPaper)
    {
        // The index starts at the row of the stored spacing, as a fallback if the list gives no
        // selection. With graph paper off, the stored spacing is left as it is.
        int index = GetGraphPaperIndex(o.newPage.graphPaperLineSpacing);
        OSGetListSelection(window, kGraphPaperSpacingID, &index);
        o.newPage.graphPaperLineSpacing = GetGraphPaperSpacing(index);
    }
    GetColor(window, kColorComboID, kColorButtonID, &o.newPage.color);
    OSGetColorButtonColor(window, kGraphPaperColorButtonID, &o.newPage.graphPaperLineColor);
    OSGetCheck(window, kDisplayPageInfoID, &o.newPage.displayPageInfo);
    OSGetControlText(window, kPageInfoID, &o.newPage.pageInfo);
    return result;
}

void GAddNewPageDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }

void GAddNewPageDlg::OnBlank()
{
    SetRadioButtonGroup(fPlatformWindow, fContentsIDs, kBlankID);
    EnablePageAttributeControls(true);
}

void GAddNewPageDlg::OnDefaultObjects()
{
    SetRadioButtonGroup(fPlatformWindow, {kBlankID, kDefaultObjectsID, kCopyID}, kDefaultObjectsID);
    EnablePageAttributeControls(true);
}

// The controls show the current page's attributes, its title marked as a
// copy; the record takes them on OK.
void GAddNewPageDlg::OnCopyCurrentPage()
{
    SPageOptions copy = fOptions->currentPage;
    // Set before the controls are filled, since SetPageAttributeControls checks the contents
    // button from this field.
    fOptions->startingContents = 2;
    if (!copy.title.empty())
        copy.title += L"-" + GetStringByKey(L"IDSX_COPY");
    SetPageAttributeControls(copy);
    OSSetCheck(fPlatformWindow, kBlankID, false);
    OSSetCheck(fPlatformWindow, kDefaultObjectsID, false);
    OSSetCheck(fPlatformWindow, kCopyID, true);
    SetRadioButtonGroup(fPlatformWindow, fContentsIDs, kCopyID);
    // Comes last because SetPageAttributeControls may have enabled the graph paper controls again.
    EnablePageAttributeControls(false);
}

void GAddNewPageDlg::OnInsertBefore()
{
    SetRadioButtonGroup(fPlatformWindow, fPositionIDs, kInsertBeforeID);
    UpdatePageNumberText();
}

void GAddNewPageDlg::OnInsertAfter()
{
    SetRadioButtonGroup(fPlatformWindow, fPositionIDs, kInsertAfterID);
    UpdatePageNumberText();
}

void GAddNewPageDlg::OnTitleChanged()
{
    OSGetControlText(fPlatformWindow, kTitleID, &fOptions->newPage.title);
    // The result is dropped while typing; OnOK repeats the check and returns its answer.
    GPageOptionsDlg::CheckTitleLength(fPlatformWindow, kTitleID, fOptions->newPage.title);
}

void GAddNewPageDlg::OnBackgroundColorCombo()
{
    OnColorComboChanged(fPlatformWindow, kColorComboID, kColorButtonID, false, false);
}

void GAddNewPageDlg::OnBackgroundColorButton()
{
    ChooseCustomColor(fPlatformWindow, kColorComboID, kColorButtonID, false, false);
}

void GAddNewPageDlg::OnDisplayPageInfoClicked()
{
    bool on = false;
    OSGetCheck(fPlatformWindow, kDisplayPageInfoID, &on);
    OSEnableControl(fPlatformWindow, kPageInfoID, on);
    // The entry can hold the focus only while it is enabled, so the title gets it otherwise.
    OSSetFocus(fPlatformWindow, on ? int(kPageInfoID) : int(kTitleID));
}

void GAddNewPageDlg::OnGraphPaperClicked() { EnableGraphPaperControls(); }

void GAddNewPageDlg::OnGraphPaperColorCombo()
{
    OnColorComboChanged(fPlatformWindow, kGraphPaperColorComboID, kGraphPaperColorButtonID, false, false);
}

void GAddNewPageDlg::OnGraphPaperColorButton()
{
    ChooseCustomColor(fPlatformWindow, kGraphPaperColorComboID, kGraphPaperColorButtonID, false, false);
}
