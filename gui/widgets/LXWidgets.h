// Small widgets of the dialog views: a button showing a colour, a combo of
// colour names, a font button that can show a mixed selection and a check
// box with a mixed third state.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/resources/GColor.h"

class LXWidgetColorButton : public Gtk::Button
{
public:
    LXWidgetColorButton();
    ~LXWidgetColorButton() override;
    // Keeps the whole record and paints the button's background with its
    // red, green and blue; while insensitive halfway to the theme's greyed
    // background.
    void SetColor(const GColor& color);
    const GColor& GetColor() const { return fColor; }

private:
    GColor fColor{0, 0, 0, 0xFFFF, 0};
    // The theme's, taken before any colour is set.
    Gdk::Color fGreyedBackground;
};

// Marks a combo of colour names.
class LXWidgetColorCombo : public Gtk::ComboBoxText
{
public:
    LXWidgetColorCombo();
    ~LXWidgetColorCombo() override;
};

class LXWidgetFontButton : public Gtk::FontButton
{
public:
    LXWidgetFontButton();
    ~LXWidgetFontButton() override;

    // Family, size, bold, italic and underline known.
    bool fKnown[5] = {true, true, true, true, true};

protected:
    // The person picked a font: every part is known again.
    void on_font_set() override;
};

class LXWidgetTriStateCheck : public Gtk::CheckButton
{
public:
    LXWidgetTriStateCheck();
    ~LXWidgetTriStateCheck() override;
    // False shows the mixed state: a grey background.
    void SetDeterminate(bool determinate);
    bool IsDeterminate() const { return fDeterminate; }

private:
    bool fDeterminate = true;
};

// Labels the check box (an underlined letter is its key) and puts it at x, y:
// width by height, wider where the label needs it, so no text is cut off.
void PlaceTriStateCheck(Gtk::Fixed& fixed, LXWidgetTriStateCheck& check, const char* text, int x, int y, int width,
                        int height);
