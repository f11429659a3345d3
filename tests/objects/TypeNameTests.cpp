/*
 * Checks the mapping between type codes and their displayed names in both directions.
 * GetStdTypeName turns a code into text from the string table and GetStdType searches for the code
 * by that text, so the way back works only while the names are distinct. Codes and names that are
 * not found must give an empty name or 0 and leave a trace line. The last test loads altered
 * strings with equal names to pin which code the search meets first.
 */
#include "tests/objects/ObjectsTestSupport.h"

#include <set>

#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

namespace
{
using TypeNames = ObjectsTest;

// Every code that has a name, ascending.
std::vector<int> NamedCodes()
{
    std::vector<int> codes;
    // The codes left out are gaps inside the range; the test for codes without a name lists the
    // same ones. A code that gains a name has to change in both places.
    for (int code = 2; code <= 86; ++code)
        if (code != 3 && code != 10 && code != 11 && code != 15 && code != 16 && code != 55 && code != 57)
            codes.push_back(code);
    return codes;
}

TEST_F(TypeNames, NamesComeFromTheStringsFiles)
{
    // The expected text is read from the string table by key, so rewording a name does not break
    // the test.
    EXPECT_EQ(GetStdTypeName(kStdTypeDataColumn), GetStringByKey(L"IDSX_TYPE_NAME_DATACOLUMN"));
    EXPECT_EQ(GetStdTypeName(kStdTypeAppBrain), GetStringByKey(L"IDSX_TYPE_NAME_APPBRAIN"));
    EXPECT_EQ(GetStdTypeName(kStdTypeDeviceIOUSBGarmin), GetStringByKey(L"IDSX_TYPE_NAME_DEVICEIO_USBGARMIN"));
    EXPECT_EQ(GetStdTypeName(kStdTypePageDummy), GetStringByKey(L"IDSX_TYPE_NAME_PAGEDUMMY"));
    EXPECT_EQ(GetStdType(GetStringByKey(L"IDSX_TYPE_NAME_DATASET")), kStdTypeDataSet);
}

TEST_F(TypeNames, EveryNamedCodeMapsToADistinctNameAndBack)
{
    const std::vector<int> codes = NamedCodes();
    // 2 to 86 are 85 codes, less the 7 gaps gives 78.
    ASSERT_EQ(codes.size(), 78u);
    std::set<cppstring> names;
    for (int code : codes)
    {
        const cppstring name = GetStdTypeName(code);
        EXPECT_FALSE(name.empty()) << code;
        names.insert(name);
        EXPECT_EQ(GetStdType(name), code) << name;
    }
    EXPECT_EQ(names.size(), codes.size()) << "names must be distinct to map back";
}

TEST_F(TypeNames, CodesWithoutANameAreTracedAndEmpty)
{
    // The gaps inside the range, then values below and above it.
    for (int code : {0, 1, 3, 10, 11, 15, 16, 55, 57, 87, 88, 89, 90, -1})
    {
        TraceCapture trace;
        EXPECT_EQ(GetStdTypeName(code), cppstring()) << code;
        const cppstring text = trace.Text();
        // 26 is the length of the compared prefix. What the trace prints between the brackets is
        // not checked, only the start and the tail; for code 55 the tail ends in "Unknown type:
        // 55" and a line break.
        EXPECT_EQ(text.compare(0, 26, L"GStdObject GetStdTypeName("), 0) << text;
        const cppstring tail = L") : Unknown type: " + ConvertLongToString(code) + L"\n";
        // Stops the test before the subtraction below, which is unsigned and would wrap on a
        // shorter text.
        ASSERT_GE(text.size(), tail.size()) << code;
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    }
}

TEST_F(TypeNames, NamesWithoutACodeAreTracedAndZero)
{
    cppstring upper = GetStdTypeName(kStdTypeDataSet);
    for (wchar_t& c : upper)
        c = wchar_t(towupper(c));
    cppstring lower = GetStdTypeName(kStdTypeDataSet);
    for (wchar_t& c : lower)
        c = wchar_t(towlower(c));
    // If the upper-case form were equal to the real name, the lookup below would rightly succeed
    // and prove nothing.
    ASSERT_NE(upper, GetStdTypeName(kStdTypeDataSet));
    // The match is exact: another case or one trailing space is enough to miss.
    for (const cppstring& name : std::vector<cppstring>{upper, lower, cppstring(), GetStdTypeName(kStdTypeDataSet) + L" "})
    {
        TraceCapture trace;
        EXPECT_EQ(GetStdType(name), 0) << name;
        const cppstring text = trace.Text();
        EXPECT_EQ(text.compare(0, 22, L"GStdObject GetStdType("), 0) << text;
        const cppstring tail = L") : Unknown name: " + name + L"\n";
        ASSERT_GE(text.size(), tail.size());
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    }
}
}   // namespace

#include "tests/strings/StringsTestSupport.h"

namespace
{
// The shipped strings with some kinds' names replaced.
std::string WithTypeNames(std::string text, const std::vector<std::pair<std::string, std::string>>& names)
{
    for (const auto& [key, name] : names)
    {
        // The line break before the key and the space after it make sure that a whole key at the
        // start of a line is found, not a longer key that contains it. A key on the very first
        // line is therefore not found.
        const size_t start = text.find("\n" + key + " ");
        const size_t end = text.find('\n', start + 1);
        // A key that is not found leaves the text unchanged. The replaced range begins after the
        // line break and ends before the next one, so the neighbouring lines stay intact.
        if (start != std::string::npos)
            text.replace(start + 1, end - start - 1, key + " \"" + name + "\"");
    }
    return text;
}

TEST(TypeNameOrder, TheInterfaceWindowAndTheUSBGPSAreTriedEarly)
{
    const std::string support = ConvertWideToUTF8(TestTopLevelFolder()) + "Support/";
    // Each pair of kinds gets one shared name, so the search by name has two candidates and its
    // order decides.
    const std::string localizable = WithTypeNames(ReadFileBytes(support + "LocalizableStrings.txt"),
                                                  {{"IDSX_TYPE_NAME_SOURCE_TICALCULATOR", "Same"},
                                                   {"IDSX_TYPE_NAME_MBLINTERFACEWINDOW", "Same"},
                                                   {"IDSX_TYPE_NAME_DEVICEIO_USBOHAUSSCOUTPRO", "Other"},
                                                   {"IDSX_TYPE_NAME_DEVICEIO_USBGARMIN", "Other"},
                                                   {"IDSX_TYPE_NAME_MATHENGINE", ""},
                                                   {"IDSX_TYPE_NAME_SOURCESERVER", ""}});
    // Only the localizable strings are altered; the other two files are passed on as they were
    // read.
    StringsFolder strings(localizable.c_str(), ReadFileBytes(support + "UserSettings.txt").c_str(),
                          ReadFileBytes(support + "EnglishStrings.txt").c_str());
    // Proves that the altered strings are in use before the search order is judged by them.
    ASSERT_EQ(GetStdTypeName(kStdTypeMBLInterfaceWindow), cppstring(L"Same"));
    EXPECT_EQ(GetStdType(L"Same"), kStdTypeMBLInterfaceWindow);
    EXPECT_EQ(GetStdType(L"Other"), kStdTypeDeviceIOUSBGarmin);
    EXPECT_EQ(GetStdType(L""), kStdTypeMathEngine);
}
}   // namespace
