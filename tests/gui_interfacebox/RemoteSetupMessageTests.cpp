// The remote set-up of a thermistor calibrated in Kelvin: the box logs in
// Celsius, and the user is told so in a message box over the main window.
#include <gtest/gtest.h>

#include "core/interfacebox/GTessoraCommon.h"
#include "tests/interfacebox/InterfaceBoxTestSupport.h"
#include "tests/support/GtkTestSupport.h"

namespace
{
testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new GtkSuiteEnvironment());

TEST(InterfaceBoxRemoteSetup, AThermistorInKelvinIsToldThenSetUpInCelsius)
{
    auto sensor = MakeBoxSensor(kSensorTypeAnalog5V, 2, 12, L"K");
    ScriptedDialogs dialogs;
    EXPECT_EQ(MakeRemoteSetupCommandForSensor(sensor.get()), "s{1,2,10,0,0,0}\r");
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].kind, L"MessageBox");
    EXPECT_EQ(dialogs.Shown()[0].text, S(L"IDSX_DONT_SUPPORT_KELVINS"));

    // The other units ask nothing.
    for (const wchar_t* units : {L"C", L"F", L"R"})
    {
        auto other = MakeBoxSensor(kSensorTypeAnalog5V, 2, 12, units);
        MakeRemoteSetupCommandForSensor(other.get());
    }
    EXPECT_EQ(dialogs.Shown().size(), 1u);
}
}
