/*
 * Shows a single font button inside a frame, with Help, Cancel and OK. It uses the logic and the
 * control ID of GTableOptionsDlg, and passes the options on last.
 */
#include "gui/dialogs/LXTableOptionsLiteDlg.h"

#include "core/resources/GHelpPages.h"

LXTableOptionsLiteDlg::LXTableOptionsLiteDlg(SGUITableDlgOptions* options) : LXDialog(true), fFontFrame("Font:")
{
    set_title("Table Options");
    fFixed.set_size_request(400, 102);
    get_vbox()->pack_start(fFixed);
    fFontFrame.set_size_request(372, 90);
    fFixed.put(fFontFrame, 14, 2);
    fFontButton.set_size_request(266, 28);
    fFixed.put(fFontButton, 26, 22);
    RegisterControl(GTableOptionsDlg::kFontButtonID, fFontButton);
    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); },
                       [] { OSDisplayHTMLHelpPage(GTableOptionsDlg::kHelpPage); });
    // The focused swatch or font button leaves OK the default button.
    for (Gtk::Button* button : {static_cast<Gtk::Button*>(&fFontButton)})
        button->set_receives_default(false);
    show_all_children();
    // Holds back this view's handlers while the logic fills in the controls. The guard lasts to
    // the end of the constructor, so it must be declared before Initialize.
    StSuppressHandlers quiet(this);
    fLogic.Initialize(GetPlatformWindow(), options);
}

LXTableOptionsLiteDlg::~LXTableOptionsLiteDlg() = default;
