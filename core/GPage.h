// One page of the document: its bounds, the drawing context that describes
// its window and the canvas widget that shows it.
#pragma once

#include <cstdint>
#include <vector>

#include "GRect.h"
#include "GStdObject.h"
#include "GStdTypes.h"
#include "GXDrawingContext.h"

class LXPage;


class GPage : public GStdObject, public GXDrawingContextClient
{
public:
    // Not linked into the owner's children (the creator does that).
    explicit GPage(GStdObject* owner);
    ~GPage() override;

    GRealRect GetXBounds() const override;
    void SetXBounds(const GRealRect& bounds) override;

    // The IDs of the graphs on the page, in child order.
    std::vector<uint32_t> GetGraphIDs() const;
    // Every page object and the whole canvas are drawn again.
    void XForceRedraw();

    GXDrawingContext* GetDrawingContext() { return &fContext; }
    // The canvas that shows the page, null while it has none; not owned.
    LXPage* GetCanvas() const { return fCanvas; }
    void SetCanvas(LXPage* canvas) { fCanvas = canvas; }

private:
    // Queues a redraw of the whole canvas, when the page has one (platform half).
    void OSInvalidateCanvas();

    GRealRect fBounds;
    GXDrawingContext fContext;
    LXPage* fCanvas = nullptr;
};
