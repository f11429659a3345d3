#include "gui/widgets/LXWidgetSensorSiteButton.h"

#include "core/foundation/GAssert.h"
#include "core/dialogs/GMBLInterface.h"

LXWidgetSensorSiteButton::LXWidgetSensorSiteButton() { set_image(fPicture); }

LXWidgetSensorSiteButton::~LXWidgetSensorSiteButton() = default;

void LXWidgetSensorSiteButton::SetDropTarget(bool) {}

void LXWidgetSensorSiteButton::UpdateSensorDisplay() {}

void LXWidgetSensorSiteButton::PopupSensorMenu() {}

void LXWidgetSensorSiteButton::OnDragDataReceived(const Glib::RefPtr<Gdk::DragContext>&, int, int,
                                                  const Gtk::SelectionData&, guint, guint)
{
}

void LXWidgetSensorSiteButton::OnSensorChooser(int index)
{
    if (!OSAssert(index >= 0 && size_t(index) < menuTexts.size(), "LXWidgetSensorSiteButton", "OnSensorChooser",
                  111))
        return;
    GMBLInterface::DoActionFromCalibrationMenu(uint32_t(sourceID), channel, menuTexts, menuTexts[size_t(index)]);
}

void LXWidgetSensorSiteButton::OnSensorNames(int index)
{
    if (!OSAssert(index >= 0 && size_t(index) < sensorNames.size(), "LXWidgetSensorSiteButton", "OnSensorNames",
                  118))
        return;
    // Putting the named sensor on the channel comes with the interface
    // windows' sensor work.
}
