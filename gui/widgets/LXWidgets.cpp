/*
 * Shows state on stock toolkit widgets by overriding their background for single widget states: a
 * colour button wears its colour, and a check box turns grey while its value is mixed. The font
 * button instead carries flags, which a pick by the user sets back to known. A placement helper
 * measures a check box with its label before putting it in a fixed area.
 */
#include "gui/widgets/LXWidgets.h"

#include "gui/shell/LXToolkitUtils.h"

namespace
{
// The insensitive state is left out because SetColor gives it a dimmed colour of its own.
const Gtk::StateType kColoredStates[] = {Gtk::STATE_NORMAL, Gtk::STATE_ACTIVE, Gtk::STATE_PRELIGHT,
                                         Gtk::STATE_SELECTED};
}

// Read later, the style would already hold the dimmed colour of an earlier SetColor, and each new
// colour would be mixed with the last one.
LXWidgetColorButton::LXWidgetColorButton() : fGreyedBackground(get_style()->get_bg(Gtk::STATE_INSENSITIVE)) {}

LXWidgetColorButton::~LXWidgetColorButton() = default;

void LXWidgetColorButton::SetColor(const GColor& color)
{
    fColor = color;
    GdkColor toolkit = GColorToGdkColor(color);
    const Gdk::Color background(&toolkit, true);
    for (Gtk::StateType state : kColoredStates)
        modify_bg(state, background);
    // Greyed, the swatch still shows its colour, halfway to the theme's greyed background.
    const Gdk::Color& theme = fGreyedBackground;
    Gdk::Color dimmed;
    // Channels run from 0 to 65535 and are added as int, so the sum cannot overflow: 65535 and
    // 32767 give 98302, halved to 49151.
    dimmed.set_rgb((toolkit.red + theme.get_red()) / 2, (toolkit.green + theme.get_green()) / 2,
                   (toolkit.blue + theme.get_blue()) / 2);
    modify_bg(Gtk::STATE_INSENSITIVE, dimmed);
}

LXWidgetColorCombo::LXWidgetColorCombo() = default;

LXWidgetColorCombo::~LXWidgetColorCombo() = default;

LXWidgetFontButton::LXWidgetFontButton() = default;

LXWidgetFontButton::~LXWidgetFontButton() = default;

void LXWidgetFontButton::on_font_set()
{
    set_show_size(true);
    set_show_style(true);
    for (bool& known : fKnown)
        known = true;
    Gtk::FontButton::on_font_set();
}

LXWidgetTriStateCheck::LXWidgetTriStateCheck() = default;

LXWidgetTriStateCheck::~LXWidgetTriStateCheck() = default;

void LXWidgetTriStateCheck::SetDeterminate(bool determinate)
{
    fDeterminate = determinate;
    const Gtk::StateType states[] = {Gtk::STATE_NORMAL, Gtk::STATE_ACTIVE, Gtk::STATE_PRELIGHT, Gtk::STATE_SELECTED,
                                     Gtk::STATE_INSENSITIVE};
    for (Gtk::StateType state : states)
    {
        if (determinate)
            unset_bg(state);
        else
            modify_bg(state, Gdk::Color("#777777"));
    }
}

void PlaceTriStateCheck(Gtk::Fixed& fixed, LXWidgetTriStateCheck& check, const char* text, int x, int y, int width,
                        int height)
{
    check.set_label(text);
    check.set_use_underline(true);
    // Clears any earlier size request, so that the measurement below is the label's natural size.
    // With a width of 80 and a label needing 95, the box becomes 95 wide.
    check.set_size_request(-1, -1);
    check.set_size_request(std::max(width, check.size_request().width), height);
    fixed.put(check, x, y);
}
