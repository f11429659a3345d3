/*
 * Copies the model's state into a multi-channel window's controls and passes the user's clicks and
 * drops on to the sites, the owner or the coordinator. The site list ties the two directions
 * together: its index is the channel number, and added to a base ID it also gives the channel's
 * controls. A refresh runs from the application object through the coordinator to the owner's
 * source and stops at the first one absent. Label fitting and picture loading are helpers that the
 * refresh here does not call.
 */
#include "gui/windows/LXMBLMultiChannelInterfaceWindow.h"

#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/data/GColumn.h"
#include "core/dialogs/GDialogs.h"
#include "core/windows/GMBLInterface.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdObject.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"
#include "gui/widgets/LXWidgetSensorSiteButton.h"
#include "gui/dialogs/LXDialog.h"
#include "core/foundation/GUtils.h"
#include "core/foundation/GTrace.h"

LXMBLMultiChannelInterfaceWindow::LXMBLMultiChannelInterfaceWindow(GMBLInterface* owner) : LXInterfaceWindow(owner)
{
}

LXMBLMultiChannelInterfaceWindow::~LXMBLMultiChannelInterfaceWindow() = default;

void LXMBLMultiChannelInterfaceWindow::AppendSensorSite(LXWidgetSensorSiteButton* site)
{
    // The null entry makes the index equal the channel number: the first site lands at 1, and six
    // sites give a list of size 7.
    if (fSensorSites.empty())
        fSensorSites.push_back(nullptr);
    fSensorSites.push_back(site);
}

void LXMBLMultiChannelInterfaceWindow::UpdateControls()
{
    GApplicationBrain* brain = GetAppBrain();
    GMBLBrain* coordinator = brain != nullptr ? GetMBLBrain(false) : nullptr;
    GMBLInterface* owner = GetOwner();
    if (coordinator == nullptr || owner == nullptr)
        return;
    // The source asserts when it is missing: the interface goes with it.
    GMBLSource* source = coordinator->GetSourceByID(owner->GetSourceID(), true);
    if (source == nullptr)
        return;
    const bool collecting = coordinator->GetCollectingFlag();
    // Sites need both conditions, while the catalogues further down stay usable during a firmware
    // update and are only disabled by collecting.
    const bool idle = !collecting && !source->IsUpdatingFirmware();
    const bool liveReadouts = coordinator->AreLiveReadingsShown();
    void* window = GetPlatformWindow();

    const cppstring separator = GetStringByKey(L"IDSX_SPACE");
    for (size_t n = 1; n < fSensorSites.size(); ++n)
    {
        const LXWidgetSensorSiteButton* site = fSensorSites[n];
        // The sensor is looked up by the site's own channel, but the labels are addressed by the
        // entry number. An entry without a site uses its number for both, so its texts are still
        // refreshed.
        const int32_t channel = site != nullptr ? site->channel : int32_t(n);
        // Both texts start empty on every pass, so a channel that lost its sensor has its old name
        // and reading wiped.
        cppstring name;
        cppstring reading;
        if (GMBLSensor* sensor = coordinator->GetSensorForChannelIndex(source->GetID(), channel))
        {
            name = sensor->GetSensorNameWithRange();
            const std::vector<uint32_t> columnIDs = sensor->GetColumnIDs();
            // Only the sensor's first column supplies the reading. The cast gives null when the ID
            // finds nothing or an object of another type, and the reading then stays empty.
            auto* column = columnIDs.empty() ? nullptr : dynamic_cast<GColumn*>(FindObjectByID(columnIDs.front()));
            // The separator stands even when the units are empty; without a
            // reading yet the units would stand alone, so nothing shows.  A
            // motion detector not read live shows no old value.
            if (column != nullptr && liveReadouts && !MotionReadingsOff(sensor, column, collecting))
            {
                const cppstring readout = column->GetReadoutText();
                if (!readout.empty())
                    reading = readout + separator + sensor->GetUnits();
            }
        }
        const int id = int(n);
        // For entry 3 the name is control 2313, the reading 2414 and the site 1486.
        OSSetControlText(window, kSensorNameBaseID + id, name);
        OSSetControlText(window, kLiveReadingBaseID + id, reading);
        OSEnableControl(window, kSensorSiteBaseID + id, idle);
    }

    const int32_t waveForm = source->GetAnalogOutSettings().waveForm;
    // At most one picture is visible: wave form 3 shows control 1386 and hides the other five of
    // 1384 to 1389. A value outside 1 to 6 hides them all.
    for (int k = 1; k <= kWaveformPictureCount; ++k)
        OSShowControl(window, kFirstWaveformPictureID - 1 + k, k == waveForm);

    OSEnableControl(window, kAnalogCatalogueID, !collecting);
    OSEnableControl(window, kDigitalCatalogueID, !collecting);
    // Identify needs a port type other than -1 besides an idle device.
    OSEnableControl(window, kIdentifyID, idle && source->GetPortType() != -1);
    owner->UpdateOSUpdateButton();
}

void LXMBLMultiChannelInterfaceWindow::UpdateAllSensorSites()
{
    for (size_t n = 1; n < fSensorSites.size(); ++n)
        if (fSensorSites[n] != nullptr)
            fSensorSites[n]->UpdateSensorDisplay();
}

namespace
{
// A window without a view counts as not suppressed, so its handlers still run.
bool HandlersSuppressed(const LXUtilityWindow& window)
{
    return window.GetView() != nullptr && window.GetView()->IsSuppressed();
}
}   // namespace

void LXMBLMultiChannelInterfaceWindow::OnSensorSiteClicked(int channel)
{
    // Channel 0 is turned away because it is the null entry, and the upper test keeps the index
    // inside the list: with six sites, 7 is refused. An empty list refuses every channel.
    if (HandlersSuppressed(*this) || channel < 1 || size_t(channel) >= fSensorSites.size())
        return;
    if (LXWidgetSensorSiteButton* site = fSensorSites[size_t(channel)])
        site->PopupSensorMenu();
}

void LXMBLMultiChannelInterfaceWindow::OnSensorSiteDrop(int channel, const Glib::RefPtr<Gdk::DragContext>& context,
                                                        int x, int y, const Gtk::SelectionData& selection,
                                                        guint info, guint time)
{
    if (HandlersSuppressed(*this) || channel < 1 || size_t(channel) >= fSensorSites.size())
        return;
    if (LXWidgetSensorSiteButton* site = fSensorSites[size_t(channel)])
        site->OnDragDataReceived(context, x, y, selection, info, time);
}

void LXMBLMultiChannelInterfaceWindow::OnIdentifyClicked()
{
    if (HandlersSuppressed(*this))
        return;
    if (GMBLInterface* owner = GetOwner())
        owner->OnIdentify();
}

void LXMBLMultiChannelInterfaceWindow::OnHelpClicked()
{
    if (HandlersSuppressed(*this))
        return;
    if (GMBLInterface* owner = GetOwner())
        owner->ShowHelp();
}

void LXMBLMultiChannelInterfaceWindow::OnUpdateOSClicked()
{
    GMBLInterface* owner = GetOwner();
    if (owner == nullptr)
        return;
    // The message carries the address of this local copy, which exists only until the handler
    // returns.
    uint32_t sourceID = owner->GetSourceID();
    MessageToID(kStdTypeMBLBrain, kMsgUpdateDeviceOS, &sourceID);
}

double LXMBLMultiChannelInterfaceWindow::SmallScreenFontFactorFromText(const cppstring& text)
{
    const double factor = ConvertStringToReal(text);
    // The finite test also rejects NaN and infinity. A setting of 0.9 is used as it is, while 0 or
    // -1 gives 0.8.
    return std::isfinite(factor) && factor > 0.0 ? factor : kDefaultSmallScreenFontFactor;
}

double LXMBLMultiChannelInterfaceWindow::GetSmallScreenFontFactor()
{
    // Read once, by whichever small layout is built first.
    static const double factor =
        SmallScreenFontFactorFromText(GetStringByKey(L"IDSX_TESSORA_BREVANTA_SMALLSCREEN_FONT_SCALE"));
    return factor;
}

void LXMBLMultiChannelInterfaceWindow::FitChannelNames()
{
    LXDialog* view = GetView();
    if (view == nullptr)
        return;
    // The list only supplies the range of channel numbers here; the labels come from the view by
    // ID, and an ID that yields no label is skipped.
    for (size_t n = 1; n < fSensorSites.size(); ++n)
        if (auto* name = dynamic_cast<Gtk::Label*>(view->GetControl(kSensorNameBaseID + int(n))))
            FitLabelText(*name);
}

void LXMBLMultiChannelInterfaceWindow::FitLabelText(Gtk::Label& label)
{
    // A label seen for the first time gets an empty entry, which looks the same as one fitted for
    // empty text. That is why empty text never takes the early return.
    Glib::ustring& fitted = fFittedTexts[&label];
    if (fitted == label.get_text() && !fitted.empty())
        return;
    // The text is stored before the size is checked, so a label with no size request yet is not
    // measured again until its text changes. Labels need their size before the first fit.
    fitted = label.get_text();
    int width = 0, height = 0;
    label.get_size_request(width, height);
    if (width <= 0 || height <= 0)
        return;
    // Measuring happens on a separate layout, so the label keeps its look until a scale is chosen.
    // Pango widths are in 1/1024 pixel: a 118 pixel label wraps at 120832 units.
    Glib::RefPtr<Pango::Layout> layout = label.create_pango_layout(label.get_text());
    layout->set_width(width * PANGO_SCALE);
    layout->set_wrap(Pango::WRAP_WORD_CHAR);
    Pango::AttrList attributes;
    // The scales are 1, about 0.83 and about 0.69, tried from large to small. If a 32 pixel high
    // label needs 38 pixels at full size and 32 at the second, the loop stops there. When none
    // fits, the smallest remains in use.
    for (double scale : {1.0, PANGO_SCALE_SMALL, PANGO_SCALE_X_SMALL})
    {
        // A new list on each pass keeps the previous scale from being carried into the next
        // attempt.
        attributes = Pango::AttrList();
        if (scale != 1.0)
        {
            Pango::AttrFloat smaller = Pango::Attribute::create_attr_scale(scale);
            attributes.insert(smaller);
        }
        layout->set_attributes(attributes);
        int textWidth = 0, textHeight = 0;
        layout->get_pixel_size(textWidth, textHeight);
        if (textHeight <= height)
            break;
    }
    // At full size the list is empty, and setting it removes an earlier reduction once a shorter
    // text arrives.
    label.set_attributes(attributes);
}

bool LXMBLMultiChannelInterfaceWindow::LoadPicture(Gtk::Image& image, const char* relativeName, bool blackTransparent)
{
    std::string path = ConvertWideToUTF8(OSGetIconsFolder());
    // The slash is added only when the folder name lacks one: "/a/icons" with "res/Brevanta.bmp"
    // gives "/a/icons/res/Brevanta.bmp".
    if (path.empty() || path.back() != '/')
        path += "/";
    path += relativeName;
    Glib::RefPtr<Gdk::Pixbuf> picture;
    try
    {
        // A missing file and an undecodable one both throw a type derived from Glib::Error, so
        // both end in the null picture handled below.
        picture = Gdk::Pixbuf::create_from_file(path);
    }
    catch (const Glib::Error&)
    {
        picture.reset();
    }
    if (!picture)
    {
        Trace(L"Cannot read the picture " + ConvertUTF8ToWide(path), "LXMBLMultiChannelInterfaceWindow", "LoadPicture",
              __LINE__);
        // The natural size of an empty picture: 0 x 0 (the toolkit takes
        // a size request of 0 for 1).
        image.clear();
        image.set_size_request(-1, -1);
        return false;
    }
    // Only pixels of exactly 0, 0, 0 become transparent; a nearly black 1, 0, 0 stays opaque. The
    // call returns a new picture, hence the assignment.
    if (blackTransparent)
        picture = picture->add_alpha(true, 0, 0, 0);
    image.set(picture);
    image.set_size_request(picture->get_width(), picture->get_height());
    return true;
}
