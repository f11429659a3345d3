/*
 * Builds the single-page options dialog of an FFT graph and links it to fLogic. Small helpers size
 * and place each kind of widget, and those for inputs also register it by id, so the constructor
 * reads as a table of positions. It then adds the standard buttons, connects the signals through
 * Forward, shows the widgets and finally hands fLogic the options record. From then on edits
 * travel from signal to Forward to the matching fLogic handler, and OK asks fLogic.OnOK.
 */
#include "gui/dialogs/LXGraphFFTOptionsDlg.h"

#include "core/dialogs/GDialogs.h"

using FFTIds = GGraphFFTOptionsDlg;

// Wraps a logic handler for use with a signal. The IsSuppressed test sits inside the lambda, so it
// is made at each event and not once at connection. The lambda keeps a plain pointer to the view,
// which must therefore outlive the connection.
std::function<void()> LXGraphFFTOptionsDlg::Forward(void (GGraphFFTOptionsDlg::*handler)())
{
    return [this, handler] {
        if (!IsSuppressed())
            (fLogic.*handler)();
    };
}

// Takes no id and registers nothing. The frame goes into fFixed beside the controls it surrounds,
// not around them as a parent.
void LXGraphFFTOptionsDlg::PlaceFrame(Gtk::Frame& frame, const char* label, int x, int y, int width, int height)
{
    frame.set_label(label);
    frame.set_size_request(width, height);
    fFixed.put(frame, x, y);
}

// The text entries all come through here, so they share the height of 28, and Enter in any of them
// triggers the dialog's default button.
void LXGraphFFTOptionsDlg::PlaceEntry(Gtk::Entry& entry, int id, int x, int y, int width)
{
    entry.set_activates_default(true);
    entry.set_size_request(width, 28);
    fFixed.put(entry, x, y);
    RegisterControl(id, entry);
}

// Underline handling is on for every check: "Log A_xis" shows as Log Axis with x as its key, which
// keeps it apart from the L of "_Log Axis".
void LXGraphFFTOptionsDlg::PlaceCheck(LXWidgetTriStateCheck& check, int id, const char* label, int x, int y,
                                      int width)
{
    check.set_label(label);
    check.set_use_underline(true);
    check.set_size_request(width, 20);
    fFixed.put(check, x, y);
    RegisterControl(id, check);
}

void LXGraphFFTOptionsDlg::PlaceCombo(Gtk::ComboBoxText& combo, int id, int x, int y, int width)
{
    combo.set_size_request(width, 28);
    fFixed.put(combo, x, y);
    RegisterControl(id, combo);
}

void LXGraphFFTOptionsDlg::PlaceColorButton(LXWidgetColorButton& button, int id, int x, int y)
{
    button.set_size_request(26, 24);
    fFixed.put(button, x, y);
    RegisterControl(id, button);
}

LXGraphFFTOptionsDlg::LXGraphFFTOptionsDlg(SGUIGraphFFTOptions* options)
    : LXDialog(true), fMajorCaption("Major Tick Style:"), fMinorCaption("Minor Tick Style:"),
      fBaseCaption("Base Column:"), fDataCaption("Data Column(s):"), fFrequencyLabelCaption("Label:"),
      fFrequencyScalingCaption("Scaling:"), fFrequencyMinCaption("Left:"), fFrequencyMaxCaption("Right:"),
      fAmplitudeLabelCaption("Label:"), fAmplitudeScalingCaption("Scaling:"), fAmplitudeMinCaption("Bottom:"),
      fAmplitudeMaxCaption("Top:"), fRangeFromCaption("Min: "), fRangeToCaption("Max:")
{
    get_vbox()->pack_start(fFixed);
    set_title("FFT Graph Options");
    fFixed.set_size_request(592, 554);

    PlaceFrame(fTitleFrame, "Title:", 14, 8, 564, 56);
    PlaceEntry(fTitle, FFTIds::kTitleID, 26, 26, 210);
    fInsertSymbol.set_size_request(22, 28);
    fFixed.put(fInsertSymbol, 244, 26);
    RegisterControl(FFTIds::kInsertSymbolID, fInsertSymbol);
    PlaceColorButton(fTitleColorButton, FFTIds::kTitleColorButtonID, 278, 26);
    PlaceCombo(fTitleColor, FFTIds::kTitleColorID, 308, 26, 258);
    // The label is only spaces: it keeps a gap in the frame's top border, and the Legend check
    // placed next, at y 66 against the frame's 68, sits there as the heading.
    PlaceFrame(fLegendFrame, "                 ", 14, 68, 194, 52);
    PlaceCheck(fLegend, FFTIds::kLegendID, "_Legend:", 26, 66, 84);
    PlaceCheck(fPeakFrequency, FFTIds::kPeakFrequencyID, "_Peak Frequency", 46, 90, 154);
    PlaceFrame(fSettingsFrame, "FFT Settings:", 230, 68, 346, 52);
    PlaceCheck(fRemoveTrend, FFTIds::kRemoveTrendID, "_Remove Linear Trend", 262, 90, 172);
    PlaceCheck(fUseWindow, FFTIds::kUseWindowID, "Use _Window", 440, 90, 114);
    PlaceFrame(fGridFrame, "Grid:", 14, 126, 564, 84);
    PlaceWrappedLabel(fFixed, fMajorCaption, 26, 148, 116, 18);
    PlaceCombo(fMajorStyle, FFTIds::kMajorTickStyleID, 144, 142, 220);
    PlaceColorButton(fMajorColorButton, FFTIds::kMajorTickColorButtonID, 364, 142);
    PlaceCombo(fMajorColor, FFTIds::kMajorTickColorID, 392, 142, 176);
    PlaceWrappedLabel(fFixed, fMinorCaption, 26, 178, 116, 16);
    PlaceCombo(fMinorStyle, FFTIds::kMinorTickStyleID, 144, 174, 220);
    PlaceColorButton(fMinorColorButton, FFTIds::kMinorTickColorButtonID, 364, 174);
    PlaceCombo(fMinorColor, FFTIds::kMinorTickColorID, 392, 174, 176);
    PlaceFrame(fDefinitionFrame, "FFT Definition:", 14, 218, 564, 338);
    PlaceWrappedLabel(fFixed, fBaseCaption, 30, 236, 168, 16);
    PlaceCombo(fBaseColumn, FFTIds::kBaseColumnID, 26, 256, 252);
    PlaceWrappedLabel(fFixed, fDataCaption, 30, 290, 150, 16);
    // Runs from y 310 to 488 (310 + 178), ending 4 pixels above the Restrict Range check at 492,
    // so a taller list would overlap that check.
    fDataColumns.set_size_request(252, 178);
    fFixed.put(fDataColumns, 26, 310);
    RegisterControl(FFTIds::kDataColumnsID, fDataColumns);
    // Ends at y 390 (232 + 158), exactly where the amplitude frame starts, so a change of height
    // here means moving that whole block.
    PlaceFrame(fFrequencyFrame, "Frequency-Axis Options:", 292, 232, 272, 158);
    PlaceCheck(fFrequencyLog, FFTIds::kFrequencyLogID, "_Log Axis", 302, 248, 86);
    PlaceWrappedLabel(fFixed, fFrequencyLabelCaption, 302, 282, 48, 16);
    PlaceEntry(fFrequencyLabel, FFTIds::kFrequencyLabelID, 362, 276, 190);
    PlaceWrappedLabel(fFixed, fFrequencyScalingCaption, 302, 316, 58, 16);
    PlaceCombo(fFrequencyScaling, FFTIds::kFrequencyScalingID, 362, 310, 190);
    PlaceWrappedLabel(fFixed, fFrequencyMinCaption, 302, 348, 34, 16);
    PlaceEntry(fFrequencyMin, FFTIds::kFrequencyMinID, 338, 344, 80);
    PlaceWrappedLabel(fFixed, fFrequencyMaxCaption, 428, 348, 44, 16);
    PlaceEntry(fFrequencyMax, FFTIds::kFrequencyMaxID, 472, 344, 80);
    PlaceFrame(fAmplitudeFrame, "Amplitude-Axis Options:", 292, 390, 272, 158);
    PlaceCheck(fAmplitudeLog, FFTIds::kAmplitudeLogID, "Log A_xis", 302, 410, 86);
    PlaceWrappedLabel(fFixed, fAmplitudeLabelCaption, 302, 440, 48, 16);
    PlaceEntry(fAmplitudeLabel, FFTIds::kAmplitudeLabelID, 362, 436, 190);
    PlaceWrappedLabel(fFixed, fAmplitudeScalingCaption, 302, 476, 58, 16);
    PlaceCombo(fAmplitudeScaling, FFTIds::kAmplitudeScalingID, 362, 474, 190);
    PlaceWrappedLabel(fFixed, fAmplitudeMinCaption, 302, 512, 58, 16);
    // The two amplitude limit captions are the only labels given ids here, so they can be found by
    // id like the inputs. The numbers are literals; changing one changes the id of its caption.
    RegisterControl(2007, fAmplitudeMinCaption);
    PlaceEntry(fAmplitudeMin, FFTIds::kAmplitudeMinID, 362, 508, 74);
    PlaceWrappedLabel(fFixed, fAmplitudeMaxCaption, 440, 512, 32, 16);
    RegisterControl(2044, fAmplitudeMaxCaption);
    PlaceEntry(fAmplitudeMax, FFTIds::kAmplitudeMaxID, 472, 508, 80);
    PlaceFrame(fRangeFrame, "", 26, 496, 252, 52);
    // Lies across the frame's top edge: the check spans y 492 to 512 and the frame starts at 496,
    // so it reads as the frame's heading.
    PlaceCheck(fRestrictRange, FFTIds::kRestrictRangeID, "_Restrict Range", 42, 492, 126);
    PlaceWrappedLabel(fFixed, fRangeFromCaption, 34, 520, 34, 16);
    PlaceEntry(fRangeFrom, FFTIds::kRangeFromID, 68, 512, 80);
    PlaceWrappedLabel(fFixed, fRangeToCaption, 154, 518, 34, 16);
    PlaceEntry(fRangeTo, FFTIds::kRangeToID, 188, 512, 80);

    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); }, [this] { fLogic.OnHelp(); });

    // Connected before Initialize, so a change made while the controls are filled can already
    // reach these wrappers; the test in Forward is what can hold it back.
    fTitleColorButton.signal_clicked().connect(Forward(&FFTIds::OnTitleColorButtonClicked));
    fTitleColor.signal_changed().connect(Forward(&FFTIds::OnTitleColorChanged));
    fMajorColorButton.signal_clicked().connect(Forward(&FFTIds::OnMajorTickColorButtonClicked));
    fMajorColor.signal_changed().connect(Forward(&FFTIds::OnMajorTickColorChanged));
    fMinorColorButton.signal_clicked().connect(Forward(&FFTIds::OnMinorTickColorButtonClicked));
    fMinorColor.signal_changed().connect(Forward(&FFTIds::OnMinorTickColorChanged));
    fLegend.signal_clicked().connect(Forward(&FFTIds::OnLegendClicked));
    fPeakFrequency.signal_clicked().connect(Forward(&FFTIds::OnPeakFrequencyClicked));
    fRemoveTrend.signal_clicked().connect(Forward(&FFTIds::OnRemoveLinearTrendClicked));
    fUseWindow.signal_clicked().connect(Forward(&FFTIds::OnUseWindowClicked));
    fRestrictRange.signal_clicked().connect(Forward(&FFTIds::OnRestrictRangeClicked));
    fFrequencyLog.signal_clicked().connect(Forward(&FFTIds::OnFrequencyLogAxisClicked));
    fAmplitudeLog.signal_clicked().connect(Forward(&FFTIds::OnAmplitudeLogAxisClicked));
    fTitle.signal_changed().connect(Forward(&FFTIds::OnTitleChanged));
    fBaseColumn.signal_changed().connect(Forward(&FFTIds::OnBaseColumnChanged));
    fAmplitudeScaling.signal_changed().connect(Forward(&FFTIds::OnAmplitudeScalingChanged));
    fFrequencyScaling.signal_changed().connect(Forward(&FFTIds::OnFrequencyScalingChanged));
    fAmplitudeMin.signal_changed().connect(Forward(&FFTIds::OnAmplitudeMinChanged));
    fAmplitudeMax.signal_changed().connect(Forward(&FFTIds::OnAmplitudeMaxChanged));
    fFrequencyMin.signal_changed().connect(Forward(&FFTIds::OnFrequencyMinChanged));
    fFrequencyMax.signal_changed().connect(Forward(&FFTIds::OnFrequencyMaxChanged));
    // The menu call takes four arguments, which the pointer type of Forward cannot express, so the
    // lambda makes the same test itself.
    fInsertSymbol.signal_clicked().connect([this] {
        if (!IsSuppressed())
            fLogic.PopupInsertSymbolMenu(FFTIds::kInsertSymbolMenuBase, 0, 0, FFTIds::kTitleID);
    });

    show_all_children();
    // The title, not a button beside it, starts with the focus: Enter is OK.
    fTitle.grab_focus();
    // Comes last because the ids are registered by now, and because show_all_children, if run
    // afterwards, would show again anything the logic had hidden.
    fLogic.Initialize(GetPlatformWindow(), options);
}

LXGraphFFTOptionsDlg::~LXGraphFFTOptionsDlg() = default;
