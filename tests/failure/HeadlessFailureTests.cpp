// Message boxes without a main window, the exception type, and the browser
// launch.
#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "core/dialogs/GAppErrorDlg.h"
#include "core/foundation/GAssert.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GException.h"
#include "core/foundation/GHooks.h"
#include "core/dialogs/GMessageBox.h"
#include "tests/strings/StringsTestSupport.h"

// With no main window, a message box writes its text to standard error unchanged, markup and
// entity included, and then fails an assertion. The assertion shows its report and ends the
// process, which arrives here as a ProcessExit exception.
TEST(HeadlessMessageBox, EachBoxWritesItsMessageAndEndsThroughTheAssertion)
{
    StringsFolder strings(StringsFolder::Shipped{});
    struct Case
    {
        const char* function;
        void (*show)();
    };
    const Case cases[] = {
        {"MessageBox", [] { MessageBox(L"the message <b>&amp;</b>"); }},
        {"YesNo", [] { YesNo(L"the message <b>&amp;</b>"); }},
        {"OKCancel", [] { OKCancel(L"the message <b>&amp;</b>"); }},
        {"YesNoCancel", [] { YesNoCancel(L"the message <b>&amp;</b>"); }},
        {"CustomMessageBox", [] { CustomMessageBox(L"Title", L"the message <b>&amp;</b>", {L"A"}); }},
    };
    for (const Case& c : cases)
    {
        // Made anew for each function, so that the single dialog expected below is this function's
        // own report.
        ScriptedDialogs dialogs;
        ThrowingProcessExit exit;
        testing::internal::CaptureStderr();
        EXPECT_THROW(c.show(), ProcessExit) << c.function;
        std::string err = testing::internal::GetCapturedStderr();
        // rfind with position 0 can match at the very start and nowhere else, so this also fails
        // if anything is printed before the message.
        EXPECT_EQ(err.rfind("the message <b>&amp;</b>\nKelmora has met", 0), 0u) << err;
        ASSERT_EQ(dialogs.Shown().size(), 1u) << c.function;
        // The comma after the name ends it: a search for "YesNo, " does not match a report from
        // YesNoCancel.
        EXPECT_NE(dialogs.Shown()[0].text.find(L"Source: GMessageBox_Linux, " + ConvertUTF8ToWide(c.function) + L", "),
                  cppstring::npos)
            << Narrow(dialogs.Shown()[0].text);
    }
}

TEST(Exception, ConstructorsSetKindCodeAndExtra)
{
    std::bad_alloc badAlloc;
    std::runtime_error other("other");
    struct Case
    {
        const char* name;
        GException value;
        int32_t kind, code, extra;
    };
    // The argument's type picks the constructor: a plain int32_t becomes the code, a
    // GExceptionExtra the extra value. The cast gives the null pointer a type, and it still yields
    // kind 1 like a real standard exception.
    const Case cases[] = {
        {"default", GException(), 0, 0, 0},
        {"code", GException(int32_t(17)), 0, 17, 0},
        {"extra", GException(GExceptionExtra{-4}), 0, 0, -4},
        {"kind 3", GException(GExceptionKind3{}), 3, 0, 0},
        {"bad_alloc", GException(&badAlloc), 1, 3, 0},
        {"other standard", GException(&other), 1, 0, 0},
        {"null", GException(static_cast<const std::exception*>(nullptr)), 1, 0, 0},
    };
    for (const Case& c : cases)
    {
        // Reading from a copy checks that copying carries all three values along.
        GException copy(c.value);
        EXPECT_EQ(copy.GetKind(), c.kind) << c.name;
        EXPECT_EQ(copy.GetCode(), c.code) << c.name;
        EXPECT_EQ(copy.GetExtra(), c.extra) << c.name;
    }
}

TEST(Exception, BadAllocSeenThroughItsBaseClass)
{
    try
    {
        // bad_array_new_length derives from bad_alloc and is caught as std::exception, so the code
        // must come from the object's dynamic type.
        throw std::bad_array_new_length();
    }
    catch (const std::exception& failure)
    {
        EXPECT_EQ(GException(&failure).GetCode(), kExceptionCodeBadAlloc);
    }
}

namespace
{
// A stand-in browser that writes its program name, argument count and first
// argument into ran-<name> beside itself.
std::string WriteFakeBrowser(const TempFolder& folder, const std::string& name)
{
    // The result goes to the script's own path plus ".ran", so that file's existence shows that
    // this browser was started.
    std::string path = folder.WriteFile(name, "#!/bin/sh\n"
                                              "printf '%s\\n%s\\n%s\\n' \"$0\" \"$#\" \"$1\" > \"$0.ran\"\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

// Waits until the child has ended, so its output file is complete afterwards. A child ended by a
// signal gives -1.
int WaitForChild(int pid)
{
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class OpenURLTest : public testing::Test
{
protected:
    void UseBrowsers(const std::string& list)
    {
        // The old folder is destroyed first; otherwise its destructor would run after the new one
        // had been set up.
        fStrings.reset();
        fStrings.reset(new StringsFolder(StringsFolder::Shipped{"IDSX_LINUX_BROWSERS \"" + list + "\""}));
    }
    TempFolder fBrowsers;
    std::unique_ptr<StringsFolder> fStrings;
};
}

TEST_F(OpenURLTest, FirstBrowserThatStartsGetsTheAddressAsItsOnlyArgument)
{
    std::string mine = WriteFakeBrowser(fBrowsers, "mybrowser");
    std::string other = WriteFakeBrowser(fBrowsers, "otherbrowser");
    // Empty entries and a program that does not exist come first and must be passed over.
    UseBrowsers(";;" + fBrowsers.Path() + "not-installed;" + mine + ";" + other);
    const cppstring address = L"/a folder/r\x00E9port page.html";
    int pid = OSOpenURL(address);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitForChild(pid), 0);
    // The space becomes %20 and the \x00E9 its two UTF-8 bytes, %C3%A9.
    EXPECT_EQ(ReadFileBytes(mine + ".ran"), mine + "\n1\nfile:///a%20folder/r%C3%A9port%20page.html\n");
    EXPECT_FALSE(std::filesystem::exists(other + ".ran"));
}

TEST_F(OpenURLTest, NoBrowserToStartStartsNothingAndSaysSoWithoutADisplay)
{
    const std::string relative = "not-a-path/mybrowser";
    for (const std::string& list :
         {std::string(), std::string(";;"), fBrowsers.Path() + "not-installed", relative, std::string("mybrowser")})
    {
        UseBrowsers(list);
        testing::internal::CaptureStderr();
        const int pid = OSOpenURL(L"/page.html");
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(pid, 0) << list;
        EXPECT_NE(said.find("/page.html"), std::string::npos) << list << ": " << said;
    }
}

TEST_F(OpenURLTest, HookAnswersInsteadOfABrowser)
{
    // A browser that could start is listed, so the missing ".ran" file at the end proves that the
    // hook took its place.
    UseBrowsers(WriteFakeBrowser(fBrowsers, "mybrowser"));
    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 4242;
    });
    SAppErrorDlgOptions options{L"Message", L"", L"/reports/ErrorReport.txt"};
    GAppErrorDlg logic;
    logic.Initialize(nullptr, &options);
    EXPECT_EQ(Narrow(logic.GetLabelText()), "Message\n");
    EXPECT_TRUE(logic.OnOK());
    logic.OnSendErrorReport();
    int pid = OSOpenURL(L"http://example.org/");
    SetOpenURLHook(nullptr);
    EXPECT_EQ(pid, 4242);
    // Exactly two addresses: OnOK opened nothing, OnSendErrorReport opened the report.
    EXPECT_EQ(opened, (std::vector<cppstring>{L"/reports/ErrorReport.txt", L"http://example.org/"}));
    EXPECT_FALSE(std::filesystem::exists(fBrowsers.Path() + "mybrowser.ran"));
}
