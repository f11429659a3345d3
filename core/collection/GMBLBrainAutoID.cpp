// Ready-made documents that open by themselves when the connected sensors'
// auto-ID numbers match a line of the support folder's auto-ID values file.
#include "core/collection/GMBLBrain.h"

#include <algorithm>
#include <limits>
#include <locale>
#include <sstream>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GMessages.h"
#include "core/objects/GTLXStream.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
constexpr int32_t kMostAutoIDs = 6;
const wchar_t* const kDocumentsFolderName = L"AutoIDValuesToFiles";

// A name that stays inside the documents' folder and names something in it.
bool IsLeafName(const cppstring& name)
{
    // Two dots in a row are refused anywhere, so "a..b" fails as well as "..". An empty name would
    // pass, but ParseAutoIDValuesLine has already turned it down.
    if (name == L"." || name.find(L'/') != cppstring::npos || name.find(L"..") != cppstring::npos)
        return false;
    return std::none_of(name.begin(), name.end(), [](wchar_t c) { return c < 0x20 || c == 0x7f; });
}

// The number a sensor stands for in the file: its auto-ID, negated for the
// sensor map's second range.
int32_t FileNumberOf(const GMBLSensor* sensor)
{
    const int32_t autoID = sensor->GetSensorAutoID();
    // The smallest 32-bit number has no positive counterpart, so negating it would overflow; it is
    // returned as it is. Otherwise a digital sensor with auto-ID 8 is looked for as -8, and an
    // analog one with 8 stays 8.
    if (sensor->sensorRecord.IsDigital != 1 || autoID == std::numeric_limits<int32_t>::min())
        return autoID;
    return -autoID;
}
}   // namespace

bool GMBLBrain::ParseAutoIDValuesLine(const cppstring& line, AutoIDEntry* entry)
{
    std::wistringstream in(line);
    // The classic locale keeps the user's digit grouping from changing how the numbers are read.
    in.imbue(std::locale::classic());
    int32_t count = 0;
    if (!(in >> count) || count < 1 || count > kMostAutoIDs)
        return false;
    std::vector<int32_t> numbers;
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t number = 0;
        if (!(in >> number))
            return false;
        numbers.push_back(number);
    }
    // The name is searched for in the whole line and not from where the numbers ended. Text
    // between the last counted number and the first quote is ignored, as is anything after the
    // closing quote, such as a carriage return.
    const size_t open = line.find(L'"');
    if (open == cppstring::npos)
        return false;
    const size_t close = line.find(L'"', open + 1);
    if (close == cppstring::npos || close == open + 1)
        return false;
    // Sorting makes the order in the file irrelevant, since OpenAutoIDValuesFile sorts the
    // sensors' numbers too. Duplicates are kept and count.
    std::sort(numbers.begin(), numbers.end());
    if (entry != nullptr)
    {
        entry->autoIDs = numbers;
        entry->documentName = line.substr(open + 1, close - open - 1);
    }
    return true;
}

std::vector<GMBLBrain::AutoIDEntry> GMBLBrain::ReadAutoIDValuesFile(const cppstring& path)
{
    std::vector<AutoIDEntry> entries;
    GFileRef ref;
    ref.SetPath(path);
    ref.SetEncoding(kFileEncodingUTF8);
    // Most installations have none: a missing file is looked for quietly.
    if (!ref.OSExists())
        return entries;
    if (!ref.OSOpenFStream(std::ios_base::in, false) || ref.GetStream() == nullptr)
    {
        ref.OSCloseFStream();
        return entries;
    }
    cppstring line;
    while (std::getline(*ref.GetStream(), line, L'\n'))
    {
        AutoIDEntry entry;
        // A blank or malformed line is skipped without a trace and does not end the reading.
        if (!ParseAutoIDValuesLine(line, &entry))
            continue;
        if (!IsLeafName(entry.documentName))
        {
            Trace(L"Auto-ID document name ignored, it leaves its folder: " + entry.documentName, "GMBLBrain",
                  "ReadAutoIDValuesFile", __LINE__);
            continue;
        }
        entries.push_back(entry);
    }
    ref.OSCloseFStream();
    return entries;
}

void GMBLBrain::OpenAutoIDValuesFile()
{
    // The timer is cleared before any of the early returns, so one expiry leads to one attempt
    // whether or not a document is found.
    ClearAutoIDFileTimer();
    std::vector<int32_t> numbers;
    for (const GMBLSensor* sensor : GetSensorPtrVector(kSensorsAll, 0))
        numbers.push_back(FileNumberOf(sensor));
    if (numbers.empty())
        return;
    std::sort(numbers.begin(), numbers.end());
    // The lists must agree completely: sensors 5, 20, 20 do not match a line with 5, 20. If
    // several lines match, the one nearest the top of the file wins, because the entries keep the
    // file's order.
    const auto match = std::find_if(fAutoIDEntries.begin(), fAutoIDEntries.end(),
                                    [&numbers](const AutoIDEntry& entry) { return entry.autoIDs == numbers; });
    if (match == fAutoIDEntries.end())
        return;
    GFileRef ref(OSGetSupportFolder() + kDocumentsFolderName + L"/" + match->documentName, 0);
    // A folder would put up the file chooser.
    if (ref.OSIsDirectory())
    {
        Trace(L"Auto-ID document is a folder: " + ref.GetPath(), "GMBLBrain", "OpenAutoIDValuesFile", __LINE__);
        return;
    }
    Trace(L"Opening the auto-ID document " + ref.GetPath(), "GMBLBrain", "OpenAutoIDValuesFile", __LINE__);
    // The file reference lives on this method's stack, so the receiver may use the pointer only
    // while the message is being handled.
    MessageToAppBrain(kMsgOpenFile, &ref);
}
