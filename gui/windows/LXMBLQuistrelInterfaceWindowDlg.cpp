/*
 * Lays out a window of five sensor groups and connects their clicks to the owning interface.
 * Construction does everything in one pass, and only when a view exists: each control is placed
 * and, apart from the frames, registered under an ID by which the interface can reach it. The
 * click handlers keep the plain owner pointer, so the owner must live as long as the controls can
 * be clicked.
 */
#include "gui/windows/LXMBLQuistrelInterfaceWindowDlg.h"

#include "core/windows/GMBLQuistrelInterface.h"
#include "core/foundation/GTextUtils.h"
#include "gui/widgets/LXWidgets.h"

// One sensor: its frame, check box and configure button.
struct QuistrelWindowGroup
{
    Gtk::Frame frame;
    LXWidgetTriStateCheck check;
    Gtk::Button configure;
};

namespace
{
// Where a group's controls go and what they say.
struct QuistrelWindowGroupLayout
{
    int frameX, frameY;
    int checkID;
    const char* checkText;
    int checkX, checkY, checkWidth;
    int configureID;
    const char* configureText;
    int configureX, configureY;
};
}

struct LXMBLQuistrelInterfaceWindowDlg::Controls
{
    // Declared first, the container is constructed before the widgets placed in it and destroyed
    // after them.
    Gtk::Fixed fixed;
    Gtk::Label name;
    // Force, acceleration X, altitude, acceleration Y, acceleration Z.
    QuistrelWindowGroup groups[5];
    Gtk::Label version;
    Gtk::Label battery;
    Gtk::Button manageMemory;
    Gtk::Button identify;
    Gtk::Button help;
};

LXMBLQuistrelInterfaceWindowDlg::LXMBLQuistrelInterfaceWindowDlg(GMBLQuistrelInterface* owner)
    : LXInterfaceWindow(owner)
{
    if (GetView() != nullptr)
        Build(owner);
}

// The body only detaches the container. The controls are then destroyed as a member, and the base
// class part goes after that.
LXMBLQuistrelInterfaceWindowDlg::~LXMBLQuistrelInterfaceWindowDlg()
{
    // The controls go before the window that holds them.
    if (GetView() != nullptr && fControls != nullptr)
        GetView()->get_vbox()->remove(fControls->fixed);
}

void LXMBLQuistrelInterfaceWindowDlg::Build(GMBLQuistrelInterface* owner)
{
    using Face = GMBLQuistrelInterface;
    // The view is used without a test here, because the constructor calls this only when there is
    // one.
    LXDialog* view = GetView();
    fControls.reset(new Controls());
    Controls& c = *fControls;

    view->get_vbox()->pack_start(c.fixed);
    view->set_title(ConvertWideToUTF8(kTitle));
    // All positions below must stay inside this area of 366 by 330: the right-hand frames end at
    // 190 + 164 = 354, and Identify ends at 292 + 28 = 320.
    c.fixed.set_size_request(kLayoutWidth, kLayoutHeight);

    c.name.set_text("runtime (Name)");
    c.name.set_line_wrap(true);
    c.name.set_justify(Gtk::JUSTIFY_CENTER);
    LXDialog::Place(c.fixed, c.name, 14, 16, 326, 16);
    view->RegisterControl(Face::kNameLabelID, c.name);

    // Row order is shared by index with the groups and with the action table further down: row 2
    // is the altimeter in all three. Reordering one alone would make a check box call another
    // sensor's handler. The underscores give each control its own access key (F, C, X, o, A, n, Y,
    // u, Z, g), with M and d taken by the buttons below.
    const QuistrelWindowGroupLayout layouts[5] = {
        {12, 54, Face::kForceCheckID, "_Force", 24, 52, 68, Face::kForceConfigureID, "_Configure >", 30, 78},
        {188, 54, Face::kAccelXCheckID, "Accelerometer-_X", 200, 52, 136, Face::kAccelXConfigureID, "C_onfigure >", 206,
         78},
        {12, 134, Face::kAltimeterCheckID, "_Altimeter", 24, 132, 86, Face::kAltimeterConfigureID, "Co_nfigure >", 28,
         158},
        {190, 134, Face::kAccelYCheckID, "Accelerometer-_Y", 202, 134, 136, Face::kAccelYConfigureID, "Config_ure >", 206,
         160},
        {190, 214, Face::kAccelZCheckID, "Accelerometer-_Z", 202, 212, 136, Face::kAccelZConfigureID, "Confi_gure >", 206,
         238},
    };
    for (int i = 0; i < 5; ++i)
    {
        const QuistrelWindowGroupLayout& at = layouts[i];
        QuistrelWindowGroup& group = c.groups[i];
        // The frame has no title of its own; the check box sits across its top edge instead, at y
        // 52 for the first frame at 54.
        group.frame.set_label("");
        // The shared height of 66 fits the row spacing of 80 (54, 134, 214), leaving 14 pixels
        // between frames.
        LXDialog::Place(c.fixed, group.frame, at.frameX, at.frameY, 164, 66);
        PlaceTriStateCheck(c.fixed, group.check, at.checkText, at.checkX, at.checkY, at.checkWidth, 20);
        view->RegisterControl(at.checkID, group.check);
        group.configure.set_label(at.configureText);
        group.configure.set_use_underline(true);
        LXDialog::Place(c.fixed, group.configure, at.configureX, at.configureY, 112, 28);
        view->RegisterControl(at.configureID, group.configure);
    }

    c.version.set_text("runtime (OS Version)");
    LXDialog::PlaceWrappedLabel(c.fixed, c.version, 14, 204, 164, 20);
    view->RegisterControl(Face::kVersionLabelID, c.version);
    c.battery.set_text("runtime (battery)");
    LXDialog::PlaceWrappedLabel(c.fixed, c.battery, 14, 228, 164, 20);
    view->RegisterControl(Face::kBatteryLabelID, c.battery);
    c.manageMemory.set_label("_Manage Memory... ");
    c.manageMemory.set_use_underline(true);
    LXDialog::Place(c.fixed, c.manageMemory, 28, 250, 140, 28);
    view->RegisterControl(Face::kManageMemoryID, c.manageMemory);
    c.identify.set_label("I_dentify");
    c.identify.set_use_underline(true);
    LXDialog::Place(c.fixed, c.identify, 100, 292, 66, 28);
    view->RegisterControl(Face::kIdentifyButtonID, c.identify);

    c.help.set_use_underline(true);
    // With stock use on, the label is read as a stock ID, so the button shows the toolkit's own
    // Help text rather than "gtk-help".
    c.help.set_use_stock(true);
    c.help.set_label("gtk-help");
    c.help.signal_clicked().connect([owner] { owner->ShowHelp(); });
    // Put without a size, the button takes its natural one, so a longer text grows towards
    // Identify at x 100.
    c.fixed.put(c.help, 8, 292);
    view->RegisterControl(kHelpID, c.help);

    // The refresh sets the boxes with the handlers suppressed.
    void (Face::*const actions[5])() = {&Face::OnForceCheck, &Face::OnAccelXCheck, &Face::OnAltimeterCheck,
                                        &Face::OnAccelYCheck, &Face::OnAccelZCheck};
    for (int i = 0; i < 5; ++i)
    {
        void (Face::*action)() = actions[i];
        // The captures are copies, so each handler keeps its own action after the loop ends. A GTK
        // check button also emits this signal when code changes its state; without the test a
        // refresh would act like a user's click.
        c.groups[i].check.signal_clicked().connect([view, owner, action] {
            if (!view->IsSuppressed())
                (owner->*action)();
        });
    }
    // These two buttons, like Help, do not test for suppression and act even while the view
    // suppresses its handlers.
    c.manageMemory.signal_clicked().connect([owner] { owner->OnManageMemory(); });
    c.identify.signal_clicked().connect([owner] { owner->OnIdentify(); });

    // No button row; the window itself stays hidden.
    view->set_has_separator(false);
    view->get_action_area()->set_size_request(0, 0);
    // This shows the container and what was put in it, so it has to follow the last placement; a
    // control added later would need its own show call.
    c.fixed.show_all();
    UpdateFrameRect();
}

void LXMBLQuistrelInterfaceWindowDlg::EnableControls(bool) {}
