/*
 * Drives the data browser window by turning application messages into edits of the selection, list
 * refreshes and visibility changes. The selection lives in the platform view and is read afresh
 * through OSGetSelection for each command. Deleting and pasting are sent as messages to the data
 * world, while copying goes to the platform layer. IsEnabledForMessage answers for the edit
 * commands that Message carries out.
 */
#include "core/dialogs/GDataBrowser.h"

#include "core/app/GApplicationBrain.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GAssert.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/objects/GTLXData.h"

namespace
{
constexpr int kMsgBrowserAddToSelection = 119;
constexpr int kMsgBrowserToggle = 172;

// The cast gives null both for a null object and for one that is not a data set, so either counts
// as not deletable.
bool IsDeletableDataSet(GStdObject* object)
{
    auto* dataSet = dynamic_cast<GDataSet*>(object);
    return dataSet != nullptr && dataSet->IsDeletable();
}
}

GDataBrowser::GDataBrowser(GStdObject* mainWindow) : GUtilityWindow(kStdTypeDataBrowser, mainWindow)
{
    OSInitialize();
    SetBroadcastEnableCount(1);
}

GDataBrowser::~GDataBrowser() = default;

// Opening this way refreshes the list and drops any earlier selection before the window appears.
void GDataBrowser::Show()
{
    OSRefresh();
    OSSetSelection(nullptr);
    OSShow();
}

std::vector<uint32_t> GDataBrowser::GetSelectedIDs() { return OSGetSelection().selected; }

void GDataBrowser::CopySelection() { OSCopyObjects(GetSelectedIDs()); }

void GDataBrowser::DeleteSelection()
{
    // A local copy of the IDs, so the message's pointer stays valid for the length of the call;
    // the refresh comes after the deletion.
    std::vector<uint32_t> ids = GetSelectedIDs();
    MessageToID(kStdTypeDataWorld, kMsgDeleteDataObjects, &ids);
    OSRefresh();
}

void GDataBrowser::PasteDataObjects() { MessageToID(kStdTypeDataWorld, kMsgPasteDataObjects, nullptr); }

int GDataBrowser::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgEditCut:
        // Copying comes first because both steps read the current selection, and the deletion
        // would remove what is to be copied.
        CopySelection();
        DeleteSelection();
        return 0;
    case kMsgEditCopy:
        CopySelection();
        return 0;
    case kMsgEditPaste:
        PasteDataObjects();
        return 0;
    case kMsgEditDelete:
        DeleteSelection();
        return 0;
    case kMsgEditSelectAll:
        OSSelectAll();
        return 0;
    case kMsgNewDataObjects:
    case kMsgRefreshWindows:
        OSRefresh();
        return 0;
    case kMsgStoreBrowserSelection:
        OSAssert(data != nullptr, "GDataBrowser", "Message", __LINE__);
        *static_cast<GDataBrowserSelection*>(data) = OSGetSelection();
        return 0;
    case kMsgRestoreBrowserSelection:
        OSAssert(data != nullptr, "GDataBrowser", "Message", __LINE__);
        OSSetSelection(static_cast<const GDataBrowserSelection*>(data));
        return 0;
    case kMsgBrowserAddToSelection:
    {
        // OSShow is called directly because Show would clear the selection that is about to be
        // extended.
        if (!OSIsWindowVisible())
            OSShow();
        OSAssert(data != nullptr, "GDataBrowser", "Message", __LINE__);
        // The view's selection is replaced as a whole, so the new ID is appended to a copy: 4, 7
        // plus 9 is set as 4, 7, 9. An ID already selected is appended again.
        GDataBrowserSelection selection = OSGetSelection();
        selection.selected.push_back(*static_cast<const uint32_t*>(data));
        OSSetSelection(&selection);
        return 0;
    }
    case kMsgDataBrowserRebuild:
    {
        // Taken before the refresh, so that the selection can be put back on the rebuilt list.
        const GDataBrowserSelection selection = OSGetSelection();
        OSRefresh();
        OSSetSelection(&selection);
        return 0;
    }
    case kMsgDataWorldEmptied:
        OSResetContents();
        return 0;
    case kMsgBrowserToggle:
        if (OSIsWindowVisible())
            Hide();
        else
            Show();
        return 0;
    case kMsgRedrawGraph:
        OSRedraw();
        return 0;
    case kMsgLocalEditDone:
        OSEndLocalEdit(true);
        return 0;
    default:
        return GUtilityWindow::Message(message, data);
    }
}

bool GDataBrowser::IsEnabledForMessage(int message)
{
    switch (message)
    {
    case kMsgEditCut:
    case kMsgEditCopy:
        return !GetSelectedIDs().empty();
    case kMsgEditPaste:
    {
        GApplicationBrain* brain = GetAppBrain();
        GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
        return world != nullptr && world->OSDataObjectsAvailableInClipboard();
    }
    case kMsgEditDelete:
        // One deletable item is enough to enable the command, even among others that are not.
        for (uint32_t id : GetSelectedIDs())
        {
            GStdObject* object = FindObjectByID(id);
            if (IsDeletableDataSet(object))
                return true;
            // A GTLXData object counts as deletable when its parent is a deletable data set. IDs
            // that find no object fail both casts, so GetParent is not reached on null.
            if (dynamic_cast<GTLXData*>(object) != nullptr && IsDeletableDataSet(object->GetParent()))
                return true;
        }
        return false;
    case kMsgEditSelectAll:
        return true;
    default:
        return false;
    }
}
