// The balance source over the scripted line device: identification by the
// two version replies, readings of both models, decimal places and units,
// unit stepping on a calibration change, zeroing and the sample period.
#include "tests/balance/BalanceTestSupport.h"

#include <cmath>
#include <mutex>

#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLCollectHandlerOhausScoutPro.h"
#include "core/foundation/GHooks.h"
#include "core/sensors/GMBLSensor.h"
#include "tests/support/PluggedDeviceSupport.h"

namespace balance_source_tests
{
// The sleeps of the program, in order, taking no time.
class RecordedSleeps
{
public:
    // The hook is shared by the whole program and holds a pointer to this object. Only one
    // recorder should live at a time, since the destructor of either would remove the hook for
    // both.
    RecordedSleeps()
    {
        SetSleepHook([this](int ms) {
            std::lock_guard<std::mutex> lock(fMutex);
            fSleeps.push_back(ms);
        });
    }
    ~RecordedSleeps() { SetSleepHook(nullptr); }
    // Hands over the sleeps so far and leaves the list empty, under one lock, so a sleep from
    // another thread lands either in this batch or in the next. Calling it and ignoring the result
    // discards what setup has slept.
    std::vector<int> Take()
    {
        std::lock_guard<std::mutex> lock(fMutex);
        std::vector<int> taken;
        taken.swap(fSleeps);
        return taken;
    }

private:
    std::mutex fMutex;
    std::vector<int> fSleeps;
};

class BalanceSource : public BalanceTest
{
};

TEST_F(BalanceSource, IdentifiesEachModelByItsVersionReply)
{
    // The two replies are what the balance answers to V and to PV. The expected fields are the
    // connection result, the version and model the source ends up with, and the commands sent in
    // order.
    struct Case
    {
        const char* name;
        ScriptedBalance::Model model;
        std::string scout;
        std::string adventurer;
        int32_t connected;
        double version;
        int32_t sourceModel;
        std::vector<std::string> commands;
    };
    // V goes out first, and PV follows only when V brings no Scout reply. The Scout prefix may
    // stand anywhere in the line, the Adventurer prefix only at its start: "X AP VER-2.10" fails
    // and leaves the version at -1 and the model at 0.
    const Case cases[] = {
        {"Scout Pro: version after the colon, model kept", ScriptedBalance::kScoutPro, "SP VER: 1.23", "", 0, 1.23, 0,
         {"V"}},
        {"Scout Pro: prefix anywhere in the line", ScriptedBalance::kScoutPro, "BAL SP VER: 4.5", "", 0, 4.5, 0, {"V"}},
        {"Adventurer Pro: version after the hyphen, model 1", ScriptedBalance::kAdventurerPro, "", "AP VER-2.10", 0,
         2.10, 1, {"V", "PV"}},
        {"Adventurer prefix not at the start", ScriptedBalance::kAdventurerPro, "", "X AP VER-2.10", -1, -1.0, 0,
         {"V", "PV"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fBalance->model = c.model;
        fBalance->scoutVersion = c.scout;
        fBalance->adventurerVersion = c.adventurer;
        fBalance->ClearCommands();
        // The result is not asserted, because the last case is meant to fail. The source object
        // must exist even then, as its members are examined next.
        Connect();
        ASSERT_NE(fSource, nullptr);
        EXPECT_EQ(fConnected, c.connected);
        EXPECT_DOUBLE_EQ(fSource->versionNumber, c.version);
        EXPECT_EQ(fSource->GetModel(), c.sourceModel);
        EXPECT_EQ(fBalance->CommandTexts(), c.commands);
        if (c.connected == 0)
        {
            // The stored text is the whole reply with its line end, not just the number.
            const std::string reply = c.model == ScriptedBalance::kScoutPro ? c.scout : c.adventurer;
            EXPECT_EQ(fSource->versionText, ConvertUTF8ToWide(reply + "\r\n"));
        }
        EXPECT_EQ(fSource->GetBuiltInSensorName(), L"OHAUS");
        // Each case needs a new source, or the model and version of the previous one would carry
        // over. The pointer is cleared because its object is gone.
        Server()->DeleteAllSources();
        fSource = nullptr;
    }
}

TEST_F(BalanceSource, APluggedBalanceIsFoundAndConnectedByTheUSBScan)
{
    // The balance's interface window has no view in these tests.
    fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMainWindow, new HeadlessSourceWindow(fBrain.Get()));
    // The registration is static and would outlive this test, so it is taken back right after the
    // scan.
    GMBLBrain::RegisterUSBDeviceList(kStdTypeSourceMBLOhausScoutPro,
                                     [] { return std::vector<cppstring>{L"/dev/usb/balance-plugged"}; });
    Coordinator()->ConnectOrCreateUSBDevices(true);
    GMBLBrain::RegisterUSBDeviceList(kStdTypeSourceMBLOhausScoutPro, nullptr);
    const std::vector<uint32_t> ids = Coordinator()->GetMBLSourceIDs(kStdTypeSourceMBLOhausScoutPro);
    ASSERT_EQ(ids.size(), 1u);
    // The scan makes the source itself, so the fixture's pointer has to be fetched from the
    // coordinator.
    fSource = dynamic_cast<GMBLOhausScoutProSource*>(Coordinator()->GetSourceByID(ids.front(), false));
    ASSERT_NE(fSource, nullptr);
    fSource->MBLStopLiveReadouts();
    ClearPendingMessages();
    DeleteAllPendingMessages();
    EXPECT_TRUE(fSource->IsConnected());
    EXPECT_EQ(fSource->GetPortRef().location, L"/dev/usb/balance-plugged");
    EXPECT_DOUBLE_EQ(fSource->versionNumber, 1.23);
    EXPECT_NE(dynamic_cast<GMBLCollectHandlerOhausScoutPro*>(fSource->GetCollectHandler()), nullptr);
    // Only the first command is fixed. Others may follow once the scan has connected the balance.
    EXPECT_EQ(fBalance->CommandTexts().front(), "V");
}

TEST_F(BalanceSource, SilentBalanceDoesNotConnect)
{
    fBalance->silent = true;
    // Neither version query is answered, so identification fails; the source stays in place but
    // unconnected.
    Connect();
    EXPECT_EQ(fConnected, -1);
    ASSERT_NE(fSource, nullptr);
    EXPECT_FALSE(fSource->IsConnected());
}

TEST_F(BalanceSource, LiveReadingsOfBothModels)
{
    RecordedSleeps sleeps;
    // The reply flags and lines set up the balance. The expected fields are the return value of
    // the query, the weight it writes and the pauses it makes.
    struct Case
    {
        const char* name;
        ScriptedBalance::Model model;
        std::vector<std::string> replies;   // reading lines, in turn
        bool acknowledges;
        bool errorReplies;
        int32_t answered;
        double weight;   // NaN: not a number
        std::vector<int> sleeps;
    };
    // NaN is not equal to itself, so it only marks a row here and the check below uses isnan.
    const double nan = std::nan("");
    // Model 0 takes the number from the first 12 characters: six spaces and "123.45" fill them
    // exactly. With no number there, a line of 31 characters, line end included, still counts as
    // answered and gives NaN, while one of 30 is rejected. Model 1 accepts shorter lines: "  12.5
    // g" with its line end has 10 characters, fewer than the 11 that model 0 refuses.
    const Case cases[] = {
        {"an acknowledgement, then the reading", ScriptedBalance::kScoutPro, {"      123.45 g\r\n"}, true, false, 1,
         123.45, {10}},
        {"the error reply: a retry after 300 ms, then none", ScriptedBalance::kScoutPro, {}, false, true, 0, 0.0,
         {10, 300}},
        {"model 0: six spaces and 123.45 in 12 characters", ScriptedBalance::kScoutPro, {"      123.45 g\r\n"}, false,
         false, 1, 123.45, {10}},
        {"model 0: an 11-character line is rejected", ScriptedBalance::kScoutPro, {"   12.5 g\r\n"}, false, false, 0,
         0.0, {10, 300}},
        {"model 0: a 31-character line is accepted without a number", ScriptedBalance::kScoutPro,
         {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012\r\n"}, false, false, 1, nan, {10}},
        {"model 0: no number in 12 characters, 30 in all: rejected", ScriptedBalance::kScoutPro,
         {"ABCDEFGHIJKLMNOPQRSTUVWXYZ01\r\n"}, false, false, 0, 0.0, {10, 300}},
        {"model 0: a negative whole reading", ScriptedBalance::kScoutPro, {"        -120 g\r\n"}, false, false, 1,
         -120.0, {10}},
        {"model 1: two spaces, 12.5 and g", ScriptedBalance::kAdventurerPro, {"  12.5 g\r\n"}, false, false, 1, 12.5,
         {10}},
        {"model 1: a negative whole reading", ScriptedBalance::kAdventurerPro, {"    -120 g\r\n"}, false, false, 1,
         -120.0, {10}},
        {"model 1: a negative decimal reading", ScriptedBalance::kAdventurerPro, {"  -3.25 g\r\n"}, false, false, 1,
         -3.25, {10}},
        {"model 1: the error reply, then nothing for the retry", ScriptedBalance::kAdventurerPro,
         {"ES\r\n", "  -3.25 g\r\n"}, false, false, 0, 0.0, {10, 300}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fBalance->model = c.model;
        ASSERT_NE(Connect(), nullptr);
        {
            // Set only after connecting, so that identification meets a balance that behaves
            // normally.
            std::lock_guard<std::mutex> lock(fBalance->mutex);
            fBalance->acknowledges = c.acknowledges;
            fBalance->errorReplies = c.errorReplies;
            fBalance->scriptedReadings.assign(c.replies.begin(), c.replies.end());
        }
        // Commands and pauses from connecting are dropped; what is left belongs to the query
        // alone.
        fBalance->ClearCommands();
        sleeps.Take();
        // Starts at -1 to show that a failed query writes 0 and does not leave the caller's value.
        double weight = -1.0;
        EXPECT_EQ(fSource->QueryForLiveData(1, &weight), c.answered);
        if (std::isnan(c.weight))
            EXPECT_TRUE(std::isnan(weight));
        else
            EXPECT_DOUBLE_EQ(weight, c.weight);
        // The retry only reads again. That is why the good second reply in the last case never
        // arrives: it would take another print command to bring it out.
        EXPECT_EQ(fBalance->CommandTexts(), std::vector<std::string>{"P"}) << "the print command goes out once";
        EXPECT_EQ(sleeps.Take(), c.sleeps);
        Server()->DeleteAllSources();
        fSource = nullptr;
        // Bytes left unread by a rejected case must not be taken for the next case's reply.
        fBalance->ClearOutput();
    }
}

TEST_F(BalanceSource, DecimalPlacesAndUnitsOfAReading)
{
    // The units field is what a caller holding "kg" ends up with, so "kg" in a row without that
    // unit means that the caller's string was left alone.
    struct Case
    {
        const char* line;
        bool read;
        int32_t decimals;
        const wchar_t* units;   // starting from "kg"
    };
    // The forms a balance prints: a sign or none, a whole number or a
    // decimal one, a unit after a space, none, or run on.
    const Case cases[] = {
        {"12.345 g", true, 3, L"g"},
        {"     120 g", true, 0, L"g"},
        {"120 g", true, 0, L"g"},
        {"    -120 g", true, 0, L"g"},
        {"-120 g", true, 0, L"g"},
        {"+120 g", true, 0, L"g"},
        {"   -120g", true, 0, L"g"},
        {"  -1200 oz", true, 0, L"oz"},
        {"    -120", true, 0, L"kg"},
        {"      0 g", true, 0, L"g"},
        {"12.3g", true, 1, L"g"},
        {"  -7.50 lb", true, 2, L"lb"},
        {"  +7.50 lb", true, 2, L"lb"},
        {"  -0.005 kg", true, 3, L"kg"},
        {"   -12.3 ozt", true, 1, L"ozt"},
        {"  12.50", true, 2, L"kg"},
        {"12.5 G", true, 1, L"kg"},
        {"12.", true, 0, L"kg"},
        {"", false, 0, L"kg"},
    };
    RecordedSleeps sleeps;
    ASSERT_NE(Connect(), nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        int32_t decimals = -1;
        cppstring units = L"kg";
        // The parser is static and needs no device. Decimals are the digits after the point:
        // "12.50" gives 2, "12." gives 0. Units are matched by case, so "12.5 G" leaves "kg" in
        // place. An empty line returns false but still sets the decimals to 0.
        EXPECT_EQ(GMBLOhausScoutProSource::ParseDecimalPlacesAndUnits(c.line, &decimals, &units), c.read);
        EXPECT_EQ(decimals, c.decimals);
        EXPECT_EQ(ConvertWideToUTF8(units), ConvertWideToUTF8(c.units));

        // The same through the balance, its line end included.
        if (!c.read)
            continue;
        {
            std::lock_guard<std::mutex> lock(fBalance->mutex);
            fBalance->scriptedReadings.assign(1, std::string(c.line) + "\r\n");
        }
        sleeps.Take();
        decimals = -1;
        units = L"kg";
        EXPECT_TRUE(fSource->GetScaleDecimalPlacesAndUnits(&decimals, &units));
        EXPECT_EQ(decimals, c.decimals);
        EXPECT_EQ(ConvertWideToUTF8(units), ConvertWideToUTF8(c.units));
        // Each reading for decimals and units pauses for 100 and then 200 ms. The calibration test
        // below counts on the same pair.
        EXPECT_EQ(sleeps.Take(), (std::vector<int>{100, 200}));
    }
    // No reply: false, the units unchanged.
    fBalance->silent = true;
    // Failure still overwrites the decimals, from -1 to 0; only the units are kept.
    int32_t decimals = -1;
    cppstring units = L"kg";
    EXPECT_FALSE(fSource->GetScaleDecimalPlacesAndUnits(&decimals, &units));
    EXPECT_EQ(decimals, 0);
    EXPECT_EQ(units, L"kg");
}

TEST_F(BalanceSource, CalibrationChangeStepsTheBalanceToTheSensorsUnits)
{
    // The step limit is text because it is written to a support setting. The units are positions
    // in the balance's own list, where 0 is grams and 2 is ounces.
    struct Case
    {
        const char* name;
        ScriptedBalance::Model model;
        std::string steps;   // IDSX_OHAUS_MAX_NUM_UNITS
        size_t startUnit;
        const wchar_t* calibration;
        std::vector<std::string> commands;
        size_t endUnit;
        size_t messages;
        int32_t places;
    };
    // The Scout Pro is told a unit by number, so it is tried at 0, 1 and 2 with a reading after
    // each until the units match. The Adventurer Pro only moves on by one with U, so two steps
    // lead from grams to ounces. The last two rows show that a limit of zero or less does no harm
    // when the units already agree.
    const Case cases[] = {
        {"Scout Pro: units 0, 1, 2 to ounces", ScriptedBalance::kScoutPro, "8", 0, L"OHAUS_OZ",
         {"P", "P", "0M", "P", "1M", "P", "2M", "P"}, 2, 0, 2},
        {"Adventurer Pro: two steps to ounces", ScriptedBalance::kAdventurerPro, "8", 0, L"OHAUS_OZ",
         {"P", "P", "U", "P", "U", "P"}, 2, 0, 2},
        {"already in the units: no step", ScriptedBalance::kScoutPro, "8", 2, L"OHAUS_OZ", {"P", "P"}, 2, 0, 2},
        {"M = 0, units equal: no message", ScriptedBalance::kScoutPro, "0", 2, L"OHAUS_OZ", {"P", "P"}, 2, 0, 2},
        {"M negative, units equal: no step", ScriptedBalance::kScoutPro, "-3", 2, L"OHAUS_OZ", {"P", "P"}, 2, 0, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedSupportSetting setting("IDSX_OHAUS_MAX_NUM_UNITS", c.steps);
        fBalance->model = c.model;
        fBalance->unit = c.startUnit;
        fBalance->decimals = 2;
        ASSERT_NE(Connect(), nullptr);
        ScriptedDialogs dialogs;
        GMBLSensor* sensor = nullptr;
        {
            // The sensor comes in grams, as the balance stands.
            RecordedSleeps sleeps;
            // Each sensor starts in grams whatever the row says. The row's own unit is set only
            // just before the change, so three rows have the balance already in ounces while the
            // sensor still asks for grams.
            fBalance->unit = 0;
            sensor = AddSensor();
        }
        ASSERT_NE(sensor, nullptr);
        fBalance->ClearCommands();
        // Counted from here, so that messages shown while the sensor was added do not matter.
        const size_t before = dialogs.Shown().size();
        CalibrationRecord record;
        ASSERT_TRUE(sensor->GetCalibrationByName(c.calibration, &record));
        RecordedSleeps sleeps;
        fBalance->unit = c.startUnit;
        sensor->ChangeCalibration(record, true, false);
        // The change's own pass; the sensor's connection had one already.
        const std::vector<std::string> commands = fBalance->CommandTexts();
        // The first P in each row belongs to the sensor's connection, whose commands were cleared
        // above. The Scout Pro row of eight commands thus leaves seven for the change.
        std::vector<std::string> expected(c.commands.begin() + 1, c.commands.end());
        EXPECT_EQ(commands, expected);
        EXPECT_EQ(fBalance->unit, c.endUnit);
        EXPECT_EQ(dialogs.Shown().size() - before, c.messages);
        CalibrationRecord now;
        ASSERT_TRUE(sensor->GetCalibrationRecord(&now));
        EXPECT_EQ(now.NumPlaces, c.places);
        EXPECT_EQ(now.IDName, c.calibration);
        // Each step: 10 ms after its command, 200 ms, the reading's 100 +
        // 200 ms, 200 ms.
        std::vector<int> pauses{100, 200, 200};
        // After the first reading the commands come in pairs, a step and a reading. Seven commands
        // make three steps and 3 + 3 * 5 = 18 pauses; five make two steps and 13 pauses; one makes
        // no step and 3 pauses.
        for (size_t i = 0; i + 1 < expected.size(); i += 2)
            pauses.insert(pauses.end(), {10, 200, 100, 200, 200});
        std::vector<int> slept = sleeps.Take();
        // Later pauses are allowed and cut off. The length is checked first, because resize would
        // fill a list that is too short with zeros.
        ASSERT_GE(slept.size(), pauses.size());
        slept.resize(pauses.size());
        EXPECT_EQ(slept, pauses);
        Coordinator()->DeleteAllSensors();
        Server()->DeleteAllSources();
        fSource = nullptr;
    }
}

TEST_F(BalanceSource, OfflineBalanceSendsNothingOnACalibrationChange)
{
    // Made without a port, the source has no device. The call below must notice that and return
    // without sending.
    const uint32_t id = Server()->NewMBLSource(kStdTypeSourceMBLOhausScoutPro, nullptr);
    auto* source = dynamic_cast<GMBLOhausScoutProSource*>(Coordinator()->GetSourceByID(id, false));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetPortType(), -1);
    EXPECT_EQ(source->GetDevice(), nullptr);
    source->CalibrationChanged();
    EXPECT_TRUE(fBalance->Commands().empty());
}

TEST_F(BalanceSource, ZeroingSendsEachModelsCommand)
{
    for (ScriptedBalance::Model model : {ScriptedBalance::kScoutPro, ScriptedBalance::kAdventurerPro})
    {
        fBalance->model = model;
        // A weight other than zero shows that the balance acted on the command and did not merely
        // receive it.
        fBalance->weight = 4.0;
        ASSERT_NE(Connect(), nullptr);
        fBalance->ClearCommands();
        fSource->MBLZeroSensors({1});
        EXPECT_EQ(fBalance->CommandTexts(), std::vector<std::string>{model == ScriptedBalance::kScoutPro ? "T" : "Z"});
        EXPECT_EQ(fBalance->weight, 0.0);
        Server()->DeleteAllSources();
        fSource = nullptr;
    }
}

TEST_F(BalanceSource, SamplePeriodIsAtLeastOneSecond)
{
    ASSERT_NE(Connect(), nullptr);
    // Holds a collection mode, the period asked for and the period the source must answer with.
    struct Case
    {
        int32_t mode;
        double deltaT;
        double period;
    };
    // Only a time-based run uses its own period, raised to 1 s when shorter: 0.5 becomes 1, and 2
    // stays 2. The event modes give 1 s whatever the record holds, even 5.
    const Case cases[] = {
        {kCollectModeTimeBased, 0.5, 1.0},
        {kCollectModeTimeBased, 2.0, 2.0},
        {kCollectModeEventsWithEntry, 5.0, 1.0},
        {kCollectModeSelectedEvents, 0.1, 1.0},
    };
    for (const Case& c : cases)
    {
        GCollectionRecord record;
        record.UserCollectMode = c.mode;
        record.DeltaT = c.deltaT;
        EXPECT_DOUBLE_EQ(fSource->GetCollectionDeltaT(record), c.period) << c.mode << " " << c.deltaT;
    }
    EXPECT_DOUBLE_EQ(fSource->GetMinimumSamplePeriod(), 1.0);
    EXPECT_EQ(fSource->GetSynchronizationDelay(), 500);
    EXPECT_EQ(fSource->MBLGetChannelType(1), 2);
    EXPECT_FALSE(fSource->CanIdentify());
    // Three entries go in and one comes out: the list is cut to the balance's single channel.
    std::vector<AutoIDValue> values(3);
    fSource->AutoIDAllChannels(&values, false);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].channel, 1);
    EXPECT_EQ(values[0].sensorName, L"OHAUS");
    int32_t sensorID = 0;
    EXPECT_EQ(fSource->QueryChannelForID(1, &sensorID), 1);
    EXPECT_EQ(sensorID, 70);
}

TEST_F(BalanceSource, NoSerialPortIsOfferedOnThisPlatform)
{
    // The old entry must vanish, which shows that the list is cleared even when there is nothing
    // to offer.
    std::vector<cppstring> names{L"stale"};
    std::vector<int32_t> kinds;
    GMBLOhausScoutProSource::GetUnusedPorts(false, &names, &kinds);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(kinds.empty());
}
}
