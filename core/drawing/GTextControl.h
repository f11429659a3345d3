// Portable text control: holds a text, shows nothing on this platform.
#pragma once

#include "core/foundation/cppstring.h"
#include "core/drawing/GBaseControl.h"

class GTextControl : public GBaseControl
{
public:
    GTextControl();
    ~GTextControl() override;

    void OSDraw() override {}
    void OSTrackMouse(double, double, bool) override {}
    void OSSetVisible(bool) override {}
    void OSBoundsChanged() override {}

    const cppstring& GetText() const { return fText; }
    void SetText(const cppstring& text) { fText = text; }

private:
    cppstring fText;
    [[maybe_unused]] bool fMultiLine = false;
};
