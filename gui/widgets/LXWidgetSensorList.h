// A sensor catalogue: a scrolled list of the sensors a device takes on one
// kind of channel, each row a picture and a label, dragged onto a sensor
// site by its sensor-map name.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <vector>

#include "core/foundation/cppstring.h"
#include "core/sensors/SensorRecord.h"

class LXWidgetSensorList : public Gtk::ScrolledWindow
{
public:
    LXWidgetSensorList();
    ~LXWidgetSensorList() override;

    // Replaces the rows by the records, in order, and offers drags of the
    // kind; the title is not shown.
    void InitWithSensorList(const std::vector<SensorRecord>& records, const cppstring& title, bool analog);
};
