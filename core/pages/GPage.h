// One page of the document: the page objects in drawing order, its own
// settings, background and graph paper, the mouse, selection, layering,
// alignment and links of its objects, their creation and deletion, its
// messages and commands, its element of the document stream and its window.
#pragma once

#include <cstdint>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/resources/GColor.h"
#include "core/objects/GMessageTimer.h"
#include "core/foundation/GRect.h"
#include "core/objects/GStdObject.h"
#include "core/objects/GStdTypes.h"
#include "core/drawing/GXDrawingContext.h"
#include "core/pages/GXMouseEvent.h"
#include "core/pages/GXMouseResponder.h"

class GFileIO;
class GUIObject;
class LXPage;

// The page settings exchanged with the page-options and add-page dialogs.
struct SPageOptions
{
    // Title and page information IDSX_BLANK, standard colours 29 and 30.
    SPageOptions();

    cppstring title;
    GColor color;
    bool displayPageInfo = false;
    cppstring pageInfo;
    bool graphPaper = false;
    double graphPaperLineSpacing = 0.25;
    GColor graphPaperLineColor;
    // 1-based, for the dialogs only; never stored in the page.
    int32_t pageNumber = 0;
};

// Message 470: the data objects page objects own (ownedOnly) or show.
struct GDataObjectIDsRecord
{
    bool ownedOnly = false;
    std::vector<uint32_t> ids;
};

// Message 440: the Cartesian graphs whose base column is the column.
struct GColumnGraphsRecord
{
    uint32_t columnID = 0;
    std::vector<uint32_t> ids;
};

// The pixel rectangles of every page waiting for the next flush.
size_t GetPendingInvalidationCount();
// How many times the pages' pending invalidations were handed to the window
// system.
uint64_t GetFlushedInvalidationCount();
void ClearPendingInvalidations();
// The pending rectangles, in pixels of the page's canvas.
std::vector<GIntRect> GetPendingInvalidationRects();

// The standard type of a page-object element's tag; 0 for other tags.
int GetObjectTypeOfTag(int tag);

// Makes the page object of a standard type code, owned by the caller; null
// for codes outside 62 to 85.
GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

class GPage : public GStdObject, public GXMouseResponder, public GXDrawingContextClient
{
public:
    // Not linked into the owner's children (the creator does that).
    explicit GPage(GStdObject* owner);
    ~GPage() override;

    // --- Object model (GPageIO.cpp, GPageMessages.cpp) ------------------------------
    void WriteToXMBLStream(std::wostream* stream) override;
    // The tags of the Page element, then owner chains that come back to an
    // object are cut.
    void ReadFromFile(GFileIO* reader) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    // The page's own visible flag, false until the page is shown.
    bool IsVisible() const override { return fPageVisible; }
    void SetVisible(bool visible) override { fPageVisible = visible; }
    int Message(int message, void* data) override;
    int ForwardMessage(uint32_t targetID, int message, void* data) override;
    bool IsEnabledForMessage(int message) override;
    void DebugTrace() override;
    // Payload kinds 0, 2, 4, 5, 6 and 7.
    bool CanAcceptDragKind(int kind) const;
    // Kind 7 with a text (cppstring*): pastes page-object markup, with its
    // own undo step.
    bool AcceptClipData(int kind, void* data) override;
    // Kind 2: a new table of the dropped columns at the point.
    bool AcceptDragData(int kind, const std::vector<uint32_t>& ids, const GRealPoint& point) override;

    // --- Drawing context client and mouse responder ------------------------------------
    // Background and graph paper.
    void XDraw(GXDrawingContext* context) override;
    void XMouseEvent(GXMouseEvent& event) override;
    GRealRect GetXBounds() const override { return fBounds; }
    void SetXBounds(const GRealRect& bounds) override;

    // --- Settings and display list (GPageDisplay.cpp) -------------------------------------
    // Page number 0.
    SPageOptions GetPageOptions() const;
    // Every field but the page number; no redraw.
    void SetPageOptions(const SPageOptions& options);
    const cppstring& GetTitle() const { return fOptions.title; }
    void Show();
    void Hide();
    void ShowPageInfoOnce();
    // The page information is not to show itself when the page is shown.
    void ClearPageInfoPending() { fPageInfoPending = false; }
    bool IsPageInfoPending() const { return fPageInfoPending; }
    // The page objects back to front.
    std::vector<GUIObject*> GetDisplayList() const;
    // Every page drawing: the background, the graph paper, then every
    // visible object back to front (the page window's drawing order).
    void DrawPageAndObjects(GXDrawingContext* context);
    // The front-most visible object whose bounds hold the page point.
    GUIObject* FindObjectAtPoint(const GRealPoint& point) const;
    GUIObject* GetMouseTrackingObject() const;
    void XInvalidateAllObjects();
    // The next drawing runs the automatic arrangement.
    void XForceRedraw();
    void NotifyObjectsChanged();
    void ChangePageBounds(const GRealRect& bounds);
    GRealRect GetObjectsUnionRect() const;
    // The visible objects that count in unions; all zero when none.
    GRealRect GetObjectsUnionRectOfList(const std::vector<GUIObject*>& objects) const;
    void RescaleObjectsIntoRect(const GRealRect& target, const std::vector<GUIObject*>& objects);
    // Into the page shrunk by 0.25 on every side.
    void FitObjectsInsidePage();
    void OffsetDuplicateObjects();
    bool IsFirstSelectedThePage() const;
    void SetReplayWindowShown(bool shown);
    bool ToggleReplayWindowShown();
    void KeepReplayRectOnScreen();
    void ApplyReplayWindowState(GPage* page);
    void UpdateToolTip(const GRealPoint& point, const cppstring& text);
    void ShowPendingToolTip();
    const cppstring& GetPendingToolTipText() const { return fToolTipText; }
    // Where the next new object goes (cascading by 0.3).
    GRealPoint GetNextObjectSpot() const { return fNextObjectSpot; }
    void SetNextObjectSpot(const GRealPoint& spot) { fNextObjectSpot = spot; }
    bool autoArrangePending = false;
    bool predictionMode = false;
    // Clock milliseconds of the last draw.
    uint32_t lastDrawTime = 0;
    // Where the replay window stands while this page is current (pixels).
    bool replayWindowShown = false;
    GIntRect replayWindowRect;

    // --- Automatic arrangement (GPageArrange.cpp) -----------------------------------------
    // One undo step, then the next drawing arranges the page.
    void OnAutoArrange();
    // The arrangement of the objects by kind; clears autoArrangePending.
    void DoAutoArrange();
    // Cells of a region: n equal rows; n equal columns (two rows of n/2
    // for 4, 6 and 8); n equal rows (two columns of n/2 for 4, 6 and 8).
    static GRealRect HRegionPackStackOnly(int32_t n, int32_t i, const GRealRect& region);
    static GRealRect VRegionPack(int32_t n, int32_t i, const GRealRect& region);
    static GRealRect HRegionPack(int32_t n, int32_t i, const GRealRect& region);
    static void SortObjectsByID(std::vector<GUIObject*>& objects);
    // Each thermometer takes its place beside its linked graph.
    void PlaceThermometers(const std::vector<GUIObject*>& thermometers);
    // A graph, table or text box the person inserts moves to where it covers
    // no other object when the page has room (a click on an object brings it
    // to the front, over what it covers), a text box where an object makes
    // room for it; a text box that a new graph or table still covers stays
    // in front of it.
    void PlaceNewObjectClearOfOthers(GUIObject* object);
    // A new text box on a page with no free room: the largest object that
    // can spare a strip at its right or bottom (keeping half its size and
    // its least size) gives it up, and the box takes it.  False when none
    // can.
    bool MakeRoomForNewObject(GUIObject* object);

    // --- Mouse and selection (GPageMouse.cpp, GPageSelection.cpp) ----------------------------
    void XMouseDown(GXMouseEvent& event, const GRealPoint& point);
    void XMouseMoveWhileDown(GXMouseEvent& event, const GRealPoint& point);
    void XMouseUp(GXMouseEvent& event, const GRealPoint& point);
    void XMoveOrResizeInMouseEvent(int32_t handle, const GRealPoint& point, const GRealPoint& last,
                                   const std::vector<GUIObject*>& objects, bool control, bool recordUndo);
    void HandleMouseSelection(const GXMouseEvent& event);
    bool IsMousePressed() const { return fPressed; }
    // A drag inside an element shown in a dialog: only the element's own
    // areas take it, and no page press starts.
    void XHostedMouseEvent(GXMouseEvent& event, GUIObject* target, const GRealPoint& point);
    void SelectAll(bool select);
    void DeselectAllButOneObject(uint32_t id);
    void SelectObjectsByID(const std::vector<uint32_t>& ids);
    void SelectInRect(const GRealRect& rect);
    void SelectAdjacentObject(bool forward);
    GUIObject* GetNextObjectToSelect() const;
    GUIObject* GetPreviousObjectToSelect() const;
    std::vector<GUIObject*> GetListOfSelected(int type = 0) const;
    typedef void (GPage::*ListOperation)(std::vector<GUIObject*>& objects);
    void ApplyToObjects(ListOperation operation, int type, GUIObject* object);
    int SendToSelected(int message, void* data, bool toAll);
    std::vector<uint32_t> GetObjectIDsUnderPoint(const GRealPoint& point) const;
    std::vector<uint32_t> GetObjectIDsOfType(int type) const;
    std::vector<uint32_t> GetObjectIDsByTypeVector(const std::vector<int>& types) const;
    std::vector<uint32_t> GetSelectedIDs() const;
    std::vector<uint32_t> GetSelectedIDsOfType(int type) const;
    // Selected, or all when none of the types is selected.
    std::vector<uint32_t> GetSelectedIDsByTypeVector(const std::vector<int>& types) const;
    std::vector<uint32_t> GetGraphIDs() const;
    // The selected graphs; all graphs when none is selected and fallback is set.
    std::vector<uint32_t> GetSelectedGraphIDs(bool fallback) const;
    std::vector<uint32_t> GetIDsOfObjectsBeingEdited() const;
    // Ends every in-place edit on the page, keeping or dropping what was typed.
    void StopLocalEdits(bool keep);
    std::vector<uint32_t> GetLockedIDs() const;
    std::vector<uint32_t> GetUnlockedIDs() const;
    std::vector<uint32_t> GetSelectedLockedIDs() const;
    std::vector<uint32_t> GetSelectedUnlockedIDs() const;
    std::vector<uint32_t> GetGraphIDsWithBaseColumn(uint32_t columnID) const;
    uint32_t FindExaminingGraphForDataSet(uint32_t dataSetID) const;
    GUIObject* GetFrontmostObject() const;
    GUIObject* GetFirstSelectedTable() const;
    std::vector<GUIObject*> GetObjectsInFrontOf(const GUIObject* object) const;
    bool CanObjectAcceptDragKind(uint32_t id, int kind) const;
    // The first selected object in child order; the page itself when none
    // is selected.
    GStdObject* GetFirstSelectedObject() const;
    uint32_t GetFirstSelectedID() const;

    // --- Layering, alignment, links (GPageLayering.cpp) ------------------------------------------
    void LayerSelectedObjects(int message, bool recordUndo);
    void BuildDisplayListForLayering();
    void MoveSelectedToFront(std::vector<GUIObject*>& objects);
    void MoveSelectedForward(std::vector<GUIObject*>& objects);
    void MoveSelectedBackward(std::vector<GUIObject*>& objects);
    void MoveSelectedToBack(std::vector<GUIObject*>& objects);
    void AlignObjects(int message);
    void XLinkObjects(const std::vector<uint32_t>& ids);
    void YLinkObjects(const std::vector<uint32_t>& ids);
    void UnlinkObjects(const std::vector<uint32_t>& ids);
    void LockSelected(bool lock);
    void SelectMissingSubordinates();
    void RemoveDanglingSubordinates(std::vector<GUIObject*>& objects) const;
    void RemoveDanglingSubordinates(std::vector<uint32_t>& ids) const;
    void MoveObjectsToFront(const std::vector<uint32_t>& ids);
    void MoveObjectsToBack(const std::vector<uint32_t>& ids);

    // --- Creation and deletion (GPageFactory.cpp) ------------------------------------------------
    void CreateGUIObjectFromFile(int type, GFileIO* reader);
    uint32_t CreateNewUIObject(int message, void* data);
    uint32_t InsertObjectWithUndo(int message, void* data);
    int HandleNewTextAnnotation();
    void OnForceGraphSize();
    void OnSetTableActive();
    // Deletes the listed objects the page holds with their subordinates,
    // each after message 555.
    void DeleteGUIObjects(const std::vector<uint32_t>& ids);
    // Deletes the objects that lack an object they cannot do without, with
    // their subordinates, until none is left; appends the kind of each
    // deleted object.
    void DeleteObjectsMissingRequiredObjects(std::vector<int>* kinds);
    void DeleteSelectedUnlockedObjects();
    void ResetToDefaultText();
    void HandleSizeObjectsToNewScreen(const GRealRect& rect);
    bool DeleteAutoCreatedText();
    bool DeleteEmptyAutoCreatedObjects();

    // --- Messages and commands (GPageMessages.cpp) ---------------------------------------------
    void DoEditDelete();
    int ReturnAnalyzeMessage(int message) const;
    int MessageSelectedGraphs(int message, void* data);
    int DoPageEditCommand(int message, void* data);
    void CutSelection();
    std::vector<uint32_t> GetLinkableObjectIDs(bool allWhenNoneSelected) const;
    std::vector<uint32_t> GetDataObjectIDs(const std::vector<GUIObject*>& objects, bool ownedOnly) const;
    int DoNewObjectCommand(int command, int argument);
    void RestoreMaximizedTables(bool maximizeLater);
    void RemaximizeTables();
    void CopyObjectsToClipboard(const std::vector<GUIObject*>& objects);
    void PasteFromClipboard();

    // --- Page-object markup (GPageClipboard.cpp) --------------------------------------------------
    // Text, markup and picture of the objects on the clipboard; the list
    // loses subordinates whose owner is not in it.
    void PageObjectsToClipboard(std::vector<GUIObject*>& objects);
    // The objects' texts joined by line ends, when not empty.
    void PageObjectsTextToClipboard(const std::vector<GUIObject*>& objects);
    // The objects, the function models of their curve fits, the data they
    // own and the data they show.
    void WritePageObjectsForClipboard(const std::vector<GUIObject*>& objects, cppstring* text) const;
    // The listed data sets, columns and sources, each part ended by a Stop.
    void WriteDataObjectsForClipboard(const std::vector<uint32_t>& ids, std::wostream* stream) const;
    // Reads the markup's objects into the page, with the data of another
    // document; recordUndo records the paste's own undo step.  Damaged
    // markup pastes nothing and tells the user.  True when it was taken.
    bool PastePageObjectsMarkup(const cppstring& text, bool recordUndo);
    // The reading of a paste without the message: false when the markup is
    // damaged, and then nothing was pasted.
    bool ReadPageObjectsMarkup(const cppstring& text, bool recordUndo);

    // --- Platform half (GPage_Linux.cpp) ----------------------------------------------------------
    void OS_XInitOSUIObject();
    void OS_XDestroyOSUIObject();
    void OSShow();
    void OSHide();
    void OS_XShowTooltip(const cppstring& text, const GRealPoint& point);
    void OS_XHideTooltip();
    void OSShowContextMenu(const GXMouseEvent& event);
    // The page's rectangle in the pending list of the window's invalidations.
    void AddPendingInvalidation(const GRealRect& rect);
    // The whole page is drawn again on screen.
    void OS_XInvalidatePage();
    void OS_XInvalidateRect(const GRealRect& rect) { AddPendingInvalidation(rect); }
    // The draw interval (IDSX_LINUX_DRAW_TIMEOUT ms, default 10) has passed
    // since the page was last drawn.
    bool OSIsRedrawDue() const;
    void FlushPendingInvalidations();
    // The canvas drew the page now.
    void OSNoteDrawn();
    void OSClearClipboard();
    bool OSPageObjectsAvailableInClipboard() const;
    bool OSPageObjectsMarkupToClipboard(const cppstring& markup);
    bool OSPageObjectsMarkupFromClipboard(cppstring* markup) const;
    bool OSPageObjectsBitmapToClipboard(const std::vector<GUIObject*>& objects);
    // Prints the graphs, one a sheet.
    void OS_XPrintGraphs(const std::vector<uint32_t>& graphIDs);
    void OSNotifyObjectsChanged() {}
    void OSRefreshAfterResize() {}
    // The window's size in drawing units; empty without a window.
    GRealRect OSGetWindowLogicalRect() const;
    // Shows the cursor of the kind on the page's window; the kind is kept.
    void OSSetCursor(int32_t kind);
    int32_t GetLastCursorKind() const { return fLastCursorKind; }

    GXDrawingContext* GetDrawingContext() { return &fContext; }
    const GXDrawingContext* GetDrawingContext() const { return &fContext; }
    // The canvas that shows the page, null while it has none; not owned.
    LXPage* GetCanvas() const { return fCanvas; }
    void SetCanvas(LXPage* canvas) { fCanvas = canvas; }
    GMessageTimer& GetRedrawTimer() { return fRedrawTimer; }
    GMessageTimer& GetToolTipTimer() { return fToolTipTimer; }

private:
    // Folds every object's subordinates into it, then rebuilds the child
    // list from the reordered, unfolded list.
    void ReorderFolded(std::vector<GUIObject*>& folded);
    void ReadReplayWindowPosition(const cppstring& content);
    void ReadPageGroup(GFileIO* reader);
    // An owner chain that comes back to an object is cut there.
    void BreakSubordinateCycles();

    GXDrawingContext fContext;
    LXPage* fOwnWindow = nullptr;
    LXPage* fCanvas = nullptr;
    bool fPageVisible = false;
    GRealRect fBounds;
    SPageOptions fOptions;
    bool fPageInfoPending = true;
    // Mouse state.
    bool fPressed = false;
    bool fFirstDragStep = true;
    GRealPoint fLastMousePoint;
    GXMouseEvent fPressEvent;
    // The element shown in a dialog that a press on one of its own areas is
    // tracking, with that drag's first-step flag and last point.
    GUIObject* fHostedDragTarget = nullptr;
    bool fHostedFirstDragStep = true;
    GRealPoint fHostedLastPoint;
    std::vector<uint32_t> fGroupIDs;
    // Set once a tag of the page's own settings or objects was read.
    bool fOwnTagsRead = false;
    GMessageTimer fRedrawTimer;
    GRealPoint fToolTipPoint;
    cppstring fToolTipText;
    GMessageTimer fToolTipTimer;
    GRealPoint fNextObjectSpot{1.0, 1.0};
    int32_t fLastCursorKind = 0;
};
