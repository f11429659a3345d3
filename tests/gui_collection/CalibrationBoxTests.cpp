// Calibrating a smart sensor whose memory the calibration dialog changed:
// the write is confirmed in the main window's message box first.
#include <cstring>

#include "tests/coordinator/SensorOutputTestSupport.h"
#include "tests/support/GtkTestSupport.h"

namespace sensor_outputs
{
using CalibrationBoxes = sensor_connect::SensorConnect;

TEST_F(CalibrationBoxes, ARefusedOrFailedMemoryWriteLeavesTheSensorAsItWas)
{
    // Button 1 refuses the write and button 0 lets it go ahead. Both rounds must end with the same
    // untouched sensor.
    struct Case
    {
        const char* what;
        int answer;   // the button of the write question
    };
    const Case cases[] = {{"write refused", 1}, {"write failed on the device", 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each round connects a new sensor, so nothing the round before did to the record or the
        // calibrations can carry over. The pointer in volts is valid for its own round only.
        fCoordinator->RemoveAllSensors(fID);
        fSource->Device()->channels[1].autoID = 1;
        Connect(L"V5", 1, 1);
        GMBLSensor* volts = On(1);
        ASSERT_NE(volts, nullptr);
        // A copy by value, compared byte for byte at the end; a reference would follow any change
        // and prove nothing.
        const DDSRecord before = volts->smartRecord;
        fDocument->SetModified(false);
        // Plays the person's edits while the dialog is open: a new name in the sensor's record and
        // a calibration copied from the first, appended and selected. With one calibration in the
        // list the new size is 2 and the selected index 1.
        SetCalibrateDialogEditor([](SCalibrateDlgOptions* request) {
            request->ddsRecord.SensorNumber = 1;
            std::strcpy(request->ddsRecord.SensorLongName, "Bench voltage");
            CalibrationRecord made = request->calibrations.front();
            made.IDName = L"V5_USER";
            made.Coefficients = {1.0, 2.0};
            request->calibrations.push_back(made);
            request->currentCalibration = int32_t(request->calibrations.size()) - 1;
            request->calibrationChanged = true;
        });
        // The answers are used in order: OK for the calibration dialog, then the case's button for
        // the write question.
        ScriptedDialogs dialogs({kOK, c.answer});
        GMBLBrain::ChannelPair pair{fID, 1};
        MessageToID(kStdTypeMBLBrain, kMsgCalibrateSensor, &pair);
        // Removed before the first ASSERT that follows, so that an early return cannot leave the
        // editor installed for a later test.
        SetCalibrateDialogEditor(nullptr);

        // Entry 0 is the calibration dialog and entry 1 the question. More may follow, so the
        // count is a lower bound.
        ASSERT_GE(dialogs.Shown().size(), 2u);
        EXPECT_EQ(dialogs.Shown()[1].title, GetStringByKey(L"IDSX_BURN_SENSOR_MEMORY_TITLE"));
        EXPECT_EQ(volts->GetCalibrationIDName(), L"V5_V");
        EXPECT_EQ(std::memcmp(volts->smartRecord.Bytes(), before.Bytes(), DDSRecord::kSize), 0);
        EXPECT_FALSE(fDocument->IsModified());
    }
}
}   // namespace sensor_outputs
