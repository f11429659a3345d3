// Each row of a GPS run holds a fix of its own, as the person sees it in
// the saved document: a receiver walking its round gives each row the next
// position along it (no row repeats the one before), a receiver slower than
// the run leaves the rows between its fixes empty, a southern talker's
// positions keep their signs, and an NMEA receiver that never sends its
// position gives empty rows, one message naming it, a Stop that answers and
// a document that saves.
#include "tests/gui_menus/GPSConnectMenuFixture.h"

#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

namespace gps_row_fixes
{
class GPSRowFixes : public GPSConnectMenu
{
protected:
    // The round's centre and its 60 s period, as kReceiverLines gives them.
    static constexpr double kCentreLatitude = 47.3769;
    static constexpr double kCentreLongitude = 8.5417;
    static constexpr double kDegreesPerSecond = 6.0;

    // The degrees along the round of each row of the reopened run.
    std::vector<double> RoundAngles()
    {
        const std::vector<double> latitudes = Values(RunColumn(L"Latitude"));
        const std::vector<double> longitudes = Values(RunColumn(L"Longitude"));
        EXPECT_EQ(latitudes.size(), longitudes.size());
        std::vector<double> angles;
        const double pi = std::acos(-1.0);
        for (size_t row = 0; row < latitudes.size() && row < longitudes.size(); ++row)
        {
            const double north = latitudes[row] - kCentreLatitude;
            const double east = (longitudes[row] - kCentreLongitude) * std::cos(kCentreLatitude * pi / 180);
            angles.push_back(std::atan2(east, north) * 180 / pi);
        }
        return angles;
    }
    // A run of 12 s at 1 s, saved and opened again: its 13 rows each hold
    // a position one second further along the round than the row before.
    void ExpectEachRowTheNextFix()
    {
        ASSERT_NO_FATAL_FAILURE(CollectTimedRun(12.0));
        ASSERT_NO_FATAL_FAILURE(SaveAsAndOpen(fFiles.Path() + "walk.cmbl"));
        const std::vector<double> angles = RoundAngles();
        ASSERT_EQ(angles.size(), 13u);
        for (double angle : angles)
            ASSERT_FALSE(std::isnan(angle));
        for (size_t row = 1; row < angles.size(); ++row)
        {
            double step = angles[row] - angles[row - 1];
            step -= 360.0 * std::floor((step + 180.0) / 360.0);
            EXPECT_NEAR(step, kDegreesPerSecond, 0.5) << "rows " << row - 1 << " and " << row;
        }
    }
    // A long timed run at that period stopped through Experiment › Stop
    // once the clock has passed the seconds; the messages shown meanwhile.
    void CollectAndStop(double seconds, double period, std::vector<cppstring>* messages)
    {
        SetUpRun(600.0, period);
        ScriptedDialogs dialogs;
        const int64_t start = Collect();
        ASSERT_GE(start, 0);
        ASSERT_TRUE(fPaced->RunWorkersUntil(start + int64_t(seconds * 1000)));
        GMBLBrain* coordinator = Brain()->GetMBLBrain();
        coordinator->Message(kMsgCollectionUITick, nullptr);
        DeliverAllPendingMessages();
        ASSERT_TRUE(coordinator->GetCollectingFlag());
        ChooseMenuItem(fMenus, "EXPR", "Coll");
        EXPECT_FALSE(coordinator->GetCollectingFlag()) << "Stop answers";
        fPaced->Finish();
        AfterTheRun();
        for (const GShownDialog& shown : dialogs.Shown())
            if (shown.kind == L"MessageBox")
            {
                messages->push_back(shown.text);
                EXPECT_EQ(shown.title, GetApplicationName()) << "the box's window title";
            }
    }
};

TEST_F(GPSRowFixes, EachRowOfAWalkingReceiverHoldsTheNextFix)
{
    ASSERT_NE(Connect(), nullptr);
    ExpectEachRowTheNextFix();
}

TEST_F(GPSRowFixes, EachRowOfAWalkingReceiverOnUSBHoldsTheNextFix)
{
    WriteDeviceFile("garminusb GarminUSB0\n"
                    "circle 47.3769 8.5417 20 60\n"
                    "altitude 450\n");
    ASSERT_NE(Connect(ConvertWideToUTF8(S(L"IDSX_CONNECT_GPSGARMIN"))), nullptr);
    ExpectEachRowTheNextFix();
}

// A receiver with a new fix every 2 s, in a run at 1 sample/s: it keeps
// its last position between fixes, yet the rows between two fixes stay
// empty, so no row repeats the position of the row before, and each fix
// is two seconds further along the round.
TEST_F(GPSRowFixes, ARowWithoutANewFixIsEmptyAndNoRowRepeatsTheOneBefore)
{
    WriteDeviceFile(std::string(kReceiverLines) + "fix-period 2\n");
    ASSERT_NE(Connect(), nullptr);
    ASSERT_NO_FATAL_FAILURE(CollectTimedRun(12.0, 1.0, 2500));
    ASSERT_NO_FATAL_FAILURE(SaveAsAndOpen(fFiles.Path() + "slow fixes.cmbl"));
    const std::vector<double> latitudes = Values(RunColumn(L"Latitude"));
    const std::vector<double> longitudes = Values(RunColumn(L"Longitude"));
    const std::vector<double> altitudes = Values(RunColumn(L"Altitude"));
    ASSERT_EQ(latitudes.size(), 13u);
    ASSERT_EQ(longitudes.size(), 13u);
    ASSERT_EQ(altitudes.size(), 13u);
    const std::vector<double> angles = RoundAngles();
    for (size_t row = 0; row < latitudes.size(); ++row)
    {
        // The first row takes the run's first fix; every second row a new one.
        const bool fix = row % 2 == 0;
        EXPECT_EQ(!std::isnan(latitudes[row]), fix) << "row " << row;
        EXPECT_EQ(!std::isnan(longitudes[row]), fix) << "row " << row;
        EXPECT_EQ(!std::isnan(altitudes[row]), fix) << "row " << row;
        if (row > 0)
        {
            EXPECT_FALSE(latitudes[row] == latitudes[row - 1] && longitudes[row] == longitudes[row - 1])
                << "rows " << row - 1 << " and " << row << " hold the same position";
        }
        if (fix && row >= 2)
        {
            double step = angles[row] - angles[row - 2];
            step -= 360.0 * std::floor((step + 180.0) / 360.0);
            EXPECT_NEAR(step, 2 * kDegreesPerSecond, 0.5) << "rows " << row - 2 << " and " << row;
        }
    }
}

// A talker south of the equator and west of Greenwich sending its
// hemisphere letters in lower case: every row is saved with its southern
// latitude and western longitude, along the talker's track.
TEST_F(GPSRowFixes, ASouthernTalkerInLowerCaseSavesSouthernWesternPositions)
{
    WriteDeviceFile("port /dev/ttySIM0 nmea\n"
                    "  track -33.8688 -70.6 450 0 -33.8698 -70.602 452 600\n"
                    "  fault lowercase\n");
    ASSERT_NE(Connect(), nullptr);
    ASSERT_NO_FATAL_FAILURE(CollectTimedRun(12.0, 2.0));
    ASSERT_NO_FATAL_FAILURE(SaveAsAndOpen(fFiles.Path() + "south.cmbl"));
    const std::vector<double> latitudes = Values(RunColumn(L"Latitude"));
    const std::vector<double> longitudes = Values(RunColumn(L"Longitude"));
    ASSERT_EQ(latitudes.size(), 7u);
    ASSERT_EQ(longitudes.size(), 7u);
    for (size_t row = 0; row < latitudes.size(); ++row)
    {
        // On the track, between its two ends, however long the run took to
        // start on a loaded machine.
        EXPECT_TRUE(latitudes[row] <= -33.8688 + 1e-6 && latitudes[row] >= -33.8698 - 1e-6)
            << latitudes[row] << ", row " << row;
        EXPECT_TRUE(longitudes[row] <= -70.6 + 1e-6 && longitudes[row] >= -70.602 - 1e-6)
            << longitudes[row] << ", row " << row;
        if (row > 0)
        {
            EXPECT_LT(latitudes[row], latitudes[row - 1]) << "southwards, row " << row;
            EXPECT_LT(longitudes[row], longitudes[row - 1]) << "westwards, row " << row;
        }
    }
}

TEST_F(GPSRowFixes, ATalkerWithoutPositionsGivesEmptyRowsOneMessageAndAStopThatAnswers)
{
    WriteDeviceFile("port /dev/ttySIM0 nmea\n"
                    "  track 47.3769 8.5417 450 0 47.3779 8.5437 452 600\n"
                    "  fault no-gga\n");
    GMBLGPSGarminSource* source = Connect();
    ASSERT_NE(source, nullptr);
    const cppstring device = source->GetSourceDescription(false);
    std::vector<cppstring> messages;
    ASSERT_NO_FATAL_FAILURE(CollectAndStop(12.0, 2.0, &messages));
    EXPECT_EQ(messages,
              std::vector<cppstring>{ReplaceAll(S(L"IDSX_GPS_NO_POSITION"), S(L"IDSX_GPS_NO_POSITION_SUB"), device)});
    ASSERT_NO_FATAL_FAILURE(SaveAsAndOpen(fFiles.Path() + "quiet.cmbl"));
    for (const wchar_t* name : {L"Latitude", L"Longitude", L"Altitude"})
    {
        const std::vector<double> values = Values(RunColumn(name));
        EXPECT_GE(values.size(), 4u) << name;
        for (double value : values)
            EXPECT_TRUE(std::isnan(value)) << name;
    }
}
}
