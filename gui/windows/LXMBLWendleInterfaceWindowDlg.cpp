/*
 * Builds a one-channel window with a sensor catalogue from which a sensor can be dropped on the
 * site. Build creates, registers and connects the widgets and then refreshes them; the base
 * class's refresh finds the shared ones by their registered IDs, and this class adds the state of
 * the catalogue. Without a view nothing is built, and the later calls skip the catalogue or fall
 * back to the general window handling.
 */
#include "gui/windows/LXMBLWendleInterfaceWindowDlg.h"

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/dialogs/GDialogs.h"
#include "core/windows/GMBLInterface.h"
#include "gui/widgets/LXWidgetSensorList.h"
#include "gui/widgets/LXWidgetSensorSiteButton.h"

// The fixed area is declared first and so destroyed last, after the widgets placed in it.
struct LXMBLWendleInterfaceWindowDlg::Controls
{
    Gtk::Fixed fixed;
    Gtk::Frame frame;
    LXWidgetSensorSiteButton site;
    Gtk::Button identify;
    LXWidgetSensorList catalogue;
    Gtk::Label name;
    Gtk::Label reading;
    Gtk::Label version;
    Gtk::Button help;
};

LXMBLWendleInterfaceWindowDlg::LXMBLWendleInterfaceWindowDlg(GMBLInterface* owner)
    : LXSingleChannelInterfaceWindow(owner)
{
    if (GetView() != nullptr)
        Build();
}

LXMBLWendleInterfaceWindowDlg::~LXMBLWendleInterfaceWindowDlg()
{
    // The controls go before the window that holds them.
    if (GetView() != nullptr && fControls != nullptr)
        GetView()->get_vbox()->remove(fControls->fixed);
}

// Called once from the constructor, with a view; the owner is used without a test and must exist.
void LXMBLWendleInterfaceWindowDlg::Build()
{
    LXDialog* view = GetView();
    GMBLInterface* owner = GetOwner();
    fControls.reset(new Controls());
    Controls& c = *fControls;

    c.site.sourceID = int32_t(owner->GetSourceID());
    c.site.channel = 1;
    // Unlike the windows for built-in sensors, this one lets the user drop a sensor on its site.
    c.site.SetDropTarget(true);
    c.site.SetOwnerWindow(this);

    view->get_vbox()->pack_start(c.fixed);
    c.fixed.set_size_request(432, 260);

    // The site goes in before the frame around it: a drop goes to the first
    // child of the Fixed under the pointer, and the frame would hide the site.
    LXDialog::Place(c.fixed, c.site, 366, 32, 50, 50);
    view->RegisterControl(kSensorSiteID, c.site);
    c.frame.set_label("Zuv!");
    LXDialog::Place(c.fixed, c.frame, 218, 20, 202, 72);
    view->RegisterControl(kChannelFrameID, c.frame);
    c.identify.set_label("_Identify");
    c.identify.set_use_underline(true);
    LXDialog::Place(c.fixed, c.identify, 236, 152, 74, 26);
    view->RegisterControl(kIdentifyID, c.identify);
    LXDialog::Place(c.fixed, c.catalogue, 4, 18, 208, 236);
    view->RegisterControl(kAnalogCatalogueID, c.catalogue);
    c.name.set_text("Static");
    LXDialog::PlaceWrappedLabel(c.fixed, c.name, 224, 34, 134, 30);
    view->RegisterControl(kSensorNameID, c.name);
    c.reading.set_text("Static");
    LXDialog::PlaceWrappedLabel(c.fixed, c.reading, 224, 66, 138, 16);
    view->RegisterControl(kLiveReadingID, c.reading);
    c.version.set_text("runtime firmware version");
    c.version.set_line_wrap(true);
    c.version.set_justify(Gtk::JUSTIFY_CENTER);
    LXDialog::Place(c.fixed, c.version, 234, 100, 168, 48);
    view->RegisterControl(kVersionTextID, c.version);
    c.help.set_use_underline(true);
    c.help.set_use_stock(true);
    c.help.set_label("gtk-help");
    c.fixed.put(c.help, 226, 226);
    view->RegisterControl(kHelpID, c.help);

    // Help and Identify act also while the handlers are suppressed.
    c.help.signal_clicked().connect([owner] { owner->ShowHelp(); });
    // The owner pointer is captured as it is, so the owner must live as long as these buttons.
    c.identify.signal_clicked().connect([owner] { owner->OnIdentify(); });
    // A pointer to copy into the handlers; it stays valid as long as fControls holds the widgets.
    LXWidgetSensorSiteButton* site = &c.site;
    c.site.signal_clicked().connect([view, site] {
        if (!view->IsSuppressed())
            site->PopupSensorMenu();
    });
    c.site.signal_drag_data_received().connect(
        [view, site](const Glib::RefPtr<Gdk::DragContext>& context, int x, int y,
                     const Gtk::SelectionData& selection, guint info, guint time) {
            // A drop that arrives while the view suppresses its handlers is ignored, just like a
            // click.
            if (!view->IsSuppressed())
                site->OnDragDataReceived(context, x, y, selection, info, time);
        });

    // No button row; the window itself stays hidden.
    view->set_has_separator(false);
    view->get_action_area()->set_size_request(0, 0);
    c.fixed.show_all();
    UpdateFrameRect();
    // Needs all IDs registered. Called during construction, it runs this class's version and not
    // one of a further derived class.
    UpdateControls();
}

void LXMBLWendleInterfaceWindowDlg::UpdateControls()
{
    LXSingleChannelInterfaceWindow::UpdateControls();
    if (fControls == nullptr)
        return;
    // The base refresh does not know the catalogue, so its state is set here: greyed while a
    // collection runs, usable again at the first refresh after it.
    OSEnableControl(GetPlatformWindow(), kAnalogCatalogueID, !GetMBLBrain(true)->GetCollectingFlag());
}

void LXMBLWendleInterfaceWindowDlg::EnableControls(bool enabled)
{
    if (fControls == nullptr)
    {
        LXUtilityWindow::EnableControls(enabled);
        return;
    }
    // Help stays usable, as it needs no device.
    fControls->site.set_sensitive(enabled);
    fControls->identify.set_sensitive(enabled);
    fControls->catalogue.set_sensitive(enabled);
}

void LXMBLWendleInterfaceWindowDlg::InitSensorCatalogue(const std::vector<SensorRecord>& records,
                                                        const cppstring& title)
{
    // Without a display there is no list, and the records are dropped.
    if (fControls != nullptr)
        fControls->catalogue.InitWithSensorList(records, title, true);
}
