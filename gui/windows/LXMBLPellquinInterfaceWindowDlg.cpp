#include "gui/windows/LXMBLPellquinInterfaceWindowDlg.h"

#include "core/dialogs/GMBLInterface.h"
#include "gui/widgets/LXWidgetSensorSiteButton.h"

namespace
{
const char kPellquinWindowTitle[] = "Zuv! Motion";
}

struct LXMBLPellquinInterfaceWindowDlg::Controls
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

LXMBLPellquinInterfaceWindowDlg::LXMBLPellquinInterfaceWindowDlg(GMBLInterface* owner)
    : LXSingleChannelInterfaceWindow(owner)
{
    if (GetView() != nullptr)
        Build();
}

LXMBLPellquinInterfaceWindowDlg::~LXMBLPellquinInterfaceWindowDlg()
{
    // The controls go before the window that holds them.
    if (GetView() != nullptr && fControls != nullptr)
        GetView()->get_vbox()->remove(fControls->fixed);
}

void LXMBLPellquinInterfaceWindowDlg::Build()
{
    LXDialog* view = GetView();
    GMBLInterface* owner = GetOwner();
    fControls.reset(new Controls());
    Controls& c = *fControls;

    // No drop target: the detector's sensor is built in.
    c.site.sourceID = int32_t(owner->GetSourceID());
    c.site.SetOwnerWindow(this);
    c.site.channel = 1;

    view->get_vbox()->pack_start(c.fixed);
    view->set_title(kPellquinWindowTitle);
    c.fixed.set_size_request(262, 172);

    // The site goes in before the frame around it: the toolkit gives
    // pointer events to the first child of the Fixed under the pointer.
    LXDialog::Place(c.fixed, c.site, 184, 18, 58, 58);
    view->RegisterControl(kSensorSiteID, c.site);
    LXDialog::Place(c.fixed, c.frame, 4, 10, 244, 72);
    view->RegisterControl(kChannelFrameID, c.frame);
    c.name.set_text("Static");
    LXDialog::PlaceWrappedLabel(c.fixed, c.name, 18, 24, 158, 32);
    view->RegisterControl(kSensorNameID, c.name);
    c.reading.set_text("Static");
    LXDialog::PlaceWrappedLabel(c.fixed, c.reading, 18, 56, 158, 16);
    view->RegisterControl(kLiveReadingID, c.reading);
    c.version.set_text("runtime firmware version");
    c.version.set_line_wrap(true);
    c.version.set_justify(Gtk::JUSTIFY_CENTER);
    LXDialog::Place(c.fixed, c.version, 4, 84, 244, 42);
    view->RegisterControl(kVersionTextID, c.version);
    c.identify.set_label("_Identify");
    c.identify.set_use_underline(true);
    LXDialog::Place(c.fixed, c.identify, 98, 138, 70, 28);
    view->RegisterControl(kIdentifyID, c.identify);

    c.help.set_use_underline(true);
    c.help.set_use_stock(true);
    c.help.set_label("gtk-help");
    c.help.signal_clicked().connect(sigc::mem_fun(*this, &LXMBLPellquinInterfaceWindowDlg::OnHelpClicked));
    c.fixed.put(c.help, 18, 138);
    view->RegisterControl(kHelpID, c.help);

    // The handlers act also while the view's handlers are suppressed.
    c.identify.signal_clicked().connect(sigc::mem_fun(*this, &LXMBLPellquinInterfaceWindowDlg::OnIdentifyClicked));
    c.site.signal_clicked().connect(sigc::mem_fun(*this, &LXMBLPellquinInterfaceWindowDlg::OnSensorSiteClicked));

    // No button row; the window itself stays hidden.
    view->set_has_separator(false);
    view->get_action_area()->set_size_request(0, 0);
    c.fixed.show_all();
    UpdateFrameRect();
    UpdateControls();
}

void LXMBLPellquinInterfaceWindowDlg::EnableControls(bool enabled)
{
    if (fControls == nullptr)
    {
        LXUtilityWindow::EnableControls(enabled);
        return;
    }
    fControls->site.set_sensitive(enabled);
    fControls->identify.set_sensitive(enabled);
}

void LXMBLPellquinInterfaceWindowDlg::OnHelpClicked()
{
    if (GMBLInterface* owner = GetOwner())
        owner->ShowHelp();
}

void LXMBLPellquinInterfaceWindowDlg::OnIdentifyClicked()
{
    if (GMBLInterface* owner = GetOwner())
        owner->OnIdentify();
}

void LXMBLPellquinInterfaceWindowDlg::OnSensorSiteClicked() { fControls->site.PopupSensorMenu(); }

