/*
 * Lets the user pick a colour in a GTK dialog that starts from the caller's colour, unless one of
 * two hooks answers first. With the dialog, the caller's colour is overwritten only on OK, and any
 * other response returns false.
 */
#include "core/resources/GXColorChooser.h"

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "gui/shell/LXMainWindow.h"

bool OSChooseColor(GColor* color)
{
    if (color == nullptr)
        return false;
    bool chosen = false;
    if (ChooseColorByHook(color, &chosen))
        return chosen;
    GShownDialog shown;
    shown.kind = L"ColorChooser";
    shown.title = GetStringByKey(L"IDSX_CHOOSE_COLOR");
    int refused = 0;
    if (AnswerUnansweredDialogByHook(shown, &refused))
        return false;
    Gtk::ColorSelectionDialog dialog(ConvertWideToUTF8(shown.title));
    if (LXMainWindow* window = GetMainWindow())
        dialog.set_transient_for(*window);
    Gdk::Color start;
    start.set_rgb(color->red, color->green, color->blue);
    dialog.get_colorsel()->set_current_color(start);
    if (dialog.run() != Gtk::RESPONSE_OK)
        return false;
    // Only the three 16-bit channels come from the dialog: the result gets alpha 0xFFFF and index
    // 0 whatever the old colour had.
    const Gdk::Color picked = dialog.get_colorsel()->get_current_color();
    *color = GColor(picked.get_red(), picked.get_green(), picked.get_blue(), 0xFFFF, 0);
    return true;
}
