// The interface box's window, shared by its normal and small layouts: the
// refresh of the box's own controls (version line, enhanced timing), the
// enhanced-timing handler and the two catalogues each layout fills.
#pragma once

#include <cstdint>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/sensors/SensorRecord.h"
#include "gui/widgets/LXWidgetSensorList.h"
#include "gui/widgets/LXWidgetSensorSiteButton.h"
#include "gui/widgets/LXWidgets.h"
#include "gui/windows/LXMBLMultiChannelInterfaceWindow.h"

class GMBLTessoraInterface;

class LXMBLTessoraInterfaceWindow : public LXMBLMultiChannelInterfaceWindow
{
public:
    static constexpr int kChannelCount = 6;
    static constexpr int kEnhancedTimingID = 2200;
    static constexpr int kWaveformCaptionID = 2201;
    static constexpr int kBoxPictureID = 2199;
    // The waveform pictures of 1384 to 1389 and the box's, under the icons
    // folder.
    static const char* const kWaveformPictures[kWaveformPictureCount];
    static const char kBoxPicture[];

    // Where a layout puts its controls, in pixels of its fixed area.
    struct Box
    {
        int x, y, width, height;
    };
    struct ChannelLayout
    {
        const char* title;
        Box frame, site, name, reading;
    };
    struct Layout
    {
        int areaWidth, areaHeight;
        ChannelLayout channels[kChannelCount];
        Box version, updateOS, identify, analogList, analogHeading, digitalList, digitalHeading;
        int waveformX, waveformY;
        const char* checkText;
        Box check, caption;
        // The check box's right edge stays left of this x when its text
        // needs more room than its width.
        int checkRight;
        int helpX, helpY;
        // The picture of the box, placed last; none in the small layout.
        bool boxPicture;
        int boxPictureX, boxPictureY;
    };

    explicit LXMBLTessoraInterfaceWindow(GMBLTessoraInterface* owner);
    ~LXMBLTessoraInterfaceWindow() override;

    // The multi-channel refresh, then the version line and the enhanced-
    // timing check box from the box source, and the sites' pictures.  The
    // source must exist; a source that is no box greys the check box.
    void UpdateControls() override;
    // Stores the check box's state as the box's enhanced-timing flag.
    void OnEnhancedTimingClicked();

    // Fill the catalogues; nothing here, each layout fills its own.
    virtual void InitAnalogSensorList(const std::vector<SensorRecord>& records, const cppstring& title);
    virtual void InitDigitalSensorList(const std::vector<SensorRecord>& records, const cppstring& title);

protected:
    // The widgets of either layout, in the order they are made.
    struct Controls
    {
        struct Channel
        {
            Gtk::Frame frame;
            LXWidgetSensorSiteButton site;
        };
        struct ChannelLabels
        {
            Gtk::Label name;
            Gtk::Label reading;
        };
        Gtk::Image boxPicture;
        Gtk::Fixed fixed;
        Channel channels[kChannelCount];
        Gtk::Label version;
        Gtk::Button updateOS;
        Gtk::Button identify;
        LXWidgetSensorList analogList;
        Gtk::Label analogHeading;
        LXWidgetSensorList digitalList;
        Gtk::Label digitalHeading;
        ChannelLabels labels[kChannelCount];
        Gtk::Image waveforms[kWaveformPictureCount];
        LXWidgetTriStateCheck enhancedTiming;
        Gtk::Label caption;
        Gtk::Button help;
    };

    // Sets up the sites, adds the fixed area to the view, titles the window
    // "Tessora", and places, registers and connects every control of the
    // layout.  The controls are not shown yet.
    void BuildControls(Controls& c, const Layout& layout);
    // The check box as wide as its text needs (moved left where that
    // passes its right limit), no separator or button row, the controls
    // shown (the window stays hidden) and the frame rectangle recorded.
    void FinishControls(Controls& c, const Layout& layout);
    // Takes the controls out of the view before they go.
    void RemoveControls(Controls& c);
    // The six sites, update-OS, Identify, both catalogues and the check box.
    static void EnableBoxControls(Controls& c, bool enabled);
};
