// Feeds arbitrary bytes as the body of the digital output unit's
// "MBLPRXSource" element into the unit's tag reader.  Nothing may crash, and
// what was read writes and reads back to the same settings.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "core/devices/GMBLPRXSource.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GStdObject.h"
#include "fuzz/FuzzDriver.h"

namespace
{
// The element's tags in turn, as the source server hands them to the unit.
void ReadPRXElement(GMBLPRXSource& unit, const std::wstring& body, bool lowLimits)
{
    std::wistringstream in(L"<MBLPRXSource>\n" + body + L"\n</MBLPRXSource>\n");
    GFileIO reader(&in, 0, L"fuzz.cmbl");
    if (lowLimits)
        reader.SetLimits(512, 24);
    for (int round = 0; round < 100000; ++round)
    {
        const int tag = reader.GetNextTag();
        if (tag == kTagEndOfStream || reader.HasReadError())
            break;
        if (tag == kTagMBLPRXSource)
            continue;
        if (!unit.ProcessTag(&reader, tag))
            reader.FlushTag(tag);
    }
}

// The element's body as the unit writes it.
std::wstring WrittenPRXBody(GMBLPRXSource& unit)
{
    std::wostringstream out;
    out.precision(17);
    unit.WriteToXMBLStream(&out);
    std::wstring body;
    if (!fuzz::ElementBody(out.str(), L"<MBLPRXSource>", L"</MBLPRXSource>", &body))
    {
        std::fprintf(stderr, "the unit wrote no element\n");
        std::abort();
    }
    return body;
}


void CheckPRXSettings(const GMBLPRXSource& a, const GMBLPRXSource& b)
{
    const char* field = nullptr;
    if (a.Enabled != b.Enabled)
        field = "enabled flag";
    else if (a.ChannelIndex != b.ChannelIndex)
        field = "channel index";
    else if (a.ObjectID != b.ObjectID)
        field = "watched column";
    else if (a.Above != b.Above)
        field = "direction";
    else if (!fuzz::SameReal(a.Threshold, b.Threshold))
        field = "threshold";
    else if (a.UseConstant != b.UseConstant)
        field = "parameter flag";
    else if (a.ConstantName != b.ConstantName)
        field = "parameter name";
    else if (a.LineIndex != b.LineIndex)
        field = "line index";
    else if (a.DeviceSourceID != b.DeviceSourceID)
        field = "device source";
    else if (!b.ForceSend || b.LinesOn || b.ConvertThreshold)
        field = "state after reading";
    if (field != nullptr)
    {
        std::fprintf(stderr, "read back with another %s (threshold %.17g, then %.17g)\n", field, a.Threshold,
                     b.Threshold);
        std::abort();
    }
}
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Application();
    fuzz::TraceCapture traces;
    const bool perByte = size > 0 && (data[0] & 1) != 0;
    const bool lowLimits = size > 0 && (data[0] & 2) != 0;

    GMBLPRXSource first(nullptr);
    ReadPRXElement(first, fuzz::BytesAsText(data, size, perByte), lowLimits);
    GMBLPRXSource second(nullptr);
    ReadPRXElement(second, WrittenPRXBody(first), false);
    CheckPRXSettings(first, second);
    // IDs read from the bytes leave pairs that no document applies.
    ClearObjectIDRemap();
    return 0;
}
