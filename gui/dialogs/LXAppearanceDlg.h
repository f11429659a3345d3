// The views of the appearance dialog: the full view ("Font and Color
// Appearance") and, derived from it with their own layouts, the simple
// views with and without the background colour.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GAppearanceDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgets.h"

struct SGUIHelperDataAppearance;

class LXAppearanceDlg : public LXDialog
{
public:
    // The record must outlive the view.  Needs the main window.
    explicit LXAppearanceDlg(SGUIHelperDataAppearance* options);
    ~LXAppearanceDlg() override;

    GAppearanceDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

    // x, y, width, height on the fixed area.
    struct Box
    {
        int x, y, w, h;
    };
    struct Layout
    {
        const char* title;
        int width, height;
        Box fontFrame, fontButton, colorFrame, textLabel, textButton, textCombo;
        bool background;
        Box backgroundLabel, backgroundButton, backgroundCombo;
    };

protected:
    LXAppearanceDlg(SGUIHelperDataAppearance* options, const Layout& layout);

private:
    void Build(SGUIHelperDataAppearance* options, const Layout& layout);

    GAppearanceDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Frame fFontFrame;
    LXWidgetFontButton fFontButton;
    Gtk::Frame fColorFrame;
    Gtk::Label fTextLabel;
    LXWidgetColorButton fTextColorButton;
    LXWidgetColorCombo fTextColorCombo;
    Gtk::Label fBackgroundLabel;
    LXWidgetColorButton fBackgroundColorButton;
    LXWidgetColorCombo fBackgroundColorCombo;
};
