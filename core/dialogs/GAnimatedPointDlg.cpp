/*
 * Runs the dialog on private copies of the point and its two apply flags. SetControls takes the
 * copies from the options record and shows them, OnComponentChanged and OnFixedChanged change them
 * while the user works, and GetControls copies them back when OnOK calls it. The video-analysis
 * check has no copy here: its state stays in the control until GetControls reads it. Initialize
 * has to run first, because SetControls, OnComponentChanged and GetControls return at once while
 * fOptions is null.
 */
#include "core/dialogs/GAnimatedPointDlg.h"

#include "core/data/GColumn.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GStdObject.h"
#include "core/pageobjects/GUIAnimatedMeter.h"
#include "core/resources/GHelpPages.h"

namespace
{
const char kAnimatedPointDlgFile[] = "GAnimatedPointDlg";

// The full name of the column with that ID, or false when it is none.
bool FullNameOf(uint32_t id, cppstring* name)
{
    // The cast gives null both when no object has the ID and when the object is not a column, so
    // one test covers both; *name is then left untouched.
    auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
    if (column == nullptr)
        return false;
    *name = column->GetFullName();
    return true;
}
}   // namespace

GAnimatedPointDlg::~GAnimatedPointDlg() = default;

void GAnimatedPointDlg::Initialize(void* view, SGUIAnimatedMeterDlgOptions* options)
{
    OSAssert(view != nullptr && options != nullptr, kAnimatedPointDlgFile, "Initialize", __LINE__);
    if (view == nullptr || options == nullptr)
        return;
    fPlatformWindow = view;
    fOptions = options;
    SetControls();
}

void GAnimatedPointDlg::SetControls()
{
    if (fOptions == nullptr)
        return;
    fPoint = fOptions->point;
    fApplyX = fOptions->applyPointX;
    fApplyY = fOptions->applyPointY;
    const cppstring fixedText = GetStringByKey(L"IDSX_FIXED_COMPONENT");
    struct Side
    {
        bool applies, fixed;
        double value;
        uint32_t columnID;
        int entryID, popupID;
    };
    const Side sides[2] = {{fApplyX, fPoint.fixedX, fPoint.x, fPoint.xColumnID, kFixedXID, kXComponentID},
                           {fApplyY, fPoint.fixedY, fPoint.y, fPoint.yColumnID, kFixedYID, kYComponentID}};
    for (const Side& side : sides)
    {
        cppstring selection;
        if (side.applies)
        {
            if (side.fixed)
            {
                // Only the display goes through text. fPoint keeps the stored double until
                // OnFixedChanged replaces it, so 1/3 returns to the record unrounded if that
                // handler is not called.
                OSSetControlText(fPlatformWindow, side.entryID, ConvertRealToString(side.value, 12, kRealFormatGeneral));
                OSEnableControl(fPlatformWindow, side.entryID, true);
                selection = fixedText;
            }
            else
            {
                selection = GetComponentPopupNames(&side.columnID);
                OSEnableControl(fPlatformWindow, side.entryID, false);
            }
        }
        OSSetListItems(fPlatformWindow, side.popupID, fOptions->componentNames, selection, -1, true);
    }
    OSTriStateSetState(fPlatformWindow, kDrawInVideoAnalysisID, fOptions->applyMovieLink, fOptions->linked);
    // Has to follow the copy into fPoint above, since it looks up the column IDs held there.
    UpdateDrawInVideoAnalysis();
}

void GAnimatedPointDlg::UpdateDrawInVideoAnalysis()
{
    const cppstring marker = GetStringByKey(L"IDSX_VA_DATASET_NAME");
    cppstring xName, yName;
    // Both IDs must resolve to columns and both full names must contain the marker, at whatever
    // position. One matching column out of two leaves the check disabled.
    const bool inVideo = FullNameOf(fPoint.xColumnID, &xName) && FullNameOf(fPoint.yColumnID, &yName) &&
                         xName.find(marker) != cppstring::npos && yName.find(marker) != cppstring::npos;
    OSEnableControl(fPlatformWindow, kDrawInVideoAnalysisID, inVideo);
}

void GAnimatedPointDlg::OnComponentChanged(bool horizontal)
{
    if (fOptions == nullptr)
        return;
    const int popupID = horizontal ? kXComponentID : kYComponentID;
    int row = -1;
    OSGetListSelection(fPlatformWindow, popupID, &row);
    cppstring text;
    // The list was filled from componentNames, so its row doubles as an index into that vector.
    // With four names, rows 0 to 3 are valid; -1 (no selection) or 4 leaves the text empty.
    if (row >= 0 && size_t(row) < fOptions->componentNames.size())
        text = fOptions->componentNames[size_t(row)];
    const bool fixedChosen = row >= 0 && text == GetStringByKey(L"IDSX_FIXED_COMPONENT");
    bool& fixed = horizontal ? fPoint.fixedX : fPoint.fixedY;
    if (fixedChosen)
        fixed = true;
    else
    {
        (horizontal ? fPoint.xColumnID : fPoint.yColumnID) = GetColumnIDByName(text);
        fixed = false;
        // The column ID has just changed, so the answer for the video-analysis check may have
        // changed with it.
        UpdateDrawInVideoAnalysis();
    }
    (horizontal ? fApplyX : fApplyY) = true;
    OSEnableControl(fPlatformWindow, horizontal ? kFixedXLabelID : kFixedYLabelID, fixedChosen);
    OSEnableControl(fPlatformWindow, horizontal ? kFixedXID : kFixedYID, fixedChosen);
}

// A typed number also makes the component fixed and marks it to be applied, so GetControls needs
// no further look at the entry.
void GAnimatedPointDlg::OnFixedChanged(bool horizontal)
{
    cppstring text;
    OSGetControlText(fPlatformWindow, horizontal ? kFixedXID : kFixedYID, &text);
    (horizontal ? fPoint.fixedX : fPoint.fixedY) = true;
    (horizontal ? fPoint.x : fPoint.y) = ConvertStringToReal(text);
    (horizontal ? fApplyX : fApplyY) = true;
}

void GAnimatedPointDlg::OnDrawInVideoAnalysisClicked()
{
    // No flag is passed because the class keeps none for this check.
    OSTriStateOnClick(fPlatformWindow, kDrawInVideoAnalysisID, nullptr);
}

void GAnimatedPointDlg::GetControls()
{
    if (fOptions == nullptr)
        return;
    OSTriStateGetState(fPlatformWindow, kDrawInVideoAnalysisID, &fOptions->applyMovieLink, &fOptions->linked);
    fOptions->point = fPoint;
    fOptions->applyPointX = fApplyX;
    fOptions->applyPointY = fApplyY;
}

bool GAnimatedPointDlg::OnOK()
{
    GetControls();
    return true;
}

void GAnimatedPointDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }
