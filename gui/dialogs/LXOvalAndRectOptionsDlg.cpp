/*
 * Lays out the edge and interior settings of a shape and passes the user's choices to the logic.
 * Each color has a swatch button and a combo side by side, and each of these reports through its
 * own handler. The signals are connected before the record is taken up, so that step runs with the
 * handlers suppressed.
 */
#include "gui/dialogs/LXOvalAndRectOptionsDlg.h"

LXOvalAndRectOptionsDlg::LXOvalAndRectOptionsDlg(SGUIOvalAndRectDlgOptions* options)
    : LXDialog(true), fEdgeFrame("Edge Options:"), fContentFrame("Interior Options:"), fEdgeColorLabel("Color:"),
      fThicknessLabel("Thickness:"), fContentColorLabel("Color:")
{
    set_title("Oval Options");
    fFixed.set_size_request(388, 188);
    get_vbox()->pack_start(fFixed);
    // Sets the size before putting the widget in place, since a fixed container gives its children
    // the size they ask for.
    auto place = [this](Gtk::Widget& widget, int x, int y, int w, int h) {
        widget.set_size_request(w, h);
        fFixed.put(widget, x, y);
    };
    using D = GOvalAndRectOptionsDlg;
    place(fEdgeFrame, 12, 8, 370, 92);
    PlaceWrappedLabel(fFixed, fEdgeColorLabel, 22, 36, 46, 16);
    place(fEdgeColorButton, 80, 30, 26, 24);
    RegisterControl(D::kEdgeColorButtonID, fEdgeColorButton);
    place(fEdgeColorCombo, 110, 28, 262, 28);
    RegisterControl(D::kEdgeColorComboID, fEdgeColorCombo);
    PlaceWrappedLabel(fFixed, fThicknessLabel, 24, 64, 80, 16);
    place(fThicknessList, 110, 60, 262, 28);
    RegisterControl(D::kThicknessListID, fThicknessList);
    // The edge frame ends at 8 + 92 = 100 and this one runs from 110 to 180, within the area's
    // height of 188.
    place(fContentFrame, 14, 110, 370, 70);
    PlaceWrappedLabel(fFixed, fContentColorLabel, 22, 144, 46, 16);
    place(fContentColorButton, 80, 140, 26, 24);
    RegisterControl(D::kContentColorButtonID, fContentColorButton);
    place(fContentColorCombo, 110, 140, 262, 28);
    RegisterControl(D::kContentColorComboID, fContentColorCombo);

    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); }, [this] { fLogic.OnHelp(); });
    fEdgeColorButton.signal_clicked().connect(Forward(fLogic, &D::OnEdgeColorButton));
    fEdgeColorCombo.signal_changed().connect(Forward(fLogic, &D::OnEdgeColorComboChanged));
    fThicknessList.signal_changed().connect(Forward(fLogic, &D::OnEdgeThicknessChanged));
    fContentColorButton.signal_clicked().connect(Forward(fLogic, &D::OnContentColorButton));
    fContentColorCombo.signal_changed().connect(Forward(fLogic, &D::OnContentColorComboChanged));
    // The focused swatch or font button leaves OK the default button.
    for (Gtk::Button* button : {static_cast<Gtk::Button*>(&fEdgeColorButton), static_cast<Gtk::Button*>(&fContentColorButton)})
        button->set_receives_default(false);
    show_all_children();
    // Filling the combos changes them, which must not count as a choice by the user. The guard
    // lasts until the constructor ends.
    StSuppressHandlers quiet(this);
    fLogic.Initialize(GetPlatformWindow(), options);
}

LXOvalAndRectOptionsDlg::~LXOvalAndRectOptionsDlg() = default;
