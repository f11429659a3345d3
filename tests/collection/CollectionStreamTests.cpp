// The collection settings in the document stream: every tag written and
// read back, the order of the trigger tags, older and damaged streams.
#include "tests/collection/CollectionTestSupport.h"

#include <cmath>

#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"

namespace
{

// A record with every stored field away from its default.
GCollectionRecord Unusual()
{
    GCollectionRecord r;
    r.UserCollectMode = kCollectModeEventsWithEntry;
    r.TimeUnit = 2;
    r.Continuous = true;
    r.Repeat = true;
    r.FastStart = true;
    r.Oversampling = true;
    r.SetSampleAtZero(false);
    r.SetDeltaT(0.25);
    r.SetMaxDuration(30.0);
    r.NumEWEColumns = 3;
    r.SetEWEColumnHeader(0, L"Mass <g> & more", L"m", L"g");
    r.SetEWEColumnHeader(1, L"Volume", L"V", L"mL");
    r.SetEWEColumnHeader(2, L"Trial", L"T", L"");
    r.SelectedEventTime = true;
    r.SelectedEventHeader = MBLColumnHeader{L"Step", L"St", L"#"};
    r.EndDigitalAfterNum = true;
    r.NumDigitalEvents = 4000000000u;
    r.TriggerEnabled = true;
    r.Trigger.TriggerType = 3;
    r.Trigger.TriggerValue = -2.5;
    r.Trigger.UseConstant = true;
    r.Trigger.ConstantName = L"k<1>";
    r.Trigger.PreTriggerPoints = 7;
    r.RadiationInterval = 2.5;
    r.RadiationIntervalTimeUnit = 0;
    r.StoreLatestMax = 9;
    r.EWEAverageData = true;
    r.SEAverageData = true;
    return r;
}

void ExpectEqualRecords(const GCollectionRecord& a, const GCollectionRecord& b)
{
    EXPECT_TRUE(a.IsSameAs(b));
    EXPECT_EQ(a.Continuous, b.Continuous);
    EXPECT_EQ(a.Trigger.UseConstant, b.Trigger.UseConstant);
    EXPECT_EQ(a.Trigger.ConstantName, b.Trigger.ConstantName);
    EXPECT_EQ(a.RadiationInterval, b.RadiationInterval);
    EXPECT_EQ(a.RadiationIntervalTimeUnit, b.RadiationIntervalTimeUnit);
    EXPECT_EQ(a.StoreLatestMax, b.StoreLatestMax);
    EXPECT_EQ(a.EWEAverageData, b.EWEAverageData);
    EXPECT_EQ(a.SEAverageData, b.SEAverageData);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(a.GetEWEColumnHeader(i), b.GetEWEColumnHeader(i)) << i;
    EXPECT_EQ(a.SelectedEventHeader, b.SelectedEventHeader);
}

std::wstring Element(const wchar_t* name, const std::wstring& value)
{
    return L"<" + std::wstring(name) + L">" + value + L"</" + name + L">\n";
}

TEST_F(CollectionTest, EveryTagIsWrittenAndReadBack)
{
    GCollectionRecord r = Unusual();
    const std::wstring text = Written(r);
    GCollectionRecord back = RoundTrip(r);
    ExpectEqualRecords(r, back);
    EXPECT_EQ(r.NumSamples, back.NumSamples);
    EXPECT_EQ(120u, back.NumSamples) << "counted when the length was read, before triggering";

    const GCollectionRecord fresh;
    GCollectionRecord copy = fresh;
    ExpectEqualRecords(fresh, RoundTrip(copy));

    // Typed texts go through the stream's escaping.
    EXPECT_EQ(std::wstring::npos, text.find(L"Mass <g>"));
    EXPECT_EQ(std::wstring::npos, text.find(L"k<1>"));
}

TEST_F(CollectionTest, TheTagsComeInTheirOrderWithTheTriggerRightAfterItsFlag)
{
    GCollectionRecord r = Unusual();
    const std::wstring text = Written(r);
    const wchar_t* order[] = {
        L"<MBLCollectionUserCollectMode>1<",   L"<MBLCollectionDropCounterMode>0<",
        L"<MBLCollectionTimeUnit>2<",          L"<MBLCollectionSampleAtZero>0<",
        L"<MBLCollectionRepeat>1<",            L"<MBLCollectionEnhancedTiming>0<",
        L"<MBLFastStart>1<",                   L"<MBLCollectionDeltaT>0.25<",
        L"<MBLCollectionNumSamples>120<",      L"<MBLCollectionMaxDuration>30<",
        L"<MBLCollectionOversampling>2<",      L"<MBLCollectionNumEWEColumns>3<",
        L"<MBLColumnHeader>\n",                L"<MBLColumnHeaderName>Mass &#60;g&#62; &#38; more<",
        L"<MBLColumnHeaderShortName>m<",       L"<MBLColumnHeaderUnits>g<",
        L"</MBLColumnHeader>\n",               L"<MBLColumnHeaderName>Volume<",
        L"<MBLColumnHeaderName>Trial<",        L"<MBLCollectionSelectedEventTime>1<",
        L"<MBLCollectionSelectedEventName>Step<", L"<MBLCollectionSelectedEventShortName>St<",
        L"<MBLCollectionSelectedEventUnits>#<", L"<MBLCollectionEndDigitalAfterNum>1<",
        L"<MBLCollectionNumDigitalEvents>4000000000<",
        L"<MBLCollectionTriggerEnabled>1</MBLCollectionTriggerEnabled>\n<MBLTriggerType>3<",
        L"<MBLTriggerValue>-2.5<",             L"<MBLTriggerUseConstant>1<",
        L"<MBLTriggerConstant>k&#60;1&#62;<",  L"<MBLTriggerPreTriggerData>7<",
        L"<MBLRadiationInterval>2.5<",         L"<MBLRadiationIntervalTimeUnit>0<",
        L"<MBLStoreLatestMax>9<",              L"<MBLEWEAverageData>1<",
        L"<MBLSEAverageData>1<",               L"<MBLContinuous>1</MBLContinuous>\n",
    };
    size_t at = 0;
    for (const wchar_t* piece : order)
    {
        const size_t found = text.find(piece, at);
        ASSERT_NE(std::wstring::npos, found) << "missing or out of order: " << cppstring(piece) << "\n"
                                             << cppstring(text);
        at = found + 1;
    }
    EXPECT_EQ(std::wstring::npos, text.find(L"<MBLTrigger>")) << "no element encloses the trigger tags";
    EXPECT_EQ(std::wstring::npos, text.find(L"<MBLCollection>")) << "the record has no element of its own";
}

TEST_F(CollectionTest, TheDropCounterTagCountsTheDropCountersAndIsPassedOverOnReading)
{
    GMBLSource* source = AddSource();
    AddSensor(source, 1, L"QSB");
    AddSensor(source, 2, L"QSB");
    AddSensor(source, 3, L"TMP");
    GCollectionRecord r;
    EXPECT_NE(std::wstring::npos, Written(r).find(L"<MBLCollectionDropCounterMode>2<"));

    GCollectionRecord back;
    Read(back, Element(L"MBLCollectionDropCounterMode", L"5") + Element(L"MBLTriggerUnits", L"V") +
                   Element(L"MBLCollectionTimeUnit", L"3"));
    EXPECT_EQ(3, back.TimeUnit) << "the tags after the passed-over ones are read";
    EXPECT_TRUE(back.IsSameAs([] {
        GCollectionRecord expected;
        expected.TimeUnit = 3;
        return expected;
    }()));
}

TEST_F(CollectionTest, ProcessTagLeavesTagsThatAreNotTheRecords)
{
    for (int tag : {81, 97, 101, 110, 117, 130, 6})
    {
        std::wistringstream in(L"5</x>");
        GFileIO reader(&in, 0, L"test");
        GCollectionRecord r;
        EXPECT_FALSE(r.ProcessTag(&reader, tag)) << tag;
    }
}

TEST_F(CollectionTest, AStoredFastStartTurnsTriggeringOn)
{
    const struct
    {
        std::wstring text;
        bool enabled;
    } cases[] = {
        {Element(L"MBLFastStart", L"1") + Element(L"MBLCollectionTriggerEnabled", L"0"), true},
        {Element(L"MBLCollectionTriggerEnabled", L"0") + Element(L"MBLFastStart", L"1"), false},
        {Element(L"MBLFastStart", L"0") + Element(L"MBLCollectionTriggerEnabled", L"0"), false},
        {Element(L"MBLCollectionTriggerEnabled", L"1"), true},
        {Element(L"MBLCollectionTriggerEnabled", L"2"), false},
    };
    for (const auto& c : cases)
    {
        GCollectionRecord r;
        Read(r, c.text);
        EXPECT_EQ(c.enabled, r.TriggerEnabled) << cppstring(c.text);
    }
}

TEST_F(CollectionTest, FlagsAndNumbersAsStored)
{
    const struct
    {
        const wchar_t* tag;
        const wchar_t* value;
        std::function<bool(const GCollectionRecord&)> holds;
    } cases[] = {
        {L"MBLCollectionOversampling", L"3", [](const GCollectionRecord& r) { return r.Oversampling; }},
        {L"MBLCollectionOversampling", L"2", [](const GCollectionRecord& r) { return r.Oversampling; }},
        {L"MBLCollectionOversampling", L"1", [](const GCollectionRecord& r) { return !r.Oversampling; }},
        {L"MBLCollectionOversampling", L"0", [](const GCollectionRecord& r) { return !r.Oversampling; }},
        {L"MBLCollectionRepeat", L"2", [](const GCollectionRecord& r) { return !r.Repeat; }},
        {L"MBLContinuous", L"yes", [](const GCollectionRecord& r) { return !r.Continuous; }},
        {L"MBLCollectionTimeUnit", L"minutes", [](const GCollectionRecord& r) { return r.TimeUnit == 0; }},
        {L"MBLCollectionDeltaT", L"fast",
         [](const GCollectionRecord& r) { return std::isnan(r.DeltaT) && r.NumSamples == 0; }},
        {L"MBLCollectionMaxDuration", L"20",
         [](const GCollectionRecord& r) { return r.MaxDuration == 20.0 && r.NumSamples == 21; }},
        {L"MBLCollectionSampleAtZero", L"0", [](const GCollectionRecord& r) { return r.NumSamples == 10; }},
        {L"MBLCollectionNumSamples", L"77", [](const GCollectionRecord& r) { return r.NumSamples == 77; }},
        {L"MBLStoreLatestMax", L"-1", [](const GCollectionRecord& r) { return r.StoreLatestMax == 4294967295u; }},
        {L"MBLRadiationInterval", L"0.5", [](const GCollectionRecord& r) { return r.RadiationInterval == 0.5; }},
    };
    for (const auto& c : cases)
    {
        GCollectionRecord r;
        Read(r, Element(c.tag, c.value));
        EXPECT_TRUE(c.holds(r)) << cppstring(c.tag) << " " << cppstring(c.value);
    }
}

TEST_F(CollectionTest, TheSampleCountIsTheOneRecountedWhenTheLengthArrives)
{
    GCollectionRecord r;
    Read(r, Element(L"MBLCollectionSampleAtZero", L"1") + Element(L"MBLCollectionDeltaT", L"0.5") +
                Element(L"MBLCollectionNumSamples", L"3") + Element(L"MBLCollectionMaxDuration", L"10"));
    EXPECT_EQ(21u, r.NumSamples);
}

TEST_F(CollectionTest, ThreeHeaderGroupsFillTheEntriesInOrderInEveryFile)
{
    auto group = [](const std::wstring& name) {
        return L"<MBLColumnHeader>\n" + Element(L"MBLColumnHeaderName", name) +
               Element(L"MBLColumnHeaderShortName", name.substr(0, 1)) + Element(L"MBLColumnHeaderUnits", L"u" + name) +
               L"</MBLColumnHeader>\n";
    };
    const std::wstring file = Element(L"MBLCollectionUserCollectMode", L"1") +
                              Element(L"MBLCollectionNumEWEColumns", L"3") + group(L"A") + group(L"B") + group(L"C");
    for (int pass = 0; pass < 2; ++pass)
    {
        GCollectionRecord r;
        Read(r, file);
        EXPECT_EQ((MBLColumnHeader{L"A", L"A", L"uA"}), r.GetEWEColumnHeader(0)) << "pass " << pass;
        EXPECT_EQ((MBLColumnHeader{L"B", L"B", L"uB"}), r.GetEWEColumnHeader(1)) << "pass " << pass;
        EXPECT_EQ((MBLColumnHeader{L"C", L"C", L"uC"}), r.GetEWEColumnHeader(2)) << "pass " << pass;
    }

    // A file that holds only one group, read after the three: entry 0 again.
    GCollectionRecord r;
    Read(r, Element(L"MBLCollectionUserCollectMode", L"1") + group(L"Z"));
    EXPECT_EQ(L"Z", r.GetEWEColumnHeader(0).name);
    EXPECT_TRUE(r.GetEWEColumnHeader(1).name.empty());
}

TEST_F(CollectionTest, HeaderTagsWithoutNamesStayInsideTheThreeEntries)
{
    std::wstring text = Element(L"MBLCollectionUserCollectMode", L"1");
    for (int i = 0; i < 8; ++i)
        text += L"<MBLColumnHeader>\n" + Element(L"MBLColumnHeaderShortName", L"s" + std::to_wstring(i)) +
                Element(L"MBLColumnHeaderUnits", L"u" + std::to_wstring(i)) + L"</MBLColumnHeader>\n";
    text += Element(L"MBLCollectionNumEWEColumns", L"9");
    GCollectionRecord r;
    Read(r, text);
    EXPECT_EQ(L"u6", r.GetEWEColumnHeader(0).units);
    EXPECT_EQ(L"u7", r.GetEWEColumnHeader(1).units);
    EXPECT_EQ(L"u5", r.GetEWEColumnHeader(2).units);
    EXPECT_EQ(9, r.NumEWEColumns);
    EXPECT_EQ(3, r.GetUsedEWEColumnCount());
}

TEST_F(CollectionTest, TheLatestRunsColumnsGiveTheHeadersTheirNames)
{
    GDataSet* run = World()->NewDataSet(L"Latest");
    run->Latest = true;
    GColumn* second = run->AddNewColumn(L"Volume", L"V", L"mL", false, true);
    second->matchTag = L"EWE2";
    GColumn* row = run->AddNewColumn(L"Trial", L"Tr", L"#", false, true);
    row->matchTag = L"RowIndex";

    GCollectionRecord stored;
    stored.SetEWEColumnHeader(1, L"Old", L"O", L"o");
    stored.SelectedEventHeader = MBLColumnHeader{L"Old row", L"R", L""};
    std::wostringstream out;
    stored.WriteToXMBLStream(&out);
    GCollectionRecord back;
    Read(back, out.str());
    EXPECT_EQ((MBLColumnHeader{L"Volume", L"V", L"mL"}), back.GetEWEColumnHeader(1));
    EXPECT_EQ(stored.GetEWEColumnHeader(0), back.GetEWEColumnHeader(0)) << "no column EWE1";
    EXPECT_EQ((MBLColumnHeader{L"Trial", L"Tr", L"#"}), back.SelectedEventHeader);
}

TEST_F(CollectionTest, OlderFilesReadWithTheDefaults)
{
    // Only the oldest tags, wrapped in an MBLCollection element, with a tag of
    // a later program.
    const std::wstring text = L"<MBLCollection>\n" + Element(L"MBLCollectionUserCollectMode", L"0") +
                              Element(L"MBLCollectionDeltaT", L"0.5") + Element(L"MBLCollectionMaxDuration", L"5") +
                              Element(L"MBLGoogleMapsMarkerOptions", L"1") + L"<MBLTrigger>\n" +
                              Element(L"MBLTriggerValue", L"1.5") + L"</MBLTrigger>\n" + L"</MBLCollection>\n" +
                              Element(L"MBLCollectionTimeUnit", L"0");
    GCollectionRecord r;
    Read(r, text);
    GCollectionRecord expected;
    expected.SetDeltaT(0.5);
    expected.SetMaxDuration(5.0);
    expected.Trigger.TriggerValue = 1.5;
    expected.TimeUnit = 0;
    ExpectEqualRecords(expected, r);
    EXPECT_EQ(11u, r.NumSamples);
}

TEST_F(CollectionTest, NestedElementsOfAnyDepthAreRead)
{
    std::wstring text;
    for (int level = 0; level < 200; ++level)
        text += L"<MBLCollection>\n" + (level == 2 ? Element(L"MBLCollectionTimeUnit", L"3") : std::wstring());
    text += Element(L"MBLCollectionRepeat", L"1");
    for (int level = 0; level < 200; ++level)
        text += L"</MBLCollection>\n";
    text += Element(L"MBLContinuous", L"1");
    GCollectionRecord r;
    Read(r, text);
    EXPECT_EQ(3, r.TimeUnit) << "a shallow level is read";
    EXPECT_TRUE(r.Repeat) << "and the deepest";
    EXPECT_TRUE(r.Continuous) << "and reading goes on after it";
}

} // namespace
