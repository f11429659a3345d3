// The "Calibrate Drop Counter" logic on a headless host holding the view's
// controls, over a scripted device that counts drops: Manual and
// Automatic, the count started and polled at each tick, the OK-enabling
// rule, the result handed back, Cancel, a source without a port or gone,
// and a tick whose lock is missed.
#include "tests/collection/HarnessSupport.h"

#include <cmath>
#include <vector>

#include "core/dialogs/GCalibrateDropCounterDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/windows/GMBLInterface.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GHelpPages.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/LockHolder.h"

namespace drop_counter_dialog_logic
{
using Kind = HeadlessDialog::Kind;
using D = GCalibrateDropCounterDlg;

// Stands in for the view: it owns the controls and the logic, and passes changes to the controls
// on to the logic's handlers as a real window would. The tests act on controls by ID, or call the
// logic directly for ticks, OK, Cancel and Help.
class DropCounterHost : public HeadlessDialog
{
public:
    DropCounterHost()
    {
        AddRadio(D::kManualRadioID, 1, L"Manual");
        AddRadio(D::kAutomaticRadioID, 1, L"Automatic");
        AddHiddenRadio(1);
        Add(D::kDropsPerMLCaptionID, Kind::kLabel, L"Drops / mL:");
        Add(D::kDropsPerMLEntryID, Kind::kEntry);
        // The range includes its last ID. The text is a placeholder that the logic has to
        // overwrite when it opens, which the opening test checks on the first and last label.
        for (int id = D::kInstructionFirstID; id <= D::kInstructionLastID; ++id)
            Add(id, Kind::kLabel, L"runtime");
        Add(D::kVolumeCaptionID, Kind::kLabel, L"Volume (mL):");
        Add(D::kVolumeEntryID, Kind::kEntry);
        Add(D::kStartButtonID, Kind::kButton, L"_Start");
        Add(D::kDropsLabelID, Kind::kLabel, L"Drops:");
        Add(D::kResultLabelID, Kind::kLabel);
        Add(kDialogHelpControl, Kind::kButton);
        Add(kDialogCancelControl, Kind::kButton);
        Add(kDialogOKControl, Kind::kButton);
        // Acts when the radio has become the active one. Without the test, a change that switches
        // it off would run its handler too and undo the other choice.
        OnChange(D::kManualRadioID, [this] {
            if (Get(D::kManualRadioID).active)
                logic.OnManualChosen();
        });
        OnChange(D::kAutomaticRadioID, [this] {
            if (Get(D::kAutomaticRadioID).active)
                logic.OnAutomaticChosen();
        });
        OnChange(D::kStartButtonID, [this] { logic.OnStart(); });
        OnChange(D::kDropsPerMLEntryID, [this] { logic.OnDropsPerMLChanged(); });
        // The volume needs no handler of its own: a display update works out the result again from
        // the count and the volume just typed.
        OnChange(D::kVolumeEntryID, [this] { logic.UpdateDisplay(); });
    }
    // Separate from the constructor so that the controls exist before the logic fills them. The
    // request is passed by pointer and receives the result on OK, so it has to outlive the use of
    // the dialog; the tests keep it in the same scope.
    void Open(SCalibrateDropCounterDlgOptions* request) { logic.Initialize(GetPlatformWindow(), request); }
    bool OKEnabled() { return Get(kDialogOKControl).enabled; }
    // Enter in an entry: OK only while it is enabled.
    bool PressEnter() { return OKEnabled() && logic.OnOK(); }
    GCalibrateDropCounterDlg logic;
};

// Builds the expected label from the string table, as a count put in place of the substitution
// mark, so the tests do not depend on the wording.
cppstring DropsText(const cppstring& n)
{
    return ReplaceAll(GetStringByKey(L"IDSX_DROPS"), GetStringByKey(L"IDSX_DROPS_SUB"), n);
}
cppstring ResultText(const cppstring& n)
{
    return ReplaceAll(GetStringByKey(L"IDSX_DROPSPERML"), GetStringByKey(L"IDSX_DROPS_SUB"), n);
}

// Supplies a device that counts on demand and requests that point at it. The destructor stops a
// calibration still running, so a test that ends early on a failed ASSERT does not leave the count
// going.
class DropCounterDialogLogic : public CollectionHarness
{
protected:
    DropCounterDialogLogic() { TimeBased(0.5, 10.0); }
    ~DropCounterDialogLogic() override { Coordinator()->StopDropCounterCalibration(); }
    ScriptedSource* AddCounting()
    {
        ScriptedSource* source = AddSource();
        // Set before the sensor is added. The sensor goes on channel 2, the same channel that
        // Request asks for, so the two have to change together.
        source->Device()->countsEvents = true;
        AddSensor(source, L"QSB", 2, Constant(0.0));
        return source;
    }
    // The device counts so many drops; returns once the handler took them.
    bool Drops(ScriptedSource* source, int32_t count)
    {
        ScriptedDevice* device = source->Device();
        // The target is worked out before the drops are made due: with 4 taken and 5 to come it is
        // 9. Read afterwards, the total could already include some of the new drops, and the wait
        // would be for a number that is never reached.
        const int32_t taken = device->countsTaken.load() + count;
        device->countsDue += count;
        return WaitFor([&] { return device->countsTaken.load() == taken; });
    }
    SCalibrateDropCounterDlgOptions Request(GMBLSource* source, double k1)
    {
        SCalibrateDropCounterDlgOptions r;
        r.dropsPerUnit = k1;
        r.source = source;
        r.channel = 2;
        return r;
    }
};

TEST_F(DropCounterDialogLogic, OpeningShowsManualWithThePresentDropsPerML)
{
    ScriptedSource* source = AddCounting();
    struct Case
    {
        double k1;
        const wchar_t* text;
        bool ok;
    };
    // A stored value is shown with two decimals, so 12.5 becomes 12.50. A stored 0 is shown as
    // 0.00 but leaves OK disabled.
    for (const Case& c : {Case{12.5, L"12.50", true}, Case{0.0, L"0.00", false}})
    {
        SCOPED_TRACE(c.text);
        DropCounterHost host;
        SCalibrateDropCounterDlgOptions request = Request(source, c.k1);
        host.Open(&request);
        EXPECT_TRUE(host.Get(D::kManualRadioID).active);
        EXPECT_EQ(host.Get(D::kDropsPerMLEntryID).text, c.text);
        EXPECT_TRUE(host.Get(D::kDropsPerMLEntryID).enabled);
        EXPECT_EQ(host.Get(D::kVolumeEntryID).text, L"0.00");
        EXPECT_FALSE(host.Get(D::kVolumeEntryID).enabled);
        EXPECT_FALSE(host.Get(D::kStartButtonID).enabled);
        EXPECT_TRUE(host.Get(D::kAutomaticRadioID).enabled);
        EXPECT_EQ(host.Get(D::kInstructionFirstID).text, GetStringByKey(L"IDSX_CALIBDROP_0"));
        EXPECT_EQ(host.Get(D::kInstructionLastID).text, GetStringByKey(L"IDSX_CALIBDROP_4"));
        EXPECT_FALSE(host.Get(D::kInstructionFirstID).enabled);
        EXPECT_EQ(host.OKEnabled(), c.ok);
        // OK never keeps 0: the coordinator divides by it.
        EXPECT_EQ(host.logic.OnOK(), c.ok);
        // Holds in both cases: 12.5 is handed back unchanged, and for 0 the refused OK leaves the
        // request as it was.
        EXPECT_EQ(request.dropsPerUnit, c.k1);
    }
}

TEST_F(DropCounterDialogLogic, CountedDropsOverTheVolumeGiveTheDropsPerML)
{
    ScriptedSource* source = AddCounting();
    struct Case
    {
        int32_t drops;
        const wchar_t* volume;
        const wchar_t* result;
        bool ok;
    };
    // 37 drops over 2 mL give 18.50 and 41 give 20.50. An empty, zero or negative volume shows
    // 0.00 instead of dividing, and no drops over 2 mL is also 0.00; none of these may be
    // accepted.
    const Case cases[] = {
        {37, L"2", L"18.50", true}, {41, L"2", L"20.50", true}, {37, L"", L"0.00", false},
        {37, L"0", L"0.00", false}, {37, L"-1", L"0.00", false}, {0, L"2", L"0.00", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.drops << " drops, volume " << ConvertWideToUTF8(c.volume));
        DropCounterHost host;
        SCalibrateDropCounterDlgOptions request = Request(source, 12.5);
        host.Open(&request);
        host.UserClick(D::kAutomaticRadioID);
        // Choosing Automatic empties the volume, which showed 0.00 in Manual, so the user has to
        // enter one. OK stays disabled until there is both a count and a volume.
        EXPECT_EQ(host.Get(D::kVolumeEntryID).text, L"");
        EXPECT_TRUE(host.Get(D::kVolumeEntryID).enabled);
        EXPECT_TRUE(host.Get(D::kStartButtonID).enabled);
        EXPECT_FALSE(host.Get(D::kDropsPerMLEntryID).enabled);
        EXPECT_FALSE(host.OKEnabled());
        EXPECT_EQ(host.Get(D::kDropsLabelID).text, DropsText(L"0"));
        EXPECT_EQ(host.Get(D::kResultLabelID).text, ResultText(L"0.00"));

        host.UserClick(D::kStartButtonID);
        EXPECT_FALSE(host.Get(D::kStartButtonID).enabled);
        EXPECT_TRUE(Coordinator()->IsDropCounterCalibrating());
        // Start moves the focus to the volume, the next thing the user has to fill in.
        EXPECT_EQ(host.focused, int(D::kVolumeEntryID));
        if (c.drops > 0)
        {
            ASSERT_TRUE(Drops(source, c.drops));
        }
        // The test calls the tick itself instead of waiting for the timer. The tick brings the
        // handler's count into the logic, and typing the volume then updates the result.
        host.logic.OnTimer();
        host.UserType(D::kVolumeEntryID, c.volume);
        EXPECT_EQ(host.Get(D::kDropsLabelID).text, DropsText(ConvertLongToString(c.drops)));
        EXPECT_EQ(host.Get(D::kResultLabelID).text, ResultText(c.result));
        EXPECT_EQ(host.OKEnabled(), c.ok);
        EXPECT_EQ(host.PressEnter(), c.ok);
        if (c.ok)
        {
            // The request gets the full quotient, not the text shown: 37 / 2.0 is 18.5. Accepting
            // also ends the calibration, before any Cancel.
            EXPECT_DOUBLE_EQ(request.dropsPerUnit, c.drops / 2.0);
            EXPECT_FALSE(Coordinator()->IsDropCounterCalibrating());
        }
        else
        {
            EXPECT_EQ(request.dropsPerUnit, 12.5);
        }
        // Runs after an accepted OK as well, so Cancel has to cope with a count that has already
        // stopped. Either way neither the calibration nor the collecting flag may remain set.
        host.logic.OnCancel();
        EXPECT_FALSE(Coordinator()->IsDropCounterCalibrating());
        EXPECT_FALSE(Coordinator()->GetCollectingFlag());
    }
}

TEST_F(DropCounterDialogLogic, ManualWhileCountingStopsAndResetsTheCount)
{
    ScriptedSource* source = AddCounting();
    DropCounterHost host;
    SCalibrateDropCounterDlgOptions request = Request(source, 12.5);
    host.Open(&request);
    host.UserClick(D::kAutomaticRadioID);
    host.UserClick(D::kStartButtonID);
    ASSERT_TRUE(Drops(source, 5));
    host.logic.OnTimer();
    // Shows that the tick had really taken the drops, so the 0 after the switch to Manual is a
    // reset and not a count that never began.
    EXPECT_EQ(host.logic.GetDropCount(), 5u);
    host.UserClick(D::kManualRadioID);
    EXPECT_FALSE(Coordinator()->IsDropCounterCalibrating());
    EXPECT_FALSE(host.logic.GetTimer().IsRunning());
    EXPECT_EQ(host.logic.GetDropCount(), 0u);
    EXPECT_EQ(host.Get(D::kVolumeEntryID).text, L"");
    EXPECT_FALSE(host.Get(D::kVolumeEntryID).enabled);
    EXPECT_TRUE(host.Get(D::kDropsPerMLEntryID).enabled);
    // OK follows the manual entry again, which holds the 12.5 from opening, and no longer the
    // unfinished count.
    EXPECT_TRUE(host.OKEnabled());
}

TEST_F(DropCounterDialogLogic, OnlyAFinitePositiveManualValueEnablesOK)
{
    ScriptedSource* source = AddCounting();
    DropCounterHost host;
    SCalibrateDropCounterDlgOptions request = Request(source, 12.5);
    host.Open(&request);
    struct Case
    {
        const wchar_t* text;
        bool ok;
    };
    // The refused texts come first and the accepted ones last, on one open dialog. OK can thus
    // succeed twice, and the request ends with 25, the last accepted value.
    for (const Case& c : {Case{L"abc", false}, Case{L"-1", false}, Case{L"0", false}, Case{L"inf", false},
                          Case{L"12.5", true}, Case{L"25", true}})
    {
        host.UserType(D::kDropsPerMLEntryID, c.text);
        EXPECT_EQ(host.OKEnabled(), c.ok) << ConvertWideToUTF8(c.text);
        EXPECT_EQ(host.PressEnter(), c.ok) << ConvertWideToUTF8(c.text);
    }
    EXPECT_EQ(request.dropsPerUnit, 25.0);
}

TEST_F(DropCounterDialogLogic, CancelWhileCountingStopsTheCountAndKeepsTheRecord)
{
    ScriptedSource* source = AddCounting();
    {
        DropCounterHost host;
        SCalibrateDropCounterDlgOptions request = Request(source, 12.5);
        host.Open(&request);
        host.UserClick(D::kAutomaticRadioID);
        host.UserClick(D::kStartButtonID);
        ASSERT_TRUE(Drops(source, 3));
        host.logic.OnTimer();
        // With 3 drops and 1 mL there is a valid result of 3.00 to accept, so the 12.5 checked
        // below shows that Cancel discards it.
        host.UserType(D::kVolumeEntryID, L"1");
        host.logic.OnCancel();
        EXPECT_EQ(request.dropsPerUnit, 12.5);
        EXPECT_FALSE(Coordinator()->IsDropCounterCalibrating());
        EXPECT_FALSE(Coordinator()->GetCollectingFlag());
    }
    // Closing the window: the logic's end stops the count too.
    {
        DropCounterHost host;
        SCalibrateDropCounterDlgOptions request = Request(source, 12.5);
        host.Open(&request);
        host.UserClick(D::kAutomaticRadioID);
        host.UserClick(D::kStartButtonID);
        EXPECT_TRUE(Coordinator()->IsDropCounterCalibrating());
    }
    EXPECT_FALSE(Coordinator()->IsDropCounterCalibrating());
    EXPECT_FALSE(source->IsCollecting());
}

TEST_F(DropCounterDialogLogic, ASourceWithoutAPortOrGoneLeavesOnlyManual)
{
    auto* offline = new ScriptedSource(kStdTypeSourceMBLTessora, Server());
    Server()->AddSource(offline);
    {
        DropCounterHost host;
        SCalibrateDropCounterDlgOptions request = Request(offline, 12.5);
        host.Open(&request);
        EXPECT_FALSE(host.Get(D::kAutomaticRadioID).enabled);
        EXPECT_FALSE(host.Get(D::kStartButtonID).enabled);
        EXPECT_FALSE(host.Get(D::kVolumeEntryID).enabled);
        EXPECT_TRUE(host.Get(D::kDropsPerMLEntryID).enabled);
        // Manual entry needs no device, so the 12.5 from the request can still be accepted.
        EXPECT_TRUE(host.PressEnter());
    }
    // A source gone while the dialog is open: looked up by its ID, never
    // through the request's stale pointer.
    ScriptedSource* source = AddCounting();
    auto* unplugged = new ScriptedSource(kStdTypeSourceMBLTessora, Server());
    Server()->AddSource(unplugged);
    DropCounterHost host;
    SCalibrateDropCounterDlgOptions request = Request(unplugged, 12.5);
    request.source = unplugged;
    host.Open(&request);
    Server()->DeleteChildByID(unplugged->GetID());
    // This source has a port and a counting device. If the logic followed the pointer, Automatic
    // would be enabled and the checks below would fail.
    request.source = source;   // a stale pointer would now reach another source
    // Both ways in which the logic meets the source again are tried, setting the controls and a
    // tick, and each has to cope with an ID that no longer finds anything.
    host.logic.EnableControls();
    host.logic.OnTimer();
    EXPECT_FALSE(host.Get(D::kAutomaticRadioID).enabled);
    EXPECT_FALSE(host.Get(D::kStartButtonID).enabled);
    host.UserClick(D::kManualRadioID);
    EXPECT_TRUE(host.PressEnter());
    EXPECT_FALSE(Coordinator()->IsDropCounterCalibrating());
}

TEST_F(DropCounterDialogLogic, ATickWhoseLockIsMissedCountsTheDropsLater)
{
    ScriptedSource* source = AddCounting();
    DropCounterHost host;
    SCalibrateDropCounterDlgOptions request = Request(source, 12.5);
    host.Open(&request);
    host.UserClick(D::kAutomaticRadioID);
    host.UserClick(D::kStartButtonID);
    ASSERT_TRUE(Drops(source, 4));
    GMBLCollectHandler* handler = source->GetCollectHandler();
    ASSERT_NE(handler, nullptr);
    {
        // Keeps the handler's shared data locked for this block, so the tick cannot read the
        // drops. It has to return with the count unchanged; the lock is released at the closing
        // brace.
        LockHolder held([handler] { return handler->LockSharedData(1000); }, [handler] { handler->UnlockSharedData(); });
        ASSERT_TRUE(held.Locked());
        host.logic.OnTimer();
        EXPECT_EQ(host.logic.GetDropCount(), 0u) << "nothing while the lists are held";
    }
    host.logic.OnTimer();
    // The 4 drops stayed with the handler while it was locked, and the next tick picks them all
    // up. A missed tick delays the count but loses nothing.
    EXPECT_EQ(host.logic.GetDropCount(), 4u);
    host.logic.OnCancel();
}

TEST_F(DropCounterDialogLogic, HelpOpensPage119)
{
    std::vector<cppstring> opened;
    // The hook records the address instead of opening a browser. It refers to the local vector, so
    // it is removed before the ASSERT below, which could leave the function and its locals behind.
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    ScriptedSource* source = AddCounting();
    DropCounterHost host;
    SCalibrateDropCounterDlgOptions request = Request(source, 12.5);
    host.Open(&request);
    host.logic.OnHelp();
    SetOpenURLHook(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    const cppstring path = GetHelpPagePath(119);
    // Compares just the file name, so the folder or address in front of it does not matter.
    // Without a slash, rfind gives npos, adding 1 wraps to 0, and the whole path is used.
    EXPECT_NE(opened[0].find(path.substr(path.rfind(L'/') + 1)), cppstring::npos);
}
}   // namespace drop_counter_dialog_logic
