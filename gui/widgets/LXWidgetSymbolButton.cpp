/*
 * Builds a button whose label and tooltip come from the string table.
 */
#include "gui/widgets/LXWidgetSymbolButton.h"

#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

LXWidgetSymbolButton::LXWidgetSymbolButton(const wchar_t* tipKey)
    : Gtk::Button(ConvertWideToUTF8(GetStringByKey(L"IDSX_SYMBOL_BUTTON_LABEL")))
{
    // A click leaves the keyboard focus where it was, for instance in a text entry.
    set_focus_on_click(false);
    set_tooltip_text(ConvertWideToUTF8(GetStringByKey(tipKey)));
}

LXWidgetSymbolButton::~LXWidgetSymbolButton() = default;
