/*
 * Settles sensors that a document expects but that were not found where it expects them. The
 * constructor does the whole run: it turns the request's conflicts into rows, then either resolves
 * them by itself or runs the dialog, and leaves the outcome in the request's list and fResult.
 * During the dialog the user connects rows to free channels while a timer identifies the sensors
 * again and reconciles the rows with what it finds. Both ways lead to FinishAndClose, which writes
 * the rows back. A record of Kind 1 is unresolved and one of Kind 0 is settled, and the row's
 * connected flag holds the user's choice until the end.
 */
#include "core/dialogs/GSensorConflictDialog.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCommon.h"
#include "core/collection/GMBLSource.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/resources/GHelpPages.h"
#include "core/sensors/GMBLSensorMap.h"

namespace
{
const char kConflictFile[] = "GSensorConflictDialog";
// The channel kind of a built-in sensor: never offered.
const int32_t kBuiltInChannelType = 2;
// The source type of the wireless sensor system.
const int kWirelessSystemType = kStdTypeSourceMBLQuistrel;

// The fields a tick compares: state and the seven of the record's own test.
bool SameConflict(const SensorConflict& a, const SensorConflict& b) { return a.Kind == b.Kind && a == b; }

// The text a channel menu shows for one channel, built from a table string with a placeholder for
// the channel and one for the source.
cppstring ChannelSourceText(GMBLSource* source, int32_t channel)
{
    // A source whose channels have no short names (one channel) is named alone.
    const cppstring shortName = source->GetChannelShortName(channel);
    if (shortName.empty())
        return source->GetSourceDescription(false);
    cppstring text = GetStringByKey(L"IDSX_CHANNEL_SOURCE");
    text = ReplaceAll(text, GetStringByKey(L"IDSX_CHANNEL_SOURCE_CHANNEL"), shortName);
    return ReplaceAll(text, GetStringByKey(L"IDSX_CHANNEL_SOURCE_SOURCE"), source->GetSourceDescription(false));
}
}

// The request is kept as a pointer and its list is both input and output, so it must outlive this
// object.
GSensorConflictDialog::GSensorConflictDialog(SensorConflictRequest* request) : fRequest(request), fTimerTarget(this)
{
    GMBLBrain* coordinator = GetMBLBrain(true);
    if (!OSAssert(request != nullptr && request->conflicts != nullptr && coordinator != nullptr, kConflictFile,
                  "GSensorConflictDialog", __LINE__))
        return;
    OSInitialize();
    DeliverAllPendingMessages();
    for (const SensorConflict& record : *fRequest->conflicts)
        AddRow(record);
    // The rows hold the records from here on. AcceptUserChanges appends to this list without
    // clearing it, so records left here would come out twice.
    fRequest->conflicts->clear();
    coordinator->sensorConflictDialogRunning = true;
    fTimer.SetTimer(kTimerInterval, &fTimerTarget, kTimerMessage, nullptr);
    fTimer.OSStartTimer();
    // The starting point for OnTimer, which compares the sources of each tick with those of the
    // one before.
    fConnectedSourceIDs = coordinator->GetConnectedMBLSourceIDs(0);
    fResult = true;
    GDocument* document = GetAppDocument();
    // Resolving without the user is tried just when there is a document with SensorConflictEnabled
    // off. If one row finds no channel, the dialog runs after all.
    if (document != nullptr && !document->SensorConflictEnabled && TryAutoResolve())
        AcceptUserChanges();
    else
    {
        UpdateSensorLists();
        OSRunDialog();
        // Only a list without unresolved entries may be set up.
        const bool unresolved = std::any_of(fRows.begin(), fRows.end(),
                                            [](const SensorConflictRow& row) { return row.record.Kind == 1; });
        if (unresolved)
        {
            fResult = false;
            fRequest->conflicts->clear();
        }
    }
    coordinator->sensorConflictDialogRunning = false;
}

// The coordinator is told of a changed setup whatever the result was. It is asked for again and
// tested, as it may no longer exist by now.
GSensorConflictDialog::~GSensorConflictDialog()
{
    fTimer.OSStopTimer();
    if (GMBLBrain* coordinator = GetMBLBrain(false))
        coordinator->SensorSetupHasChanged(true);
    OSDestroyDialog();
}

void GSensorConflictDialog::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }

// Sets fViewReady first, since UpdateSensorLists does nothing without it. The rows added by the
// constructor before the view was there reach the controls through the call at the end.
void GSensorConflictDialog::InitControls()
{
    fViewReady = true;
    OSSetControlText(fPlatformWindow, kInfoLabelID, GetStringByKey(L"IDSX_LOCATE_SENSORS_INFO"));
    // This platform has no wireless scan.
    OSShowControl(fPlatformWindow, kWirelessLabelID, false);
    OSShowControl(fPlatformWindow, kWirelessScanButtonID, false);
    UpdateSensorLists();
}

// The name found online wins; the document's name is used when there is none.
cppstring GSensorConflictDialog::GetRowSensorName(const SensorConflictRow& row) const
{
    return row.record.OnlineSensorIDName.empty() ? row.record.OfflineSensorIDName : row.record.OnlineSensorIDName;
}

// Both menus are built before the row joins fRows, and the sensor menu comes first because the
// channel menu depends on the sensor it chose.
void GSensorConflictDialog::AddRow(const SensorConflict& record)
{
    SensorConflictRow row;
    row.record = record;
    row.chosenSensorText = GetSensorPopup(row, &row.sensorMenuTexts, &row.sensorMenuNames);
    row.chosenChannelIndex =
        GetChannelPopup(row, GetSensorIDNameFromMenu(row), &row.channelMenuTexts, &row.channelMenuEntries);
    row.hasDocumentSource = record.OfflineSourceID != 0;
    fRows.push_back(row);
    // A new row undoes every connection made so far.
    for (SensorConflictRow& each : fRows)
        each.connected = false;
    UpdateSensorLists();
}

// Fills two lists that run in step, display texts and sensor names, with the members of the row's
// sensor family. Returns the text to choose, or the string for none when no member matches
// SensorDisplayName; that string is not itself added to the menu.
cppstring GSensorConflictDialog::GetSensorPopup(const SensorConflictRow& row, std::vector<cppstring>* texts,
                                                std::vector<cppstring>* names) const
{
    texts->clear();
    names->clear();
    cppstring result = GetStringByKey(L"IDSX_NONE");
    // SensorDisplayName names the preferred member as the coordinator fills
    // it (GetSensorNameForConflict of the document's sensor), and is empty
    // when another identified sensor holds the document's channel.
    for (const cppstring& name : GetSensorFamilyMembers(GetRowSensorName(row), false))
    {
        const cppstring display = GetSensorDisplayName(name);
        texts->push_back(display);
        names->push_back(name);
        // Goes on after a match, so if several members fit, the last one is returned.
        if (!row.record.SensorDisplayName.empty() && GetSensorNameForConflict(name) == row.record.SensorDisplayName)
            result = display;
    }
    return result;
}

// Finds the sensor name behind the chosen text by its place in the parallel lists. The first equal
// text counts, and a text that is not in the menu gives an empty name.
cppstring GSensorConflictDialog::GetSensorIDNameFromMenu(const SensorConflictRow& row) const
{
    if (!OSAssert(row.sensorMenuTexts.size() == row.sensorMenuNames.size(), kConflictFile, "GetSensorIDNameFromMenu",
                  __LINE__))
        return cppstring();
    for (size_t i = 0; i < row.sensorMenuTexts.size(); ++i)
        if (row.sensorMenuTexts[i] == row.chosenSensorText)
            return row.sensorMenuNames[i];
    return cppstring();
}

// Lists the channels that could take the sensor and returns the index to choose, or -1 when the
// list is empty. For a row with a document source, texts and entries stay equally long, separators
// included, so one index serves both.
int32_t GSensorConflictDialog::GetChannelPopup(const SensorConflictRow& row, const cppstring& sensorName,
                                               std::vector<cppstring>* texts,
                                               std::vector<std::pair<int32_t, int32_t>>* entries) const
{
    texts->clear();
    entries->clear();
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr)
        return -1;
    const SensorConflict& record = row.record;
    int32_t preselection = -1;
    // A separator is added just before the next offered channel and not right after a source, so
    // none is left at the end. Sources offering 2, 0 and 1 channels give channels at 0 and 1, a
    // separator at 2 and a channel at 3.
    bool separatorPending = false;
    if (record.OfflineSourceID != 0)
    {
        SensorRecord catalogue;
        GetSensorRecordByName(sensorName, &catalogue);
        for (uint32_t id : coordinator->GetConnectedMBLSourceIDs(0))
        {
            GMBLSource* source = coordinator->GetSourceByID(id, false);
            if (source == nullptr)
                continue;
            const uint32_t type = uint32_t(source->GetStdType());
            // Sources whose type the sensor's family does not support are dropped before their
            // channels are read.
            if (!catalogue.IsSupportedThroughFamily(type))
                continue;
            std::vector<AutoIDValue> values;
            source->AutoIDAllChannels(&values, false);
            const int32_t last = source->GetLastChannel();
            for (int32_t n = source->GetFirstChannel(); n <= last; ++n)
            {
                const int32_t kind = source->MBLGetChannelType(n);
                if (kind != catalogue.ChannelType || kind == kBuiltInChannelType)
                    continue;
                // A channel is offered if it reported a value and its autoID is zero or less; one
                // without a value, or with a positive autoID, is passed over.
                const auto value = std::find_if(values.begin(), values.end(),
                                                [n](const AutoIDValue& v) { return v.channel == n; });
                if (value == values.end() || value->autoID > 0)
                    continue;
                if (!IsSensorSupportedOnChannel(sensorName, type))
                    continue;
                // Keeps two rows from being given the same channel. It looks at connected rows, so
                // the menus change as connections are made and have to be rebuilt.
                const bool taken = std::any_of(fRows.begin(), fRows.end(), [id, n](const SensorConflictRow& other) {
                    return other.connected && uint32_t(other.connectedSourceID) == id && other.connectedChannel == n;
                });
                if (taken)
                    continue;
                if (separatorPending)
                {
                    texts->push_back(GetStringByKey(L"IDSX_MENU_SEPARATOR"));
                    // Source ID 0 marks a separator; OnInterfaceAndChannel and OnConnect test for
                    // it.
                    entries->push_back({0, -1});
                }
                texts->push_back(ChannelSourceText(source, n));
                // The channel-taken flag: the document's channel now holds
                // another identified sensor, so the target is no choice.
                const bool noTarget = record.OnlineSourceID == 0 && record.OnlineChannel == -1;
                const bool isTarget = record.OnlineSourceID == id && record.OnlineChannel == n;
                // The first fitting channel wins: with no target any channel fits, otherwise it is
                // the target, unless a sensor was detected on it. The index is taken after the
                // text was added, so it counts separators too.
                if (preselection == -1 && ((!record.DetectedSensorOnChannel && isTarget) || noTarget))
                    preselection = int32_t(texts->size()) - 1;
                entries->push_back({int32_t(id), n});
                separatorPending = false;
            }
            separatorPending = true;
        }
        if (preselection != -1)
            return preselection;
    }
    else if (record.OnlineSourceID != 0)
    {
        // Adds a text without an entry. The text can be shown, but OnConnect checks its index
        // against the entries and so connects nothing.
        if (GMBLSource* target = coordinator->GetSourceByID(record.OnlineSourceID, false))
            texts->push_back(ChannelSourceText(target, record.OnlineChannel));
    }
    // Without a preferred channel the first item is chosen.
    return texts->empty() ? -1 : 0;
}

// Writes the undetected sensors and the active ones to the view. Until InitControls has run this
// returns at once, which lets the constructor add rows before the controls exist.
void GSensorConflictDialog::UpdateSensorLists()
{
    if (!fViewReady)
        return;
    ++fListUpdates;
    std::vector<cppstring> names;
    // GetRowIndexFromListIndex counts rows by this same test. The two must stay alike, or a list
    // position would lead to the wrong row.
    for (const SensorConflictRow& row : fRows)
        if (row.record.Kind == 1 && !row.connected)
            names.push_back(GetSensorDisplayName(GetRowSensorName(row)));
    if (!names.empty())
    {
        OSSetListItems(fPlatformWindow, kUndetectedListID, names, cppstring(), 0, false);
        OnUndetectedSensorSelected();
    }
    cppstring active;
    for (const SensorConflictRow& row : fRows)
    {
        // A sensor is active if it is settled or if the user has connected it; a connected row
        // shows the chosen sensor, which can be another member of the family.
        if (row.record.Kind == 0)
            active += GetSensorDisplayName(GetRowSensorName(row)) + L"\n";
        else if (row.connected)
            active += GetSensorDisplayName(row.connectedSensorName) + L"\n";
    }
    OSSetControlText(fPlatformWindow, kActiveSensorsLabelID, active);
}

// Turns the list's selection into an index into fRows, or -1 without a selection. The two differ
// as soon as a settled or connected row comes earlier.
int32_t GSensorConflictDialog::SelectedRow() const
{
    int32_t position = -1;
    OSGetListSelection(fPlatformWindow, kUndetectedListID, &position);
    return position < 0 ? -1 : GetRowIndexFromListIndex(position);
}

// A position outside the menu gives an empty name, which OnConnect takes as no sensor chosen.
cppstring GSensorConflictDialog::SensorNameAt(const SensorConflictRow& row, int32_t position)
{
    return position >= 0 && size_t(position) < row.sensorMenuNames.size() ? row.sensorMenuNames[size_t(position)]
                                                                           : cppstring();
}

// Builds both menus anew each time, because connections made for other rows may have taken
// channels since the row was last shown.
void GSensorConflictDialog::OnUndetectedSensorSelected()
{
    const int32_t index = SelectedRow();
    if (index < 0)
        return;
    SensorConflictRow& row = fRows[size_t(index)];
    row.chosenSensorText = GetSensorPopup(row, &row.sensorMenuTexts, &row.sensorMenuNames);
    OSSetListItems(fPlatformWindow, kSensorMenuID, row.sensorMenuTexts, row.chosenSensorText, -1, false);
    // Reads the selection back from the control, as the chosen text may be the one for none, which
    // is no item of the menu.
    int32_t sensor = -1;
    OSGetListSelection(fPlatformWindow, kSensorMenuID, &sensor);
    if (sensor >= 0)
        row.chosenChannelIndex =
            GetChannelPopup(row, SensorNameAt(row, sensor), &row.channelMenuTexts, &row.channelMenuEntries);
    // Without a sensor or a channel the menu shows a single notice instead, and both menus and the
    // connect button are disabled.
    const bool usable = sensor >= 0 && !row.channelMenuTexts.empty();
    if (usable)
        OSSetListItems(fPlatformWindow, kChannelMenuID, row.channelMenuTexts, cppstring(), row.chosenChannelIndex,
                       false);
    else
        OSSetListItems(fPlatformWindow, kChannelMenuID, {GetStringByKey(L"IDSX_LOCATE_SENSORS_NO_SOURCE_AVAILABLE")},
                       cppstring(), 0, false);
    for (int id : {int(kChannelMenuID), int(kSensorMenuID), int(kConnectButtonID)})
        OSEnableControl(fPlatformWindow, id, usable);
}

// Refills the channel menu for another sensor of the family and keeps the user's channel where it
// can.
void GSensorConflictDialog::OnSensorType()
{
    const int32_t index = SelectedRow();
    if (index < 0)
        return;
    SensorConflictRow& row = fRows[size_t(index)];
    int32_t sensor = -1;
    int32_t channel = -1;
    OSGetListSelection(fPlatformWindow, kSensorMenuID, &sensor);
    OSGetListSelection(fPlatformWindow, kChannelMenuID, &channel);
    if (sensor < 0)
        return;
    // Taken before GetChannelPopup, which overwrites the texts it comes from.
    const cppstring oldText = channel >= 0 && size_t(channel) < row.channelMenuTexts.size()
                                  ? row.channelMenuTexts[size_t(channel)]
                                  : cppstring();
    const int32_t preselection =
        GetChannelPopup(row, SensorNameAt(row, sensor), &row.channelMenuTexts, &row.channelMenuEntries);
    // The channel is kept if the same text stands at the same place in the new menu; if it has
    // moved or gone, the preselection is used.
    if (channel >= 0 && size_t(channel) < row.channelMenuTexts.size() && row.channelMenuTexts[size_t(channel)] == oldText)
        OSSetListItems(fPlatformWindow, kChannelMenuID, row.channelMenuTexts, oldText, -1, false);
    else
        OSSetListItems(fPlatformWindow, kChannelMenuID, row.channelMenuTexts, cppstring(), preselection, false);
    // A stored index that no longer fits, such as 3 when the new menu has 2 items, is replaced by
    // building the row's menus again.
    if (row.chosenChannelIndex < 0 || size_t(row.chosenChannelIndex) >= row.channelMenuTexts.size())
        OnUndetectedSensorSelected();
}

// A separator cannot be chosen: picking one puts the menu back to the last real channel.
void GSensorConflictDialog::OnInterfaceAndChannel()
{
    const int32_t index = SelectedRow();
    if (index < 0)
        return;
    SensorConflictRow& row = fRows[size_t(index)];
    int32_t channel = -1;
    OSGetListSelection(fPlatformWindow, kChannelMenuID, &channel);
    if (channel < 0 || size_t(channel) >= row.channelMenuEntries.size())
        return;
    if (row.channelMenuEntries[size_t(channel)].first != 0)
        row.chosenChannelIndex = channel;
    else
        OSSetListSelection(fPlatformWindow, kChannelMenuID, row.chosenChannelIndex);
}

void GSensorConflictDialog::OnConnect()
{
    const int32_t index = SelectedRow();
    if (index < 0)
        return;
    SensorConflictRow& row = fRows[size_t(index)];
    int32_t channel = -1;
    int32_t sensor = -1;
    OSGetListSelection(fPlatformWindow, kChannelMenuID, &channel);
    OSGetListSelection(fPlatformWindow, kSensorMenuID, &sensor);
    // A separator, or a menu without a selection, connects nothing.
    if (channel < 0 || size_t(channel) >= row.channelMenuEntries.size() ||
        row.channelMenuEntries[size_t(channel)].first == 0 || SensorNameAt(row, sensor).empty())
        return;
    // The choice is noted in the row and the record stays untouched, so AddRow can still undo it
    // when another sensor turns up. FinishAndClose moves it into the record.
    row.connected = true;
    row.connectedSourceID = row.channelMenuEntries[size_t(channel)].first;
    row.connectedChannel = row.channelMenuEntries[size_t(channel)].second;
    row.connectedSensorName = SensorNameAt(row, sensor);
    // The row has left the undetected list now, so the list and the menus of the next selected
    // sensor are refreshed before the test for the end.
    UpdateSensorLists();
    if (AllUndetectedConnected())
        FinishAndClose();
}

// Writes the rows back to the request and closes. Connected rows become settled with the chosen
// source, channel and sensor; the others go back as they are, whatever their Kind.
void GSensorConflictDialog::FinishAndClose()
{
    // No tick may come between the close and the run's end: it would take
    // the settled rows for changed ones.
    fTimer.OSStopTimer();
    fClosing = true;
    fRequest->conflicts->clear();
    for (SensorConflictRow& row : fRows)
    {
        if (row.connected)
        {
            row.record.Kind = 0;
            row.record.OnlineSourceID = uint32_t(row.connectedSourceID);
            row.record.OnlineChannel = row.connectedChannel;
            row.record.OnlineSensorIDName = row.connectedSensorName;
        }
        fRequest->conflicts->push_back(row.record);
    }
    OSCloseDialog();
}

// Connects each unresolved row that has a document source to its preselected channel, all or
// nothing. Marking a row connected before the next one is handled matters, because GetChannelPopup
// then leaves its channel out for the later rows.
bool GSensorConflictDialog::TryAutoResolve()
{
    for (size_t i = 0; i < fRows.size(); ++i)
    {
        SensorConflictRow& row = fRows[i];
        // Rows without a document source do not stop the run; AcceptUserChanges gives them an
        // empty assignment.
        if (row.record.Kind != 1 || !row.hasDocumentSource)
            continue;
        row.chosenSensorText = GetSensorPopup(row, &row.sensorMenuTexts, &row.sensorMenuNames);
        row.chosenChannelIndex =
            GetChannelPopup(row, GetSensorIDNameFromMenu(row), &row.channelMenuTexts, &row.channelMenuEntries);
        if (row.chosenChannelIndex == -1)
        {
            // Undoes the rows handled so far, this one included, so the dialog starts with these
            // channels on offer again.
            for (size_t j = 0; j <= i; ++j)
            {
                fRows[j].connected = false;
                fRows[j].connectedSourceID = 0;
                fRows[j].connectedChannel = -1;
            }
            return false;
        }
        row.connected = true;
        // The index fits the entries: it is not -1, and for a row with a document source the
        // entries are as long as the texts.
        row.connectedSourceID = row.channelMenuEntries[size_t(row.chosenChannelIndex)].first;
        row.connectedChannel = row.channelMenuEntries[size_t(row.chosenChannelIndex)].second;
    }
    return true;
}

// Runs after TryAutoResolve succeeded and settles each Kind 1 row. A row without a usable channel
// gets source 0, channel -1 and the blank name, and it counts as settled too.
void GSensorConflictDialog::AcceptUserChanges()
{
    for (SensorConflictRow& row : fRows)
    {
        if (row.record.Kind != 1)
            continue;
        if (row.hasDocumentSource && row.chosenChannelIndex >= 0 &&
            size_t(row.chosenChannelIndex) < row.channelMenuEntries.size())
        {
            const auto& entry = row.channelMenuEntries[size_t(row.chosenChannelIndex)];
            row.record.OnlineSourceID = uint32_t(entry.first);
            row.record.OnlineChannel = entry.second;
            row.record.OnlineSensorIDName = GetSensorIDNameFromMenu(row);
        }
        else
        {
            row.record.OnlineSourceID = 0;
            row.record.OnlineChannel = -1;
            row.record.OnlineSensorIDName = GetStringByKey(L"IDSX_BLANK");
        }
        row.record.Kind = 0;
    }
    // Appends, so the list has to be empty at this point; the constructor cleared it after making
    // the rows.
    for (const SensorConflictRow& row : fRows)
        fRequest->conflicts->push_back(row.record);
}

// Also true when there are no unresolved rows at all.
bool GSensorConflictDialog::AllUndetectedConnected() const
{
    return std::none_of(fRows.begin(), fRows.end(),
                        [](const SensorConflictRow& row) { return row.record.Kind == 1 && !row.connected; });
}

// Counts the rows the undetected list shows. If row 0 is settled, row 1 connected and rows 2 and 3
// open, position 1 gives row 3; a position beyond the open rows gives -1.
int32_t GSensorConflictDialog::GetRowIndexFromListIndex(int32_t position) const
{
    if (position < 0)
        return -1;
    int32_t seen = 0;
    // The order of the tests matters: seen goes up just for rows that pass the first two.
    for (size_t i = 0; i < fRows.size(); ++i)
        if (fRows[i].record.Kind == 1 && !fRows[i].connected && seen++ == position)
            return int32_t(i);
    return -1;
}

// Identifies the sensors anew and fits the rows to the result. Rows whose record is unchanged stay
// with their connection, outdated rows go and new conflicts become rows; once nothing is
// unresolved the dialog closes by itself.
void GSensorConflictDialog::OnTimer()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr || fClosing)
        return;
    DeliverPendingMessagesNow();
    std::vector<std::vector<AutoIDValue>> lists;
    coordinator->AutoIDAllSources(&lists, false, false);
    std::vector<std::vector<AutoIDValue>> extraLists;
    coordinator->GetAutoIDValuesForConnectedSources(&extraLists);
    FixSourcesWithChangableSensors(&lists);
    std::vector<SensorConflict> fresh;
    IdentifySensorConflicts(&lists, &extraLists, &fresh);

    // A source whose identification gave nothing at this tick counts as not
    // connected.
    const std::vector<uint32_t> connected = coordinator->GetConnectedMBLSourceIDs(0);
    std::vector<uint32_t> ids;
    // Relies on lists being in the same order as the connected sources, entry n for source n; the
    // length test guards against a shorter list.
    for (size_t n = 0; n < connected.size(); ++n)
        if (n < lists.size() && !lists[n].empty())
            ids.push_back(connected[n]);
    const bool same = ids == fConnectedSourceIDs;
    fConnectedSourceIDs = ids;

    // Each fresh record can be claimed once, so two equal conflicts need two rows and the second
    // is not lost.
    std::vector<bool> matched(fresh.size(), false);
    bool changed = false;
    for (SensorConflictRow& row : fRows)
    {
        row.stale = true;
        // A row whose chosen source has gone is dropped even if its conflict still exists. The
        // fresh record then stays unmatched and comes back below as a new row without a
        // connection.
        const bool sourceThere =
            row.connectedSourceID == 0 ||
            std::find(ids.begin(), ids.end(), uint32_t(row.connectedSourceID)) != ids.end();
        if (sourceThere)
            for (size_t i = 0; i < fresh.size(); ++i)
                if (!matched[i] && SameConflict(fresh[i], row.record))
                {
                    matched[i] = true;
                    row.stale = false;
                    break;
                }
        changed = changed || row.stale;
    }
    // Old rows go before new ones are added, so AddRow builds its menus against the remaining rows
    // alone.
    fRows.erase(std::remove_if(fRows.begin(), fRows.end(), [](const SensorConflictRow& row) { return row.stale; }),
                fRows.end());

    bool unresolved = false;
    for (size_t i = 0; i < fresh.size(); ++i)
    {
        if (!matched[i])
        {
            AddRow(fresh[i]);
            changed = true;
        }
        // Matched records count as well: an unresolved conflict that has not changed keeps the
        // dialog open.
        unresolved = unresolved || fresh[i].Kind == 1;
    }
    // Also covers the cases in which AddRow did not run, when rows were just removed or the set of
    // sources changed.
    if (changed || !same)
        UpdateSensorLists();
    // Reached when, for example, the missing sensor has been plugged in. No fresh record is of
    // Kind 1 then, and since each remaining row matches a fresh record, the list written back is
    // settled.
    if (!unresolved)
        FinishAndClose();
}

// Passes the request on to the coordinator and does nothing when there is none.
void OnScanForWirelessSystem()
{
    if (GMBLBrain* coordinator = GetMBLBrain(false))
        coordinator->AddOnlineSourceOrCheckForRemoteData(-1, kWirelessSystemType);
}
