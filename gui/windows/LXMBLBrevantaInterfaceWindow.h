// The handheld logger's interface window, shared by its normal and small
// layouts: the four analog and two digital channels as sensor sites, both
// sensor catalogues, the built-in temperature sensor's "Temperature" check
// box and "Configure >" popup, and the device information (firmware and
// battery, device library, operating-system update, Identify and Help).
// Each layout gives the places of the controls; the controls, their
// handlers and the refresh are the same in both.
#pragma once

#include <memory>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/sensors/SensorRecord.h"
#include "gui/windows/LXMBLMultiChannelInterfaceWindow.h"

class GMBLBrevantaInterface;

class LXMBLBrevantaInterfaceWindow : public LXMBLMultiChannelInterfaceWindow
{
public:
    static constexpr int kChannelCount = 6;
    static constexpr int kLibraryVersionID = 2190;
    static constexpr int kTemperatureID = 2549;
    static constexpr int kConfigureID = 2547;
    static constexpr int kInternalSensorsFrameID = 2597;
    static constexpr int kDeviceInfoFrameID = 2598;
    static constexpr int kPictureID = 2210;
    // The device picture in the icons folder.
    static constexpr const char* kPictureFile = "res/Brevanta.bmp";

    // Builds no control; the refresh-device-info flag is set.
    explicit LXMBLBrevantaInterfaceWindow(GMBLBrevantaInterface* owner);
    ~LXMBLBrevantaInterfaceWindow() override;

    // The channels and shared buttons, then the device text (only while the
    // refresh-device-info flag is set; it is cleared), the library text,
    // the built-in sensor's controls and the sites.  Nothing without the
    // application object or its coordinator; the handheld source must
    // exist.
    void UpdateControls() override;
    // Sets the refresh-device-info flag, refreshes, then shows.
    void ShowWindow() override;
    // The six sites, the update button, Identify, both catalogues,
    // "Temperature" and "Configure >"; frames, labels and Help keep theirs.
    void EnableControls(bool enabled) override;

    // Fill the analog (2220) and the digital (2221) catalogue.
    virtual void InitAnalogSensorList(const std::vector<SensorRecord>& records, const cppstring& title);
    virtual void InitDigitalSensorList(const std::vector<SensorRecord>& records, const cppstring& title);

    // Builds and pops up the channel's configuration menu.
    void PopupConfigMenu(int channel);
    // Builds and pops up a menu of those items for the channel: a toggle
    // item per entry (greyed where not enabled, checked where ticked), a
    // separator line for the separator text.
    void PopupConfigItems(int channel, const std::vector<cppstring>& items, const std::vector<uint32_t>& enabled,
                          const std::vector<uint32_t>& checked);
    // Performs the item of the last popup with that index.
    void OnSensorChooser(int index);
    // Handlers of "Temperature" and "Configure >"; nothing while the view
    // suppresses its handlers.
    void OnTemperatureClicked();
    void OnConfigureClicked();

    // The last popup: its channel, items and menu (null before the first).
    int GetPopupChannel() const { return fPopupChannel; }
    const std::vector<cppstring>& GetPopupItemTexts() const { return fPopupItemTexts; }
    Gtk::Menu* GetConfigPopup() const;

    // Where a control goes in the layout area.
    struct Box
    {
        int x, y, width, height;
    };
    struct Layout
    {
        int areaWidth, areaHeight;
        Box frames[kChannelCount], sites[kChannelCount], names[kChannelCount], readings[kChannelCount];
        Box firmware, library, update, identify;
        Box analogList, analogHeading, digitalList, digitalHeading;
        Box temperature, configure, internalFrame, deviceFrame;
        // Help takes its natural size.
        int helpX, helpY;
        // The device picture and where it goes.
        bool picture;
        int pictureX, pictureY;
        // The small layout: the internal-sensor frame is placed before its
        // controls, and the label fonts are scaled.
        bool small;
    };

protected:
    // Builds every control of the layout, connects the handlers, refreshes
    // once; the window stays hidden.  Nothing without a display.
    void BuildLayout(const Layout& layout);

private:
    struct Controls;
    void PlaceControls(const Layout& layout);
    void PlacePicture(const Layout& layout);
    void ConnectSignals();
    void ScaleFonts();
    GMBLBrevantaInterface* Handheld() const;

    bool fRefreshDeviceInfo = true;
    int fPopupChannel = 0;
    std::vector<cppstring> fPopupItemTexts;
    Glib::RefPtr<Gtk::UIManager> fPopupManager;
    std::unique_ptr<Controls> fControls;
};
