#include "gui/dialogs/LXSensorConflictDlg.h"

#include "core/dialogs/GSensorConflictDialog.h"

const SensorConflictLayout LXSensorConflictDlg::kLayout = {
    794, 492,
    {14, 20, 754, 154},     // info
    {14, 184, 222, 16},     // "Undetected Sensors:"
    {14, 206, 338, 128},    // list
    {366, 188, 402, 132},   // "Connect Non-AutoID Sensors:"
    {374, 207, 154, 32},    // "Interface and Channel:", two lines beside the menu
    {532, 210, 226, 28},    // channel menu
    {374, 248, 382, 16},    // "Sensor:"
    {436, 246, 322, 28},    // sensor menu
    {506, 284, 88, 26},     // Connect
    {378, 332, 390, 54},    // wireless label
    {486, 392, 126, 22},    // wireless button
    {14, 344, 338, 136},    // "Active Sensors:"
    {30, 364, 310, 104},    // active sensors
    {522, 452, 246, 28},    // Continue
    {366, 450, -1, -1}};    // Help

namespace
{
void PlaceAt(Gtk::Fixed& fixed, Gtk::Widget& widget, const SensorConflictPlace& place)
{
    if (place.width >= 0)
        widget.set_size_request(place.width, place.height);
    fixed.put(widget, place.x, place.y);
}

void PlaceLabel(Gtk::Fixed& fixed, Gtk::Label& label, const char* text, const SensorConflictPlace& place)
{
    label.set_text(text);
    LXDialog::PlaceWrappedLabel(fixed, label, place.x, place.y, place.width, place.height);
}

void PlaceButton(Gtk::Fixed& fixed, Gtk::Button& button, const char* text, const SensorConflictPlace& place)
{
    button.set_label(text);
    button.set_use_underline(true);
    PlaceAt(fixed, button, place);
}
}

void BuildSensorConflictView(LXDialog& view, GSensorConflictDialog* logic, const SensorConflictLayout& layout,
                             Gtk::Fixed& fixed, Gtk::Label* info, Gtk::Label& undetectedLabel, Gtk::ListViewText& list,
                             Gtk::Frame& connectFrame, Gtk::Label& channelLabel, Gtk::ComboBoxText& channelMenu,
                             Gtk::Label& sensorLabel, Gtk::ComboBoxText& sensorMenu, Gtk::Button& connect,
                             Gtk::Label& wirelessLabel, Gtk::Button& wirelessButton, Gtk::Frame& activeFrame,
                             Gtk::Label& activeLabel, Gtk::Button& continueButton, Gtk::Button& help)
{
    using D = GSensorConflictDialog;
    view.get_vbox()->pack_start(fixed);
    view.set_title("Sensor Confirmation");
    fixed.set_size_request(layout.width, layout.height);

    if (info != nullptr)
    {
        PlaceLabel(fixed, *info, "Runtime: IDSXLOCATESENSORSINFO", layout.info);
        view.RegisterControl(D::kInfoLabelID, *info);
    }
    PlaceLabel(fixed, undetectedLabel, "Undetected Sensors:", layout.undetectedLabel);
    list.set_headers_visible(false);
    PlaceAt(fixed, list, layout.list);
    view.RegisterControl(D::kUndetectedListID, list);
    LXDialog::PlaceFrame(fixed, connectFrame, "Connect Non-AutoID Sensors:", layout.connectFrame.x,
                         layout.connectFrame.y, layout.connectFrame.width, layout.connectFrame.height);
    PlaceLabel(fixed, channelLabel, "Interface and Channel:", layout.channelLabel);
    PlaceAt(fixed, channelMenu, layout.channelMenu);
    view.RegisterControl(D::kChannelMenuID, channelMenu);
    PlaceLabel(fixed, sensorLabel, "Sensor:", layout.sensorLabel);
    PlaceAt(fixed, sensorMenu, layout.sensorMenu);
    view.RegisterControl(D::kSensorMenuID, sensorMenu);
    PlaceButton(fixed, connect, "Connect", layout.connect);
    view.RegisterControl(D::kConnectButtonID, connect);
    PlaceLabel(fixed, wirelessLabel,
               "If you wish to use a Hentax for any of the Undetected Sensors, click this button to initiate "
               "connection to the wireless device.",
               layout.wirelessLabel);
    view.RegisterControl(D::kWirelessLabelID, wirelessLabel);
    PlaceButton(fixed, wirelessButton, "Scan for HNTX", layout.wirelessButton);
    view.RegisterControl(D::kWirelessScanButtonID, wirelessButton);
    LXDialog::PlaceFrame(fixed, activeFrame, "Active Sensors:", layout.activeFrame.x, layout.activeFrame.y,
                         layout.activeFrame.width, layout.activeFrame.height);
    PlaceLabel(fixed, activeLabel, "runtime: Show Found sensors here", layout.activeLabel);
    view.RegisterControl(D::kActiveSensorsLabelID, activeLabel);
    PlaceButton(fixed, continueButton, "Continue Without Data Collection", layout.continueButton);
    view.RegisterControl(D::kContinueButtonID, continueButton);
    help.set_use_underline(true);
    help.set_use_stock(true);
    help.set_label("gtk-help");
    // Help always acts, as Continue does.
    help.signal_clicked().connect([logic] { logic->OnHelp(); });
    PlaceAt(fixed, help, layout.help);
    view.RegisterControl(D::kHelpButtonID, help);

    LXDialog* suppressed = &view;
    const auto forward = [suppressed, logic](void (GSensorConflictDialog::*handler)()) {
        return [suppressed, logic, handler] {
            if (!suppressed->IsSuppressed())
                (logic->*handler)();
        };
    };
    list.get_selection()->signal_changed().connect(forward(&D::OnUndetectedSensorSelected));
    sensorMenu.signal_changed().connect(forward(&D::OnSensorType));
    channelMenu.signal_changed().connect(forward(&D::OnInterfaceAndChannel));
    wirelessButton.signal_clicked().connect([suppressed] {
        if (!suppressed->IsSuppressed())
            OnScanForWirelessSystem();
    });
    connect.signal_clicked().connect(forward(&D::OnConnect));
    continueButton.signal_clicked().connect([suppressed] { suppressed->CancelDialog(); });

    view.set_has_separator(false);
    view.get_action_area()->set_size_request(0, 0);
    view.show_all_children();
    logic->SetPlatformWindow(view.GetPlatformWindow());
    logic->InitControls();
    wirelessButton.hide();
}

LXSensorConflictDlg::LXSensorConflictDlg(GSensorConflictDialog* logic)
    : LXDialog(true), fLogic(logic), fList(1, false, Gtk::SELECTION_SINGLE)
{
    BuildSensorConflictView(*this, fLogic, kLayout, fFixed, &fInfo, fUndetectedLabel, fList, fConnectFrame,
                            fChannelLabel, fChannelMenu, fSensorLabel, fSensorMenu, fConnect, fWirelessLabel,
                            fWirelessButton, fActiveFrame, fActiveLabel, fContinue, fHelp);
}

LXSensorConflictDlg::~LXSensorConflictDlg() = default;
