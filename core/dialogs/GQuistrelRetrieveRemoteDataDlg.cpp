/*
 * Lets the person mark a unit's stored runs for retrieval and deletion through a window of ten
 * rows over the whole list. The marks live in the caller's record, one per run, and fTopRow says
 * which run the first row shows. Initialize checks the record, sets the starting marks and draws;
 * after that each click or scroll changes the marks or fTopRow and calls UpdateDisplay, which
 * redraws the rows, the memory text and the buttons from that state. Since marks are stored as
 * they are clicked, OnOK has nothing left to read.
 */
#include "core/dialogs/GQuistrelRetrieveRemoteDataDlg.h"

#include <algorithm>
#include <string>

#include "core/devices/RemoteRetrieveDialogData.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GHelpPages.h"

namespace
{
const char kRetrieveDlgFile[] = "GQuistrelRetrieveRemoteDataDlg";

// A run past the end of a list counts as unmarked, which covers mark lists that Initialize left
// unsized when it returned early.
bool Flag(const std::vector<bool>& flags, size_t run) { return run < flags.size() && flags[run]; }
}

GQuistrelRetrieveRemoteDataDlg::~GQuistrelRetrieveRemoteDataDlg() = default;

// The length of the points list is the number of runs; the other lists are measured against it.
size_t GQuistrelRetrieveRemoteDataDlg::RunCount() const { return fData != nullptr ? fData->points.size() : 0; }

// Each column's ten controls have consecutive IDs, so a row's control is the column's first ID
// plus the row: the delete box of row 3 is 1634 + 3 = 1637. Renumbering a control in the view must
// keep these blocks unbroken.
void GQuistrelRetrieveRemoteDataDlg::SetupIDs()
{
    for (int row = 0; row < kRowCount; ++row)
    {
        fRunIDs[row] = uint32_t(kRunFirstID + row);
        fDeleteIDs[row] = uint32_t(kDeleteFirstID + row);
        fRetrieveIDs[row] = uint32_t(kRetrieveFirstID + row);
        fPointsIDs[row] = uint32_t(kPointsFirstID + row);
        fForceIDs[row] = uint32_t(kForceFirstID + row);
        fAccXIDs[row] = uint32_t(kAccXFirstID + row);
        fAccYIDs[row] = uint32_t(kAccYFirstID + row);
        fAccZIDs[row] = uint32_t(kAccZFirstID + row);
        fAltitudeIDs[row] = uint32_t(kAltitudeFirstID + row);
    }
}

void GQuistrelRetrieveRemoteDataDlg::Initialize(void* window, RemoteRetrieveDialogData* data)
{
    fPlatformWindow = window;
    fData = data;
    SetupIDs();
    if (!OSAssert(fData != nullptr, kRetrieveDlgFile, "Initialize", __LINE__))
        return;
    const bool retrieve = fData->retrieveMode;
    OSSetDialogTitle(fPlatformWindow, GetStringByKey(retrieve ? L"IDSX_QUISTREL_RETRIEVE_TITLE"
                                                              : L"IDSX_QUISTREL_MANAGE_MEMORY_TITLE"));
    OSSetControlText(fPlatformWindow, kDeviceID, fData->deviceName);

    // All per-run lists must be as long as the points list, because one run index is used for all
    // of them.
    const size_t n = RunCount();
    const bool equal = fData->hasForce.size() == n && fData->hasChannel5.size() == n &&
                       fData->hasChannel4.size() == n && fData->hasChannel6.size() == n &&
                       fData->hasChannel3.size() == n && fData->memory.size() == n;
    if (!OSAssert(equal, kRetrieveDlgFile, "Initialize", __LINE__, L"the run lists differ in length"))
        return;
    // Retrieve mode: every run for both.  Managing memory only deletes, so
    // no run starts marked for deletion there.
    fData->deleteSelection.assign(n, retrieve);
    // Retrieval marks are set in both modes; UpdateDisplay leaves them out of the OK test when
    // memory is only being managed.
    fData->retrieveSelection.assign(n, true);
    // These flags hold what the next click of an all-or-none button will do. All runs start marked
    // for retrieval, so the first click there clears them; deletion starts marked in retrieve mode
    // and clear in the other, so its flag is the opposite of the mode.
    fRetrieveSetsAll = false;
    fDeleteSetsAll = !retrieve;
    // The free percentage divides by this total, so zero stops here, and UpdateDisplay tests it
    // again.
    if (!OSAssert(fData->totalMemory != 0, kRetrieveDlgFile, "Initialize", __LINE__, L"no run memory"))
        return;

    fTopRow = 0;
    OSSetScrollRange(fPlatformWindow, kScrollID, 0, int(n) - 1, kRowCount);
    OSSetScrollPosition(fPlatformWindow, kScrollID, 0);
    // Managing memory keeps the retrieve column in view but disabled.
    for (int row = 0; row < kRowCount; ++row)
        OSEnableControl(fPlatformWindow, int(fRetrieveIDs[row]), retrieve);
    OSEnableControl(fPlatformWindow, kRetrieveHeaderID, retrieve);
    OSEnableControl(fPlatformWindow, kRetrieveAllID, retrieve);
    OSEnableControl(fPlatformWindow, kDeleteHeaderID, n > 0);
    OSEnableControl(fPlatformWindow, kDeleteAllID, n > 0);
    // Comes last because drawing needs the control IDs, the marks and the top row set above.
    UpdateDisplay();
}

void GQuistrelRetrieveRemoteDataDlg::UpdateDisplay()
{
    // The click and scroll handlers can still get here after Initialize returned early, hence the
    // same conditions again.
    if (fData == nullptr || fData->totalMemory == 0)
        return;
    const size_t n = RunCount();
    // The memory that stays taken once the marked runs are deleted; a sum
    // beyond the memory's size shows as a full memory.
    uint64_t used = 0;
    for (size_t run = 0; run < n && run < fData->memory.size(); ++run)
        if (!Flag(fData->deleteSelection, run))
            used += fData->memory[run];
    const uint32_t total = fData->totalMemory;
    // The sum is kept in 64 bits so that many large runs do not wrap, and the limit keeps the
    // unsigned total - taken below from going under zero.
    const uint32_t taken = uint32_t(std::min<uint64_t>(used, total));
    // This is the free share, and both amounts are halved for display. With a total of 1000 and
    // 250 still taken, the text gets 75 percent, 500 in all and 375 available.
    const double percent = 100.0 - 100.0 * double(taken) / double(total);
    cppstring text = GetStringByKey(L"IDSX_QUISTREL_MEMORY_LEVEL");
    text = ReplaceAll(text, GetStringByKey(L"IDSX_QUISTREL_MEMORY_PERCENT_SUB"),
                      ConvertRealToDisplayString(percent, 0, true));
    text = ReplaceAll(text, GetStringByKey(L"IDSX_QUISTREL_MEMORY_TOTALBYTES_SUB"),
                      ConvertUnsignedLongToString(total / 2));
    text = ReplaceAll(text, GetStringByKey(L"IDSX_QUISTREL_MEMORY_AVAILBYTES_SUB"),
                      ConvertUnsignedLongToString((total - taken) / 2));
    OSSetControlText(fPlatformWindow, kMemoryID, text);

    const cppstring on = GetStringByKey(L"IDSX_ON");
    for (int row = 0; row < kRowCount; ++row)
    {
        // With fTopRow at 15, row 9 shows run index 24, which appears as number 25.
        const size_t run = size_t(fTopRow) + size_t(row);
        const bool shown = run < n;
        const uint32_t* rowIDs[] = {fRunIDs, fDeleteIDs, fRetrieveIDs, fPointsIDs, fForceIDs,
                                    fAccXIDs, fAccYIDs, fAccZIDs, fAltitudeIDs};
        if (shown)
        {
            OSSetCheck(fPlatformWindow, int(fDeleteIDs[row]), Flag(fData->deleteSelection, run));
            OSSetCheck(fPlatformWindow, int(fRetrieveIDs[row]), Flag(fData->retrieveSelection, run));
            OSSetControlText(fPlatformWindow, int(fRunIDs[row]), ConvertUnsignedLongToString(uint32_t(run + 1)));
            // Pairs each column with its channel's flags. The channel numbers do not follow the
            // column order: X takes channel 5, Y channel 4, Z channel 6 and altitude channel 3.
            const std::pair<const uint32_t*, const std::vector<bool>*> channels[] = {
                {fForceIDs, &fData->hasForce},   {fAccXIDs, &fData->hasChannel5}, {fAccYIDs, &fData->hasChannel4},
                {fAccZIDs, &fData->hasChannel6}, {fAltitudeIDs, &fData->hasChannel3}};
            uint64_t k = 0;
            for (const auto& channel : channels)
            {
                const bool has = Flag(*channel.second, run);
                k += has ? 1 : 0;
                // The empty text matters: after a scroll the row may still say "on" for the run it
                // showed before.
                OSSetControlText(fPlatformWindow, int(channel.first[row]), has ? on : cppstring());
            }
            // The points stored for a run are multiplied by the number of its channels that are
            // on: 200 points with three channels show as 600, and a run with none of the five
            // shows 0.
            OSSetControlText(fPlatformWindow, int(fPointsIDs[row]),
                             cppstring(std::to_wstring(k * fData->points[run])));
        }
        // Rows past the last run keep their old contents and are just hidden.
        for (const uint32_t* ids : rowIDs)
            OSShowControl(fPlatformWindow, int(ids[row]), shown);
    }
    OSShowControl(fPlatformWindow, kScrollID, n > size_t(kRowCount));

    // Managing memory acts only on the delete marks.
    bool marked = false;
    // OK needs at least one mark that counts in the current mode. Counting the retrieval marks
    // while managing memory would enable it from the start, since they all begin set.
    for (size_t run = 0; run < n && !marked; ++run)
        marked = Flag(fData->deleteSelection, run) || (fData->retrieveMode && Flag(fData->retrieveSelection, run));
    OSEnableControl(fPlatformWindow, kOKID, marked);
    // The captions name what the next click will do, not the present state of the marks.
    OSSetControlText(fPlatformWindow, kDeleteAllID,
                     GetStringByKey(fDeleteSetsAll ? L"IDSX_DELETE_ALL" : L"IDSX_DELETE_NONE"));
    OSSetControlText(fPlatformWindow, kRetrieveAllID,
                     GetStringByKey(fRetrieveSetsAll ? L"IDSX_RETRIEVE_ALL" : L"IDSX_RETRIEVE_NONE"));
}

// Copies one clicked check box into the mark of the run its row shows at the moment. The redraw
// that follows is needed because a mark changes the memory text and may enable or disable OK.
void GQuistrelRetrieveRemoteDataDlg::StoreMark(int row, int firstID, bool deleteMark)
{
    if (fData == nullptr || row < 0 || row >= kRowCount)
        return;
    const size_t run = size_t(fTopRow) + size_t(row);
    std::vector<bool>& marks = deleteMark ? fData->deleteSelection : fData->retrieveSelection;
    // A row past the runs is hidden: nothing of it can be clicked.
    if (run >= RunCount() || run >= marks.size())
        return;
    bool checked = false;
    OSGetCheck(fPlatformWindow, firstID + row, &checked);
    marks[run] = checked;
    UpdateDisplay();
}

void GQuistrelRetrieveRemoteDataDlg::OnDeleteCheck(int row) { StoreMark(row, kDeleteFirstID, true); }

void GQuistrelRetrieveRemoteDataDlg::OnRetrieveCheck(int row) { StoreMark(row, kRetrieveFirstID, false); }

void GQuistrelRetrieveRemoteDataDlg::OnDeleteAllOrNone()
{
    if (fData == nullptr)
        return;
    // Acts on the whole list, including runs scrolled out of view. The flag then flips so that the
    // next click does the reverse; clicks on single boxes do not change it.
    fData->deleteSelection.assign(RunCount(), fDeleteSetsAll);
    fDeleteSetsAll = !fDeleteSetsAll;
    UpdateDisplay();
}

void GQuistrelRetrieveRemoteDataDlg::OnRetrieveAllOrNone()
{
    if (fData == nullptr)
        return;
    fData->retrieveSelection.assign(RunCount(), fRetrieveSetsAll);
    fRetrieveSetsAll = !fRetrieveSetsAll;
    UpdateDisplay();
}

void GQuistrelRetrieveRemoteDataDlg::OnRunScroll()
{
    int position = 0;
    OSGetScrollPosition(fPlatformWindow, kScrollID, &position);
    // Never past the last ten runs, whatever the bar reports.
    const size_t n = RunCount();
    // With 25 runs the last top row is 15, so a bar reporting 20 still shows runs 16 to 25. With
    // ten runs or fewer it is 0.
    const size_t last = n > size_t(kRowCount) ? n - size_t(kRowCount) : 0;
    // A negative position is raised to 0 before the conversion, which would otherwise turn it into
    // a huge unsigned number.
    fTopRow = uint32_t(std::min<size_t>(size_t(std::max(position, 0)), last));
    UpdateDisplay();
}

bool GQuistrelRetrieveRemoteDataDlg::OnOK() { return true; }

void GQuistrelRetrieveRemoteDataDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }
