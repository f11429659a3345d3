// A sensor site: the clickable picture of one channel of a device in an
// interface window.  Its menu holds the channel's sensor actions and the
// sensors that can be chosen for it.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <cstdint>
#include <vector>

#include "core/foundation/cppstring.h"

class LXWidgetSensorSiteButton : public Gtk::Button
{
public:
    LXWidgetSensorSiteButton();
    ~LXWidgetSensorSiteButton() override;

    // The interface window that holds the site; not owned.
    void SetOwnerWindow(void* window) { fOwnerWindow = window; }
    void* GetOwnerWindow() const { return fOwnerWindow; }

    // Accepts drops of analog (true) or digital (false) sensors.
    void SetDropTarget(bool analog);
    // Re-reads the channel's sensor and redraws the picture: the sensor's
    // picture (the empty socket without a sensor) scaled to the requested
    // size less the inset, with the menu arrow in its lower right corner.
    void UpdateSensorDisplay();
    // Builds and pops up the channel's menu.
    void PopupSensorMenu();
    // The drop handler: connects the dropped sensor.
    void OnDragDataReceived(const Glib::RefPtr<Gdk::DragContext>& context, int x, int y,
                            const Gtk::SelectionData& selection, guint info, guint time);

    // The channel's menu item with that index among the menu texts.
    void OnSensorChooser(int index);
    // The choose-sensor item with that running index among the sensor names.
    void OnSensorNames(int index);

    // The device source whose channel the site shows, and the channel
    // (1 for single-channel windows, 1 to 6 for the multi-channel ones).
    int32_t sourceID = 0;
    int32_t channel = 0;
    // The sensor-map name of the channel's sensor as last read.
    cppstring sensorMapName;
    // The lists of the last popup: its item texts, the choose-sensor groups
    // and the sensor-map names of the choose-sensor items in menu order.
    // The menu's handlers address them by index after the popup returned.
    std::vector<cppstring> menuTexts;
    std::vector<std::vector<cppstring>> sensorGroups;
    std::vector<cppstring> sensorNames;

private:
    void* fOwnerWindow = nullptr;
    Gtk::Image fPicture;
    // The drops accepted: -1 none, 0 digital, 1 analog.
    int fDropKind = -1;
    // The picture file and site size of the picture shown; empty while none
    // is.
    cppstring fShownPath;
    int fShownWidth = 0;
    int fShownHeight = 0;
};
