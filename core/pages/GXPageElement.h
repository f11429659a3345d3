// The drawing, mouse and drag half of every page object: its bounds on the
// page, its named element areas with their cursors and tooltips, the move
// and resize by the mouse, the cached picture of its drawing and the
// internal drags between page objects.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/foundation/GRect.h"
#include "core/drawing/GXDrawingContext.h"
#include "core/pages/GXElementArea.h"
#include "core/pages/GXMouseEvent.h"
#include "core/pages/GXMouseResponder.h"

class GDragInfo;
class GUIObject;
class GXPlatformDlg;
struct GXOffscreenImage;
typedef struct _GtkMenu GtkMenu;
typedef struct _GtkWidget GtkWidget;

// Names of the ten areas every element has.
extern const wchar_t kAreaResizeTopLeft[];
extern const wchar_t kAreaResizeTop[];
extern const wchar_t kAreaResizeTopRight[];
extern const wchar_t kAreaResizeRight[];
extern const wchar_t kAreaResizeBottomRight[];
extern const wchar_t kAreaResizeBottom[];
extern const wchar_t kAreaResizeBottomLeft[];
extern const wchar_t kAreaResizeLeft[];
extern const wchar_t kAreaMove[];
extern const wchar_t kAreaBackground[];

// Cursor kinds a page element shows.
enum
{
    kCursorArrow = 0,
    kCursorTopLeft = 1,
    kCursorTopRight = 2,
    kCursorBottomLeft = 3,
    kCursorBottomRight = 4,
    kCursorLeft = 5,
    kCursorRight = 6,
    kCursorTop = 11,
    kCursorBottom = 12,
    kCursorMove = 16,
    kCursorDragColumn = 23,
    kCursorDragOther = 29,
    kCursorAskElement = 53
};

class GXPageElement : public GXMouseResponder, public GXDrawingContextClient
{
public:
    typedef std::map<cppstring, GXElementArea> AreaMap;

    GXPageElement();
    ~GXPageElement() override;
    GXPageElement(const GXPageElement&) = delete;
    GXPageElement& operator=(const GXPageElement&) = delete;

    // --- Mouse and bounds -----------------------------------------------------
    // Names the area under the (element-relative) point, completes the
    // record and hands it to the active page.
    void XMouseEvent(GXMouseEvent& event) override;
    void SetMouseFlag(bool down) override { fMouseFlag = down; }
    bool GetMouseFlag() const { return fMouseFlag; }
    GRealRect GetXBounds() const override { return fBounds; }
    // Stores finite bounds (others are refused), marks the cached picture
    // stale when the device size changes or the element is transparent, and
    // invalidates the new rectangle.
    void SetXBounds(const GRealRect& bounds) override;
    virtual void XBoundsChanged(const GRealRect& oldBounds, const GRealRect& newBounds);
    // Normalized; grow raises a side below the minimum, half on each side.
    virtual void SetXBoundsAtLeastMinimum(const GRealRect& bounds, bool grow);
    // (width, height).
    virtual GRealPoint GetMinimumSize() const;
    virtual bool IsSmall() const;
    virtual bool IsLarge() const;
    virtual bool KeepsAspectRatio() const { return false; }
    virtual double GetSizeFactor() const { return 1.0; }
    virtual GRealRect GetResizeBounds() const { return GetXBounds(); }
    virtual void XMouseDown(const GXMouseEvent& event);
    // A drag step of a press on an area with handle code 9; answers the
    // handle code the page moves or resizes with, 9 when handled here.
    virtual int32_t XMouseMoveWhileDown(const GXMouseEvent& event, const GRealPoint& point,
                                        const GRealPoint& previous, bool firstMove);
    virtual void XMouseUp(const GXMouseEvent& event, const GRealPoint& point, const GRealPoint& previous);
    virtual int32_t XGetCursor(const GXMouseEvent& event);

    // --- Drawing ----------------------------------------------------------------
    // The cached picture, rendered again when stale, then the uncached layer.
    void XDraw(GXDrawingContext* context) override;

    // --- Menus, controls and editing ------------------------------------------------
    // Name of the right-button menu; empty: none.
    virtual cppstring GetRMBMenuName() const;
    // The menu layer's menu of that name (platform half).
    virtual GtkMenu* OSGetRMBMenu();
    virtual void XPopupMenuChoice(int32_t menu, int32_t item);
    virtual void XScrollBarMoved(int32_t identifier);
    // An in-place edit field forwards navigation keys: 3 up, 4 down,
    // 6 escape, 7 return, 8 tab, 14 shift-tab.
    virtual void XEditKey(int32_t code);
    // Opens the in-place edit of the named area; true when one is open now.
    virtual bool ActivateLocalEdit(const cppstring& area);
    // Closes it, storing the typed text when commit is set.
    virtual void DeactivateLocalEdit(bool commit);
    virtual void XMouseWheel(int32_t dx, int32_t dy);
    virtual bool WantsKeyDown() const { return false; }
    virtual bool XKeyDown(int32_t code);

    // --- Internal drags --------------------------------------------------------------
    // A drag has just entered the element: it sets the drop kinds of its areas.
    virtual void XPrepareDropAreas(GDragInfo* drag);
    // Ends a drag this element started (cursor, payload, redraw).
    virtual void XCancelMouseTracking(int32_t acceptedDropKind);
    virtual bool XDragOperationAllowedInArea(GDragInfo* drag, const cppstring& area, const GXMouseEvent& event);
    virtual bool XDragPerformDropInArea(GDragInfo* drag, const cppstring& area);
    virtual void XMouseExit();
    // Frames the highlighted drop area.
    virtual void XDrawHighlightedArea(GXDrawingContext* context);
    virtual void SetHighlightedArea(const cppstring& area);
    virtual void ClearHighlightedArea();

    // --- Layout and layers --------------------------------------------------------
    // Places a subordinate, then lays the ten standard areas out.
    virtual void ResizeElementAreas(GXDrawingContext* context);
    virtual double GetFrameWidth() const;
    virtual bool NeedsRedraw() const { return fNeedsRedraw; }
    // The object's own picture, element-relative; cached.
    virtual void XDrawSelf(GXDrawingContext* context);
    // What is drawn over the cached picture every time: the drop highlight
    // and what the subordinates draw into this element.
    virtual void XDrawAfterCachedBitmap(GXDrawingContext* context);
    // The page stored a new last mouse position.
    virtual void XMousePositionChanged();
    virtual cppstring XGetToolTipText(const GXMouseEvent& event);
    virtual bool IsTransparent() const { return false; }
    // Empties the list, then adds the element-relative rectangle the element
    // paints opaquely, if any.
    virtual void XGetOpaqueClippingRectangles(std::vector<GRealRect>* rects, bool force);
    virtual bool IsSelected() const { return false; }
    // The active page's canvas takes the keyboard focus (platform half).
    virtual void OSSetFocus(bool focus);
    virtual void XDrawSubordinateData(GXDrawingContext* context);
    // (width, height) the element wants; the bounds' size.
    virtual GRealPoint GetXSize(GXDrawingContext* context);
    // Added to the size of a subordinate when it is placed.
    virtual GRealPoint GetSubordinateOffset() const { return GRealPoint(); }

    // --- Coordinates and areas ------------------------------------------------------
    GRealPoint PointToPage(const GRealPoint& point) const;
    GRealPoint PointRelativeToBounds(const GRealPoint& point) const;
    GRealRect RectToPage(const GRealRect& rect) const;
    GRealRect RectFromPage(const GRealRect& rect) const;
    // The rectangle of "GXE_Background"; empty without one.
    GRealRect GetContentAreaRect() const;
    // Puts back the ten standard areas (and only them).
    void InitElementAreas();
    // The area name under the element-relative point.
    cppstring GetElementAreaAtPoint(const GRealPoint& point) const;
    // The drop area under the point; empty when none.
    cppstring GetDropAreaAtPoint(const GRealPoint& point) const;
    // Looks the name up, making a default area when missing.
    GXElementArea& Area(const cppstring& name) { return fAreas[name]; }
    const AreaMap& GetAreas() const { return fAreas; }

    // --- Geometry -------------------------------------------------------------------
    // Moves the bounds inside the active page.
    void ConstrainToPage();
    // The bounds ConstrainToPage gives to the rectangle on a page of these bounds.
    GRealRect ConstrainedToPage(const GRealRect& bounds, const GRealRect& page) const;
    // The rectangle SetXBoundsAtLeastMinimum stores.
    GRealRect AtLeastMinimum(const GRealRect& bounds, bool grow) const;
    // A subordinate that follows its owner goes to the owner's corner plus
    // its offset.
    void SetXBoundsForSubordinate(GXDrawingContext* context);
    // One drag step of a move (-1) or a resize handle (0-7) by (dx, dy).
    void XMoveOrResizeInMouseEvent(int32_t handle, const GRealPoint& delta, bool keepAspect);
    const GRealPoint& GetSubordinateOffsetPoint() const { return fSubordinateOffset; }
    void SetSubordinateOffsetPoint(const GRealPoint& offset) { fSubordinateOffset = offset; }
    const GRealPoint& GetLastMousePosition() const { return fLastMousePosition; }
    void SetLastMousePosition(const GRealPoint& point) { fLastMousePosition = point; }

    // --- Cache and invalidation ---------------------------------------------------------
    void SetNeedsRedraw() { fNeedsRedraw = true; }
    void ClearNeedsRedraw() { fNeedsRedraw = false; }
    // The selection frame and handles, element-relative.
    void XDrawBounds(GXDrawingContext* context);
    void XDrawAfterCachedBitmapFrame(GXDrawingContext* context);
    // Asks for a repaint of the whole active page after the current work.
    void XDelayedInvalidate();
    // Asks the active page's window to repaint the element (platform half).
    void OS_XInvalidate();
    // Asks for a repaint of one area of the element, in page coordinates:
    // the cached picture is redrawn inside that area only, unless a whole
    // redraw is due anyway.
    void XInvalidateArea(const GRealRect& area);
    // Asks for a repaint of one area of the element, in page coordinates,
    // from the cached picture as it is: for what the element draws over its
    // picture (a needle, a level).
    void XInvalidateOverPicture(const GRealRect& area);
    // True while the cached picture is redrawn inside an area only.  An
    // element whose drawing finds then that more of its picture changes
    // calls XInvalidate: the whole picture is drawn again at once, and the
    // rest of it shows at the page's next repaint.
    bool IsRedrawingArea() const { return fRedrawingArea; }
    // Times the cached picture was redrawn inside an area only.
    uint32_t GetAreaRenderCount() const { return fAreaRenderCount; }
    // The cached picture (platform half).
    void OSDrawIntoOffscreenBitmap(GXDrawingContext* context);
    void OS_XDrawFromOffscreenBitmap(GXDrawingContext* context);
    // Redraws the cached picture inside an area (page coordinates) only;
    // false when there is no picture of the element's size to redraw.
    bool OSRedrawOffscreenArea(GXDrawingContext* context, const GRealRect& area);
    void OSFreeOffscreenBitmap();
    bool HasOffscreenBitmap() const { return fOffscreen != nullptr; }
    // Pixel size of the cached picture; 0 x 0 without one (platform half).
    GIntPoint OSGetOffscreenBitmapSize() const;
    // The cached picture's cairo surface, or null (platform half).
    cairo_surface_t* OSGetOffscreenSurface() const;
    // Times XDrawSelf ran through XDraw (measurement and tests).
    uint32_t GetRenderCount() const { return fRenderCount; }

    // --- Internal drags -------------------------------------------------------------
    void OSSetDragCursor(const GXMouseEvent& event, GDragInfo* drag, const cppstring& kindName);
    void OS_XTrackDragOverObjects(const GXMouseEvent& event, GDragInfo* drag);
    int32_t XTrackDrag(const GXMouseEvent& event, GDragInfo* drag);
    void OS_XDropOnObjectAtPoint(const GXMouseEvent& event, GDragInfo* drag);
    bool XAcceptDrop(const GXMouseEvent& event, GDragInfo* drag);
    const cppstring& GetHighlightedArea() const { return fHighlightedArea; }
    // The payload of a drag this element started; owned from now on.
    void SetHeldDrag(GDragInfo* drag);
    GDragInfo* GetHeldDrag() const { return fHeldDrag; }

    // --- Hosting in a dialog -------------------------------------------------------------
    GXPlatformDlg* GetHostDialog() const { return fHostDialog; }
    void SetHostDialog(GXPlatformDlg* dialog) { fHostDialog = dialog; }
    GtkWidget* GetHostWidget() const { return fHostWidget; }
    void SetHostWidget(GtkWidget* widget) { fHostWidget = widget; }

protected:
    // The page-object half, which every element of a page has.
    GUIObject* PageObject();
    const GUIObject* PageObject() const;

    int32_t fReserved = 0;
    GRealRect fBounds;
    AreaMap fAreas;
    bool fMouseFlag = false;
    GXPlatformDlg* fHostDialog = nullptr;
    GtkWidget* fHostWidget = nullptr;
    bool fNeedsRedraw = true;
    GXOffscreenImage* fOffscreen = nullptr;
    GRealPoint fLastMousePosition{-1.0, -1.0};
    GRealPoint fSubordinateOffset;
    std::vector<int32_t> fList1;
    std::vector<int32_t> fList2;
    cppstring fHighlightedArea;
    GDragInfo* fHeldDrag = nullptr;
    bool fPreDrawHook = false;
    uint32_t fRenderCount = 0;
    // The part of the cached picture to redraw at the next draw, page
    // coordinates.
    GRealRect fDirtyArea;
    bool fHasDirtyArea = false;
    uint32_t fAreaRenderCount = 0;
    bool fRedrawingArea = false;
};

// The largest side in device pixels of a cached picture; a larger element
// draws without one.
constexpr int32_t kMaxOffscreenSide = 16384;
