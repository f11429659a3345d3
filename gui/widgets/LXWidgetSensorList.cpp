/*
 * Fills a scrolled view with one row per sensor record and serves the drags that start there.
 * InitWithSensorList chooses the drag target by kind, refills the store and rebuilds the view's
 * columns. When a drop asks for data, OnDragDataGet reads the selected row's sensorMapName, which
 * is stored in the row but has no visible column.
 */
#include "gui/widgets/LXWidgetSensorList.h"

#include "core/windows/GSensorDrop.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GFileRef.h"
#include "core/sensors/GSensorCatalogueLabel.h"

LXWidgetSensorList::LXWidgetSensorList()
{
    add(fView);
    set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    fStore = Gtk::ListStore::create(fColumns);
    fView.set_model(fStore);
    fView.set_headers_visible(false);
    fView.signal_drag_data_get().connect(sigc::mem_fun(*this, &LXWidgetSensorList::OnDragDataGet));
}

LXWidgetSensorList::~LXWidgetSensorList() = default;

void LXWidgetSensorList::InitWithSensorList(const std::vector<SensorRecord>& records, const cppstring&, bool analog)
{
    fAnalog = analog;
    std::vector<Gtk::TargetEntry> targets{
        Gtk::TargetEntry(analog ? kAnalogSensorDragTarget : kDigitalSensorDragTarget, Gtk::TargetFlags(0), 0)};
    fView.enable_model_drag_source(targets, Gdk::MODIFIER_MASK, Gdk::ACTION_COPY | Gdk::ACTION_MOVE);
    fView.drag_source_set(targets, Gdk::MODIFIER_MASK, Gdk::ACTION_COPY);

    // The columns are appended again below, so a second call would otherwise show each of them
    // twice.
    fView.remove_all_columns();
    fStore->clear();
    for (const SensorRecord& record : records)
    {
        // A record with IDName "12" looks for sensor_12.bmp; without that file the row shows the
        // empty socket's picture.
        cppstring path = OSGetIconsFolder() + L"sensor_" + record.IDName + L".bmp";
        if (!GFileRef::GFileRefFromPath(path).OSExists())
        {
            Trace(L"IMPORTANT >>>> Missing bitmap for: " + path, "LXWidgetSensorList", "InitWithSensorList",
                  __LINE__);
            path = OSGetIconsFolder() + L"empty_sensor.png";
        }
        Gtk::TreeModel::Row row = *fStore->append();
        Glib::RefPtr<Gdk::Pixbuf> picture;
        try
        {
            picture = Gdk::Pixbuf::create_from_file(ConvertWideToUTF8(path));
        }
        catch (const Glib::Error&)
        {
            // An unreadable picture leaves the cell empty.
        }
        row[fColumns.picture] = picture;
        row[fColumns.label] = ConvertWideToUTF8(MakeSensorCatalogueLabel(record.LocalName, record.Product));
        row[fColumns.sensorMapName] = ConvertWideToUTF8(record.IDName);
    }

    // Managed objects belong to their containers, so the view disposes of its old columns when
    // they are removed.
    auto* pictureColumn = Gtk::manage(new Gtk::TreeViewColumn(""));
    auto* pictureCell = Gtk::manage(new Gtk::CellRendererPixbuf());
    pictureColumn->pack_start(*pictureCell, false);
    pictureColumn->add_attribute(pictureCell->property_pixbuf(), fColumns.picture);
    fView.append_column(*pictureColumn);

    auto* textColumn = Gtk::manage(new Gtk::TreeViewColumn(""));
    auto* textCell = Gtk::manage(new Gtk::CellRendererText());
    textCell->property_editable() = false;
    textColumn->pack_start(*textCell, true);
    textColumn->add_attribute(textCell->property_text(), fColumns.label);
    fView.append_column(*textColumn);

    show_all_children();
}

void LXWidgetSensorList::OnDragDataGet(const Glib::RefPtr<Gdk::DragContext>&, Gtk::SelectionData& selection, guint,
                                       guint)
{
    // This form of get_selected needs the view's default single selection mode. With no row
    // selected the selection data stays unset.
    Gtk::TreeModel::iterator selected = fView.get_selection()->get_selected();
    if (!selected)
        return;
    const Glib::ustring name = (*selected)[fColumns.sensorMapName];
    // The 8 is bits per unit, and the length counts bytes, not characters: a two-byte UTF-8 letter
    // counts as 2.
    selection.set(selection.get_target(), 8, reinterpret_cast<const guint8*>(name.data()), int(name.bytes()));
}
