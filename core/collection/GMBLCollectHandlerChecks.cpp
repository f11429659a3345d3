// Whether a handler's source can collect with a collection record.
#include "core/collection/GMBLCollectHandler.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/SensorRecord.h"

namespace
{
// The key's text with the placeholder key's text replaced by the source's
// description.
cppstring TextNamingSource(const wchar_t* key, const wchar_t* placeholderKey, GMBLSource* source)
{
    const cppstring text = GetStringByKey(key);
    // Without a source the text goes back with its placeholder still in it.
    if (source == nullptr)
        return text;
    return ReplaceAll(text, GetStringByKey(placeholderKey), source->GetSourceDescription(false));
}

bool IsOfType(const GMBLSensor* sensor, int32_t type) { return sensor->GetSensorType() == type; }
}

// Refuses two modes whatever sensors are connected; an empty text means no objection. A handler
// that reads digital probes answers with CheckDigitalConfigForCollect instead, as the digital
// real-time handler does.
cppstring GMBLCollectHandler::CheckConfigForCollect(const GCollectionRecord& record)
{
    switch (record.UserCollectMode)
    {
    case kCollectModeDigitalEvents:
        return TextNamingSource(L"IDSX_DIGRT_ERROR_NO_DIGIN_PROBE", L"IDSX_CHECK_CONFIG_COLLECT_SOURCE_SUB", fSource);
    case kCollectModeFullSpectrum:
        return TextNamingSource(L"IDSX_FULLSPECTRUM_ERROR", L"IDSX_CHECK_CONFIG_COLLECT_SOURCE_SUB", fSource);
    default:
        return cppstring();
    }
}

cppstring GMBLCollectHandler::CheckDigitalConfigForCollect(const GCollectionRecord& record)
{
    // Without a source or a coordinator nothing can be checked, and the empty answer reads as no
    // objection.
    if (!OSAssert(fSource != nullptr, "GMBLCollectHandler", "CheckDigitalConfigForCollect", __LINE__))
        return cppstring();
    GMBLBrain* coordinator = GetMBLBrain(true);
    if (coordinator == nullptr)
        return cppstring();
    const uint32_t sourceID = fSource->GetID();
    const std::vector<GMBLSensor*> digital = coordinator->GetSensorPtrVector(GMBLBrain::kSensorsDigital, sourceID);
    // Gates are counted rather than just looked for: a digital-events run takes one but not two,
    // while the other two event modes refuse even one.
    const auto photogates = std::count_if(digital.begin(), digital.end(),
                                          [](const GMBLSensor* s) { return IsOfType(s, kSensorTypePhotogate); });
    const bool counting =
        std::any_of(digital.begin(), digital.end(), [this](const GMBLSensor* s) { return CountsOverTime(s); });

    cppstring result;
    switch (record.UserCollectMode)
    {
    case kCollectModeTimeBased:
    {
        if (record.Continuous)
        {
            // The heat pulser is looked for by name among the digital outputs as well as the
            // digital sensors, so both lists are joined before the search.
            std::vector<GMBLSensor*> lines = coordinator->GetSensorPtrVectorOfType(kSensorTypeDigitalOut, sourceID);
            lines.insert(lines.end(), digital.begin(), digital.end());
            const bool timing = std::any_of(lines.begin(), lines.end(), [](const GMBLSensor* s) {
                return IsOfType(s, kSensorTypePhotogate) || s->sensorRecord.IDName == kHeatPulserIDName;
            });
            if (timing)
            {
                result = GetStringByKey(L"IDSX_DIGRT_ERROR_CONTINUOUS_NOT_ALLOWED");
                break;
            }
        }
        else if (!digital.empty())
        {
            // Another source with input sensors may not have a longer synchronization delay than
            // this one. With a delay of 2 here, another's 5 is refused, while 2 or 1 passes.
            const int32_t delay = fSource->GetSynchronizationDelay();
            for (uint32_t otherID : coordinator->GetMBLSourceIDs(0))
            {
                if (otherID == sourceID)
                    continue;
                GMBLSource* other = coordinator->GetSourceByID(otherID, true);
                if (other == nullptr)
                    continue;
                if (coordinator->GetSensorPtrVector(GMBLBrain::kSensorsInput, otherID).empty())
                    continue;
                if (other->GetSynchronizationDelay() > delay)
                {
                    // This puts in the name of the other source; the name of this handler's own
                    // source goes in at the end, under a different placeholder.
                    result = TextNamingSource(L"IDSX_DIGRT_ERROR_TIME_BASED_BAD_SYNC",
                                              L"IDSX_DIGITALRT_SECOND_SOURCE_SUB", other);
                    // Leaves the loop over the sources, not the switch. The test after the loop
                    // then keeps CheckDigitalTimeBasedConfig from overwriting the text just found.
                    break;
                }
            }
            if (!result.empty())
                break;
        }
        // Reached when the general checks found nothing; a handler adds the limits of its own
        // hardware here.
        result = CheckDigitalTimeBasedConfig(record);
        break;
    }
    case kCollectModeEventsWithEntry:
        if (photogates > 0)
            result = GetStringByKey(L"IDSX_DIGRT_ERROR_EWE");
        break;
    case kCollectModeSelectedEvents:
        if (photogates > 0)
            result = GetStringByKey(L"IDSX_DIGRT_ERROR_SELECTED_EVENTS");
        break;
    case kCollectModeDigitalEvents:
        // The order decides which text is shown: a counter beside two photogates is reported as
        // the counter, not as too many gates.
        if (digital.empty())
            result = GetStringByKey(L"IDSX_DIGRT_ERROR_NO_DIGIN_PROBE");
        else if (counting)
            result = GetStringByKey(L"IDSX_DIGRT_ERROR_RAD");
        else if (photogates >= 2)
            result = GetStringByKey(L"IDSX_DIGRT_ERROR_TOO_MANY_PG");
        break;
    case kCollectModeFullSpectrum:
        result = TextNamingSource(L"IDSX_FULLSPECTRUM_ERROR", L"IDSX_CHECK_CONFIG_COLLECT_SOURCE_SUB", fSource);
        break;
    default:
        break;
    }
    // The coordinator asks every tick: no text is made for a good set-up.
    if (result.empty())
        return result;
    return ReplaceAll(result, GetStringByKey(L"IDSX_DIGITALRT_SOURCE_SUB"), fSource->GetSourceDescription(false));
}

// No objection by default; the digital real-time handler overrides this to refuse fast runs that
// mix analog and digital probes.
cppstring GMBLCollectHandler::CheckDigitalTimeBasedConfig(const GCollectionRecord&) { return cppstring(); }

bool GMBLCollectHandler::CountsOverTime(const GMBLSensor* sensor) const
{
    return IsOfType(sensor, kSensorTypeDigitalCount);
}
