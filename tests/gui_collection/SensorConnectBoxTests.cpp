// The questions asked when a sensor is put on a channel, in the main
// window's message boxes: an unsupported sensor, a running analog output and
// a range switched on the sensor.
#include "tests/coordinator/SensorConnectTestSupport.h"
#include "tests/support/GtkTestSupport.h"

namespace sensor_connect
{
// A repeat is silent only while the same channel and sensor were the last ones reported. GPS_LAT
// on channel 1 is told, then silent, but after the box for channel 2 it is told on channel 1 once
// more.
TEST_F(SensorConnect, AnUnsupportedSensorIsToldOncePerChannelAndSensorAndNeverConnected)
{
    // QSX-FS and GPS_LAT are not made for this kind of interface.
    struct Step
    {
        int32_t channel;
        const wchar_t* name;
        bool told;
    };
    const Step steps[] = {
        {1, L"QSX-FS", true},   {1, L"QSX-FS", false}, {1, L"GPS_LAT", true}, {1, L"GPS_LAT", false},
        {2, L"GPS_LAT", true},  {1, L"GPS_LAT", true}, {1, L"GPS_LAT", false},
    };
    // Channel 1 keeps reporting the ID that is passed to Connect, so the sensor still looks
    // plugged in after the box. Code that waited for it to be removed would ask again and break
    // the count below.
    fSource->Device()->channels[1].autoID = 100;
    ScriptedDialogs dialogs;
    // One dialog script spans all steps, so each step checks how far the total grew, by one or by
    // nothing, and not the total itself.
    size_t shown = 0;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(ConvertWideToUTF8(step.name) + " on " + std::to_string(step.channel));
        Connect(step.name, step.channel, 100);
        ASSERT_EQ(dialogs.Shown().size(), shown + (step.told ? 1 : 0))
            << "one box, not a loop waiting for the sensor to go";
        if (step.told)
        {
            const GShownDialog& box = dialogs.Shown().back();
            EXPECT_EQ(box.kind, L"MessageBox");
            EXPECT_NE(box.text.find(GetSensorDisplayName(step.name)), cppstring::npos) << box.text;
            EXPECT_NE(box.text.find(fSource->GetSourceDescription(false)), cppstring::npos) << box.text;
            // A percent sign left in the text would mean that a placeholder was not filled in.
            EXPECT_EQ(box.text.find(L"%"), cppstring::npos) << box.text;
        }
        shown = dialogs.Shown().size();
        EXPECT_EQ(NameOn(step.channel), L"-");
    }
    EXPECT_TRUE(fCoordinator->GetSensorList().empty());
}

// The question needs three things at once: an output that is running, a sensor on channel 4 and a
// sensor that is not a 10 V one. The last three cases each take one of them away, and the output
// must then stay as it was.
TEST_F(SensorConnect, ARunningAnalogOutputOnTheChannelMayBeSwitchedOffAndTheSensorIsConnectedAnyway)
{
    struct Case
    {
        const char* what;
        int32_t channel;
        int32_t waveForm;
        const wchar_t* sensor;
        int answer;
        bool asked;
        int32_t waveAfter;
    };
    const Case cases[] = {
        {"5 V sensor, Yes", 4, 2, L"TMP", kYes, true, 0},
        {"5 V sensor, No", 4, 2, L"TMP", kNo, true, 2},
        {"10 V sensor", 4, 2, L"V10", kYes, false, 2},
        {"output off", 4, 0, L"TMP", kYes, false, 0},
        {"another channel", 1, 2, L"TMP", kYes, false, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The settings are applied anew for each case because a Yes sets the wave form to 0. The
        // frequency and amplitude are there to show that switching off changes nothing else.
        GMBLSource::AnalogOutSettings settings;
        settings.waveForm = c.waveForm;
        settings.frequency = 3.0;
        settings.amplitude = 1.5;
        fSource->SetAnalogOutSettings(settings);
        ScriptedDialogs dialogs({c.answer});
        Connect(c.sensor, c.channel);
        ASSERT_EQ(dialogs.Shown().size(), c.asked ? 1u : 0u);
        if (c.asked)
        {
            EXPECT_EQ(dialogs.Shown()[0].text, S(L"IDSX_ANALOG_OUT_NON_10V_SENSOR_PLUGIN_WARNING"));
        }
        EXPECT_EQ(fSource->GetAnalogOutSettings().waveForm, c.waveAfter);
        EXPECT_DOUBLE_EQ(fSource->GetAnalogOutSettings().frequency, 3.0) << "the other settings stay";
        EXPECT_DOUBLE_EQ(fSource->GetAnalogOutSettings().amplitude, 1.5);
        EXPECT_EQ(NameOn(c.channel), c.sensor);
        // The channel is emptied so that the next case does not meet this case's sensor on it.
        fCoordinator->RemoveSensorFromChannel(fID, c.channel, false, false);
    }
}

TEST_F(SensorRange, OKWithTheSwitchStillMovedAsksAgainUntilItIsBack)
{
    GMBLSensor* sensor = On(1);
    ASSERT_NE(sensor, nullptr);
    ASSERT_EQ(sensor->GetCalibrationIDValue(), 30);
    fSource->Device()->channels[1].autoID = 31;
    std::vector<GShownDialog> shown;
    // A hook is used instead of a fixed list of answers because the device has to change while a
    // box is open.
    SetDialogAnswerHook([&](const GShownDialog& dialog) {
        shown.push_back(dialog);
        // The dialog is already counted here, so this is true during the second box. The first OK
        // leaves the channel at 31 and brings the question back; the second finds 30, the sensor's
        // own calibration ID, and the asking ends.
        if (shown.size() == 2)
            fSource->Device()->channels[1].autoID = 30;   // the switch goes back
        return 0;                                         // OK
    });
    Connect(L"RNG", 1, 31);
    ASSERT_EQ(shown.size(), 2u) << "asked again while the switch stayed on the new range";
    EXPECT_EQ(shown[0].title, S(L"IDSX_CHANGE_SENSOR_SETTING"));
    EXPECT_EQ(shown[0].buttons, std::vector<cppstring>({S(L"IDSX_OK"), S(L"IDSX_USE_SENSOR_SETTING")}));
    const cppstring& text = shown[0].text;
    EXPECT_NE(text.find(L"\"high\""), cppstring::npos) << text;
    EXPECT_NE(text.find(L"\"low\""), cppstring::npos) << text;
    EXPECT_NE(text.find(L"Range Force Sensor"), cppstring::npos) << text;
    EXPECT_NE(text.find(L"CH 1"), cppstring::npos) << "the channel's name in the place" << text;
    // The same pointer shows that the sensor was kept and not replaced by an equal one.
    EXPECT_EQ(On(1), sensor) << "the sensor stays";
    EXPECT_EQ(sensor->GetCalibrationIDValue(), 30);
}

TEST_F(SensorRange, TheSensorsSettingReplacesTheSensorAndRescalesItsColumn)
{
    const uint32_t columnID = fCoordinator->GetColumnIDForChannel(fID, 1);
    GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
    ASSERT_NE(latest, nullptr);
    ASSERT_NE(latest->GetColumn(columnID), nullptr);
    RangeListener listener;
    // The listener has to be registered before Connect, which is where the range change is sent
    // out.
    latest->GetColumn(columnID)->AddBroadcastTo(listener.GetID());
    // By its ID: the new sensor may take the freed one's address.
    ASSERT_NE(On(1), nullptr);
    const uint32_t before = On(1)->GetID();
    fSource->Device()->channels[1].autoID = 31;
    // Answer 1 is the second button, the one that uses the sensor's setting; answer 0 would be OK.
    ScriptedDialogs dialogs({1});
    Connect(L"RNG", 1, 31);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    GMBLSensor* after = On(1);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after->GetID(), before);
    EXPECT_EQ(FindObjectByID(before), nullptr) << "the replaced sensor is gone";
    EXPECT_EQ(after->GetCalibrationIDValue(), 31);
    EXPECT_EQ(after->autoIDValue, 31);
    // The change must be announced once, with both ranges, from -10..10 to -50..50, and with the
    // ID of the column that belonged to the channel before the switch.
    ASSERT_EQ(listener.changes.size(), 1u);
    const GMBLBrain::SensorRangeChangeRecord& change = listener.changes[0];
    EXPECT_DOUBLE_EQ(change.oldMin, -10.0);
    EXPECT_DOUBLE_EQ(change.oldMax, 10.0);
    EXPECT_DOUBLE_EQ(change.newMin, -50.0);
    EXPECT_DOUBLE_EQ(change.newMax, 50.0);
    EXPECT_EQ(uint32_t(change.columnID), columnID);
    EXPECT_EQ(fCoordinator->GetSensorList().size(), 1u);
}
}   // namespace sensor_connect
