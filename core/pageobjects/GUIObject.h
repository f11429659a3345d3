// A page object: its model half (an object of the tree) and its page
// element, with the state every kind shares: selection, focus, in-place
// editing, font, background, the owner of a subordinate, the X and Y link
// groups and the AddNewData, Locked and AutoCreated flags.
#pragma once

#include <cstdint>
#include <vector>

#include "core/resources/GColor.h"
#include "core/resources/GFontSpec.h"
#include "core/objects/GStdObject.h"
#include "core/pages/GXPageElement.h"

class GPage;
class GUIArrowhead;

class GUIObject : public GStdObject, public GXPageElement
{
public:
    // Placed on the active page by SetDefaultBounds; not linked into the
    // owner's children (the creator does that).
    GUIObject(int type, GStdObject* parent);
    ~GUIObject() override;

    // --- Object model ---------------------------------------------------------------
    // The object tags, the common page-object tags and the font; a kind
    // writes its own record tag around them.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    void SetVisible(bool visible) override;
    int Message(int message, void* data) override;
    void CollectRemapIDs(std::vector<uint32_t>* ids) const override;
    bool IsEnabledForMessage(int message) override;
    void DebugTrace() override;

    // --- Page-object operations ---------------------------------------------------------
    // The common state of another page object.
    virtual void Copy(GStdObject* source);
    virtual void CopyFromMostRecentlyCreated(GUIObject* source);
    bool IsSelected() const override { return fSelected; }
    virtual bool IsLocalEditActive() const { return fLocalEditActive; }
    // As a subordinate, the object keeps its offset from its owner.
    virtual bool MovesWithOwner() const { return true; }
    virtual bool XSetArrowheadAnchorFromLogicalPoint(GUIArrowhead* arrowhead, const GRealPoint& point);
    virtual void XSetArrowheadPositionFromAnchor(GUIArrowhead* arrowhead);
    // What other objects anchor to and align with.
    virtual GRealRect GetBounds() const { return GetXBounds(); }
    // The owner changed size: the offsets of the direct subordinates scale.
    virtual void ResizeInternalObjects(const GRealRect& oldBounds, const GRealRect& newBounds);
    // As a subordinate: the owner has new bounds.
    virtual void OwnerBoundsChanged() {}
    virtual void OffsetBounds(double dx, double dy);
    virtual void SetBoundsAtLeast(double width, double height);
    // Whether the page counts the object in the union of a list's bounds.
    virtual bool CountsInUnionBounds() const { return GetStdType() != kStdTypePageArrowhead; }
    virtual GRealRect GetGroupScaleRect() const { return GRealRect(); }
    virtual bool KeepsAspectWhenGroupScaled() const { return false; }
    // (width, height).
    virtual GRealPoint GetDefaultSize() const { return GRealPoint(2.0, 1.0); }
    // Whether the object shows resize handles.
    virtual bool IsResizable() const { return true; }
    virtual GRealPoint GetContentSize() const { return fContentSize; }
    // Marks the object for redraw and invalidates its rectangle on screen.
    virtual void XInvalidate();
    virtual bool IsBackgroundTransparent() const { return fBackgroundTransparent; }
    bool IsTransparent() const override { return IsBackgroundTransparent(); }
    // Asked by the page for each object when count objects are copied.
    virtual bool CopiesAsText(int32_t count) const;
    virtual bool CopiesAsPicture(int32_t count) const;
    virtual cppstring GetSelectedTabText() const { return cppstring(); }
    // Opens the options of the selected objects of the object's kind.
    virtual int HandleDoubleClick(const GXMouseEvent& event);
    // Whether an undo snapshot ends the object's edit before it is taken and
    // opens it again afterwards; every kind but the text box does.
    virtual bool StopsLocalEditForUndo() const { return true; }
    virtual bool HasLinkableAxis() const { return false; }
    // The page deletes auto-created objects that are empty.
    virtual bool IsEmpty() const { return false; }
    virtual cppstring GetJAWSString();
    virtual bool ParticipatesInAutoArrange() const { return true; }
    virtual bool IsSubordinate() const { return fSubordinateToID != 0; }
    virtual double GetAxisMin() const;
    virtual void SetAxisMin(double value);
    virtual double GetAxisMax() const;
    virtual void SetAxisMax(double value);
    virtual bool IsLogAxis() const { return false; }
    virtual void SetLogAxis(bool log);
    // After an options record was applied.
    virtual void HandleOptionsChanged() { XInvalidate(); }
    virtual void ApplyOptionChanges() { XInvalidate(); }
    // Once, after the user created the object with a menu command.
    virtual void UserCreated() {}
    // Drops the owner and link IDs of objects that no longer exist.
    virtual void RemoveDanglingLinks();
    // False when an object the box cannot do without (its graph, trace
    // column or model) is not there after a read: the box is then left out.
    virtual bool HasRequiredObjects() const { return true; }
    // Right after the object was read from the document stream.
    virtual void AfterReadFromFile() {}
    // Places the object on the active page at its next spot.
    virtual void SetDefaultBounds();
    virtual bool DisplaysColumn(uint32_t columnID) const;
    // Whether an internal drag payload of the kind may be dropped on it.
    virtual bool CanAcceptDragKind(int kind) const;
    // Margins a fixed-aspect resize keeps out of the ratio.
    virtual GRealRect GetRescaleMargins() const { return GRealRect(); }

    // --- Selection, focus and editing ------------------------------------------------------
    virtual void SetSelected(bool selected);
    bool IsFocused() const { return fFocused; }
    void SetFocused(bool focused);
    // Opens the element's edit of the named area ("" the default one).
    void StartLocalEdit(const cppstring& area);
    // Ends an open edit, keeping the typed text when asked.
    void StopLocalEdit(bool keep);
    void SetBackgroundTransparent(bool transparent);
    const GColor& GetBackgroundColor() const { return fBackgroundColor; }
    void SetBackgroundColor(const GColor& color) { fBackgroundColor = color; }
    // The first owner up the chain that is a page, or null.
    GPage* GetOwningPage() const;
    // The font to draw with: smaller on a page under 400 device units high.
    GFontSpec GetScaledFontSpec(GXDrawingContext* context) const;
    // Copies the settings of the newest other object of its kind.
    void ApplyMostRecentlyCreatedSettings();

    bool IsLocked() const { return fLocked; }
    void SetLocked(bool locked) { fLocked = locked; }
    bool IsAutoCreated() const { return fAutoCreated; }
    void SetAutoCreated(bool autoCreated) { fAutoCreated = autoCreated; }
    bool GetAddNewData() const { return fAddNewData; }
    void SetAddNewData(bool addNewData) { fAddNewData = addNewData; }
    const GFontSpec& GetFontSpec() const { return fFontSpec; }
    void SetFontSpec(const GFontSpec& font) { fFontSpec = font; }

    // --- Subordinates (GUIObjectRelations.cpp) ------------------------------------------------
    uint32_t GetSubordinateToID() const { return fSubordinateToID; }
    void SetSubordinateToID(uint32_t ownerID) { fSubordinateToID = ownerID; }
    // Makes the object a subordinate of this one, behind its last one.
    void AddSubordinateObject(GUIObject* object);
    // The direct subordinates in the owner's child order; type 0: all.
    std::vector<GUIObject*> GetSubordinateObjects(int type) const;
    std::vector<uint32_t> GetSubordinateIDs(int type) const;
    // Children naming this object as owner that it does not broadcast to.
    std::vector<GUIObject*> GetUnlistedSubordinateObjects() const;
    // Every depth, deepest first (inserted at the front of the list).
    void GetDeepSubordinateObjects(std::vector<GUIObject*>* list) const;
    void GetDeepSubordinateIDs(std::vector<uint32_t>* list) const;
    std::vector<uint32_t> GetDeepSubordinateIDs() const;
    void TagSubordinate(uint32_t id);
    void SelectDeepSubordinates(bool select);
    // Layering: the subordinates leave the owner's child list and come back
    // after the owner, each followed by its own.
    void BuildTempSubordinateList();
    void CollapseTempSubordinateList(std::vector<GUIObject*>* output);
    std::vector<GUIObject*>& GetTempSubordinates() { return fTempSubordinates; }

    // --- Links ----------------------------------------------------------------------------
    std::vector<uint32_t> GetXLinkIDs() const { return fXLinkIDs; }
    // Drops IDs of objects that no longer exist first.
    std::vector<uint32_t> GetYLinkIDs();
    void SetXLinkIDs(const std::vector<uint32_t>& ids);
    void SetYLinkIDs(const std::vector<uint32_t>& ids);
    void AddXLinkIDs(const std::vector<uint32_t>& ids);
    void AddYLinkIDs(const std::vector<uint32_t>& ids);
    void AddYLinkID(uint32_t id);
    void RemoveXLinkIDs(const std::vector<uint32_t>& ids);
    void RemoveYLinkIDs(const std::vector<uint32_t>& ids);
    void RemoveXLinkID(uint32_t id);
    void RemoveYLinkID(uint32_t id);
    void UnlinkX();
    // The whole group, this object first; objects that no longer exist are
    // passed over.
    void GetAllXLinks(std::vector<uint32_t>* list);
    void GetAllYLinks(std::vector<uint32_t>* list);
    bool IsColumnInYLinks(uint32_t columnID);

    // --- Arrowheads and annotations ----------------------------------------------------------
    // A text annotation subordinate at the first free spot; the one made.
    GUIObject* AddTextAnnotationWithOffset();

protected:
    // The page-object tags between the object tags and a kind's own.
    void WriteCommonTags(std::wostream* stream);

    GRealPoint fContentSize;
    bool fSelected = false;
    bool fFocused = false;
    bool fLocalEditActive = false;
    GFontSpec fFontSpec;
    bool fBackgroundTransparent = false;
    GColor fBackgroundColor{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0};
    bool fAddNewData = false;
    bool fLocked = false;
    uint32_t fSubordinateToID = 0;
    std::vector<GUIObject*> fTempSubordinates;
    bool fAutoCreated = false;
    std::vector<uint32_t> fXLinkIDs;
    std::vector<uint32_t> fYLinkIDs;

    // One form of each link operation, for the X or the Y list.
    typedef void (GUIObject::*LinkGroupGetter)(std::vector<uint32_t>*);
    void SetLinkIDs(std::vector<uint32_t>& links, const std::vector<uint32_t>& ids);
    void AddLinkIDs(std::vector<uint32_t>& links, const std::vector<uint32_t>& ids, LinkGroupGetter group);
    void RemoveLinkIDs(std::vector<uint32_t>& links, const std::vector<uint32_t>& ids);
    void GetAllLinks(std::vector<uint32_t>* list, std::vector<uint32_t> links, LinkGroupGetter group);
};

// Bounds read from a document beyond this magnitude (inches) are refused.
constexpr double kMaxStoredCoordinate = 1.0e5;
