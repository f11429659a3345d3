// The time-based page's sample count and its warnings about what the
// connected sensors and devices cannot do, as the person types into the
// page: counts and their texts, the slowest sensor, sources too fast for the
// run or changing its rate, the interface box's limits with triggering and
// continuous collection, and the warning view itself.
#include "core/dialogs/GDataCollectionTimePanel.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>

#include "core/foundation/GUtils.h"
#include "core/objects/GMessages.h"
#include "tests/collectionpanels/PanelTestSupport.h"
#include "tests/coordinator/CoordinatorTestSupport.h"
#include "tests/support/PluggedDeviceSupport.h"
#include "tests/usb/TestPacedDravioClock.h"
#include "tests/usb/WendleTestSupport.h"

namespace
{
using P = GDataCollectionTimePanel;

// The text of the key with each placeholder key's text replaced (a rate of
// one takes the key's singular form).
cppstring SampleWarningsFill(const wchar_t* key, std::initializer_list<std::pair<const wchar_t*, cppstring>> parts)
{
    // Each replacement works on the result of the one before, so the parts apply in list order.
    // Text put in by an early part is searched again for the placeholders of later parts.
    cppstring text = GetStringByKey(key);
    for (const auto& part : parts)
        text = ReplaceAll(text, GetStringByKey(part.first), part.second);
    return text;
}

// The unit number is the row of the page's time unit combo, so a case passes its unitRow both to
// the combo and to these helpers: 0 is milliseconds, 1 seconds (the helpers' default), 2 minutes,
// 3 hours.
cppstring Unit(int32_t unit) { return GetTimeUnitName(unit, true, false); }

cppstring SensorTooFast(const cppstring& sensor, const cppstring& rate, int32_t unit = 1)
{
    // The singular string is picked by comparing text, not numbers, so the caller must pass the
    // rate exactly as the page formats it: "1" selects the singular, "1.0" would not.
    return SampleWarningsFill(rate == L"1" ? L"IDSX_SAMPLE_RATE_EXCEEDS_SENSOR_WARNING_ONE"
                                           : L"IDSX_SAMPLE_RATE_EXCEEDS_SENSOR_WARNING",
                              {{L"IDSX_SAMPLE_RATE_EXCEEDS_SENSOR_MAX_SENSOR_SUB", sensor},
                               {L"IDSX_SAMPLE_RATE_EXCEEDS_SENSOR_MAX_RATE_SUB", rate},
                               {L"IDSX_SAMPLE_RATE_EXCEEDS_SENSOR_MAX_UNITS_SUB", Unit(unit)}});
}

cppstring SourceTooFast(GMBLSource* source, const cppstring& rate, int32_t unit = 1)
{
    // The source's name is read from the source when the expected text is built, so the source
    // must still exist at that point.
    return SampleWarningsFill(rate == L"1" ? L"IDSX_SOURCE_TOO_FAST_ONE" : L"IDSX_SOURCE_TOO_FAST",
                              {{L"IDSX_SOURCE_TOO_FAST_SOURCE", source->GetSourceDescription(false)},
                               {L"IDSX_SOURCE_TOO_FAST_RATE", rate},
                               {L"IDSX_SOURCE_TOO_FAST_UNITS", Unit(unit)}});
}

cppstring RateChanged(GMBLSource* source, const cppstring& rate, int32_t unit = 1)
{
    return SampleWarningsFill(rate == L"1" ? L"IDSX_SAMPLE_RATE_ACTUAL_VALUE_DIFFERENT_ONE"
                                           : L"IDSX_SAMPLE_RATE_ACTUAL_VALUE_DIFFERENT",
                              {{L"IDSX_SAMPLE_RATE_ACTUAL_VALUE_DIFFERENT_SOURCE_SUB",
                                source->GetSourceDescription(false)},
                               {L"IDSX_SAMPLE_RATE_ACTUAL_VALUE_DIFFERENT_RATE_SUB", rate},
                               {L"IDSX_SAMPLE_RATE_ACTUAL_VALUE_DIFFERENT_UNITS_SUB", Unit(unit)}});
}

cppstring TriggeringTooFast()
{
    return SampleWarningsFill(L"IDSX_TRIGGERING_ON_MULTIPLE_SOURCES",
                              {{L"IDSX_TRIGGERING_ON_MULTIPLE_SOURCES_RATE", L"250"}});
}

cppstring ContinuousTooFast()
{
    return SampleWarningsFill(L"IDSX_CONTINUOUS_WITH_NRT_COLLECTION",
                              {{L"IDSX_CONTINUOUS_WITH_NRT_COLLECTION_RATE_SUB", L"250"}});
}

// The warning as the view shows it: without one closing line break (the
// strings' line breaks are CR LF).
cppstring Shown(cppstring text)
{
    // The line feed is tested first and the carriage return second, so a closing CR LF goes as a
    // pair, while "Box objects.\n\n" loses just its last character and keeps one line feed. An
    // empty text passes through, since back() is not called on it.
    if (!text.empty() && text.back() == L'\n')
        text.pop_back();
    if (!text.empty() && text.back() == L'\r')
        text.pop_back();
    return text;
}
}   // namespace

class SampleWarningsTest : public CollectionPanelTest
{
protected:
    SampleWarningsTest()
    {
        // The controls must be in the host before Open hands its window to the page. The OK button
        // is not in this list because the base fixture adds it.
        fHost.Add(P::kModeComboID, Kind::kCombo);
        fHost.Add(P::kLengthLabelID, Kind::kLabel);
        fHost.Add(P::kLengthEditID, Kind::kEntry);
        fHost.Add(P::kTimeUnitComboID, Kind::kCombo);
        fHost.Add(P::kSampleAtZeroCheckID, Kind::kCheck);
        fHost.Add(P::kContinuousCheckID, Kind::kCheck);
        fHost.Add(P::kRateEditID, Kind::kEntry);
        fHost.Add(P::kSamplesPerUnitLabelID, Kind::kLabel);
        fHost.Add(P::kPeriodEditID, Kind::kEntry);
        fHost.Add(P::kUnitsPerSampleLabelID, Kind::kLabel);
        fHost.Add(P::kSamplesCaptionLabelID, Kind::kLabel);
        fHost.Add(P::kSamplesLabelID, Kind::kLabel);
        fHost.Add(P::kWarningsTextID, Kind::kTextView);
        fHost.Add(P::kTooManySamplesLabelID, Kind::kLabel);
        fHost.Add(P::kRepeatCheckID, Kind::kCheck);
        fHost.Add(P::kOversamplingCheckID, Kind::kCheck);
        fHost.Add(P::kTriggerStateLabelID, Kind::kLabel);
        // These handlers carry a simulated edit to the page. UserType, UserSelectRow and UserClick
        // act on the host's control, and the page recalculates its count and warnings through the
        // method called here.
        fHost.OnChange(P::kLengthEditID, [this] { fPanel.OnLengthChanged(); });
        fHost.OnChange(P::kTimeUnitComboID, [this] { fPanel.OnTimeUnitChanged(); });
        fHost.OnChange(P::kRateEditID, [this] { fPanel.OnRateChanged(); });
        fHost.OnChange(P::kPeriodEditID, [this] { fPanel.OnPeriodChanged(); });
        fHost.OnChange(P::kSampleAtZeroCheckID, [this] { fPanel.OnSampleAtZeroClicked(); });
        fHost.OnChange(P::kContinuousCheckID, [this] { fPanel.OnContinuousClicked(); });
        // A test that needs no special record can call Open at once. One that needs other values
        // sets them in fRecord between Reset and Open.
        Reset();
    }
    // Ten seconds at one sample per second, sampling at zero.
    void Reset()
    {
        // Starting from a new record keeps a value set by one table case from reaching the next.
        // The page is not told of the change, so Open has to follow before anything is typed.
        fRecord = GCollectionRecord();
        fRecord.UserCollectMode = kCollectModeTimeBased;
        fRecord.TimeUnit = kTimeUnitSeconds;
        fRecord.MaxDuration = 10.0;
        fRecord.DeltaT = 1.0;
        fRecord.SampleAtZero = true;
        fRecord.TriggerEnabled = false;
        fRecord.Continuous = false;
    }
    // The page gets the address of fRecord, not a copy made here, so a test can look at the record
    // afterwards to see whether the page changed it.
    void Open() { fPanel.Initialize(fHost.GetPlatformWindow(), &fRecord); }

    // The interface box (source type 32), connected, as fast as asked.
    ScriptedSource* Box(double fastest = 0.0001)
    {
        ScriptedSource* source = AddSource();
        // Periods on the scripted devices are in seconds: 0.0001 allows 10000 samples per second,
        // so by default the box raises no too-fast warning at the rates these tests type.
        source->Device()->fastestPeriod = fastest;
        return source;
    }
    // A connected source of another type.
    ScriptedSource* OtherSource(double fastest = 0.0001)
    {
        // The harness's AddSource is not used here, so its steps are done by hand: the source
        // joins the server, gets its device, is connected and then receives its collect handler.
        // The device's fastest period is set before it is attached.
        auto* source = new ScriptedSource(kStdTypeSourceMBLQuistrel, Server());
        Server()->AddSource(source);
        auto* device = new ScriptedDevice(GPortRef(2, L"/dev/scripted-other", L"Other", 2295, 1), &fClock);
        device->fastestPeriod = fastest;
        EXPECT_EQ(source->AttachDevice(device), 0);
        EXPECT_EQ(source->MBLTestConnection(), 0);
        source->MBLCreateCollectHandler();
        // Recorded like the box, so that tests reaching sources through fSources see this one too.
        // They must clear the list whenever they delete the server's sources, or it would keep
        // dangling pointers.
        fSources.push_back(source);
        return source;
    }
    // A source the coordinator holds without a device.
    PlainDeviceSource* UnconnectedSource(double fastest)
    {
        // This source goes into the server but not into fSources, so fSources.front() and
        // fSources.back() keep meaning a connected scripted source.
        auto* source = new PlainDeviceSource(kStdTypeSourceMBLBrevanta, Server());
        Server()->AddSource(source);
        source->minimumPeriod = fastest;
        return source;
    }
    GMBLSensor* Sensor(GMBLSource* source, const cppstring& idName, int32_t channel, double minimumPeriod)
    {
        GMBLSensor* sensor = AttachSensor(Coordinator(), idName, source->GetID(), channel);
        // The page reads a sensor's minimum period from MaxDelta, in seconds. Zero means that the
        // sensor states none.
        sensor->sensorRecord.MaxDelta = minimumPeriod;
        return sensor;
    }

    // The readers take what the host's controls hold, not the page's internal state, so the tests
    // check what the person would see.
    cppstring Warnings() { return fHost.Get(P::kWarningsTextID).text; }
    bool WarningsEnabled() { return fHost.Get(P::kWarningsTextID).enabled; }
    cppstring Count() { return fHost.Get(P::kSamplesLabelID).text; }
    cppstring TooMany() { return fHost.Get(P::kTooManySamplesLabelID).text; }
    void Click(int id) { fHost.UserClick(id); }
    void Type(int id, const cppstring& text) { fHost.UserType(id, text); }

    GDataCollectionTimePanel fPanel;
};

// The count and its text; above 35000 samples the page says so, except
// while collecting continuously.
TEST_F(SampleWarningsTest, TheCountAndTheTooManySamplesTextFollowWhatIsTyped)
{
    // The count is length times rate, plus one when sampling at zero. So 3.5 s at 10000/s gives
    // 35000, which still passes, and the sample at zero makes it 35001, the first count that is
    // too many.
    const struct
    {
        const wchar_t* length;
        const wchar_t* rate;
        bool sampleAtZero;
        bool continuous;
        const wchar_t* count;   // null: the continuous text
        bool tooMany;
    } cases[] = {
        {L"10", L"1000", true, false, L"10001", false},
        {L"10", L"1000", false, false, L"10000", false},
        {L"10", L"10000", true, false, L"100001", true},
        {L"10", L"10000", true, true, nullptr, false},
        {L"3.5", L"10000", false, false, L"35000", false},
        {L"3.5", L"10000", true, false, L"35001", true},
        {L"1000000000000", L"1", true, false, L"1.00E+12", true},
        {L"1000000000000", L"1", true, true, nullptr, false},
    };
    // Both continuous cases expect this one text, although one types 10000/s and the other 1/s:
    // the number in it does not follow the typed rate.
    const cppstring continuousText = SampleWarningsFill(
        L"IDSX_CONTINUOUS_NUM_SAMPLES_TEXT", {{L"IDSX_CONTINUOUS_NUM_SAMPLES_TEXT_SUB", L"10000"}});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(ConvertWideToUTF8(cppstring(c.length) + L" s at " + c.rate + L"/s"));
        Reset();
        Open();
        // A click toggles the check. Reset leaves sampling at zero on and continuous off, so one
        // click turns the first off and the second on, and a case clicks only where it differs
        // from that.
        if (!c.sampleAtZero)
            Click(P::kSampleAtZeroCheckID);
        if (c.continuous)
            Click(P::kContinuousCheckID);
        Type(P::kLengthEditID, c.length);
        Type(P::kRateEditID, c.rate);
        // The null test comes before the conversion, since a string must not be built from a null
        // pointer.
        EXPECT_EQ(c.count != nullptr ? cppstring(c.count) : continuousText, Count());
        EXPECT_EQ(c.tooMany ? S(L"IDSX_TOO_MANY_SAMPLES") : cppstring(), TooMany());
        // The too-many text has a label of its own and does not count as a warning: this view
        // stays empty and disabled even for 100001 samples.
        EXPECT_EQ(L"", Warnings()) << "no hardware, no warning";
        EXPECT_FALSE(WarningsEnabled());
    }
}

// The slowest sensor (the largest minimum period, the first of equals) sets
// the fastest rate, shown per unit; a period within 0.00002 s of it passes.
TEST_F(SampleWarningsTest, ARateAboveTheSlowestSensorsNamesItWithItsRatePerUnit)
{
    ScriptedSource* box = Box();
    // Pressure and light tie at 0.05 s, and pressure, attached first, is the one to be named. The
    // faster temperature sensor must not matter.
    Sensor(box, L"TMP", 1, 0.01);
    Sensor(box, L"PRS", 2, 0.05);
    Sensor(box, L"LGT", 3, 0.05);
    const cppstring pressure = L"Gas Pressure Sensor";
    // The limit of 0.05 s is 20 per second, 1200 per minute, 0.02 per millisecond and 72000 per
    // hour. The warned rates are all 25 per second in their unit (1500/60, 0.025*1000,
    // 90000/3600). As periods, 0.04999 s is short by 0.00001 s and passes, 0.04997 s is short by
    // 0.00003 s and warns.
    const struct
    {
        int unitRow;
        int entry;
        const wchar_t* typed;
        const wchar_t* maximum;   // null: no warning
    } cases[] = {
        {1, P::kRateEditID, L"20", nullptr},
        {1, P::kRateEditID, L"25", L"20"},
        {1, P::kPeriodEditID, L"0.04999", nullptr},
        {1, P::kPeriodEditID, L"0.04997", L"20"},
        {2, P::kRateEditID, L"1200", nullptr},
        {2, P::kRateEditID, L"1500", L"1200"},
        {0, P::kRateEditID, L"0.025", L"0.02"},
        {3, P::kRateEditID, L"90000", L"72000"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(ConvertWideToUTF8(cppstring(c.typed) + L" in unit " + std::to_wstring(c.unitRow)));
        Reset();
        Open();
        // The unit is chosen before the number is typed, so that the number is entered in that
        // unit and not in the seconds that Reset sets.
        fHost.UserSelectRow(P::kTimeUnitComboID, c.unitRow);
        Type(c.entry, c.typed);
        EXPECT_EQ(c.maximum != nullptr ? Shown(SensorTooFast(pressure, c.maximum, c.unitRow)) : cppstring(),
                  Warnings());
        EXPECT_EQ(c.maximum != nullptr, WarningsEnabled());
    }
}

// Only a sensor that states its minimum period limits the rate: the others
// are read as fast as their device reads (whose own limits are warned of
// apart); a motion detector is never the slowest sensor.
TEST_F(SampleWarningsTest, OnlyASensorThatStatesItsMinimumPeriodLimitsTheRate)
{
    // The maximum is the inverse of the slowest period in the page's unit. A period of 2 s is 2000
    // ms, so 1/2000 gives 0.0005 per millisecond, and 0.03 s gives 33.33 per second. In the motion
    // detector cases its 1 s minimum is ignored: alone it raises nothing at 100/s, and beside a
    // 0.05 s sensor the answer is that sensor's 20.
    const struct
    {
        const char* name;
        std::vector<std::pair<const wchar_t*, double>> sensors;   // on channels 1, 2, ...
        int unitRow;
        const wchar_t* rate;
        const wchar_t* named;   // null: no warning
        const wchar_t* maximum;
    } cases[] = {
        {"two without minimum", {{L"TMP", 0.0}, {L"PRS", 0.0}}, 1, L"5000", nullptr, nullptr},
        {"without minimum, per millisecond", {{L"TMP", 0.0}}, 0, L"10", nullptr, nullptr},
        {"per millisecond, four decimals", {{L"PRS", 2.0}}, 0, L"0.1", L"Gas Pressure Sensor", L"0.0005"},
        {"per second, two decimals", {{L"PRS", 0.03}}, 1, L"100", L"Gas Pressure Sensor", L"33.33"},
        {"beside one without minimum", {{L"TMP", 0.0}, {L"PRS", 0.03}}, 1, L"100", L"Gas Pressure Sensor", L"33.33"},
        {"a motion detector with a minimum", {{L"MD", 1.0}}, 1, L"100", nullptr, nullptr},
        {"a motion detector and a sensor", {{L"MD", 1.0}, {L"PRS", 0.05}}, 1, L"25", L"Gas Pressure Sensor", L"20"},
        {"no sensor", {}, 1, L"1000", nullptr, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The sensors are replaced for each case, because one left behind could be the slowest and
        // be named instead. The box is made in the first case and used again after that.
        Coordinator()->DeleteAllSensors();
        ScriptedSource* box = fSources.empty() ? Box() : fSources.front();
        int32_t channel = 1;
        for (const auto& sensor : c.sensors)
            Sensor(box, sensor.first, channel++, sensor.second);
        Reset();
        Open();
        fHost.UserSelectRow(P::kTimeUnitComboID, c.unitRow);
        Type(P::kRateEditID, c.rate);
        // Where named is null, maximum is null too. The conditional builds the expected text only
        // when both are set.
        EXPECT_EQ(c.named != nullptr ? Shown(SensorTooFast(c.named, c.maximum, c.unitRow)) : cppstring(), Warnings());
    }
}

// A device too fast for the run is named with its fastest rate, connected
// or not.  When its built-in sensor is the slowest sensor, the device's
// warning stands for the sensor's.
TEST_F(SampleWarningsTest, ADeviceTooFastForTheRunCoversTheWarningOfItsOwnSensor)
{
    // The typed 10/s is 0.1 s, too fast for the probe's 0.5 s in each case. What changes is
    // whether a sensor's warning stands before the probe's: none for its own built-in sensor, one
    // when it has no built-in sensor, one when a slower sensor sits on the box.
    const struct
    {
        const char* name;
        const wchar_t* builtIn;
        bool slowerSensorElsewhere;
    } cases[] = {
        {"built-in sensor is the slowest", L"TMP", false},
        {"no built-in sensor", L"", false},
        {"another sensor is the slowest", L"TMP", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The sensors refer to their source by its ID, so they go before the sources do. The list
        // is cleared last because its pointers are no longer valid once the sources are deleted.
        Coordinator()->DeleteAllSensors();
        Server()->DeleteAllSources();
        fSources.clear();
        ScriptedSource* box = Box();
        ScriptedSource* probe = OtherSource(0.5);
        // The period the probe says it will use equals the typed one, so no changed-rate warning
        // joins the texts under test.
        probe->collectionPeriod = 0.1;
        probe->builtInSensorName = c.builtIn;
        Sensor(probe, L"TMP", 1, 0.5);
        // At 1 s this sensor is slower than the probe's 0.5 s, so it is the one named, with the
        // singular rate of 1. The probe's own warning then no longer stands for it, and both are
        // expected.
        if (c.slowerSensorElsewhere)
            Sensor(box, L"PRS", 1, 1.0);
        Reset();
        Open();
        Type(P::kRateEditID, L"10");
        cppstring expected;
        if (c.slowerSensorElsewhere)
            expected = SensorTooFast(L"Gas Pressure Sensor", L"1");
        else if (*c.builtIn == 0)
            expected = SensorTooFast(L"Temperature Probe", L"2");
        expected += SourceTooFast(probe, L"2");
        EXPECT_EQ(Shown(expected), Warnings());
    }

    // A source without a device is asked too.
    Coordinator()->DeleteAllSensors();
    Server()->DeleteAllSources();
    fSources.clear();
    // A minimum of 0.25 s is 4 per second or 240 per minute, and the 600 per minute typed below
    // means 0.1 s. No sensor is attached, so the source's warning stands alone.
    PlainDeviceSource* remembered = UnconnectedSource(0.25);
    Reset();
    Open();
    fHost.UserSelectRow(P::kTimeUnitComboID, 2);
    Type(P::kRateEditID, L"600");
    EXPECT_EQ(Shown(SourceTooFast(remembered, L"240", 2)), Warnings());
    // Its rate has four decimals.
    remembered->minimumPeriod = 0.3;
    Reset();
    Open();
    Type(P::kRateEditID, L"10");
    // 1/0.3 is shown as 3.3333, where the sensor's warning rounds a rate per second to two
    // decimals (33.33).
    EXPECT_EQ(Shown(SourceTooFast(remembered, L"3.3333")), Warnings());
}

// A source that will collect at another rate than typed says at which, in
// the page's unit.
TEST_F(SampleWarningsTest, ASourceThatChangesTheRateSaysWhichItUses)
{
    // No sensor is attached and the box can read at 0.0001 s, so a changed rate is the only thing
    // to warn of.
    ScriptedSource* box = Box();
    const struct
    {
        // The period the box will really use, in seconds, whatever is typed. At 0.02 s that is 50
        // per second or 3000 per minute, so typing 40 or 2400 (0.025 s) warns and typing 50 or
        // 3000 does not.
        double used;
        int unitRow;
        const wchar_t* rate;
        const wchar_t* shown;   // null: no warning
    } cases[] = {
        {0.02, 1, L"40", L"50"},
        {0.02, 1, L"50", nullptr},
        {0.02, 2, L"2400", L"3000"},
        {0.02, 2, L"3000", nullptr},
        {0.03, 1, L"40", L"33.3333"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(ConvertWideToUTF8(c.rate));
        box->collectionPeriod = c.used;
        Reset();
        Open();
        fHost.UserSelectRow(P::kTimeUnitComboID, c.unitRow);
        Type(P::kRateEditID, c.rate);
        EXPECT_EQ(c.shown != nullptr ? Shown(RateChanged(box, c.shown, c.unitRow)) : cppstring(), Warnings());
    }
}

// The handlers' objections come first (asked about a time-based run), then
// the sensor, the devices too fast and the changed rates, with nothing
// between them.
TEST_F(SampleWarningsTest, TheWarningsAreJoinedInTheirOrder)
{
    ObjectingCollectHandler* objecting = ObjectingSource(L"Box objects.\n");
    // ObjectingSource returns the handler, so its source is fetched as the one added last.
    ScriptedSource* box = fSources.back();
    box->Device()->fastestPeriod = 0.0001;
    // The typed 40/s (0.025 s) sets off all the kinds at once: the 0.05 s sensor allows 20, the
    // 0.1 s source allows 10, and the box will use 0.02 s, which is 50. The box's own fastest
    // period is kept small so that it is not also named as too fast.
    box->collectionPeriod = 0.02;
    Sensor(box, L"PRS", 1, 0.05);
    PlainDeviceSource* slow = UnconnectedSource(0.1);
    // The record names another mode on purpose. The handler must still be asked about a time-based
    // run, and the record must keep its own mode.
    fRecord.UserCollectMode = kCollectModeEventsWithEntry;
    Open();
    // Questions asked while the page opened are dropped, so the list compared below holds just
    // what the one typed rate caused: a single question.
    objecting->modesAsked.clear();
    Type(P::kRateEditID, L"40");
    EXPECT_EQ(Shown(L"Box objects.\n" + SensorTooFast(L"Gas Pressure Sensor", L"20") + SourceTooFast(slow, L"10") +
                    RateChanged(box, L"50")),
              Warnings());
    EXPECT_TRUE(WarningsEnabled());
    EXPECT_EQ(std::vector<int32_t>{kCollectModeTimeBased}, objecting->modesAsked);
    EXPECT_EQ(kCollectModeEventsWithEntry, fRecord.UserCollectMode) << "the record is not changed";
}

// Two handlers' objections without line ends of their own stand on a line
// each, the warnings after them on their own lines; a device that collects
// at most one sample a unit says "sample".
TEST_F(SampleWarningsTest, EachObjectionStandsOnALineOfItsOwnAndOneSampleIsSingular)
{
    ObjectingSource(L"Box objects.");
    ObjectingSource(L"Probe objects.");
    // The typed 2/s is 0.5 s, under this source's 1 s, so its fastest rate is 1 and the singular
    // text applies. The objections are expected in the order in which their sources were added.
    PlainDeviceSource* slow = UnconnectedSource(1.0);
    Open();
    Type(P::kRateEditID, L"2");
    EXPECT_EQ(Shown(L"Box objects.\nProbe objects.\n" + SourceTooFast(slow, L"1")), Warnings());
    EXPECT_EQ(cppstring::npos, Warnings().find(L"1 samples")) << ConvertWideToUTF8(Warnings());
}

// The view drops one closing line break and is sensitive only with a text.
TEST_F(SampleWarningsTest, TheWarningViewDropsOneClosingLineBreakAndIsInsensitiveWhenEmpty)
{
    // One handler serves all the cases. Its public objection is changed before the page is opened
    // again, and the next answer carries the new text.
    ObjectingCollectHandler* objecting = ObjectingSource(L"");
    const struct
    {
        const wchar_t* objection;
        const wchar_t* shown;
    } cases[] = {
        {L"", L""},
        {L"Box objects.", L"Box objects."},
        {L"Box objects.\n", L"Box objects."},
        {L"Box objects.\r\n", L"Box objects."},
        {L"Box objects.\n\n", L"Box objects.\n"},
        {L"One.\nTwo.\n", L"One.\nTwo."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(ConvertWideToUTF8(c.objection));
        objecting->objection = c.objection;
        Reset();
        Open();
        // The length plays no part in the objection. It is typed to make the page work out its
        // warnings again.
        Type(P::kLengthEditID, L"20");
        EXPECT_EQ(c.shown, Warnings());
        // A first character other than the terminating zero means that the text is not empty.
        EXPECT_EQ(*c.shown != 0, WarningsEnabled());
    }
}

// Triggering with the interface box and another source is limited to 250
// samples per second.
TEST_F(SampleWarningsTest, TriggeringWithTheInterfaceBoxAndAnotherSourceWarnsAtFastRates)
{
    // Here 250/s itself already warns and 200/s does not. A second box counts as the other source,
    // while two sources of another type are not limited even at 1000/s.
    const struct
    {
        const char* name;
        int boxes;
        int others;
        bool trigger;
        const wchar_t* rate;
        bool warns;
    } cases[] = {
        {"box and another at 250/s", 1, 1, true, L"250", true},
        {"box and another at 200/s", 1, 1, true, L"200", false},
        {"box and another without triggering", 1, 1, false, L"250", false},
        {"the box alone", 1, 0, true, L"1000", false},
        {"two other sources", 0, 2, true, L"1000", false},
        {"two boxes", 2, 0, true, L"1000", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Server()->DeleteAllSources();
        fSources.clear();
        for (int n = 0; n < c.boxes; ++n)
            Box();
        for (int n = 0; n < c.others; ++n)
            OtherSource();
        Reset();
        // Set after Reset, which turns triggering off, and before Open, since this test changes
        // triggering through the record and not through a control.
        fRecord.TriggerEnabled = c.trigger;
        Open();
        Type(P::kRateEditID, c.rate);
        EXPECT_EQ(c.warns ? Shown(TriggeringTooFast()) : cppstring(), Warnings());
    }
}

// Continuous collection is limited to 250 samples per second when the
// interface box would collect faster.
TEST_F(SampleWarningsTest, ContinuousCollectionWarnsWhenTheInterfaceBoxCollectsFaster)
{
    // The box warns at 0.003 s, about 333/s, but not at 0.004 s, which is exactly 250/s. The
    // triggering limit differs in this: it warns at 250/s.
    const struct
    {
        const char* name;
        bool box;
        const wchar_t* period;
        double used;
        bool continuous;
        bool warns;
    } cases[] = {
        {"box at 0.003 s", true, L"0.003", 0.003, true, true},
        {"box at 0.004 s", true, L"0.004", 0.004, true, false},
        {"box at 0.003 s, not continuous", true, L"0.003", 0.003, false, false},
        {"another source at 0.003 s", false, L"0.003", 0.003, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Server()->DeleteAllSources();
        fSources.clear();
        ScriptedSource* source = c.box ? Box() : OtherSource();
        // Matching the typed period keeps the changed-rate warning out of the result.
        source->collectionPeriod = c.used;
        Reset();
        Open();
        if (c.continuous)
            Click(P::kContinuousCheckID);
        Type(P::kPeriodEditID, c.period);
        EXPECT_EQ(c.warns ? Shown(ContinuousTooFast()) : cppstring(), Warnings());
    }
}

// A period that is no number counts nothing and warns of nothing.
TEST_F(SampleWarningsTest, APeriodThatIsNoNumberGivesNoCountAndNoWarning)
{
    ScriptedSource* box = Box();
    // Each of these would raise a warning at a fast enough rate: a changed rate, a slow sensor and
    // a slow source. An empty view therefore shows that the missing number silences them, not that
    // there was nothing to warn of.
    box->collectionPeriod = 0.02;
    Sensor(box, L"PRS", 1, 0.05);
    UnconnectedSource(0.5);
    // The value is put in the record and nothing is typed, so the results below come from opening
    // the page alone.
    fRecord.DeltaT = std::numeric_limits<double>::quiet_NaN();
    Open();
    EXPECT_EQ(L"0", Count());
    EXPECT_EQ(L"", Warnings());
    EXPECT_FALSE(WarningsEnabled());
    EXPECT_EQ(L"", TooMany());
}

// --- The real device sources over the simulated USB sensor library -----------

namespace
{
// Vendor, product and path together pick out one simulated device. The calls that plug a device
// and those that read its counters must use the same three.
const uint32_t kSampleWarningsVendor = 2295;
const uint32_t kSampleWarningsInterface = 3;
const uint32_t kSampleWarningsProbe = 2;
const uint32_t kSampleWarningsDetector = 4;
const char kSampleWarningsInterfacePath[] = "/dev/usb/warnings-interface";
const char kSampleWarningsProbePath[] = "/dev/usb/warnings-probe";
const char kSampleWarningsDetectorPath[] = "/dev/usb/warnings-detector";
}   // namespace

// Runs the same page over the real source classes and counts what reaches the simulated library.
// It builds its own host because it derives from the coordinator's fixture and not from the
// panel's.
class SampleWarningsDevices : public CoordinatorTest
{
protected:
    SampleWarningsDevices()
    {
        fWindow = new HeadlessSourceWindow(fBrain.Get());
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMainWindow, fWindow);
        // Messages left from the setup are dropped, so the delivery in the test starts with an
        // empty queue.
        DeleteAllPendingMessages();
        for (int id : {P::kModeComboID, P::kTimeUnitComboID})
            fHost.Add(id, Kind::kCombo);
        for (int id : {P::kLengthEditID, P::kRateEditID, P::kPeriodEditID})
            fHost.Add(id, Kind::kEntry);
        for (int id : {P::kSampleAtZeroCheckID, P::kContinuousCheckID, P::kRepeatCheckID, P::kOversamplingCheckID})
            fHost.Add(id, Kind::kCheck);
        for (int id : {P::kLengthLabelID, P::kSamplesPerUnitLabelID, P::kUnitsPerSampleLabelID,
                       P::kSamplesCaptionLabelID, P::kSamplesLabelID, P::kTooManySamplesLabelID,
                       P::kTriggerStateLabelID})
            fHost.Add(id, Kind::kLabel);
        fHost.Add(P::kWarningsTextID, Kind::kTextView);
        fHost.Add(kDialogOKControl, Kind::kButton, L"OK");
        fHost.OnChange(P::kLengthEditID, [this] { fPanel.OnLengthChanged(); });
        fHost.OnChange(P::kTimeUnitComboID, [this] { fPanel.OnTimeUnitChanged(); });
        fHost.OnChange(P::kRateEditID, [this] { fPanel.OnRateChanged(); });
        fHost.OnChange(P::kPeriodEditID, [this] { fPanel.OnPeriodChanged(); });
        fHost.OnChange(P::kSampleAtZeroCheckID, [this] { fPanel.OnSampleAtZeroClicked(); });
        fHost.OnChange(P::kContinuousCheckID, [this] { fPanel.OnContinuousClicked(); });
    }
    ~SampleWarningsDevices() override
    {
        // The order matters. Hot plugging is refused first, so that no device comes back while
        // things are taken down. Then the readouts stop, the sensors go, and the sources they read
        // from go last. Messages posted by these steps are dropped at the end.
        fCoordinator->hotPlugAccepted = false;
        fCoordinator->StopAllLiveReadouts();
        fCoordinator->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
    }
    static int32_t Sent(uint32_t product, const char* path)
    {
        return DravioSim_GetSentCommandCount(kSampleWarningsVendor, product, path);
    }
    // Every library call made for the device: commands, periods, records.
    static int32_t Calls(uint32_t product, const char* path)
    {
        // With a null buffer of size zero nothing is copied out. The returned size is all that is
        // used, compared before and after.
        return DravioSim_GetLog(kSampleWarningsVendor, product, path, nullptr, 0);
    }

    using Kind = HeadlessDialog::Kind;
    // Members are destroyed in reverse order, so the page goes before its host, and the simulated
    // library goes last. The destructor's body runs before all of that, while the library and
    // clock are still there for the sources it deletes.
    FreshDravio fDravio;
    TestPacedDravioClock fClock;
    ScopedDeviceSourceClasses fClasses;
    HeadlessSourceWindow* fWindow = nullptr;
    HeadlessDialog fHost;
    GDataCollectionTimePanel fPanel;
};

// The sources answer the page's questions from what they know: typing,
// changing the unit and clicking the checks send nothing to the devices.
TEST_F(SampleWarningsDevices, NoDeviceCommandIsSentWhileTyping)
{
    // The devices are plugged in before the new-file message is delivered, and the check for three
    // connected sources follows it. Without that check the test could pass with no device to send
    // to.
    ASSERT_EQ(DravioSim_PlugDevice(kSampleWarningsVendor, kSampleWarningsInterface, kSampleWarningsInterfacePath), 0);
    ASSERT_EQ(
        DravioSim_SetSensor(kSampleWarningsVendor, kSampleWarningsInterface, kSampleWarningsInterfacePath, 10), 0);
    ASSERT_EQ(DravioSim_PlugDevice(kSampleWarningsVendor, kSampleWarningsProbe, kSampleWarningsProbePath), 0);
    ASSERT_EQ(DravioSim_PlugDevice(kSampleWarningsVendor, kSampleWarningsDetector, kSampleWarningsDetectorPath), 0);
    MessageToAppBrain(kMsgFileNew, nullptr);
    DeliverAllPendingMessages();
    // A live readout left running could talk to its device between the two readings of the
    // counters and look like traffic caused by the page.
    fCoordinator->StopAllLiveReadouts();
    ASSERT_EQ(3u, fCoordinator->GetConnectedMBLSourceIDs(0).size());

    // The starting values are taken after connecting, which sends commands of its own. Only a
    // change from here on counts against the page.
    const int32_t interfaceBefore = Sent(kSampleWarningsInterface, kSampleWarningsInterfacePath);
    const int32_t probeBefore = Sent(kSampleWarningsProbe, kSampleWarningsProbePath);
    const int32_t detectorBefore = Sent(kSampleWarningsDetector, kSampleWarningsDetectorPath);
    ASSERT_GT(interfaceBefore, 0) << "the connection talked to the interface";
    const int32_t interfaceCalls = Calls(kSampleWarningsInterface, kSampleWarningsInterfacePath);
    const int32_t probeCalls = Calls(kSampleWarningsProbe, kSampleWarningsProbePath);
    const int32_t detectorCalls = Calls(kSampleWarningsDetector, kSampleWarningsDetectorPath);

    // This is a local copy, so the page's edits leave the coordinator's record alone. It must live
    // as long as the page is being used, because the page is given its address.
    GCollectionRecord record = fCoordinator->GetCollectionRecord();
    record.TimeUnit = kTimeUnitSeconds;
    fPanel.Initialize(fHost.GetPlatformWindow(), &record);
    fHost.UserType(P::kLengthEditID, L"10");
    fHost.UserType(P::kRateEditID, L"1");
    EXPECT_EQ(L"", fHost.Get(P::kWarningsTextID).text) << "every device can sample once a second";
    // The warning proves that the page did ask the real sources about their limits, so the
    // unchanged counters below are not just the result of a page that asked nothing.
    fHost.UserType(P::kRateEditID, L"300");
    EXPECT_NE(cppstring::npos, fHost.Get(P::kWarningsTextID).text.find(L"200")) << "the interface's fastest rate";
    // The remaining steps go through the other handlers, with the period now at 1000 per second
    // and the unit switched to minutes and back. Their texts are not checked, just their effect on
    // the counters.
    fHost.UserType(P::kPeriodEditID, L"0.001");
    fHost.UserSelectRow(P::kTimeUnitComboID, 2);
    fHost.UserClick(P::kSampleAtZeroCheckID);
    fHost.UserClick(P::kContinuousCheckID);
    fHost.UserSelectRow(P::kTimeUnitComboID, 1);
    fHost.UserType(P::kRateEditID, L"10");

    EXPECT_EQ(interfaceBefore, Sent(kSampleWarningsInterface, kSampleWarningsInterfacePath));
    EXPECT_EQ(probeBefore, Sent(kSampleWarningsProbe, kSampleWarningsProbePath));
    EXPECT_EQ(detectorBefore, Sent(kSampleWarningsDetector, kSampleWarningsDetectorPath));
    // The log covers more than commands, so a library call that sends no command, such as one
    // about a period, would still fail the test here.
    EXPECT_EQ(interfaceCalls, Calls(kSampleWarningsInterface, kSampleWarningsInterfacePath));
    EXPECT_EQ(probeCalls, Calls(kSampleWarningsProbe, kSampleWarningsProbePath));
    EXPECT_EQ(detectorCalls, Calls(kSampleWarningsDetector, kSampleWarningsDetectorPath));
}
