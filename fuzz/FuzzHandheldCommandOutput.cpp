// Feeds commands run on the handheld, over the simulated handheld's
// command runner, any replies to the run and output commands (177, 178):
// any results, job bytes, lengths, data counts, more flags and exit bytes,
// failing and silent commands, any environment listing and battery output,
// while the handheld's source runs commands, looks up its PATH and asks for
// its battery.  No crash, no read past a reply, no hang; every output
// character is a byte (0 to 255), every PATH folder ends in "/", and a
// charge is 0 when it cannot be read.
//
// Input: steps, each an opcode byte and its operands (cut short at the end
// of the input): see Step below.
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzHandheldRig.h"

namespace
{
using fuzz::kHandheld;
using fuzz::Pick;

const int32_t kResults[] = {MERNIO_SUCCESS,         MERNIO_ERROR_TIMEOUT,   MERNIO_ERROR_DEVICE_GONE,
                            MERNIO_ERROR_REFUSED,   MERNIO_ERROR_TOO_SMALL, MERNIO_SUCCESS};
const wchar_t* const kCommands[] = {L"/usr/bin/env", L"battstat", L"/bin/rm", L"chmod", L"ls", L"/opt/fz", L"fz", L""};
const char* const kPrograms[] = {"/opt/fz", "/bin/fz", "/usr/bin/battstat", "/usr/bin/env"};

std::string Text(fuzz::ByteReader& in, size_t most)
{
    std::string text;
    const size_t n = in.Byte() % (most + 1);
    for (size_t i = 0; i < n && !in.Done(); ++i)
        text += char(in.Byte());
    return text;
}

void RequireBytes(const cppstring& output)
{
    for (wchar_t c : output)
        if (uint32_t(c) > 255)
            std::abort();
}

void RequireFolders(const std::vector<cppstring>& folders)
{
    for (const cppstring& folder : folders)
        if (folder.empty() || folder.back() != L'/')
            std::abort();
}

class CommandOutputScene
{
public:
    CommandOutputScene() : fRig({}), fSource(fRig.source) {}

    void Step(fuzz::ByteReader& in, std::atomic<int64_t>& now)
    {
        switch (in.Byte() % 14)
        {
        case 0:   // a reply of command 177: any result, none to two bytes
        {
            const int32_t result = Pick(kResults, in.Byte());
            const std::string bytes = Text(in, 2);
            MERNIOSim_QueueReply(kHandheld, 177, result, bytes.data(), uint32_t(bytes.size()));
            break;
        }
        case 1:   // a reply of command 178: header fields and data of any sizes
        {
            const int32_t result = Pick(kResults, in.Byte());
            uint8_t header[6] = {in.Byte(), in.Byte(), 0, 0, 0, 0};
            const uint8_t countKind = in.Byte();
            const uint32_t length = in.Word() % 4200;
            uint32_t count = countKind % 4 == 0 ? in.Int32() : countKind % 4 == 1 ? in.Word() % 4200 : length;
            for (int i = 0; i < 4; ++i)
                header[2 + i] = uint8_t(count >> (8 * i));
            std::vector<uint8_t> reply(header, header + (countKind & 0x80 ? in.Byte() % 7 : 6));
            const uint8_t fill = in.Byte();
            for (uint32_t i = 0; i < length; ++i)
                reply.push_back(uint8_t(fill + i * 37));
            MERNIOSim_QueueReply(kHandheld, 178, result, reply.data(), uint32_t(reply.size()));
            break;
        }
        case 2:   // a stated count, a cut reply, a failing command
        {
            const uint8_t which = in.Byte();
            if (which % 3 == 0)
                MERNIOSim_SetOutputCountFault(kHandheld, which & 0x80 ? -1 : int64_t(in.Int32()) & 0xFFFFFFFF);
            else if (which % 3 == 1)
                MERNIOSim_SetReplyLength(kHandheld, 178, which & 0x80 ? -1 : int32_t(in.Word() % 4200));
            else
                MERNIOSim_SetCommandFault(kHandheld, 176 + in.Byte() % 3, Pick(kResults, in.Byte()));
            break;
        }
        case 3:   // any environment listing
            MERNIOSim_SetHandheldEnvironment(kHandheld, Text(in, 80).c_str());
            break;
        case 4:
            MERNIOSim_SetHandheldPath(kHandheld, Text(in, 40).c_str());
            break;
        case 5:   // a program with output of any length and exit status
        {
            const char* path = Pick(kPrograms, in.Byte());
            const uint8_t status = in.Byte();
            std::string output = Text(in, 64);
            output.append(size_t(in.Word() % 20000), char(in.Byte()));
            MERNIOSim_SetProgram(kHandheld, path, output.data(), uint32_t(output.size()), status);
            break;
        }
        case 6:   // the battery program's answers
        {
            const int32_t question = in.Byte() & 1;
            const std::string text = Text(in, 40);
            MERNIOSim_SetBatteryOutput(kHandheld, question, in.Byte() & 1 ? text.c_str() : nullptr);
            MERNIOSim_SetBattery(kHandheld, double(int8_t(in.Byte())), in.Byte() & 1);
            break;
        }
        case 7:   // a command run, as any caller runs one
        {
            const cppstring command = Pick(kCommands, in.Byte());
            const uint8_t flags = in.Byte();
            cppstring output;
            uint8_t status = 0;
            fSource->ZQExecute(command, ConvertUTF8ToWide(Text(in, 40)), flags & 1 ? &status : nullptr,
                               flags & 2 ? &output : nullptr, flags & 4, flags & 8, 1 + in.Byte() * 10u);
            RequireBytes(output);
            break;
        }
        case 8:
            RequireFolders(fSource->ZQGetPathFolders());
            break;
        case 9:
        {
            double percent = -1;
            if (!fSource->GetBatteryChargePercent(&percent) && percent != 0.0)
                std::abort();
            break;
        }
        case 10:
            fSource->IsBatteryStatusOK();
            fSource->GetBatteryStatusText();
            break;
        case 11:   // the parsers alone, on any text
        {
            cppstring text;
            for (char c : Text(in, 120))
                text += wchar_t(uint8_t(c));
            RequireFolders(GMBLBrevantaSource::ParsePathFolders(text));
            QuoteForHandheldShell(text);
            break;
        }
        case 12:
            MERNIOSim_SetSilent(kHandheld, in.Byte() % 8 == 0);
            break;
        case 13:
            if (in.Byte() & 1)
                fSource->ZQSetBrevantaTime();
            else
                now += int64_t(in.Word()) * 1000;
            break;
        default:
            break;
        }
    }

private:
    fuzz::HandheldRig fRig;
    GMBLBrevantaSource* fSource;
};
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::atomic<int64_t>& now = fuzz::HandheldClock("handheld-command-output");
    fuzz::TraceCapture traces;
    fuzz::ByteReader in(data, size);
    {
        CommandOutputScene scene;
        while (!in.Done())
            scene.Step(in, now);
    }
    return 0;
}
