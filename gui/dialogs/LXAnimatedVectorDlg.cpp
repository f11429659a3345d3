/*
 * Builds the "Define a Vector" view for one vector, picked by number from the caller's record. The
 * upper frame holds the horizontal and vertical components, each with a choice and a fixed value;
 * below it are the name, scale factor, colour and hide controls. The constructor places and
 * registers the controls, connects them through Forward and then passes the record and the number
 * to the logic object. From then on each change calls the logic method for that control.
 */
#include "gui/dialogs/LXAnimatedVectorDlg.h"

namespace
{
using VectorIds = GAnimatedVectorDlg;
}

LXAnimatedVectorDlg::LXAnimatedVectorDlg(SGUIAnimatedMeterDlgOptions* options, int vectorNumber)
    : LXDialog(true), fXCaption("Horizontal:"), fXFixedCaption("Fixed  Value:"), fYCaption("Vertical:"),
      fYFixedCaption("Fixed  Value:"), fNameCaption("Name:"), fScaleCaption("Scale Factor:"), fColorCaption("Color:")
{
    fFixed.set_size_request(664, 224);
    get_vbox()->pack_start(fFixed);
    set_title("Define a Vector");

    // Gives the four entries the same treatment: size, position, ID, and Enter activating the
    // default button. It is used within the constructor alone, so capturing this is enough.
    auto entry = [this](Gtk::Entry& e, int id, int x, int y, int width, int height) {
        e.set_activates_default(true);
        e.set_size_request(width, height);
        fFixed.put(e, x, y);
        RegisterControl(id, e);
    };
    PlaceFrame(fFixed, fComponentsFrame, "Components", 8, 10, 648, 108);
    PlaceWrappedLabel(fFixed, fXCaption, 18, 46, 86, 16);
    fXPopup.set_size_request(194, 28);
    fFixed.put(fXPopup, 112, 40);
    RegisterControl(VectorIds::kXComponentID, fXPopup);
    // The fixed-value captions and the colour caption are registered so they can be reached by ID;
    // the other captions in this dialog never change through an ID.
    PlaceWrappedLabel(fFixed, fXFixedCaption, 70, 84, 124, 16);
    RegisterControl(VectorIds::kFixedXLabelID, fXFixedCaption);
    entry(fXEntry, VectorIds::kFixedXID, 202, 78, 80, 28);
    PlaceWrappedLabel(fFixed, fYCaption, 354, 46, 70, 16);
    fYPopup.set_size_request(194, 28);
    fFixed.put(fYPopup, 436, 40);
    RegisterControl(VectorIds::kYComponentID, fYPopup);
    // Wide enough for its text on one line, up to its entry.
    PlaceWrappedLabel(fFixed, fYFixedCaption, 432, 84, 94, 16);
    RegisterControl(VectorIds::kFixedYLabelID, fYFixedCaption);
    // The caption ends at 432 + 94 = 526, exactly where this entry begins. Widening the caption or
    // moving the entry left would make them overlap.
    entry(fYEntry, VectorIds::kFixedYID, 526, 78, 80, 28);

    PlaceWrappedLabel(fFixed, fNameCaption, 26, 136, 110, 16);
    entry(fName, VectorIds::kNameID, 146, 132, 98, 28);
    PlaceWrappedLabel(fFixed, fScaleCaption, 346, 134, 102, 16);
    entry(fScale, VectorIds::kScaleFactorID, 462, 132, 98, 28);
    PlaceWrappedLabel(fFixed, fColorCaption, 80, 186, 48, 16);
    RegisterControl(VectorIds::kColorLabelID, fColorCaption);
    // The swatch and the combo show one colour between them, but they report to different logic
    // methods: the combo to OnColorChanged, the swatch to OnCustomColor.
    fColorButton.set_size_request(26, 24);
    fFixed.put(fColorButton, 138, 182);
    RegisterControl(VectorIds::kColorButtonID, fColorButton);
    fColorCombo.set_size_request(176, 28);
    fFixed.put(fColorCombo, 172, 182);
    RegisterControl(VectorIds::kColorComboID, fColorCombo);
    // The underscore makes D the Alt key letter.
    fHide.set_label("Hi_de ");
    fHide.set_use_underline(true);
    fHide.set_size_request(114, 20);
    fFixed.put(fHide, 390, 184);
    RegisterControl(VectorIds::kHideID, fHide);

    AddStandardButtons(false, true, true, [this] { return fLogic.OnOK(); }, nullptr);

    fXPopup.signal_changed().connect(Forward(fLogic, &GAnimatedVectorDlg::OnXComponentChanged));
    fYPopup.signal_changed().connect(Forward(fLogic, &GAnimatedVectorDlg::OnYComponentChanged));
    fXEntry.signal_changed().connect(Forward(fLogic, &GAnimatedVectorDlg::OnFixedXChanged));
    fYEntry.signal_changed().connect(Forward(fLogic, &GAnimatedVectorDlg::OnFixedYChanged));
    fName.signal_changed().connect(Forward(fLogic, &GAnimatedVectorDlg::OnNameChanged));
    fScale.signal_changed().connect(Forward(fLogic, &GAnimatedVectorDlg::OnScaleFactorChanged));
    fColorCombo.signal_changed().connect(Forward(fLogic, &GAnimatedVectorDlg::OnColorChanged));
    fColorButton.signal_clicked().connect(Forward(fLogic, &GAnimatedVectorDlg::OnCustomColor));
    fHide.signal_clicked().connect(Forward(fLogic, &GAnimatedVectorDlg::OnHideClicked));

    show_all_children();
    // The number is passed on as given, so keeping it in range is the caller's part. This call
    // stays last, after the registrations and connections.
    fLogic.Initialize(GetPlatformWindow(), options, vectorNumber);
}

LXAnimatedVectorDlg::~LXAnimatedVectorDlg() = default;
