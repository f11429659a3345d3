/*
 * Builds the four-page sensor calibration window and routes its events to one logic panel per
 * page, with a shell for Help and the symbol menus. The constructor creates buttons and pages,
 * initializes the shell and panels with the same record and then fills the page on show; later
 * page switches refill the page they lead to. A live calibration can be running when the dialog
 * ends, so both OK and the destructor stop it. Control IDs link the widgets to the panels, and the
 * tables below must keep their index order.
 */
#include "gui/dialogs/LXCalibrateDlg.h"

#include <algorithm>

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

namespace
{
// Where the three reading groups of the Calibrate page lie.
const int kReadingGroupX[3] = {6, 208, 410};
// Each group's contents start 10 inside its frame: 6 + 10 = 16, 208 + 10 = 218, 410 + 10 = 420.
const int kReadingInnerX[3] = {16, 218, 420};
// The units follow the value entry with a gap of 10: in the first group the entry ends at 16 + 76
// = 92 and the units start at 102.
const int kReadingUnitsX[3] = {102, 304, 506};
const int kReadingCaptionWidth[3] = {184, 184, 184};
const char* const kReadingFrameTexts[3] = {"Reading 1:", "Reading 2:", "Reading 3:"};
const char* const kReadingUnitsTexts[3] = {"runtimeunits", "runtimeunits", "runtimeunit"};
// The underscore marks a different letter in each text, K, e and p, so the three buttons get
// separate keyboard shortcuts.
const char* const kKeepTexts[3] = {"_Keep", "K_eep", "Kee_p"};
// Index r in this and the other reading tables is the same r that is passed to OnKeep and
// OnReadingValueChanged, so a reordered table would link a control to another reading.
const int kKeepIDs[3] = {1527, 1528, 1529};
const int kReadingValueIDs[3] = {1543, 1544, 1545};
const int kReadingUnitsIDs[3] = {1540, 1541, 1542};
const int kReadingCaptionIDs[3] = {2513, 2514, 2515};
const int kReadingFrameIDs[3] = {2516, 2517, 2518};
// Four rows of sensors are on show at a time; the index is the row on the page.
const int kSensorCheckIDs[4] = {1535, 1536, 1537, 1538};
const int kSensorReadingIDs[4] = {1530, 1531, 1532, 1533};
// The coefficient rows of the Equation page.
const int kCoefficientY[5] = {174, 204, 234, 264, 294};
// A caption sits 4 below the top of its entry, 178 against 174, except in the last row, where it
// is 2.
const int kCoefficientCaptionY[5] = {178, 208, 238, 268, 296};
const char* const kCoefficientTexts[5] = {"Intercept:", "Slope:", "K2", "K3", "K4"};
const int kCoefficientEntryIDs[5] = {2501, 2502, 2503, 2504, 2505};
const int kCoefficientCaptionIDs[5] = {2519, 2520, 2521, 2522, 2523};

void PlaceButton(Gtk::Fixed& fixed, Gtk::Button& button, const char* text, int x, int y, int width, int height)
{
    // With underlines in use, the letter after an underscore becomes the button's shortcut and the
    // underscore itself is not drawn.
    button.set_label(text);
    button.set_use_underline(true);
    LXDialog::Place(fixed, button, x, y, width, height);
}

void PlaceEntry(Gtk::Fixed& fixed, Gtk::Entry& entry, int x, int y, int width, int height)
{
    // Enter in such an entry presses the default button, which BuildButtons makes OK.
    entry.set_activates_default(true);
    LXDialog::Place(fixed, entry, x, y, width, height);
}

void PlaceLabel(Gtk::Fixed& fixed, Gtk::Label& label, const char* text, int x, int y, int width, int height)
{
    label.set_text(text);
    LXDialog::PlaceWrappedLabel(fixed, label, x, y, width, height);
}

// A button or check at least the size its text needs, so that no text is
// cut; once its style is known.
void GrowToText(Gtk::Widget& widget, int width, int height)
{
    // The handler keeps this pointer, so it relies on the widget being alive whenever its style
    // changes.
    Gtk::Widget* grown = &widget;
    widget.signal_style_changed().connect([grown, width, height](const Glib::RefPtr<Gtk::Style>&) {
        // The forced size is dropped before measuring, since size_request would otherwise return
        // it. A widget that grew for a large font can thus shrink again, but not below the given
        // size: with 390 given, a natural width of 420 gives 420 and one of 300 gives 390.
        grown->set_size_request(-1, -1);
        const Gtk::Requisition natural = grown->size_request();
        grown->set_size_request(std::max(width, natural.width), std::max(height, natural.height));
    });
}

// A one-line caption at its place, growing to the right and down where its
// text needs more room than the place gives, so that no text is cut.
void PlaceCalibrateCaption(Gtk::Fixed& fixed, Gtk::Label& label, const char* text, int x, int y, int width,
                           int height)
{
    label.set_text(text);
    // Without wrapping the layout's pixel width is that of the whole text, which the fitting below
    // depends on.
    label.set_line_wrap(false);
    label.set_justify(Gtk::JUSTIFY_LEFT);
    label.set_alignment(0.0, 0.0);
    label.set_size_request(width, height);
    fixed.put(label, x, y);
    Gtk::Label* caption = &label;
    // Shared by both signals below. The width and height are copied in, so every fit starts from
    // the original place and not from an earlier growth.
    auto fit = [caption, width, height] {
        int textWidth = 0, textHeight = 0, padX = 0, padY = 0;
        caption->get_layout()->get_pixel_size(textWidth, textHeight);
        caption->get_padding(padX, padY);
        // Padding counts on both sides: for a width of 128, a text of 130 with padding 2 needs 134
        // and gets it, while a text of 120 needs 124 and keeps 128.
        caption->set_size_request(std::max(width, textWidth + 2 * padX), std::max(height, textHeight + 2 * padY));
    };
    label.signal_style_changed().connect([fit](const Glib::RefPtr<Gtk::Style>&) { fit(); });
    // A text set later may be longer than the first one, so the caption is fitted again on each
    // change of its label.
    label.property_label().signal_changed().connect(fit);
}
}   // namespace

// A null record is tolerated here: it is still passed to the shell and the panels, but no initial
// page is taken from it.
LXCalibrateDlg::LXCalibrateDlg(const cppstring& title, SCalibrateDlgOptions* record)
    : fRecord(record), fInfoTab("Sensor Info"), fLiveTab("Calibrate"), fEquationTab("Equation"),
      fStorageTab("Calibration Storage")
{
    set_title(ConvertWideToUTF8(title));
    get_vbox()->pack_start(fNotebook);
    BuildButtons();
    // The pages are appended in the order of these calls. The page constants used by GetPage and
    // SetActivePageControls have to match that order.
    BuildSensorInfoPage();
    BuildCalibratePage();
    BuildEquationPage();
    BuildStoragePage();
    // After the switch: the page now shown is the notebook's current one.
    fPageSwitch = fNotebook.signal_switch_page().connect(
        [this](GtkNotebookPage*, guint) {
            // A switch made while suppressed fills nothing.
            if (!IsSuppressed())
                SetActivePageControls();
        },
        true);
    show_all_children();

    void* window = GetPlatformWindow();
    // The shell and all four panels are initialized before a page is chosen, because the switch
    // below can already call SetControls on one of them.
    fShell.Initialize(window, record);
    fSensorInfoPanel.Initialize(window, record);
    fLivePanel.Initialize(window, record);
    fEquationPanel.Initialize(window, record);
    fStoragePanel.Initialize(window, record);
    if (record != nullptr)
        SetCurrentPage(record->initialPage);
    // Needed even after SetCurrentPage: choosing the page that is already current sends no switch
    // signal, so the first page would otherwise stay unfilled.
    SetActivePageControls();
}

LXCalibrateDlg::~LXCalibrateDlg()
{
    // Cancel or a closed window during a run: stopped while the controls exist.
    if (fLivePanel.IsCalibrating())
        fLivePanel.StopLiveCalibration();
    // The pages going make the notebook switch: nothing is filled then.
    fPageSwitch.disconnect();
    // The members are destroyed after this body ends, and controls may still send signals then;
    // suppression keeps handlers that check it from calling the panels.
    Suppress();
}

// An index other than the first three constants gives the storage page, so there is no failure
// result to test for.
Gtk::Fixed& LXCalibrateDlg::GetPage(int index)
{
    switch (index)
    {
    case kSensorInfoPage:
        return fInfoPage;
    case kCalibratePage:
        return fLivePage;
    case kEquationPage:
        return fEquationPage;
    default:
        return fStoragePage;
    }
}

void LXCalibrateDlg::BuildButtons()
{
    // Holds a reference to the button, so the loop below sets up the members themselves and not
    // copies.
    struct Stock
    {
        Gtk::Button& button;
        const char* stock;
        int id;
    };
    for (const Stock& s : {Stock{fHelp, "gtk-help", kDialogHelpControl}, Stock{fCancel, "gtk-cancel", kDialogCancelControl},
                           Stock{fOK, "gtk-ok", kDialogOKControl}})
    {
        s.button.set_label(s.stock);
        // With stock in use, the label is looked up as a stock ID, which supplies the text and
        // icon.
        s.button.set_use_stock(true);
        s.button.set_use_underline(true);
        get_action_area()->pack_end(s.button, true, true, 0);
        RegisterControl(s.id, s.button);
    }
    fHelp.signal_clicked().connect([this] { fShell.OnHelp(); });
    // Cancel asks nothing, even during a live run; the destructor stops the run.
    fCancel.signal_clicked().connect([this] { CancelDialog(); });
    // OK goes through OnOKClicked instead of responding directly, since a running calibration may
    // keep the dialog open.
    fOK.signal_clicked().connect([this] { OnOKClicked(); });
    // GTK accepts a widget as the default only once it is marked as able to be one, so this must
    // come before grab_default.
    fOK.set_can_default();
    fOK.grab_default();
}

void LXCalibrateDlg::BuildSensorInfoPage()
{
    using P = GCalibrateSensorInfoPanel;
    fInfoPage.set_size_request(578, 324);
    PlaceLabel(fInfoPage, fInfoSensorName, "runtime sensor name", 14, 10, 250, 42);
    RegisterControl(P::kSensorNameLabelID, fInfoSensorName);
    PlaceCalibrateCaption(fInfoPage, fInfoCalibrationCaption, "Current Calibration:", 282, 10, 128, 16);
    RegisterControl(P::kCalibrationCaptionID, fInfoCalibrationCaption);
    // The page has its own calibration list, as the other three do, each registered under its own
    // panel's ID and reporting to that panel.
    Place(fInfoPage, fInfoCalibration, 282, 32, 286, 28);
    RegisterControl(P::kCalibrationComboID, fInfoCalibration);
    fSupportURLCaption.set_text("Sensor Support URL:");
    PlaceRightLabel(fInfoPage, fSupportURLCaption, 22, 70, 146, 16);
    // An address shows as it is: no letter of it becomes a key.
    fSupportURL.set_label("http://");
    fSupportURL.set_use_underline(false);
    Place(fInfoPage, fSupportURL, 174, 64, 344, 28);
    RegisterControl(P::kSupportURLButtonID, fSupportURL);
    PlaceLabel(fInfoPage, fSensorInfo, "Run-time info for this sensor", 8, 96, 552, 200);
    RegisterControl(P::kSensorInfoLabelID, fSensorInfo);
    PlaceButton(fInfoPage, fAdvanced, "_Advanced", 470, 294, 100, 28);
    RegisterControl(P::kAdvancedButtonID, fAdvanced);
    fNotebook.append_page(fInfoPage, fInfoTab);

    fInfoCalibration.signal_changed().connect(Gated([this] { fSensorInfoPanel.OnChangeCalibration(); }));
    fSupportURL.signal_clicked().connect(Gated([this] { fSensorInfoPanel.OnSupportURL(); }));
    fAdvanced.signal_clicked().connect(Gated([this] { fSensorInfoPanel.OnAdvanced(); }));
}

void LXCalibrateDlg::BuildCalibratePage()
{
    using P = GCalibrateLivePanel;
    // Wider than the other pages, because the third reading frame ends at 410 + 196 = 606.
    fLivePage.set_size_request(612, 324);
    PlaceButton(fLivePage, fCalibrateNow, "Cali_brate Now", 10, 64, 188, 28);
    RegisterControl(P::kCalibrateNowButtonID, fCalibrateNow);
    PlaceCalibrateCaption(fLivePage, fLiveUnitsCaption, "Units:", 212, 70, 38, 18);
    RegisterControl(P::kUnitsCaptionID, fLiveUnitsCaption);
    PlaceEntry(fLivePage, fLiveUnits, 252, 64, 92, 28);
    RegisterControl(P::kUnitsEditID, fLiveUnits);
    Place(fLivePage, fLiveUnitsSymbols, 352, 64, 22, 30);
    RegisterControl(P::kUnitsSymbolButtonID, fLiveUnitsSymbols);
    PlaceTriStateCheck(fLivePage, fOnePoint, "_One Point Calibration", 408, 70, 164, 20);
    RegisterControl(P::kOnePointCheckID, fOnePoint);
    // The frame is only drawn around the rows, which are the page's own.
    PlaceFrame(fLivePage, fSensorsFrame, "Choose Sensor(s) To Calibrate:", 10, 98, 562, 94);
    for (int row = 0; row < 4; ++row)
    {
        // Rows are 18 apart, at 116, 134, 152 and 170. The last ends at 186, inside the frame that
        // ends at 98 + 94 = 192.
        PlaceTriStateCheck(fLivePage, fSensorChecks[row], "runtime sensor description", 20, 116 + 18 * row, 390, 16);
        // The size given is a minimum, as a larger font may need more than 16 in height.
        GrowToText(fSensorChecks[row], 390, 16);
        RegisterControl(kSensorCheckIDs[row], fSensorChecks[row]);
    }
    for (int row = 0; row < 4; ++row)
    {
        // Uses the same row formula as the checks, which keeps each reading level with its sensor.
        PlaceLabel(fLivePage, fSensorReadings[row], "runtime", 428, 116 + 18 * row, 110, 16);
        RegisterControl(kSensorReadingIDs[row], fSensorReadings[row]);
    }
    // Runs from 118 to 184, beside the four rows it scrolls.
    Place(fLivePage, fSensorScroll, 546, 118, 20, 66);
    RegisterControl(P::kScrollBarID, fSensorScroll);
    PlaceLabel(fLivePage, fLiveSensorName, "Runtime sensor name", 14, 10, 250, 42);
    RegisterControl(P::kSensorNameLabelID, fLiveSensorName);
    PlaceLabel(fLivePage, fLiveCalibrationCaption, "Current Calibration:", 282, 8, 284, 16);
    Place(fLivePage, fLiveCalibration, 282, 32, 286, 28);
    RegisterControl(P::kCalibrationComboID, fLiveCalibration);
    for (int r = 0; r < 3; ++r)
    {
        // Each pass builds one complete reading group. The frame is put on the page next to its
        // contents, not around them, so the coordinates below are the page's and not the frame's.
        PlaceFrame(fLivePage, fReadingFrames[r], kReadingFrameTexts[r], kReadingGroupX[r], 196, 196, 124);
        RegisterControl(kReadingFrameIDs[r], fReadingFrames[r]);
        PlaceCalibrateCaption(fLivePage, fReadingCaptions[r], "Enter Value in Data Units:", kReadingInnerX[r], 220,
                   kReadingCaptionWidth[r], 16);
        RegisterControl(kReadingCaptionIDs[r], fReadingCaptions[r]);
        PlaceEntry(fLivePage, fReadingValues[r], kReadingInnerX[r], 242, 76, 24);
        RegisterControl(kReadingValueIDs[r], fReadingValues[r]);
        PlaceLabel(fLivePage, fReadingUnits[r], kReadingUnitsTexts[r], kReadingUnitsX[r], 246, 70, 22);
        RegisterControl(kReadingUnitsIDs[r], fReadingUnits[r]);
        PlaceButton(fLivePage, fKeep[r], kKeepTexts[r], kReadingInnerX[r], 280, 74, 28);
        RegisterControl(kKeepIDs[r], fKeep[r]);
    }
    fNotebook.append_page(fLivePage, fLiveTab);

    fLiveCalibration.signal_changed().connect(Gated([this] { fLivePanel.OnChangeCalibration(); }));
    fCalibrateNow.signal_clicked().connect(Gated([this] { fLivePanel.OnCalibrateNow(); }));
    // The index is captured by value, since the loop variable is gone by the time a button is
    // clicked.
    for (int r = 0; r < 3; ++r)
        fKeep[r].signal_clicked().connect(Gated([this, r] { fLivePanel.OnKeep(r); }));
    // The panel is given the visible row, from 0 to 3.
    for (int row = 0; row < 4; ++row)
        fSensorChecks[row].signal_clicked().connect(Gated([this, row] { fLivePanel.OnSensorCheck(row); }));
    for (int r = 0; r < 3; ++r)
        fReadingValues[r].signal_changed().connect(Gated([this, r] { fLivePanel.OnReadingValueChanged(r); }));
    fLiveUnits.signal_changed().connect(Gated([this] { fLivePanel.OnUnitsChanged(); }));
    fOnePoint.signal_clicked().connect(Gated([this] { fLivePanel.OnOnePointCalibration(); }));
    // The last argument names the entry the symbol is meant for; P is the live panel here, so it
    // is the units entry of this page.
    fLiveUnitsSymbols.signal_clicked().connect(
        Gated([this] { fShell.PopupInsertSymbolMenu(kSymbolMenuBase, 0, 0, P::kUnitsEditID); }));
    // The dialog's own scroll handling comes first, with the requested value; the panel is told
    // afterwards and gets no value with the call. Returning true reports the signal as handled.
    fSensorScroll.signal_change_value().connect([this](Gtk::ScrollType type, double value) {
        OnScroll(this, &fSensorScroll, type, value);
        // The check guards just the panel's call; the scroll handling above runs even while
        // suppressed.
        if (!IsSuppressed())
            fLivePanel.OnScroll();
        return true;
    });
}

void LXCalibrateDlg::BuildEquationPage()
{
    using P = GCalibrateEquationPanel;
    fEquationPage.set_size_request(580, 324);
    PlaceLabel(fEquationPage, fEquationSensorName, "Runtime sensor name", 14, 10, 250, 42);
    RegisterControl(P::kSensorNameLabelID, fEquationSensorName);
    PlaceLabel(fEquationPage, fEquationCalibrationCaption, "Current Calibration:", 282, 8, 284, 16);
    Place(fEquationPage, fEquationCalibration, 282, 32, 286, 28);
    RegisterControl(P::kCalibrationComboID, fEquationCalibration);
    PlaceLabel(fEquationPage, fEquationDescription, "Runtime description of the calibration", 14, 68, 554, 96);
    RegisterControl(P::kDescriptionLabelID, fEquationDescription);
    // Row i takes its caption, entry, position and both IDs from the same index of the coefficient
    // tables.
    for (int i = 0; i < 5; ++i)
    {
        PlaceLabel(fEquationPage, fCoefficientCaptions[i], kCoefficientTexts[i], 16, kCoefficientCaptionY[i], 120, 24);
        RegisterControl(kCoefficientCaptionIDs[i], fCoefficientCaptions[i]);
        PlaceEntry(fEquationPage, fCoefficients[i], 146, kCoefficientY[i], 146, 24);
        RegisterControl(kCoefficientEntryIDs[i], fCoefficients[i]);
        // The units belong to the page and not to a coefficient, so they are built once, level
        // with the intercept at 174.
        if (i == 0)
        {
            PlaceCalibrateCaption(fEquationPage, fEquationUnitsCaption, "Units:", 324, 180, 42, 18);
            RegisterControl(P::kUnitsCaptionID, fEquationUnitsCaption);
            PlaceEntry(fEquationPage, fEquationUnits, 366, 174, 98, 28);
            RegisterControl(P::kUnitsEditID, fEquationUnits);
            Place(fEquationPage, fEquationUnitsSymbols, 476, 174, 24, 28);
            RegisterControl(P::kUnitsSymbolButtonID, fEquationUnitsSymbols);
        }
    }
    PlaceLabel(fEquationPage, fApplyNote, "Press the \"Apply\" button to make changes take effect:", 372, 240, 192, 44);
    RegisterControl(P::kApplyNoteLabelID, fApplyNote);
    PlaceButton(fEquationPage, fApply, "_Apply", 422, 292, 100, 28);
    RegisterControl(P::kApplyButtonID, fApply);
    fNotebook.append_page(fEquationPage, fEquationTab);

    fEquationCalibration.signal_changed().connect(Gated([this] { fEquationPanel.OnChangeCalibration(); }));
    // All five coefficients report to the same handler, as the units do, without saying which
    // field changed.
    for (int i = 0; i < 5; ++i)
        fCoefficients[i].signal_changed().connect(Gated([this] { fEquationPanel.OnFieldChanged(); }));
    fApply.signal_clicked().connect(Gated([this] { fEquationPanel.OnApply(); }));
    fEquationUnits.signal_changed().connect(Gated([this] { fEquationPanel.OnFieldChanged(); }));
    // The menu base is the same as on the Calibrate page; the target ID differs, because P is the
    // equation panel in this method.
    fEquationUnitsSymbols.signal_clicked().connect(
        Gated([this] { fShell.PopupInsertSymbolMenu(kSymbolMenuBase, 0, 0, P::kUnitsEditID); }));
}

void LXCalibrateDlg::BuildStoragePage()
{
    fStoragePage.set_size_request(578, 324);
    PlaceLabel(fStoragePage, fStorageSensorName, "Runtime sensor name", 14, 10, 250, 42);
    // This page's IDs are written as numbers; ConnectStoragePage checks two of them, 1547 and
    // 2508, against the panel's constants at compile time.
    RegisterControl(1548, fStorageSensorName);
    PlaceLabel(fStoragePage, fStorageCalibrationCaption, "Current Calibration:", 282, 8, 284, 16);
    Place(fStoragePage, fStorageCalibration, 282, 32, 286, 28);
    RegisterControl(1547, fStorageCalibration);
    PlaceButton(fStoragePage, fWriteCalibration, "Set Sensor Cali_bration", 32, 74, 188, 28);
    RegisterControl(2499, fWriteCalibration);
    PlaceButton(fStoragePage, fWriteFactoryDefaults, "Set Sensor Factory _Defaults", 310, 74, 204, 28);
    // The width of 204 is a minimum, so a long text in a wide font enlarges the button instead of
    // being cut.
    GrowToText(fWriteFactoryDefaults, 204, 28);
    RegisterControl(2510, fWriteFactoryDefaults);
    PlaceCalibrateCaption(fStoragePage, fDefaultPageCaption, "Sensor Default Page:", 38, 124, 138, 16);
    RegisterControl(2552, fDefaultPageCaption);
    Place(fStoragePage, fDefaultPage, 182, 118, 226, 28);
    RegisterControl(2551, fDefaultPage);
    PlaceFrame(fStoragePage, fRetrievalFrame, "Calibration Retrieval Preference:", 22, 164, 538, 138);
    RegisterControl(2511, fRetrievalFrame);
    PlaceLabel(fStoragePage, fRetrievalCaption,
               "When this experiment file is opened, get this sensor's calibration from:", 34, 188, 502, 16);
    PlaceCalibrateCaption(fStoragePage, fStorageInfo,
               "Press \"Done\" to write changes to sensor, or press \"Cancel\" to discard all changes.", 26, 304,
               532, 16);
    RegisterControl(2500, fStorageInfo);
    fNotebook.append_page(fStoragePage, fStorageTab);

    // The group: the hidden radio first, so it starts active; it is on no page.
    fHiddenStorageRadio = std::make_unique<Gtk::RadioButton>();
    // Keeps a show_all call from making the radio visible.
    fHiddenStorageRadio->set_no_show_all(true);
    // The three visible radios join this group, so switching the hidden one on switches whichever
    // of them is on off.
    Gtk::RadioButton::Group group = fHiddenStorageRadio->get_group();
    struct Radio
    {
        // A reference to the owning member, so that the loop can store each new radio in it.
        std::unique_ptr<Gtk::RadioButton>& radio;
        int id;
        const char* text;
        int y;
    };
    for (const Radio& r : {Radio{fStorageOnSensor, 2508, "Smart Sensor (retrieve calibration from sensor)", 216},
                           Radio{fStorageLocal, 2506, "This Computer (retrieve calibration from database)", 242},
                           Radio{fStorageFile, 2507, "This File (use current calibration saved with this document)", 268}})
    {
        // Owned by the dialog's unique_ptr and not managed by GTK, so the page must not be
        // expected to delete it.
        r.radio = std::make_unique<Gtk::RadioButton>(group, r.text);
        // Each of the three IDs leads to the hidden radio, which is how SetDummyRadioButton can
        // clear the group from whichever ID it is given.
        fRadioMap[r.id] = fHiddenStorageRadio.get();
        fStoragePage.put(*r.radio, 30, r.y);
        RegisterControl(r.id, *r.radio);
    }
    // Has to come after the loop, because the connections take the raw pointers of the radios
    // created there.
    ConnectStoragePage();
}

void LXCalibrateDlg::ConnectStoragePage()
{
    using S = GCalibrateStoragePanel;
    // The handlers capture this reference, which stands for the member itself, so they remain
    // valid after the method returns.
    GCalibrateStoragePanel& panel = fStoragePanel;
    fStorageCalibration.signal_changed().connect(Gated([&panel] { panel.OnChangeCalibration(); }));
    fWriteCalibration.signal_clicked().connect(Gated([&panel] { panel.OnWriteCalibration(); }));
    fWriteFactoryDefaults.signal_clicked().connect(Gated([&panel] { panel.OnWriteFactoryDefaults(); }));
    fDefaultPage.signal_changed().connect(Gated([&panel] { panel.OnDefaultPageChanged(); }));
    // The radio a click switches off reports a click too: only the one on calls.
    const std::pair<Gtk::RadioButton*, int> radios[] = {
        {fStorageOnSensor.get(), kCalibrationSmartSensor}, {fStorageLocal.get(), kCalibrationSensorMap},
        {fStorageFile.get(), kCalibrationDocument}};
    for (const auto& radio : radios)
    {
        // Pointer and kind are copied out of the local table, since the handler outlives it.
        Gtk::RadioButton* button = radio.first;
        const int kind = radio.second;
        button->signal_clicked().connect(Gated([&panel, button, kind] {
            // Going from the sensor to this computer makes both radios report a click; the
            // sensor's is now inactive and is ignored, so ChangeStorage is called once, with
            // kCalibrationSensorMap.
            if (button->get_active())
                panel.ChangeStorage(kind);
        }));
    }
    static_assert(S::kCalibrationComboID == 1547 && S::kOnSensorRadioID == 2508, "the page's control IDs");
}

// Fills just the page on show; the others are filled when they are switched to, so a panel's
// changes reach a hidden page no later than that.
void LXCalibrateDlg::SetActivePageControls()
{
    const int page = GetCurrentPage();
    switch (page)
    {
    case kSensorInfoPage:
        fSensorInfoPanel.SetControls();
        break;
    case kCalibratePage:
        fLivePanel.SetControls();
        break;
    case kEquationPage:
        fEquationPanel.SetControls();
        break;
    case kStoragePage:
        fStoragePanel.SetControls();
        break;
    default:
        // Reached when the current page is none of the four constants, for instance if a page is
        // added without a case here.
        OSAssert(false, "LXCalibrateDlg", "SetActivePageControls", __LINE__);
    }
}

// Leaves none of the visible storage radios on, by activating the hidden member of their group.
void LXCalibrateDlg::SetDummyRadioButton(int radioControlID)
{
    auto found = fRadioMap.find(radioControlID);
    // An ID that is in no registered group is ignored.
    if (found != fRadioMap.end())
        found->second->set_active(true);
}

void LXCalibrateDlg::OnOKClicked()
{
    // The question is asked just while a run is going on, since the test before it fails
    // otherwise. A yes keeps the dialog open and the run going; any other answer goes on to stop
    // it.
    if (fLivePanel.IsCalibrating() && YesNo(GetStringByKey(L"IDSX_LIVE_CAL_IN_PROGRESS_WARNING")))
        return;
    // Also called when no run is active, as the condition above does not separate the two cases.
    fLivePanel.StopLiveCalibration();
    // Sent after the stop, so the run is no longer going when the dialog's caller gets its answer.
    response(Gtk::RESPONSE_OK);
}
