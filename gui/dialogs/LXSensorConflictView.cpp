#include "gui/dialogs/LXSensorConflictView.h"

#include "core/dialogs/GSensorConflictDialog.h"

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


LXSensorConflictView::LXSensorConflictView(GSensorConflictDialog* logic, const SensorConflictLayout& layout,
                                           bool withInfo)
    : LXDialog(true), fLogic(logic), fList(1, false, Gtk::SELECTION_SINGLE)
{
    using D = GSensorConflictDialog;
    get_vbox()->pack_start(fFixed);
    set_title("Sensor Confirmation");
    fFixed.set_size_request(layout.width, layout.height);

    if (withInfo)
    {
        PlaceLabel(fFixed, fInfo, "Runtime: IDSXLOCATESENSORSINFO", layout.info);
        RegisterControl(D::kInfoLabelID, fInfo);
    }
    PlaceLabel(fFixed, fUndetectedLabel, "Undetected Sensors:", layout.undetectedLabel);
    fList.set_headers_visible(false);
    PlaceAt(fFixed, fList, layout.list);
    RegisterControl(D::kUndetectedListID, fList);
    LXDialog::PlaceFrame(fFixed, fConnectFrame, "Connect Non-AutoID Sensors:", layout.connectFrame.x,
                         layout.connectFrame.y, layout.connectFrame.width, layout.connectFrame.height);
    PlaceLabel(fFixed, fChannelLabel, "Interface and Channel:", layout.channelLabel);
    PlaceAt(fFixed, fChannelMenu, layout.channelMenu);
    RegisterControl(D::kChannelMenuID, fChannelMenu);
    PlaceLabel(fFixed, fSensorLabel, "Sensor:", layout.sensorLabel);
    PlaceAt(fFixed, fSensorMenu, layout.sensorMenu);
    RegisterControl(D::kSensorMenuID, fSensorMenu);
    PlaceButton(fFixed, fConnect, "Connect", layout.connect);
    RegisterControl(D::kConnectButtonID, fConnect);
    PlaceLabel(fFixed, fWirelessLabel,
               "If you wish to use a Hentax for any of the Undetected Sensors, click this button to initiate "
               "connection to the wireless device.",
               layout.wirelessLabel);
    RegisterControl(D::kWirelessLabelID, fWirelessLabel);
    PlaceButton(fFixed, fWirelessButton, "Scan for HNTX", layout.wirelessButton);
    RegisterControl(D::kWirelessScanButtonID, fWirelessButton);
    LXDialog::PlaceFrame(fFixed, fActiveFrame, "Active Sensors:", layout.activeFrame.x, layout.activeFrame.y,
                         layout.activeFrame.width, layout.activeFrame.height);
    PlaceLabel(fFixed, fActiveLabel, "runtime: Show Found sensors here", layout.activeLabel);
    RegisterControl(D::kActiveSensorsLabelID, fActiveLabel);
    PlaceButton(fFixed, fContinue, "Continue Without Data Collection", layout.continueButton);
    RegisterControl(D::kContinueButtonID, fContinue);
    fHelp.set_use_underline(true);
    fHelp.set_use_stock(true);
    fHelp.set_label("gtk-help");
    // Help always acts, as Continue does.
    fHelp.signal_clicked().connect([logic] { logic->OnHelp(); });
    PlaceAt(fFixed, fHelp, layout.help);
    RegisterControl(D::kHelpButtonID, fHelp);

    LXDialog* suppressed = this;
    const auto forward = [suppressed, logic](void (GSensorConflictDialog::*handler)()) {
        return [suppressed, logic, handler] {
            if (!suppressed->IsSuppressed())
                (logic->*handler)();
        };
    };
    fList.get_selection()->signal_changed().connect(forward(&D::OnUndetectedSensorSelected));
    fSensorMenu.signal_changed().connect(forward(&D::OnSensorType));
    fChannelMenu.signal_changed().connect(forward(&D::OnInterfaceAndChannel));
    fWirelessButton.signal_clicked().connect([suppressed] {
        if (!suppressed->IsSuppressed())
            OnScanForWirelessSystem();
    });
    fConnect.signal_clicked().connect(forward(&D::OnConnect));
    fContinue.signal_clicked().connect([suppressed] { suppressed->CancelDialog(); });

    set_has_separator(false);
    get_action_area()->set_size_request(0, 0);
    show_all_children();
    logic->SetPlatformWindow(GetPlatformWindow());
    logic->InitControls();
    fWirelessButton.hide();
}

LXSensorConflictView::~LXSensorConflictView() = default;
