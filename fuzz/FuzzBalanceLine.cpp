// Feeds any bytes as what a balance sends: read line by line by the balance
// source over the scripted line device, each line parsed as a reading of
// both models and for its decimal places and units.  Nothing may crash or
// read past a line; a line is at most 256 bytes and ends with its line feed
// unless it is that long or the input ended; acknowledgements and error
// replies never come out as lines; an accepted weight is finite except in a
// Scout Pro line longer than 30 characters; the decimal places never exceed
// the line's length and the units are lower-case letters.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/devices/GMBLOhausScoutProSource.h"
#include "fuzz/FuzzDriver.h"
#include "tests/support/ScriptedBalanceDevice.h"

namespace
{
[[noreturn]] void FuzzBalanceFails(const char* what, const std::string& line)
{
    std::fprintf(stderr, "%s: \"%s\"\n", what, line.c_str());
    std::abort();
}

void FuzzBalanceCheckLine(const std::string& line)
{
    for (int32_t model : {GMBLOhausScoutProSource::kModelScoutPro, GMBLOhausScoutProSource::kModelAdventurerPro})
    {
        double weight = 12345.0;
        const bool accepted = GMBLOhausScoutProSource::ParseScaleLine(model, line, &weight);
        if (accepted && !std::isfinite(weight) && !(model == GMBLOhausScoutProSource::kModelScoutPro && line.size() > 30))
            FuzzBalanceFails("a weight that is not finite was accepted", line);
        if (!accepted && model == GMBLOhausScoutProSource::kModelScoutPro && line.size() <= 11 && weight != 12345.0)
            FuzzBalanceFails("a rejected short line changed the weight", line);
    }
    int32_t decimals = -1;
    cppstring units = L"kept";
    const bool read = GMBLOhausScoutProSource::ParseDecimalPlacesAndUnits(line, &decimals, &units);
    if (read == line.empty())
        FuzzBalanceFails("the decimal places of an empty line alone are refused", line);
    if (decimals < 0 || size_t(decimals) > line.size())
        FuzzBalanceFails("decimal places out of the line", line);
    if (units != L"kept")
        for (wchar_t c : units)
            if (c < L'a' || c > L'z')
                FuzzBalanceFails("units that are not lower-case letters", line);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Application();
    fuzz::TraceCapture traces;
    const std::string input(reinterpret_cast<const char*>(data), size);
    FuzzBalanceCheckLine(input);

    auto balance = std::make_shared<ScriptedBalance>();
    balance->silent = true;
    GMBLOhausScoutProSource::SetTransportMaker([balance](GMBLSource* owner, const GPortRef& port) -> GDeviceIO* {
        return new ScriptedBalanceDevice(balance, owner, port);
    });
    {
        GMBLOhausScoutProSource source(nullptr);
        source.InitDevice(GPortRef(2, L"/dev/fuzz-balance", L"/dev/fuzz-balance", 1027, 24577));
        if (source.GetDevice() == nullptr || source.GetDevice()->Open(nullptr) != 0)
            std::abort();
        source.SetModel(size != 0 && (data[0] & 1) != 0 ? GMBLOhausScoutProSource::kModelAdventurerPro
                                                        : GMBLOhausScoutProSource::kModelScoutPro);
        balance->Deliver(input);
        size_t taken = 0;
        std::string line;
        while (source.ReadScaleLine(&line))
        {
            taken += line.size();
            if (line.empty() || line.size() > 256 || taken > size)
                FuzzBalanceFails("a line longer than the read or the input", line);
            if (line.back() != '\n' && line.size() != 256 && balance->OutputSize() != 0)
                FuzzBalanceFails("a line ends before its line feed", line);
            if (line == "OK!\r\n" || line == "ES\r\n")
                FuzzBalanceFails("a special reply came out as a line", line);
            FuzzBalanceCheckLine(line);
            double weight = 0.0;
            source.ParseScaleData(line, &weight);
        }
        source.CloseDevice();
    }
    GMBLOhausScoutProSource::SetTransportMaker(nullptr);
    return 0;
}
