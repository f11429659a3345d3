// The stand-in handheld's reply to a start sent without taking one, the
// switch that withholds it, its raw counts in place of a signal, and the
// call log switched off.
#include <vector>

#include "tests/handheld/HandheldTestSupport.h"

namespace handheld_start_reply
{
// Checks what the simulated handheld leaves behind after calls made straight to the library.
// SendStart sends the start without asking for its reply, and NextResponse then fetches whatever
// reply is waiting, or runs into its time limit. Time is the fixture's test clock, so a wait costs
// no real time and its length can be checked exactly. The measuring tests go through the fixture's
// Start and ReadAll instead, and ReadAll takes out what it returns.
class HandheldStartReply : public HandheldTest
{
protected:
    int32_t SendStart()
    {
        const std::vector<uint8_t> zeros(20, 0);
        return MERNIO_Device_SendCmd(fDevice, 24, zeros.data(), uint32_t(zeros.size()), 0);
    }
    int32_t NextResponse(uint8_t* command, int32_t* status)
    {
        uint32_t capacity = 16;
        uint8_t reply[16] = {};
        // The 1000 is the longest wait in milliseconds; with nothing queued, the test clock moves
        // by 1000 * 1000 microseconds.
        return MERNIO_Device_GetNextResponse(fDevice, reply, &capacity, command, status, 1000);
    }
};

TEST_F(HandheldStartReply, AStartSentWithoutItsReplyQueuesItOnceForTheNextResponse)
{
    ASSERT_EQ(Command(44, {1 << 1, 0, 0, 0}), MERNIO_SUCCESS);
    ASSERT_EQ(SendStart(), MERNIO_SUCCESS);
    EXPECT_EQ(MERNIOSim_IsMeasuring(kName), 1);
    uint8_t command = 0;
    int32_t status = -1;
    const int64_t before = fClock.Micros();
    EXPECT_EQ(NextResponse(&command, &status), MERNIO_SUCCESS);
    EXPECT_EQ(command, 24);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(fClock.Micros(), before);
    // Taken: the next wait times out on the clock.
    EXPECT_EQ(NextResponse(&command, &status), MERNIO_ERROR_TIMEOUT);
    EXPECT_EQ(fClock.Micros() - before, 1000 * 1000);
    // A reply taken with the command queues none; nor does another command.
    ASSERT_EQ(Command(24, std::vector<uint8_t>(20, 0)), MERNIO_SUCCESS);
    ASSERT_EQ(MERNIO_Device_SendCmd(fDevice, 25, nullptr, 0, 0), MERNIO_SUCCESS);
    // A reply left over from either command would be picked up here, so the timeout covers both.
    EXPECT_EQ(NextResponse(&command, &status), MERNIO_ERROR_TIMEOUT);
}

TEST_F(HandheldStartReply, AWithheldReplyIsNeverQueued)
{
    ASSERT_EQ(MERNIOSim_SetStartReplyWithheld(kName, 1), 0);
    ASSERT_EQ(SendStart(), MERNIO_SUCCESS);
    uint8_t command = 0;
    int32_t status = 0;
    EXPECT_EQ(NextResponse(&command, &status), MERNIO_ERROR_TIMEOUT);
    ASSERT_EQ(MERNIOSim_SetStartReplyWithheld(kName, 0), 0);
    ASSERT_EQ(SendStart(), MERNIO_SUCCESS);
    EXPECT_EQ(NextResponse(&command, &status), MERNIO_SUCCESS);
}

TEST_F(HandheldStartReply, AnAnalogChannelMeasuresTheRawCountsSetInTurn)
{
    const int32_t raws[] = {-3, 7, 65535};
    ASSERT_EQ(MERNIOSim_SetRawValues(kName, 1, raws, 3), 0);
    Start(1 << 1);
    fClock.AdvanceMs(350);
    // The 350 ms give four measurements from three raw counts, so the fourth starts the list again
    // at -3.
    EXPECT_EQ(ReadAll(1).values, (std::vector<int32_t>{-3, 7, 65535, -3}));
    ASSERT_EQ(MERNIOSim_SetRawValues(kName, 1, nullptr, 0), 0);
    fClock.AdvanceMs(100);
    EXPECT_EQ(ReadAll(1).values, (std::vector<int32_t>{0}));
}

TEST_F(HandheldStartReply, TheCallLogSwitchedOffKeepsNoLineUntilItIsOnAgain)
{
    MERNIOSim_ClearCallLog();
    MERNIOSim_SetCallLog(0);
    EXPECT_EQ(MERNIO_Device_GetNumMeasurementsAvailable(fDevice, 1), 0);
    EXPECT_EQ(MERNIOSim_GetCallLogCount(), 0);
    MERNIOSim_SetCallLog(1);
    EXPECT_EQ(MERNIO_Device_GetNumMeasurementsAvailable(fDevice, 1), 0);
    // Exactly one line: neither switching the log on nor asking for its count adds one.
    EXPECT_EQ(MERNIOSim_GetCallLogCount(), 1);
}
}
