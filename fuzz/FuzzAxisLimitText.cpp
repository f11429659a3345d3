// Feeds arbitrary text to the date-time limit reader of the axis dialogs:
// the text read with a time-of-day format, origin and unit as an axis over
// a time-of-day column reads a typed limit.  No call may crash, hang or end
// the process; every value read is finite or not a number, and a finite one
// shows as text that reads again to a finite value or not a number.
//
// The first byte chooses the format and the unit, the next four the origin
// (whole seconds, not negative); the rest is the text, as UTF-8.  A text
// holding a number from 36 to 69 is passed over: such a two-digit year is
// refused with a message box, which needs the main window.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/dialogs/GAxisLimitFormat.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/resources/GPreferences.h"
#include "fuzz/FuzzDriver.h"

namespace
{
const std::vector<cppstring>& Formats()
{
    static const std::vector<cppstring> formats = [] {
        std::vector<cppstring> list;
        for (const wchar_t* key :
             {L"IDSX_TIME_OF_DAY_FORMAT_DATE_AND_TIME", L"IDSX_TIME_OF_DAY_FORMAT_DATE_AND_TIME_1",
              L"IDSX_TIME_OF_DAY_FORMAT_DATE_AND_TIME_2", L"IDSX_TIME_OF_DAY_FORMAT_DATE_AND_TIME_3",
              L"IDSX_TIME_OF_DAY_FORMAT_DATE_AND_TIME_4", L"IDSX_TIME_OF_DAY_FORMAT_DATE",
              L"IDSX_TIME_OF_DAY_FORMAT_DATE_3", L"IDSX_TIME_OF_DAY_FORMAT_TIME"})
            list.push_back(GetStringByKey(key));
        return list;
    }();
    return formats;
}

bool HoldsRefusedYear(const cppstring& text)
{
    long value = -1;
    for (wchar_t c : text + L" ")
    {
        if (c >= L'0' && c <= L'9')
            value = value < 0 ? long(c - L'0') : std::min(value * 10 + long(c - L'0'), 1000000L);
        else
        {
            if (value >= 36 && value <= 69)
                return true;
            value = -1;
        }
    }
    return false;
}

bool FiniteOrNaN(double value) { return std::isfinite(value) || std::isnan(value); }
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The month names are read through the application's preferences.
    fuzz::Application("limits");
    if (size < 5)
        return 0;
    fuzz::TraceCapture traces;
    const std::vector<cppstring>& formats = Formats();
    const cppstring& format = formats[data[0] % formats.size()];
    const wchar_t* const units[] = {L"ms", L"s", L"min", L"h", L"furlongs"};
    const cppstring unit = units[(data[0] / formats.size()) % 5];
    uint32_t origin = 0;
    for (int i = 1; i <= 4; ++i)
        origin = (origin << 8) | data[i];
    const int32_t start = int32_t(origin & 0x7FFFFFFFu);
    const cppstring text = ConvertUTF8ToWide(std::string(reinterpret_cast<const char*>(data + 5), size - 5));

    if (HoldsRefusedYear(text))
        return 0;
    const GAxisLimitFormat limits(true, format, unit, start);
    const double value = limits.FromText(text);
    if (!text.empty() && !FiniteOrNaN(value))
        std::abort();
    const cppstring shown = limits.ToText(value);
    if (std::isfinite(value) && !HoldsRefusedYear(shown) && !FiniteOrNaN(limits.FromText(shown)))
        std::abort();
    // An untouched entry gives back what was written, exactly.
    GAxisLimitFormat::Shown written;
    written.written = true;
    written.text = shown;
    written.value = value;
    bool untouched = false;
    const double again = limits.ReadText(shown, written, &untouched);
    if (!untouched || !(again == value || (std::isnan(again) && std::isnan(value))))
        std::abort();
    return 0;
}
