// The primary columns of the latest run for each collection mode: which are
// reused, made and deleted, how they are named and flagged, and the decimal
// places of the time column.
#include "tests/coordinator/CoordinatorTestSupport.h"

#include "core/app/GDocument.h"
#include "core/collection/GCollectionRecord.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GMessageTimer.h"
#include "core/objects/GMessages.h"
#include "core/objects/GTemporaryObjects.h"
#include "core/pageobjects/GUIObject.h"
#include "core/pages/GPage.h"
#include "core/resources/GPreferences.h"
#include "core/resources/GXColor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "tests/support/AssertionSupport.h"
#include "tests/support/CatalogueSensorSupport.h"

namespace primary_columns_tests
{
// A source that counts the rebuilds of its collect handler.
class CountingSource : public TestDeviceSource
{
public:
    using TestDeviceSource::TestDeviceSource;
    // The override counts and does nothing else, so a test can tell one rebuild (1) from none (0)
    // without a real handler being set up.
    void MBLCreateCollectHandler() override { ++handlersMade; }
    int handlersMade = 0;
};

// Hears what the application object passes on: the IDs of the columns
// announced as new (85) and as reused primary columns (560).
class ColumnAnnouncements : public GStdObject
{
public:
    ColumnAnnouncements() : GStdObject(kStdTypeData, nullptr) {}
    int Message(int message, void* data) override
    {
        // Both messages carry a list of column IDs, which is copied here so that it outlives the
        // sender's vector. An empty list is stored too: a message that names no columns leaves one
        // empty entry, which differs from no message at all.
        if (data != nullptr && (message == kMsgNewDataObjects || message == 560))
            (message == kMsgNewDataObjects ? created : reused)
                .push_back(*static_cast<const std::vector<uint32_t>*>(data));
        // Each order message adds one entry, so the size of this list tells how often an order was
        // announced.
        if (data != nullptr && message == kMsgNewColumnOrder)
            orders.push_back(*static_cast<const std::vector<uint32_t>*>(data));
        return 0;
    }
    std::vector<std::vector<uint32_t>> created, reused, orders;
};

struct TimeNames
{
    cppstring name, shortName, units;
};

// The expected texts come from GetTimeColumnNames itself, so the tests hold whatever wording the
// string table gives for a unit.
TimeNames NamesForUnit(int32_t unit)
{
    TimeNames names;
    GetTimeColumnNames(unit, &names.name, &names.shortName, &names.units);
    return names;
}

class PrimaryColumns : public CoordinatorTest
{
protected:
    // Members are initialised in the order they are declared, so AddCountingSource runs before
    // fAnnounced exists and may use only what the base class has set up. fRecord is a reference:
    // what a test writes to it changes the coordinator's own record and stays set for the
    // following cases of the same test.
    PrimaryColumns() : fSource(AddCountingSource()), fRecord(fCoordinator->GetCollectionRecord())
    {
        // Joining the temporary objects is what lets the listener hear the announcements.
        fBrain.Get()->GetTemporaryObjects()->AppendChild(&fAnnounced);
    }
    // The listener is a member of the fixture, so it has to leave the list here. The destructor
    // body runs before members are destroyed, and a later removal would leave the list pointing at
    // a dead object.
    ~PrimaryColumns() override { fBrain.Get()->GetTemporaryObjects()->RemoveChildByID(fAnnounced.GetID()); }

    // The new source is handed to the server and the fixture keeps a plain pointer to it, which it
    // does not delete.
    CountingSource* AddCountingSource()
    {
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        auto* source = new CountingSource(server);
        server->AddSource(source);
        return source;
    }
    // A sensor of the shipped sensor map on the channel.
    GMBLSensor* Attach(const cppstring& idName, int32_t channel = 1)
    {
        // The sensor is tied to the counting source by its ID, so a handler rebuild for this
        // sensor shows up in handlersMade.
        return AttachSensor(fCoordinator, idName, fSource->GetID(), channel);
    }
    // A column of the latest data set that a collection made, with its tag.
    GColumn* Primary(GDataSet* latest, const cppstring& name, const cppstring& tag)
    {
        GColumn* column = AddNamedColumn(latest, name, {1, 2});
        // The flag and the tag are set by hand to mimic a column left by an earlier collection.
        // The tag is what the tests use to tell the kinds apart: Time, Wavelength, RowIndex, or
        // EWE with a number.
        column->userCreated = false;
        column->matchTag = tag;
        return column;
    }
    // Asking for the data set also makes one if there is none, so a test of the case without a
    // data set must not call this after deleting it.
    GDataSet* Latest() { return fCoordinator->FindOrCreateLatestDataSet(); }
    void EventsWithEntry(int32_t columns)
    {
        fRecord.UserCollectMode = kCollectModeEventsWithEntry;
        fRecord.NumEWEColumns = columns;
        // All three headers are filled whatever the count, so a test can go from two columns to
        // three by calling this again. Headers count from 0 and tags from 1: header 0, Volume,
        // belongs to EWE1.
        fRecord.SetEWEColumnHeader(0, L"Volume", L"V", L"mL");
        fRecord.SetEWEColumnHeader(1, L"Mass", L"m", L"g");
        fRecord.SetEWEColumnHeader(2, L"Length", L"L", L"cm");
    }
    // The column with the tag, or null.
    static GColumn* Tagged(GDataSet* latest, const cppstring& tag)
    {
        // The search follows the column order and stops at the first match, so a second column
        // with the same tag would go unnoticed.
        for (uint32_t id : latest->GetColumnIDs(true))
            if (GColumn* column = latest->GetColumn(id); column->matchTag == tag)
                return column;
        return nullptr;
    }
    // Columns are looked up by ID because a pointer to a column that may have been deleted must
    // not be followed.
    static bool Exists(GDataSet* latest, uint32_t id) { return latest->GetColumn(id) != nullptr; }

    CountingSource* fSource;
    GCollectionRecord& fRecord;
    ColumnAnnouncements fAnnounced;
};

TEST_F(PrimaryColumns, TheTimeColumnBecomesTheFirstEventColumnWhenTheModeChanges)
{
    Attach(L"TMP");
    GDataSet* latest = Latest();
    GColumn* time = Primary(latest, L"Time", L"Time");
    // These three flags start as the opposite of what is expected below, so the checks show that
    // the call changed them.
    time->isProtected = true;
    time->userEditable = false;
    time->sensorInputColumn = true;
    GColumn* temperature = SensorColumn(latest, L"Temperature", {20, 21});
    const uint32_t timeID = time->GetID();
    EventsWithEntry(1);
    // Setting up the columns may already have been announced, and the exact comparisons below
    // would then see extra entries.
    fAnnounced.created.clear();
    fAnnounced.reused.clear();

    // The first argument asks for empty auto-created page objects to be tidied away, the second
    // for reused columns to keep their names and units.
    fCoordinator->HandlePrimaryColumns(true, false);

    // This has to stop the test on failure, since the lines below read through the time pointer.
    ASSERT_TRUE(Exists(latest, timeID)) << "reused, not made again";
    EXPECT_EQ(L"EWE1", time->matchTag);
    EXPECT_EQ(L"Volume", time->GetName());
    EXPECT_EQ(L"V", time->GetShortName());
    EXPECT_EQ(L"mL", time->GetUnits());
    EXPECT_TRUE(time->userEditable);
    EXPECT_FALSE(time->isProtected);
    EXPECT_FALSE(time->sensorInputColumn);
    EXPECT_FALSE(time->userCreated);
    EXPECT_FALSE(time->allowUserDelete);
    EXPECT_TRUE(time->GetThickLines());
    EXPECT_TRUE(time->GetAutomaticDecimal());
    EXPECT_EQ(timeID, fCoordinator->GetEventColumnID(0));
    // Comparing the whole list checks count and order together: the reused column keeps its place
    // ahead of the temperature column.
    EXPECT_EQ((std::vector<uint32_t>{timeID, temperature->GetID()}), latest->GetColumnIDs(true))
        << "nothing made, nothing deleted";
    EXPECT_EQ(1, fSource->handlersMade) << "the collect handler is rebuilt for the columns";
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{timeID}}), fAnnounced.reused);
    // The expected value is one empty list: the message was sent once and named no columns.
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{}}), fAnnounced.created);
}

TEST_F(PrimaryColumns, EventColumnsAreReusedByPositionAndTheRestDeleted)
{
    struct Case
    {
        const char* what;
        int32_t wanted;
        // Of the two existing event columns: still there afterwards.
        bool firstKept, secondKept;
        size_t eventColumnsAfter;
    };
    // With EWE1 and EWE2 present, asking for one deletes EWE2, asking for two changes no count,
    // and asking for three reuses both and makes EWE3.
    const Case cases[] = {
        {"one wanted: the second goes", 1, true, false, 1},
        {"two wanted: both stay", 2, true, true, 2},
        {"three wanted: a third is made", 3, true, true, 3},
    };
    for (const Case& c : cases)
    {
        Attach(L"TMP");
        GDataSet* latest = Latest();
        GColumn* first = Primary(latest, L"Volume", L"EWE1");
        GColumn* second = Primary(latest, L"Mass", L"EWE2");
        const uint32_t firstID = first->GetID();
        const uint32_t secondID = second->GetID();
        EventsWithEntry(c.wanted);

        fCoordinator->HandlePrimaryColumns(true, false);

        EXPECT_EQ(c.firstKept, Exists(latest, firstID)) << c.what;
        EXPECT_EQ(c.secondKept, Exists(latest, secondID)) << c.what;
        EXPECT_EQ(firstID, fCoordinator->GetEventColumnID(0)) << c.what;
        // The second pointer may be read only in the cases where its column survives.
        if (c.secondKept)
        {
            EXPECT_EQ(secondID, fCoordinator->GetEventColumnID(1)) << c.what;
            EXPECT_EQ(L"EWE2", second->matchTag) << c.what;
        }
        size_t events = 0;
        // The comparison covers the first three characters of the tag, so EWE1 to EWE3 each add
        // one, while an empty or different tag adds nothing. The total would reveal a surplus
        // event column that the checks by ID miss.
        for (uint32_t id : latest->GetColumnIDs(true))
            events += latest->GetColumn(id)->matchTag.compare(0, 3, L"EWE") == 0 ? 1 : 0;
        EXPECT_EQ(c.eventColumnsAfter, events) << c.what;
        if (c.wanted == 3)
        {
            GColumn* third = Tagged(latest, L"EWE3");
            ASSERT_NE(nullptr, third) << c.what;
            EXPECT_EQ(L"Length", third->GetName());
            EXPECT_EQ(L"cm", third->GetUnits());
            EXPECT_EQ(third->GetID(), fCoordinator->GetEventColumnID(2));
        }
        // Sensors and data set are removed after each case. Otherwise Latest() would find the old
        // data set and the next case would start with its leftover event columns.
        fCoordinator->DeleteAllSensors();
        World()->DeleteChildByID(latest->GetID());
    }
}

TEST_F(PrimaryColumns, TheScanStopsAtTheTimeColumn)
{
    Attach(L"TMP");
    GDataSet* latest = Latest();
    GColumn* time = Primary(latest, L"Time", L"Time");
    // The tag is one that a collection mode uses for its primary column, so it is the place behind
    // the time column that spares this column, not a lack of a tag.
    GColumn* wavelength = Primary(latest, L"Wavelength", L"Wavelength");
    // A short name unlike the time column's would show it if this column were renamed.
    wavelength->SetShortName(L"w");
    const uint32_t timeID = time->GetID();
    const uint32_t wavelengthID = wavelength->GetID();

    fCoordinator->HandlePrimaryColumns(true, false);

    ASSERT_TRUE(Exists(latest, timeID));
    EXPECT_EQ(L"Time", time->matchTag);
    EXPECT_TRUE(time->isProtected);
    EXPECT_FALSE(time->userEditable);
    EXPECT_TRUE(time->sensorInputColumn);
    EXPECT_EQ(fRecord.TimeUnit, time->collectionTimeUnit);
    ASSERT_TRUE(Exists(latest, wavelengthID)) << "after the time column: neither reused nor deleted";
    EXPECT_EQ(L"Wavelength", wavelength->GetName());
    EXPECT_EQ(L"w", wavelength->GetShortName());
}

TEST_F(PrimaryColumns, EachModeGetsItsOwnPrimaryColumn)
{
    const TimeNames seconds = NamesForUnit(kTimeUnitSeconds);
    // An empty tag means that name, units and the flags are not looked at. A precision of -1 means
    // the decimal places are not checked, which is how the time rows are marked. sensorInput also
    // decides whether the live readout preference is checked.
    struct Case
    {
        const char* what;
        int32_t mode;
        bool selectedEventTime;
        const wchar_t* sensor;
        // The tag of the column that takes the place of the old time column;
        // empty when that column is deleted.
        cppstring tag;
        cppstring name, units;
        bool isProtected, sensorInput;
        int precision;
    };
    // Each row starts from the same old time column. Selected events give two results depending on
    // selectedEventTime, and full spectrum gives two depending on the sensor: OO_FULL turns the
    // column into Wavelength, while TMP leaves no primary column and the old one is deleted.
    const Case cases[] = {
        {"time based", kCollectModeTimeBased, false, L"TMP", L"Time", seconds.name, seconds.units, true, true, -1},
        {"selected events keyed by time", kCollectModeSelectedEvents, true, L"TMP", L"Time", seconds.name,
         seconds.units, true, true, -1},
        {"selected events keyed by the event column", kCollectModeSelectedEvents, false, L"TMP", L"RowIndex",
         L"Trial", L"#", true, false, 0},
        {"full spectrum with a spectrometer", kCollectModeFullSpectrum, false, L"OO_FULL", L"Wavelength",
         GetStringByKey(L"IDSX_SPECTROMETER_WAVELENGTH"), GetStringByKey(L"IDSX_SPECTROMETER_WAVELENGTH_UNITS"),
         true, true, 1},
        {"full spectrum without one: no primary column", kCollectModeFullSpectrum, false, L"TMP", L"", L"", L"",
         false, false, -1},
    };
    for (const Case& c : cases)
    {
        Attach(c.sensor);
        GDataSet* latest = Latest();
        GColumn* old = Primary(latest, L"Time", L"Time");
        old->SetUnits(L"s");
        // The preference starts switched on, so finding it off afterwards shows that the call
        // cleared it.
        old->SetSensorPreferenceFlag(true);
        const uint32_t oldID = old->GetID();
        // The record outlives the case, so mode, key choice and header are all written each time,
        // even where the mode at hand does not need them.
        fRecord.UserCollectMode = c.mode;
        fRecord.SelectedEventTime = c.selectedEventTime;
        fRecord.SelectedEventHeader = MBLColumnHeader{L"Trial", L"T", L"#"};

        fCoordinator->HandlePrimaryColumns(true, false);

        // In this branch the old column is gone, so it is checked by ID and by tag and its pointer
        // is left alone.
        if (c.tag.empty())
        {
            EXPECT_FALSE(Exists(latest, oldID)) << c.what << ": no longer wanted";
            EXPECT_EQ(nullptr, Tagged(latest, L"Time")) << c.what;
        }
        else
        {
            ASSERT_TRUE(Exists(latest, oldID)) << c.what;
            EXPECT_EQ(c.tag, old->matchTag) << c.what;
            EXPECT_EQ(c.name, old->GetName()) << c.what;
            EXPECT_EQ(c.units, old->GetUnits()) << c.what;
            EXPECT_EQ(c.isProtected, old->isProtected) << c.what;
            EXPECT_FALSE(old->userEditable) << c.what;
            EXPECT_EQ(c.sensorInput, bool(old->sensorInputColumn)) << c.what;
            if (c.sensorInput)
            {
                EXPECT_FALSE(old->LoadSensorPreferenceFlag()) << c.what << ": no live readout of its own";
            }
            // The row column gets 0 places and the wavelength column 1. Both are fixed decimal
            // places, so the automatic setting has to be off as well.
            if (c.precision >= 0)
            {
                EXPECT_EQ(c.precision, old->GetPrecision()) << c.what;
                EXPECT_TRUE(old->GetPrecisionDecimal()) << c.what;
                EXPECT_FALSE(old->GetAutomaticDecimal()) << c.what;
            }
        }
        fCoordinator->DeleteAllSensors();
        World()->DeleteChildByID(latest->GetID());
    }
}

TEST_F(PrimaryColumns, AMissingTimeColumnIsMadeBlackAndNamedForTheTimeUnit)
{
    Attach(L"TMP");
    GDataSet* latest = Latest();
    SensorColumn(latest, L"Temperature", {20});
    // A user column already holds the time name.
    AddNamedColumn(latest, L"Time");
    fRecord.TimeUnit = kTimeUnitMinutes;
    fAnnounced.created.clear();
    fAnnounced.reused.clear();

    fCoordinator->HandlePrimaryColumns(true, false);

    GColumn* time = Tagged(latest, L"Time");
    ASSERT_NE(nullptr, time);
    const TimeNames minutes = NamesForUnit(kTimeUnitMinutes);
    // The user's column has no Time tag, so it is not taken over as the primary column; it merely
    // holds the name, and the new column gets a 2 after its own.
    EXPECT_EQ(minutes.name + L" 2", time->GetName()) << "made unique";
    EXPECT_EQ(minutes.shortName, time->GetShortName());
    EXPECT_EQ(minutes.units, time->GetUnits());
    EXPECT_EQ(kTimeUnitMinutes, time->collectionTimeUnit);
    EXPECT_TRUE(GetStandardColor(46) == time->GetColor()) << "black";
    // The orders were not cleared before the call, so a size of one also rules out an order sent
    // during setup. The check must stop the test, because front() on an empty list is undefined.
    ASSERT_EQ(1u, fAnnounced.orders.size()) << "the tables are put in order once";
    EXPECT_EQ(latest->GetColumnIDs(true), fAnnounced.orders.front());
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{time->GetID()}}), fAnnounced.created);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{}}), fAnnounced.reused);
}

TEST_F(PrimaryColumns, AnOpenedDocumentKeepsItsTimeUnitsUntilThePostOpenTimerFires)
{
    Attach(L"TMP");
    GDataSet* latest = Latest();
    GColumn* time = Primary(latest, L"Clock", L"Time");
    time->SetUnits(L"sec");
    // Messages left from the setup are delivered first, so that they cannot arrive between the
    // opening and the checks.
    DeliverAllPendingMessages();
    fCoordinator->Message(kMsgDocumentOpened, nullptr);

    fCoordinator->HandlePrimaryColumns(true, false);
    // Just after opening, only the units are held back: the name Clock is already replaced by the
    // time unit's name in the same call.
    EXPECT_EQ(L"sec", time->GetUnits()) << "the units the document was saved with";
    EXPECT_EQ(NamesForUnit(fRecord.TimeUnit).name, time->GetName());

    DeliverAllPendingMessages();
    GMessageTimer* timer = fCoordinator->GetPostOpenTimer();
    ASSERT_NE(nullptr, timer);
    // The timer is fired by hand, so the test need not wait for it. The messages delivered before
    // it give the coordinator the chance to set it up.
    timer->SendTimerMessage();
    fCoordinator->HandlePrimaryColumns(true, false);
    EXPECT_EQ(NamesForUnit(fRecord.TimeUnit).units, time->GetUnits());
}

TEST_F(PrimaryColumns, KeepNamesHoldsUntilAColumnHasToBeMade)
{
    Attach(L"TMP");
    GDataSet* latest = Latest();
    // Names and units differ from the headers Volume and Mass, so any renaming would show.
    GColumn* first = Primary(latest, L"Drops", L"EWE1");
    first->SetShortName(L"D");
    first->SetUnits(L"drops");
    GColumn* second = Primary(latest, L"Weight", L"EWE2");
    second->SetUnits(L"kg");
    // Switched off beforehand, so that finding it on later proves the flags are set even when
    // names are kept.
    second->userEditable = false;

    EventsWithEntry(2);
    fCoordinator->HandlePrimaryColumns(false, true);
    EXPECT_EQ(L"Drops", first->GetName());
    EXPECT_EQ(L"D", first->GetShortName());
    EXPECT_EQ(L"drops", first->GetUnits());
    EXPECT_EQ(L"Weight", second->GetName());
    EXPECT_EQ(L"kg", second->GetUnits());
    EXPECT_EQ(L"EWE2", second->matchTag) << "flags and tags are set all the same";
    EXPECT_TRUE(second->userEditable);

    // The third had to be made: it and those after it are named.
    EventsWithEntry(3);
    // Going from two columns to three reuses EWE1 and EWE2 and makes EWE3. The new column has no
    // earlier name to keep, so it takes header 2: Length, L and cm. The first, ahead of it, is
    // still Drops.
    fCoordinator->HandlePrimaryColumns(false, true);
    EXPECT_EQ(L"Drops", first->GetName());
    GColumn* third = Tagged(latest, L"EWE3");
    ASSERT_NE(nullptr, third);
    EXPECT_EQ(L"Length", third->GetName());
    EXPECT_EQ(L"L", third->GetShortName());
    EXPECT_EQ(L"cm", third->GetUnits());

    // Without keepNames the reused columns take the headers' names; a live
    // column's own name is its header.
    first->SetName(L"Count", true);
    // The record was given the header Volume, yet Count is expected: the new name of the live
    // column replaces the header's name before the columns are named.
    fCoordinator->HandlePrimaryColumns(true, false);
    EXPECT_EQ(L"Count", first->GetName());
}

TEST_F(PrimaryColumns, KeepNamesKeepsAReusedTimeColumnsNameAndUnits)
{
    Attach(L"TMP");
    GDataSet* latest = Latest();
    GColumn* time = Primary(latest, L"Clock", L"Time");
    time->SetUnits(L"sec");

    // The time column is reused and nothing has to be made, so the request to keep names holds
    // throughout and both texts stay.
    fCoordinator->HandlePrimaryColumns(false, true);
    EXPECT_EQ(L"Clock", time->GetName());
    EXPECT_EQ(L"sec", time->GetUnits());

    // The same column without that request takes both texts from the record's time unit, which
    // shows that the argument and not the column made the difference.
    fCoordinator->HandlePrimaryColumns(true, false);
    EXPECT_EQ(NamesForUnit(fRecord.TimeUnit).name, time->GetName());
    EXPECT_EQ(NamesForUnit(fRecord.TimeUnit).units, time->GetUnits());
}

TEST_F(PrimaryColumns, WithoutInputSensorsNoColumnIsTouchedButAutoTextGoes)
{
    // No sensor is attached in this test. The mode asks for an event column, so with a sensor the
    // time column would have been retagged EWE1.
    GDataSet* latest = Latest();
    GColumn* time = Primary(latest, L"Time", L"Time");
    EventsWithEntry(1);
    GPage* page = fBrain.Get()->GetDocument()->GetCurrentPage();
    ASSERT_NE(nullptr, page);
    page->ResetToDefaultText();
    ASSERT_EQ(1u, page->GetChildCount());

    // Tidying of pages is not asked for here, yet the text still goes: it does not depend on that
    // argument.
    fCoordinator->HandlePrimaryColumns(false, false);

    EXPECT_EQ(L"Time", time->matchTag);
    EXPECT_EQ(0, fSource->handlersMade);
    EXPECT_EQ(0u, page->GetChildCount()) << "auto-created text is always tidied away";

    // Without a latest data set nothing happens at all.
    page->ResetToDefaultText();
    // Deleting the data set takes its columns along, so the time pointer must not be used from
    // here on.
    World()->DeleteChildByID(latest->GetID());
    fCoordinator->HandlePrimaryColumns(true, false);
    // The text placed again is still there: without a data set the call ends before even the
    // tidying of text.
    EXPECT_EQ(1u, page->GetChildCount());
}

TEST_F(PrimaryColumns, EmptyAutoCreatedObjectsGoWhenAskedAndTheOptionIsActive)
{
    struct Case
    {
        const char* what;
        bool tidyPages;
        bool optionActive;
        bool meterStays;
    };
    // Both conditions are needed: the meter goes when tidying is asked for and the option is
    // active, and stays if either is missing.
    const Case cases[] = {
        {"asked, option active", true, true, false},
        {"asked, option inactive", true, false, true},
        {"not asked", false, true, true},
    };
    GDocument* document = fBrain.Get()->GetDocument();
    GPage* page = document->GetCurrentPage();
    ASSERT_NE(nullptr, page);
    Attach(L"TMP");
    Latest();
    // The time column is there before the meters are.
    fCoordinator->HandlePrimaryColumns(false, false);
    for (const Case& c : cases)
    {
        // The document is marked as new and the option is set again in each case, so no case
        // depends on what the one before left behind.
        document->IsNew = true;
        GetAppPrefs()->AutomaticNewFileEnabled = c.optionActive;
        auto* meter = dynamic_cast<GUIObject*>(CreateUIObjectByType(kStdTypePageDigitalMeter, page));
        ASSERT_NE(nullptr, meter);
        page->AppendChild(meter);
        meter->SetAutoCreated(true);
        // The ID is taken now because the meter may be deleted by the call.
        const uint32_t meterID = meter->GetID();

        fCoordinator->HandlePrimaryColumns(c.tidyPages, false);

        EXPECT_EQ(c.meterStays, page->FindChildByID(meterID) != nullptr) << c.what;
        // A meter that stayed is removed by hand, so the next case starts with its own meter
        // alone.
        if (c.meterStays)
            page->DeleteChildByID(meterID);
    }
}

TEST_F(PrimaryColumns, TimePlacesFollowTheIntervalTheUnitsAndTheSensors)
{
    struct Case
    {
        const char* what;
        int32_t mode;
        double deltaT;
        int32_t timeUnit;
        cppstring columnUnits;
        int32_t forced;
        int expected;
    };
    // For timed collection the interval sets the places: 0.05 s needs 2, while the same interval
    // in milliseconds is 50 and needs 0. An interval of 1e-9 s is cut to 6. A sensor can raise the
    // number (4 beats 2) but not lower it (1 loses to 2). Selected events go by the column's units
    // instead, and hours get 7, above that cap; unknown units get 1. Events with entry get 1
    // whatever the interval, and a forcing of -1 leaves that as it is.
    const Case cases[] = {
        {"0.05 s", kCollectModeTimeBased, 0.05, kTimeUnitSeconds, L"s", 0, 2},
        {"0.05 s, a sensor forcing 4", kCollectModeTimeBased, 0.05, kTimeUnitSeconds, L"s", 4, 4},
        {"a sensor forcing fewer", kCollectModeTimeBased, 0.05, kTimeUnitSeconds, L"s", 1, 2},
        {"1e-9 s capped", kCollectModeTimeBased, 1e-9, kTimeUnitSeconds, L"s", 0, 6},
        {"0.05 s shown in milliseconds", kCollectModeTimeBased, 0.05, kTimeUnitMilliseconds, L"ms", 0, 0},
        {"selected events in minutes", kCollectModeSelectedEvents, 1.0, kTimeUnitMinutes,
         NamesForUnit(kTimeUnitMinutes).units, 0, 3},
        {"selected events in hours", kCollectModeSelectedEvents, 1.0, kTimeUnitHours,
         NamesForUnit(kTimeUnitHours).units, 0, 7},
        {"selected events in milliseconds", kCollectModeSelectedEvents, 1.0, kTimeUnitMilliseconds,
         NamesForUnit(kTimeUnitMilliseconds).units, 0, 0},
        {"selected events in other units", kCollectModeSelectedEvents, 0.05, kTimeUnitSeconds, L"fortnights", 0, 1},
        {"events with entry", kCollectModeEventsWithEntry, 0.05, kTimeUnitSeconds, L"s", 0, 1},
        {"a negative forcing asks for nothing", kCollectModeEventsWithEntry, 0.05, kTimeUnitSeconds, L"s", -1, 1},
    };
    for (const Case& c : cases)
    {
        GMBLSensor* sensor = Attach(L"TMP");
        // The forced places are written straight into the attached sensor's record, so each row
        // can vary them without another sensor type.
        sensor->sensorRecord.ForceTimePlaces = c.forced;
        GDataSet* latest = Latest();
        GColumn* time = Primary(latest, L"Time", L"Time");
        time->SetUnits(c.columnUnits);
        // Automatic decimals start on, so the check below shows that the call switched them off.
        time->SetAutomaticDecimal(true);
        fRecord.UserCollectMode = c.mode;
        fRecord.DeltaT = c.deltaT;
        fRecord.TimeUnit = c.timeUnit;

        fCoordinator->SetNumPlacesForTime();

        EXPECT_EQ(c.expected, time->GetPrecision()) << c.what;
        EXPECT_TRUE(time->GetPrecisionDecimal()) << c.what;
        EXPECT_FALSE(time->GetAutomaticDecimal()) << c.what;
        fCoordinator->DeleteAllSensors();
        World()->DeleteChildByID(latest->GetID());
    }
    // This has to follow the loop: the last case has deleted its data set, and calling Latest()
    // again would make a new one. Setting the places needs a data set, and the call asserts
    // without one.
    EXPECT_TRUE(EndsInAssertion([&] { fCoordinator->SetNumPlacesForTime(); })) << "no latest data set";
}

TEST_F(PrimaryColumns, TheTimeColumnGetsItsPlacesWhenItIsMade)
{
    Attach(L"TMP");
    GDataSet* latest = Latest();
    fRecord.DeltaT = 0.05;

    // The places are not set directly here. Making the missing time column has to do it, and 0.05
    // s gives the same 2 places as in the table above.
    fCoordinator->HandlePrimaryColumns(true, false);

    GColumn* time = Tagged(latest, L"Time");
    ASSERT_NE(nullptr, time);
    EXPECT_EQ(2, time->GetPrecision());
    EXPECT_FALSE(time->GetAutomaticDecimal());
}
}   // namespace primary_columns_tests
