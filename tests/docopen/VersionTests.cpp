// Whether the file being read was written before a version: by the writer's
// version text for its creator, pieces compared by number.
#include "tests/docopen/DocOpenTestSupport.h"

namespace
{
struct VersionCase
{
    const wchar_t* absoluteVersion;
    int32_t creatorApp;
    const wchar_t* version;
    bool older;
};

TEST_F(DocumentTest, FileVersionsCompareByNumber)
{
    const cppstring current = S(L"IDSX_ABSOLUTE_FILE_VERSION");
    const VersionCase cases[] = {
        {L"0", 2, L"1.2", true},
        {L"0", 2, L"1.3", false},
        {L"0", 2, L"1.10", false},     // ten is above three
        {L"0", 2, L"1.2.9", true},
        {L"0", 2, L"0.9", true},
        {L"0", 2, L"0", false},        // not above "0"
        {L"0", 2, L"", false},
        {L"0", 1, L"3.3", true},       // code 1 takes the second text
        {L"0", 1, L"3.10", false},
        {L"0", 0, L"3.3", true},       // code 0 the third
        {L"0", -1, L"1.0", false},     // an unknown creator is never older
        {L"0", 7, L"1.0", false},
        {L"", 2, L"1.0", false},       // not read from a file
        {L"0.9", 2, L"1.0", true},
    };
    for (const VersionCase& c : cases)
    {
        fDocument->AbsoluteVersion = c.absoluteVersion;
        fDocument->CreatorApp = c.creatorApp;
        fDocument->Version = c.version;
        EXPECT_EQ(c.older, fDocument->IsFileOlderThanVersion(L"1.3", L"3.4", L"3.4"))
            << "absolute " << cppstring(c.absoluteVersion) << ", creator " << c.creatorApp << ", version "
            << cppstring(c.version);
    }

    // A file of the program's own format version, or a later one, is never older.
    fDocument->CreatorApp = 2;
    fDocument->Version = L"1.0";
    for (const cppstring& absolute : std::vector<cppstring>{current, current + L".1", cppstring(L"10")})
    {
        fDocument->AbsoluteVersion = absolute;
        EXPECT_FALSE(fDocument->IsFileOlderThanVersion(L"1.3", L"3.4", L"3.4")) << absolute;
    }
}
}
