// A drawn button: one of three bitmaps (normal, down, disabled) by state.
#pragma once

#include <cstdint>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/drawing/GXControl.h"

class GXBitmap;

enum
{
    kXButtonStateNormal = 0,
    kXButtonStateDown = 1,
    kXButtonStateDisabled = 2
};

class GXButtonControl : public GXControl
{
public:
    // The bitmaps are named from the stem.
    GXButtonControl(const cppstring& stem, int32_t identifier);
    ~GXButtonControl() override;

    void XTrackMouse(const GXMouseEvent&) override {}
    void XMouseUp(const GXMouseEvent&) override {}
    // The bitmap of the state, into the bounds.
    void XDraw(GXDrawingContext* context) override;

    // Stem + each state's suffix, with the bitmap extension.
    void LoadBitmaps(const cppstring& stem);
    // Down when set, else normal (also from disabled).
    void SetDown(bool down);
    bool IsDown() const { return fState == kXButtonStateDown; }
    bool IsDisabled() const { return fState == kXButtonStateDisabled; }
    int32_t GetState() const { return fState; }
    const std::vector<GXBitmap*>& GetBitmaps() const { return fBitmaps; }

private:
    [[maybe_unused]] bool fShowsFrame = true;
    int32_t fState = kXButtonStateNormal;
    [[maybe_unused]] bool fSticky = false;
    std::vector<GXBitmap*> fBitmaps;
};
