// Feeds arbitrary bytes as the content of a device source's element into
// the device source base's tag reader.  Nothing may crash, the source read
// never has a port, and what was read writes and reads back the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLSource.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GStdTypes.h"
#include "fuzz/FuzzDriver.h"

namespace
{
// The least a device source must answer.
class FuzzSource : public GMBLSource
{
public:
    FuzzSource() : GMBLSource(kStdTypeSourceMBLTessora, nullptr) {}
    double GetMinimumSamplePeriod() override { return 0.1; }
    int32_t GetSynchronizationDelay() override { return 0; }
    double GetCollectionDeltaT(const GCollectionRecord& record) override { return record.DeltaT; }
};

// The element's tags in turn, as a concrete source hands them to the base.
void ReadElement(GMBLSource& source, const std::wstring& text, bool lowLimits)
{
    std::wistringstream in(L"<MBLTessoraSource>\n" + text + L"\n</MBLTessoraSource>\n");
    GFileIO reader(&in, 0, L"fuzz.cmbl");
    if (lowLimits)
        reader.SetLimits(512, 24);
    for (int round = 0; round < 100000; ++round)
    {
        const int tag = reader.GetNextTag();
        if (tag == kTagEndOfStream || reader.HasReadError())
            break;
        if (tag == kTagMBLTessoraSource)
            continue;
        if (!source.ProcessTag(&reader, tag))
            reader.FlushTag(tag);
        if (source.GetPortType() != -1)
        {
            std::fprintf(stderr, "a port was read with port type %d\n", int(source.GetPortType()));
            std::abort();
        }
    }
}

std::wstring Written(GMBLSource& source)
{
    std::wostringstream out;
    out.precision(17);
    source.WriteToXMBLStream(&out);
    return out.str();
}

bool Same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

void Check(GMBLSource& a, GMBLSource& b)
{
    const GMBLSource::AnalogOutSettings& x = a.GetAnalogOutSettings();
    const GMBLSource::AnalogOutSettings& y = b.GetAnalogOutSettings();
    const char* field = nullptr;
    if (x.waveForm != y.waveForm)
        field = "waveform";
    else if (!Same(x.frequency, y.frequency))
        field = "frequency";
    else if (!Same(x.amplitude, y.amplitude))
        field = "amplitude";
    else if (x.createConstant != y.createConstant)
        field = "create-constant flag";
    else if (a.GetSerialNumber() != b.GetSerialNumber())
        field = "serial number";
    else if (a.GetPortRef().location != b.GetPortRef().location ||
             a.GetPortRef().displayName != b.GetPortRef().displayName)
        field = "port";
    if (field != nullptr)
    {
        std::fprintf(stderr, "read back with another %s\n", field);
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

    FuzzSource first;
    ReadElement(first, fuzz::BytesAsText(data, size, perByte), lowLimits);
    FuzzSource second;
    ReadElement(second, Written(first), false);
    Check(first, second);
    return 0;
}
