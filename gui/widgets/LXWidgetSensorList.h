// A sensor catalogue: a scrolled list of the sensors a device takes on one
// kind of channel, each row a picture and a label, dragged onto a sensor
// site by its sensor-map name.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <vector>

#include "core/foundation/cppstring.h"
#include "core/sensors/SensorRecord.h"

// The list's columns: the picture and the label shown, the sensor-map name
// that a drag carries.
class SensorListModelColumns : public Gtk::TreeModelColumnRecord
{
public:
    SensorListModelColumns()
    {
        add(picture);
        add(label);
        add(sensorMapName);
    }
    Gtk::TreeModelColumn<Glib::RefPtr<Gdk::Pixbuf>> picture;
    Gtk::TreeModelColumn<Glib::ustring> label;
    Gtk::TreeModelColumn<Glib::ustring> sensorMapName;
};

class LXWidgetSensorList : public Gtk::ScrolledWindow
{
public:
    LXWidgetSensorList();
    ~LXWidgetSensorList() override;

    // Replaces the rows by the records, in order, and offers drags of the
    // kind; the title is not shown.
    void InitWithSensorList(const std::vector<SensorRecord>& records, const cppstring& title, bool analog);

    bool IsAnalog() const { return fAnalog; }
    Gtk::TreeView& GetTreeView() { return fView; }
    Glib::RefPtr<Gtk::ListStore> GetListStore() const { return fStore; }
    const SensorListModelColumns& GetColumns() const { return fColumns; }

private:
    // Fills the selection with the sensor-map name of the dragged row.
    void OnDragDataGet(const Glib::RefPtr<Gdk::DragContext>& context, Gtk::SelectionData& selection, guint info,
                       guint time);

    bool fAnalog = true;
    Glib::RefPtr<Gtk::ListStore> fStore;
    Gtk::TreeView fView;
    SensorListModelColumns fColumns;
};
