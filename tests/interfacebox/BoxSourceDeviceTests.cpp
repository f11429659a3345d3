// The box source's device: made for its port, open on the simulated box, and
// carrying a command and its reply.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/devices/GSerialDevice.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/interfacebox/GUSBTessoraDevice.h"
#include "tests/interfacebox/BoxSourceSupport.h"

namespace
{
// Checks the device that a box source makes for its port, once by sending a status command and
// reading the raw reply, once by giving ports that yield no device. The fixture has already called
// InitDevice and OpenDevice, so a test starts with an open box.
TEST_F(BoxSourceTest, TheSourceMakesTheBoxsUSBDeviceForAUSBPort)
{
    ASSERT_NE(dynamic_cast<GUSBTessoraDevice*>(fSource->GetDevice()), nullptr);
    EXPECT_TRUE(fSource->GetDevice()->IsOpen());
    EXPECT_EQ(fSource->GetPortRef(), Port());

    fBox->SetStatusValue(0, 6.0627);
    ASSERT_EQ(fSource->MBLCommandToInterface(kTessoraStatusCommand, 0), 0);
    SettleReplies();
    // A whole status reply is 243 bytes: 17 values of 14 bytes and 5 bytes besides.
    std::vector<uint8_t> bytes(243);
    int32_t count = int32_t(bytes.size());
    ASSERT_EQ(fSource->MBLRawBytesFromInterface(bytes.data(), &count, count, 50), 0);
    ASSERT_EQ(count, 243);
    std::vector<double> values;
    ParseFullBlock(std::string(bytes.begin(), bytes.end()).c_str(), &values);
    ASSERT_EQ(values.size(), 17u);
    EXPECT_DOUBLE_EQ(values[0], 6.0627);
    EXPECT_EQ(TakeCommands(), std::vector<std::string>{"s{7}\r"});
}

TEST_F(BoxSourceTest, APortOfNoKindOrWithoutLocationMakesNoDevice)
{
    // The source takes over even a port it makes no device for.
    for (const GPortRef& port : {GPortRef(), GPortRef(2, L"", L"Box", 2295, 1), GPortRef(3, L"/dev/rfcomm0", L"B", 0, 0)})
    {
        fSource->InitDevice(port);
        EXPECT_EQ(fSource->GetDevice(), nullptr);
        EXPECT_EQ(fSource->GetPortRef(), port);
    }
}
}
