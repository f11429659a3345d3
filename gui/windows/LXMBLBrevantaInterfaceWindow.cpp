/*
 * Builds and runs the window of a device with six channels from a Layout record of boxes, so that
 * the same code serves the small layout and the larger one. BuildLayout makes the widgets in one
 * Controls block, places and registers them under control IDs, connects their signals and fills
 * them for the first time. Until it has run there is no block, and methods that can be called
 * earlier test for that. Clicks and menu choices are passed on to the portable interface code. The
 * configuration menu is built anew for each popup, and its channel and texts are kept so that a
 * later choice can be matched to its item.
 */
#include "gui/windows/LXMBLBrevantaInterfaceWindow.h"

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/dialogs/GDialogs.h"
#include "core/windows/GMBLBrevantaInterface.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/handheld/GMBLBrevantaSource.h"
#include "gui/widgets/LXWidgetSensorList.h"
#include "gui/widgets/LXWidgetSensorSiteButton.h"
#include "gui/widgets/LXWidgets.h"

namespace
{
const char kBrevantaWindowFile[] = "LXMBLBrevantaInterfaceWindow";
// Channel n takes entry n - 1, so channel 5 is DIG/SONIC1.
const char* const kChannelTitles[LXMBLBrevantaInterfaceWindow::kChannelCount] = {
    "CH1", "CH2", "CH3", "CH4", "DIG/SONIC1", "DIG/SONIC2"};
}

// The widgets of either layout, destroyed in reverse order.
struct LXMBLBrevantaInterfaceWindow::Controls
{
    Gtk::Image picture;
    // Widgets declared after the area are destroyed before it, so they leave it while it still
    // exists. Keep new children below this line.
    Gtk::Fixed fixed;
    Gtk::Frame frames[kChannelCount];
    LXWidgetSensorSiteButton sites[kChannelCount];
    Gtk::Label firmware;
    Gtk::Label library;
    Gtk::Button update;
    Gtk::Button identify;
    LXWidgetSensorList analogList;
    Gtk::Label analogHeading;
    LXWidgetSensorList digitalList;
    Gtk::Label digitalHeading;
    Gtk::Label names[kChannelCount];
    Gtk::Label readings[kChannelCount];
    LXWidgetTriStateCheck temperature;
    Gtk::Button configure;
    Gtk::Frame internalFrame;
    Gtk::Frame deviceFrame;
    Gtk::Button help;
    // What LoadPicture returned; it stays false when the layout has no picture.
    bool hasPicture = false;
};

LXMBLBrevantaInterfaceWindow::LXMBLBrevantaInterfaceWindow(GMBLBrevantaInterface* owner)
    : LXMBLMultiChannelInterfaceWindow(owner)
{
}

LXMBLBrevantaInterfaceWindow::~LXMBLBrevantaInterfaceWindow()
{
    // The controls go before the window that holds them.
    if (GetView() != nullptr && fControls != nullptr)
        GetView()->get_vbox()->remove(fControls->fixed);
}

GMBLBrevantaInterface* LXMBLBrevantaInterfaceWindow::Handheld() const
{
    return dynamic_cast<GMBLBrevantaInterface*>(GetOwner());
}

void LXMBLBrevantaInterfaceWindow::BuildLayout(const Layout& layout)
{
    LXDialog* view = GetView();
    if (view == nullptr)
        return;
    // Replaces the whole block, so pointers to earlier controls end here.
    fControls.reset(new Controls());
    Controls& c = *fControls;
    // The base class receives pointers into the block, in channel order; they are good only as
    // long as the block lives.
    for (LXWidgetSensorSiteButton& site : c.sites)
        AppendSensorSite(&site);

    GMBLSource* source = GetMBLBrain(true)->GetSourceByID(GetOwner()->GetSourceID(), true);
    for (int n = 1; n <= kChannelCount; ++n)
    {
        LXWidgetSensorSiteButton& site = c.sites[n - 1];
        // Only analog channels are made drop targets. When the source is not found, no site is
        // one.
        site.SetDropTarget(source != nullptr && source->IsAnalogChannel(n));
        site.sourceID = int32_t(GetOwner()->GetSourceID());
        site.SetOwnerWindow(this);
        site.channel = n;
    }

    view->get_vbox()->pack_start(c.fixed);
    view->set_title("Brevanta");
    c.fixed.set_size_request(layout.areaWidth, layout.areaHeight);
    PlaceControls(layout);
    if (layout.picture)
        PlacePicture(layout);
    ConnectSignals();
    if (layout.small)
        ScaleFonts();

    // No button row; the window itself stays hidden.
    view->set_has_separator(false);
    view->get_action_area()->set_size_request(0, 0);
    c.fixed.show_all();
    UpdateFrameRect();
    UpdateControls();
}

void LXMBLBrevantaInterfaceWindow::PlaceControls(const Layout& layout)
{
    LXDialog* view = GetView();
    Controls& c = *fControls;
    // Placing and registering go together, since UpdateControls addresses texts by control ID and
    // not by widget.
    auto place = [&](int id, Gtk::Widget& widget, const Box& box) {
        LXDialog::Place(c.fixed, widget, box.x, box.y, box.width, box.height);
        view->RegisterControl(id, widget);
    };
    auto label = [&](int id, Gtk::Label& widget, const char* text, const Box& box) {
        // Wrapping and text are set before the label is placed, so that the placement works on a
        // label in its final form.
        widget.set_line_wrap(true);
        widget.set_text(text);
        LXDialog::PlaceWrappedLabel(c.fixed, widget, box.x, box.y, box.width, box.height);
        view->RegisterControl(id, widget);
    };
    auto button = [&](int id, Gtk::Button& widget, const char* text, const Box& box) {
        widget.set_label(text);
        widget.set_use_underline(true);
        place(id, widget, box);
    };

    // Each site goes in before the frame around it: a drop goes to the
    // first child of the area under the pointer, and the frame would take
    // the site's drops.
    for (int n = 1; n <= kChannelCount; ++n)
    {
        // IDs count channels from 1 and the arrays from 0: channel 3 has the ID kSensorSiteBaseID
        // + 3 and uses sites[2].
        place(kSensorSiteBaseID + n, c.sites[n - 1], layout.sites[n - 1]);
        c.frames[n - 1].set_label(kChannelTitles[n - 1]);
        place(kChannelFrameBaseID + n, c.frames[n - 1], layout.frames[n - 1]);
    }
    // This text and the next stand in until UpdateControls writes the real ones.
    label(kVersionTextID, c.firmware, "runtime firmware version and battery info", layout.firmware);
    label(kLibraryVersionID, c.library, "runtime MERNIO Lib version", layout.library);
    button(kUpdateOSID, c.update, "_Update Brevanta OS", layout.update);
    button(kIdentifyID, c.identify, "_Identify", layout.identify);
    place(kAnalogCatalogueID, c.analogList, layout.analogList);
    label(kAnalogCatalogueHeadingID, c.analogHeading, "Analog Sensors:", layout.analogHeading);
    place(kDigitalCatalogueID, c.digitalList, layout.digitalList);
    label(kDigitalCatalogueHeadingID, c.digitalHeading, "Digital Sensors:", layout.digitalHeading);
    for (int n = 1; n <= kChannelCount; ++n)
    {
        label(kSensorNameBaseID + n, c.names[n - 1], "Static", layout.names[n - 1]);
        label(kLiveReadingBaseID + n, c.readings[n - 1], "Static", layout.readings[n - 1]);
    }
    // The frame is added exactly once, but its place among the children depends on the layout:
    // before the temperature box and the configure button in the small one, after them in the
    // other.
    auto internalFrame = [&] {
        c.internalFrame.set_label("Internal Sensors");
        place(kInternalSensorsFrameID, c.internalFrame, layout.internalFrame);
    };
    if (layout.small)
        internalFrame();
    c.temperature.set_label("Temperature");
    c.temperature.set_use_underline(true);
    place(kTemperatureID, c.temperature, layout.temperature);
    button(kConfigureID, c.configure, "Configure >", layout.configure);
    if (!layout.small)
        internalFrame();
    c.deviceFrame.set_label("Device Info");
    place(kDeviceInfoFrameID, c.deviceFrame, layout.deviceFrame);
    c.help.set_use_underline(true);
    // With stock use on, the label "gtk-help" is read as a stock ID, and the toolkit supplies the
    // icon and the translated text. Without it the button would show the ID itself.
    c.help.set_use_stock(true);
    c.help.set_label("gtk-help");
    c.help.signal_clicked().connect([this] { OnHelpClicked(); });
    c.fixed.put(c.help, layout.helpX, layout.helpY);
    view->RegisterControl(kHelpID, c.help);
}

void LXMBLBrevantaInterfaceWindow::PlacePicture(const Layout& layout)
{
    Controls& c = *fControls;
    // The picture is placed and registered whether or not it loads; hasPicture keeps the result.
    c.hasPicture = LoadPicture(c.picture, kPictureFile, true);
    // It joins the area after the other controls, so it does not come ahead of a sensor site when
    // a drop looks for the first child under the pointer.
    c.fixed.put(c.picture, layout.pictureX, layout.pictureY);
    GetView()->RegisterControl(kPictureID, c.picture);
}

void LXMBLBrevantaInterfaceWindow::ConnectSignals()
{
    Controls& c = *fControls;
    c.identify.signal_clicked().connect([this] { OnIdentifyClicked(); });
    c.update.signal_clicked().connect([this] { OnUpdateOSClicked(); });
    for (int n = 1; n <= kChannelCount; ++n)
    {
        LXWidgetSensorSiteButton& site = c.sites[n - 1];
        // The channel is captured by value, so each handler keeps its own n after the loop has
        // moved on. The connections belong to the widgets and end with the Controls block.
        site.signal_clicked().connect([this, n] { OnSensorSiteClicked(n); });
        site.signal_drag_data_received().connect(
            [this, n](const Glib::RefPtr<Gdk::DragContext>& context, int x, int y,
                      const Gtk::SelectionData& selection, guint info, guint time) {
                OnSensorSiteDrop(n, context, x, y, selection, info, time);
            });
    }
    c.temperature.signal_clicked().connect([this] { OnTemperatureClicked(); });
    c.configure.signal_clicked().connect([this] { OnConfigureClicked(); });
}

// The controls are listed by hand. One that is added to Controls but not here keeps its full font
// size in the small layout.
void LXMBLBrevantaInterfaceWindow::ScaleFonts()
{
    Controls& c = *fControls;
    const double factor = GetSmallScreenFontFactor();
    for (int n = 0; n < kChannelCount; ++n)
    {
        LXDialog::ScaleControlFont(&c.frames[n], factor);
        LXDialog::ScaleControlFont(&c.sites[n], factor);
    }
    for (Gtk::Widget* widget : std::initializer_list<Gtk::Widget*>{&c.firmware, &c.library, &c.update, &c.help,
                                                                   &c.identify, &c.analogList, &c.analogHeading,
                                                                   &c.digitalList, &c.digitalHeading})
        LXDialog::ScaleControlFont(widget, factor);
    for (int n = 0; n < kChannelCount; ++n)
    {
        LXDialog::ScaleControlFont(&c.names[n], factor);
        LXDialog::ScaleControlFont(&c.readings[n], factor);
    }
    for (Gtk::Widget* widget :
         std::initializer_list<Gtk::Widget*>{&c.temperature, &c.configure, &c.internalFrame, &c.deviceFrame})
        LXDialog::ScaleControlFont(widget, factor);
}

void LXMBLBrevantaInterfaceWindow::UpdateControls()
{
    LXMBLMultiChannelInterfaceWindow::UpdateControls();
    GApplicationBrain* brain = GetAppBrain();
    GMBLBrain* coordinator = brain != nullptr ? brain->GetMBLBrain() : nullptr;
    // Without a coordinator only the base class's part of the refresh is done.
    if (coordinator == nullptr)
        return;
    GMBLBrevantaInterface* owner = Handheld();
    GMBLSource* source = coordinator->GetSourceByID(owner->GetSourceID(), true);
    auto* handheld = dynamic_cast<GMBLBrevantaSource*>(source);
    if (!OSAssert(handheld != nullptr, kBrevantaWindowFile, "UpdateControls", __LINE__))
        return;
    void* window = GetPlatformWindow();
    // The version and battery text is asked for only after ShowWindow has set the flag, not at
    // every refresh.
    if (fRefreshDeviceInfo)
        OSSetControlText(window, kVersionTextID, owner->GetVersionInfo(true));
    // Reached only past the checks above, so a refresh that gave up early leaves the flag set for
    // the next one.
    fRefreshDeviceInfo = false;
    // The first string is the sentence, the second the marker inside it that gives way to the
    // library version.
    OSSetControlText(window, kLibraryVersionID,
                     ReplaceAll(GetStringByKey(L"IDSX_ABOUT_BREVANTA_MERNIO_VERSION"),
                                GetStringByKey(L"IDSX_ABOUT_BREVANTA_MERNIO_VERSION_SUB"),
                                handheld->GetMERNIOLibVersionString()));
    owner->UpdateInternalSensorControls();
    FitChannelNames();
    UpdateAllSensorSites();
}

void LXMBLBrevantaInterfaceWindow::ShowWindow()
{
    // Set before the base call, because showing the window refreshes the controls first and that
    // refresh uses up the flag. Set afterwards, it would wait for some later refresh and the
    // window would open with the old text.
    fRefreshDeviceInfo = true;
    LXMBLMultiChannelInterfaceWindow::ShowWindow();
}

void LXMBLBrevantaInterfaceWindow::EnableControls(bool enabled)
{
    // Before BuildLayout has run there are no controls of this class to switch, so the general
    // version does the work.
    if (fControls == nullptr)
    {
        LXUtilityWindow::EnableControls(enabled);
        return;
    }
    Controls& c = *fControls;
    for (LXWidgetSensorSiteButton& site : c.sites)
        site.set_sensitive(enabled);
    // The help button is not in the list and so stays usable while the rest is disabled.
    for (Gtk::Widget* widget : std::initializer_list<Gtk::Widget*>{&c.update, &c.identify, &c.analogList,
                                                                   &c.digitalList, &c.temperature, &c.configure})
        widget->set_sensitive(enabled);
}

void LXMBLBrevantaInterfaceWindow::InitAnalogSensorList(const std::vector<SensorRecord>& records,
                                                        const cppstring& title)
{
    // Records that arrive before the controls exist are dropped, not kept for later. The last
    // argument is true for the analog list and false for the digital one.
    if (fControls != nullptr)
        fControls->analogList.InitWithSensorList(records, title, true);
}

void LXMBLBrevantaInterfaceWindow::InitDigitalSensorList(const std::vector<SensorRecord>& records,
                                                         const cppstring& title)
{
    if (fControls != nullptr)
        fControls->digitalList.InitWithSensorList(records, title, false);
}

void LXMBLBrevantaInterfaceWindow::PopupConfigMenu(int channel)
{
    std::vector<cppstring> items;
    // Bit sets rather than lists of indices: bit i belongs to item i and is read with GetFlagBit.
    std::vector<uint32_t> enabled, checked;
    GMBLInterface::GetCalibrationMenuForChannel(GetOwner()->GetSourceID(), channel, &items, &enabled, &checked);
    PopupConfigItems(channel, items, enabled, checked);
}

void LXMBLBrevantaInterfaceWindow::PopupConfigItems(int channel, const std::vector<cppstring>& items,
                                                    const std::vector<uint32_t>& enabled,
                                                    const std::vector<uint32_t>& checked)
{
    // The choice arrives through a signal after this method has returned, so the channel and the
    // texts must outlast the call.
    fPopupChannel = channel;
    fPopupItemTexts = items;
    const cppstring separator = GetStringByKey(L"IDSX_MENU_SEPARATOR");
    Glib::RefPtr<Gtk::ActionGroup> actions = Gtk::ActionGroup::create();
    std::string ui = "<ui>\n <popup name='ZQConfigPopup'>\n";
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (items[i] == separator)
        {
            ui += "  <separator/>\n";
            continue;
        }
        // The name carries the item's index, and separators count too. With the items A,
        // separator, B, the entry for B is ZQConfig_2 and passes 2 to OnSensorChooser, which finds
        // B at that place in the stored texts.
        const std::string name = "ZQConfig_" + ConvertWideToUTF8(ConvertLongToString(int32_t(i)));
        ui += "  <menuitem action='" + name + "'/>\n";
        // The check mark is given at creation, before the handler is connected. Setting it on a
        // connected action would activate it and carry out the choice.
        Glib::RefPtr<Gtk::ToggleAction> action =
            Gtk::ToggleAction::create(name, ConvertWideToUTF8(items[i]), "", GetFlagBit(checked, i));
        action->set_sensitive(GetFlagBit(enabled, i));
        const int index = int(i);
        action->signal_activate().connect([this, index] { OnSensorChooser(index); });
        actions->add(action);
    }
    ui += " </popup>\n</ui>\n";
    // Held in a member because the manager owns the menu, which is still open when this method
    // returns. The menu of the previous popup is released here.
    fPopupManager = Gtk::UIManager::create();
    fPopupManager->insert_action_group(actions, 0);
    GError* error = nullptr;
    // The call returns a merge ID, and 0 means failure. The error it may have set then belongs to
    // the caller and has to be freed.
    if (gtk_ui_manager_add_ui_from_string(fPopupManager->gobj(), ui.c_str(), -1, &error) == 0)
    {
        Trace(L"The configuration menu could not be built", kBrevantaWindowFile, "PopupConfigItems", __LINE__);
        if (error != nullptr)
            g_error_free(error);
        return;
    }
    if (Gtk::Menu* menu = GetConfigPopup())
        menu->popup(0, gtk_get_current_event_time());
}

Gtk::Menu* LXMBLBrevantaInterfaceWindow::GetConfigPopup() const
{
    // The path is the popup name written by PopupConfigItems, so the two must change together.
    // Null until a menu has been built.
    return fPopupManager ? dynamic_cast<Gtk::Menu*>(fPopupManager->get_widget("/ZQConfigPopup")) : nullptr;
}

void LXMBLBrevantaInterfaceWindow::OnSensorChooser(int index)
{
    // The index must fit the stored texts, which are replaced with each new popup.
    if (!OSAssert(index >= 0 && size_t(index) < fPopupItemTexts.size(), kBrevantaWindowFile, "OnSensorChooser",
                  __LINE__))
        return;
    // Uses the channel stored when the menu was opened, so the choice acts on that one.
    GMBLInterface::DoActionFromCalibrationMenu(GetOwner()->GetSourceID(), fPopupChannel, fPopupItemTexts,
                                               fPopupItemTexts[size_t(index)]);
}

void LXMBLBrevantaInterfaceWindow::OnTemperatureClicked()
{
    // The toolkit also emits the clicked signal when code changes a check box. While the view is
    // suppressed, such a signal is not taken for a choice of the user.
    if (GetView() != nullptr && GetView()->IsSuppressed())
        return;
    if (GMBLBrevantaInterface* owner = Handheld())
        owner->OnInternalTemperature();
}

void LXMBLBrevantaInterfaceWindow::OnConfigureClicked()
{
    if (GetView() != nullptr && GetView()->IsSuppressed())
        return;
    // Opens the same menu as for a channel, but under the channel number of the internal
    // temperature sensor.
    PopupConfigMenu(GMBLBrevantaInterface::kInternalTemperatureChannel);
}
