// The sensor object: its empty state, column entries, IDs and rates.
#include "tests/sensor/SensorTestSupport.h"

namespace
{
using SensorObject = SensorTest;

TEST_F(SensorObject, AnEmptySensorIsUnattached)
{
    GMBLSensor sensor;
    EXPECT_EQ(sensor.channelIndex, -1);
    EXPECT_EQ(sensor.sourceID, 0u);
    EXPECT_EQ(sensor.calibration, nullptr);
    EXPECT_TRUE(sensor.resetOnCollect);
    EXPECT_EQ(sensor.wavelength, -1.0);
    EXPECT_EQ(sensor.wavelengthEnd, -1.0);
    EXPECT_EQ(sensor.photogateUnits, GetStringByKey(L"IDSX_SENSORMAP_UNITS_METERS"));
    EXPECT_FALSE(sensor.photogateUnits.empty());
}
}   // namespace
