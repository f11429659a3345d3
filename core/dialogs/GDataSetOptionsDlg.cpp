#include "core/dialogs/GDataSetOptionsDlg.h"

#include "core/app/GApplicationBrain.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/resources/GHelpPages.h"

GDataSetOptionsDlg::~GDataSetOptionsDlg() = default;

void GDataSetOptionsDlg::Initialize(void* view, GDataSetOptions* options)
{
    fPlatformWindow = view;
    fOptions = options;
    if (fOptions == nullptr)
        return;
    OSSetControlText(fPlatformWindow, kNameEditID, fOptions->name);
    OSSetFocus(fPlatformWindow, kNameEditID);
    OSSetControlText(fPlatformWindow, kCommentsID, fOptions->comments);
    OSSetControlText(fPlatformWindow, kCollectionTimeID, fOptions->startTime);
    const bool timeShown = !fOptions->startTime.empty();
    OSShowControl(fPlatformWindow, kCollectionTimeID, timeShown);
    OSShowControl(fPlatformWindow, kCollectionTimeCaptionID, timeShown);
    OSSetCheck(fPlatformWindow, kHiddenCheckID, fOptions->hidden);
    OSSetControlText(fPlatformWindow, kSourceID, fOptions->sourceName);
    OSShowControl(fPlatformWindow, kHiddenCheckID, false);
    OSShowControl(fPlatformWindow, kSourceID, false);
    OSShowControl(fPlatformWindow, kSourceCaptionID, false);
}

bool GDataSetOptionsDlg::OnOK()
{
    if (fOptions == nullptr)
        return true;
    OSGetControlText(fPlatformWindow, kNameEditID, &fOptions->name);
    OSGetControlText(fPlatformWindow, kCommentsID, &fOptions->comments);
    OSGetCheck(fPlatformWindow, kHiddenCheckID, &fOptions->hidden);
    if (fOptions->name.empty())
    {
        MessageBox(GetStringByKey(L"IDSX_EMPTY_NAME_ERROR"));
        return false;
    }
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    OSAssert(world != nullptr, "GDataSetOptionsDlg", "OnOK", __LINE__);
    if (world == nullptr)
        return true;
    GDataSet* named = world->GetDataSet(fOptions->name);
    if (named == nullptr || named == fOptions->dataSet)
        return true;
    return YesNo(GetStringByKey(L"IDSX_NAMES_MUST_BE_UNIQUE_WARNING"));
}

void GDataSetOptionsDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }
