// The port reference: its attribute text, parsing into a reference that may
// hold values already, equality and the owned blob.
#include "tests/transports/TransportTestSupport.h"

#include <sstream>

#include "core/devices/GPortRef.h"

namespace
{
// Starts from an empty string, so the result is exactly what ToAttributeString puts there. The
// tests compare it whole or hand it back to Parsed for a round trip.
cppstring AttributeText(const GPortRef& port)
{
    cppstring text;
    port.ToAttributeString(&text);
    return text;
}

// The starting reference is taken by value, so a caller's object stays as it was and can serve for
// several texts in turn. Without a second argument the text is read into a default reference.
GPortRef Parsed(const cppstring& text, GPortRef into = GPortRef())
{
    into.ParseAttributes(text);
    return into;
}

// The first four bytes of kTen differ from kFour. A blob can therefore be changed in content while
// its size stays at 4.
const uint8_t kTen[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
const uint8_t kFour[4] = {9, 8, 7, 6};
}

TEST(PortRefTest, TheDefaultTextIsExactlyTheDocumentsForm)
{
    EXPECT_EQ(AttributeText(GPortRef()), L"<PortRef PortType=\"-1\" Location=\"\" DisplayName=\"\" />");
    // The numbers 2295 and 1 are set but have no place in the expected text.
    EXPECT_EQ(AttributeText(GPortRef(2, L"/dev/tlxusb0", L"Box", 2295, 1)),
              L"<PortRef PortType=\"2\" Location=\"/dev/tlxusb0\" DisplayName=\"Box\" />");
    // A null stream or out pointer is passed over.
    GPortRef().WriteAttributes(nullptr);
    GPortRef().ToAttributeString(nullptr);
}

TEST(PortRefTest, ParsingReadsTypeLocationAndNameOnly)
{
    const GPortRef written(2, L"/dev/tlxusb3", L"Interface Box", 2295, 1);
    const GPortRef read = Parsed(AttributeText(written));
    EXPECT_EQ(read.portType, 2);
    EXPECT_EQ(read.location, L"/dev/tlxusb3");
    EXPECT_EQ(read.displayName, L"Interface Box");
    // The numbered constructor filled this member of `written` too, but the text does not carry
    // it, so the reader keeps its default. The same holds for 2295 and 1, which come back as 0.
    EXPECT_EQ(read.secondLocation, L"");
    EXPECT_EQ(read.firstNumber, 0);
    EXPECT_EQ(read.secondNumber, 0);
    // The default text changes nothing in a default reference.
    EXPECT_EQ(Parsed(AttributeText(GPortRef())), GPortRef());
}

TEST(PortRefTest, TextsThatSayLessLeaveMembersAlone)
{
    // None of the texts below holds these values, so a member that was left alone can be told from
    // one that was read.
    const GPortRef old(3, L"old place", L"old name", 5, 6);
    struct Case
    {
        const wchar_t* text;
        int32_t portType;
        const wchar_t* location;
        const wchar_t* displayName;
    };
    // An empty value says nothing: with Location="" the old place stays, while type and name are
    // taken. A wrong element name or a missing closing bracket makes the text count for nothing.
    // An unclosed quote costs just its own value, so the type 2 before it is still taken. A type
    // that is no number gives 0, not the old 3.
    const std::vector<Case> cases = {
        {L"<PortRef PortType=\"2\" Location=\"\" DisplayName=\"new\" />", 2, L"old place", L"new"},
        {L"<Port PortType=\"2\" Location=\"x\" DisplayName=\"y\" />", 3, L"old place", L"old name"},
        {L"<PortRef PortType=\"2\" Location=\"x\" DisplayName=\"y\" /", 3, L"old place", L"old name"},
        {L"<PortRef PortType=\"1\" DisplayName=\"named\" />", 1, L"old place", L"named"},
        {L"<PortRef PortType=\"x\" />", 0, L"old place", L"old name"},
        {L"<PortRef PortType=\"2\" Location=\"unclosed />", 2, L"old place", L"old name"},
        {L"PortRef", 3, L"old place", L"old name"},
    };
    for (const Case& c : cases)
    {
        const GPortRef read = Parsed(c.text, old);
        EXPECT_EQ(read.portType, c.portType) << c.text;
        EXPECT_EQ(read.location, c.location) << c.text;
        EXPECT_EQ(read.displayName, c.displayName) << c.text;
        EXPECT_EQ(read.secondLocation, L"old place") << c.text;
        EXPECT_EQ(read.firstNumber, 5) << c.text;
    }
}

// Values once written bare could not be read back when they held a quote;
// now every character comes back, and a name of an attribute inside a value
// is no attribute.
TEST(PortRefTest, AnyLocationAndNameComeBack)
{
    // The second pair holds a name that already looks escaped; it must come back as those
    // characters, not be unescaped once too often. The third puts attribute names inside the
    // values, and its type must still read as 0, not 9.
    const std::vector<std::pair<cppstring, cppstring>> cases = {
        {L"COM\"1\"", L"Tom & Jerry's \"box\""},
        {L"a>b<c", L"&quot; &amp; as text"},
        {L"DisplayName=\"x\"", L" Location=\"y\" PortType=\"9\""},
        {L"\u00E9t\u00E9 \u20AC", L"PortRef"},
    };
    for (const auto& c : cases)
    {
        const GPortRef written(0, c.first, c.second, 0, 0);
        const cppstring text = AttributeText(written);
        const GPortRef parsed = Parsed(text);
        EXPECT_EQ(parsed.location, c.first) << text;
        EXPECT_EQ(parsed.displayName, c.second) << text;
        EXPECT_EQ(parsed.portType, 0) << text;
        GPortRef read;
        // ReadAttributes stops at the first closing bracket, so the one in a>b<c must not stand
        // bare in the text, or the reading would end inside the location.
        std::wistringstream stream(text + L"\n<Next/>");
        read.ReadAttributes(&stream);
        EXPECT_EQ(read.location, c.first) << text;
        EXPECT_EQ(read.displayName, c.second) << text;
    }
}

TEST(PortRefTest, ReadingTakesTheStreamUpToTheFirstAngleBracket)
{
    std::wistringstream stream(L"<PortRef PortType=\"2\" Location=\"L\" DisplayName=\"D\" />rest");
    GPortRef read;
    // The answer is -1 here as well as for an empty or null stream below, so it does not tell
    // whether something was read.
    EXPECT_EQ(read.ReadAttributes(&stream), -1);
    EXPECT_EQ(read.location, L"L");
    std::wstring rest;
    stream >> rest;
    EXPECT_EQ(rest, L"rest");
    // Nothing to read, or no stream: nothing changes.
    std::wistringstream empty;
    EXPECT_EQ(read.ReadAttributes(&empty), -1);
    EXPECT_EQ(read.ReadAttributes(nullptr), -1);
    EXPECT_EQ(read.location, L"L");
}

TEST(PortRefTest, EqualityIgnoresOnlyTheThirdNumber)
{
    const GPortRef base(2, L"/dev/a", L"A", 2295, 1, kFour, 4);
    struct Case
    {
        const char* change;
        std::function<void(GPortRef&)> apply;
        bool equal;
    };
    // Setting four bytes of kTen keeps the size at 4 and changes just the content, while ten bytes
    // change the size too. An equality that looked at one of the two would fail a row.
    const std::vector<Case> cases = {
        {"nothing", [](GPortRef&) {}, true},
        {"third number", [](GPortRef& p) { p.thirdNumber = 9; }, true},
        {"port type", [](GPortRef& p) { p.portType = 3; }, false},
        {"location", [](GPortRef& p) { p.location = L"/dev/b"; }, false},
        {"second location", [](GPortRef& p) { p.secondLocation = L"/dev/b"; }, false},
        {"display name", [](GPortRef& p) { p.displayName = L"B"; }, false},
        {"vendor", [](GPortRef& p) { p.firstNumber = 1; }, false},
        {"product", [](GPortRef& p) { p.secondNumber = 2; }, false},
        {"blob bytes", [](GPortRef& p) { p.SetBlob(kTen, 4); }, false},
        {"blob size", [](GPortRef& p) { p.SetBlob(kTen, 10); }, false},
        {"no blob", [](GPortRef& p) { p.SetBlob(nullptr, 0); }, false},
    };
    for (const Case& c : cases)
    {
        GPortRef other = base;
        c.apply(other);
        EXPECT_EQ(other == base, c.equal) << c.change;
    }
    // The numbered constructor fills the second location; a default
    // reference given the same location does not.
    GPortRef assigned;
    // Type, location, name and the two zero numbers agree and neither side has a blob, so the
    // empty second location alone makes the two unequal.
    assigned.portType = 2;
    assigned.location = L"/dev/a";
    assigned.displayName = L"A";
    EXPECT_FALSE(GPortRef(2, L"/dev/a", L"A", 0, 0) == assigned);
}

TEST(PortRefTest, TheBlobIsOwnedAndCopiedDeeply)
{
    GPortRef ten(2, L"x", L"x", 0, 0, kTen, 10);
    // Self-assignment must not release the blob before it has been copied.
    ten = ten;
    ASSERT_EQ(ten.GetBlobSize(), 10u);
    EXPECT_EQ(std::vector<uint8_t>(ten.GetBlob(), ten.GetBlob() + 10), std::vector<uint8_t>(kTen, kTen + 10));

    const GPortRef four(2, L"y", L"y", 0, 0, kFour, 4);
    // A smaller blob replaces a larger one: the size must fall from 10 to 4 and not keep the old
    // length.
    ten = four;
    ASSERT_EQ(ten.GetBlobSize(), 4u);
    // One shared address would mean two owners of the same buffer.
    EXPECT_NE(ten.GetBlob(), four.GetBlob());
    EXPECT_EQ(std::vector<uint8_t>(ten.GetBlob(), ten.GetBlob() + 4), std::vector<uint8_t>(kFour, kFour + 4));

    const GPortRef copy(four);
    // Equality compares blob bytes, so equal references with different addresses show that the
    // content was copied.
    EXPECT_EQ(copy, four);
    EXPECT_NE(copy.GetBlob(), four.GetBlob());
    // A pointer without a size, or a size without a pointer, is no blob.
    EXPECT_EQ(GPortRef(2, L"z", L"z", 0, 0, kFour, 0).GetBlob(), nullptr);
    EXPECT_EQ(GPortRef(2, L"z", L"z", 0, 0, nullptr, 4).GetBlobSize(), 0u);
}
