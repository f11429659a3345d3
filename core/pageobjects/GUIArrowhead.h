// An arrowhead of a text annotation: it points at a spot of the object the
// annotation belongs to (its grandparent), kept as an anchor in that
// object's coordinates, and draws a small filled triangle there.
#pragma once

#include <cstdint>

#include "core/pageobjects/GUIObject.h"

// Pointer kinds: only the filled triangle draws anything.
enum
{
    kArrowPointerNone = 0,
    kArrowPointerFilled = 1
};

// The arrowhead settings one annotation gives all its arrowheads.
struct SGUIArrowheadOptions
{
    bool setRightYAxis = true;
    bool rightYAxis = false;
    bool parentHasRightYAxis = true;   // filled in, never applied
    bool parentIsGraph = false;        // filled in, never applied
    bool setPointerType = true;
    int32_t pointerType = kArrowPointerNone;
};

// Whether a document of this version draws filled black arrowheads (its
// version is at or before IDSX_VERSION_BLACKARROWS_CHANGE); an unknown
// version does not.
bool IsBlackArrowsVersion(const cppstring& version);

class GUIArrowhead : public GUIObject
{
public:
    explicit GUIArrowhead(GStdObject* parent);
    ~GUIArrowhead() override;

    // The kTagPageArrowhead element.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    int Message(int message, void* data) override;
    void DebugTrace() override;
    void CopyFromMostRecentlyCreated(GUIObject* source) override;
    // It keeps its anchor, not an offset from its owner.
    bool MovesWithOwner() const override { return false; }
    bool CountsInUnionBounds() const override { return false; }
    bool IsResizable() const override { return false; }
    GRealPoint GetDefaultSize() const override { return GRealPoint(0.2, 0.2); }
    GRealPoint GetMinimumSize() const override { return GRealPoint(0.33, 0.33); }
    // The anchor follows the new centre.
    void XBoundsChanged(const GRealRect& oldBounds, const GRealRect& newBounds) override;
    // A move that would take the centre out of the grandparent is refused.
    void SetXBounds(const GRealRect& bounds) override;
    cppstring GetRMBMenuName() const override;
    void XDrawSelf(GXDrawingContext* context) override;
    bool NeedsRedraw() const override { return true; }

    // The object the annotation is attached to; null when the chain breaks.
    GUIObject* GetGrandParent(bool mustExist) const;
    SGUIArrowheadOptions GetArrowheadOptions() const;
    void SetArrowheadOptions(const SGUIArrowheadOptions& options);
    // To the page point of the anchor (the grandparent's rule).
    void RepositionFromAnchor();
    // The anchor's page point: on a graph the data point, else the centre.
    GRealPoint GetAnchorTestPoint() const;

    // ArrowAnchorPoint: on a graph a data point (X, and Y of the axis the
    // flag names), on other objects fractions of the target's bounds.
    GRealPoint anchorPoint;
    // It points at the right Y axis of a graph (ArrowRightYAxis).
    bool rightYAxis = false;
    int32_t pointerType = kArrowPointerNone;
};
