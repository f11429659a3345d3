// The portable half of the main window (object 7): the tool windows, one
// interface window per connected device source, and the window-related
// messages.  Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/foundation/GRect.h"
#include "core/objects/GStdObject.h"

class GDataBrowser;
class GMBLInterface;
class GReplayWindow;
class LXMainWindow;

// A toolbar record; nothing fills them (the toolbars come from the menu file).
struct GToolbarStruct
{
    int32_t ID = -1;
    std::vector<int32_t> itemIDs;
    bool flag = false;
};

class GMainWindow : public GStdObject
{
public:
    // The singleton of type 7; its parent is the application object.
    // Owns the data browser and the replay window, made here; they are not
    // children.
    explicit GMainWindow(GStdObject* parent);
    ~GMainWindow() override;

    // The data messages (57, 117, 118, 120, 121, 172, 174, 581) go to the
    // data browser, the replay messages (173, 175, 177, 178, 180) to the
    // replay window, 184 to 187, 279, 308, 541 to 549, 573 and 577 are
    // handled here; any other is offered to every child, then the browser,
    // then the replay window, then the object base.
    int Message(int message, void* data) override;

    GDataBrowser* GetDataBrowser() const { return fDataBrowser; }
    GReplayWindow* GetReplayWindow() const { return fReplayWindow; }
    // Takes these tool windows (owned, either may be null) in place of its
    // own, which are deleted: tests put recording windows in place.
    void ReplaceToolWindows(GDataBrowser* browser, GReplayWindow* replay);

    // The interface window of the source (the last one when several), or null.
    GMBLInterface* GetMBLInterface(uint32_t sourceID) const;
    // A copy of record 0 or 1 (an assertion for any other index).
    GToolbarStruct GetToolbarStruct(size_t index) const;
    // Counts the coordinator's motion detectors ("MD" and "USB_MD"); a count
    // above the last one sets the document's show-graph-match flag.
    void CountMotionDetectors();
    int32_t GetMotionDetectorCount() const { return fMotionDetectorCount; }
    // The page follows a new window size: client conversion, then 452 to the
    // application object.
    void ClientAreaChanged();

    // Offset in pixels given to the next new interface window.
    int32_t GetCascadeOffset() const { return fCascadeOffset; }
    void SetCascadeOffset(int32_t offset) { fCascadeOffset = offset; }

    // The offset after one more new window in the client frame: +50, and
    // back to 50 past the frame's right - 200 or bottom - 300.
    static int32_t NextCascadeOffset(int32_t offset, const GIntRect& frame);
    // Places windows of the sizes of the rectangles in rows from the
    // frame's top-left corner 100 pixels down; a window too wide for its row
    // starts a new one under the lowest so far, and one that would end below
    // the frame is cascaded in steps of 50 from there.
    static std::vector<GIntRect> ArrangeWindowRects(const GIntRect& frame, const std::vector<GIntRect>& sizes);

    // Platform hooks of 184 and 185; nothing on this platform.
    void OSShowPlatformHook();
    void OSHidePlatformHook();

    // --- Platform half (GMainWindow_Linux.cpp) ---
    // Those that reach the toolkit window assert that it exists.
    void OSShow();
    void OSHide();
    void OSToggleFullScreen();
    bool OSIsMinimized() const;
    bool OSIsMaximized() const;
    // The toolkit window's frame, each side truncated toward zero.
    GIntRect OSGetClientFrame() const;
    // Around long work: the page canvas ignores the mouse until every stop
    // has been followed by a start.  Nothing without a toolkit window.
    void OSStopMouseMessages();
    void OSStartMouseMessages();
    // The page area in pixels; empty while the page has no window.
    GRealRect OSGetPageArea() const;
    // Every object of the active page is drawn again.
    void OSRefreshPage();
    void OSRefreshAllPages();
    // Kinds of OSUpdateUI: the live-readout labels; labels, then the
    // toolbar; any other kind: the toolbar.
    static constexpr int32_t kUpdateReadoutLabels = 6;
    static constexpr int32_t kUpdateLabelsAndToolbar = 8;
    void OSUpdateUI(int32_t kind);
    void OSCreateReadoutButton(int32_t sourceID);
    void OSRemoveReadoutButton(int32_t sourceID);
    // Called after every page was fitted to the window; nothing here.
    void OSUseEntireWindowDone();
    // Stores the toolkit main window (the process-wide one).
    void SetPlatformWindow();
    LXMainWindow* GetPlatformWindow() const { return fPlatformWindow; }

private:
    void CreateInterfaceWindow(uint32_t sourceID);
    void ArrangeInterfaceWindows();
    void HideAllInterfaceWindows();
    // The interface window of the source the data points at; asserted.
    GMBLInterface* RequiredInterface(void* data) const;
    int MessageToChildren(int message, void* data);

    GDataBrowser* fDataBrowser = nullptr;
    GReplayWindow* fReplayWindow = nullptr;
    LXMainWindow* fPlatformWindow = nullptr;
    GToolbarStruct fToolbars[7];
    int32_t fCascadeOffset = 0;
    int32_t fMotionDetectorCount = 0;
};
