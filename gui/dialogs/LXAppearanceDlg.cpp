/*
 * Builds a dialog for choosing a font, a text colour and, if the layout asks for it, a background
 * colour. Both constructors end in Build, which takes the title, size and positions from a Layout,
 * so one body of code serves differently arranged dialogs. Build places and registers the
 * controls, connects the colour controls to the logic object and then starts the logic with
 * handlers suppressed.
 */
#include "gui/dialogs/LXAppearanceDlg.h"

namespace
{
// The full arrangement, with both colour rows 32 pixels apart: the combos are at 118 and 150. The
// true turns on the background row; with false, Build never reads the three boxes after it.
const LXAppearanceDlg::Layout kFullLayout = {"Font and Color Appearance", 396, 196,
                                             {10, 8, 374, 86}, {22, 24, 286, 28}, {10, 102, 374, 86},
                                             {22, 124, 82, 16}, {110, 118, 26, 24}, {144, 118, 226, 28},
                                             true,
                                             {16, 158, 90, 16}, {112, 152, 26, 24}, {144, 150, 226, 28}};
}

LXAppearanceDlg::LXAppearanceDlg(SGUIHelperDataAppearance* options) : LXAppearanceDlg(options, kFullLayout) {}

// The layout is used during construction and not kept, so it need not outlive this call.
LXAppearanceDlg::LXAppearanceDlg(SGUIHelperDataAppearance* options, const Layout& layout)
    : LXDialog(true), fFontFrame("Font:"), fColorFrame("Color:"), fTextLabel("Text:"), fBackgroundLabel("Background:")
{
    Build(options, layout);
}

LXAppearanceDlg::~LXAppearanceDlg() = default;

// Runs once, from the constructor. The order counts: controls are registered and connected before
// the logic starts.
void LXAppearanceDlg::Build(SGUIHelperDataAppearance* options, const Layout& layout)
{
    get_vbox()->pack_start(fFixed);
    set_title(layout.title);
    fFixed.set_size_request(layout.width, layout.height);
    auto place = [this](Gtk::Widget& widget, const Box& box) {
        widget.set_size_request(box.w, box.h);
        fFixed.put(widget, box.x, box.y);
    };

    place(fFontFrame, layout.fontFrame);
    place(fFontButton, layout.fontButton);
    // The font button is registered, but no click handler is connected to it here.
    RegisterControl(GAppearanceDlg::kFontButtonID, fFontButton);
    place(fColorFrame, layout.colorFrame);
    const Box& t = layout.textLabel;
    PlaceWrappedLabel(fFixed, fTextLabel, t.x, t.y, t.w, t.h);
    RegisterControl(GAppearanceDlg::kTextLabelID, fTextLabel);
    place(fTextColorButton, layout.textButton);
    RegisterControl(GAppearanceDlg::kTextColorButtonID, fTextColorButton);
    place(fTextColorCombo, layout.textCombo);
    RegisterControl(GAppearanceDlg::kTextColorComboID, fTextColorCombo);
    // Without a background the three widgets still exist as members, but they get no parent and no
    // ID, so they never appear and cannot be reached by ID.
    if (layout.background)
    {
        const Box& b = layout.backgroundLabel;
        PlaceWrappedLabel(fFixed, fBackgroundLabel, b.x, b.y, b.w, b.h);
        RegisterControl(GAppearanceDlg::kBackgroundLabelID, fBackgroundLabel);
        place(fBackgroundColorButton, layout.backgroundButton);
        RegisterControl(GAppearanceDlg::kBackgroundColorButtonID, fBackgroundColorButton);
        place(fBackgroundColorCombo, layout.backgroundCombo);
        RegisterControl(GAppearanceDlg::kBackgroundColorComboID, fBackgroundColorCombo);
    }

    AddStandardButtons(false, true, true, [this] { return fLogic.OnOK(); }, nullptr);

    fTextColorButton.signal_clicked().connect(Forward(fLogic, &GAppearanceDlg::OnTextColorButton));
    fTextColorCombo.signal_changed().connect(Forward(fLogic, &GAppearanceDlg::OnTextColorCombo));
    // Tests the same flag as the placing above; keep the two blocks in step when adding a
    // background control.
    if (layout.background)
    {
        fBackgroundColorButton.signal_clicked().connect(Forward(fLogic, &GAppearanceDlg::OnBackgroundColorButton));
        fBackgroundColorCombo.signal_changed().connect(Forward(fLogic, &GAppearanceDlg::OnBackgroundColorCombo));
    }
    // The focused swatch or font button leaves OK the default button.
    for (Gtk::Button* button : {static_cast<Gtk::Button*>(&fFontButton), static_cast<Gtk::Button*>(&fTextColorButton), static_cast<Gtk::Button*>(&fBackgroundColorButton)})
        button->set_receives_default(false);
    show_all_children();
    // The signals are already connected, so this must stand before Initialize to cover the values
    // it sets. As a scoped object it ends when Build returns, even through an exception.
    StSuppressHandlers quiet(this);
    fLogic.Initialize(GetPlatformWindow(), options);
}
