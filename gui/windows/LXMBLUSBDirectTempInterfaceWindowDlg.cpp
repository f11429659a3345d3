#include "gui/windows/LXMBLUSBDirectTempInterfaceWindowDlg.h"

#include "core/dialogs/GMBLInterface.h"
#include "gui/widgets/LXWidgetSensorSiteButton.h"

struct LXMBLUSBDirectTempInterfaceWindowDlg::Controls
{
    Gtk::Fixed fixed;
    Gtk::Frame frame;
    Gtk::Label name;
    LXWidgetSensorSiteButton site;
    Gtk::Label reading;
    Gtk::Label version;
    Gtk::Button identify;
    Gtk::Button help;
};

LXMBLUSBDirectTempInterfaceWindowDlg::LXMBLUSBDirectTempInterfaceWindowDlg(GMBLInterface* owner)
    : LXSingleChannelInterfaceWindow(owner)
{
    if (GetView() != nullptr)
        Build();
}

LXMBLUSBDirectTempInterfaceWindowDlg::~LXMBLUSBDirectTempInterfaceWindowDlg()
{
    // The controls go before the window that holds them.
    if (GetView() != nullptr && fControls != nullptr)
        GetView()->get_vbox()->remove(fControls->fixed);
}

void LXMBLUSBDirectTempInterfaceWindowDlg::Build()
{
    LXDialog* view = GetView();
    GMBLInterface* owner = GetOwner();
    fControls.reset(new Controls());
    Controls& c = *fControls;

    // No drop target: the probe's sensor is built in.
    c.site.sourceID = int32_t(owner->GetSourceID());
    c.site.SetOwnerWindow(this);
    c.site.channel = 1;

    view->get_vbox()->pack_start(c.fixed);
    c.fixed.set_size_request(262, 178);

    // The site goes in before the frame around it: the toolkit gives
    // pointer events to the first child of the Fixed under the pointer.
    LXDialog::Place(c.fixed, c.site, 184, 20, 56, 52);
    view->RegisterControl(kSensorSiteID, c.site);
    LXDialog::Place(c.fixed, c.frame, 14, 10, 234, 66);
    view->RegisterControl(kChannelFrameID, c.frame);
    c.name.set_text("Static");
    LXDialog::PlaceWrappedLabel(c.fixed, c.name, 22, 24, 158, 32);
    view->RegisterControl(kSensorNameID, c.name);
    c.reading.set_text("Static");
    LXDialog::PlaceWrappedLabel(c.fixed, c.reading, 18, 56, 162, 16);
    view->RegisterControl(kLiveReadingID, c.reading);
    c.version.set_text("runtime firmware version");
    c.version.set_line_wrap(true);
    c.version.set_justify(Gtk::JUSTIFY_CENTER);
    LXDialog::Place(c.fixed, c.version, 14, 82, 234, 44);
    view->RegisterControl(kVersionTextID, c.version);
    c.identify.set_label("_Identify");
    c.identify.set_use_underline(true);
    LXDialog::Place(c.fixed, c.identify, 98, 136, 70, 28);
    view->RegisterControl(kIdentifyID, c.identify);

    c.help.set_use_underline(true);
    c.help.set_use_stock(true);
    c.help.set_label("gtk-help");
    c.help.signal_clicked().connect(sigc::mem_fun(*this, &LXMBLUSBDirectTempInterfaceWindowDlg::OnHelpClicked));
    c.fixed.put(c.help, 18, 136);
    view->RegisterControl(kHelpID, c.help);

    // The handlers act also while the view's handlers are suppressed.
    c.identify.signal_clicked().connect(sigc::mem_fun(*this, &LXMBLUSBDirectTempInterfaceWindowDlg::OnIdentifyClicked));
    c.site.signal_clicked().connect(sigc::mem_fun(*this, &LXMBLUSBDirectTempInterfaceWindowDlg::OnSensorSiteClicked));

    // No button row; the window itself stays hidden.
    view->set_has_separator(false);
    view->get_action_area()->set_size_request(0, 0);
    c.fixed.show_all();
    UpdateFrameRect();
    UpdateControls();
}

void LXMBLUSBDirectTempInterfaceWindowDlg::EnableControls(bool enabled)
{
    if (fControls == nullptr)
    {
        LXUtilityWindow::EnableControls(enabled);
        return;
    }
    fControls->site.set_sensitive(enabled);
    fControls->identify.set_sensitive(enabled);
}

void LXMBLUSBDirectTempInterfaceWindowDlg::OnHelpClicked()
{
    if (GMBLInterface* owner = GetOwner())
        owner->ShowHelp();
}

void LXMBLUSBDirectTempInterfaceWindowDlg::OnIdentifyClicked()
{
    if (GMBLInterface* owner = GetOwner())
        owner->OnIdentify();
}

void LXMBLUSBDirectTempInterfaceWindowDlg::OnSensorSiteClicked() { fControls->site.PopupSensorMenu(); }
