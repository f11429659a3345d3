// An arrowhead of a text annotation: it points at a spot of the object the
// annotation belongs to, kept as fractions of that object's bounds.
#pragma once

#include "GUIObject.h"

class GUIArrowhead : public GUIObject
{
public:
    explicit GUIArrowhead(GStdObject* parent);
    ~GUIArrowhead() override;

    // The kTagPageArrowhead element.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    // It keeps its anchor, not an offset from its owner.
    bool MovesWithOwner() const override { return false; }
    bool CountsInUnionBounds() const override { return false; }
    bool IsResizable() const override { return false; }
    GRealPoint GetDefaultSize() const override { return GRealPoint(0.2, 0.2); }

    // Fractions of the target object's bounds (ArrowAnchorPoint).
    GRealPoint anchorPoint;
    // It points at the right Y axis of a graph (ArrowRightYAxis).
    bool rightYAxis = false;
};
