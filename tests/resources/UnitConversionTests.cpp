/*
 * Checks how unit conversion groups are read from UnitConversions.xml into the global list
 * gUnitConversionGroups, and how unit names are looked up in it. A typical test writes its own
 * text over the file through SupportCopy, calls GUnitConversions::Initialize, and then examines
 * the list, the trace and the lookups. The list, the equation parser and the number locale outlive
 * a single test, so the fixture resets the first two before a test and all three after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <locale>
#include <set>

#include "core/app/GApplicationBrain.h"
#include "core/objects/GFileRef.h"
#include "core/resources/GPreferences.h"
#include "core/math/GTreeNode.h"
#include "core/resources/GUnitConversions.h"
#include "core/foundation/GUtils.h"
#include "tests/resources/ResourcesTestSupport.h"

namespace
{
class UnitsTest : public ResourcesTest
{
protected:
    UnitsTest() { Clear(); }
    ~UnitsTest() override
    {
        Clear();
        GetAppPrefs()->SetNumberLocale(std::locale::classic());
    }
    static void Clear()
    {
        // The equation trees are reached through the groups, so they go before the list is
        // emptied; the other way round nothing would point to them any more.
        DeleteConversionEquations();
        gUnitConversionGroups.clear();
        // The locale test installs a parser that captures its local variables by reference. It
        // must not stay in place once that test has returned.
        GUnitConversions::SetEquationParserForTesting(nullptr);
    }

    // Returns the first group with exactly this name, or null. The pointer leads into the global
    // list, so it holds only until the list is cleared or read again.
    static const GUnitConversionGroup* FindGroup(const cppstring& name)
    {
        for (const GUnitConversionGroup& group : gUnitConversionGroups)
            if (group.Name == name)
                return &group;
        return nullptr;
    }

    static std::vector<cppstring> GroupNames()
    {
        std::vector<cppstring> names;
        for (const GUnitConversionGroup& group : gUnitConversionGroups)
            names.push_back(group.Name);
        return names;
    }
};

const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// The declaration is always added because a file without one adds no groups, as
// FilesWithoutUsableStructureAddNothing shows.
std::string WithRoot(const std::string& groups) { return std::string(kDeclaration) + "<Units>\n" + groups + "</Units>\n"; }
}

TEST_F(UnitsTest, ShippedFileLoads)
{
    ASSERT_TRUE(GUnitConversions::Initialize());
    const std::vector<cppstring> expected = {L"Temperature", L"Distance", L"Time",  L"Velocity", L"Acceleration",
                                             L"Pressure",    L"Force",    L"Energy", L"Angle",    L"Light"};
    EXPECT_EQ(GroupNames(), expected);

    const GUnitConversionGroup* temperature = FindGroup(L"Temperature");
    ASSERT_NE(temperature, nullptr);
    EXPECT_EQ(temperature->StoredNames, (std::vector<cppstring>{L"\u00b0C", L"\u00b0F", L"K"}));
    // Three units give 3 * 2 = 6 ordered pairs, one conversion for each direction.
    ASSERT_EQ(temperature->Conversions.size(), 6u);
    EXPECT_EQ(temperature->Conversions[0].FromUnits, L"\u00b0C");
    EXPECT_EQ(temperature->Conversions[0].ToUnits, L"\u00b0F");
    EXPECT_EQ(temperature->Conversions[0].Equation, L"x*9/5+32");
    EXPECT_TRUE(temperature->Conversions[0].UseForAxis);

    // Every group converts each of its units into each other one, with
    // equations made of numbers, the variable x and the five operators.
    for (const GUnitConversionGroup& group : gUnitConversionGroups)
    {
        const std::string what = ConvertWideToUTF8(group.Name);
        // The two name lists run in parallel: the same index stands for the same unit in both,
        // which is what the lookups by name rely on.
        ASSERT_EQ(group.StoredNames.size(), group.DisplayedNames.size()) << what;
        const std::set<cppstring> units(group.StoredNames.begin(), group.StoredNames.end());
        // A set drops duplicates, so equal sizes mean that no stored name occurs twice in the
        // group.
        EXPECT_EQ(units.size(), group.StoredNames.size()) << what;
        std::set<std::pair<cppstring, cppstring>> pairs;
        for (const GUnitConversion& conversion : group.Conversions)
        {
            EXPECT_EQ(units.count(conversion.FromUnits), 1u) << what << " " << conversion.FromUnits;
            EXPECT_EQ(units.count(conversion.ToUnits), 1u) << what << " " << conversion.ToUnits;
            EXPECT_NE(conversion.FromUnits, conversion.ToUnits) << what;
            pairs.insert(std::make_pair(conversion.FromUnits, conversion.ToUnits));
            // No position found means that each character belongs to the allowed set. A decimal
            // comma or a function name would fail here.
            EXPECT_EQ(conversion.Equation.find_first_not_of(L"0123456789.x+-*/()"), cppstring::npos)
                << what << " " << conversion.Equation;
            EXPECT_NE(conversion.Equation.find(L'x'), cppstring::npos) << what << " " << conversion.Equation;
        }
        // With n units there are n * (n - 1) ordered pairs of different units. The loop has
        // checked that both ends are known and differ, so reaching that number means no pair is
        // left out; the next line shows that none is given twice.
        EXPECT_EQ(pairs.size(), units.size() * (units.size() - 1)) << what;
        EXPECT_EQ(pairs.size(), group.Conversions.size()) << what;
    }

    EXPECT_EQ(GetDisplayedNameFromRealName(L"Temperature", L"\u00b0F"), L"degrees Fahrenheit (\u00b0F)");
    EXPECT_EQ(GetRealNameFromDisplayedName(L"Pressure", L"    millimeters of mercury (mm Hg)"), L"mm Hg");
    EXPECT_EQ(GetRealNameFromDisplayedName(L"Acceleration", L"meters per second squared (m/s\u00b2)"),
              L"m/s\u00b2");
}

TEST_F(UnitsTest, MissingFile)
{
    SupportCopy support;
    support.RemoveSupportFile("UnitConversions.xml");
    TraceCapture traces;
    // A missing file is a quiet failure with no trace, unlike the malformed groups further down,
    // which leave one.
    EXPECT_FALSE(GUnitConversions::Initialize());
    EXPECT_TRUE(gUnitConversionGroups.empty());
    EXPECT_TRUE(traces.Text().empty()) << traces.Text();
    // With no groups to search, both lookups hand back the text they were given; the one from
    // displayed to real name still drops the leading blanks.
    EXPECT_EQ(GetDisplayedNameFromRealName(L"Temperature", L"\u00b0C"), L"\u00b0C");
    EXPECT_EQ(GetRealNameFromDisplayedName(L"Temperature", L"  Kelvin"), L"Kelvin");

    GFileRef ref;
    // The path is filled in although the result is false, so a caller can name the file that was
    // not found. Null is accepted for the output.
    EXPECT_FALSE(OSGetUnitConversionsFileRef(&ref));
    EXPECT_EQ(ref.GetPath(), OSGetSupportFolder() + L"UnitConversions.xml");
    EXPECT_FALSE(OSGetUnitConversionsFileRef(nullptr));
}

TEST_F(UnitsTest, FilesWithoutUsableStructureAddNothing)
{
    // Each text reads as a document, so the result is true. Groups need two top-level elements,
    // the declaration and the root: the first text has one, the second three, and the third has
    // two but no children under the root.
    const char* const files[] = {
        "<Units><Temperature /></Units>\n",                                                   // no declaration
        "<?xml version=\"1.0\"?>\n<Units><A /></Units>\n<More><B /></More>\n",                // a second root
        "<?xml version=\"1.0\"?>\n<Units></Units>\n",                                          // no groups
    };
    for (const char* file : files)
    {
        SupportCopy support;
        support.WriteSupportFile("UnitConversions.xml", file);
        EXPECT_TRUE(GUnitConversions::Initialize()) << file;
        EXPECT_TRUE(gUnitConversionGroups.empty()) << file;
    }
}

TEST_F(UnitsTest, DamagedFilesFail)
{
    // The third text holds a complete group A, but a comment after the last element fails the
    // whole document, so not even A reaches the list.
    const char* const files[] = {
        "",
        "not xml at all",
        "<?xml version=\"1.0\"?>\n<Units><A></A></Units>\n<!-- trailing -->\n",
        "\x01\x02\xff\xfe<<<",
    };
    for (const char* file : files)
    {
        SupportCopy support;
        support.WriteSupportFile("UnitConversions.xml", file);
        TraceCapture traces;
        EXPECT_FALSE(GUnitConversions::Initialize()) << file;
        EXPECT_TRUE(gUnitConversionGroups.empty()) << file;
    }
}

TEST_F(UnitsTest, GroupWithoutChildrenAndTheAxisFlag)
{
    SupportCopy support;
    support.WriteSupportFile("UnitConversions.xml",
                             WithRoot("<Empty></Empty>\n"
                                      "<Blank UseForAxisConversion=\"\"><UnitConversion From=\"a\" To=\"b\" Equation=\"x\" /></Blank>\n"
                                      "<Zero UseForAxisConversion=\"0\"><UnitConversion From=\"a\" To=\"b\" Equation=\"x\" /></Zero>\n"
                                      "<Two UseForAxisConversion=\"2\"><UnitConversion From=\"a\" To=\"b\" Equation=\"x\" /></Two>\n"
                                      "<Absent><UnitConversion From=\"a\" To=\"b\" Equation=\"x\" /></Absent>\n"));
    ASSERT_TRUE(GUnitConversions::Initialize());
    EXPECT_EQ(GroupNames(), (std::vector<cppstring>{L"Empty", L"Blank", L"Zero", L"Two", L"Absent"}));
    const GUnitConversionGroup& empty = gUnitConversionGroups[0];
    EXPECT_TRUE(empty.Conversions.empty());
    EXPECT_TRUE(empty.StoredNames.empty());
    EXPECT_TRUE(empty.DisplayedNames.empty());
    // One value for each group in file order. A missing attribute counts as true, an empty one and
    // "0" as false, and "2" as true.
    const bool expected[] = {true, false, false, true, true};
    for (size_t i = 0; i < gUnitConversionGroups.size(); ++i)
    {
        const GUnitConversionGroup& group = gUnitConversionGroups[i];
        EXPECT_EQ(group.UseForAxis, expected[i]) << ConvertWideToUTF8(group.Name);
        for (const GUnitConversion& conversion : group.Conversions)
            EXPECT_EQ(conversion.UseForAxis, expected[i]) << ConvertWideToUTF8(group.Name);
    }
}

TEST_F(UnitsTest, MalformedGroupStopsTheReadingAndKeepsTheGroupsBefore)
{
    struct Case
    {
        const char* badGroup;
        const wchar_t* trace;
    };
    // Each bad group stands between the good groups A and C. In turn they lack an equation, a
    // target unit and a displayed name, use an unknown tag, and give a blank equation, which fails
    // in the parsing step.
    const Case cases[] = {
        {"<B><UnitName RealName=\"u\" DisplayedName=\"U\" /><UnitConversion From=\"u\" To=\"v\" /></B>\n",
         L"Problem with Unit Conversion"},
        {"<B><UnitConversion From=\"u\" Equation=\"x\" /></B>\n", L"Problem with Unit Conversion"},
        {"<B><UnitName RealName=\"u\" /></B>\n", L"Bad Unit Name Tag in Unit Conversion"},
        {"<B><UnitName RealName=\"u\" DisplayedName=\"U\" /><Unit RealName=\"v\" /></B>\n", L"Bad Tag in Unit Conversion"},
        {"<B><UnitConversion From=\"u\" To=\"v\" Equation=\"  \" /></B>\n",
         L"Problem with parsing Unit Conversion u to v"},
    };
    for (const Case& c : cases)
    {
        // Starts each pass with an empty list, so the group A found below comes from the file of
        // this pass.
        Clear();
        SupportCopy support;
        support.WriteSupportFile("UnitConversions.xml",
                                 WithRoot("<A><UnitName RealName=\"a\" DisplayedName=\"Ay\" />"
                                          "<UnitConversion From=\"a\" To=\"b\" Equation=\"x*2\" /></A>\n" +
                                          std::string(c.badGroup) +
                                          "<C><UnitName RealName=\"c\" DisplayedName=\"Cee\" /></C>\n"));
        TraceCapture traces;
        EXPECT_FALSE(GUnitConversions::Initialize()) << c.badGroup;
        // B is left out as a whole, even where its unit name was read before the bad tag, and C is
        // not reached.
        EXPECT_EQ(GroupNames(), std::vector<cppstring>{L"A"}) << c.badGroup;
        EXPECT_NE(traces.Text().find(c.trace), cppstring::npos) << c.badGroup << traces.Text();
        EXPECT_NE(traces.Text().find(L"GUnitConversions Initialize("), cppstring::npos) << traces.Text();
        EXPECT_EQ(GetDisplayedNameFromRealName(L"A", L"a"), L"Ay");
        EXPECT_EQ(GetDisplayedNameFromRealName(L"C", L"c"), L"c");
    }
}

TEST_F(UnitsTest, EquationsAreParsedUnderTheClassicLocale)
{
    GetAppPrefs()->SetNumberLocale(CommaLocale());
    // Without a comma in force here, the separators recorded below would prove nothing.
    ASSERT_EQ(GetAppPrefs()->DecimalSeparator, L',');

    SupportCopy support;
    support.WriteSupportFile("UnitConversions.xml",
                             WithRoot("<G><UnitConversion From=\"a\" To=\"b\" Equation=\"x*2.5\" />"
                                      "<UnitConversion From=\"b\" To=\"a\" Equation=\"x/2.5\" /></G>\n"
                                      "<H><UnitConversion From=\"a\" To=\"b\" Equation=\"bad\" /></H>\n"));
    std::vector<cppstring> equations;
    std::vector<wchar_t> separators;
    // Records each equation and the decimal separator in force while it is parsed. The tree is set
    // to null, so the conversions of this test own none, and the equation "bad" is refused to take
    // the failing path.
    GUnitConversions::SetEquationParserForTesting([&](const cppstring& equation, GTreeNode*& tree) {
        equations.push_back(equation);
        separators.push_back(GetAppPrefs()->DecimalSeparator);
        tree = nullptr;
        return equation != L"bad";
    });
    TraceCapture traces;
    EXPECT_FALSE(GUnitConversions::Initialize());
    // Parsing follows file order and stops at the first refusal. G was complete by then and stays;
    // H is dropped with its only conversion.
    EXPECT_EQ(equations, (std::vector<cppstring>{L"x*2.5", L"x/2.5", L"bad"}));
    EXPECT_EQ(separators, (std::vector<wchar_t>{L'.', L'.', L'.'}));
    EXPECT_EQ(GroupNames(), std::vector<cppstring>{L"G"});
    // The user's locale is back, on the failing path too.
    EXPECT_EQ(GetAppPrefs()->DecimalSeparator, L',');

    support.RemoveSupportFile("UnitConversions.xml");
    EXPECT_FALSE(GUnitConversions::Initialize());
    EXPECT_EQ(GetAppPrefs()->DecimalSeparator, L',');
}

TEST_F(UnitsTest, UnitTextsAreTranslatedFromEnglish)
{
    SupportCopy support;
    support.RemoveKey("LocalizableStrings.txt", "IDSX_LOCALIZED_LANGUAGE");
    support.WriteSupportFile("LocalizableStrings.txt",
                             ReadFileBytes(support.SupportPath() + "LocalizableStrings.txt") +
                                 "IDSX_LOCALIZED_LANGUAGE \"_GERMAN\"\nIDSX_UNITNAME_TEST_FURLONG \"Achtelmeile\"\n");
    // The English text is the link: "furlong" stands under the key ending in _ENGLISH, and the
    // same key without that ending gives "Achtelmeile" in the current language.
    support.WriteSupportFile("EnglishStrings.txt", ReadFileBytes(support.SupportPath() + "EnglishStrings.txt") +
                                                       "IDSX_UNITNAME_TEST_FURLONG_ENGLISH \"furlong\"\n");
    support.WriteSupportFile("UnitConversions.xml",
                             WithRoot("<Far><UnitName RealName=\"furlong\" DisplayedName=\"furlongs\" />"
                                      "<UnitConversion From=\"furlong\" To=\"yard\" Equation=\"x*220\" /></Far>\n"));
    ASSERT_TRUE(GUnitConversions::Initialize());
    ASSERT_EQ(gUnitConversionGroups.size(), 1u);
    const GUnitConversion& conversion = gUnitConversionGroups[0].Conversions.at(0);
    EXPECT_EQ(conversion.FromUnits, L"Achtelmeile");
    EXPECT_EQ(conversion.ToUnits, L"yard");   // no translation known
    // Stored and displayed names are kept as written.
    EXPECT_EQ(gUnitConversionGroups[0].StoredNames, std::vector<cppstring>{L"furlong"});
}

TEST_F(UnitsTest, NameLookupsSearchEveryGroupOfTheName)
{
    GUnitConversionGroup first;
    first.Name = L"Temp";
    first.StoredNames = {L"C"};
    first.DisplayedNames = {L"Celsius"};
    // The copy keeps the name Temp, which gives two groups of one name; the third differs in case
    // alone.
    GUnitConversionGroup second = first;
    second.StoredNames = {L"C", L"K"};
    second.DisplayedNames = {L"Celsius (2)", L"Kelvin"};
    GUnitConversionGroup other;
    other.Name = L"temp";
    other.StoredNames = {L"F"};
    other.DisplayedNames = {L"Fahrenheit"};
    gUnitConversionGroups = {first, second, other};

    EXPECT_EQ(GetDisplayedNameFromRealName(L"Temp", L"C"), L"Celsius");   // the first group wins
    EXPECT_EQ(GetDisplayedNameFromRealName(L"Temp", L"K"), L"Kelvin");    // found in the second
    EXPECT_EQ(GetDisplayedNameFromRealName(L"Temp", L"F"), L"F");         // group names are exact
    EXPECT_EQ(GetDisplayedNameFromRealName(L"None", L"C"), L"C");

    EXPECT_EQ(GetRealNameFromDisplayedName(L"Temp", L"    Kelvin"), L"K");
    EXPECT_EQ(GetRealNameFromDisplayedName(L"Temp", L"Celsius (2)"), L"C");
    // A name that is not found comes back without its leading blanks but with its trailing ones.
    // Trailing blanks count in the comparison too, so "Kelvin " does not match.
    EXPECT_EQ(GetRealNameFromDisplayedName(L"Temp", L"  Rankine  "), L"Rankine  ");
    EXPECT_EQ(GetRealNameFromDisplayedName(L"Temp", L"Kelvin "), L"Kelvin ");

    ScriptedDialogs dialogs;
    const cppstring blanks[] = {L"", L"    "};
    for (const cppstring& text : blanks)
    {
        // Text with nothing left after its leading blanks ends the program. With this object in
        // place the end arrives as a ProcessExit exception, which the test can catch.
        ThrowingProcessExit exit;
        EXPECT_THROW(GetRealNameFromDisplayedName(L"Temp", text), ProcessExit);
    }
}

// The file is read again for every sensor map: each reading owns trees of its
// own that give what the equation says, also after the earlier ones are gone
// and when the file changes in between.
TEST_F(UnitsTest, EveryReadingOwnsTreesThatFollowTheFile)
{
    SupportCopy support;
    // Evaluates the first conversion of a group at x. The group is fetched anew in each call
    // because the list is replaced between calls.
    const auto valueAt = [](size_t group, double x) {
        double result = 0;
        EvaluateTreeAtX(gUnitConversionGroups.at(group).Conversions.at(0).Tree, x, {}, &result);
        return result;
    };
    support.WriteSupportFile("UnitConversions.xml",
                             WithRoot("<A><UnitConversion From=\"a\" To=\"b\" Equation=\"x*2+1\" /></A>\n"
                                      "<B><UnitConversion From=\"a\" To=\"b\" Equation=\"x*2+1\" /></B>\n"));
    ASSERT_TRUE(GUnitConversions::Initialize());
    ASSERT_EQ(gUnitConversionGroups.size(), 2u);
    EXPECT_NE(gUnitConversionGroups[0].Conversions[0].Tree, gUnitConversionGroups[1].Conversions[0].Tree);
    EXPECT_EQ(valueAt(0, 3), 7);
    EXPECT_EQ(valueAt(1, 3), 7);

    // The old trees are released before the next reading, and the new ones must work without them:
    // 4 * 2 + 1 = 9.
    ReleaseUnitConversions();
    ASSERT_TRUE(GUnitConversions::Initialize());
    EXPECT_EQ(valueAt(0, 4), 9);
    EXPECT_EQ(valueAt(1, 4), 9);

    support.WriteSupportFile("UnitConversions.xml",
                             WithRoot("<A><UnitConversion From=\"a\" To=\"b\" Equation=\"x*3+1\" /></A>\n"));
    ReleaseUnitConversions();
    ASSERT_TRUE(GUnitConversions::Initialize());
    ASSERT_EQ(gUnitConversionGroups.size(), 1u);
    // The new equation gives 4 * 3 + 1 = 13, where the old one would still give 9.
    EXPECT_EQ(valueAt(0, 4), 13);
}
