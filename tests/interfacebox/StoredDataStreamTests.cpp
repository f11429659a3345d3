// The interface box's stored-data binary stream driven directly, as the
// digital real-time handler does: the column index and points to read
// make one whole column reply a block.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/interfacebox/GMBLTessoraNRTBinaryInputStream.h"
#include "core/objects/GMessenger.h"
#include "tests/interfacebox/InterfaceBoxTestSupport.h"
#include "tests/support/ScriptedDeviceSupport.h"

namespace
{
// Builds a stream for three fields: two sensors and then time. The tests set the column and the
// point count themselves, without a query. The device type varies between cases, so the set-up
// lies in Attach and not in the constructor, and a test has to call Attach before it uses the
// stream.
class StoredDataStream : public ::testing::Test
{
protected:
    void Attach(int deviceType)
    {
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        fSource = new ScriptedSource(kStdTypeSourceMBLTessora, server);
        server->AddSource(fSource);
        fDevice = new ScriptedDevice();
        fDevice->SetStdType(deviceType);
        fSource->AttachDevice(fDevice);
        // The stream gets raw pointers to these sensors. They are owned by the list, which is
        // declared before the stream and so outlives it.
        fSensors.push_back(MakeBoxSensor(2, 1));
        fSensors.push_back(MakeBoxSensor(11, 2));
        fStream = std::make_unique<GMBLTessoraNRTBinaryInputStream>(fSource);
        fStream->SetupForSensors({fSensors[0].get(), fSensors[1].get()});
    }
    ~StoredDataStream() override
    {
        // The stream goes first because it was built on the source that the next line deletes.
        fStream.reset();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
    }
    // Queues the bytes and takes them in at once. The tests read a result of 0 or more as success.
    int32_t Arrive(const std::string& bytes)
    {
        fDevice->QueueRead(bytes);
        return fStream->AppendAvailableBytes();
    }

    ScopedAppBrain fBrain;
    ScriptedSource* fSource = nullptr;
    ScriptedDevice* fDevice = nullptr;
    std::vector<std::unique_ptr<GMBLSensor>> fSensors;
    std::unique_ptr<GMBLTessoraNRTBinaryInputStream> fStream;
};
}

TEST_F(StoredDataStream, TheRecordSizeIsOneColumnOfTheIndexedField)
{
    struct Case
    {
        int deviceType;
        int32_t column;
        uint32_t points;
        int32_t size;
    };
    // Fields: 0 to 5 V (2 bytes), signed count (4), time (4).
    const Case cases[] = {
        {kStdTypeDeviceIOUSBTessora, 0, 3, 6}, {kStdTypeDeviceIOSerial, 0, 3, 7},
        {kStdTypeDeviceIOUSBTessora, 1, 3, 12}, {kStdTypeDeviceIOSerial, 2, 5, 21},
        {kStdTypeDeviceIOUSBTessora, 0, 0, 0},  {kStdTypeDeviceIOSerial, 7, 4, 1},
    };
    for (const Case& c : cases)
    {
        Attach(c.deviceType);
        EXPECT_EQ(fStream->GetPointsToRead(), 0u);
        fStream->SetColumnIndex(c.column);
        fStream->SetPointsToRead(c.points);
        EXPECT_EQ(fStream->GetRecordSize(), c.size) << c.column << " x " << c.points;
        EXPECT_EQ(fStream->GetLength(), 0);
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
    }
}

TEST_F(StoredDataStream, ColumnsOfTheSameSizeFollowOneAnother)
{
    Attach(kStdTypeDeviceIOSerial);
    fStream->SetColumnIndex(1);
    fStream->SetPointsToRead(2);
    // Signed counts -1 and 70000, the extra byte, then half the next column.
    const std::string first = std::string("\xFF\xFF\xFF\xFF\x00\x01\x11\x70\x7E", 9);
    EXPECT_GE(Arrive(first + std::string("\x00\x00", 2)), 0);
    // Eleven bytes are in, and a block is 2 * 4 + 1 = 9, so one is complete and two bytes wait.
    EXPECT_EQ(fStream->GetBlockCount(), 1);
    std::vector<double> values = {3};
    EXPECT_TRUE(fStream->ReadOneBinaryBlock(&values));
    EXPECT_EQ(values, (std::vector<double>{-1, 70000}));
    EXPECT_EQ(fStream->GetLength(), 11) << "reading the block consumes nothing";
    // ReadOneBinaryBlock looks at the block and leaves it; ProcessNextRecord decodes it and takes
    // its nine bytes away, extra byte included.
    EXPECT_EQ(fStream->ProcessNextRecord(&values), 2);
    EXPECT_EQ(fStream->GetLength(), 2);
    // With a block incomplete the list is emptied and the waiting bytes stay.
    EXPECT_EQ(fStream->ProcessNextRecord(&values), 0);
    EXPECT_TRUE(values.empty());
    EXPECT_FALSE(fStream->ReadOneBinaryBlock(&values));
    // The rest of the second column: the layout held though the buffer emptied.
    EXPECT_GE(Arrive(std::string("\x00\x05\x00\x00\x00\x06\x00", 7)), 0);
    // The two bytes that waited and the seven new ones make 00 00 00 05, 00 00 00 06 and the extra
    // byte. Both parts had to be joined in order.
    EXPECT_EQ(fStream->ProcessNextRecord(&values), 2);
    EXPECT_EQ(values, (std::vector<double>{5, 6}));
    EXPECT_EQ(fStream->GetLength(), 0);
    EXPECT_EQ(Arrive(std::string("\x00\x00\x00\x07\x00\x00\x00\x08\x00", 9)), 0);
    EXPECT_EQ(fStream->GetRecordSize(), 9) << "still one column after the buffer emptied";
    EXPECT_EQ(fStream->ProcessNextRecord(&values), 2);
    EXPECT_EQ(values, (std::vector<double>{7, 8}));
}

// A column without a field is not an error. Its reply is the extra byte alone, so one byte
// completes the block, and each of the three points asked for comes back as NaN.
TEST_F(StoredDataStream, AColumnPastTheFieldsGivesNoValues)
{
    Attach(kStdTypeDeviceIOSerial);
    fStream->SetColumnIndex(5);
    fStream->SetPointsToRead(3);
    EXPECT_GE(Arrive(std::string("\x01", 1)), 0);
    std::vector<double> values;
    EXPECT_EQ(fStream->ProcessNextRecord(&values), 3);
    for (double value : values)
        EXPECT_TRUE(std::isnan(value));
    EXPECT_EQ(fStream->GetLength(), 0);
}
