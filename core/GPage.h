// One page of the document: its bounds, the drawing context that describes
// its window and the canvas widget that shows it.
#pragma once

#include <cstdint>
#include <vector>

#include "cppstring.h"
#include "GColor.h"
#include "GRect.h"
#include "GStdObject.h"
#include "GStdTypes.h"
#include "GXDrawingContext.h"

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


class GPage : public GStdObject, public GXDrawingContextClient
{
public:
    // Not linked into the owner's children (the creator does that).
    explicit GPage(GStdObject* owner);
    ~GPage() override;

    GRealRect GetXBounds() const override;
    void SetXBounds(const GRealRect& bounds) override;

    // The page's own visible flag, false until the page is shown.
    bool IsVisible() const override { return fPageVisible; }
    void SetVisible(bool visible) override { fPageVisible = visible; }
    // Kind 7 with a text (cppstring*): pastes page-object markup, with its
    // own undo step.
    bool AcceptClipData(int kind, void* data) override;
    // The Page element: the object tags, then every page object's element
    // (GPageIO.cpp).
    void WriteToXMBLStream(std::wostream* stream) override;

    // --- Settings and display list (GPageDisplay.cpp) -------------------------
    // Page number 0.
    SPageOptions GetPageOptions() const;
    // Every field but the page number; no redraw.
    void SetPageOptions(const SPageOptions& options);
    const cppstring& GetTitle() const { return fOptions.title; }
    void Show();
    void Hide();
    // The page objects back to front.
    std::vector<GUIObject*> GetDisplayList() const;
    // The union of the bounds of the listed visible objects; empty for none.
    GRealRect GetObjectsUnionRectOfList(const std::vector<GUIObject*>& objects) const;
    // Moves and resizes the objects proportionally from their union into the
    // rectangle.
    void RescaleObjectsIntoRect(const GRealRect& target, const std::vector<GUIObject*>& objects);
    // Marks every object for redraw and invalidates the page window.
    void XInvalidateAllObjects();
    void SelectAll();
    std::vector<GUIObject*> GetListOfSelected() const;
    // The first selected object in child order; the page itself when none
    // is selected (GPageSelection.cpp).
    uint32_t GetFirstSelectedID() const;
    GStdObject* GetFirstSelectedObject() const;
    // The selected page objects, and those with an in-place edit open, in
    // child order.
    std::vector<uint32_t> GetSelectedIDs() const;
    std::vector<uint32_t> GetIDsOfObjectsBeingEdited() const;
    // The page information is not to show itself when the page is shown.
    void ClearPageInfoPending() { fPageInfoPending = false; }
    bool IsPageInfoPending() const { return fPageInfoPending; }
    // The whole page is drawn again on screen.
    void OS_XInvalidatePage();
    // Deletes the listed objects the page holds, each after message 555.
    void DeleteGUIObjects(const std::vector<uint32_t>& ids);

    // --- Page-object markup (GPageClipboard.cpp) -------------------------------
    void WritePageObjectsForClipboard(const std::vector<GUIObject*>& objects, cppstring* text) const;
    // Reads the markup's objects into the page; recordUndo records the
    // paste's own undo step.  True when the markup was taken.
    bool PastePageObjectsMarkup(const cppstring& text, bool recordUndo);

    // Where the replay window stands while this page is current (pixels).
    bool replayWindowShown = false;
    GIntRect replayWindowRect;

    // The IDs of the graphs on the page, in child order.
    std::vector<uint32_t> GetGraphIDs() const;
    // The IDs of the page objects of the standard type, all or the selected
    // ones, in child order (GPageSelection.cpp).
    std::vector<uint32_t> GetObjectIDsOfType(int type) const;
    std::vector<uint32_t> GetSelectedIDsOfType(int type) const;
    // The selected graphs; all graphs when none is selected and fallback is set.
    std::vector<uint32_t> GetSelectedGraphIDs(bool fallback) const;
    // Prints the graphs, one a sheet (platform half).
    void OS_XPrintGraphs(const std::vector<uint32_t>& graphIDs);
    // The draw interval (IDSX_LINUX_DRAW_TIMEOUT ms, default 10) has passed
    // since the page was last drawn (platform half).
    bool OSIsRedrawDue() const;
    // The canvas drew the page now.
    void OSNoteDrawn();
    // Every page object and the whole canvas are drawn again.
    void XForceRedraw() { XInvalidateAllObjects(); }

    GXDrawingContext* GetDrawingContext() { return &fContext; }
    // The canvas that shows the page, null while it has none; not owned.
    LXPage* GetCanvas() const { return fCanvas; }
    void SetCanvas(LXPage* canvas) { fCanvas = canvas; }

private:
    // Queues a redraw of the whole canvas, when the page has one (platform half).
    void OSInvalidateCanvas();

    GRealRect fBounds;
    SPageOptions fOptions;
    bool fPageVisible = false;
    bool fPageInfoPending = true;
    GXDrawingContext fContext;
    LXPage* fCanvas = nullptr;
    // Clock milliseconds of the last draw; -1 never drawn.
    int64_t fLastDrawMilliseconds = -1;
};
