// The small button beside a name, short-name or units entry that opens the
// menu of special symbols: it shows a symbol and tells in its tooltip what
// it inserts where.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

class LXWidgetSymbolButton : public Gtk::Button
{
public:
    // The tooltip is the text of the key.
    explicit LXWidgetSymbolButton(const wchar_t* tipKey);
    ~LXWidgetSymbolButton() override;
};
