// The base of the interface windows of one-channel devices: the refresh of
// channel 1's name, reading and site, the Identify button and the version
// text.
#pragma once

#include <memory>

#include "core/windows/GMBLInterface.h"
#include "gui/windows/LXInterfaceWindow.h"

class LXSingleChannelInterfaceWindow : public LXInterfaceWindow
{
public:
    // Control IDs of channel 1 and the fixed ones.
    static constexpr int kSensorNameID = 2311;
    static constexpr int kLiveReadingID = 2412;
    static constexpr int kSensorSiteID = 1484;
    static constexpr int kIdentifyID = GMBLInterface::kIdentifyButtonID;
    static constexpr int kHelpID = 2179;
    static constexpr int kVersionTextID = 2189;
    static constexpr int kAnalogCatalogueID = 2220;
    static constexpr int kChannelFrameID = 2591;

    explicit LXSingleChannelInterfaceWindow(GMBLInterface* owner);
    ~LXSingleChannelInterfaceWindow() override;

    // Channel 1 from the model; nothing without a display (no controls).
    void UpdateControls() override;

    // Where the controls of a device with a built-in sensor go: x, y,
    // width, height in the layout area.
    struct BuiltInSensorBox
    {
        int x, y, width, height;
    };
    struct BuiltInSensorLayout
    {
        int areaWidth, areaHeight;
        BuiltInSensorBox frame, name, site, reading, version, identify;
        int helpX, helpY;
    };

protected:
    // The frame with the sensor's name, site and reading, the version text,
    // Identify and Help of a device whose one sensor is built in: its site
    // takes no dropped sensor.  Ends with one refresh; the window stays
    // hidden.  Nothing without a display.
    void BuildBuiltInSensorControls(const BuiltInSensorLayout& layout);
    // The site and Identify only.
    void EnableBuiltInSensorControls(bool enabled);

private:
    struct BuiltInSensorControls;
    // The reading label of a built-in layout, sized and set for the line
    // that says the readings are off, or for a reading.
    void ShowReadingsOffLine(bool shown);
    void OnBuiltInHelpClicked();
    void OnBuiltInIdentifyClicked();
    void OnBuiltInSiteClicked();

    std::unique_ptr<BuiltInSensorControls> fBuiltIn;
};
