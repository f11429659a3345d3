/*
 * Shows a modal about box with a logo, three texts, a button for the maker's web site, and OK.
 * OSAboutTalbrixDialog builds the box on the stack; the constructor places and registers the
 * widgets, connects the two buttons and then starts the logic object. A click on the web button
 * goes on to the logic, while OK ends the modal run directly. Describe reads the finished box, and
 * its result is handed to RunModal.
 */
#include "gui/dialogs/LXAboutTalbrixDlg.h"

#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "gui/shell/LXMainWindow.h"

std::string LXAboutTalbrixDlg::GetLogoPath() { return ConvertWideToUTF8(OSGetIconsFolder()) + "/" + "res/logo.bmp"; }

LXAboutTalbrixDlg::LXAboutTalbrixDlg()
    : LXDialog(true),
      fAbout("IDSXABOUTTALBRIX"),
      fMarketing("IDSXABOUTMARKETING"),
      fMoreInfo("IDSXABOUTMOREINFO"),
      fWebSiteButton(ConvertWideToUTF8(GetStringByKey(L"IDSX_TALBRIX_WEB_SITE_BUTTON")), true),
      fOKButton(Gtk::Stock::OK)
{
    get_vbox()->pack_start(fFixed);
    set_title("About Talbrix Instruments");
    fFixed.set_size_request(618, 262);

    // A missing or unreadable logo leaves the place empty; the texts keep
    // their places whatever the logo's size.
    Glib::RefPtr<Gdk::Pixbuf> picture;
    try
    {
        picture = Gdk::Pixbuf::create_from_file(GetLogoPath());
    }
    catch (const Glib::Error&)
    {
    }
    // The pointer is still null if the load threw, because the assignment was never reached.
    if (picture)
    {
        fLogo.set(picture);
        fLogo.set_size_request(picture->get_width(), picture->get_height());
    }
    fFixed.put(fLogo, 10, 12);
    RegisterControl(GAboutTalbrixDlg::kLogoID, fLogo);

    PlaceWrappedLabel(fFixed, fAbout, 308, 18, 292, 120);
    RegisterControl(GAboutTalbrixDlg::kAboutID, fAbout);
    PlaceWrappedLabel(fFixed, fMarketing, 10, 142, 590, 48);
    RegisterControl(GAboutTalbrixDlg::kMarketingID, fMarketing);
    PlaceWrappedLabel(fFixed, fMoreInfo, 12, 234, 420, 16);
    RegisterControl(GAboutTalbrixDlg::kMoreInfoID, fMoreInfo);

    fWebSiteButton.set_size_request(174, 28);
    fFixed.put(fWebSiteButton, 436, 228);
    RegisterControl(GAboutTalbrixDlg::kWebSiteButtonID, fWebSiteButton);

    fOKButton.signal_clicked().connect(sigc::mem_fun(*this, &LXAboutTalbrixDlg::OnOKClicked));
    get_action_area()->pack_end(fOKButton, true, true);
    // The order matters: grab_default needs a button that is already in the window and is allowed
    // to be the default.
    fOKButton.set_can_default();
    fOKButton.grab_default();
    RegisterControl(kOKButtonID, fOKButton);
    fWebSiteButton.signal_clicked().connect(sigc::mem_fun(*this, &LXAboutTalbrixDlg::OnWebSiteClicked));
    // Comes before Initialize, since showing the children afterwards would bring back a widget the
    // logic had hidden.
    show_all_children();

    fLogic.Initialize(GetPlatformWindow());
}

LXAboutTalbrixDlg::~LXAboutTalbrixDlg() = default;

GShownDialog LXAboutTalbrixDlg::Describe()
{
    GShownDialog shown;
    shown.kind = L"GAboutTalbrixDlg";
    shown.title = ConvertUTF8ToWide(get_title());
    // Texts A, B and C give "A\nB\nC\n": the last one is followed by a line end too.
    for (const Gtk::Label* label : {&fAbout, &fMarketing, &fMoreInfo})
        shown.text += ConvertUTF8ToWide(label->get_text()) + L"\n";
    // OK is written out because a stock button's label holds its stock ID, not the word on the
    // screen.
    shown.buttons = {ConvertUTF8ToWide(fWebSiteButton.get_label()), L"OK"};
    return shown;
}

void LXAboutTalbrixDlg::OnWebSiteClicked()
{
    if (!IsSuppressed())
        fLogic.OnWebSite();
}

void LXAboutTalbrixDlg::OnOKClicked() { response(Gtk::RESPONSE_OK); }

void OSAboutTalbrixDialog()
{
    if (GetMainWindow() == nullptr)
        return;
    LXAboutTalbrixDlg dialog;
    dialog.RunModal(dialog.Describe());
}
