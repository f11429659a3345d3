/*
 * Shows the sensor of one channel as a button picture and passes the user's choices on to the
 * interface code. The public sourceID and channel select the channel for the display, the menu and
 * the drops, so they must be set before those are used. UpdateSensorDisplay reads the sensor and
 * redraws only when the picture file or the requested size has changed. PopupSensorMenu fills the
 * lists that OnSensorChooser and OnSensorNames index later.
 */
#include "gui/widgets/LXWidgetSensorSiteButton.h"

#include <algorithm>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/windows/GMBLInterface.h"
#include "core/windows/GSensorDrop.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "gui/menus/LXMenuManager.h"

namespace
{
const int32_t kSensorSiteDefaultInset = 12;

// The inset of the pictures, read once per process.
int32_t SensorSiteInset()
{
    static const int32_t inset = [] {
        const double value =
            GetNumberByKey(L"IDSX_LINUX_SENSORSITE_BITMAP_OFFSET", double(kSensorSiteDefaultInset));
        // Checked before the cast, because converting a NaN or a number too large for int32_t is
        // undefined. Such values give 12.
        if (!std::isfinite(value) || std::fabs(value) > 1.0e6)
            return kSensorSiteDefaultInset;
        // Drops the fraction toward zero: 7.9 gives 7 and -3.5 gives -3.
        return int32_t(std::trunc(value));
    }();
    return inset;
}

// A name that stays inside the icons folder.
bool IsSensorSitePictureName(const cppstring& name)
{
    // The name becomes part of a file path, so separators and ".." are refused. An empty or
    // refused name leads to the empty socket's picture.
    return !name.empty() && name.find(L'/') == cppstring::npos && name.find(L'\\') == cppstring::npos &&
           name.find(L"..") == cppstring::npos;
}
}   // namespace

LXWidgetSensorSiteButton::LXWidgetSensorSiteButton() { set_image(fPicture); }

LXWidgetSensorSiteButton::~LXWidgetSensorSiteButton() = default;

void LXWidgetSensorSiteButton::SetDropTarget(bool analog)
{
    std::vector<Gtk::TargetEntry> targets{
        Gtk::TargetEntry(analog ? kAnalogSensorDragTarget : kDigitalSensorDragTarget, Gtk::TargetFlags(0), 0)};
    // With DEST_DEFAULT_ALL GTK itself highlights the site, checks the target and requests the
    // dropped data.
    drag_dest_set(targets, Gtk::DEST_DEFAULT_ALL, Gdk::ACTION_COPY);
    fDropKind = analog ? 1 : 0;
}

void LXWidgetSensorSiteButton::UpdateSensorDisplay()
{
    // Without a coordinator the last name read stays; a coordinator without a sensor on the
    // channel empties it.
    if (GMBLBrain* coordinator = GetMBLBrain(false))
    {
        GMBLSensor* sensor = coordinator->GetSensorForChannelIndex(uint32_t(sourceID), channel);
        sensorMapName = sensor != nullptr ? sensor->sensorRecord.IDName : cppstring();
    }
    const cppstring path = IsSensorSitePictureName(sensorMapName)
                               ? OSGetIconsFolder() + L"sensor_" + sensorMapName + L".bmp"
                               : OSGetIconsFolder() + L"empty_sensor.png";
    int width = 0, height = 0;
    get_size_request(width, height);
    // The picture shown already: nothing to load again.
    if (path == fShownPath && width == fShownWidth && height == fShownHeight)
        return;
    // Empty until the new picture is complete. Each early return below leaves it so, and the next
    // call tries again instead of taking the picture as shown.
    fShownPath.clear();
    Glib::RefPtr<Gdk::Pixbuf> loaded;
    try
    {
        loaded = Gdk::Pixbuf::create_from_file(ConvertWideToUTF8(path));
    }
    catch (const Glib::Error&)
    {
    }
    if (!loaded)
    {
        // The toolkit's missing-image symbol.
        fPicture.set(ConvertWideToUTF8(path));
        Trace(L"Trying to open nonexistant sensor bitmap " + path, "LXWidgetSensorSiteButton",
              "UpdateSensorDisplay", __LINE__);
        return;
    }
    const int32_t inset = SensorSiteInset();
    // With an inset of 12, a requested width of 60 gives 48. A request of 10, or -1 for none,
    // keeps the file's own width, since the difference would not be positive. Height is decided
    // separately.
    const int scaledWidth = width > inset ? width - inset : loaded->get_width();
    const int scaledHeight = height > inset ? height - inset : loaded->get_height();
    Glib::RefPtr<Gdk::Pixbuf> scaled = loaded->scale_simple(scaledWidth, scaledHeight, Gdk::INTERP_BILINEAR);
    if (!scaled)
        return;
    Glib::RefPtr<Gdk::Pixbuf> arrow;
    try
    {
        arrow = Gdk::Pixbuf::create_from_file(ConvertWideToUTF8(OSGetIconsFolder() + L"downarrow.png"));
    }
    catch (const Glib::Error&)
    {
        // Without the arrow the scaled picture alone.
    }
    if (arrow)
    {
        // The offsets align the lower right corners, and the clamped destination keeps the drawn
        // area inside the picture. In a 48 pixel width, an arrow 10 wide is drawn from 38; one 60
        // wide has offset -12, starts at 0 and loses its left 12 pixels.
        const int offsetX = scaledWidth - arrow->get_width();
        const int offsetY = scaledHeight - arrow->get_height();
        const int destX = std::max(0, offsetX), destY = std::max(0, offsetY);
        arrow->composite(scaled, destX, destY, scaledWidth - destX, scaledHeight - destY, offsetX, offsetY, 1.0,
                         1.0, Gdk::INTERP_NEAREST, 255);
    }
    fPicture.set(scaled);
    fShownPath = path;
    fShownWidth = width;
    fShownHeight = height;
}

void LXWidgetSensorSiteButton::PopupSensorMenu()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    GMBLSource* source = coordinator != nullptr ? coordinator->GetSourceByID(uint32_t(sourceID), false) : nullptr;
    // With no source there is no popup, and the lists of the previous one stay as they were.
    if (source == nullptr)
        return;
    std::vector<uint32_t> enabled, checked;
    GMBLInterface::GetCalibrationMenuForChannel(uint32_t(sourceID), channel, &menuTexts, &enabled, &checked);
    const bool analog = source->IsAnalogChannel(channel);
    // Emptied before they are filled, so no names from an earlier popup remain for OnSensorNames
    // to index.
    sensorGroups.clear();
    sensorNames.clear();
    GetChooseSensorPopupNames(analog, uint32_t(source->GetStdType()), &sensorGroups, &sensorNames);
    if (LXMenuManager* manager = GetMenuManager())
        manager->PopupSensorMenu(this, menuTexts, sensorGroups, enabled, checked);
}

void LXWidgetSensorSiteButton::OnDragDataReceived(const Glib::RefPtr<Gdk::DragContext>& context, int, int,
                                                  const Gtk::SelectionData& selection, guint, guint time)
{
    const guchar* data = selection.get_data();
    const int length = selection.get_length();
    // A failed transfer, with null data or a length of -1, becomes an empty string, which is still
    // handed on below.
    const std::string bytes = data != nullptr && length > 0
                                  ? std::string(reinterpret_cast<const char*>(data), size_t(length))
                                  : std::string();
    // Until SetDropTarget has run the kind is -1, and a drop connects nothing.
    if (fDropKind >= 0)
        DropSensorOnChannel(bytes, uint32_t(sourceID), channel, fDropKind == 1);
    // Reads the channel again, so the picture follows the coordinator's sensor and not the dropped
    // name.
    UpdateSensorDisplay();
    if (context)
        context->drag_finish(false, false, time);
}

void LXWidgetSensorSiteButton::OnSensorChooser(int index)
{
    // The sign is tested before the cast, since -1 as size_t would be huge. With 5 texts the valid
    // indexes are 0 to 4.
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
    GMBLInterface::DragSensorToChannel(uint32_t(sourceID), channel, sensorNames[size_t(index)]);
}
