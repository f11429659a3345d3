// The stand-in handheld's event channels: a drop counter's pulses, an
// event given the stamp 0 and a short read of one channel.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/handheld/HandheldTestSupport.h"

namespace
{

class HandheldEventTest : public HandheldTest
{
protected:
    // Gate channel 5 measured every millisecond with the steps of the list.
    void StartGate(const std::vector<double>& steps)
    {
        ASSERT_EQ(MERNIOSim_SetChannel(kName, 5, 0, MERNIOSIM_GATE), 0);
        SetSignal(5, 3, steps);
        ASSERT_EQ(MERNIO_Device_SetMeasurementPeriod(fDevice, 5, 0.001, 1000), MERNIO_SUCCESS);
        Start(0x20);
    }
};

TEST_F(HandheldEventTest, ADropCounterGivesOnePerDropAndZeroBetween)
{
    // 10 ms steps: two drops, each a 10 ms pulse.
    StartGate({0.01, 0.0, 1.0, 0.0, 1.0, 0.0});
    fClock.AdvanceMs(55);
    const Measured m = ReadAll(5);
    EXPECT_EQ(m.values, (std::vector<int32_t>{1, 0, 1, 0}));
    EXPECT_EQ(m.stamps, (std::vector<int64_t>{10000, 20000, 30000, 40000}));
}

TEST_F(HandheldEventTest, TheChosenEventOfEachStartCarriesTheStampZero)
{
    ASSERT_EQ(MERNIOSim_SetZeroStampEvent(kName, 5, 1), 0);
    StartGate({0.01, 0.0, 1.0});
    fClock.AdvanceMs(35);
    Measured m = ReadAll(5);
    EXPECT_EQ(m.values, (std::vector<int32_t>{1, 0, 1}));
    EXPECT_EQ(m.stamps, (std::vector<int64_t>{10000, 0, 30000}));

    // A new start counts its events from 0 again.
    Start(0x20);
    fClock.AdvanceMs(25);
    m = ReadAll(5);
    EXPECT_EQ(m.stamps, (std::vector<int64_t>{10000, 0}));

    ASSERT_EQ(MERNIOSim_SetZeroStampEvent(kName, 5, -1), 0);
    Start(0x20);
    fClock.AdvanceMs(25);
    EXPECT_EQ(ReadAll(5).stamps, (std::vector<int64_t>{10000, 20000}));
}

TEST_F(HandheldEventTest, AShortReadCanHitOneChannelAlone)
{
    ASSERT_EQ(MERNIOSim_SetChannel(kName, 6, 0, MERNIOSIM_GATE), 0);
    SetSignal(6, 3, {0.01, 0.0, 1.0});
    StartGate({0.01, 0.0, 1.0});
    ASSERT_EQ(MERNIO_Device_SetMeasurementPeriod(fDevice, 6, 0.001, 1000), MERNIO_SUCCESS);
    Start(0x60);
    fClock.AdvanceMs(35);
    ASSERT_EQ(MERNIOSim_SetShortRead(kName, 1), 0);
    ASSERT_EQ(MERNIOSim_SetShortReadChannel(kName, 6), 0);
    EXPECT_EQ(ReadAll(5).values.size(), 3u);
    EXPECT_EQ(ReadAll(6).values.size(), 2u);
    EXPECT_EQ(MERNIOSim_SetShortReadChannel(kName, 8), -1);
    ASSERT_EQ(MERNIOSim_SetShortReadChannel(kName, -1), 0);
    fClock.AdvanceMs(20);
    EXPECT_EQ(ReadAll(5).values.size(), 1u);
}

}  // namespace
