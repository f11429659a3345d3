#include "gui/dialogs/LXTextOptionsDlg.h"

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

LXTextOptionsDlg::LXTextOptionsDlg(SGUITextDlgOptions* options)
    : LXDialog(true), fFontLabel("Font:"), fBackgroundLabel("Background Color:"), fAlignmentLabel("Alignment:"),
      fNoteLabel("Note: These settings apply to the contents of the entire text box. To set other text properties, "
                 "close this dialog, select the text, and use the Edit menu.")
{
    using D = GTextOptionsDlg;
    set_title("Text Options");
    fFixed.set_size_request(484, 230);
    get_vbox()->pack_start(fFixed);
    auto place = [this](Gtk::Widget& widget, int x, int y, int w, int h) {
        widget.set_size_request(w, h);
        fFixed.put(widget, x, y);
    };
    PlaceCaption(fFixed, fFontLabel, 20, 18, 146, 18);
    place(fFontButton, 170, 12, 290, 28);
    RegisterControl(D::kFontButtonID, fFontButton);
    PlaceCaption(fFixed, fBackgroundLabel, 10, 52, 124, 18);
    RegisterControl(D::kBackgroundLabelID, fBackgroundLabel);
    place(fBackgroundColorButton, 140, 50, 26, 24);
    RegisterControl(D::kBackgroundColorButtonID, fBackgroundColorButton);
    place(fBackgroundColorCombo, 170, 48, 290, 28);
    RegisterControl(D::kBackgroundColorComboID, fBackgroundColorCombo);
    PlaceCaption(fFixed, fAlignmentLabel, 20, 88, 148, 20);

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
    const Radio radios[] = {{D::kLeftRadioID, "Left", 172, &D::OnAlignLeft},
                            {D::kCenterRadioID, "Center", 264, &D::OnAlignCenter},
                            {D::kRightRadioID, "Right", 364, &D::OnAlignRight}};
    for (const Radio& r : radios)
    {
        Gtk::RadioButton* radio = Gtk::manage(new Gtk::RadioButton(group, r.label));
        fFixed.put(*radio, r.x, 88);
        RegisterControl(r.id, *radio);
        fRadioMap[r.id] = fHiddenRadio;
        // The radio that loses its check is clicked too: only the new one counts.
        radio->signal_clicked().connect([this, radio, handler = r.handler] {
            if (!IsSuppressed() && radio->get_active())
                (fLogic.*handler)();
        });
    }
    PlaceWrappedLabel(fFixed, fNoteLabel, 30, 118, 426, 72);
    fMakeAllTextVisibleCheck.set_label("_Make All Text Visible ");
    fMakeAllTextVisibleCheck.set_use_underline(true);
    place(fMakeAllTextVisibleCheck, 32, 190, 228, 26);
    RegisterControl(D::kMakeAllTextVisibleCheckID, fMakeAllTextVisibleCheck);

    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); },
                       [] { OSDisplayHTMLHelpPage(GTextOptionsDlg::kHelpPage); });
    auto gated = [this](void (D::*handler)()) {
        return [this, handler] {
            if (!IsSuppressed())
                (fLogic.*handler)();
        };
    };
    fBackgroundColorButton.signal_clicked().connect(gated(&D::OnBackgroundColorButton));
    fBackgroundColorCombo.signal_changed().connect(gated(&D::OnBackgroundColorComboChanged));
    fMakeAllTextVisibleCheck.signal_clicked().connect(gated(&D::OnMakeAllTextVisibleCheck));
    // The focused swatch or font button leaves OK the default button.
    for (Gtk::Button* button : {static_cast<Gtk::Button*>(&fFontButton), static_cast<Gtk::Button*>(&fBackgroundColorButton)})
        button->set_receives_default(false);
    show_all_children();
    StSuppressHandlers quiet(this);
    fLogic.Initialize(GetPlatformWindow(), options);
}

LXTextOptionsDlg::~LXTextOptionsDlg()
{
    // The hidden radio was never put in a container.
    delete fHiddenRadio;
}

void LXTextOptionsDlg::SetDummyRadioButton(int radioControlID)
{
    auto found = fRadioMap.find(radioControlID);
    if (found != fRadioMap.end() && found->second != nullptr)
        found->second->set_active(true);
}
