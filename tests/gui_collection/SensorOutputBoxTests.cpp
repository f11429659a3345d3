// The questions of the analog-output commands in the main window's message
// boxes: a sensor on the output channel that is not a 10 V one.
#include "tests/coordinator/SensorOutputTestSupport.h"
#include "tests/support/GtkTestSupport.h"

namespace sensor_outputs
{
// The question about the sensor on the output channel, by the sensor there
// and the answer.
TEST_F(SensorOutputs, SwitchingTheOutputOnAsksAboutASensorThatIsNotTenVolt)
{
    struct Case
    {
        const wchar_t* sensor;
        int answer;
        size_t questions;
        const wchar_t* afterwards;
    };
    const Case cases[] = {
        {L"V5", kYes, 1, L"V10"},   // the shipped map's 10 V voltage sensor replaces it
        {L"V5", kNo, 1, L"V5"},
        {L"V10", kYes, 0, L"V10"},  // a 10 V sensor: no question
        {nullptr, kYes, 0, L"-"},   // no sensor: no question
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sensor != nullptr ? ConvertWideToUTF8(c.sensor) : std::string("none"));
        fCoordinator->RemoveAllSensors(fID);
        fSource->SetAnalogOutSettings(AnalogOutSettings());
        fSource->appliedAnalogOutputs.clear();
        if (c.sensor != nullptr)
            Connect(c.sensor, 4);
        ASSERT_EQ(NameOn(4), c.sensor != nullptr ? cppstring(c.sensor) : cppstring(L"-"));
        Answer(Output(2, 5.0, 3.0, false));

        ScriptedDialogs dialogs({kOK, c.answer});
        fCoordinator->UserAnalogOut(fID);

        EXPECT_EQ(CountShown(dialogs, L"GAnalogOutDlg"), 1u);
        EXPECT_EQ(dialogs.Shown().size() - 1, c.questions);
        if (c.questions == 1)
        {
            EXPECT_EQ(dialogs.Shown()[1].text, GetStringByKey(L"IDSX_ANALOG_OUT_ENABLE_WITH_NON_10V_SENSOR_WARNING"));
        }
        EXPECT_EQ(NameOn(4), cppstring(c.afterwards));
        ASSERT_EQ(fSource->appliedAnalogOutputs.size(), 1u) << "the settings are applied once";
        EXPECT_EQ(fSource->appliedAnalogOutputs[0].waveForm, 2);
        EXPECT_EQ(fSource->GetAnalogOutSettings().amplitude, 3.0);
    }
}

TEST_F(AnalogOutputTransfer, AnOtherSensorOnTheOutputChannelIsTakenOnlyAfterNo)
{
    Connect(L"V5", 4);
    OutputSource* offline = Orphan(2, 1.25);
    {
        ScriptedDialogs dialogs({kYes});
        fCoordinator->TransferAnalogOutputs();
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].text, GetStringByKey(L"IDSX_ANALOG_OUT_NON_10V_SENSOR_PLUGIN_WARNING"));
        EXPECT_TRUE(fSource->appliedAnalogOutputs.empty()) << "yes ends the transfer";
    }
    {
        ScriptedDialogs dialogs({kNo});
        fCoordinator->TransferAnalogOutputs();
        EXPECT_EQ(dialogs.Shown().size(), 1u);
        ASSERT_EQ(fSource->appliedAnalogOutputs.size(), 1u);
        EXPECT_EQ(fSource->appliedAnalogOutputs[0].amplitude, 1.25);
    }
    EXPECT_EQ(offline->GetAnalogOutSettings().waveForm, 2);
}

}   // namespace sensor_outputs
