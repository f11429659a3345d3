// The analog output dialog: its logic on a headless host (the main window
// carries the refusals' message boxes), and its real view through the
// factory, worked as a person would.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/collection/AnalogOutSettings.h"
#include "core/dialogs/GAnalogOutDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GHelpPages.h"
#include "gui/dialogs/LXAnalogOutDlg.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/KelmoraTestSupport.h"

namespace analog_out_dialog
{
using Kind = HeadlessDialog::Kind;
using AO = GAnalogOutDlg;

// Messages, traces and the view's texts are narrow strings, while the string table's are wide.
std::string Narrow(const cppstring& text) { return ConvertWideToUTF8(text); }

// Builds an expected message as the dialog should show it. Both the sentence and the placeholder
// inside it are looked up by key, and the placeholder is then replaced by the value. A sentence
// with two placeholders needs a further ReplaceAll, as the range labels show.
cppstring Substituted(const wchar_t* key, const wchar_t* subKey, const wchar_t* value)
{
    return ReplaceAll(S(key), S(subKey), value);
}

AnalogOutSettings Settings(int32_t wave, double frequency, double amplitude, bool createConstant = false)
{
    AnalogOutSettings settings;
    settings.waveForm = wave;
    settings.frequency = frequency;
    settings.amplitude = amplitude;
    settings.createConstant = createConstant;
    return settings;
}

// The dialog's controls on the host, wired as the view wires them.
class AnalogOutHost
{
public:
    // Controls are added and the combo is wired before Initialize, which fills them from the
    // record. The logic keeps working on the address of this object's own record, and the handler
    // captures this, so an AnalogOutHost must stay where it was created.
    explicit AnalogOutHost(const AnalogOutSettings& settings) : record(settings)
    {
        fHost.Add(AO::kWaveformComboID, Kind::kCombo);
        fHost.Add(AO::kFrequencyEditID, Kind::kEntry);
        // The starting text stands in until Initialize writes the real range.
        fHost.Add(AO::kFrequencyRangeLabelID, Kind::kLabel, L"runtime");
        fHost.Add(AO::kAmplitudeEditID, Kind::kEntry);
        fHost.Add(AO::kVoltRangeLabelID, Kind::kLabel, L"runtime");
        fHost.Add(AO::kCreateParametersCheckID, Kind::kTriState);
        fHost.Add(kDialogOKControl, Kind::kButton);
        // The waveform is the only control with a change handler, because it alone affects the
        // others. The two numbers are read when OnOK runs.
        fHost.OnChange(AO::kWaveformComboID, [this] { logic.OnWaveformChanged(); });
        logic.Initialize(fHost.GetPlatformWindow(), &record);
    }
    HeadlessDialog::Control& Get(int id) { return fHost.Get(id); }
    void Type(int id, const cppstring& text) { fHost.UserType(id, text); }
    void Choose(int row) { fHost.UserSelectRow(AO::kWaveformComboID, row); }
    int Focused() const { return fHost.focused; }

    // Public so that tests can see what OnOK stored, or left alone after a refusal.
    AnalogOutSettings record;
    GAnalogOutDlg logic;

private:
    HeadlessDialog fHost;
};

class AnalogOutDialog : public testing::Test
{
protected:
    // Runs even when a test stops early at a failed ASSERT. Scripts capture the test's locals by
    // reference, so one that has not run must not survive into the next test.
    ~AnalogOutDialog() override { SetNextDialogViewScript(nullptr); }
    ScopedAppBrain fBrain;
};

// --- The logic -------------------------------------------------------------------------

TEST_F(AnalogOutDialog, OpensWithTheSevenWaveformsAndTheSubstitutedRanges)
{
    // Waveform codes are rows counted from 0, so 6 is the last of the seven.
    AnalogOutHost host(Settings(6, 5.0, 2.0, true));
    const std::vector<cppstring> waves =
        ShippedTexts({L"IDSX_ANALOG_WAVE1", L"IDSX_ANALOG_WAVE2", L"IDSX_ANALOG_WAVE3", L"IDSX_ANALOG_WAVE4",
                      L"IDSX_ANALOG_WAVE5", L"IDSX_ANALOG_WAVE6", L"IDSX_ANALOG_WAVE7"});
    EXPECT_EQ(host.Get(AO::kWaveformComboID).items, waves);
    EXPECT_EQ(host.Get(AO::kWaveformComboID).activeRow, 6);
    EXPECT_EQ(host.Get(AO::kFrequencyEditID).text, L"5");
    EXPECT_EQ(host.Get(AO::kAmplitudeEditID).text, L"2");
    cppstring frequencyRange = Substituted(L"IDSX_ANALOG_OUT_FREQRANGE", L"IDSX_ANALOG_OUT_FREQRANGE_LOW", L"0.5");
    // The sentence holds two placeholders; the low limit was replaced by the helper, and the high
    // one is replaced here.
    frequencyRange = ReplaceAll(frequencyRange, S(L"IDSX_ANALOG_OUT_FREQRANGE_HIGH"), L"166");
    cppstring voltRange = Substituted(L"IDSX_ANALOG_OUT_VOLTRANGE", L"IDSX_ANALOG_OUT_VOLTRANGE_LOW", L"0");
    voltRange = ReplaceAll(voltRange, S(L"IDSX_ANALOG_OUT_VOLTRANGE_HIGH"), L"4");
    EXPECT_EQ(host.Get(AO::kFrequencyRangeLabelID).text, frequencyRange);
    EXPECT_EQ(host.Get(AO::kVoltRangeLabelID).text, voltRange);
    // Guards the expectation itself: if the placeholder did not occur in the sentence, nothing
    // would be replaced and both sides could agree on a text without the limit.
    EXPECT_NE(frequencyRange.find(L"0.5"), cppstring::npos);
    EXPECT_NE(voltRange.find(L"4"), cppstring::npos);
    EXPECT_TRUE(host.Get(AO::kCreateParametersCheckID).active);
    EXPECT_TRUE(host.Get(AO::kCreateParametersCheckID).determinate);
    for (int id : {AO::kFrequencyEditID, AO::kAmplitudeEditID, AO::kCreateParametersCheckID})
        EXPECT_TRUE(host.Get(id).enabled) << id;
}

// The valid codes are 0 to 6. The values tried lie just below, just above and far above, and each
// falls back to row 0 with the fields disabled; OnOK then replaces the stray code in the record
// with 0.
TEST_F(AnalogOutDialog, ACodeOutsideTheListFromADocumentOpensOnOff)
{
    for (int32_t code : {-1, 7, 1000})
    {
        AnalogOutHost host(Settings(code, 5.0, 2.0, true));
        EXPECT_EQ(host.Get(AO::kWaveformComboID).activeRow, 0) << code;
        EXPECT_FALSE(host.Get(AO::kFrequencyEditID).enabled);
        EXPECT_TRUE(host.logic.OnOK());
        EXPECT_EQ(host.record.waveForm, 0);
    }
}

// Runs ten pairs of typed numbers against the five waveforms that use both fields. Both limits
// belong to the accepted range: 0.5 to 166 for the frequency and 0 to 4 for the amplitude.
TEST_F(AnalogOutDialog, TheLimitsAreAcceptedAndWhatLiesOutsideIsRefusedNamingTheLimit)
{
    struct Case
    {
        const wchar_t* frequency;
        const wchar_t* amplitude;
        const wchar_t* key;       // null: accepted
        const wchar_t* subKey;
        // The limit as it must appear in the message; null where the message names none.
        const wchar_t* named;
        // The ID of the field that must get the focus after a refusal, 0 where the pair is
        // accepted.
        int field;
    };
    const Case cases[] = {
        {L"0.5", L"0", nullptr, nullptr, nullptr, 0},
        {L"166", L"4", nullptr, nullptr, nullptr, 0},
        {L"0.49", L"2", L"IDSX_ANALOG_OUT_FREQ_TOO_SMALL", L"IDSX_ANALOG_OUT_FREQ_TOO_SMALL_SUB", L"0.5",
         AO::kFrequencyEditID},
        {L"166.01", L"2", L"IDSX_ANALOG_OUT_FREQ_TOO_BIG", L"IDSX_ANALOG_OUT_FREQ_TOO_BIG_SUB", L"166",
         AO::kFrequencyEditID},
        {L"5", L"-0.1", L"IDSX_ANALOG_OUT_AMPLITUDE_TOO_SMALL", L"IDSX_ANALOG_OUT_AMPLITUDE_TOO_SMALL_SUB", L"0",
         AO::kAmplitudeEditID},
        {L"5", L"4.01", L"IDSX_ANALOG_OUT_AMPLITUDE_TOO_BIG", L"IDSX_ANALOG_OUT_AMPLITUDE_TOO_BIG_SUB", L"4",
         AO::kAmplitudeEditID},
        // Not a number: the BAD message, not the range one.
        {L"", L"2", L"IDSX_ANALOG_OUT_BAD_FREQ", nullptr, nullptr, AO::kFrequencyEditID},
        {L"fast", L"2", L"IDSX_ANALOG_OUT_BAD_FREQ", nullptr, nullptr, AO::kFrequencyEditID},
        {L"5", L"", L"IDSX_ANALOG_OUT_BAD_AMPLITUDE", nullptr, nullptr, AO::kAmplitudeEditID},
        {L"5", L"high", L"IDSX_ANALOG_OUT_BAD_AMPLITUDE", nullptr, nullptr, AO::kAmplitudeEditID},
    };
    // Codes 0 and 1 are left out because they disable fields and skip checks; they have a test of
    // their own below.
    for (int wave = 2; wave <= 6; ++wave)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(Narrow(cppstring(c.frequency) + L" Hz, " + c.amplitude + L" V, code ") +
                         std::to_string(wave));
            // A new host for each pair, starting from 1.0 and 1.0. Both are valid and neither is
            // typed by any case, so a value stored by mistake would show.
            AnalogOutHost host(Settings(wave, 1.0, 1.0, true));
            host.Type(AO::kFrequencyEditID, c.frequency);
            host.Type(AO::kAmplitudeEditID, c.amplitude);
            ScriptedDialogs dialogs;
            const bool accepted = host.logic.OnOK();
            EXPECT_EQ(host.record.waveForm, wave);
            EXPECT_TRUE(host.record.createConstant);
            if (c.key == nullptr)
            {
                EXPECT_TRUE(accepted);
                EXPECT_TRUE(dialogs.Shown().empty());
                // Exact equality is fair here, since the expected number comes from converting the
                // same text.
                EXPECT_EQ(host.record.frequency, ConvertStringToReal(c.frequency));
                EXPECT_EQ(host.record.amplitude, ConvertStringToReal(c.amplitude));
                continue;
            }
            EXPECT_FALSE(accepted);
            ASSERT_EQ(dialogs.Shown().size(), 1u);
            EXPECT_EQ(dialogs.Shown()[0].kind, L"MessageBox");
            const cppstring expected = c.subKey != nullptr ? Substituted(c.key, c.subKey, c.named) : S(c.key);
            EXPECT_EQ(dialogs.Shown()[0].text, expected);
            if (c.named != nullptr)
            {
                // Confirms that the replacement really took place, so the comparison above cannot
                // pass on a sentence without the limit.
                EXPECT_NE(expected.find(c.named), cppstring::npos);
            }
            EXPECT_EQ(host.Focused(), c.field);
            const HeadlessDialog::Control& field = host.Get(c.field);
            // With the whole text selected, typing replaces the refused entry. For an empty field
            // both ends are 0.
            EXPECT_EQ(field.selStart, 0);
            EXPECT_EQ(field.selEnd, int(field.text.size())) << "the whole text selected";
            // Checked only when the frequency was refused. When the amplitude is at fault the
            // typed frequency of 5 is valid, and the test makes no claim about it; the amplitude
            // must still be 1.0 in both situations.
            if (c.field == AO::kFrequencyEditID)
            {
                EXPECT_EQ(host.record.frequency, 1.0) << "a refused frequency is not stored";
            }
            EXPECT_EQ(host.record.amplitude, 1.0);
        }
}

// The first two waveforms ignore some fields, so a record holding values that would otherwise be
// refused must still pass OnOK and come out with the unused ones set to zero.
TEST_F(AnalogOutDialog, OffStoresNoAmplitudeAndNoParametersAndTheLevelNoFrequency)
{
    // Off: the fields disabled, amplitude 0, no parameters, the frequency not checked.
    AnalogOutHost off(Settings(0, 500.0, 3.0, true));
    EXPECT_FALSE(off.Get(AO::kFrequencyEditID).enabled);
    EXPECT_FALSE(off.Get(AO::kAmplitudeEditID).enabled);
    EXPECT_FALSE(off.Get(AO::kCreateParametersCheckID).enabled);
    // The record asks for parameters, but the box is shown unchecked because Off has none to
    // create.
    EXPECT_FALSE(off.Get(AO::kCreateParametersCheckID).active);
    EXPECT_EQ(off.Get(AO::kAmplitudeEditID).text, L"0");
    // 500 is above the limit of 166 and stays visible in the disabled field. OnOK accepts it
    // because Off does not check the frequency.
    EXPECT_EQ(off.Get(AO::kFrequencyEditID).text, L"500");
    {
        ScriptedDialogs dialogs;
        EXPECT_TRUE(off.logic.OnOK());
        EXPECT_TRUE(dialogs.Shown().empty());
    }
    EXPECT_EQ(off.record.amplitude, 0.0);
    EXPECT_FALSE(off.record.createConstant);

    // The steady level: frequency 0, not checked; the amplitude is.
    AnalogOutHost level(Settings(1, 500.0, 3.0, true));
    EXPECT_FALSE(level.Get(AO::kFrequencyEditID).enabled);
    EXPECT_EQ(level.Get(AO::kFrequencyEditID).text, L"0");
    EXPECT_TRUE(level.Get(AO::kAmplitudeEditID).enabled);
    // The frequency shown is 0, below the usual minimum of 0.5, so this passes only because the
    // level skips that check. The amplitude of 3 is within its range and is stored.
    EXPECT_TRUE(level.logic.OnOK());
    EXPECT_EQ(level.record.frequency, 0.0);
    EXPECT_EQ(level.record.amplitude, 3.0);
    EXPECT_TRUE(level.record.createConstant);
}

// Each change of waveform refills the fields from the record and not from what was typed, so
// unsaved numbers are dropped.
TEST_F(AnalogOutDialog, ChangingTheWaveformShowsTheRecordsValuesInPlaceOfTheTypedOnes)
{
    AnalogOutHost host(Settings(6, 5.0, 2.0));
    host.Type(AO::kFrequencyEditID, L"77");
    host.Type(AO::kAmplitudeEditID, L"3.5");
    // 77 and 3.5 were only typed, never stored, so the record's 5 and 2 come back.
    host.Choose(5);
    EXPECT_EQ(host.Get(AO::kFrequencyEditID).text, L"5");
    EXPECT_EQ(host.Get(AO::kAmplitudeEditID).text, L"2");
    host.Choose(0);
    EXPECT_EQ(host.Get(AO::kAmplitudeEditID).text, L"0");
    // Off showed an amplitude of 0 without writing it to the record, so leaving Off brings the 2
    // back and enables the fields again.
    host.Choose(2);
    EXPECT_TRUE(host.Get(AO::kFrequencyEditID).enabled);
    EXPECT_TRUE(host.Get(AO::kCreateParametersCheckID).enabled);
    EXPECT_EQ(host.Get(AO::kAmplitudeEditID).text, L"2");
    EXPECT_TRUE(host.logic.OnOK());
    EXPECT_EQ(host.record.waveForm, 2);
}

// The fields show 12 digits, fewer than a double holds. Reading an untouched field back would turn
// 10/3 into 3.33333333333, so OnOK must keep the stored number when the text has not changed.
TEST_F(AnalogOutDialog, NumbersLeftAsShownKeepTheStoredValueWhole)
{
    const double frequency = 10.0 / 3.0;
    const double amplitude = 1.0 / 7.0;
    AnalogOutHost host(Settings(4, frequency, amplitude));
    EXPECT_EQ(host.Get(AO::kFrequencyEditID).text, ConvertRealToString(frequency, 12, kRealFormatGeneral));
    EXPECT_TRUE(host.logic.OnOK());
    // Compared exactly on purpose: a tolerance would hide the loss of digits this test looks for.
    EXPECT_EQ(host.record.frequency, frequency);
    EXPECT_EQ(host.record.amplitude, amplitude);
}

// --- The view ------------------------------------------------------------------------

TEST_F(AnalogOutDialog, TheViewPlacesItsControlsOn366By172)
{
    AnalogOutSettings settings = Settings(6, 5.0, 2.0);
    LXAnalogOutDlg view(&settings);
    view.show();
    DrainEvents();
    int width = 0, height = 0;
    view.GetFixed().get_size_request(width, height);
    EXPECT_EQ(width, 366);
    EXPECT_EQ(height, 172);
    EXPECT_EQ(view.get_title(), "Analog Out");
    const PlacedControl placed[] = {{AO::kWaveformComboID, 104, 14, 242, 28},
                                    {AO::kFrequencyEditID, 152, 54, 80, 28},
                                    {AO::kFrequencyRangeLabelID, 242, 58, 96, 16},
                                    {AO::kAmplitudeEditID, 152, 94, 80, 28},
                                    {AO::kVoltRangeLabelID, 242, 96, 96, 16},
                                    {AO::kCreateParametersCheckID, 94, 136, 250, 20}};
    for (const PlacedControl& p : placed)
        ExpectPlaced(view, p);
    // Lets Enter in either edit press the window's default button, which the factory test relies
    // on.
    for (int id : {AO::kFrequencyEditID, AO::kAmplitudeEditID})
        EXPECT_TRUE(dynamic_cast<Gtk::Entry*>(FindControl(view, id))->get_activates_default()) << id;
    // The window's default is OK (the focused combo holds the default look).
    EXPECT_EQ(gtk_window_get_default_widget(GTK_WINDOW(view.gobj())), FindControl(view, kDialogOKControl)->gobj());
    const std::vector<Gtk::Widget*> buttons = ButtonRow(view);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0], FindControl(view, kDialogHelpControl));
    EXPECT_EQ(buttons[1], FindControl(view, kDialogCancelControl));
    EXPECT_EQ(buttons[2], FindControl(view, kDialogOKControl));
    // Code 6 matches the seventh text because codes count from 0 and the string keys from 1.
    EXPECT_EQ(ReadText(view, AO::kWaveformComboID), Narrow(S(L"IDSX_ANALOG_WAVE7")));
    // The starting text used on the headless host must not appear in the real window.
    EXPECT_NE(ReadText(view, AO::kFrequencyRangeLabelID), "runtime");
    EXPECT_NE(ReadText(view, AO::kVoltRangeLabelID), "runtime");
    EXPECT_EQ(CutCaptions(view), std::vector<std::string>());
    view.hide();
}

// Drives one session through a refusal and then an acceptance, using Enter both times, to show
// that a refused OK leaves the window open and usable.
TEST_F(AnalogOutDialog, TheFactoryRunsTheViewEnterRunsOKAndARefusalKeepsItOpen)
{
    AnalogOutSettings settings = Settings(6, 5.0, 2.0);
    std::vector<cppstring> messages;
    SetNextDialogViewScript([&](LXDialog& view) {
        Type(view, AO::kFrequencyEditID, "200");
        // Lives inside the script, so the texts are copied out to messages for the checks made
        // after the dialog has closed.
        ScriptedDialogs dialogs;
        PressReturnIn(*FindControl(view, AO::kFrequencyEditID));
        // Lets the events caused by Enter finish before the messages and the focus are examined.
        DrainEvents();
        for (const GShownDialog& shown : dialogs.Shown())
            messages.push_back(shown.text);
        EXPECT_TRUE(view.get_visible()) << "the refusal keeps the dialog";
        bool focused = false;
        OSControlHasFocus(view.GetPlatformWindow(), AO::kFrequencyEditID, &focused);
        EXPECT_TRUE(focused);
        Type(view, AO::kFrequencyEditID, "50");
        Type(view, AO::kAmplitudeEditID, "1.5");
        // The settings start without parameters, so one click turns them on.
        Click(view, AO::kCreateParametersCheckID);
        // No explicit end is needed: with both values valid, Enter runs OK and closes the dialog.
        PressReturnIn(*FindControl(view, AO::kAmplitudeEditID));
    });
    EXPECT_TRUE(OSAnalogOutDialog(&settings));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], Substituted(L"IDSX_ANALOG_OUT_FREQ_TOO_BIG", L"IDSX_ANALOG_OUT_FREQ_TOO_BIG_SUB", L"166"));
    EXPECT_EQ(settings.waveForm, 6);
    EXPECT_EQ(settings.frequency, 50.0);
    EXPECT_EQ(settings.amplitude, 1.5);
    EXPECT_TRUE(settings.createConstant);
    // The main window must not go on counting a dialog that has closed.
    EXPECT_EQ(GetMainWindow()->GetOpenDialogCount(), 0);
}

// Two passes, one ended by Cancel and one by the window manager. In both the factory returns false
// and the typed 9 does not reach the record.
TEST_F(AnalogOutDialog, CancelClosingAndHelpLeaveTheRecord)
{
    std::vector<cppstring> opened;
    // Collects each address that Help asks to open, so the page can be checked at the end.
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    const AnalogOutSettings before = Settings(3, 8.0, 1.0);
    for (bool close : {false, true})
    {
        AnalogOutSettings settings = before;
        SetNextDialogViewScript([&](LXDialog& view) {
            Type(view, AO::kFrequencyEditID, "9");
            Click(view, kDialogHelpControl);
            EXPECT_TRUE(view.get_visible());
            if (close)
                CloseByWindowManager(view);
            else
                EndWithCancel(view);
        });
        EXPECT_FALSE(OSAnalogOutDialog(&settings));
        EXPECT_EQ(settings.waveForm, before.waveForm);
        EXPECT_EQ(settings.frequency, before.frequency);
    }
    // The hook holds a reference to the local list, so it is removed before the test can return,
    // which includes the ASSERT just below.
    SetOpenURLHook(nullptr);
    // Help was clicked once in each pass, which makes two addresses.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(uint32_t(AO::kHelpPage), 89u);
    EXPECT_NE(opened[0].find(GetHelpPagePath(AO::kHelpPage)), cppstring::npos);
}
}   // namespace analog_out_dialog
