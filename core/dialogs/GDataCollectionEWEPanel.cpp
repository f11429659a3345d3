/*
 * Carries up to three entry columns and an averaging flag between a working GCollectionRecord and
 * the controls of a dialog page. Initialize stores the window and record and fills the controls;
 * GetControls writes them back, while the two handlers only enable controls or open a menu.
 * Control identifiers sit in parallel tables indexed by column and entry, so one loop serves all
 * columns. The free functions at the end query the coordinator and also serve the other collection
 * pages.
 */
#include "core/dialogs/GDataCollectionEWEPanel.h"

#include <cmath>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/collection/GMBLSource.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

namespace
{
// Per column: name, short name, units entries and their captions.
const int kEWEPanelEntryIDs[3][3] = {{1844, 1846, 1848}, {1850, 1852, 1854}, {1856, 1858, 1860}};
const int kEWEPanelCaptionIDs[3][3] = {{1845, 1847, 1849}, {1851, 1853, 1855}, {1857, 1859, 1861}};
// The insert-symbol buttons, in the order of the entries above, with their
// menu identifiers.
const int kEWEPanelSymbolButtonIDs[9] = {2082, 2086, 2087, 2088, 2089, 2090, 2091, 2092, 2093};
const int kEWEPanelSymbolMenuIDs[9] = {4200, 4299, 4398, 4497, 4596, 4695, 4794, 4893, 4992};

// Row 0 means one column and row 2 means three; a negative row, the fallback for no selection,
// counts as 0.
int EWEPanelColumnCount(void* window, int comboID)
{
    const int row = GetListSelectionRow(window, comboID, -1);
    return row < 0 ? 0 : row + 1;
}
}   // namespace

int GDataCollectionEWEPanel::NameEntryID(int n) { return kEWEPanelEntryIDs[n][0]; }
int GDataCollectionEWEPanel::ShortNameEntryID(int n) { return kEWEPanelEntryIDs[n][1]; }
int GDataCollectionEWEPanel::UnitsEntryID(int n) { return kEWEPanelEntryIDs[n][2]; }

GDataCollectionEWEPanel::~GDataCollectionEWEPanel() = default;

void GDataCollectionEWEPanel::Initialize(void* window, GCollectionRecord* record)
{
    fPlatformWindow = window;
    fRecord = record;
    SetControls();
}

void GDataCollectionEWEPanel::EnableColumnControls(int n, bool enable)
{
    for (int k = 0; k < 3; ++k)
    {
        OSEnableControl(fPlatformWindow, kEWEPanelEntryIDs[n][k], enable);
        OSEnableControl(fPlatformWindow, kEWEPanelCaptionIDs[n][k], enable);
        // The buttons are a flat list of three per column, so column 2 takes indexes 6 to 8,
        // buttons 2091 to 2093.
        OSEnableControl(fPlatformWindow, kEWEPanelSymbolButtonIDs[n * 3 + k], enable);
    }
}

void GDataCollectionEWEPanel::SetControls()
{
    if (fRecord == nullptr)
        return;
    const cppstring modeName = GetStringByKey(L"IDSX_DATA_COLLECT_MODE_EVENTS_WITH_ENTRY");
    OSSetListItems(fPlatformWindow, kModeComboID, GetCollectionModeNames(), modeName, -1);

    const int32_t count = fRecord->GetUsedEWEColumnCount();
    // The list row is one below the count: two used columns select row 1.
    OSSetListItems(fPlatformWindow, kNumColumnsComboID, {L"1", L"2", L"3"}, cppstring(),
                   int(count) - 1);

    for (int n = 0; n < 3; ++n)
    {
        // Column 0 is never enabled or disabled here, and its texts are filled even when the count
        // is 0.
        if (n > 0)
        {
            const bool used = count > n;
            EnableColumnControls(n, used);
            // The entries of an unused column keep whatever text they hold; only their state
            // changes.
            if (!used)
                continue;
        }
        const MBLColumnHeader& header = fRecord->EWEColumnHeaders[n];
        OSSetControlText(fPlatformWindow, kEWEPanelEntryIDs[n][0], header.name);
        OSSetControlText(fPlatformWindow, kEWEPanelEntryIDs[n][1], header.shortName);
        OSSetControlText(fPlatformWindow, kEWEPanelEntryIDs[n][2], header.units);
    }

    OSSetCheck(fPlatformWindow, kAverageCheckID, fRecord->EWEAverageData);
    OSSetControlText(fPlatformWindow, kAverageCheckID, GetAverageDataLabel());
    if (HasDigitalChannelSensor())
        OSEnableControl(fPlatformWindow, kAverageCheckID, false);

    OSSetControlText(fPlatformWindow, kObjectionsLabelID,
                     GetCollectionModeObjections(*fRecord, kCollectModeEventsWithEntry));
    if (IsCoordinatorCollecting())
        OSEnableControl(fPlatformWindow, kDialogOKControl, false);
}

void GDataCollectionEWEPanel::GetControls()
{
    if (fRecord == nullptr)
        return;
    // With no row selected the stored count is 0, yet column 0 is still read below.
    const int count = EWEPanelColumnCount(fPlatformWindow, kNumColumnsComboID);
    fRecord->NumEWEColumns = count;
    for (int n = 0; n < 3; ++n)
    {
        // A fresh header each round: going from three columns to one overwrites headers 1 and 2
        // with default ones, so their old texts leave the record.
        MBLColumnHeader header;
        if (n == 0 || count > n)
        {
            OSGetControlText(fPlatformWindow, kEWEPanelEntryIDs[n][0], &header.name);
            OSGetControlText(fPlatformWindow, kEWEPanelEntryIDs[n][1], &header.shortName);
            OSGetControlText(fPlatformWindow, kEWEPanelEntryIDs[n][2], &header.units);
        }
        fRecord->EWEColumnHeaders[n] = header;
    }
    bool average = fRecord->EWEAverageData;
    OSGetCheck(fPlatformWindow, kAverageCheckID, &average);
    fRecord->EWEAverageData = average;
}

void GDataCollectionEWEPanel::OnNumberOfColumnsChanged()
{
    // The record is not touched here; the new count reaches it through GetControls.
    const int count = EWEPanelColumnCount(fPlatformWindow, kNumColumnsComboID);
    EnableColumnControls(1, count > 1);
    EnableColumnControls(2, count > 2);
}

void GDataCollectionEWEPanel::OnInsertSymbolButton(int buttonID)
{
    for (int i = 0; i < 9; ++i)
        if (kEWEPanelSymbolButtonIDs[i] == buttonID)
        {
            // Index i belongs to column i / 3 and entry i % 3. Button 2089 is index 4, so it opens
            // menu 4596 for entry 1852, the short name of column 1.
            PopupInsertSymbolMenu(kEWEPanelSymbolMenuIDs[i], 0, 0, kEWEPanelEntryIDs[i / 3][i % 3]);
            return;
        }
}

cppstring GetCollectionModeObjections(const GCollectionRecord& record, int32_t mode)
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr)
        return cppstring();
    // The handlers judge a copy, so asking about another mode leaves the caller's record as it
    // was.
    GCollectionRecord copy = record;
    copy.UserCollectMode = mode;
    cppstring text;
    for (uint32_t id : coordinator->GetConnectedMBLSourceIDs(0))
    {
        GMBLSource* source = coordinator->GetSourceByID(id, false);
        GMBLCollectHandler* handler = source != nullptr ? source->GetCollectHandler() : nullptr;
        if (handler == nullptr)
            continue;
        // One objection a line.
        const cppstring objection = handler->CheckConfigForCollect(copy);
        if (objection.empty())
            continue;
        // The break is added only when the text lacks one, so an objection that ends in a line
        // feed causes no blank line.
        if (!text.empty() && text.back() != L'\n')
            text += L"\n";
        text += objection;
    }
    return text;
}

cppstring GetAverageDataLabel()
{
    // The setting falls back to 10 s when it is no number.
    double seconds = std::trunc(GetAverageDataSeconds());
    // This test must precede the cast below, because converting a double outside the range of
    // int64_t is undefined. A setting of 2.7 gives 2.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e9)
        seconds = 10.0;
    return GetStringByKeyReplacing(L"IDSX_DATA_COLLECT_AVERAGE_DATA",
                      L"IDSX_DATA_COLLECT_AVERAGE_DATA_SUB", std::to_wstring(int64_t(seconds)));
}

bool HasDigitalChannelSensor()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    return coordinator != nullptr && !coordinator->GetSensorPtrVector(GMBLBrain::kSensorsDigital, 0).empty();
}

bool IsCoordinatorCollecting()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    return coordinator != nullptr && coordinator->GetCollectingFlag();
}
