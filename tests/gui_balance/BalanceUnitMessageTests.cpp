// The message box of a balance that the unit steps do not bring to the
// sensor's units, over the scripted line device.
#include "tests/balance/BalanceTestSupport.h"

#include <mutex>

#include "core/sensors/GMBLSensor.h"

namespace balance_unit_message_tests
{
// Changes the calibration of a sensor on a scripted balance that starts at unit 0, then compares
// the commands sent, the unit reached and the dialogs shown. The fixture adds nothing to
// BalanceTest but a suite name of its own.
class BalanceUnitMessage : public BalanceTest
{
};

TEST_F(BalanceUnitMessage, UnitsNotReachedAreToldOnce)
{
    struct Case
    {
        const char* name;
        std::string steps;   // IDSX_OHAUS_MAX_NUM_UNITS
        const wchar_t* calibration;
        std::vector<std::string> commands;
        size_t endUnit;
        size_t messages;
    };
    // A step that sends a unit command is followed by another P, so n steps give 1 + 2n commands:
    // two steps give five, and the four steps that reach unit 3 give nine, with four of the eight
    // allowed steps unused.
    const Case cases[] = {
        {"M = 0, units differ: no step, the message", "0", L"OHAUS_OZ", {"P"}, 0, 1},
        {"M negative: taken as 0", "-3", L"OHAUS_OZ", {"P"}, 0, 1},
        {"M too small: two steps, the message", "2", L"OHAUS_LB", {"P", "0M", "P", "1M", "P"}, 1, 1},
        {"M enough: no message", "8", L"OHAUS_LB", {"P", "0M", "P", "1M", "P", "2M", "P", "3M", "P"}, 3, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedSupportSetting setting("IDSX_OHAUS_MAX_NUM_UNITS", c.steps);
        fBalance->unit = 0;
        ASSERT_NE(Connect(), nullptr);
        GMBLSensor* sensor = AddSensor();
        ASSERT_NE(sensor, nullptr);
        // Connecting and adding the sensor may already have sent commands; clearing here leaves
        // those of the calibration change alone to compare.
        fBalance->ClearCommands();
        CalibrationRecord record;
        ASSERT_TRUE(sensor->GetCalibrationByName(c.calibration, &record));
        ScriptedDialogs dialogs;
        sensor->ChangeCalibration(record, true, false);
        EXPECT_EQ(fBalance->CommandTexts(), c.commands);
        EXPECT_EQ(fBalance->unit, c.endUnit);
        size_t messages = 0;
        for (const GShownDialog& shown : dialogs.Shown())
            if (shown.kind == L"MessageBox" && shown.text == GetStringByKey(L"IDSX_OHAUS_UNIT_NOT_FOUND_MESSAGE"))
                ++messages;
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(dialogs.Shown().size(), c.messages) << "no other dialog";
        CalibrationRecord now;
        ASSERT_TRUE(sensor->GetCalibrationRecord(&now));
        EXPECT_EQ(now.NumPlaces, 2) << "the places are stored also when the units were not found";
        Coordinator()->DeleteAllSensors();
        Server()->DeleteAllSources();
        // The next pass connects again, so the fixture's pointer must not outlive the deleted
        // sources.
        fSource = nullptr;
    }
}
}
