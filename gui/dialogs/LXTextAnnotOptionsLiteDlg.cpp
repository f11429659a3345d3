#include "gui/dialogs/LXTextAnnotOptionsLiteDlg.h"

#include "core/resources/GHelpPages.h"

namespace
{
// Right-justified captions stay on one line: the toolkit draws a wrapping
// label from its left edge.
void PlaceCaption(Gtk::Fixed& fixed, Gtk::Label& label, int x, int y, int width, int height)
{
    label.set_justify(Gtk::JUSTIFY_RIGHT);
    label.set_alignment(1.0, 0.5);
    label.set_size_request(width, height);
    fixed.put(label, x, y);
}
}

LXTextAnnotOptionsLiteDlg::LXTextAnnotOptionsLiteDlg(SGUITextAnnotationDlgOptions* options)
    : LXDialog(true), fFontLabel("Font:"), fBackgroundLabel("Background Color:"), fAlignmentLabel("Alignment:"),
      fNoteLabel("Note: These settings apply to the contents of the entire text box. To set other text properties, "
                 "close this dialog, select the text, and use the Edit menu."),
      fEdgeColorLabel("Color:"), fThicknessLabel("Thickness:")
{
    using D = GTextAnnotationOptionsDlg;
    set_title("Text Annotation Options");
    fFixed.set_size_request(482, 320);
    get_vbox()->pack_start(fFixed);
    auto place = [this](Gtk::Widget& widget, int x, int y, int w, int h) {
        widget.set_size_request(w, h);
        fFixed.put(widget, x, y);
    };
    PlaceCaption(fFixed, fFontLabel, 18, 20, 146, 18);
    place(fFontButton, 168, 14, 292, 28);
    RegisterControl(D::kFontButtonID, fFontButton);
    PlaceCaption(fFixed, fBackgroundLabel, 6, 54, 158, 18);
    RegisterControl(D::kBackgroundLabelID, fBackgroundLabel);
    place(fBackgroundColorButton, 168, 52, 26, 24);
    RegisterControl(D::kBackgroundColorButtonID, fBackgroundColorButton);
    place(fBackgroundColorCombo, 200, 50, 260, 28);
    RegisterControl(D::kBackgroundColorComboID, fBackgroundColorCombo);
    PlaceCaption(fFixed, fAlignmentLabel, 18, 90, 148, 20);

    Gtk::RadioButton::Group group;
    fHiddenRadio = Gtk::manage(new Gtk::RadioButton(group, "hidden"));
    // Placed nowhere: it only clears the visible three.
    fHiddenRadio->set_no_show_all(true);
    struct Radio
    {
        int id;
        const char* label;
        int x;
        void (D::*handler)();
    };
    const Radio radios[] = {{D::kLeftRadioID, "Left", 170, &D::OnAlignLeft},
                            {D::kCenterRadioID, "Center", 262, &D::OnAlignCenter},
                            {D::kRightRadioID, "Right", 362, &D::OnAlignRight}};
    for (const Radio& r : radios)
    {
        Gtk::RadioButton* radio = Gtk::manage(new Gtk::RadioButton(group, r.label));
        fFixed.put(*radio, r.x, 90);
        RegisterControl(r.id, *radio);
        fRadioMap[r.id] = fHiddenRadio;
        // The radio that loses its check is clicked too: only the new one counts.
        radio->signal_clicked().connect([this, radio, handler = r.handler] {
            if (!IsSuppressed() && radio->get_active())
                (fLogic.*handler)();
        });
    }
    PlaceWrappedLabel(fFixed, fNoteLabel, 28, 134, 426, 56);
    place(fEdgeFrame, 18, 208, 444, 96);
    fShowEdgeCheck.set_label("_Border:");
    fShowEdgeCheck.set_use_underline(true);
    place(fShowEdgeCheck, 28, 204, 80, 20);
    RegisterControl(D::kShowEdgeCheckID, fShowEdgeCheck);
    PlaceCaption(fFixed, fEdgeColorLabel, 26, 234, 130, 16);
    place(fEdgeColorButton, 170, 228, 26, 24);
    RegisterControl(D::kEdgeColorButtonID, fEdgeColorButton);
    place(fEdgeColorCombo, 202, 228, 244, 28);
    RegisterControl(D::kEdgeColorComboID, fEdgeColorCombo);
    PlaceCaption(fFixed, fThicknessLabel, 26, 266, 130, 16);
    place(fThicknessList, 168, 260, 278, 28);
    RegisterControl(D::kThicknessListID, fThicknessList);

    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); },
                       [] { OSDisplayHTMLHelpPage(GTextAnnotationOptionsDlg::kHelpPage); });
    auto gated = [this](void (D::*handler)()) {
        return [this, handler] {
            if (!IsSuppressed())
                (fLogic.*handler)();
        };
    };
    fBackgroundColorButton.signal_clicked().connect(gated(&D::OnBackgroundColorButton));
    fBackgroundColorCombo.signal_changed().connect(gated(&D::OnBackgroundColorComboChanged));
    fEdgeColorButton.signal_clicked().connect(gated(&D::OnEdgeColorButton));
    fEdgeColorCombo.signal_changed().connect(gated(&D::OnEdgeColorComboChanged));
    fShowEdgeCheck.signal_clicked().connect(gated(&D::OnShowEdgeCheck));
    // The focused swatch or font button leaves OK the default button.
    for (Gtk::Button* button : {static_cast<Gtk::Button*>(&fFontButton), static_cast<Gtk::Button*>(&fBackgroundColorButton), static_cast<Gtk::Button*>(&fEdgeColorButton)})
        button->set_receives_default(false);
    show_all_children();
    StSuppressHandlers quiet(this);
    fLogic.Initialize(GetPlatformWindow(), options);
}

LXTextAnnotOptionsLiteDlg::~LXTextAnnotOptionsLiteDlg()
{
    // The hidden radio was never put in a container.
    delete fHiddenRadio;
}

void LXTextAnnotOptionsLiteDlg::SetDummyRadioButton(int radioControlID)
{
    auto found = fRadioMap.find(radioControlID);
    if (found != fRadioMap.end() && found->second != nullptr)
        found->second->set_active(true);
}
