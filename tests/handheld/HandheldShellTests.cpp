// Commands run on the handheld, its clock and its battery, through the
// handheld's source over the simulated handheld's command runner.
#include "tests/handheld/BrevantaSourceSupport.h"

#include <cmath>
#include <thread>

#include "core/handheld/GBrevantaDevice.h"

namespace
{
class HandheldShell : public BrevantaSourceTest
{
protected:
    // A scripted program of the handheld.
    static void Program(const char* path, const std::string& output, uint8_t status = 0)
    {
        ASSERT_EQ(MERNIOSim_SetProgram(kName, path, output.data(), uint32_t(output.size()), status), 0);
    }
    bool Execute(const cppstring& command, const cppstring& arguments, cppstring* output, uint8_t* status = nullptr,
                 bool searchPath = false, bool reportTrouble = false)
    {
        return fSource->ZQExecute(command, arguments, status, output, reportTrouble, searchPath, 1000);
    }
    // The runner's lines of the call log ("run ...", "output ...", "clock ...").
    static std::vector<std::string> ShellLines()
    {
        std::vector<std::string> shell;
        for (int32_t i = 0; i < MERNIOSim_GetCallLogCount(); ++i)
        {
            char text[2000] = "";
            MERNIOSim_GetCallLogLine(i, text, sizeof text);
            std::string line = text;
            line = line.substr(line.find(' ') + 1);
            if (line.compare(0, 6, "shell ") == 0)
                shell.push_back(line.substr(6));
        }
        return shell;
    }
    // The words of the runner's run (0 the program).
    static std::vector<std::string> RunWords(int32_t run)
    {
        std::vector<std::string> words;
        char text[600];
        for (int32_t w = 0; MERNIOSim_GetShellRunWord(kName, run, w, text, sizeof text) >= 0; ++w)
            words.push_back(text);
        return words;
    }
    static int32_t LastRun() { return MERNIOSim_GetShellRunCount(kName) - 1; }
    static size_t OutputRequests() { return Calls("MERNIO_Device_SendCmdAndGetResponse").size() - RunRequests(); }
    static size_t RunRequests()
    {
        size_t n = 0;
        for (const std::string& line : Calls("MERNIO_Device_SendCmdAndGetResponse"))
            n += line.find(", 177, ") != std::string::npos ? 1 : 0;
        return n;
    }
};
}

TEST_F(HandheldShell, ACommandWithoutOutputTakesOneReply)
{
    Program("/bin/quiet", "");
    cppstring output = L"kept ";
    uint8_t status = 99;
    EXPECT_TRUE(Execute(L"/bin/quiet", L"", &output, &status));
    EXPECT_EQ(output, L"kept ");
    EXPECT_EQ(status, 0);
    const std::vector<std::string> calls = Calls("MERNIO_Device_SendCmdAndGetResponse");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "MERNIO_Device_SendCmdAndGetResponse(HH, 177, 512 bytes, reply, 1, 1000) = 0");
    EXPECT_EQ(calls[1], "MERNIO_Device_SendCmdAndGetResponse(HH, 178, 1 bytes, reply, 4102, 1000) = 0");
    // The lock was taken once and given back.
    EXPECT_EQ(Calls("MERNIO_Device_Lock").size(), 1u);
    EXPECT_EQ(Calls("MERNIO_Device_Unlock").size(), 1u);
}

TEST_F(HandheldShell, LongOutputIsJoinedInOrderByteForCharacter)
{
    // 9,000 bytes: every byte value, and an accented letter's two UTF-8 bytes.
    std::string bytes;
    for (int i = 0; bytes.size() < 8998; ++i)
        bytes += char(uint8_t(i % 256));
    bytes += "\xC3\xA9";
    Program("/bin/long", bytes);
    cppstring output;
    const int64_t before = fClock.Micros();
    ASSERT_TRUE(Execute(L"/bin/long", L"", &output));
    ASSERT_EQ(output.size(), bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(unsigned(output[i]), unsigned(uint8_t(bytes[i]))) << i;
    EXPECT_EQ(output.substr(output.size() - 2), cppstring(L"\u00C3\u00A9"));
    // 4096, 4096 and 808 bytes, with a pause of 10 ms after each.
    EXPECT_EQ(OutputRequests(), 3u);
    EXPECT_EQ(fClock.Micros() - before, 30000);
    const std::vector<std::string> shell = ShellLines();
    ASSERT_EQ(shell.size(), 4u);
    EXPECT_NE(shell[1].find("4096 bytes more"), std::string::npos);
    EXPECT_NE(shell[3].find("808 bytes"), std::string::npos);
}

TEST_F(HandheldShell, TheCommandFieldHoldsAtMost256Bytes)
{
    struct Case
    {
        size_t length;
        size_t expected;
    };
    for (const Case& c : {Case{255, 255}, Case{256, 256}, Case{300, 256}})
    {
        // Two-byte letters: the field's bytes, not its characters, count.
        std::string text = "/";
        while (text.size() < c.length)
            text += text.size() + 2 <= c.length ? "\xC3\xA9" : "x";
        cppstring output;
        EXPECT_FALSE(Execute(Wide(text), L" tail", &output)) << c.length;
        const std::vector<uint8_t> parameter = LastParameters(177);
        ASSERT_EQ(parameter.size(), 512u);
        EXPECT_EQ(std::string(parameter.begin(), parameter.begin() + long(c.expected)), text.substr(0, c.expected));
        for (size_t i = c.expected; i < 256; ++i)
            ASSERT_EQ(parameter[i], 0) << c.length << " " << i;
        // The argument field keeps its leading blank.
        EXPECT_EQ(std::string(parameter.begin() + 256, parameter.begin() + 261), " tail");
        EXPECT_EQ(parameter[261], 0);
    }
}

TEST_F(HandheldShell, PathFoldersComeFromTheFirstPathText)
{
    struct Case
    {
        const char* environment;
        std::vector<cppstring> folders;
    };
    const Case cases[] = {
        {"HOME=/storage\nPATH=/bin:/usr/bin\nSHELL=/bin/sh", {L"/bin/", L"/usr/bin/"}},
        {"PATH=::/sbin:", {L"/", L"/", L"/sbin/"}},
        {"MANPATH=/x\nPATH=/bin", {L"/x/"}},
        {"PATH=/opt/tools/:/usr/local/bin", {L"/opt/tools/", L"/usr/local/bin/"}},
        {"PATH=", {}},
        {"HOME=/storage", {}},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(MERNIOSim_SetHandheldEnvironment(kName, c.environment), 0);
        EXPECT_EQ(fSource->ZQGetPathFolders(), c.folders) << c.environment;
    }
    // The path lookup runs env by its full path, without a search.
    EXPECT_EQ(RunWords(LastRun()), std::vector<std::string>{"/usr/bin/env"});
}

TEST_F(HandheldShell, ABareNameIsTriedInEachPathFolderInOrder)
{
    ASSERT_EQ(MERNIOSim_SetHandheldPath(kName, "/nowhere:/opt/tools:/usr/bin"), 0);
    Program("/opt/tools/probe", "found\n");
    Program("/usr/bin/probe", "too late\n");
    cppstring output;
    ASSERT_TRUE(Execute(L"probe", L"-x 'a b'", &output, nullptr, true));
    EXPECT_EQ(output, L"found\n");
    const std::vector<std::string> shell = ShellLines();
    ASSERT_GE(shell.size(), 5u);
    EXPECT_EQ(shell[0], "run \"probe\" [\"-x\", \"a b\"] text \"-x 'a b'\" not found");
    EXPECT_EQ(shell[1].compare(0, 19, "run \"/usr/bin/env\" "), 0) << shell[1];
    EXPECT_EQ(shell[3], "run \"/nowhere/probe\" [\"-x\", \"a b\"] text \"-x 'a b'\" not found");
    EXPECT_EQ(shell[4].compare(0, 37, "run \"/opt/tools/probe\" [\"-x\", \"a b\"] "), 0) << shell[4];
    EXPECT_EQ(RunWords(LastRun()), (std::vector<std::string>{"/opt/tools/probe", "-x", "a b"}));
    // The nested lookup took the lock again on this thread; every hold ended.
    EXPECT_EQ(Calls("MERNIO_Device_Lock").size(), 2u);
    EXPECT_EQ(Calls("MERNIO_Device_Unlock").size(), 2u);
}

TEST_F(HandheldShell, ANameFoundNowhereFailsAndReportsOnlyWhenAsked)
{
    for (bool report : {false, true})
    {
        TraceCapture trace;
        cppstring output;
        EXPECT_FALSE(Execute(L"absent", L"", &output, nullptr, true, report));
        EXPECT_NE(trace.Text().find(L"Problem in ZQExecute"), cppstring::npos);
        EXPECT_EQ(fSource->IsTroubleReported(), report);
        // Not found as itself, nor in /bin/ or /usr/bin/.
        EXPECT_EQ(OutputRequests(), 1u);   // only env's output
        MERNIOSim_ClearCallLog();
    }
    EXPECT_TRUE(SourceRemovedAfterMessages());
}

TEST_F(HandheldShell, ANonZeroExitStatusIsNoFailure)
{
    ASSERT_EQ(MERNIOSim_SetHandheldPath(kName, "/bin"), 0);
    Program("/bin/fails", "oops\n", 3);
    for (const cppstring& command : {cppstring(L"/bin/fails"), cppstring(L"fails")})
    {
        TraceCapture trace;
        cppstring output;
        uint8_t status = 0;
        EXPECT_TRUE(Execute(command, L"", &output, &status, true, true));
        EXPECT_EQ(status, 3);
        EXPECT_EQ(output, L"oops\n");
        EXPECT_NE(trace.Text().find(L"Error from ZQExecute: " + command + L" = 3"), cppstring::npos) << command;
        EXPECT_EQ(trace.Text().find(L"Problem in"), cppstring::npos);
    }
    EXPECT_FALSE(fSource->IsTroubleReported());
}

TEST_F(HandheldShell, OutputRepliesThatDoNotHoldTheirCountFail)
{
    Program("/bin/five", "12345");
    struct Case
    {
        const char* what;
        int64_t countFault;
        int32_t replyLength;
    };
    const Case cases[] = {
        {"a count above 4096", 4097, -1},
        {"a count above the reply", 6, -1},
        {"a reply without its header", -1, 5},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(MERNIOSim_SetOutputCountFault(kName, c.countFault), 0);
        ASSERT_EQ(MERNIOSim_SetReplyLength(kName, 178, c.replyLength), 0);
        TraceCapture trace;
        cppstring output;
        EXPECT_FALSE(Execute(L"/bin/five", L"", &output, nullptr, false, true)) << c.what;
        EXPECT_EQ(output, L"") << c.what;
        EXPECT_NE(trace.Text().find(L"Problem in ZQExecute"), cppstring::npos) << c.what;
    }
    EXPECT_TRUE(fSource->IsTroubleReported());
}

TEST_F(HandheldShell, RefusedOrSilentRequestsFailTheExecution)
{
    Program("/bin/five", "12345");
    ASSERT_EQ(MERNIOSim_SetCommandFault(kName, 178, MERNIO_ERROR_REFUSED), 0);
    cppstring output;
    EXPECT_FALSE(Execute(L"/bin/five", L"", &output));
    ASSERT_EQ(MERNIOSim_SetCommandFault(kName, 0, 0), 0);
    ASSERT_EQ(MERNIOSim_SetSilent(kName, 1), 0);
    const int64_t before = fClock.Micros();
    EXPECT_FALSE(Execute(L"/bin/five", L"", &output));
    // One request waited its time-out.
    EXPECT_EQ(fClock.Micros() - before, 1000000);
    EXPECT_FALSE(fSource->IsTroubleReported());
}

TEST_F(HandheldShell, OutputThatNeverEndsFailsAfter65536Requests)
{
    const uint8_t job = 7;
    ASSERT_EQ(MERNIOSim_QueueReply(kName, 177, 0, &job, 1), 0);
    const uint8_t piece[7] = {0, 1, 1, 0, 0, 0, 'z'};
    MERNIOSim_SetCallLog(0);
    for (int i = 0; i < 65537; ++i)
        ASSERT_EQ(MERNIOSim_QueueReply(kName, 178, 0, piece, sizeof piece), 0);
    TraceCapture trace;
    cppstring output;
    EXPECT_FALSE(Execute(L"/bin/endless", L"", &output));
    EXPECT_EQ(output.size(), 65536u);
    EXPECT_NE(trace.Text().find(L"Problem in ZQExecute"), cppstring::npos);
    // One queued reply is left over: no request beyond the cap was sent.
    MERNIOSim_SetCallLog(1);
    const uint8_t parameter = job;
    std::vector<uint8_t> reply(4102);
    uint32_t capacity = uint32_t(reply.size());
    EXPECT_EQ(MERNIO_Device_SendCmdAndGetResponse(fSource->GetFTLDeviceHandle(), 178, &parameter, 1, reply.data(),
                                                  &capacity, 1000),
              MERNIO_SUCCESS);
    EXPECT_EQ(MERNIO_Device_SendCmdAndGetResponse(fSource->GetFTLDeviceHandle(), 178, &parameter, 1, reply.data(),
                                                  &capacity, 1000),
              MERNIO_ERROR_REFUSED);
}

TEST_F(HandheldShell, TheLockIsReentrantAndASecondThreadWaitsItsTimeOut)
{
    Program("/bin/five", "12345");
    auto* device = dynamic_cast<GBrevantaDevice*>(fSource->GetDevice());
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->LockFTLDevice(1));
    // Nested on this thread: the command and its path lookup.
    cppstring output;
    EXPECT_TRUE(Execute(L"five", L"", &output, nullptr, true));
    EXPECT_EQ(output, L"12345");
    // Another thread waits its 1 ms on the test clock and gives up.
    bool otherRan = true;
    int64_t waited = -1;
    std::thread other([&] {
        const int64_t before = fClock.Micros();
        cppstring ignored;
        otherRan = fSource->ZQExecute(L"/bin/five", L"", nullptr, &ignored, false, false, 1000);
        waited = fClock.Micros() - before;
    });
    other.join();
    EXPECT_FALSE(otherRan);
    EXPECT_EQ(waited, 1000);
    EXPECT_TRUE(device->UnlockFTLDevice());
    // Every hold ended: now the other thread gets the lock.
    std::thread again([&] {
        cppstring text;
        otherRan = fSource->ZQExecute(L"/bin/five", L"", nullptr, &text, false, false, 1000);
    });
    again.join();
    EXPECT_TRUE(otherRan);
}

TEST_F(HandheldShell, AQuotedPathReachesTheRunnerAsOneArgument)
{
    const cppstring path = L"/storage/data/it's a; rm -rf \u00E9.gmbl";
    EXPECT_EQ(QuoteForHandheldShell(L"a'b c"), L"'a'\\''b c'");
    EXPECT_EQ(QuoteForHandheldShell(L""), L"''");
    cppstring output;
    ASSERT_TRUE(Execute(L"rm", QuoteForHandheldShell(path), nullptr, nullptr, true));
    EXPECT_EQ(RunWords(LastRun()), (std::vector<std::string>{"/bin/rm", ConvertWideToUTF8(path)}));
    ASSERT_TRUE(Execute(L"chmod", L" 777 " + QuoteForHandheldShell(path), nullptr, nullptr, true));
    EXPECT_EQ(RunWords(LastRun()), (std::vector<std::string>{"/bin/chmod", "777", ConvertWideToUTF8(path)}));
}

TEST_F(HandheldShell, TheClockTakesTheTimeAndZoneIn41Bytes)
{
    ScopedTimeZone zone("<ABCDEFGHIJKLMNOPQRST>-3<XYZ>");
    ASSERT_TRUE(fSource->ZQSetBrevantaTime());
    const std::vector<uint8_t> p = LastParameters(176);
    ASSERT_EQ(p.size(), 41u);
    const uint32_t seconds = uint32_t(fClock.Micros() / 1000000);
    EXPECT_EQ(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24, seconds);
    EXPECT_EQ(p[4], 0);   // winter on the test clock
    EXPECT_EQ(int32_t(p[5] | p[6] << 8 | p[7] << 16 | uint32_t(p[8]) << 24), -10800);
    // A name of 16 bytes or more fills its field without a zero.
    EXPECT_EQ(std::string(p.begin() + 9, p.begin() + 25), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(std::string(p.begin() + 25, p.begin() + 28), "XYZ");
    for (size_t i = 28; i < 41; ++i)
        EXPECT_EQ(p[i], 0) << i;
    EXPECT_EQ(Calls("MERNIO_Device_SendCmdAndGetResponse"),
              std::vector<std::string>{"MERNIO_Device_SendCmdAndGetResponse(HH, 176, 41 bytes, null, 0, 1000) = 0"});
    EXPECT_EQ(ShellLines(), std::vector<std::string>{"clock " + std::to_string(seconds) +
                                                     " daylight 0 offset -10800 \"ABCDEFGHIJKLMNOP\" \"XYZ\""});
}

TEST_F(HandheldShell, AClockThatFailsIsReported)
{
    ASSERT_EQ(MERNIOSim_SetCommandFault(kName, 176, MERNIO_ERROR_REFUSED), 0);
    TraceCapture trace;
    EXPECT_FALSE(fSource->ZQSetBrevantaTime());
    EXPECT_NE(trace.Text().find(L"Problem in ZQSetBrevantaTime"), cppstring::npos);
    EXPECT_TRUE(SourceRemovedAfterMessages());
}

TEST_F(HandheldShell, TheBatteryAnswers)
{
    struct Case
    {
        const char* what;
        const char* percentOutput;   // null: the battery's own
        double percent;
        bool charging;
        bool percentRead;
        double expectedPercent;     // NaN: NaN
        bool ok;
        const wchar_t* text;
    };
    const Case cases[] = {
        {"no parse text", "Battery fine\n", 50, false, false, 0.0, true, L"not known"},
        {"not a number", "Charge: lots\n", 50, false, true, NAN, true, L"OK"},
        {"charging, however low", nullptr, 3, true, true, 3.0, true, L"OK"},
        {"below the cutoff", nullptr, 19.5, false, true, 19.5, false, L"low"},
        {"exactly the cutoff", nullptr, 20, false, true, 20.0, true, L"OK"},
        {"well charged", nullptr, 87, false, true, 87.0, true, L"OK"},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(MERNIOSim_SetBattery(kName, c.percent, c.charging), 0);
        ASSERT_EQ(MERNIOSim_SetBatteryOutput(kName, MERNIOSIM_BATTERY_PERCENT, c.percentOutput), 0);
        double percent = -1;
        EXPECT_EQ(fSource->GetBatteryChargePercent(&percent), c.percentRead) << c.what;
        if (std::isnan(c.expectedPercent))
            EXPECT_TRUE(std::isnan(percent)) << c.what;
        else
            EXPECT_EQ(percent, c.expectedPercent) << c.what;
        EXPECT_EQ(fSource->IsBatteryStatusOK(), c.ok) << c.what;
        EXPECT_EQ(fSource->GetBatteryStatusText(), c.text) << c.what;
    }
    // The battery program was found through the PATH, with its arguments:
    // the charging state, then the charge (each after the PATH lookup).
    EXPECT_EQ(RunWords(LastRun() - 3), std::vector<std::string>{"/usr/bin/env"});
    EXPECT_EQ(RunWords(LastRun() - 2), (std::vector<std::string>{"/usr/bin/battstat", "-c"}));
    EXPECT_EQ(RunWords(LastRun()), (std::vector<std::string>{"/usr/bin/battstat", "-p"}));
    EXPECT_FALSE(fSource->IsTroubleReported());
}

TEST_F(HandheldShell, ACutoffThatIsNoNumberIs20)
{
    ScopedStrings strings("IDSX_BREVANTA_BATTERY_OK_CUTTOFF \"low-ish\"\n");
    ASSERT_TRUE(strings.IsRead());
    ASSERT_EQ(MERNIOSim_SetBattery(kName, 19.9, false), 0);
    EXPECT_FALSE(fSource->IsBatteryStatusOK());
    ASSERT_EQ(MERNIOSim_SetBattery(kName, 20, false), 0);
    EXPECT_TRUE(fSource->IsBatteryStatusOK());
}

TEST_F(HandheldShell, ABatteryProgramErrorGivesUp)
{
    Program("/usr/bin/battstat", "", 4);
    TraceCapture trace;
    double percent = -1;
    EXPECT_FALSE(fSource->GetBatteryChargePercent(&percent));
    EXPECT_EQ(percent, 0.0);
    EXPECT_TRUE(fSource->IsBatteryStatusOK());
    EXPECT_NE(trace.Text().find(L"WTF? ZQExecute returns error: 4"), cppstring::npos);
    EXPECT_FALSE(fSource->IsTroubleReported());
}

TEST_F(HandheldShell, AnUnreadableBatteryIsOKAndReportsTrouble)
{
    ASSERT_EQ(MERNIOSim_SetCommandFault(kName, 177, MERNIO_ERROR_REFUSED), 0);
    EXPECT_TRUE(fSource->IsBatteryStatusOK());
    EXPECT_TRUE(fSource->IsTroubleReported());
    // Once the trouble is reported the charge is not asked for.
    MERNIOSim_ClearCallLog();
    double percent = -1;
    EXPECT_FALSE(fSource->GetBatteryChargePercent(&percent));
    EXPECT_EQ(percent, 0.0);
    EXPECT_TRUE(Calls("MERNIO_Device_SendCmdAndGetResponse").empty());
    EXPECT_TRUE(SourceRemovedAfterMessages());
}

TEST_F(HandheldShell, WithoutAPortNothingIsSentOrTraced)
{
    GSourceServer* server = fBrain.Get()->GetSourceServer();
    auto* portless = new GMBLBrevantaSource(server);
    server->AddSource(portless);
    portless->InitDevice(GPortRef(-1, L"", L"", 0, 0));
    TraceCapture trace;
    cppstring output;
    uint8_t status = 9;
    double percent = -1;
    EXPECT_FALSE(portless->ZQExecute(L"/usr/bin/env", L"", &status, &output, true, true, 1000));
    EXPECT_TRUE(portless->ZQGetPathFolders().empty());
    EXPECT_FALSE(portless->ZQSetBrevantaTime());
    EXPECT_FALSE(portless->GetBatteryChargePercent(&percent));
    EXPECT_EQ(percent, 0.0);
    EXPECT_EQ(portless->GetBatteryStatusText(), L"not known");
    EXPECT_EQ(status, 9);
    EXPECT_EQ(output, L"");
    EXPECT_EQ(MERNIOSim_GetCallLogCount(), 0);
    EXPECT_EQ(trace.Text(), L"");
    EXPECT_FALSE(portless->IsTroubleReported());
}
