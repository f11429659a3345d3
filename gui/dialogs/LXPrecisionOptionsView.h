// The controls the options views of analysis boxes share: the "Displayed
// Precision:" frame with its count list and its decimal-places and
// significant-figures radios over a hidden one, the Appearance button and
// tri-state checks, each at the place the view gives.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <functional>

#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgets.h"

class LXPrecisionOptionsView : public LXDialog
{
public:
    Gtk::Fixed& GetFixed() { return fFixed; }

protected:
    struct Box
    {
        int x, y, width, height;
    };
    struct PrecisionLayout
    {
        int comboID, decimalID, significantID, appearanceID;
        Box frame, combo;
        int radioX, decimalY, significantY;
        Box appearance;
        const char* appearanceLabel;
    };
    // The logic's handlers (a view may leave the list's empty); each
    // radio's is called also when a click on the other switches it off.
    struct PrecisionHandlers
    {
        std::function<void()> precisionChanged, decimalPlaces, significantFigures, appearance;
    };

    // A modal view of that title over a fixed area of that size.
    LXPrecisionOptionsView(const char* title, int width, int height);
    ~LXPrecisionOptionsView() override;

    // Places and registers the precision controls and the Appearance
    // button and connects them to the handlers while the view's handlers
    // are not suppressed.
    void PlacePrecisionControls(const PrecisionLayout& layout, const PrecisionHandlers& handlers);
    // The same for a check with a mnemonic label.
    void PlaceCheck(LXWidgetTriStateCheck& check, int controlID, const char* label, const Box& box,
                    std::function<void()> onClick);

    Gtk::Fixed fFixed;

private:
    Gtk::Frame fPrecisionFrame;
    Gtk::ComboBoxText fPrecisionCombo;
    Gtk::Button fAppearance;
};
