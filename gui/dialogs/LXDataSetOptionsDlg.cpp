/*
 * Builds the fixed-layout form for one data set's options and joins it to its logic object. The
 * constructor places the controls, registers those the logic may look up by ID, adds the buttons,
 * and then hands the view and the record to the logic. On OK the logic is asked first, and the
 * dialog ends only if it agrees.
 */
#include "gui/dialogs/LXDataSetOptionsDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/resources/GHelpPages.h"

LXDataSetOptionsDlg::LXDataSetOptionsDlg(GDataSetOptions* options)
    : LXDialog(true), fNameCaption("Name:"), fCommentsCaption("Comments:"), fTimeCaption("Collection Time:"),
      fTime("Computed at run time"), fSourceCaption("Source:"), fSource("Computed at run time")
{
    set_title("Data Set Options");
    fFixed.set_size_request(456, 224);
    get_vbox()->pack_start(fFixed);

    // The Name and Comments captions get no ID, so GetControl cannot find them, unlike the time
    // and source captions below.
    PlaceCaption(fFixed, fNameCaption, 12, 18, 74, 16, true);
    // Enter in this one-line field presses the default button, which AddStandardButtons makes OK.
    fNameEdit.set_activates_default(true);
    fNameEdit.set_size_request(338, 28);
    fFixed.put(fNameEdit, 94, 12);
    RegisterControl(GDataSetOptionsDlg::kNameEditID, fNameEdit);

    PlaceCaption(fFixed, fCommentsCaption, 6, 60, 80, 16, true);
    fComments.set_size_request(338, 72);
    fFixed.put(fComments, 94, 54);
    RegisterControl(GDataSetOptionsDlg::kCommentsID, fComments);

    fHiddenCheck.set_label("_Hide Data Set");
    fHiddenCheck.set_use_underline(true);
    fHiddenCheck.set_size_request(184, 20);
    fFixed.put(fHiddenCheck, 166, 138);
    RegisterControl(GDataSetOptionsDlg::kHiddenCheckID, fHiddenCheck);

    PlaceCaption(fFixed, fTimeCaption, 8, 166, 140, 16, true);
    RegisterControl(GDataSetOptionsDlg::kCollectionTimeCaptionID, fTimeCaption);
    PlaceCaption(fFixed, fTime, 154, 166, 270, 18, false);
    RegisterControl(GDataSetOptionsDlg::kCollectionTimeID, fTime);
    PlaceCaption(fFixed, fSourceCaption, 8, 194, 140, 16, true);
    RegisterControl(GDataSetOptionsDlg::kSourceCaptionID, fSourceCaption);
    PlaceCaption(fFixed, fSource, 154, 194, 270, 18, false);
    RegisterControl(GDataSetOptionsDlg::kSourceID, fSource);

    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); },
                       [] { OSDisplayHTMLHelpPage(GDataSetOptionsDlg::kHelpPage); });
    show_all_children();
    // Must follow the registrations: GetControl returns null for an ID that is not registered yet.
    fLogic.Initialize(GetPlatformWindow(), options);
}

LXDataSetOptionsDlg::~LXDataSetOptionsDlg() = default;
