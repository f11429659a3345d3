// The movie names a downloaded document may bring: only a plain file name
// of the path is used, and a name that could reach another file is skipped.
#include <gtest/gtest.h>

#include <string>

#include "core/foundation/GTextUtils.h"
#include "core/handheld/GMBLBrevantaSource.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
TEST(HandheldMovieNames, OnlyPlainFileNamesArePassed)
{
    ScopedAppBrain brain;
    const cppstring longest(255, L'm');
    struct Case
    {
        cppstring path;
        bool taken;
        cppstring name;
    };
    const Case cases[] = {
        {L"/videos/one.mov", true, L"one.mov"},
        {L"C:\\clips\\two.mov", true, L"two.mov"},
        {L"caf\xE9.mov", true, L"caf\xE9.mov"},
        {L"/videos/" + longest, true, longest},
        {L"/videos/" + longest + L"m", false, L""},
        // 128 two-byte characters: 256 bytes.
        {cppstring(128, L'\xE9'), false, L""},
        {L"/videos/", false, L""},
        {L"", false, L""},
        {L"/videos/..", false, L""},
        {L"..\\.", false, L""},
        {L"a\tb.mov", false, L""},
        {L"a\x85" L"b.mov", false, L""},
        {L"a\x7F" L"b.mov", false, L""},
    };
    for (const Case& c : cases)
    {
        cppstring name = L"unchanged";
        EXPECT_EQ(GMBLBrevantaSource::GetMovieFileName(c.path, &name), c.taken) << ConvertWideToUTF8(c.path);
        EXPECT_EQ(name, c.taken ? c.name : cppstring(L"unchanged")) << ConvertWideToUTF8(c.path);
    }
}
}   // namespace
