/*
 * Lets a person pick names from a caller's list through eight row controls that act as a window
 * onto it. Initialize must run first: it stores the caller's pointers, builds the choice marks
 * from the preselected indices and sets the top row. Clicks change the marks and scrolling changes
 * the top row, and both then redraw the rows from that state. OnOK finally writes the choice back
 * into the caller's own vectors, which must therefore outlive the dialog.
 */
#include "core/dialogs/GSelectNamesDlg.h"

#include <algorithm>

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GAssert.h"
#include "core/resources/GHelpPages.h"

GSelectNamesDlg::GSelectNamesDlg() = default;

GSelectNamesDlg::~GSelectNamesDlg() = default;

// A missing list counts as empty, which spares the other methods a null test before their loops.
int32_t GSelectNamesDlg::NameCount() const { return fNames != nullptr ? int32_t(fNames->size()) : 0; }

// Returns 0 for a row out of range, and for every row before Initialize has filled the IDs.
int GSelectNamesDlg::GetRowControlID(int32_t row) const
{
    return row >= 0 && size_t(row) < fRowIDs.size() ? fRowIDs[size_t(row)] : 0;
}

void GSelectNamesDlg::Initialize(void* window, std::vector<cppstring>* names, int32_t helpPage, bool singleChoice,
                                 const cppstring& title, const cppstring& instructions,
                                 std::vector<int32_t>* chosenIndices, GSelectNamesHiddenButton* hiddenButton)
{
    fPlatformWindow = window;
    fNames = names;
    fHelpPage = helpPage;
    fSingleChoice = singleChoice;
    fChosenIndices = chosenIndices;
    OSShowControl(fPlatformWindow, kDialogHelpControl, fHelpPage != kNoHelpPage);

    // Radio and check rows are separate sets of controls with consecutive IDs: row 3 is 2455 in
    // single choice and 2444 in multiple choice.
    const int first = fSingleChoice ? kFirstRadioRowID : kFirstCheckRowID;
    fRowIDs.clear();
    for (int row = 0; row < kRowCount; ++row)
        fRowIDs.push_back(first + row);
    OSAssert(fRowIDs.size() == size_t(kRowCount), "GSelectNamesDlg", "Initialize", __LINE__);

    if (!title.empty())
        OSSetDialogTitle(fPlatformWindow, title);
    OSSetControlText(fPlatformWindow, kInstructionsLabelID, instructions);

    const int32_t count = NameCount();
    // One mark per name, indexed like the caller's list and not like the rows.
    fChosen.assign(size_t(count), false);
    fChosenCount = 0;
    // Entries of -1 stand for no name; indices outside the list are dropped.
    std::vector<int32_t> preselected;
    if (fChosenIndices != nullptr)
        for (int32_t index : *fChosenIndices)
            if (index == -1 || (index >= 0 && index < count))
                preselected.push_back(index);
    // A repeated index is counted once: 2, 2, 5 gives a count of 2. The count must equal the
    // number of marks, since OnNameButton enables OK from it.
    for (int32_t index : preselected)
        if (index != -1 && !fChosen[size_t(index)])
        {
            fChosen[size_t(index)] = true;
            ++fChosenCount;
        }
    fTopRow = 0;
    if (preselected.empty() || preselected.front() == -1)
        OSEnableControl(fPlatformWindow, kDialogOKControl, false);
    else if (preselected.front() > kRowCount - 1)
        fTopRow = std::min(preselected.front() - (kRowCount - 1), std::max(0, count - kRowCount));

    // The range comes before the position, which has to lie within it. With 20 names and a thumb
    // of 8 the last top row is 12.
    OSSetScrollRange(fPlatformWindow, kScrollBarID, 0, count - 1, kRowCount);
    if (fTopRow != 0)
        OSSetScrollPosition(fPlatformWindow, kScrollBarID, fTopRow);
    OSShowControl(fPlatformWindow, kScrollBarID, count > kRowCount);

    fHiddenButton = hiddenButton;
    if (fHiddenButton != nullptr)
        OSSetControlText(fPlatformWindow, kHiddenButtonID, fHiddenButton->label);
    OSShowControl(fPlatformWindow, kHiddenButtonID, fHiddenButton != nullptr);
    // Comes last because it needs the row IDs, the marks and the top row.
    UpdateNameButtons();
}

void GSelectNamesDlg::UpdateNameButtons()
{
    OSAssert(fRowIDs.size() == size_t(kRowCount), "GSelectNamesDlg", "UpdateNameButtons", __LINE__);
    const int32_t count = NameCount();
    for (int32_t row = 0; row < int32_t(fRowIDs.size()); ++row)
    {
        const int id = fRowIDs[size_t(row)];
        const int32_t index = fTopRow + row;
        // Rows past the end of the list are hidden: with 5 names, rows 5 to 7 disappear.
        const bool shown = index < count;
        if (shown)
        {
            OSSetControlText(fPlatformWindow, id, (*fNames)[size_t(index)]);
            OSSetCheck(fPlatformWindow, id, fChosen[size_t(index)]);
        }
        OSShowControl(fPlatformWindow, id, shown);
        OSInvalidateControl(fPlatformWindow, id);
    }
}

void GSelectNamesDlg::OnNameButton(int32_t row)
{
    const int32_t index = fTopRow + row;
    if (row < 0 || row >= kRowCount || index >= NameCount())
        return;
    if (fSingleChoice)
    {
        // Clearing all marks first also removes a choice that is scrolled out of view. Clicking
        // the chosen name again leaves it chosen.
        std::fill(fChosen.begin(), fChosen.end(), false);
        fChosen[size_t(index)] = true;
        fChosenCount = 1;
    }
    else
    {
        // The mark is flipped here and not read from the control, so each click must arrive
        // exactly once.
        const bool now = !fChosen[size_t(index)];
        fChosen[size_t(index)] = now;
        fChosenCount = now ? fChosenCount + 1 : fChosenCount - 1;
    }
    for (int id : fRowIDs)
        OSInvalidateControl(fPlatformWindow, id);
    OSEnableControl(fPlatformWindow, kDialogOKControl, fChosenCount != 0);
    UpdateNameButtons();
}

void GSelectNamesDlg::OnNameScroll()
{
    int position = fTopRow;
    OSGetScrollPosition(fPlatformWindow, kScrollBarID, &position);
    // The order of the limits matters for short lists: with 5 names the upper limit is -3, and the
    // outer max brings it back to 0.
    fTopRow = std::max(0, std::min(int32_t(position), NameCount() - kRowCount));
    UpdateNameButtons();
}

bool GSelectNamesDlg::OnOK()
{
    if (fChosenIndices != nullptr)
        fChosenIndices->clear();
    std::vector<cppstring> chosen;
    chosen.reserve(fChosenCount);
    const int32_t count = NameCount();
    // Walks the list in order, so the results follow the list and not the clicks. From A, B, C, D
    // with B and D marked, the caller gets the names B, D and the indices 1, 3.
    for (int32_t index = 0; index < count; ++index)
        if (fChosen[size_t(index)])
        {
            chosen.push_back((*fNames)[size_t(index)]);
            if (fChosenIndices != nullptr)
                fChosenIndices->push_back(index);
        }
    // After the swap the marks no longer match the caller's list, so OnOK may run only once per
    // Initialize.
    if (fNames != nullptr)
        fNames->swap(chosen);
    return true;
}

void GSelectNamesDlg::OnHelp() { OSDisplayHTMLHelpPage(uint32_t(fHelpPage)); }

void GSelectNamesDlg::OnHiddenButton()
{
    OSAssert(fHiddenButton != nullptr, "GSelectNamesDlg", "OnHiddenButton", __LINE__);
    if (fHiddenButton == nullptr)
        return;
    // Set before the dialog ends, so that the caller finds it when control returns.
    fHiddenButton->pressed = true;
    OSEndDialog(fPlatformWindow, true);
}
