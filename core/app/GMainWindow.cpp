/*
 * Creates, finds, arranges and hides the interface windows of devices, and passes messages on to
 * them, to the data browser and to the replay window. Interface windows are children of the main
 * window, identified by the ID of their source; the two tool windows are held apart in members of
 * their own. Most work arrives through Message, which handles a command here, sends it to one tool
 * window, or offers it to the receivers in turn. The coordinator supplies the sources and sensors,
 * and a source remembers the ID of its window, so creating and deleting a window must update both
 * sides.
 */
#include "core/app/GMainWindow.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/dialogs/GDataBrowser.h"
#include "core/app/GDocument.h"
#include "core/drawing/GDrawing.h"
#include "core/collection/GMBLBrain.h"
#include "core/windows/GMBLBrevantaInterface.h"
#include "core/windows/GMBLGPSGarminInterface.h"
#include "core/windows/GMBLInterface.h"
#include "core/windows/GMBLOhausScoutProInterface.h"
#include "core/windows/GMBLPellquinInterface.h"
#include "core/windows/GMBLQuistrelInterface.h"
#include "core/collection/GMBLSource.h"
#include "core/windows/GMBLTessoraInterface.h"
#include "core/windows/GMBLTrivoxInterface.h"
#include "core/windows/GMBLUSBDirectTempInterface.h"
#include "core/windows/GMBLWendleInterface.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/dialogs/GReplayWindow.h"
#include "core/objects/GStdTypes.h"

namespace
{
// Used both for the offset of new windows and for the cascade in ArrangeWindowRects; changing it
// moves both.
constexpr int32_t kCascadeStep = 50;
constexpr int32_t kArrangeTopMargin = 100;

// The first signed 32-bit value the data points at.
int32_t ValueOfData(void* data) { return *static_cast<const int32_t*>(data); }

// Gives null when there is no application brain or it has no coordinator, so callers have to test
// the result or assert it.
GMBLBrain* Coordinator()
{
    GApplicationBrain* brain = GetAppBrain();
    return brain != nullptr ? brain->GetMBLBrain() : nullptr;
}

// The caller owns the new window until it is inserted among the children. A new kind of device
// needs a case here and an entry in the order list of ArrangeInterfaceWindows, or its windows are
// left out when arranging.
GMBLInterface* NewInterfaceWindow(int sourceType, GMainWindow* owner, uint32_t sourceID)
{
    switch (sourceType)
    {
    case kStdTypeSourceMBLTessora:
        return new GMBLTessoraInterface(owner, sourceID);
    case kStdTypeSourceMBLWendle:
        return new GMBLWendleInterface(owner, sourceID);
    case kStdTypeSourceMBLUSBDirectTemp:
        return new GMBLUSBDirectTempInterface(owner, sourceID);
    case kStdTypeSourceMBLPellquin:
        return new GMBLPellquinInterface(owner, sourceID);
    case kStdTypeSourceMBLOhausScoutPro:
        return new GMBLOhausScoutProInterface(owner, sourceID);
    case kStdTypeSourceMBLGPSGarmin:
        return new GMBLGPSGarminInterface(owner, sourceID);
    case kStdTypeSourceMBLQuistrel:
        return new GMBLQuistrelInterface(owner, sourceID);
    case kStdTypeSourceMBLTrivox:
        return new GMBLTrivoxInterface(owner, sourceID);
    case kStdTypeSourceMBLBrevanta:
        return new GMBLBrevantaInterface(owner, sourceID);
    default:
        // No interface window for this kind of device.
        return nullptr;
    }
}
}

GMainWindow::GMainWindow(GStdObject* parent) : GStdObject(kStdTypeMainWindow, parent)
{
    // The tool windows are kept out of the child list's use: GetMBLInterface asserts that every
    // child is a GMBLInterface, and Message forwards to these two separately.
    fDataBrowser = new GDataBrowser(this);
    fReplayWindow = new GReplayWindow(this);
    SetBroadcastEnableCount(1);
    SetPlatformWindow();
}

// Each pointer is cleared right after its delete, so a message that arrives while the second
// window is torn down meets the null tests in Message and not a dead browser.
GMainWindow::~GMainWindow()
{
    delete fDataBrowser;
    fDataBrowser = nullptr;
    delete fReplayWindow;
    fReplayWindow = nullptr;
}

// Takes ownership of both windows. Either may be null, which Message allows for, but neither may
// be the window already held, since that one is deleted before the assignment.
void GMainWindow::ReplaceToolWindows(GDataBrowser* browser, GReplayWindow* replay)
{
    delete fDataBrowser;
    fDataBrowser = browser;
    delete fReplayWindow;
    fReplayWindow = replay;
}

int GMainWindow::MessageToChildren(int message, void* data)
{
    // The IDs are collected first, so a child that is deleted while handling the message does not
    // disturb a walk over the child list.
    const std::vector<uint32_t> children = GetChildIDVector(this);
    return MessageToIDVector(&children, message, data, true);
}

// For messages whose data points at a source ID and whose window has to exist. Null data and an
// unknown source both fail an assertion.
GMBLInterface* GMainWindow::RequiredInterface(void* data) const
{
    OSAssert(data != nullptr, "GMainWindow", "Message", __LINE__);
    GMBLInterface* window = GetMBLInterface(uint32_t(ValueOfData(data)));
    OSAssert(window != nullptr, "GMainWindow", "Message", __LINE__);
    return window;
}

// An answer of 0 means that nobody took the message. Where data carries a source ID or another
// number, it points at a signed 32-bit value. A message with a case of its own does not reach the
// default chain, so adding a case takes that message away from the receivers there unless the case
// forwards it.
int GMainWindow::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgDebugDump:
    {
        const int answer = GStdObject::Message(message, data);
        // The browser is asked only if the base class answered 0.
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
    case kMsgShowPlatformHook:
        OSShowPlatformHook();
        return 0;
    case kMsgHidePlatformHook:
        OSHidePlatformHook();
        return 0;
    case kMsgRefreshMenus:
        // Counting comes first because it can switch on the document's graph match button, which
        // the update that follows then shows.
        CountMotionDetectors();
        OSUpdateUI(data != nullptr ? ValueOfData(data) : kUpdateLabelsAndToolbar);
        return 0;
    case kMsgCountMotionDetectors:
        CountMotionDetectors();
        return 0;
    case kMsgLiveValuesChanged:
        // The children's answer is dropped; the sender gets 0 in any case.
        MessageToChildren(message, data);
        return 0;
    case kMsgUpdateAllWindows:
    {
        // Menus and motion detector count are brought up to date before the children hear of the
        // update, and the page is redrawn last.
        Message(kMsgRefreshMenus, nullptr);
        const int answer = MessageToChildren(message, data);
        OSRefreshPage();
        return answer;
    }
    case kMsgDeleteInterfaceWindow:
    {
        OSAssert(data != nullptr, "GMainWindow", "Message", __LINE__);
        // The ID is copied out before the window is deleted, because it is needed afterwards to
        // find the source.
        const uint32_t sourceID = uint32_t(ValueOfData(data));
        if (GMBLInterface* window = GetMBLInterface(sourceID))
        {
            DeleteChildByID(window->GetID());
            // The source keeps no reference to a window that is gone.
            GMBLBrain* coordinator = Coordinator();
            if (GMBLSource* source = coordinator != nullptr ? coordinator->GetSourceByID(sourceID, false) : nullptr)
                source->SetInterfaceWindowID(0);
        }
        // Runs even if the source had no window.
        OSUpdateUI(kUpdateLabelsAndToolbar);
        return 0;
    }
    case kMsgCreateInterfaceWindow:
        OSAssert(data != nullptr, "GMainWindow", "Message", __LINE__);
        CreateInterfaceWindow(uint32_t(ValueOfData(data)));
        return 0;
    case kMsgCreateReadoutButton:
        // Without data the index passed on is -1.
        OSCreateReadoutButton(data != nullptr ? ValueOfData(data) : -1);
        return 0;
    case kMsgRemoveReadoutButton:
        OSRemoveReadoutButton(data != nullptr ? ValueOfData(data) : -1);
        return 0;
    case kMsgToggleInterfaceWindow:
    {
        GMBLInterface* window = RequiredInterface(data);
        if (window->OSIsWindowVisible())
            window->Hide();
        else
            window->Show();
        return 0;
    }
    case kMsgShowInterfaceWindow:
        RequiredInterface(data)->Show();
        return 0;
    case kMsgHideInterfaceWindow:
        RequiredInterface(data)->Hide();
        return 0;
    case kMsgArrangeInterfaceWindows:
        ArrangeInterfaceWindows();
        return 0;
    case kMsgHideInterfaceWindows:
        HideAllInterfaceWindows();
        return 0;
    case kMsgUnitsSwitched:
        OSRefreshPage();
        return 0;
    case kMsgRefreshAllPages:
        OSRefreshAllPages();
        return 0;
    default:
    {
        // The first answer other than 0 ends the chain: the children are asked first, then the
        // browser, the replay window and finally the base class.
        int answer = MessageToChildren(message, data);
        if (answer == 0 && fDataBrowser != nullptr)
            answer = fDataBrowser->Message(message, data);
        if (answer == 0 && fReplayWindow != nullptr)
            answer = fReplayWindow->Message(message, data);
        return answer != 0 ? answer : GStdObject::Message(message, data);
    }
    }
}

// Gives null when no window belongs to the source. CreateInterfaceWindow calls this to keep to one
// window per source; should there be several, the last child wins.
GMBLInterface* GMainWindow::GetMBLInterface(uint32_t sourceID) const
{
    GMBLInterface* found = nullptr;
    for (GStdObject* child : GetChildren())
    {
        auto* window = dynamic_cast<GMBLInterface*>(child);
        OSAssert(window != nullptr, "GMainWindow", "GetMBLInterface", __LINE__);
        if (window->GetSourceID() == sourceID)
            found = window;
    }
    return found;
}

// Valid indexes are 0 and 1.
GToolbarStruct GMainWindow::GetToolbarStruct(size_t index) const
{
    OSAssert(index < 2, "GMainWindow", "GetToolbarStruct", __LINE__);
    return fToolbars[index];
}

void GMainWindow::CountMotionDetectors()
{
    GMBLBrain* coordinator = Coordinator();
    if (coordinator == nullptr)
        return;
    const int32_t count = int32_t(coordinator->GetSensorPtrVector(cppstring(L"MD"), 0).size() +
                                  coordinator->GetSensorPtrVector(cppstring(L"USB_MD"), 0).size());
    // Only a rise in the count switches the button on. Going from 0 to 1 shows it; if the user
    // then hides it, another count of 1 leaves it hidden. Unplugging and plugging in again shows
    // it once more, because the fall to 0 was stored as well.
    if (count > fMotionDetectorCount)
    {
        GApplicationBrain* brain = GetAppBrain();
        if (GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr)
            document->ShowGraphMatchOnToolbar = true;
    }
    fMotionDetectorCount = count;
}

void GMainWindow::ClientAreaChanged()
{
    // The conversion is renewed before the message, so that handlers of the new page bounds
    // already work with it.
    UpdateClientConversion();
    MessageToAppBrain(kMsgChangePageBounds, nullptr);
}

void GMainWindow::OSShowPlatformHook() {}

void GMainWindow::OSHidePlatformHook() {}

void GMainWindow::CreateInterfaceWindow(uint32_t sourceID)
{
    GMBLBrain* coordinator = Coordinator();
    OSAssert(coordinator != nullptr, "GMainWindow", "Message", __LINE__);
    // The source is used below without a null test, so the ID must belong to an existing source.
    GMBLSource* source = coordinator->GetSourceByID(sourceID, true);
    // One window per source; none while the main window has no toolkit
    // window of its own (a run without a display).
    if (GetMBLInterface(sourceID) != nullptr || GetPlatformWindow() == nullptr)
        return;
    GMBLInterface* window = NewInterfaceWindow(source->GetStdType(), this, sourceID);
    if (window == nullptr)
        return;
    window->UpdateTitle();
    window->OSBuildSensorCatalogMenus();
    // The counterpart of the reset to 0 when the window is deleted.
    source->SetInterfaceWindowID(window->GetID());
    // Posted and not sent, because the window joins the children only further down.
    PostAsyncMessageToID(window->GetID(), kMsgUpdateUtilityControls, "GMainWindow", "Message", __LINE__);

    // A kind without a toolkit window takes no place in the cascade.
    if (window->HasPlatformWindow())
    {
        GIntRect position = window->GetWindowPosition();
        position.Offset(fCascadeOffset, fCascadeOffset);
        window->SetWindowPosition(position);
        // The new offset is for the next window and is computed from the present client frame, so
        // it adapts when the main window was resized.
        fCascadeOffset = NextCascadeOffset(fCascadeOffset, OSGetClientFrame());
    }

    // From here on GetMBLInterface finds the window, and messages to the children reach it.
    InsertObject(this, window, 0, false);
    OSShow();
}

// Advances by one step, or starts again at one step when the new offset would come closer than 200
// to the frame's right or 300 to its bottom. With right 800 and bottom 600, 250 gives 300, and 300
// goes back to 50. The 64-bit sum cannot overflow near the largest offset.
int32_t GMainWindow::NextCascadeOffset(int32_t offset, const GIntRect& frame)
{
    const int64_t next = int64_t(offset) + kCascadeStep;
    if (next > int64_t(frame.right) - 200 || next > int64_t(frame.bottom) - 300)
        return kCascadeStep;
    return int32_t(next);
}

// Returns one rectangle per entry, in the same order; only width and height of the entries count.
// In a frame from 0, 0 to 800, 600, windows of 300 by 200 go to 0, 100 and 300, 100, then to 0,
// 300 and 300, 300. A fifth fits neither beside nor below, so a cascade starts at 50, 150.
std::vector<GIntRect> GMainWindow::ArrangeWindowRects(const GIntRect& frame, const std::vector<GIntRect>& sizes)
{
    std::vector<GIntRect> placed;
    // Where the next window is tried: right of the last one, at its top.
    int64_t placeLeft = frame.left;
    int64_t placeTop = int64_t(frame.top) + kArrangeTopMargin;
    // The lowest bottom of the windows placed since the last cascade.
    int64_t rowBottom = 0;
    int64_t cascadeLeft = frame.left;
    int64_t cascadeTop = int64_t(frame.top) + kArrangeTopMargin;
    for (const GIntRect& size : sizes)
    {
        const int64_t w = int64_t(size.right) - size.left;
        const int64_t h = int64_t(size.bottom) - size.top;
        int64_t left = placeLeft;
        int64_t top = placeTop;
        if (left + w > frame.right)
        {
            // A new row under the lowest window so far.
            left = cascadeLeft;
            top = rowBottom;
            if (top + h > frame.bottom)
            {
                // Each cascade starts one step further right and down. If the window would then
                // cross the right or bottom edge, the start goes back to the frame's corner,
                // without the top margin.
                cascadeLeft += kCascadeStep;
                bool reset = cascadeLeft + w > frame.right;
                if (!reset)
                {
                    cascadeTop += kCascadeStep;
                    reset = cascadeTop + h > frame.bottom;
                }
                if (reset)
                {
                    cascadeLeft = frame.left;
                    cascadeTop = frame.top;
                }
                left = cascadeLeft;
                top = cascadeTop;
                // Forgets the earlier rows, so the next row starts below the windows of this
                // cascade.
                rowBottom = 0;
            }
        }
        placed.push_back(GIntRect(int32_t(left), int32_t(top), int32_t(left + w), int32_t(top + h)));
        placeLeft = left + w;
        placeTop = top;
        rowBottom = std::max(rowBottom, top + h);
    }
    return placed;
}

void GMainWindow::ArrangeInterfaceWindows()
{
    // Windows are placed kind by kind in this order, and within a kind in the order of the
    // children. A kind not listed keeps its place.
    static const int kOrder[] = {kStdTypeSourceMBLTessora,       kStdTypeSourceMBLQuistrel,
                                 kStdTypeSourceMBLWendle,        kStdTypeSourceMBLUSBDirectTemp,
                                 kStdTypeSourceMBLPellquin,      kStdTypeSourceMBLOhausScoutPro,
                                 kStdTypeSourceMBLSpectrometer,  kStdTypeSourceMBLGPSGarmin,
                                 kStdTypeSourceMBLTrivox,        kStdTypeSourceMBLBrevanta};
    GMBLBrain* coordinator = Coordinator();
    std::vector<GMBLInterface*> windows;
    std::vector<GIntRect> sizes;
    for (int type : kOrder)
        for (GStdObject* child : GetChildren())
        {
            auto* window = dynamic_cast<GMBLInterface*>(child);
            if (window == nullptr || !window->HasPlatformWindow())
                continue;
            // A window whose source is already gone is left where it is.
            GMBLSource* source = coordinator != nullptr ? coordinator->GetSourceByID(window->GetSourceID(), false)
                                                        : nullptr;
            if (source == nullptr || source->GetStdType() != type)
                continue;
            windows.push_back(window);
            sizes.push_back(window->GetWindowPosition());
        }
    if (windows.empty())
        return;
    const std::vector<GIntRect> rects = ArrangeWindowRects(OSGetClientFrame(), sizes);
    // The two lists were filled together, so a rectangle belongs to the window at the same index.
    // Show also brings back windows that were hidden.
    for (size_t i = 0; i < windows.size(); ++i)
    {
        windows[i]->SetWindowPosition(rects[i]);
        windows[i]->Show();
    }
}

// Goes through the coordinator's sources and not the children, so a window whose source is gone
// stays as it is.
void GMainWindow::HideAllInterfaceWindows()
{
    GMBLBrain* coordinator = Coordinator();
    if (coordinator == nullptr)
        return;
    // Sources of a kind without an interface window have nothing to hide.
    for (uint32_t id : coordinator->GetMBLSourceIDs(0))
        if (GMBLInterface* window = GetMBLInterface(id))
            window->Hide();
}
