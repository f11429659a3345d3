/*
 * Moves the full-spectrum limit between the caller's collection record and one text entry.
 * Initialize binds view and record and fills the controls, and GetControls carries the entry back
 * into StoreLatestMax; without a record both directions do nothing.
 */
#include "core/dialogs/GDataCollectFullSpectrumPanel.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "core/collection/GCollectionRecord.h"
#include "core/dialogs/GDataCollectionEWEPanel.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

GDataCollectFullSpectrumPanel::~GDataCollectFullSpectrumPanel() = default;

void GDataCollectFullSpectrumPanel::Initialize(void* window, GCollectionRecord* record)
{
    fPlatformWindow = window;
    fRecord = record;
    SetControls();
}

void GDataCollectFullSpectrumPanel::SetControls()
{
    if (fRecord == nullptr)
        return;
    OSSetListItems(fPlatformWindow, kModeComboID, GetCollectionModeNames(),
                   GetStringByKey(L"IDSX_DATA_COLLECT_MODE_FULL_SPECTRUM"), -1);
    OSSetControlText(fPlatformWindow, kObjectionsLabelID,
                     GetCollectionModeObjections(*fRecord, kCollectModeFullSpectrum));
    // The field is stored in 32 bits; it is shown as the signed number.
    OSSetControlText(fPlatformWindow, kStoreLatestMaxEntryID, std::to_wstring(int32_t(fRecord->StoreLatestMax)));
}

void GDataCollectFullSpectrumPanel::GetControls()
{
    if (fRecord == nullptr)
        return;
    cppstring text;
    OSGetControlText(fPlatformWindow, kStoreLatestMaxEntryID, &text);
    const double value = ConvertStringToReal(text);
    // Must come before the cast: a NaN passes both comparisons of the clamp unchanged, and
    // converting it to int32_t is undefined.
    if (!std::isfinite(value))
        return;
    double whole = std::trunc(value);
    // 12.9 becomes 12 and 3e9 is held to 2147483647. A -1 is stored as 4294967295, which
    // SetControls shows as -1 again.
    whole = whole < double(INT32_MIN) ? double(INT32_MIN) : (whole > double(INT32_MAX) ? double(INT32_MAX) : whole);
    fRecord->StoreLatestMax = uint32_t(int32_t(whole));
}
