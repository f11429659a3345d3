/*
 * Creates the data browser and the replay window and passes messages on to them. Messages with a
 * fixed receiver go straight there and answer 0 when it is gone. In the default branch the first
 * non-zero answer ends the search.
 */
#include "GMainWindow.h"

#include "GDataBrowser.h"
#include "GMessages.h"
#include "GMessenger.h"
#include "GReplayWindow.h"
#include "GStdTypes.h"

GMainWindow::GMainWindow(GStdObject* parent) : GStdObject(kStdTypeMainWindow, parent)
{
    fDataBrowser = new GDataBrowser(this);
    fReplayWindow = new GReplayWindow(this);
    SetBroadcastEnableCount(1);
    SetPlatformWindow();
}

GMainWindow::~GMainWindow()
{
    // Message tests both pointers, so each is cleared once its window is deleted: a browser
    // message sent while the replay window goes down gets 0.
    delete fDataBrowser;
    fDataBrowser = nullptr;
    delete fReplayWindow;
    fReplayWindow = nullptr;
}

int GMainWindow::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgDebugDump:
    {
        // The base handles the dump first; the browser is asked only if that answered 0.
        const int answer = GStdObject::Message(message, data);
        return answer == 0 && fDataBrowser != nullptr ? fDataBrowser->Message(message, data) : answer;
    }
    case kMsgStoreBrowserSelection:
    case kMsgRestoreBrowserSelection:
    case kMsgDataBrowserRebuild:
    case kMsgDataWorldEmptied:
    case 172:
    case kMsgRefreshWindows:
    case kMsgLocalEditDone:
        return fDataBrowser != nullptr ? fDataBrowser->Message(message, data) : 0;
    case 173:
    case kMsgReplayStarting:
    case kMsgReplayEnded:
    case kMsgStopReplay:
    case kMsgSetReplayOffset:
        return fReplayWindow != nullptr ? fReplayWindow->Message(message, data) : 0;
    default:
    {
        const std::vector<uint32_t> children = GetChildIDVector(this);
        int answer = MessageToIDVector(&children, message, data, true);
        if (answer == 0 && fDataBrowser != nullptr)
            answer = fDataBrowser->Message(message, data);
        if (answer == 0 && fReplayWindow != nullptr)
            answer = fReplayWindow->Message(message, data);
        return answer != 0 ? answer : GStdObject::Message(message, data);
    }
    }
}
