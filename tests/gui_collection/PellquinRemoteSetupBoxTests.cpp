// The message boxes of the motion detector's remote setup: each check of
// the settings and the batteries that refuses says why, the trigger only
// warns, and a setup the detector does not take is told once.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "core/devices/GMBLPellquinSource.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessages.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/usb/PellquinSourceTestSupport.h"

namespace pellquin_source
{
// Keeps the order of the boxes and leaves out other kinds of dialog, such as the remote setup
// dialog itself, so a test can compare the messages alone.
std::vector<cppstring> BoxTexts(const std::vector<GShownDialog>& shown)
{
    std::vector<cppstring> texts;
    for (const GShownDialog& dialog : shown)
        if (dialog.kind == L"MessageBox")
            texts.push_back(dialog.text);
    return texts;
}

// Each failing check shows its message and refuses; the trigger only warns.
TEST_F(PellquinSources, TheRemoteSetupChecksTheSettingsAndTheBatteries)
{
    GMBLPellquinSource* source = Connected();
    ASSERT_NE(source, nullptr);
    // The inner call fills in the number asked for and the outer one the limit. Were a placeholder
    // missing from the text, the replacement would do nothing; the two ASSERTs before the loop
    // rule that out.
    const cppstring tooMany = ReplaceAll(ReplaceAll(S(L"IDSX_TOO_MANY_REMOTE_POINTS_PELLQUIN"),
                                                    S(L"IDSX_TOO_MANY_REMOTE_POINTS_TOTAL"), L"513"),
                                         S(L"IDSX_TOO_MANY_REMOTE_POINTS_MAX"), L"512");
    struct Case
    {
        const char* what;
        int32_t mode;
        double deltaT;
        uint32_t samples;
        uint8_t status;
        bool statusFails;
        bool trigger;
        bool ok;
        cppstring message;   // empty: none
    };
    // The limits are tested on both sides: 0.02 s passes and 0.0199 s does not, 512 samples pass
    // and 513 do not. Status 0x13 has neither 0x04 nor 0x08 set, so it passes, while either bit
    // alone refuses. A status that cannot be read refuses without a message, and an enabled
    // trigger gives a message but still passes.
    const Case cases[] = {
        {"events mode", kCollectModeEventsWithEntry, 0.05, 100, 0, false, false, false, S(L"IDSX_COLLECT_NOT_TIME_BASED")},
        {"0.02 s passes", kCollectModeTimeBased, 0.02, 100, 0, false, false, true, L""},
        {"0.0199 s too fast", kCollectModeTimeBased, 0.0199, 100, 0, false, false, false,
         S(L"IDSX_PELLQUIN_REMOTE_TOO_FAST")},
        {"512 samples pass", kCollectModeTimeBased, 0.05, 512, 0, false, false, true, L""},
        {"513 samples", kCollectModeTimeBased, 0.05, 513, 0, false, false, false, tooMany},
        {"battery bit 0x04", kCollectModeTimeBased, 0.05, 100, 0x04, false, false, false,
         S(L"IDSX_PUT_BATTERIES_IN_PELLQUIN_BEFORE_REMOTE_DATA_COLLECTION")},
        {"battery bit 0x08", kCollectModeTimeBased, 0.05, 100, 0x08, false, false, false,
         S(L"IDSX_PUT_BATTERIES_IN_PELLQUIN_BEFORE_REMOTE_DATA_COLLECTION")},
        {"other status bits", kCollectModeTimeBased, 0.05, 100, 0x13, false, false, true, L""},
        {"status fails", kCollectModeTimeBased, 0.05, 100, 0, true, false, false, L""},
        {"trigger enabled", kCollectModeTimeBased, 0.05, 100, 0, false, true, true, S(L"IDSX_CANT_DO_REMOTE_TRIGGER")},
    };
    ASSERT_NE(tooMany.find(L"513"), cppstring::npos);
    ASSERT_NE(tooMany.find(L"512"), cppstring::npos);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Every setting is written in each round, so a case differs from a passing one only in
        // what its row says.
        Record().UserCollectMode = c.mode;
        Record().DeltaT = c.deltaT;
        Record().NumSamples = c.samples;
        Record().TriggerEnabled = c.trigger;
        ASSERT_EQ(DravioSim_SetFirmware(kVendor, kDetector, kDetectorPath, c.status, 1.0), 0);
        // Command 16 reads the status. The failure is switched off as well as on, or the trigger
        // case, which comes after the failing one, would be refused too.
        ASSERT_EQ(DravioSim_SetCommandFails(kVendor, kDetector, kDetectorPath, 16, c.statusFails ? 1 : 0), 0);
        ScriptedDialogs dialogs;
        EXPECT_EQ(source->IsRemoteSetupOK(), c.ok);
        // The whole list is compared, so a second message fails the test as well as a wrong one.
        EXPECT_EQ(BoxTexts(dialogs.Shown()),
                  c.message.empty() ? std::vector<cppstring>{} : std::vector<cppstring>{c.message});
    }
}

// Through the coordinator's command: the dialog confirmed, the detector
// refusing the logging mode; the error is told once and the source stays.
TEST_F(PellquinSources, ASetupTheDetectorRefusesIsToldOnce)
{
    GMBLPellquinSource* source = Connected();
    ASSERT_NE(source, nullptr);
    Record().UserCollectMode = kCollectModeTimeBased;
    // 0.05 s and 100 samples are within the limits and the trigger is off, so no check refuses or
    // warns. The one error left is that of command 26, made to fail below.
    Record().DeltaT = 0.05;
    Record().NumSamples = 100;
    Record().TriggerEnabled = false;
    ASSERT_EQ(DravioSim_SetCommandFails(kVendor, kDetector, kDetectorPath, 26, 1), 0);
    uint32_t id = source->GetID();
    ScriptedDialogs dialogs;
    MessageToID(kStdTypeMBLBrain, kMsgRemoteSetup, &id);
    // The status is read first, then the logging mode is sent. Nothing may follow the refused
    // command, neither a second try nor the rest of the setup.
    EXPECT_EQ(Commands(), (std::vector<std::string>{"16", "26:1,0"}));
    ASSERT_FALSE(dialogs.Shown().empty());
    EXPECT_EQ(dialogs.Shown()[0].kind, L"GPellquinRemoteSetupDlg");
    // The list holds exactly one text, so an error reported both by the source and by its caller
    // would fail here.
    EXPECT_EQ(BoxTexts(dialogs.Shown()), std::vector<cppstring>{S(L"IDSX_REMOTE_SETUP_ERROR")});
    EXPECT_TRUE(source->IsConnected());
}
}
