// Feeds arbitrary bytes as the collection settings' tags (with the trigger
// tags among them) into a collection record.  Nothing may crash; what was
// read writes and reads back to an equal record.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <sstream>
#include <string>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GFileIO.h"
#include "fuzz/FuzzDriver.h"

namespace
{

// Reads the whole stream: the reader stops at each stray end tag.
void ReadAll(GCollectionRecord& record, const std::wstring& text, bool lowLimits)
{
    std::wistringstream in(text);
    GFileIO reader(&in, 0, L"fuzz.cmbl");
    if (lowLimits)
        reader.SetLimits(512, 24);
    for (int round = 0; round < 100000 && in.good() && !reader.HasReadError(); ++round)
    {
        const std::streampos before = in.tellg();
        record.ReadFromXMBLStream(&reader);
        if (in.tellg() == before)
            break;
    }
}

std::wstring Written(GCollectionRecord& record)
{
    std::wostringstream out;
    out.precision(17);
    record.WriteToXMBLStream(&out);
    return out.str();
}

bool Same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// The name of the first field that differs, or null.
const char* Difference(const GCollectionRecord& a, const GCollectionRecord& b, bool settled)
{
    const std::pair<const char*, bool> fields[] = {
        {"UserCollectMode", a.UserCollectMode == b.UserCollectMode},
        {"TimeUnit", a.TimeUnit == b.TimeUnit},
        {"Continuous", a.Continuous == b.Continuous},
        {"SampleAtZero", a.SampleAtZero == b.SampleAtZero},
        {"Repeat", a.Repeat == b.Repeat},
        {"DeltaT", Same(a.DeltaT, b.DeltaT)},
        {"MaxDuration", Same(a.MaxDuration, b.MaxDuration)},
        {"FastStart", a.FastStart == b.FastStart},
        {"Oversampling", a.Oversampling == b.Oversampling},
        {"NumEWEColumns", a.NumEWEColumns == b.NumEWEColumns},
        {"EWEColumnHeaders[0]", a.EWEColumnHeaders[0] == b.EWEColumnHeaders[0]},
        {"EWEColumnHeaders[1]", a.EWEColumnHeaders[1] == b.EWEColumnHeaders[1]},
        {"EWEColumnHeaders[2]", a.EWEColumnHeaders[2] == b.EWEColumnHeaders[2]},
        {"SelectedEventTime", a.SelectedEventTime == b.SelectedEventTime},
        {"SelectedEventHeader", a.SelectedEventHeader == b.SelectedEventHeader},
        {"EndDigitalAfterNum", a.EndDigitalAfterNum == b.EndDigitalAfterNum},
        {"NumDigitalEvents", a.NumDigitalEvents == b.NumDigitalEvents},
        {"TriggerEnabled", a.TriggerEnabled == b.TriggerEnabled || (!settled && a.FastStart)},
        {"RadiationInterval", Same(a.RadiationInterval, b.RadiationInterval)},
        {"RadiationIntervalTimeUnit", a.RadiationIntervalTimeUnit == b.RadiationIntervalTimeUnit},
        {"StoreLatestMax", a.StoreLatestMax == b.StoreLatestMax},
        {"EWEAverageData", a.EWEAverageData == b.EWEAverageData},
        {"SEAverageData", a.SEAverageData == b.SEAverageData},
        {"TriggerType", a.Trigger.TriggerType == b.Trigger.TriggerType},
        {"TriggerValue", Same(a.Trigger.TriggerValue, b.Trigger.TriggerValue)},
        {"UseConstant", a.Trigger.UseConstant == b.Trigger.UseConstant},
        {"ConstantName", a.Trigger.ConstantName == b.Trigger.ConstantName},
        {"PreTriggerPoints", a.Trigger.PreTriggerPoints == b.Trigger.PreTriggerPoints},
        {"NumSamples", !settled || a.NumSamples == b.NumSamples},
    };
    for (const auto& field : fields)
        if (!field.second)
            return field.first;
    return nullptr;
}

void Check(const GCollectionRecord& a, const GCollectionRecord& b, bool settled)
{
    if (const char* field = Difference(a, b, settled))
    {
        std::fprintf(stderr, "read back with another %s\n", field);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Application();
    fuzz::TraceCapture traces;

    const bool lowLimits = size > 0 && (data[0] & 1) != 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    GCollectionRecord first;
    ReadAll(first, ConvertUTF8ToWide(bytes), lowLimits);

    // The sample count is the one counted when the length was read, and a
    // stored fast start turns triggering on, so these two settle after one
    // round; everything else must come back at once.
    GCollectionRecord second;
    ReadAll(second, Written(first), false);
    Check(first, second, false);
    GCollectionRecord third;
    ReadAll(third, Written(second), false);
    Check(second, third, true);

    return 0;
}
