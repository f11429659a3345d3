#include "gui/dialogs/LXXOptionsDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/resources/GHelpPages.h"

void LXXOptionsDlg::PlaceCaption(Gtk::Fixed& fixed, Gtk::Label& label, int x, int y, int width, int height,
                                 bool right)
{
    if (!right)
    {
        PlaceWrappedLabel(fixed, label, x, y, width, height);
        return;
    }
    // The toolkit draws a wrapping label from its left edge whatever its
    // justification: a right-justified caption stays on one line.
    label.set_line_wrap(false);
    label.set_justify(Gtk::JUSTIFY_RIGHT);
    label.set_alignment(1.0, 0.0);
    label.set_size_request(width, height);
    fixed.put(label, x, y);
}

void LXXOptionsDlg::Place(LXDialog& view, Gtk::Fixed& fixed, int id, Gtk::Widget& widget, int x, int y, int width,
                          int height)
{
    widget.set_size_request(width, height);
    fixed.put(widget, x, y);
    view.RegisterControl(id, widget);
}

LXXOptionsDlg::LXXOptionsDlg(SGUIGraphCartesianXAxisOptions* options)
    : LXDialog(true), fFrame("X-Axis:"), fScalingCaption("Scaling:"), fLeftCaption("run time"),
      fRightCaption("run time"), fRotationCaption("Rotate Tick Labels"), fDegreesCaption("Degrees")
{
    using Ids = GXOptionsDlg;
    set_title("X Axis Options");
    fFixed.set_size_request(340, 240);
    get_vbox()->pack_start(fFixed);
    fFrame.set_size_request(318, 224);
    fFixed.put(fFrame, 8, 8);
    Place(*this, fFixed, Ids::kColumnID, fColumn, 26, 30, 286, 28);
    PlaceCaption(fFixed, fScalingCaption, 18, 78, 58, 16, true);
    Place(*this, fFixed, Ids::kScalingID, fScaling, 82, 72, 160, 28);
    PlaceCaption(fFixed, fLeftCaption, 32, 104, 116, 16);
    RegisterControl(Ids::kLeftCaptionID, fLeftCaption);
    PlaceCaption(fFixed, fRightCaption, 182, 104, 120, 16);
    RegisterControl(Ids::kRightCaptionID, fRightCaption);
    fLeft.set_activates_default(true);
    Place(*this, fFixed, Ids::kLeftID, fLeft, 30, 124, 120, 28);
    fRight.set_activates_default(true);
    Place(*this, fFixed, Ids::kRightID, fRight, 180, 124, 120, 28);
    PlaceCaption(fFixed, fRotationCaption, 16, 170, 130, 16);
    Place(*this, fFixed, Ids::kRotationID, fRotation, 154, 166, 56, 28);
    PlaceCaption(fFixed, fDegreesCaption, 218, 170, 68, 16);
    fLog.set_label("_Log Axis");
    fLog.set_use_underline(true);
    Place(*this, fFixed, Ids::kLogID, fLog, 20, 200, 82, 20);
    fAllMajorTicks.set_label("_Make All Values Major Ticks");
    fAllMajorTicks.set_use_underline(true);
    Place(*this, fFixed, Ids::kAllMajorTicksID, fAllMajorTicks, 106, 200, 216, 20);

    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); },
                       [] { OSDisplayHTMLHelpPage(GXOptionsDlg::kHelpPage); });
    fScaling.signal_changed().connect(Forward(fLogic, &GXOptionsDlg::OnScalingChanged));
    fRotation.signal_changed().connect(Forward(fLogic, &GXOptionsDlg::OnRotationChanged));
    fLog.signal_clicked().connect(Forward(fLogic, &GXOptionsDlg::OnLogAxisChanged));
    fAllMajorTicks.signal_clicked().connect(Forward(fLogic, &GXOptionsDlg::OnAllMajorTicksClicked));
    fLeft.signal_changed().connect(Forward(fLogic, &GXOptionsDlg::OnLeftChanged));
    fRight.signal_changed().connect(Forward(fLogic, &GXOptionsDlg::OnRightChanged));
    show_all_children();
    fLogic.Initialize(GetPlatformWindow(), options);
}

LXXOptionsDlg::~LXXOptionsDlg() = default;
