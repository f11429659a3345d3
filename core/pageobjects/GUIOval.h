// The oval shape: an ellipse inscribed in the content area, with an edge of
// a thickness and colour and an interior that may be left transparent.
#pragma once

#include <cstdint>

#include "core/pageobjects/GUIObject.h"

// The options record the oval and the rectangle share with their dialog.
struct SGUIOvalAndRectDlgOptions
{
    bool isRectangle = false;   // ignored when a record is applied
    bool applyThickness = true;
    uint32_t thickness = 3;     // points
    bool applyEdgeColour = true;
    GColor edgeColour;
    bool applyContent = true;   // the two values below
    GColor contentColour;
    bool contentTransparent = true;
};

// Thickness 3, black edge, a white interior left transparent.
SGUIOvalAndRectDlgOptions GetDefaultSGUIOvalAndRectDlgOptions(bool isRectangle);

// The edge and interior of an oval or a rectangle, shared by both kinds.
struct GOvalOrRectStyle
{
    uint32_t& thickness;
    GColor& edge;
    GColor& content;
    bool& transparent;

    // Only the groups whose applies flag is set.
    void SetOptions(const SGUIOvalAndRectDlgOptions& options);
    // The edge and interior tags; false for any other tag.
    bool ProcessTag(GFileIO* reader, int tag);
};

// The options record and the debug dump's trace line of a shape style.
SGUIOvalAndRectDlgOptions GetOvalOrRectOptions(bool isRectangle, uint32_t thickness, const GColor& edge,
                                               const GColor& content, bool transparent);
cppstring GetOvalOrRectDebugText(uint32_t thickness, const GColor& edge, const GColor& content, bool transparent);

class GUIOval : public GUIObject
{
public:
    explicit GUIOval(GStdObject* parent);
    ~GUIOval() override;

    // The kTagPageOval element.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    int Message(int message, void* data) override;
    void DebugTrace() override;
    void CopyFromMostRecentlyCreated(GUIObject* source) override;
    bool IsBackgroundTransparent() const override { return contentTransparent; }
    // Outside the ellipse the page shows through.
    bool IsTransparent() const override { return true; }
    GRealPoint GetMinimumSize() const override { return GRealPoint(0.33, 0.33); }
    cppstring GetRMBMenuName() const override;
    void XDrawSelf(GXDrawingContext* context) override;

    static SGUIOvalAndRectDlgOptions GetDefaultSGUIOvalDlgOptions();
    SGUIOvalAndRectDlgOptions GetSGUIOvalDlgOptions() const;
    void SetSGUIOvalDlgOptions(const SGUIOvalAndRectDlgOptions& options);

    // The four members below as one shape style.
    GOvalOrRectStyle Style() { return GOvalOrRectStyle{thickness, edgeColour, contentColour, contentTransparent}; }

    uint32_t thickness = 3;
    GColor edgeColour;
    GColor contentColour;
    bool contentTransparent = true;
};

// The edge and interior of a shape drawn in the rectangle (oval or not).
void DrawOvalOrRectShape(GXDrawingContext* context, const GRealRect& rect, bool oval, uint32_t thickness,
                         const GColor& edge, const GColor& content, bool transparent);
