// The view of the "Add Page" dialog.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <map>

#include "core/dialogs/GAddNewPageDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgets.h"
#include "gui/widgets/LXWidgetSymbolButton.h"

struct SAddNewPageDlgOptions;

// Owns both the widgets and the logic object that works on them. The member order below is part of
// the design, because C++ builds members in that order and destroys them in reverse.
class LXAddNewPageLiteDlg : public LXDialog
{
public:
    // The record must outlive the view.
    explicit LXAddNewPageLiteDlg(SAddNewPageDlgOptions* options);
    ~LXAddNewPageLiteDlg() override;

    // Activates the hidden radio of the control's group.

    GAddNewPageDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

private:
    // Declared first, so it is destroyed after the widgets; its destructor must not use them.
    GAddNewPageDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Frame fContentsFrame;
    Gtk::Frame fPositionFrame;
    Gtk::Frame fAttributesFrame;
    Gtk::Label fPageNumber;
    Gtk::Label fTitleLabel;
    Gtk::Entry fTitle;
    LXWidgetSymbolButton fSymbolButton{L"IDSX_SYMBOL_BUTTON_TITLE_TIP"};
    Gtk::Label fColorLabel;
    LXWidgetColorButton fColorButton;
    LXWidgetColorCombo fColorCombo;
    // Must stand before its radios, whose constructors join it.
    Gtk::RadioButton::Group fContentsGroup;
    // The first radio to join a group starts active, so with this one ahead of fBlank and fCopy
    // neither visible choice is set at first.
    Gtk::RadioButton fContentsHidden;
    Gtk::RadioButton fBlank;
    Gtk::RadioButton fCopy;
    Gtk::RadioButton::Group fPositionGroup;
    Gtk::RadioButton fPositionHidden;
    Gtk::RadioButton fBefore;
    Gtk::RadioButton fAfter;
};
