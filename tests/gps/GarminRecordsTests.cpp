// The Garmin core's record readers: product data, protocol array, PVT and
// position records, each read no further than the record's data size.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/foundation/GStringTable.h"
#include "tests/gps/GarminCoreSupport.h"
#include "tests/support/KelmoraTestSupport.h"

using namespace garmintest;

namespace
{
using RecordsTest = ScriptedGarminTest;

// P and L entries come before the first A entry and give no line. Each A entry opens a line by its
// number, and the D entries after it are added to that line.
const std::vector<std::string> kShippedArray = {"P000", "L001", "A010", "A100", "D108", "A201", "D202",
                                                "D108", "D210", "A301", "D310", "D301", "A800", "D800"};

// One expected line of the description. The line break comes first, so the whole text begins with
// one and does not end with one.
cppstring Line(const wchar_t* labelKey, const wchar_t* entries)
{
    return L"\n" + S(labelKey) + entries;
}
}

TEST_F(RecordsTest, ProtocolArrayGivesFiveLabelledLinesAndTheDataTypes)
{
    const cppstring text = core->DescribeProtocolArray(Packet(253, ProtocolArray(kShippedArray)));
    EXPECT_EQ(text, Line(L"IDSX_GPSGARMIN_COMMAND_FORMAT_LABEL", L"A010") +
                        Line(L"IDSX_GPSGARMIN_WAYPOINT_FORMAT_LABEL", L"A100,D108") +
                        Line(L"IDSX_GPSGARMIN_ROUTE_FORMAT_LABEL", L"A201,D202,D108,D210") +
                        Line(L"IDSX_GPSGARMIN_TRACK_FORMAT_LABEL", L"A301,D310,D301") +
                        Line(L"IDSX_GPSGARMIN_PVT_FORMAT_LABEL", L"A800,D800"));
    EXPECT_EQ(core->GetDetailsText(), text);
    EXPECT_EQ(core->GetWaypointDataType(), 108);
    // The route line lists D202, D108 and D210. The type wanted is that of its waypoints, 108, not
    // the first or the last entry.
    EXPECT_EQ(core->GetRouteWaypointDataType(), 108);
}

TEST_F(RecordsTest, ProtocolArrayEdges)
{
    // An array's raw bytes with the text and the two data types they must give. A type of 0 means
    // that none was named.
    struct ArrayCase
    {
        const char* name;
        std::vector<uint8_t> data;
        cppstring text;
        int32_t waypointType;
        int32_t routeType;
    };
    // An entry takes three bytes, the letter and a 16-bit number with its low byte first. One byte
    // more is a letter without a number, read as A000, which falls in the command category.
    std::vector<uint8_t> oneMore = ProtocolArray({"A010"});
    oneMore.push_back('A');
    std::vector<uint8_t> twoMore = ProtocolArray({"A100"});
    // Here the letter and the low byte are there: 109 with a missing high byte gives D109.
    twoMore.push_back('D');
    twoMore.push_back(109);
    const std::vector<ArrayCase> cases = {
        // A remainder of 1 byte is one more entry, its number 0.
        {"remainder 1", oneMore, Line(L"IDSX_GPSGARMIN_COMMAND_FORMAT_LABEL", L"A010") +
                                     Line(L"IDSX_GPSGARMIN_COMMAND_FORMAT_LABEL", L"A000"),
         0, 0},
        // A remainder of 2 bytes: the low byte of the number is there.
        {"remainder 2", twoMore, Line(L"IDSX_GPSGARMIN_WAYPOINT_FORMAT_LABEL", L"A100,D109"), 109, 0},
        // Unrecognised A entries and what comes before the first A add nothing.
        {"unrecognised", ProtocolArray({"D108", "A500", "D110", "A400", "A900", "A299", "D110", "D1000"}),
         Line(L"IDSX_GPSGARMIN_ROUTE_FORMAT_LABEL", L"A299,D110,D1000"), 0, 110},
        // The command category names the waypoint type too.
        {"command", ProtocolArray({"A010", "D110"}), Line(L"IDSX_GPSGARMIN_COMMAND_FORMAT_LABEL", L"A010,D110"), 110,
         0},
        {"empty", {}, cppstring(), 0, 0},
    };
    // All rows use the same core. The empty array comes after one that set the waypoint type to
    // 110, so its 0 shows that each call clears the types before it reads.
    for (const ArrayCase& c : cases)
    {
        EXPECT_EQ(core->DescribeProtocolArray(Packet(253, c.data)), c.text) << c.name;
        EXPECT_EQ(core->GetWaypointDataType(), c.waypointType) << c.name;
        EXPECT_EQ(core->GetRouteWaypointDataType(), c.routeType) << c.name;
    }
}

TEST_F(RecordsTest, ProtocolArrayReadsNoFurtherThanItsSize)
{
    // Stale bytes beyond the data size must not become entries.
    GarminCorePacket packet = Packet(253, ProtocolArray({"A010", "A100", "D108", "A201", "D109"}));
    // Four bytes are the entry A010 and the letter of A100. The number 100 is still in the record
    // behind them, but reading it would go past the size, so the entry is A000.
    packet.dataSize = 4;
    EXPECT_EQ(core->DescribeProtocolArray(packet), Line(L"IDSX_GPSGARMIN_COMMAND_FORMAT_LABEL", L"A010") +
                                                       Line(L"IDSX_GPSGARMIN_COMMAND_FORMAT_LABEL", L"A000"));
    EXPECT_EQ(core->GetRouteWaypointDataType(), 0);
    // A size beyond the record is read as the record.
    packet.dataSize = 100000;
    core->DescribeProtocolArray(packet);
    EXPECT_EQ(core->GetRouteWaypointDataType(), 109);
}

TEST_F(RecordsTest, ProductData)
{
    EXPECT_TRUE(core->ParseProductData(Packet(255, ProductData(320, "Trail Unit"))));
    EXPECT_DOUBLE_EQ(core->GetSoftwareVersion(), 3.2);
    EXPECT_EQ(core->GetProductDescription(), L"Trail Unit");

    // A description without its NUL ends at the data size.
    GarminCorePacket full = Packet(255, ProductData(65535, std::string(251, 'x')));
    full.dataSize = 255;
    full.data[254] = 'y';
    EXPECT_TRUE(core->ParseProductData(full));
    EXPECT_DOUBLE_EQ(core->GetSoftwareVersion(), 655.35);
    EXPECT_EQ(core->GetProductDescription(), std::wstring(250, L'x') + L"y");
    GarminCorePacket truncated = Packet(255, ProductData(100, "ABCDEFGH"));
    // Seven bytes less the four before the description leave three characters.
    truncated.dataSize = 7;
    EXPECT_TRUE(core->ParseProductData(truncated));
    EXPECT_EQ(core->GetProductDescription(), L"ABC");

    // Data too short for the version and a packet with another ID are both refused, and neither
    // touches the description read before.
    EXPECT_FALSE(core->ParseProductData(Packet(255, {130, 0, 1})));
    EXPECT_FALSE(core->ParseProductData(Packet(254, ProductData(100, "other"))));
    EXPECT_EQ(core->GetProductDescription(), L"ABC");
}

TEST_F(RecordsTest, PVTAltitudeAndValidity)
{
    const double nan = std::nan("");
    struct PVTCase
    {
        const char* name;
        double latitude;
        float altitude;
        float height;
        bool valid;
        double expectedAltitude;
    };
    // An altitude beyond 100000 either way becomes NaN, but the record stays valid because its
    // latitude and longitude are good. A height out of range is ignored and the altitude stands
    // alone. At exactly 100000 the two differ: the altitude counts, the height does not, so the
    // fifth row gives 10. The latitude bound catches senseless numbers and is no check of real
    // degrees, as 9999 passes.
    const std::vector<PVTCase> cases = {
        {"height added", 47.5, 100, -20, true, 80},
        {"altitude out of range", 47.5, 200000, 0, true, nan},
        {"height out of range", 47.5, 100, 1e6f, true, 100},
        {"bounds inclusive for the altitude", 47.5, -100000, 0, true, -100000},
        {"bounds exclusive for the height", 47.5, 10, 100000, true, 10},
        {"NaN altitude", 47.5, std::nanf(""), 5, true, nan},
        {"latitude beyond the sanity bound", 10001, 100, 0, false, nan},
        {"latitude within it", 9999, 100, 0, true, 100},
    };
    for (const PVTCase& c : cases)
    {
        // Moves the clock so that each record has a time of its own. The last PVT time must follow
        // for a refused record too, since it says when the receiver was heard and not whether the
        // position was good.
        clock.Advance(10);
        const bool valid = core->ParsePVTRecord(Packet(51, PVTRecord(c.latitude, -3.25, c.altitude, c.height)));
        EXPECT_EQ(valid, c.valid) << c.name;
        EXPECT_EQ(core->IsPositionValid(), c.valid) << c.name;
        EXPECT_DOUBLE_EQ(core->GetLastPVTTime(), clock.Milliseconds() / 1000.0) << c.name;
        // NaN compares unequal to itself, so an expected NaN needs its own check.
        if (std::isnan(c.expectedAltitude))
            EXPECT_TRUE(std::isnan(core->GetAltitude())) << c.name;
        else
            EXPECT_DOUBLE_EQ(core->GetAltitude(), c.expectedAltitude) << c.name;
        if (c.valid)
        {
            EXPECT_NEAR(core->GetLatitude(), c.latitude, 1e-9) << c.name;
            EXPECT_NEAR(core->GetLongitude(), -3.25, 1e-9) << c.name;
        }
        else
            EXPECT_TRUE(std::isnan(core->GetLatitude()) && std::isnan(core->GetLongitude())) << c.name;
    }
}

TEST_F(RecordsTest, ShortRecordsAreInvalid)
{
    std::vector<uint8_t> pvt = PVTRecord(47, 8, 400);
    // 58 bytes are the least a PVT record may have. One less is refused, and the position is
    // cleared rather than kept from before.
    pvt.resize(57);
    EXPECT_FALSE(core->ParsePVTRecord(Packet(51, pvt)));
    EXPECT_TRUE(std::isnan(core->GetLatitude()) && std::isnan(core->GetAltitude()));
    pvt.resize(58);
    EXPECT_TRUE(core->ParsePVTRecord(Packet(51, pvt)));

    std::vector<uint8_t> position = PositionRecord(47, 8);
    EXPECT_TRUE(core->ParsePositionRecord(Packet(17, position)));
    EXPECT_NEAR(core->GetLatitude(), 47, 1e-9);
    EXPECT_NEAR(core->GetLongitude(), 8, 1e-9);
    // A position record holds latitude and longitude as two doubles, 16 bytes in all, and no
    // altitude. The altitude from the PVT record above must not stay beside the new position.
    EXPECT_TRUE(std::isnan(core->GetAltitude()));
    // One byte short of the two doubles, so the longitude would be incomplete. The record is
    // refused whole and the latitude is cleared with it.
    position.resize(15);
    EXPECT_FALSE(core->ParsePositionRecord(Packet(17, position)));
    EXPECT_FALSE(core->IsPositionValid());
    EXPECT_TRUE(std::isnan(core->GetLatitude()) && std::isnan(core->GetLongitude()));
    // The sanity bound on the latitude holds for negative values and for this kind of record as
    // well.
    EXPECT_FALSE(core->ParsePositionRecord(Packet(17, PositionRecord(-20000, 8))));
}
