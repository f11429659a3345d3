/*
 * Builds the about box from labels at fixed pixel positions and connects it to the GAboutDlg
 * logic. The constructor registers controls under the logic's IDs and then initializes the logic.
 * OSAboutDialog creates the box, passes the texts collected by Describe to RunModal and drops the
 * box on return.
 */
#include "gui/dialogs/LXAboutDlg.h"

#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "gui/shell/LXMainWindow.h"

// The label strings, including those that look like string keys, are used literally as first
// texts. Only the web site button's caption is looked up here.
LXAboutDlg::LXAboutDlg()
    : LXDialog(true),
      fTagLine("IDSXABOUTQKTAGLINE"),
      fDescription("IDSXABOUTQKDESCRIPTION"),
      fSupportFolderTitle("Support Folder:"),
      fSupportFolder("Support Folder (run-time)"),
      fISBN("ISBN:"),
      fUSBDriver("USB driver:"),
      fCopyright("IDSXCOPYRIGHT"),
      fSecondCopyright("IDSXTICOPYRIGHT"),
      fFrame(""),
      fDeviceLibrary("MERNIOLib Vers:"),
      fCredits("runtime: OS-specific credits"),
      fWebSiteButton(ConvertWideToUTF8(GetStringByKey(L"IDSX_TALBRIX_WEB_SITE_BUTTON")), true),
      fOKButton(Gtk::Stock::OK)
{
    get_vbox()->pack_start(fFixed);
    set_title("About Application (set at run time)");
    fFixed.set_size_request(554, 358);

    PlaceLabel(fTagLine, 170, 0, 222, 16, true);
    RegisterControl(GAboutDlg::kTagLineID, fTagLine);
    PlaceLabel(fDescription, 6, 26, 542, 64, true);
    RegisterControl(GAboutDlg::kDescriptionID, fDescription);
    PlaceLabel(fVersion, 6, 100, 542, 16, false);
    RegisterControl(GAboutDlg::kVersionID, fVersion);
    PlaceLabel(fBuildDate, 6, 124, 542, 16, false);
    RegisterControl(GAboutDlg::kBuildDateID, fBuildDate);
    // On one line at its natural width, so that the whole title shows.
    PlaceLabel(fSupportFolderTitle, 6, 196, -1, 16, false);
    PlaceLabel(fSupportFolder, 132, 194, 398, 32, true);
    RegisterControl(GAboutDlg::kSupportFolderID, fSupportFolder);
    PlaceLabel(fISBN, 26, 244, 254, 16, true);
    RegisterControl(GAboutDlg::kISBNID, fISBN);
    PlaceLabel(fUSBDriver, 6, 148, 542, 16, true);
    RegisterControl(GAboutDlg::kUSBDriverID, fUSBDriver);
    PlaceLabel(fCopyright, 26, 264, 472, 16, true);
    RegisterControl(GAboutDlg::kCopyrightID, fCopyright);
    PlaceLabel(fSecondCopyright, 26, 284, 502, 34, true);
    RegisterControl(GAboutDlg::kSecondCopyrightID, fSecondCopyright);
    fFrame.set_size_request(542, 94);
    fFixed.put(fFrame, 6, 234);
    PlaceLabel(fDeviceLibrary, 6, 172, 542, 16, true);
    RegisterControl(GAboutDlg::kDeviceLibraryID, fDeviceLibrary);
    PlaceLabel(fCredits, 6, 334, 542, 16, true);
    RegisterControl(GAboutDlg::kCreditsID, fCredits);

    fWebSiteButton.set_size_request(176, 28);
    get_action_area()->pack_end(fWebSiteButton, true, true);
    RegisterControl(GAboutDlg::kWebSiteButtonID, fWebSiteButton);
    fOKButton.signal_clicked().connect(sigc::mem_fun(*this, &LXAboutDlg::OnOKClicked));
    get_action_area()->pack_end(fOKButton, true, true);
    // GTK makes a widget the default only if it can be one and already sits in a window, so this
    // follows the packing and precedes grab_default. Enter then presses OK.
    fOKButton.set_can_default();
    fOKButton.grab_default();
    RegisterControl(kOKButtonID, fOKButton);
    fWebSiteButton.signal_clicked().connect(sigc::mem_fun(*this, &LXAboutDlg::OnWebSiteClicked));
    show_all_children();

    // Comes last, when every control has been registered under its ID.
    fLogic.Initialize(GetPlatformWindow());
}

LXAboutDlg::~LXAboutDlg() = default;

void LXAboutDlg::PlaceLabel(Gtk::Label& label, int x, int y, int width, int height, bool wrap)
{
    label.set_line_wrap(wrap);
    // Justification affects only text of several lines, so it is set just for wrapping labels.
    if (wrap)
        label.set_justify(Gtk::JUSTIFY_LEFT);
    label.set_alignment(0.0, 0.0);
    label.set_size_request(width, height);
    fFixed.put(label, x, y);
}

GShownDialog LXAboutDlg::Describe()
{
    GShownDialog shown;
    shown.kind = L"GAboutDlg";
    shown.title = ConvertUTF8ToWide(get_title());
    // Reads the labels as they stand now, after the logic's initialization. The texts follow the
    // order of this list, not that on the screen, and each ends with a line break, the last one
    // too.
    for (const Gtk::Label* label : {&fTagLine, &fDescription, &fVersion, &fBuildDate, &fDeviceLibrary,
                                    &fSupportFolder, &fISBN, &fCopyright, &fCredits})
        shown.text += ConvertUTF8ToWide(label->get_text()) + L"\n";
    // OK is written out because a stock button's label is its stock ID, not the caption shown.
    shown.buttons = {ConvertUTF8ToWide(fWebSiteButton.get_label()), L"OK"};
    return shown;
}

void LXAboutDlg::OnWebSiteClicked()
{
    if (!IsSuppressed())
        fLogic.OnWebSite();
}

// Sending a response is what ends the dialog's modal run.
void LXAboutDlg::OnOKClicked() { response(Gtk::RESPONSE_OK); }

void OSAboutDialog()
{
    // The box needs the main window, so without one the request is dropped silently.
    if (GetMainWindow() == nullptr)
        return;
    LXAboutDlg dialog;
    // Any answer closes the box.
    dialog.RunModal(dialog.Describe());
}
