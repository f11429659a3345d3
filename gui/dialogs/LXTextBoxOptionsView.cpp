#include "gui/dialogs/LXTextBoxOptionsView.h"

LXTextBoxOptionsView::LXTextBoxOptionsView(const char* title, int width, int height)
    : LXDialog(true), fFontLabel("Font:"), fBackgroundLabel("Background Color:"), fAlignmentLabel("Alignment:"),
      fNoteLabel("Note: These settings apply to the contents of the entire text box. To set other text properties, "
                 "close this dialog, select the text, and use the Edit menu.")
{
    set_title(title);
    fFixed.set_size_request(width, height);
    get_vbox()->pack_start(fFixed);
}

LXTextBoxOptionsView::~LXTextBoxOptionsView() = default;

void LXTextBoxOptionsView::PlaceTextBoxControls(const IDs& ids, const Places& at, const Handlers& handlers)
{
    auto caption = [this](Gtk::Label& label, const Box& box) {
        PlaceCaption(fFixed, label, box.x, box.y, box.width, box.height, true);
    };
    auto place = [this](Gtk::Widget& widget, const Box& box) {
        Place(fFixed, widget, box.x, box.y, box.width, box.height);
    };
    caption(fFontLabel, at.fontCaption);
    place(fFontButton, at.fontButton);
    RegisterControl(ids.fontButton, fFontButton);
    caption(fBackgroundLabel, at.backgroundCaption);
    RegisterControl(ids.backgroundLabel, fBackgroundLabel);
    place(fBackgroundColorButton, at.backgroundButton);
    RegisterControl(ids.backgroundButton, fBackgroundColorButton);
    place(fBackgroundColorCombo, at.backgroundCombo);
    RegisterControl(ids.backgroundCombo, fBackgroundColorCombo);
    caption(fAlignmentLabel, at.alignmentCaption);

    Gtk::RadioButton::Group group;
    // Placed nowhere: it only clears the visible three.
    AddHiddenRadio(group, {ids.left, ids.center, ids.right});
    struct Radio
    {
        int id;
        const char* label;
        int x;
        std::function<void()> handler;
    };
    const Radio radios[] = {{ids.left, "Left", at.leftX, handlers.alignLeft},
                            {ids.center, "Center", at.centerX, handlers.alignCenter},
                            {ids.right, "Right", at.rightX, handlers.alignRight}};
    for (const Radio& r : radios)
    {
        Gtk::RadioButton* radio = Gtk::manage(new Gtk::RadioButton(group, r.label));
        fFixed.put(*radio, r.x, at.radioY);
        RegisterControl(r.id, *radio);
        // The radio that loses its check is clicked too: only the new one counts.
        radio->signal_clicked().connect([this, radio, handler = r.handler] {
            if (!IsSuppressed() && radio->get_active())
                handler();
        });
    }
    PlaceWrappedLabel(fFixed, fNoteLabel, at.note.x, at.note.y, at.note.width, at.note.height);

    auto gated = [this](std::function<void()> handler) {
        return [this, handler] {
            if (!IsSuppressed())
                handler();
        };
    };
    fBackgroundColorButton.signal_clicked().connect(gated(handlers.backgroundButton));
    fBackgroundColorCombo.signal_changed().connect(gated(handlers.backgroundCombo));
    // The focused swatch or font button leaves OK the default button.
    fFontButton.set_receives_default(false);
    fBackgroundColorButton.set_receives_default(false);
}
