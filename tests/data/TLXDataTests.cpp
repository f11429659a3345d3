/*
 * Checks a data object's properties, messages, copying and tagged text form. ProbeData stands in
 * where a test needs to see virtual calls or clear the changed flag, and a Listener on its
 * broadcast list records what it sends. ReadTags and Tag build a small element in memory and pass
 * it through GFileIO, so that reading needs no file on disk. Tests that count messages enable
 * broadcasting and add the listener before the change, and those that check the changed flag anew
 * clear it first, because the setters leave it set.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <vector>

#include "tests/data/DataTestSupport.h"
#include "core/foundation/GCharEscapes.h"
#include "core/data/GColumn.h"
#include "core/sources/GDataSource.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GTLXData.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GXColor.h"
#include "core/foundation/GNumberConstants.h"

namespace
{

// Records every message that reaches it.
class Listener : public GStdObject
{
public:
    // A page without a parent is enough here: it has an ID, and that is what a broadcast list
    // holds.
    Listener() : GStdObject(kStdTypePage, nullptr) {}
    int Message(int message, void* data) override
    {
        // Records first and then hands on to the base class, so the object answers messages like
        // any other.
        received.push_back({message, data});
        return GStdObject::Message(message, data);
    }
    int Count(int message) const
    {
        int n = 0;
        for (const auto& r : received)
            n += r.first == message;
        return n;
    }
    // Holds the message and the bare data pointer. The pointer is good for comparing addresses,
    // but what it points to may be gone once the message has been handled.
    std::vector<std::pair<int, void*>> received;
};

// A data object that shows the calls of its virtual operations.
class ProbeData : public GTLXData
{
public:
    // Without a parent unless one is given. The using-declaration below makes ClearChanged
    // callable from the tests.
    explicit ProbeData(GStdObject* parent = nullptr) : GTLXData(kStdTypeFunctionModel, parent) {}
    using GTLXData::ClearChanged;
    cppstring GetInfoText() override { return L"probe info"; }
    bool SetPrecision(int precision) override
    {
        // Counts the call and then does the real work, so a test can tell that copying or reading
        // sets the precision through the virtual function, and how often.
        ++precisionCalls;
        return GTLXData::SetPrecision(precision);
    }
    int precisionCalls = 0;
};

// Looked up in the string table and not written out, so the expected names follow the strings in
// use. It needs the strings that the DataTest fixture provides.
cppstring Separator() { return GetStringByKey(L"IDSX_SEPARATOR"); }

// Reads the tags as the content of one element into the object.
void ReadTags(GTLXData& data, const cppstring& tags)
{
    std::wistringstream in(L"<FunctionModel>\n" + tags + L"</FunctionModel>\n");
    GFileIO reader(&in, 0, L"");
    // The start tag has to be consumed first, because ReadFromFile begins with the content of the
    // element. A failed ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_EQ(reader.GetNextTag(), kTagFunctionModel);
    data.ReadFromFile(&reader);
}

cppstring Tag(const wchar_t* name, const cppstring& content)
{
    // The content goes in as it is, so a caller has to escape markup characters itself, as in
    // "Temp&#60;1&#62;".
    return cppstring(L"<") + name + L">" + content + L"</" + name + L">\n";
}
}

TEST_F(DataTest, NewDataObjectDefaults)
{
    GTLXData data(kStdTypeDataColumn, nullptr);
    EXPECT_EQ(data.GetName(), cppstring());
    EXPECT_EQ(data.GetShortName(), cppstring());
    EXPECT_EQ(data.GetColor().index, kStandardColorBlack);
    EXPECT_EQ(data.GetColor(), GColor(0, 0, 0));
    EXPECT_EQ(data.GetColor().alpha, 0xFFFF);
    EXPECT_TRUE(data.GetPrecisionDecimal());
    EXPECT_EQ(data.GetPrecision(), 0);
    EXPECT_TRUE(data.GetAutomaticDecimal());
    EXPECT_EQ(data.GetDataSourceID(), 0u);
    // NaN stands for "no value yet". It is unequal even to itself, so it has to be tested with
    // isnan.
    EXPECT_TRUE(std::isnan(data.GetCachedValue()));
    EXPECT_FALSE(data.GetThickLines());
    EXPECT_FALSE(data.IsChanged());
    EXPECT_EQ(data.GetStdType(), kStdTypeDataColumn);
}

TEST_F(DataTest, SetNameCleansAndBroadcastsOnlyARealChange)
{
    ProbeData data;
    Listener listener;
    // The enable count starts at 0. Without this call the listener would receive nothing.
    data.EnableBroadcasting();
    data.AddBroadcastTo(listener.GetID());

    // Both the separator, which joins data set and column names, and the quotation mark are taken
    // out: "Te", separator, "mp" and a quotation mark become "Temp".
    data.SetName(L"Te" + Separator() + L"mp\"", true);
    EXPECT_EQ(data.GetName(), cppstring(L"Temp"));
    EXPECT_TRUE(data.IsChanged());
    ASSERT_EQ(listener.Count(kMsgDataObjectNameChanged), 1);
    EXPECT_EQ(listener.received.back().second, static_cast<void*>(&data));

    data.ClearChanged();
    cppstring same = L"Temp";
    EXPECT_EQ(data.Message(kMsgDataObjectSetName, &same), 0);
    // Setting the same name again still marks the object as changed, but sends no second message.
    EXPECT_TRUE(data.IsChanged());
    EXPECT_EQ(listener.Count(kMsgDataObjectNameChanged), 1);

    cppstring renamed = L"Pressure";
    EXPECT_EQ(data.Message(kMsgDataObjectSetName, &renamed), 0);
    EXPECT_EQ(data.GetName(), renamed);
    EXPECT_EQ(listener.Count(kMsgDataObjectNameChanged), 2);

    data.SetName(L"Quiet", false);
    EXPECT_EQ(listener.Count(kMsgDataObjectNameChanged), 2);

    // Only quotation marks were given, so cleaning leaves nothing and the text for a blank name
    // takes its place.
    data.SetName(L"\"\"", true);
    EXPECT_EQ(data.GetName(), GetStringByKey(L"IDSX_BLANK_NAME"));
}

TEST_F(DataTest, MessagesWithoutDataAnswerMinusOne)
{
    ProbeData data;
    data.SetName(L"Kept", false);
    data.ClearChanged();
    // Without data there is nothing to read a name from or write a text to. The answer is -1, and
    // neither the name nor the changed flag is touched.
    EXPECT_EQ(data.Message(kMsgDataObjectSetName, nullptr), -1);
    EXPECT_EQ(data.Message(kMsgDataObjectGetInfoText, nullptr), -1);
    EXPECT_EQ(data.GetName(), cppstring(L"Kept"));
    EXPECT_FALSE(data.IsChanged());
}

TEST_F(DataTest, InfoTextMessageAsksTheVirtualOperation)
{
    ProbeData probe;
    cppstring text = L"old";
    EXPECT_EQ(probe.Message(kMsgDataObjectGetInfoText, &text), 0);
    EXPECT_EQ(text, cppstring(L"probe info"));

    GTLXData plain(kStdTypeDataColumn, nullptr);
    // The base class has no info text. It still overwrites the caller's string, which held "probe
    // info" until now.
    EXPECT_EQ(plain.Message(kMsgDataObjectGetInfoText, &text), 0);
    EXPECT_EQ(text, cppstring());
}

TEST_F(DataTest, CachedValueKeepsOnlyNewFiniteValues)
{
    ProbeData data;
    data.SetCachedValue(2.5);
    EXPECT_EQ(data.GetCachedValue(), 2.5);
    EXPECT_TRUE(data.IsChanged());

    data.ClearChanged();
    const double inf = std::numeric_limits<double>::infinity();
    // The value already held, NaN and both infinities are passed over: each leaves 2.5 in place
    // and the changed flag clear.
    for (double ignored : {2.5, kNaN, inf, -inf})
    {
        data.SetCachedValue(ignored);
        EXPECT_EQ(data.GetCachedValue(), 2.5);
        EXPECT_FALSE(data.IsChanged());
    }
    data.SetCachedValue(-1);
    EXPECT_EQ(data.GetCachedValue(), -1);
    EXPECT_TRUE(data.IsChanged());

    // Both messages reset the cached value to NaN and mark the object as changed.
    for (int message : {int(kMsgReplayStarting), int(kMsgCollectionPointsCleared)})
    {
        data.ClearChanged();
        EXPECT_EQ(data.Message(message, nullptr), 0);
        EXPECT_TRUE(std::isnan(data.GetCachedValue()));
        EXPECT_TRUE(data.IsChanged());
        data.SetCachedValue(-1);   // the same value as before the reset is new again
        EXPECT_EQ(data.GetCachedValue(), -1);
    }
}

TEST_F(DataTest, RemapMessageRepairsDataSourceAndListeners)
{
    GTLXData data(kStdTypeDataColumn, nullptr);
    data.SetDataSourceID(300);
    data.AddBroadcastTo(400);

    // The pair holds the old ID and the new one. One message serves both the data source and the
    // broadcast list, and each replaces only an ID that matches.
    GObjectIDPair source{300, 301};
    EXPECT_EQ(data.Message(kMsgRemapID, &source), 0);
    EXPECT_EQ(data.GetDataSourceID(), 301u);
    GObjectIDPair listener{400, 401};
    EXPECT_EQ(data.Message(kMsgRemapID, &listener), 0);
    EXPECT_EQ(data.GetDataSourceID(), 301u);
    EXPECT_TRUE(data.IsBroadcastingTo(401));
    // Null data is accepted here with 0, unlike the name and info text messages, which answer -1.
    EXPECT_EQ(data.Message(kMsgRemapID, nullptr), 0);

    data.SetDataSourceID(0);
    // An ID of 0 means no data source, so a pair that starts from 0 must not give the object one.
    GObjectIDPair fromNothing{0, 9};
    data.Message(kMsgRemapID, &fromNothing);
    EXPECT_EQ(data.GetDataSourceID(), 0u);
}

TEST_F(DataTest, DataSourceIsAnsweredOnlyForADataSource)
{
    GDataSource source(kStdTypeSourceCalcColumn, nullptr);
    GColumn column(nullptr);
    GTLXData data(kStdTypeDataColumn, nullptr);

    data.SetDataSourceID(source.GetID());
    EXPECT_EQ(data.GetDataSource(), &source);
    EXPECT_EQ(data.GetDataSourceTypeOfColumn(), kStdTypeSourceCalcColumn);
    data.SetDataSourceID(column.GetID());
    // The ID belongs to a live column, which is no data source, so the pointer is null. The type
    // query below still answers with the column's type, and gives 0 only when there is no ID.
    EXPECT_EQ(data.GetDataSource(), nullptr);
    EXPECT_EQ(data.GetDataSourceTypeOfColumn(), kStdTypeDataColumn);
    data.SetDataSourceID(0);
    EXPECT_EQ(data.GetDataSource(), nullptr);
    EXPECT_EQ(data.GetDataSourceTypeOfColumn(), 0);
}

TEST_F(DataWorldTest, FullNamesJoinTheDataSetName)
{
    GDataSet* dataSet = AddDataSet(L"Run 1");
    GTLXData* data = Add<GTLXData>(dataSet, int(kStdTypeDataColumn));
    data->SetName(L"Time", false);
    EXPECT_EQ(data->GetDataSetName(), cppstring(L"Run 1"));
    EXPECT_EQ(data->GetFullName(), L"Run 1" + Separator() + L"Time");
    EXPECT_EQ(data->GetSpacedFullName(), L"Run 1 " + Separator() + L" Time");

    // The parent is a page, so there is no data set name. The full name keeps the separator all
    // the same and begins with it.
    GStdObject page(kStdTypePage, nullptr);
    GTLXData loose(kStdTypeDataColumn, &page);
    loose.SetName(L"Time", false);
    EXPECT_EQ(loose.GetDataSetName(), cppstring());
    EXPECT_EQ(loose.GetFullName(), Separator() + L"Time");
}

TEST_F(DataTest, PrecisionFlagsStayConsistent)
{
    GTLXData data(kStdTypeDataColumn, nullptr);
    EXPECT_TRUE(data.SetPrecision(3));
    // The answer tells whether the value changed, so setting 3 a second time gives false.
    EXPECT_FALSE(data.SetPrecision(3));
    EXPECT_EQ(data.GetPrecision(), 3);

    // Automatic decimals imply precision in decimals, and each setter keeps this true: turning
    // decimals off turns automatic off, and turning automatic on brings decimals back.
    data.SetPrecisionDecimal(false);
    EXPECT_FALSE(data.GetAutomaticDecimal());
    EXPECT_TRUE(data.SetAutomaticDecimal(true));
    EXPECT_TRUE(data.GetPrecisionDecimal());
    EXPECT_FALSE(data.SetAutomaticDecimal(true));
}

TEST_F(DataTest, DebugTraceAddsNameAndDataSource)
{
    GTLXData data(kStdTypeDataColumn, nullptr);
    data.SetName(L"Flow", false);
    data.SetDataSourceID(77);
    TraceCapture trace;
    EXPECT_EQ(data.Message(kMsgDebugDump, nullptr), 0);
    const cppstring text = trace.Text();
    EXPECT_NE(text.find(L" ID: " + ConvertUnsignedLongToString(data.GetID())), cppstring::npos) << text;
    // Only the end of the trace is compared, since the base class writes its own text before it.
    // The size check comes first because the unsigned subtraction below would wrap on a shorter
    // text.
    const cppstring last = L"    Flow DataSourceID: 77\r";
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last) << text;
}

TEST_F(DataTest, CopyTakesTheDataPropertiesOnly)
{
    Listener listener;
    GTLXData source(kStdTypeDataColumn, nullptr);
    source.SetName(L"Source", false);
    source.SetShortName(L"S");
    source.SetColor(GColor(1, 2, 3, 0xFFFF, kColorIndexCustom));
    source.SetPrecisionDecimal(false);
    source.SetPrecision(4);
    source.SetDataSourceID(77);
    source.SetThickLines(true);
    // The cached value and the broadcast list, set here on the source, belong to the object and
    // not to its data properties, so the target must receive neither.
    source.SetCachedValue(5);
    source.AddBroadcastTo(12345);

    ProbeData target;
    target.EnableBroadcasting();
    target.AddBroadcastTo(listener.GetID());
    target.Copy(&source);

    EXPECT_EQ(target.GetName(), cppstring(L"Source"));
    EXPECT_EQ(target.GetShortName(), cppstring(L"S"));
    EXPECT_EQ(target.GetColor(), GColor(1, 2, 3));
    EXPECT_EQ(target.GetColor().index, kColorIndexCustom);
    EXPECT_FALSE(target.GetPrecisionDecimal());
    EXPECT_FALSE(target.GetAutomaticDecimal());
    EXPECT_EQ(target.GetPrecision(), 4);
    // The precision went through the virtual function exactly once.
    EXPECT_EQ(target.precisionCalls, 1);
    EXPECT_EQ(target.GetDataSourceID(), 77u);
    EXPECT_TRUE(target.GetThickLines());
    EXPECT_TRUE(std::isnan(target.GetCachedValue()));
    EXPECT_NE(target.GetID(), source.GetID());
    // The target keeps its own listener and does not gain 12345. The copied name is a real change,
    // so that listener hears of it once.
    EXPECT_EQ(target.GetBroadcastToList(), std::vector<uint32_t>{listener.GetID()});
    EXPECT_EQ(listener.Count(kMsgDataObjectNameChanged), 1);

    // Automatic decimals bring precision in decimals with them.
    GTLXData automatic(kStdTypeDataColumn, nullptr);
    // Copying from an object with defaults also replaces set values with empty ones: the short
    // name "S" is cleared.
    target.Copy(&automatic);
    EXPECT_TRUE(target.GetPrecisionDecimal());
    EXPECT_TRUE(target.GetAutomaticDecimal());
    EXPECT_EQ(target.GetShortName(), cppstring());
}

TEST_F(DataTest, CopyFromAnObjectThatIsNoDataObjectEndsTheProgram)
{
    GTLXData data(kStdTypeDataColumn, nullptr);
    GStdObject page(kStdTypePage, nullptr);
    ScriptedDialogs dialogs;
    ThrowingProcessExit exitHook;
    // The hook turns the end of the program into an exception, so the test can see it and carry
    // on. It has to be in place before the copy.
    EXPECT_THROW(data.Copy(&page), ProcessExit);
}

TEST_F(DataTest, WritesTheEightTagsAfterTheBaseTags)
{
    GTLXData data(kStdTypeDataColumn, nullptr);
    // Markup characters have to come out as numeric escapes, for example "<" as "&#60;".
    data.SetName(L"T<1> & T2", false);
    data.SetShortName(L"a>b");
    const GColor color(0x1234, 0, 0xFFFF, 0x8000, kColorIndexCustom);
    data.SetColor(color);
    // Larger than 2147483647, the highest signed 32-bit value, so an ID written as a signed number
    // would come out negative.
    data.SetDataSourceID(4000000000u);
    // This also turns automatic decimals off, hence the 0 in that tag below.
    data.SetPrecisionDecimal(false);
    data.SetPrecision(-3);
    data.SetThickLines(true);

    std::wostringstream base;
    // The qualified call writes the base class's tags alone. They have to stand unchanged in front
    // of the eight tags of the data object.
    data.GStdObject::WriteToXMBLStream(&base);
    std::wostringstream out;
    data.WriteToXMBLStream(&out);
    EXPECT_EQ(out.str(), base.str() +
                             L"<DataObjectName>T&#60;1&#62; &#38; T2</DataObjectName>\n"
                             L"<DataObjectShortName>a&#62;b</DataObjectShortName>\n"
                             L"<DataObjectColor>" + ColorToText(color) + L"</DataObjectColor>\n"
                             L"<DataObjectDataSource>4000000000</DataObjectDataSource>\n"
                             L"<DataObjectPrecisionDecimal>0</DataObjectPrecisionDecimal>\n"
                             L"<DataObjectPrecision>-3</DataObjectPrecision>\n"
                             L"<DataObjectAutomaticDecimal>0</DataObjectAutomaticDecimal>\n"
                             L"<DataObjectThickLines>1</DataObjectThickLines>\n");
}

TEST_F(DataTest, WrittenObjectReadsBack)
{
    std::unique_ptr<GTLXData> original(new GTLXData(kStdTypeDataColumn, nullptr));
    original->SetName(L"Temp <C> & \u00b0F", false);
    original->SetShortName(L"T<");
    original->SetColor(GColor(0xFFFF, 0x7F7F, 0, 0xFFFF, 12));
    original->SetDataSourceID(1234);
    original->SetPrecision(5);
    original->SetAutomaticDecimal(false);
    original->SetThickLines(true);
    original->SetVisible(false);

    std::wostringstream out;
    WriteStartTag(&out, kTagFunctionModel, true);
    original->WriteToXMBLStream(&out);
    WriteEndTag(&out, kTagFunctionModel, true);
    // The ID and name are saved because the original is deleted next. The copy takes over the
    // written ID, and two live objects must not share one.
    const uint32_t id = original->GetID();
    const cppstring name = original->GetName();
    original.reset();

    ProbeData copy;
    std::wistringstream in(out.str());
    GFileIO reader(&in, 0, L"");
    ASSERT_EQ(reader.GetNextTag(), kTagFunctionModel);
    copy.ReadFromFile(&reader);

    EXPECT_EQ(copy.GetID(), id);
    EXPECT_FALSE(copy.IsVisible());
    EXPECT_EQ(copy.GetName(), name);
    EXPECT_EQ(copy.GetShortName(), cppstring(L"T<"));
    EXPECT_EQ(copy.GetColor(), GColor(0xFFFF, 0x7F7F, 0));
    EXPECT_EQ(copy.GetColor().index, 12);
    EXPECT_EQ(copy.GetDataSourceID(), 1234u);
    EXPECT_TRUE(copy.GetPrecisionDecimal());
    EXPECT_EQ(copy.GetPrecision(), 5);
    EXPECT_EQ(copy.precisionCalls, 1);
    EXPECT_FALSE(copy.GetAutomaticDecimal());
    EXPECT_TRUE(copy.GetThickLines());
    // ReadFromFile has consumed the end tag of the element as well, so nothing but the end of the
    // stream is left.
    EXPECT_EQ(reader.GetNextTag(), kTagEndOfStream);
}

TEST_F(DataTest, ReadingTagsByThemselves)
{
    struct Case
    {
        cppstring tags;
        bool decimals, automatic;
    };
    // In the first case decimals are already off when the automatic tag arrives, so its 1 is
    // refused. In the third, "2" counts as false because only 1 is true. In the last, decimals are
    // still on from the defaults, so automatic is accepted.
    const Case cases[] = {
        {Tag(L"DataObjectPrecisionDecimal", L"0") + Tag(L"DataObjectAutomaticDecimal", L"1"), false, false},
        {Tag(L"DataObjectPrecisionDecimal", L"1") + Tag(L"DataObjectAutomaticDecimal", L"0"), true, false},
        {Tag(L"DataObjectPrecisionDecimal", L"2"), false, false},
        {Tag(L"DataObjectAutomaticDecimal", L"1"), true, true},
    };
    for (const Case& c : cases)
    {
        GTLXData data(kStdTypeDataColumn, nullptr);
        // Turned off beforehand, since it is on by default and the last case could not show that
        // the tag turns it on.
        data.SetAutomaticDecimal(false);
        ReadTags(data, c.tags);
        EXPECT_EQ(data.GetPrecisionDecimal(), c.decimals) << c.tags;
        EXPECT_EQ(data.GetAutomaticDecimal(), c.automatic) << c.tags;
    }

    // Automatic decimals cannot be read without decimals.
    GTLXData figures(kStdTypeDataColumn, nullptr);
    figures.SetPrecisionDecimal(false);
    ReadTags(figures, Tag(L"DataObjectAutomaticDecimal", L"1"));
    EXPECT_FALSE(figures.GetAutomaticDecimal());

    // Contents that are no integers read as 0; unknown tags are passed over.
    GTLXData damaged(kStdTypeDataColumn, nullptr);
    damaged.SetDataSourceID(5);
    damaged.SetPrecision(4);
    damaged.SetThickLines(true);
    // "abc" and "x" are no integers and give 0. The "2" is one, but a flag takes only 1 as true,
    // so thick lines go off.
    ReadTags(damaged, Tag(L"DataObjectDataSource", L"abc") + Tag(L"ColumnUnits", L"m") +
                          Tag(L"DataObjectPrecision", L"x") + Tag(L"DataObjectThickLines", L"2"));
    EXPECT_EQ(damaged.GetDataSourceID(), 0u);
    EXPECT_EQ(damaged.GetPrecision(), 0);
    EXPECT_FALSE(damaged.GetThickLines());
    GTLXData negative(kStdTypeDataColumn, nullptr);
    // A negative ID is read as 0 and does not wrap round to 4294967289.
    ReadTags(negative, Tag(L"DataObjectDataSource", L"-7"));
    EXPECT_EQ(negative.GetDataSourceID(), 0u);
}

TEST_F(DataTest, ReadNameTakesTheSensorMapsShortName)
{
    ProbeData data;
    data.SetShortName(L"old");
    data.ClearChanged();
    // Reading a name also looks up the short name that goes with it, which replaces "old" even
    // when the lookup finds nothing.
    ReadTags(data, Tag(L"DataObjectName", L"Temp&#60;1&#62;"));
    EXPECT_EQ(data.GetName(), cppstring(L"Temp<1>"));
    // No sensor map knows the name.
    EXPECT_EQ(data.GetShortName(), cppstring());
    EXPECT_TRUE(data.IsChanged());

    // The short name's tag follows the name's and so has the last word. In the opposite order the
    // name would wipe it out, which is why the writing order, name first, has to stay.
    ReadTags(data, Tag(L"DataObjectName", L"Temp") + Tag(L"DataObjectShortName", L"T&#38;"));
    EXPECT_EQ(data.GetShortName(), cppstring(L"T&"));
}

TEST_F(DataTest, ReadingIsSilent)
{
    ProbeData data;
    Listener listener;
    data.EnableBroadcasting();
    data.AddBroadcastTo(listener.GetID());
    // The name really changes and a listener is attached, so the missing message comes from the
    // reading itself.
    ReadTags(data, Tag(L"DataObjectName", L"New") + Tag(L"DataObjectPrecision", L"2"));
    EXPECT_EQ(data.GetName(), cppstring(L"New"));
    EXPECT_EQ(listener.Count(kMsgDataObjectNameChanged), 0);
    // Reading has to leave the enable count as it found it. If it did not, the object would stay
    // silent, and the change below would not be heard.
    EXPECT_EQ(data.GetBroadcastEnableCount(), 1);

    data.SetName(L"Later", true);
    EXPECT_EQ(listener.Count(kMsgDataObjectNameChanged), 1);
}
