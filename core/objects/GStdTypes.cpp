/*
 * Translates between type codes and localized names through one table that pairs codes with
 * string-table keys. Code to name takes one table search and one string lookup. Name to code
 * localizes the rows one after another and compares texts until one is equal, so it costs far
 * more. When two kinds share a localized text, the search order of that second direction decides
 * which code comes back.
 */
#include "core/objects/GStdTypes.h"

#include <cstddef>

#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"

namespace
{
// The key points to a string literal, so a row owns nothing and the pointer stays valid for the
// whole run.
struct TypeKey
{
    int code;
    const wchar_t* key;
};

// Ascending codes.
const TypeKey kTypeKeys[] = {
    {2, L"IDSX_TYPE_NAME_APPBRAIN"},
    {4, L"IDSX_TYPE_NAME_MBLBRAIN"},
    {5, L"IDSX_TYPE_NAME_DOCUMENT"},
    {6, L"IDSX_TYPE_NAME_DATAWORLD"},
    {7, L"IDSX_TYPE_NAME_MAINWINDOW"},
    {8, L"IDSX_TYPE_NAME_DATABROWSER"},
    {9, L"IDSX_TYPE_NAME_REPLAYWINDOW"},
    {12, L"IDSX_TYPE_NAME_MATHENGINE"},
    {13, L"IDSX_TYPE_NAME_SOURCESERVER"},
    {14, L"IDSX_TYPE_NAME_TEMPORARYOBJECTS"},
    {17, L"IDSX_TYPE_NAME_SOURCE_TICALCULATOR"},
    {18, L"IDSX_TYPE_NAME_SOURCE_TICALCULATORZ80"},
    {19, L"IDSX_TYPE_NAME_SOURCE_TICALCULATOR68K"},
    {20, L"IDSX_TYPE_NAME_SOURCE_TICALCULATORCBL2"},
    {21, L"IDSX_TYPE_NAME_SOURCE_TICALCULATORCBL"},
    {22, L"IDSX_TYPE_NAME_SOURCE_TICALCULATORCARS"},
    {23, L"IDSX_TYPE_NAME_SOURCE_TICALCULATORTITALK"},
    {24, L"IDSX_TYPE_NAME_SOURCE_TITESSORAIMPORT"},
    {25, L"IDSX_TYPE_NAME_SOURCE_TEXTIMPORT"},
    {26, L"IDSX_TYPE_NAME_SOURCE_CALCCOLUMN"},
    {27, L"IDSX_TYPE_NAME_SOURCE_HISTOGRAM"},
    {28, L"IDSX_TYPE_NAME_SOURCE_FFT"},
    {29, L"IDSX_TYPE_NAME_SOURCE_FUNCTION"},
    {30, L"IDSX_TYPE_NAME_SOURCE_REPLAY"},
    {31, L"IDSX_TYPE_NAME_MBLINTERFACEWINDOW"},
    {32, L"IDSX_TYPE_NAME_SOURCE_MBL_TESSORA"},
    {33, L"IDSX_TYPE_NAME_SOURCE_MBL_WENDLE"},
    {34, L"IDSX_TYPE_NAME_SOURCE_MBL_USBDIRECTTEMP"},
    {35, L"IDSX_TYPE_NAME_SOURCE_MBL_PELLQUIN"},
    {36, L"IDSX_TYPE_NAME_SOURCE_MBL_OHAUSSCOUTPRO"},
    {37, L"IDSX_TYPE_NAME_SOURCE_MBL_SPECTROMETER"},
    {38, L"IDSX_TYPE_NAME_SOURCE_MBL_GPSGARMIN"},
    {39, L"IDSX_TYPE_NAME_SOURCE_MBL_PRX"},
    {40, L"IDSX_TYPE_NAME_SOURCE_MBL_QUISTREL"},
    {41, L"IDSX_TYPE_NAME_SOURCE_MBL_TRIVOX"},
    {42, L"IDSX_TYPE_NAME_SOURCE_MBL_BREVANTA"},
    {43, L"IDSX_TYPE_NAME_DEVICEIO_SERIAL"},
    {44, L"IDSX_TYPE_NAME_DEVICEIO_BLACKLINK"},
    {45, L"IDSX_TYPE_NAME_DEVICEIO_USBGRAPHLINK"},
    {46, L"IDSX_TYPE_NAME_DEVICEIO_USBTESSORA"},
    {47, L"IDSX_TYPE_NAME_DEVICEIO_USBOHAUSSCOUTPRO"},
    {48, L"IDSX_TYPE_NAME_DEVICEIO_USBSPECTROMETER"},
    {49, L"IDSX_TYPE_NAME_DEVICEIO_USBDIRECTTEMP"},
    {50, L"IDSX_TYPE_NAME_DEVICEIO_USBTRIVOX"},
    {51, L"IDSX_TYPE_NAME_DEVICEIO_WENDLE"},
    {52, L"IDSX_TYPE_NAME_DEVICEIO_PELLQUIN"},
    {53, L"IDSX_TYPE_NAME_DEVICEIO_USBTI_CARS"},
    {54, L"IDSX_TYPE_NAME_DEVICEIO_TI_TALK"},
    {56, L"IDSX_TYPE_NAME_DEVICEIO_USBGARMIN"},
    {58, L"IDSX_TYPE_NAME_DATASET"},
    {59, L"IDSX_TYPE_NAME_DATA"},
    {60, L"IDSX_TYPE_NAME_FUNCTIONMODEL"},
    {61, L"IDSX_TYPE_NAME_DATACOLUMN"},
    {62, L"IDSX_TYPE_NAME_PAGE"},
    {63, L"IDSX_TYPE_NAME_PAGEGRAPHCARTESIAN"},
    {64, L"IDSX_TYPE_NAME_PAGEGRAPHHISTOGRAM"},
    {65, L"IDSX_TYPE_NAME_PAGEGRAPHFFT"},
    {66, L"IDSX_TYPE_NAME_PAGETABLE"},
    {67, L"IDSX_TYPE_NAME_PAGEQTMOVIE"},
    {68, L"IDSX_TYPE_NAME_PAGEQTPICTURE"},
    {69, L"IDSX_TYPE_NAME_PAGEDIGITALMETER"},
    {70, L"IDSX_TYPE_NAME_PAGETHERMOMETER"},
    {71, L"IDSX_TYPE_NAME_PAGEGAUGE"},
    {72, L"IDSX_TYPE_NAME_PAGEANIMATEDMETER"},
    {73, L"IDSX_TYPE_NAME_PAGETEXT"},
    {74, L"IDSX_TYPE_NAME_PAGETEXTANNOTATION"},
    {75, L"IDSX_TYPE_NAME_PAGERECTANGLE"},
    {76, L"IDSX_TYPE_NAME_PAGEOVAL"},
    {77, L"IDSX_TYPE_NAME_PAGEHELPERPOINTSTANGENT"},
    {78, L"IDSX_TYPE_NAME_PAGEHELPERDATAINTEGRAL"},
    {79, L"IDSX_TYPE_NAME_PAGEHELPERDATAINTERPCALC"},
    {80, L"IDSX_TYPE_NAME_PAGEHELPERDATASTATISTICS"},
    {81, L"IDSX_TYPE_NAME_PAGEHELPERDATACURVEFIT"},
    {82, L"IDSX_TYPE_NAME_PAGEHELPERLEGEND"},
    {83, L"IDSX_TYPE_NAME_PAGEHELPERPHOTODISTANCE"},
    {84, L"IDSX_TYPE_NAME_PAGEARROWHEAD"},
    {85, L"IDSX_TYPE_NAME_PAGECONSTANT"},
    {86, L"IDSX_TYPE_NAME_PAGEDUMMY"},
};

// Linear search that needs unique codes but not sorted ones. Codes 55 and 57 have enumerators but
// no row, so they end in null.
const wchar_t* KeyOfType(int type)
{
    for (const TypeKey& entry : kTypeKeys)
        if (entry.code == type)
            return entry.key;
    return nullptr;
}
}   // namespace

cppstring GetStdTypeName(int type)
{
    const wchar_t* key = KeyOfType(type);
    // Codes without a row, such as 0, 15, 55 or 87, have no key to look up and leave here.
    if (key == nullptr)
    {
        Trace(L"Unknown type: " + ConvertLongToString(type), "GStdObject", "GetStdTypeName", __LINE__);
        return cppstring();
    }
    return GetStringByKey(key);
}

// Returns the first match in search order. For a text shared by 13 and 31, codes 2 to 9 fail, 31
// is tried right after 9, and 31 is returned before 13 is reached.
int GetStdType(const cppstring& name)
{
    // Ascending codes, except that the interface window follows the replay
    // window and the USB GPS follows the USB interface box.
    auto matches = [&name](int code) { return GetStringByKey(KeyOfType(code)) == name; };
    // Each code given to matches has a row, the two special ones included, so its key is not null.
    // Removing a special row from the table would break that.
    for (const TypeKey& entry : kTypeKeys)
    {
        // Both kinds were already tried early, after 9 and after 46. Reaching their own rows means
        // they did not match, so another string lookup would be wasted.
        if (entry.code == kStdTypeMBLInterfaceWindow || entry.code == kStdTypeDeviceIOUSBGarmin)
            continue;
        if (matches(entry.code))
            return entry.code;
        // On equal texts 9 wins over 31, and 31 wins over 12 and the codes after it.
        if (entry.code == kStdTypeReplayWindow && matches(kStdTypeMBLInterfaceWindow))
            return kStdTypeMBLInterfaceWindow;
        // Likewise 56 loses a shared text to 46 but takes it ahead of 47.
        if (entry.code == kStdTypeDeviceIOUSBTessora && matches(kStdTypeDeviceIOUSBGarmin))
            return kStdTypeDeviceIOUSBGarmin;
    }
    Trace(L"Unknown name: " + name, "GStdObject", "GetStdType", __LINE__);
    // Equals kStdTypeNone, which has no row, so it cannot be confused with a found kind.
    return 0;
}
