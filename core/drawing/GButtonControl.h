// Portable push button: a state (normal, down, disabled) and a list of
// integers handed to its platform half.
#pragma once

#include <cstdint>
#include <vector>

#include "core/drawing/GBaseControl.h"

enum
{
    kButtonStateNormal = 0,
    kButtonStateDown = 1,
    kButtonStateDisabled = 2
};

class GButtonControl : public GBaseControl
{
public:
    explicit GButtonControl(const std::vector<int32_t>& values);
    ~GButtonControl() override;

    void OSDraw() override {}
    void OSTrackMouse(double, double, bool) override {}
    void OSSetVisible(bool) override {}
    void OSBoundsChanged() override {}

    // Down when set, else normal (also from disabled).
    void SetDown(bool down);
    bool IsDown() const { return fState == kButtonStateDown; }
    bool IsDisabled() const { return fState == kButtonStateDisabled; }
    int32_t GetState() const { return fState; }
    const std::vector<int32_t>& GetValues() const { return fValues; }

    // Platform half; empty on this platform.
    void OSCreate(const std::vector<int32_t>& values);
    void OSDestroy();

private:
    [[maybe_unused]] bool fShowsFrame = true;
    int32_t fState = kButtonStateNormal;
    [[maybe_unused]] bool fSticky = false;
    [[maybe_unused]] bool fTracking = false;
    std::vector<int32_t> fValues;
    [[maybe_unused]] int32_t fPlatformWidth = 0;
    [[maybe_unused]] int32_t fPlatformHeight = 0;
    [[maybe_unused]] std::vector<int32_t> fPlatformItems;
    [[maybe_unused]] bool fPlatformCreated = false;
};
