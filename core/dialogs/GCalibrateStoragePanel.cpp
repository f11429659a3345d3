/*
 * Chooses where a calibration is stored and edits the pages of a smart sensor's record. Edits go
 * to the working copy fRecord->ddsRecord, and RefreshPageControls shows a note while that copy
 * differs from the sensor's smartRecord. OnWriteCalibration fills one page and
 * OnWriteFactoryDefaults replaces the whole record; both then call RebuildCalibrations, so that
 * the calibration list, the current index and the combo agree with the pages again.
 */
#include "core/dialogs/GCalibrateStoragePanel.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/dialogs/GBurnSmartSensorDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/sensors/DDSRecord.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"

namespace
{
constexpr const char* kStoragePanelFile = "GCalibrateStoragePanel";
// Entry i stands for storage kind i + 1, as SelectStorage tests it, so the order matters.
constexpr int kRadioIDs[3] = {GCalibrateStoragePanel::kOnSensorRadioID, GCalibrateStoragePanel::kLocalRadioID,
                              GCalibrateStoragePanel::kFileRadioID};

// The units field as its bytes up to the first zero (at most 7), undecoded.
std::string RawUnits(const DDSCalibrationPage& page)
{
    size_t n = 0;
    // The size is tested first, because a completely filled field has no closing zero.
    while (n < sizeof page.Units && page.Units[n] != '\0')
        ++n;
    return std::string(page.Units, n);
}

// All bytes of the record count, including those that no control on this page shows.
bool SameRecord(const DDSRecord& a, const DDSRecord& b) { return std::memcmp(a.Bytes(), b.Bytes(), DDSRecord::kSize) == 0; }
}   // namespace

GCalibrateStoragePanel::~GCalibrateStoragePanel() = default;

void GCalibrateStoragePanel::Initialize(void* window, SCalibrateDlgOptions* record)
{
    fPlatformWindow = window;
    fRecord = record;
}

bool GCalibrateStoragePanel::HasSensor() const { return fRecord != nullptr && fRecord->sensor != nullptr; }

// Turns the highest page index into a count: 1 gives two pages. An index past the last page is
// capped, so loops over the result stay within CalibrationPages.
int GCalibrateStoragePanel::CountValidPages(const DDSRecord& record)
{
    return std::min<int>(record.HighestValidCalPage, int(DDSRecord::kPageCount) - 1) + 1;
}

cppstring GCalibrateStoragePanel::PageName(const DDSRecord& record, int page)
{
    const DDSCalibrationPage& p = record.CalibrationPages[page];
    const cppstring units = GetUnitsFromDDSField(p.Units, sizeof p.Units);
    return GBurnSmartSensorDlg::PageName(page, units.empty() ? cppstring() : EncloseInParentheses(units));
}

void GCalibrateStoragePanel::SetControls()
{
    if (!HasSensor())
        return;
    GMBLSensor& sensor = *fRecord->sensor;
    OSSetControlText(fPlatformWindow, kSensorNameLabelID, sensor.GetNameWithSourcePrefix(true, false));
    const int32_t current = fRecord->currentCalibration;
    OSAssert(current >= 0 && size_t(current) < fRecord->calibrations.size(), kStoragePanelFile, "SetControls",
             __LINE__);
    fRows.Build(sensor, fRecord->autoID, fRecord->calibrations);
    fRows.FillCombo(fPlatformWindow, kCalibrationComboID, current);
    OSSetControlText(fPlatformWindow, kPendingWriteLabelID, GetStringByKey(L"IDSX_CALIBRATION_STORAGE_INFO"));
    const bool smart = sensor.smartRecordValid;
    // Without a smart record there are no pages to choose or write, so these controls are hidden.
    for (int id : {int(kWriteCalibrationButtonID), int(kDefaultPageComboID), int(kDefaultPageCaptionID)})
        OSShowControl(fPlatformWindow, id, smart);
    // Goes through ChangeStorage and not straight to SelectStorage, because a stored kind outside
    // the known range must be replaced first.
    ChangeStorage(fRecord->storage);
    RefreshPageControls();
}

void GCalibrateStoragePanel::RefreshPageControls()
{
    if (!HasSensor())
        return;
    const DDSRecord& working = fRecord->ddsRecord;
    // Visible only while the working copy holds changes that the sensor's own record lacks.
    OSShowControl(fPlatformWindow, kPendingWriteLabelID, !SameRecord(working, fRecord->sensor->smartRecord));
    const int pages = CountValidPages(working);
    std::vector<cppstring> names;
    for (int i = 0; i < pages; ++i)
        names.push_back(PageName(working, i));
    // An active page beyond the counted ones shows as no selection; the record itself is not
    // corrected here.
    const int active = working.ActiveCalPage < pages ? int(working.ActiveCalPage) : -1;
    OSSetListItems(fPlatformWindow, kDefaultPageComboID, names, cppstring(), active);
}

void GCalibrateStoragePanel::OnDefaultPageChanged()
{
    if (!HasSensor())
        return;
    int row = -1;
    OSGetListSelection(fPlatformWindow, kDefaultPageComboID, &row);
    // The list is filled from page 0 upward, so the row is the page number. Only the working copy
    // changes, and the refresh then updates the pending note.
    if (row >= 0 && row < CountValidPages(fRecord->ddsRecord))
        fRecord->ddsRecord.ActiveCalPage = uint8_t(row);
    RefreshPageControls();
}

void GCalibrateStoragePanel::OnChangeCalibration()
{
    if (fRecord == nullptr)
        return;
    const int32_t index = fRows.GetSelectedIndex(fPlatformWindow, kCalibrationComboID);
    if (!OSAssert(index >= 0 && size_t(index) < fRecord->calibrations.size(), kStoragePanelFile,
                  "OnChangeCalibration", __LINE__))
        return;
    fRecord->currentCalibration = index;
    fRecord->calibrationChanged = true;
}

// Sets the radio texts, enables what the sensor allows and then selects the kind, replacing one
// out of range before it reaches the record.
void GCalibrateStoragePanel::ChangeStorage(int kind)
{
    if (!HasSensor())
        return;
    OSSetControlText(fPlatformWindow, kOnSensorRadioID, GetStringByKey(L"IDSX_CALIBRATION_STORE_ONSENSOR"));
    OSSetControlText(fPlatformWindow, kLocalRadioID, GetStringByKey(L"IDSX_CALIBRATION_STORE_LOCAL"));
    OSSetControlText(fPlatformWindow, kFileRadioID, GetStringByKey(L"IDSX_CALIBRATION_STORE_FILE"));
    const SensorRecord& entry = fRecord->sensor->sensorRecord;
    EnableSensorControls(entry.DDS || entry.Unknown);
    if (kind < kCalibrationSmartSensor || kind > kCalibrationDocument)
    {
        // Only a damaged document holds another kind.
        Trace(L"Calibration storage " + ConvertLongToString(kind) + L" opens as \"This File\".", kStoragePanelFile,
              "ChangeStorage", __LINE__);
        kind = kCalibrationDocument;
    }
    SelectStorage(kind);
    RefreshPageControls();
}

// Kind 2 ticks kRadioIDs[1] and clears the other two. The sensor is used without a test, so
// callers must have made sure there is one.
void GCalibrateStoragePanel::SelectStorage(int kind)
{
    for (int i = 0; i < 3; ++i)
        OSSetCheck(fPlatformWindow, kRadioIDs[i], kind == i + 1);
    fRecord->storage = kind;
    // The flag is only raised here, never lowered, so returning to the first kind leaves it set.
    if (kind != fRecord->sensor->calibrationStorage)
        fRecord->storageChanged = true;
    RefreshPageControls();
}

// Storing on the sensor depends on the sensor's entry alone, while the write buttons also need a
// connected source. The record's sensor must be present.
void GCalibrateStoragePanel::EnableSensorControls(bool enable)
{
    OSEnableControl(fPlatformWindow, kOnSensorRadioID, enable);
    GMBLBrain* coordinator = GetMBLBrain(false);
    GMBLSource* source = coordinator != nullptr ? coordinator->GetSourceByID(fRecord->sensor->sourceID, false) : nullptr;
    const bool writable = enable && source != nullptr && source->IsConnected();
    OSEnableControl(fPlatformWindow, kWriteCalibrationButtonID, writable);
    OSEnableControl(fPlatformWindow, kWriteFactoryDefaultsButtonID, writable);
    RefreshPageControls();
}

void GCalibrateStoragePanel::OnWriteCalibration()
{
    if (!HasSensor())
        return;
    const int32_t current = fRecord->currentCalibration;
    if (!OSAssert(current >= 0 && size_t(current) < fRecord->calibrations.size(), kStoragePanelFile,
                  "OnWriteCalibration", __LINE__))
        return;
    // A copy, because the list it comes from loses entries and is replaced below.
    const CalibrationRecord c = fRecord->calibrations[size_t(current)];
    DDSRecord& working = fRecord->ddsRecord;

    SensorPageChoice choice;
    choice.units = c.Units;
    choice.pageCount = CountValidPages(working);
    // While a page is free the suggestion is the one after the last: with pages 0 and 1 in use,
    // the target is 2.
    if (choice.pageCount < 3)
        choice.targetPage = choice.pageCount;
    else
    {
        // With no free page, 2 is overwritten unless page 1 or 2 already holds these units; page 1
        // is tried first. Page 0 is never suggested.
        choice.targetPage = 2;
        const std::string units = ConvertWideToUTF8(c.Units);
        for (int page : {1, 2})
            if (RawUnits(working.CalibrationPages[page]) == units)
            {
                choice.targetPage = page;
                break;
            }
    }
    choice.newDefaultPage = choice.targetPage;
    // The former default is offered too; if the record names a page that is not in use, the target
    // stands in for it.
    choice.previousDefaultPage =
        working.ActiveCalPage < choice.pageCount ? int(working.ActiveCalPage) : choice.targetPage;
    for (int i = 0; i < choice.pageCount; ++i)
    {
        const DDSCalibrationPage& p = working.CalibrationPages[i];
        choice.pageUnits.push_back(GetUnitsFromDDSField(p.Units, sizeof p.Units));
    }
    // The dialog may change the count in the choice, so the old one is kept for the test below.
    const int pagesBefore = choice.pageCount;
    if (!OSBurnSmartSensorDialog(choice))
    {
        RefreshPageControls();
        return;
    }
    // Only pages 1 to 2 are written; a new page only right after the last.
    const int kPages = int(DDSRecord::kPageCount);
    // With two pages before, writing to page 2 needs a returned count of 3, since the target must
    // lie below the count. The count may not shrink, and the new default must be a counted page.
    const bool pageOK = choice.targetPage >= 1 && choice.targetPage < kPages &&
                        choice.pageCount >= pagesBefore && choice.pageCount <= kPages &&
                        choice.targetPage < choice.pageCount && choice.newDefaultPage >= 0 &&
                        choice.newDefaultPage < choice.pageCount;
    // The choice rests on the sensor's own record: one that names no page
    // of it is refused, and nothing is written.
    if (!pageOK)
    {
        Trace(L"The page choice does not fit the sensor's record; nothing is written.", kStoragePanelFile,
              "OnWriteCalibration", __LINE__);
        MessageBox(GetStringByKey(L"IDSX_SENSOR_PAGE_CHOICE_REFUSED"));
        RefreshPageControls();
        return;
    }
    // The working copy changes only from here on, so a cancelled or refused choice leaves it as it
    // was.
    working.ActiveCalPage = uint8_t(choice.newDefaultPage);
    DDSCalibrationPage& page = working.CalibrationPages[choice.targetPage];
    CopyStringToDDSField(c.Units, page.Units, sizeof page.Units);
    const std::vector<double>& k = c.Coefficients;
    // A calibration without coefficients leaves the page's old ones. Otherwise missing ones become
    // 0, so that nothing of the page's former equation remains, and the values are narrowed to
    // float.
    if (!k.empty())
    {
        page.CalibrationCoefficientA = float(k[0]);
        page.CalibrationCoefficientB = k.size() > 1 ? float(k[1]) : 0.0f;
        page.CalibrationCoefficientC = k.size() > 2 ? float(k[2]) : 0.0f;
    }
    // The field holds an index, not a count: three pages are stored as 2.
    working.HighestValidCalPage = uint8_t(choice.pageCount - 1);
    // An unsaved entry now exists as a page, so it leaves the list and the page is selected
    // instead. Its removal shifts the later indexes, hence the explicit page number. A stored
    // entry stays, and -1 keeps the choice.
    if (c.StorageLocation == kCalibrationUnsaved)
    {
        fRecord->calibrations.erase(fRecord->calibrations.begin() + current);
        RebuildCalibrations(choice.targetPage, true, false);
    }
    else
        RebuildCalibrations(-1, true, false);
    RefreshPageControls();
}

// Settles the auto-ID number first, then loads the factory record for it. Each early return comes
// before the working record is changed.
void GCalibrateStoragePanel::OnWriteFactoryDefaults()
{
    if (!HasSensor())
        return;
    GMBLSensor& sensor = *fRecord->sensor;
    const SensorRecord& entry = sensor.sensorRecord;
    const int32_t detected = sensor.autoIDValue;
    int32_t number = sensor.GetSensorAutoID();
    // With two or more numbers the sensor has a switch, and the person is asked for its position.
    if (entry.NumAutoIDs >= 2)
    {
        std::vector<cppstring> names;
        // A missing label becomes an empty name instead of being skipped, so that the row still
        // equals the distance from BaseID.
        for (int i = 0; i < entry.NumAutoIDs; ++i)
            names.push_back(size_t(i) < entry.SwitchLabels.size() ? entry.SwitchLabels[size_t(i)] : cppstring());
        std::vector<int32_t> chosen;
        // With a BaseID of 10 and three numbers, a detected 12 preselects row 2, and 13 preselects
        // nothing. The sum is made in 64 bits so that a large BaseID cannot overflow.
        if (detected >= entry.BaseID && int64_t(detected) < int64_t(entry.BaseID) + entry.NumAutoIDs)
            chosen.push_back(detected - entry.BaseID);
        if (!OSSelectNamesDialog(names, kSwitchHelpPage, true, GetStringByKey(L"IDSX_PROMPT_FOR_SWITCH_BEFORE_BURN"),
                                 GetStringByKey(L"IDSX_PROMPT_FOR_SWITCH_BEFORE_BURN_INSTRUCT"), &chosen, nullptr))
        {
            RefreshPageControls();
            return;
        }
        if (!OSAssert(chosen.size() == 1, kStoragePanelFile, "OnWriteFactoryDefaults", __LINE__))
            return;
        number = entry.BaseID + chosen.front();
        if (!OSAssert(number > 0, kStoragePanelFile, "OnWriteFactoryDefaults", __LINE__))
            return;
        // A failed query keeps the stored number.
        sensor.QueryAutoIDFromDevice();
        // Read again after the query, since the switch may have moved while the dialog was open. A
        // number that differs from the chosen one needs confirmation.
        const int32_t now = sensor.autoIDValue;
        if (now > 0 && now != number && !ConfirmFactoryDefaultsBurn(now, number))
            return;
    }
    else if (detected > 0 && detected != number && !ConfirmFactoryDefaultsBurn(detected, number))
        return;

    // Saved now, because the conversion below overwrites the whole working record, page 0
    // included.
    const DDSCalibrationPage pageZero = fRecord->ddsRecord.CalibrationPages[0];
    SensorBurnRecord factory;
    if (!GetSensorBurnRecord(entry.IDName, number, &factory))
    {
        MessageBox(ReplaceAll(GetStringByKey(L"IDSX_MISSING_DEFAULT_SENSORMAP_BURN"),
                              GetStringByKey(L"IDSX_MISSING_DEFAULT_SENSORMAP_BURN_SUB"), entry.IDName));
        RefreshPageControls();
        return;
    }
    // The factory bytes are in the device's layout, so they pass through a temporary record and
    // are converted from there.
    DDSRecord device;
    std::memcpy(device.Bytes(), factory.bytes, DDSRecord::kSize);
    ConvertDDSRecordFromDevice(&fRecord->ddsRecord, &device);
    // The sensor's own page 0 survives only if its record was valid and the number is unchanged.
    // For another number the factory's page 0 stands.
    if (sensor.smartRecordValid && number == fRecord->autoID)
        fRecord->ddsRecord.CalibrationPages[0] = pageZero;
    // Must be set before the rebuild, which fetches the map calibrations for this number.
    fRecord->autoID = number;
    RebuildCalibrations(-1, sensor.smartRecordValid, true);
    fRecord->factoryDefaultsWritten = true;
    RefreshPageControls();
}

// Walks the old list and puts each renewed block where the first entry of its kind stood, keeping
// all other entries in order. With two pages, one map entry and one unsaved entry, a third page
// moves the unsaved entry from index 3 to 4. A selection of -1 keeps the current choice; another
// value is a page number.
void GCalibrateStoragePanel::RebuildCalibrations(int selection, bool rebuildPages, bool rebuildSensorMap)
{
    if (!HasSensor())
        return;
    GMBLSensor& sensor = *fRecord->sensor;
    const cppstring& idName = sensor.sensorRecord.IDName;
    std::vector<CalibrationRecord> pages, map;
    if (rebuildPages)
        pages = MakeCalibrationRecordsFromDDSPages(idName, fRecord->ddsRecord, fRecord->ddsRecord.CalibrationPages,
                                                   CountValidPages(fRecord->ddsRecord));
    if (rebuildSensorMap)
        map = GetCatalogueCalibrations(idName, fRecord->autoID);

    // A reference into the record, so it may be used only until the new list is moved in at the
    // end.
    const std::vector<CalibrationRecord>& old = fRecord->calibrations;
    const int32_t oldCurrent = fRecord->currentCalibration;
    const bool hadCurrent = oldCurrent >= 0 && size_t(oldCurrent) < old.size();
    std::vector<CalibrationRecord> rebuilt;
    int pageStart = -1, mapStart = -1, current = -1;
    for (size_t i = 0; i < old.size(); ++i)
    {
        const int32_t kind = old[i].StorageLocation;
        if (kind == kCalibrationSmartSensor)
        {
            // Only the first entry of the kind inserts the new block; the further old ones are
            // just dropped.
            if (pageStart < 0)
            {
                pageStart = int(rebuilt.size());
                if (rebuildPages)
                    rebuilt.insert(rebuilt.end(), pages.begin(), pages.end());
            }
            if (rebuildPages)
                continue;
        }
        else if (kind == kCalibrationSensorMap)
        {
            if (mapStart < 0)
            {
                mapStart = int(rebuilt.size());
                if (rebuildSensorMap)
                    rebuilt.insert(rebuilt.end(), map.begin(), map.end());
            }
            if (rebuildSensorMap)
                continue;
        }
        // Noted before the entry is added, so the size is its new index. Entries of a renewed kind
        // do not get this far and are matched again below.
        if (selection == -1 && int32_t(i) == oldCurrent)
            current = int(rebuilt.size());
        rebuilt.push_back(old[i]);
    }
    // A kind the list did not hold: its new block goes at the end.
    if (rebuildPages && pageStart < 0)
    {
        pageStart = int(rebuilt.size());
        rebuilt.insert(rebuilt.end(), pages.begin(), pages.end());
    }
    if (rebuildSensorMap && mapStart < 0)
        rebuilt.insert(rebuilt.end(), map.begin(), map.end());

    // A current entry that was replaced is found again by units and storage kind, or else the
    // first entry is taken. An explicit page counts from its block: a block at 2 and page 1 give
    // index 3.
    if (current < 0)
    {
        if (selection == -1)
        {
            current = 0;
            if (hadCurrent)
                for (size_t i = 0; i < rebuilt.size(); ++i)
                    if (rebuilt[i].Units == old[size_t(oldCurrent)].Units &&
                        rebuilt[i].StorageLocation == old[size_t(oldCurrent)].StorageLocation)
                    {
                        current = int(i);
                        break;
                    }
        }
        else
            current = pageStart + selection;
    }
    // An empty list has no choice, and an index outside the new list falls back to the first
    // entry.
    if (rebuilt.empty())
        current = -1;
    else if (current < 0 || size_t(current) >= rebuilt.size())
        current = 0;
    fRecord->calibrations = std::move(rebuilt);
    fRecord->currentCalibration = current;
    // The rows hold indexes into the list, so they are rebuilt once the record has the new one.
    fRows.Build(sensor, fRecord->autoID, fRecord->calibrations);
    fRows.FillCombo(fPlatformWindow, kCalibrationComboID, current);
}
