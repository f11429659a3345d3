// A device source's auto-ID values: the copy shared with the collection
// thread, the identification of one channel, the polling setting, the
// remote-data answer and the descriptions of the columns a logged run fills.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include "core/app/GDocument.h"
#include "core/collection/GMBLSource.h"
#include "core/foundation/GAssert.h"
#include "core/sensors/GMBLDataCalibration.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sensors/SensorCatalogue.h"
#include "core/sources/GCalcColumnSource.h"
#include "core/sources/GFFTSource.h"
#include "tests/coordinator/CoordinatorTestSupport.h"
#include "tests/support/ScriptedDeviceSupport.h"

namespace
{
// A source whose device answers the channel queries from a table.
class ChannelSource : public PlainDeviceSource
{
public:
    explicit ChannelSource(GStdObject* parent) : PlainDeviceSource(kStdTypeSourceMBLTessora, parent) {}
    // A failed query returns 0 and leaves the caller's number untouched. It is counted first, so
    // failures show in the count as well.
    int32_t QueryChannelForID(int32_t channel, int32_t* autoID) override
    {
        ++queries;
        auto found = answers.find(channel);
        if (found == answers.end())
            return 0;
        *autoID = found->second;
        return 1;
    }
    // Channels from firstDigital up count as digital, which selects both the setting that applies
    // and the part of the sensor map searched.
    bool IsDigitalChannel(int32_t channel) override { return channel >= firstDigital; }
    int32_t GetLastChannel() override { return lastChannel; }
    bool RemoteColumnsCarryCalibration() override { return carryCalibration; }
    // Lets a test hold the very lock that the copy's getter and setter take.
    GTLXMutex CopyMutex() const { return GetAutoIDValuesMutex(); }

    std::map<int32_t, int32_t> answers;   // channel -> auto-ID number
    int32_t firstDigital = 5;
    int32_t lastChannel = 1;
    bool carryCalibration = false;
    // Tells a channel that was never asked from one whose query failed, as both leave a record
    // unchanged.
    int queries = 0;
};

// A kind that finds logged data on its device.
class LoggingSource : public ChannelSource
{
public:
    using ChannelSource::ChannelSource;
    void CheckRemoteDataAvailable() override
    {
        ++checks;
        // Marking the answer as valid is what stops IsRemoteDataAvailable from asking again.
        remoteDataChecked = true;
        remoteDataAvailable = true;
    }
    int checks = 0;
};

// The base's check, counted.
class PlainSource : public ChannelSource
{
public:
    using ChannelSource::ChannelSource;
    void CheckRemoteDataAvailable() override
    {
        ++checks;
        // The base leaves the answer open, so each later question leads to another check.
        GMBLSource::CheckRemoteDataAvailable();
    }
    int checks = 0;
};

const GPortRef kUSBPort(2, L"/dev/box", L"box", 2295, 1);

class AutoIDTest : public CoordinatorTest
{
protected:
    // The digital setting is kept for the whole process. Forgetting it before and after keeps one
    // test's value out of the next.
    AutoIDTest() { GMBLSource::ForgetDigitalAutoIDSetting(); }
    ~AutoIDTest() override { GMBLSource::ForgetDigitalAutoIDSetting(); }
    // The source is created under the server and registered with it, so the tests use the returned
    // pointer without deleting it.
    template <class Source> Source* Add()
    {
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        auto* source = new Source(server);
        server->AddSource(source);
        return source;
    }
    static SensorRecord Shipped(const cppstring& name)
    {
        SensorRecord record;
        // A fatal assertion cannot be used in a function that returns a value, so an unknown name
        // is reported and the test runs on.
        EXPECT_TRUE(GetSensorRecordByName(name, &record)) << name;
        return record;
    }
};

TEST_F(AutoIDTest, TheCopyIsWholeWhenTwoThreadsReplaceAndReadIt)
{
    ChannelSource* source = Add<ChannelSource>();
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread writer([&] {
        // Each vector describes itself: n entries, each with channel n, auto-ID n and a name of n
        // letters. For n = 3 that is three entries of (3, 3, "xxx"), so a mixture of two rounds
        // contradicts itself.
        for (int round = 0; round < 2000; ++round)
        {
            const int n = 1 + round % 7;
            std::vector<AutoIDValue> values(static_cast<size_t>(n));
            for (AutoIDValue& value : values)
            {
                value.channel = n;
                value.autoID = n;
                value.sensorName = std::wstring(size_t(n), L'x');
            }
            source->SetAutoIDValuesCopy(values);
        }
        stop = true;
    });
    std::thread reader([&] {
        while (!stop)
        {
            const std::vector<AutoIDValue> copy = source->GetAutoIDValuesCopy();
            // A copy taken before the first write is empty and has nothing to check.
            for (const AutoIDValue& value : copy)
                if (value.channel != int32_t(copy.size()) || value.autoID != value.channel ||
                    value.sensorName.size() != copy.size())
                    ++torn;
        }
    });
    writer.join();
    reader.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(source->GetAutoIDValuesCopy().size(), 5u);   // the last round: 1 + 1999 % 7
}

TEST_F(AutoIDTest, ACopyWhoseMutexStaysTakenIsReportedAndLeftAlone)
{
    // A good value is stored first, to show at the end that the failed calls did not alter it.
    ChannelSource* source = Add<ChannelSource>();
    AutoIDValue kept;
    kept.channel = 1;
    kept.autoID = 2;
    source->SetAutoIDValuesCopy({kept});
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    // The lock is recursive, so the thread that holds it would simply get it again. Another thread
    // has to hold it for the calls below to fail.
    std::thread holder([&] {
        held = OSTryLockRecursiveMutex(source->CopyMutex(), 0);
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // A recursive lock must be released by the thread that took it.
        if (held)
            OSUnlockRecursiveMutex(source->CopyMutex());
    });
    // The calls may start only once the lock is really held; earlier they would succeed.
    while (!held)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    {
        ScriptedDialogs dialogs;
        ThrowingProcessExit exit;
        for (const char* function : {"SetAutoIDValuesCopy", "GetAutoIDValuesCopy"})
        {
            // A fresh capture for each function keeps the first one's message from satisfying the
            // second one's checks.
            TraceCapture trace;
            bool ended = false;
            try
            {
                if (std::string(function) == "SetAutoIDValuesCopy")
                    source->SetAutoIDValuesCopy({});
                else
                    source->GetAutoIDValuesCopy();
            }
            catch (const ProcessExit&)
            {
                // The assertion state is cleared so that the second function's assertion is raised
                // like the first.
                ResetAssertStateForTesting();
                ended = true;
            }
            EXPECT_TRUE(ended) << function;
            EXPECT_NE(trace.Text().find(L"Can't get mutex."), cppstring::npos) << function;
            EXPECT_NE(trace.Text().find(ConvertUTF8ToWide(function)), cppstring::npos) << function;
        }
    }
    // The holder waits for this flag, so it must be set before the join, and the lock must be free
    // before the copy is read again.
    release = true;
    holder.join();
    const std::vector<AutoIDValue> copy = source->GetAutoIDValuesCopy();
    ASSERT_EQ(copy.size(), 1u);
    // The refused call would have stored an empty vector; the old value shows it changed nothing.
    EXPECT_EQ(copy[0].autoID, 2);
}

TEST_F(AutoIDTest, OneChannelIsIdentifiedFromTheShippedMap)
{
    // Channels 5 and up are digital.  Each record starts as ("OLD", 7).
    struct Case
    {
        const char* name;
        const char* setting;
        int32_t channel;
        bool answers;
        int32_t number;
        cppstring sensorName;
        int32_t autoID;
        int queries;
    };
    // Number 2 is V10 on an analog channel and MD on a digital one. A failed query keeps the old
    // record, while a number without an entry empties the name but keeps the old auto-ID. Only the
    // exact text "yes" opens digital channels; otherwise the device is not even asked. Analog
    // channels do not depend on the setting.
    const std::vector<Case> cases = {
        {"analog entry", "no", 1, true, 2, L"V10", 2, 1},
        {"query fails", "no", 1, false, 0, L"OLD", 7, 1},
        {"no entry carries the number", "no", 1, true, 19, L"", 7, 1},
        {"digital, yes", "yes", 5, true, 2, L"MD", 2, 1},
        {"digital, Yes", "Yes", 5, true, 2, L"OLD", 7, 0},
        {"digital, 1", "1", 5, true, 2, L"OLD", 7, 0},
    };
    for (const Case& c : cases)
    {
        ScopedStrings setting(std::string("IDSX_ENABLE_AUTOID_ON_DIGITAL_CHANNELS \"") + c.setting + "\"\n");
        // Without this each case would run with the setting that the first one read.
        GMBLSource::ForgetDigitalAutoIDSetting();
        // A new source starts with no answers and a query count of 0.
        ChannelSource* source = Add<ChannelSource>();
        if (c.answers)
            source->answers[c.channel] = c.number;
        AutoIDValue value;
        value.channel = c.channel;
        value.sensorName = L"OLD";
        value.autoID = 7;
        source->AutoIDOneChannel(&value);
        EXPECT_EQ(value.sensorName, c.sensorName) << c.name;
        EXPECT_EQ(value.autoID, c.autoID) << c.name;
        EXPECT_EQ(value.channel, c.channel) << c.name;
        EXPECT_EQ(source->queries, c.queries) << c.name;
    }
    ChannelSource* source = Add<ChannelSource>();
    // A null record is ignored before any query is sent.
    source->AutoIDOneChannel(nullptr);
    EXPECT_EQ(source->queries, 0);
}

TEST_F(AutoIDTest, TheDigitalSettingIsReadOnceForTheProcess)
{
    ChannelSource* source = Add<ChannelSource>();
    source->answers[5] = 4;
    {
        ScopedStrings setting("IDSX_ENABLE_AUTOID_ON_DIGITAL_CHANNELS \"yes\"\n");
        // This first identification reads the setting, and the process remembers "yes".
        AutoIDValue value;
        value.channel = 5;
        source->AutoIDOneChannel(&value);
        EXPECT_EQ(value.sensorName, L"KRT");
    }
    ScopedStrings setting("IDSX_ENABLE_AUTOID_ON_DIGITAL_CHANNELS \"no\"\n");
    // A new record has no name yet, so KRT can only come from a second identification, made under
    // the remembered "yes" although the strings now say "no".
    AutoIDValue value;
    value.channel = 5;
    source->AutoIDOneChannel(&value);
    EXPECT_EQ(value.sensorName, L"KRT");
}

TEST_F(AutoIDTest, TheChannelSensorNameIsEmptyWhenTheQueryFails)
{
    ChannelSource* source = Add<ChannelSource>();
    source->answers[1] = 2;
    // Both channels answer 2, but 6 lies in the digital range and so gets another sensor name.
    source->answers[6] = 2;
    EXPECT_EQ(source->GetChannelSensorName(1), L"V10");
    EXPECT_EQ(source->GetChannelSensorName(6), L"MD");
    // Channel 2 has no answer in the table, so its query fails.
    EXPECT_EQ(source->GetChannelSensorName(2), L"");
}

TEST_F(AutoIDTest, PollingIsAllowedOnlyForTheSettingOne)
{
    ChannelSource* source = Add<ChannelSource>();
    const std::vector<std::pair<const char*, bool>> cases = {{"1", true}, {"yes", false}, {"2", false}, {"", false}};
    for (const auto& c : cases)
    {
        ScopedStrings setting(std::string("IDSX_SENSOR_POLLING_ALLOWED \"") + c.first + "\"\n");
        // The same source gives a new answer for each setting, so unlike the digital setting this
        // one is read on every call. Only the exact text "1" allows polling.
        EXPECT_EQ(source->IsSensorPollingAllowed(), c.second) << c.first;
    }
}

TEST_F(AutoIDTest, RemoteDataIsAskedForOnlyWithAPortAndUntilTheAnswerIsValid)
{
    PlainSource* plain = Add<PlainSource>();
    EXPECT_FALSE(plain->IsRemoteDataAvailable());
    // Without a port there is no device to ask, and the answer is no without a check.
    EXPECT_EQ(plain->checks, 0);
    plain->SetPortRef(kUSBPort);
    EXPECT_FALSE(plain->IsRemoteDataAvailable());
    EXPECT_FALSE(plain->IsRemoteDataAvailable());
    // Neither check produced a valid answer, so the second question asked again.
    EXPECT_EQ(plain->checks, 2);

    LoggingSource* logging = Add<LoggingSource>();
    EXPECT_FALSE(logging->IsRemoteDataAvailable());
    EXPECT_EQ(logging->checks, 0);
    logging->SetPortRef(kUSBPort);
    EXPECT_TRUE(logging->IsRemoteDataAvailable());
    EXPECT_TRUE(logging->IsRemoteDataAvailable());
    // The first check settled the answer and the second question reused it.
    EXPECT_EQ(logging->checks, 1);
}

// The latest run with a source's sensors and calculated columns.
class RemoteColumnTest : public AutoIDTest
{
protected:
    // The document has to be installed before the latest run is looked up, as the run belongs to
    // it.
    RemoteColumnTest()
    {
        fDocument = new GDocument(fBrain.Get(), false);
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeDocument, fDocument);
        fRun = LatestRun();
        fSource = Add<ChannelSource>();
    }
    ~RemoteColumnTest() override
    {
        // Pending messages are delivered while the objects they may concern still exist; only then
        // are the children deleted.
        DeliverAllPendingMessages();
        World()->DeleteAllChildren();
    }
    // A sensor of the shipped entry on the channel with one column.
    GMBLSensor* Plug(int32_t channel, const cppstring& entry, const cppstring& columnName)
    {
        GMBLSensor* sensor = AddSensor(fSource->GetID(), channel);
        sensor->sensorRecord = Shipped(entry);
        GColumn* column = SensorColumn(fRun, columnName, {1, 2, 3});
        sensor->AddColumnEntry({column->GetID(), cppstring()});
        return sensor;
    }
    GColumn* Calc(const cppstring& name, const cppstring& equation)
    {
        return fRun->AddNewCalculatedColumn(name, name.substr(0, 1), cppstring(), equation);
    }
    // The names keep the order of the descriptions, so comparing them checks the order too.
    std::vector<cppstring> Described()
    {
        std::vector<cppstring> names;
        for (const RemoteColumnInfo& info : fSource->GetRemoteColumnInformation())
            names.push_back(info.name);
        return names;
    }

    GDocument* fDocument = nullptr;
    GDataSet* fRun = nullptr;
    ChannelSource* fSource = nullptr;
};

TEST_F(RemoteColumnTest, ARunWithoutSensorsGivesItsBaseColumnOnly)
{
    // The flag comes from the collection settings, not from the run; it is set here so that the
    // check below does not rest on a default.
    fCoordinator->GetCollectionRecord().SampleAtZero = false;
    const std::vector<RemoteColumnInfo> records = fSource->GetRemoteColumnInformation();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, L"Time");
    EXPECT_TRUE(records[0].isTime);
    EXPECT_TRUE(records[0].isIndependent);
    EXPECT_FALSE(records[0].isDependent);
    EXPECT_FALSE(records[0].isCalculated);
    EXPECT_FALSE(records[0].sampleAtZero);
}

TEST_F(RemoteColumnTest, CalculatedColumnsAreAdmittedOnlyOnDescribedOrCalculatedInputs)
{
    // Both plugged channels must lie within the source's range, so that Temperature is not left
    // out merely for its channel number.
    fSource->lastChannel = 2;
    Plug(1, L"DFS", L"Force");
    Plug(2, L"USB_TMP", L"Temperature");
    AddNamedColumn(fRun, L"Manual", {4, 5, 6});
    GColumn* doubled = Calc(L"Doubled", L"\"Force\"*2");
    Calc(L"Manual2", L"\"Manual\"*2");
    Calc(L"Warm", L"\"Temperature\"+1");
    Calc(L"Quadrupled", L"\"Doubled\"*2");
    Calc(L"Rate", L"\"Force\"/\"Time\"");
    // Manual has no sensor and Temperature is not described, so the columns computed from them
    // drop out. Quadrupled stays because its input Doubled was itself admitted, and Rate because
    // Force and Time are both described.
    EXPECT_EQ(Described(), (std::vector<cppstring>{L"Time", L"Force", L"Doubled", L"Quadrupled", L"Rate"}));

    const std::vector<RemoteColumnInfo> records = fSource->GetRemoteColumnInformation();
    EXPECT_FALSE(records[1].isCalculated);
    EXPECT_TRUE(records[1].isDependent);
    EXPECT_TRUE(records[2].isCalculated);
    // The equation is compared with the text its source holds, as that need not be the text typed
    // above.
    EXPECT_EQ(records[2].equation, dynamic_cast<GCalcColumnSource*>(doubled->GetDataSource())->GetEquation());
    EXPECT_FALSE(records[2].equation.empty());
}

TEST_F(RemoteColumnTest, OnlyTheTriggerSensorWithZeroAtCollectionCarriesTheTriggerValue)
{
    fSource->lastChannel = 3;
    // The three sensors cover trigger with zeroing, zeroing alone and trigger alone.
    GMBLSensor* trigger = Plug(1, L"DFS", L"Force");
    GMBLSensor* zeroed = Plug(2, L"DFS", L"Force 2");
    GMBLSensor* plainTrigger = Plug(3, L"V10", L"Potential");
    trigger->isTriggerSensor = true;
    trigger->sensorRecord.ZeroAtCollection = true;
    zeroed->sensorRecord.ZeroAtCollection = true;
    plainTrigger->isTriggerSensor = true;
    // There is one trigger value for the whole collection, so a column that should not carry it
    // must be seen to hold 0.
    fCoordinator->GetTriggerPtr()->TriggerValue = 1.5;

    const std::vector<RemoteColumnInfo> records = fSource->GetRemoteColumnInformation();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_TRUE(records[1].isTrigger);
    EXPECT_EQ(records[1].triggerValue, 1.5);
    EXPECT_TRUE(records[1].zeroAtCollection);
    EXPECT_FALSE(records[2].isTrigger);
    EXPECT_EQ(records[2].triggerValue, 0.0);
    EXPECT_TRUE(records[2].zeroAtCollection);
    // Being the trigger sensor is not enough: without zeroing at collection the column is not
    // marked and gets no value.
    EXPECT_FALSE(records[3].isTrigger);
    EXPECT_EQ(records[3].triggerValue, 0.0);
    EXPECT_FALSE(records[3].zeroAtCollection);
}

TEST_F(RemoteColumnTest, ASensorColumnCarriesTheEquationOfItsActiveConversion)
{
    GMBLSensor* sensor = Plug(1, L"DFS", L"Force");
    // Index 0 is used below, so a shipped entry without conversions must end the test here.
    ASSERT_FALSE(sensor->sensorRecord.UnitConversions.empty());
    // The shipped record has no conversion selected, which gives an empty equation.
    EXPECT_EQ(fSource->GetRemoteColumnInformation().at(1).equation, L"");
    sensor->sensorRecord.UnitConversionIndex = 0;
    const cppstring equation = sensor->sensorRecord.UnitConversions[0].Equation;
    EXPECT_FALSE(equation.empty());
    EXPECT_EQ(fSource->GetRemoteColumnInformation().at(1).equation, equation);
}

TEST_F(RemoteColumnTest, OnlyTheFirstThreeCoefficientsOfACalibrationAreCarried)
{
    GMBLSensor* sensor = Plug(1, L"DFS", L"Force");
    CalibrationRecord calibration = sensor->sensorRecord.Calibrations.at(0);
    sensor->SetCalibration(GMBLDataCalibration::CreateCalibration(calibration, sensor));
    ASSERT_NE(sensor->calibration, nullptr);
    // The fourth coefficient has no place in the description, which carries three.
    sensor->calibration->SetCoefficients({1.0, 2.0, 3.0, 4.0});

    // By default the source does not send calibrations, and the fields stay at 0 although the
    // sensor has one.
    RemoteColumnInfo without = fSource->GetRemoteColumnInformation().at(1);
    EXPECT_EQ(without.equationType, 0);
    EXPECT_EQ(without.coefficients[0], 0.0);
    EXPECT_EQ(without.coefficients[2], 0.0);

    // Only the source's answer changes; the sensor and its calibration are the same as before.
    fSource->carryCalibration = true;
    RemoteColumnInfo with = fSource->GetRemoteColumnInformation().at(1);
    EXPECT_EQ(with.equationType, calibration.EquationType);
    EXPECT_EQ(with.coefficients[0], 1.0);
    EXPECT_EQ(with.coefficients[1], 2.0);
    EXPECT_EQ(with.coefficients[2], 3.0);
    EXPECT_EQ(with.auxiliaryValue, sensor->calibration->GetAuxiliaryValue());
}

TEST_F(RemoteColumnTest, AnFFTColumnOfTheRunIsLeftOut)
{
    GMBLSensor* sensor = Plug(1, L"DFS", L"Force");
    GSourceServer* server = fBrain.Get()->GetSourceServer();
    auto* fft = new GFFTSource(server);
    server->AddSource(fft);
    std::vector<uint32_t> inputs, outputs;
    // The FFT takes the run's base column and the force column, and returns the IDs of the columns
    // it made.
    fft->NewInputs({fRun->GetBaseColumnID(), sensor->columns.front().columnID}, fRun, &inputs, &outputs);
    ASSERT_FALSE(outputs.empty());
    // Makes sure the run really holds an FFT column; otherwise the last check would pass with
    // nothing to leave out.
    ASSERT_TRUE(dynamic_cast<GColumn*>(FindObjectByID(outputs.front()))->IsFFTColumn());
    EXPECT_EQ(Described(), (std::vector<cppstring>{L"Time", L"Force"}));
}
}  // namespace
