/*
 * Builds the controls that options views share on one fixed area and routes their signals to
 * handlers the derived view supplies. The constructor prepares the empty area;
 * PlacePrecisionControls and PlaceCheck then place the controls, register them under the IDs given
 * and connect them. The connections go through Gated, so a signal that arrives while the view is
 * suppressed does not reach its handler.
 */
#include "gui/dialogs/LXPrecisionOptionsView.h"

namespace
{
// Suppression is tested when the signal arrives, not when it is connected. The handler must not be
// empty, since calling an empty std::function throws.
std::function<void()> Gated(LXDialog* view, std::function<void()> handler)
{
    return [view, handler] {
        if (!view->IsSuppressed())
            handler();
    };
}
}   // namespace

LXPrecisionOptionsView::LXPrecisionOptionsView(const char* title, int width, int height) : LXDialog(true)
{
    get_vbox()->pack_start(fFixed);
    set_title(title);
    fFixed.set_size_request(width, height);
}

LXPrecisionOptionsView::~LXPrecisionOptionsView() = default;

void LXPrecisionOptionsView::PlacePrecisionControls(const PrecisionLayout& at, const PrecisionHandlers& handlers)
{
    PlaceFrame(fFixed, fPrecisionFrame, "Displayed Precision:", at.frame.x, at.frame.y, at.frame.width,
               at.frame.height);
    Place(fFixed, fPrecisionCombo, at.combo.x, at.combo.y, at.combo.width, at.combo.height);
    RegisterControl(at.comboID, fPrecisionCombo);
    fAppearance.set_label(at.appearanceLabel);
    fAppearance.set_use_underline(true);
    Place(fFixed, fAppearance, at.appearance.x, at.appearance.y, at.appearance.width, at.appearance.height);
    RegisterControl(at.appearanceID, fAppearance);

    Gtk::RadioButton::Group group;
    // GTK makes the first radio of a group active, so the hidden one goes in before the two
    // visible ones, which then start switched off.
    AddHiddenRadio(group, {at.decimalID, at.significantID});
    // Managed widgets belong to the container they are put in, so no member keeps these two
    // radios.
    auto* decimal = Gtk::manage(new Gtk::RadioButton(group, "Decimal Places"));
    auto* significant = Gtk::manage(new Gtk::RadioButton(group, "Significant Figures"));
    fFixed.put(*decimal, at.radioX, at.decimalY);
    fFixed.put(*significant, at.radioX, at.significantY);
    RegisterControl(at.decimalID, *decimal);
    RegisterControl(at.significantID, *significant);

    if (handlers.precisionChanged)
        fPrecisionCombo.signal_changed().connect(Gated(this, handlers.precisionChanged));
    decimal->signal_clicked().connect(Gated(this, handlers.decimalPlaces));
    significant->signal_clicked().connect(Gated(this, handlers.significantFigures));
    fAppearance.signal_clicked().connect(Gated(this, handlers.appearance));
}

void LXPrecisionOptionsView::PlaceCheck(LXWidgetTriStateCheck& check, int controlID, const char* label,
                                        const Box& box, std::function<void()> onClick)
{
    check.set_label(label);
    check.set_use_underline(true);
    Place(fFixed, check, box.x, box.y, box.width, box.height);
    RegisterControl(controlID, check);
    check.signal_clicked().connect(Gated(this, std::move(onClick)));
}
