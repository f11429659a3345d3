#include "gui/dialogs/LXGraphFFTOptionsDlg.h"

#include "core/dialogs/GDialogs.h"

using Ids = GGraphFFTOptionsDlg;

std::function<void()> LXGraphFFTOptionsDlg::Forward(void (GGraphFFTOptionsDlg::*handler)())
{
    return [this, handler] {
        if (!IsSuppressed())
            (fLogic.*handler)();
    };
}

void LXGraphFFTOptionsDlg::PlaceFrame(Gtk::Frame& frame, const char* label, int x, int y, int width, int height)
{
    frame.set_label(label);
    frame.set_size_request(width, height);
    fFixed.put(frame, x, y);
}

void LXGraphFFTOptionsDlg::PlaceEntry(Gtk::Entry& entry, int id, int x, int y, int width)
{
    entry.set_activates_default(true);
    entry.set_size_request(width, 28);
    fFixed.put(entry, x, y);
    RegisterControl(id, entry);
}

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
    PlaceEntry(fTitle, Ids::kTitleID, 26, 26, 210);
    fInsertSymbol.set_size_request(22, 28);
    fFixed.put(fInsertSymbol, 244, 26);
    RegisterControl(Ids::kInsertSymbolID, fInsertSymbol);
    PlaceColorButton(fTitleColorButton, Ids::kTitleColorButtonID, 278, 26);
    PlaceCombo(fTitleColor, Ids::kTitleColorID, 308, 26, 258);
    PlaceFrame(fLegendFrame, "                 ", 14, 68, 194, 52);
    PlaceCheck(fLegend, Ids::kLegendID, "_Legend:", 26, 66, 84);
    PlaceCheck(fPeakFrequency, Ids::kPeakFrequencyID, "_Peak Frequency", 46, 90, 154);
    PlaceFrame(fSettingsFrame, "FFT Settings:", 230, 68, 346, 52);
    PlaceCheck(fRemoveTrend, Ids::kRemoveTrendID, "_Remove Linear Trend", 262, 90, 172);
    PlaceCheck(fUseWindow, Ids::kUseWindowID, "Use _Window", 440, 90, 114);
    PlaceFrame(fGridFrame, "Grid:", 14, 126, 564, 84);
    PlaceWrappedLabel(fFixed, fMajorCaption, 26, 148, 116, 18);
    PlaceCombo(fMajorStyle, Ids::kMajorTickStyleID, 144, 142, 220);
    PlaceColorButton(fMajorColorButton, Ids::kMajorTickColorButtonID, 364, 142);
    PlaceCombo(fMajorColor, Ids::kMajorTickColorID, 392, 142, 176);
    PlaceWrappedLabel(fFixed, fMinorCaption, 26, 178, 116, 16);
    PlaceCombo(fMinorStyle, Ids::kMinorTickStyleID, 144, 174, 220);
    PlaceColorButton(fMinorColorButton, Ids::kMinorTickColorButtonID, 364, 174);
    PlaceCombo(fMinorColor, Ids::kMinorTickColorID, 392, 174, 176);
    PlaceFrame(fDefinitionFrame, "FFT Definition:", 14, 218, 564, 338);
    PlaceWrappedLabel(fFixed, fBaseCaption, 30, 236, 168, 16);
    PlaceCombo(fBaseColumn, Ids::kBaseColumnID, 26, 256, 252);
    PlaceWrappedLabel(fFixed, fDataCaption, 30, 290, 150, 16);
    fDataColumns.set_size_request(252, 178);
    fFixed.put(fDataColumns, 26, 310);
    RegisterControl(Ids::kDataColumnsID, fDataColumns);
    PlaceFrame(fFrequencyFrame, "Frequency-Axis Options:", 292, 232, 272, 158);
    PlaceCheck(fFrequencyLog, Ids::kFrequencyLogID, "_Log Axis", 302, 248, 86);
    PlaceWrappedLabel(fFixed, fFrequencyLabelCaption, 302, 282, 48, 16);
    PlaceEntry(fFrequencyLabel, Ids::kFrequencyLabelID, 362, 276, 190);
    PlaceWrappedLabel(fFixed, fFrequencyScalingCaption, 302, 316, 58, 16);
    PlaceCombo(fFrequencyScaling, Ids::kFrequencyScalingID, 362, 310, 190);
    PlaceWrappedLabel(fFixed, fFrequencyMinCaption, 302, 348, 34, 16);
    PlaceEntry(fFrequencyMin, Ids::kFrequencyMinID, 338, 344, 80);
    PlaceWrappedLabel(fFixed, fFrequencyMaxCaption, 428, 348, 44, 16);
    PlaceEntry(fFrequencyMax, Ids::kFrequencyMaxID, 472, 344, 80);
    PlaceFrame(fAmplitudeFrame, "Amplitude-Axis Options:", 292, 390, 272, 158);
    PlaceCheck(fAmplitudeLog, Ids::kAmplitudeLogID, "Log A_xis", 302, 410, 86);
    PlaceWrappedLabel(fFixed, fAmplitudeLabelCaption, 302, 440, 48, 16);
    PlaceEntry(fAmplitudeLabel, Ids::kAmplitudeLabelID, 362, 436, 190);
    PlaceWrappedLabel(fFixed, fAmplitudeScalingCaption, 302, 476, 58, 16);
    PlaceCombo(fAmplitudeScaling, Ids::kAmplitudeScalingID, 362, 474, 190);
    PlaceWrappedLabel(fFixed, fAmplitudeMinCaption, 302, 512, 58, 16);
    RegisterControl(2007, fAmplitudeMinCaption);
    PlaceEntry(fAmplitudeMin, Ids::kAmplitudeMinID, 362, 508, 74);
    PlaceWrappedLabel(fFixed, fAmplitudeMaxCaption, 440, 512, 32, 16);
    RegisterControl(2044, fAmplitudeMaxCaption);
    PlaceEntry(fAmplitudeMax, Ids::kAmplitudeMaxID, 472, 508, 80);
    PlaceFrame(fRangeFrame, "", 26, 496, 252, 52);
    PlaceCheck(fRestrictRange, Ids::kRestrictRangeID, "_Restrict Range", 42, 492, 126);
    PlaceWrappedLabel(fFixed, fRangeFromCaption, 34, 520, 34, 16);
    PlaceEntry(fRangeFrom, Ids::kRangeFromID, 68, 512, 80);
    PlaceWrappedLabel(fFixed, fRangeToCaption, 154, 518, 34, 16);
    PlaceEntry(fRangeTo, Ids::kRangeToID, 188, 512, 80);

    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); }, [this] { fLogic.OnHelp(); });

    fTitleColorButton.signal_clicked().connect(Forward(&Ids::OnTitleColorButtonClicked));
    fTitleColor.signal_changed().connect(Forward(&Ids::OnTitleColorChanged));
    fMajorColorButton.signal_clicked().connect(Forward(&Ids::OnMajorTickColorButtonClicked));
    fMajorColor.signal_changed().connect(Forward(&Ids::OnMajorTickColorChanged));
    fMinorColorButton.signal_clicked().connect(Forward(&Ids::OnMinorTickColorButtonClicked));
    fMinorColor.signal_changed().connect(Forward(&Ids::OnMinorTickColorChanged));
    fLegend.signal_clicked().connect(Forward(&Ids::OnLegendClicked));
    fPeakFrequency.signal_clicked().connect(Forward(&Ids::OnPeakFrequencyClicked));
    fRemoveTrend.signal_clicked().connect(Forward(&Ids::OnRemoveLinearTrendClicked));
    fUseWindow.signal_clicked().connect(Forward(&Ids::OnUseWindowClicked));
    fRestrictRange.signal_clicked().connect(Forward(&Ids::OnRestrictRangeClicked));
    fFrequencyLog.signal_clicked().connect(Forward(&Ids::OnFrequencyLogAxisClicked));
    fAmplitudeLog.signal_clicked().connect(Forward(&Ids::OnAmplitudeLogAxisClicked));
    fTitle.signal_changed().connect(Forward(&Ids::OnTitleChanged));
    fBaseColumn.signal_changed().connect(Forward(&Ids::OnBaseColumnChanged));
    fAmplitudeScaling.signal_changed().connect(Forward(&Ids::OnAmplitudeScalingChanged));
    fFrequencyScaling.signal_changed().connect(Forward(&Ids::OnFrequencyScalingChanged));
    fAmplitudeMin.signal_changed().connect(Forward(&Ids::OnAmplitudeMinChanged));
    fAmplitudeMax.signal_changed().connect(Forward(&Ids::OnAmplitudeMaxChanged));
    fFrequencyMin.signal_changed().connect(Forward(&Ids::OnFrequencyMinChanged));
    fFrequencyMax.signal_changed().connect(Forward(&Ids::OnFrequencyMaxChanged));
    fInsertSymbol.signal_clicked().connect([this] {
        if (!IsSuppressed())
            fLogic.PopupInsertSymbolMenu(Ids::kInsertSymbolMenuBase, 0, 0, Ids::kTitleID);
    });

    show_all_children();
    // The title, not a button beside it, starts with the focus: Enter is OK.
    fTitle.grab_focus();
    fLogic.Initialize(GetPlatformWindow(), options);
}

LXGraphFFTOptionsDlg::~LXGraphFFTOptionsDlg() = default;
