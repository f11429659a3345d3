// Whether the file being read was written before a version: by the writer's
// version text for its creator, pieces compared by number.
#include "tests/docopen/DocOpenTestSupport.h"

#include <sstream>

#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"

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

// The document's own text with one top-level line given other content.
void ReplaceTopLevelLine(cppstring& text, const cppstring& tag, const cppstring& content)
{
    const cppstring start = L"<" + tag + L">";
    const cppstring end = L"</" + tag + L">";
    const size_t begin = text.find(start);
    const size_t finish = text.find(end, begin);
    ASSERT_NE(begin, cppstring::npos) << ConvertWideToUTF8(tag);
    ASSERT_NE(finish, cppstring::npos) << ConvertWideToUTF8(tag);
    text.replace(begin + start.size(), finish - begin - start.size(), content);
}

// A file written before version 3.1 by creator 1 lets the user delete only
// the columns without a role, once it is opened; a newer or current file
// keeps what each column stored.
TEST_F(DocumentTest, AnOpenedOlderFileLetsOnlyColumnsWithoutARoleBeDeleted)
{
    GDataSet* run = GetAppBrain()->GetDataWorld()->NewDataSet(L"Run 1");
    GColumn* time = run->NewColumn(L"Time");
    time->matchTag = L"Time";
    time->AppendValue(0.0);
    GColumn* plain = run->NewColumn(L"Plain");
    plain->allowUserDelete = false;
    plain->AppendValue(1.0);
    std::wostringstream saved;
    fDocument->WriteToXMBLStream(&saved);
    const cppstring text = saved.str();

    struct Case
    {
        const char* label;
        cppstring absoluteVersion;
        const wchar_t* creatorApp;
        const wchar_t* version;
        bool timeDeletable, plainDeletable;
    };
    const Case cases[] = {
        {"creator 1, 3.0", L"0", L"1", L"3.0", false, true},
        {"creator 1, 3.1", L"0", L"1", L"3.1", true, false},
        {"creator 2, 0.9", L"0", L"2", L"0.9", false, true},
        {"the current format", S(L"IDSX_ABSOLUTE_FILE_VERSION"), L"1", L"3.0", true, false},
    };
    TempFolder files;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        cppstring file = text;
        ReplaceTopLevelLine(file, L"AbsoluteVersion", c.absoluteVersion);
        ReplaceTopLevelLine(file, L"CreatorApp", c.creatorApp);
        ReplaceTopLevelLine(file, L"Version", c.version);
        const std::string path = files.WriteFile(std::string(c.label) + ".cmbl", ConvertWideToUTF8(file));
        ASSERT_TRUE(OpenAsFileMenuDoes(path));
        GDataWorld* world = GetAppBrain()->GetDataWorld();
        const std::vector<uint32_t> times = world->FindColumnsByName(L"Time");
        const std::vector<uint32_t> plains = world->FindColumnsByName(L"Plain");
        ASSERT_EQ(times.size(), 1u);
        ASSERT_EQ(plains.size(), 1u);
        EXPECT_EQ(dynamic_cast<GColumn*>(FindObjectByID(times[0]))->allowUserDelete, c.timeDeletable);
        EXPECT_EQ(dynamic_cast<GColumn*>(FindObjectByID(plains[0]))->allowUserDelete, c.plainDeletable);
    }
}
}
