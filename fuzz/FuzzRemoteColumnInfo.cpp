// Feeds arbitrary bytes as stored logged-column descriptions: records are
// read one after another until one does not read.  Nothing may crash; a
// record that was read writes and reads back to an equal record, and a
// refused record leaves the one given as it was.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "core/collection/RemoteColumnInfo.h"
#include "fuzz/FuzzDriver.h"

namespace
{
bool Same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

bool Equal(const RemoteColumnInfo& a, const RemoteColumnInfo& b)
{
    bool same = a.name == b.name && a.shortName == b.shortName && a.units == b.units && a.equation == b.equation &&
                a.equationType == b.equationType && Same(a.auxiliaryValue, b.auxiliaryValue) &&
                a.precisionDecimal == b.precisionDecimal && a.precision == b.precision &&
                a.automaticDecimal == b.automaticDecimal && a.forceScientific == b.forceScientific &&
                a.ppInterval == b.ppInterval && a.ppIntervalAuto == b.ppIntervalAuto && a.isTime == b.isTime &&
                a.isIndependent == b.isIndependent && a.isDependent == b.isDependent &&
                a.sampleAtZero == b.sampleAtZero && a.zeroAtCollection == b.zeroAtCollection &&
                a.isCalculated == b.isCalculated && a.isTrigger == b.isTrigger &&
                Same(a.triggerValue, b.triggerValue) && std::memcmp(a.reserved, b.reserved, sizeof a.reserved) == 0;
    for (int i = 0; i < 3; ++i)
        same = same && Same(a.coefficients[i], b.coefficients[i]);
    return same;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Application();
    fuzz::TraceCapture traces;

    const bool perByte = size > 0 && (data[0] & 1) != 0;
    std::wistringstream in(fuzz::BytesAsText(data, size, perByte));
    for (int n = 0; n < 100000; ++n)
    {
        RemoteColumnInfo read;
        read.name = L"untouched";
        if (!ReadRemoteColumnInfo(in, read))
        {
            if (read.name != L"untouched")
                std::abort();
            break;
        }
        std::wostringstream out;
        out.precision(17);
        WriteRemoteColumnInfo(out, read);
        std::wistringstream again(out.str());
        RemoteColumnInfo second;
        if (!ReadRemoteColumnInfo(again, second) || !Equal(read, second))
            std::abort();
    }
    return 0;
}
