// The coordinator's commands on one channel of a device source: the analog
// and digital outputs, sensor calibration and the drop-counter count.
#include "core/collection/GMBLBrain.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/collection/GMBLSource.h"
#include "core/devices/GMBLPRXSource.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/pageobjects/GUIConstant.h"
#include "core/pages/GPage.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sensors/SensorCatalogue.h"
#include "core/sources/GSourceServer.h"

namespace
{
// Every OSAssert here reports under this name together with a line number counted in the present
// source, so a report has to be looked up through this constant and the method name passed with
// it.
const char* const kMBLBrainOutputsFile = "GMBLBrain.cpp";
// Passed to CreateNewUIObject by FollowParameter, which expects the new object to be a GUIConstant
// and asserts when the cast fails.
const int kMsgInsertConstantControl = 227;
// Limit given to the lock attempt in GetDropCounterNumDrops. A poll that does not get the lock
// reports 0 drops and leaves the rows in place.
const int32_t kDropCountLockMilliseconds = 10;

// The 10 V voltage sensor put on an analog output's channel: "Voltage10V",
// or, in a sensor map without that name, its first analog 10 V input sensor.
cppstring TenVoltSensorName()
{
    const cppstring wanted = L"Voltage10V";
    SensorRecord record;
    // The wanted name goes first, so the catalogue is searched only when the sensor map has no
    // record for it.
    if (GetSensorRecordByName(wanted, &record))
        return wanted;
    const SensorCatalogue& catalogue = SensorCatalogue::Get();
    for (size_t i = 0; i < catalogue.Size(); ++i)
    {
        const SensorRecord entry = catalogue.CopyEntry(i);
        // All three tests must hold, and catalogue order decides between several fitting entries.
        if (entry.SensorType == kSensorTypeAnalog10V && entry.ChannelType == 0 && !entry.Unknown)
            return entry.IDName;
    }
    // Nothing fits: the caller still gets the wanted name to pass on, not an empty string.
    return wanted;
}

// The document parameter named by the key's text takes the value; a new one
// gets a parameter control on the current page.
void FollowParameter(GDocument* document, const wchar_t* nameKey, double value, double increment,
                     const wchar_t* unitsKey)
{
    cppstring name = GetStringByKey(nameKey);
    GUserParameter parameter;
    // An existing parameter takes only the new value and keeps its own increment and units. If it
    // has an increment of 0.1, the 0.5 passed in for a frequency is ignored; the passed increment
    // and units key serve only a new parameter.
    if (document->GetUserParameter(name, &parameter))
    {
        document->SetUserParameterValue(name, value, parameter.Increment, parameter.Units);
        return;
    }
    document->AddUserParameter(name, value, increment, GetStringByKey(unitsKey));
    GPage* page = document->GetCurrentPage();
    // The parameter has been added by now, so a missing page or a failed control leaves a usable
    // parameter without a control on the page.
    if (!OSAssert(page != nullptr, kMBLBrainOutputsFile, "UserAnalogOut", __LINE__))
        return;
    const uint32_t controlID = page->CreateNewUIObject(kMsgInsertConstantControl, nullptr);
    // The page returns an ID, not a pointer. The cast gives null both when the ID finds no object
    // and when the object is of another type, so one assertion covers both.
    auto* control = dynamic_cast<GUIConstant*>(FindObjectByID(controlID));
    if (!OSAssert(control != nullptr, kMBLBrainOutputsFile, "UserAnalogOut", __LINE__))
        return;
    // The control is tied to the parameter by name, which is why the same string is used for both.
    control->m_constantName = name;
}

// Every device source shows (or stops showing) its live values.
void SetLiveValueDisplay(GMBLBrain* coordinator, bool on)
{
    // The previous state of a source is not remembered: a call with true turns the display on for
    // each source found, whatever it was before the matching call with false.
    for (uint32_t id : coordinator->GetMBLSourceIDs(0))
        if (GMBLSource* source = coordinator->GetSourceByID(id, false))
            source->broadcastLiveValues = on;
}

// The unit on that channel of that device source, or null.
GMBLPRXSource* FindOutputUnit(GSourceServer* server, uint32_t sourceID, int32_t channelIndex)
{
    // A unit is identified by the pair of channel and device source, since the same channel number
    // can occur on several devices. The first match is taken.
    for (GStdObject* child : server->GetChildrenOfType(kStdTypeSourceMBLPRX))
    {
        auto* unit = dynamic_cast<GMBLPRXSource*>(child);
        if (unit != nullptr && unit->ChannelIndex == channelIndex && unit->DeviceSourceID == sourceID)
            return unit;
    }
    return nullptr;
}
}   // namespace

// --- Analog output ---------------------------------------------------------------------

void GMBLBrain::UserAnalogOut(uint32_t sourceID)
{
    // A source that is missing or has no analog output ends the command before the pause begins
    // and before a dialog is shown.
    GMBLSource* source = GetSourceByID(sourceID, true);
    if (!OSAssert(source != nullptr && source->SupportsAnalogOutput(), kMBLBrainOutputsFile, "UserAnalogOut", __LINE__))
        return;
    // The pause lasts until the method returns, so the dialog, a change of sensor and the new
    // output all happen under it.
    StStopMBLActivity pause;
    // The dialog works on this copy; cancelling it leaves the source's settings as they were.
    AnalogOutSettings settings = source->GetAnalogOutSettings();
    if (!OSAnalogOutDialog(&settings))
        return;

    const int32_t channel = source->GetAnalogOutputChannel();
    GMBLSensor* sensor = GetSensorForChannelIndex(sourceID, channel);
    // The question stands last in the chain, so it is not asked for waveform 0, for a channel
    // without a sensor or for one that already has a 10 V sensor. The settings are applied below
    // whatever the answer.
    if (settings.waveForm != 0 && sensor != nullptr && sensor->GetSensorType() != kSensorTypeAnalog10V &&
        YesNo(GetStringByKey(L"IDSX_ANALOG_OUT_ENABLE_WITH_NON_10V_SENSOR_WARNING")))
        ConnectSensorToChannel(sourceID, channel, TenVoltSensorName(), 0, false);

    // SetAnalogOutput takes no arguments, so the new settings have to be stored in the source
    // before it is called.
    source->SetAnalogOutSettings(settings);
    MessageToID(kStdTypeMainWindow, kMsgLiveValuesChanged, nullptr);
    source->SetAnalogOutput();
    // The settings are saved with the document.
    if (GDocument* modified = GetAppDocument())
        modified->SetModified(true);

    // Up to here the output is complete. What follows only mirrors the settings in document
    // parameters, and only when the dialog asked for it.
    if (!settings.createConstant)
        return;
    GDocument* document = GetAppDocument();
    if (!OSAssert(document != nullptr, kMBLBrainOutputsFile, "UserAnalogOut", __LINE__))
        return;
    // Waveform 1 gets an amplitude parameter alone; each other value, 0 included, gets amplitude
    // and frequency.
    FollowParameter(document, L"IDSX_AMPLITUDE_CONSTANT", settings.amplitude, 1.0, L"IDSX_AMPLITUDE_CONSTANT_UNITS");
    if (settings.waveForm != 1)
        FollowParameter(document, L"IDSX_FREQUENCY_CONSTANT", settings.frequency, 0.5,
                        L"IDSX_FREQUENCY_CONSTANT_UNITS");
}

// Hands the output settings of offline sources to sources that are connected. The first loop sorts
// the sources, the second gives each orphan the best target left. With orphans A and B, C on a 10
// V sensor and D with no sensor, A's settings go to C and B's to D. The orphans' own settings are
// not changed here.
void GMBLBrain::TransferAnalogOutputs()
{
    std::vector<GMBLSource*> orphans;
    // By the sensor on the output channel: a 10 V sensor, none, another.
    std::vector<GMBLSource*> choices[3];
    for (uint32_t id : GetMBLSourceIDs(0))
    {
        GMBLSource* source = GetSourceByID(id, false);
        if (source == nullptr || !source->SupportsAnalogOutput())
            continue;
        // Port type -1 is treated as offline, as in UserCalibrateSensor. Such a source is not a
        // target, and with waveform 0 it has nothing to hand over either.
        if (source->GetPortType() == -1)
        {
            if (source->GetAnalogOutSettings().waveForm != 0)
                orphans.push_back(source);
            continue;
        }
        GMBLSensor* sensor = GetSensorForChannelIndex(id, source->GetAnalogOutputChannel());
        // The index is also the rank: 0 for a 10 V sensor, 1 for an empty channel, 2 for another
        // sensor. The second loop relies on this order.
        const int choice = sensor == nullptr ? 1 : sensor->GetSensorType() == kSensorTypeAnalog10V ? 0 : 2;
        choices[choice].push_back(source);
    }

    bool lastChoiceAllowed = false;
    for (GMBLSource* orphan : orphans)
    {
        // The search starts again at the best list for each orphan and stops at the first that
        // still has a target; 3 means that none is left.
        int list = 0;
        while (list < 3 && choices[list].empty())
            ++list;
        if (list == 3)
            continue;
        // The question comes up at most once per call, when the first orphan has to use the last
        // list. A true answer ends the whole transfer, but targets served before it keep their new
        // settings.
        if (list == 2 && !lastChoiceAllowed)
        {
            if (YesNo(GetStringByKey(L"IDSX_ANALOG_OUT_NON_10V_SENSOR_PLUGIN_WARNING")))
                return;
            lastChoiceAllowed = true;
        }
        GMBLSource* target = choices[list].front();
        // A target leaves its list as soon as it is chosen, so two orphans cannot be given the
        // same one.
        choices[list].erase(choices[list].begin());
        target->SetAnalogOutSettings(orphan->GetAnalogOutSettings());
        target->SetAnalogOutput();
    }
}

// --- Digital output control unit ---------------------------------------------------------

void GMBLBrain::UserDigitalOut(uint32_t sourceID, int32_t channelIndex)
{
    StStopMBLActivity pause;
    GSourceServer* server = GetAppSourceServer();
    if (!OSAssert(server != nullptr, kMBLBrainOutputsFile, "UserDigitalOut", __LINE__))
        return;
    GMBLPRXSource* unit = FindOutputUnit(server, sourceID, channelIndex);
    // A channel without a unit starts the dialog from a default record. With a unit, the dialog
    // edits a copy, and cancelling changes nothing.
    GMBLPRXSourceRecord record = unit != nullptr ? unit->GetRecord() : GMBLPRXSourceRecord();
    if (!OSDigitalOutDialog(&record))
        return;
    // The output unit's set-up is saved with the document.
    if (GDocument* document = GetAppDocument())
        document->SetModified(true);

    // Set after the dialog, so the record belongs to the channel the command was called for,
    // whatever the dialog left in this field.
    record.channelIndex = channelIndex;
    // The unit is taken off its old driver while unit->ObjectID still names it, before SetRecord
    // stores the new choice. Going from driver 12 to driver 15, it is removed from 12 here and
    // added to 15 below. This also runs when the rule is turned off.
    if (unit != nullptr)
        if (GStdObject* driver = FindObjectByID(unit->ObjectID))
            driver->RemoveBroadcastTo(unit->GetID());
    if (record.enabled)
    {
        if (unit == nullptr)
        {
            // NewMBLSource returns an ID, so the unit is looked up and its type checked before it
            // is filled in.
            unit = dynamic_cast<GMBLPRXSource*>(FindObjectByID(server->NewMBLSource(kStdTypeSourceMBLPRX, nullptr)));
            if (!OSAssert(unit != nullptr, kMBLBrainOutputsFile, "UserDigitalOut", __LINE__))
                return;
        }
        // The device source and the channel in the record are the pair FindOutputUnit looks for,
        // so the next call for this channel finds this unit instead of making another.
        unit->DeviceSourceID = sourceID;
        unit->SetRecord(record);
        unit->ForceSend = true;
        // An object ID that finds nothing leaves the unit stored but without a driver that
        // broadcasts to it.
        if (GStdObject* driver = FindObjectByID(record.objectID))
            driver->AddBroadcastTo(unit->GetID());
    }
    else if (unit != nullptr)
    {
        // The rule turned off leaves no line on.
        if (unit->LinesOn)
            if (GMBLSource* device = GetSourceByID(unit->DeviceSourceID, false))
                device->ClearPRXLineConfiguration(unit->ChannelIndex);
        // Deleted last, because clearing the lines still reads the unit's device and channel. The
        // unit's record goes with it, so the next dialog for this channel starts from the
        // defaults.
        server->DeleteChildByID(unit->GetID());
    }
}

// --- Calibration ---------------------------------------------------------------------------

void GMBLBrain::UserCalibrateSensor(uint32_t sourceID, int32_t channelIndex, bool showInformation, int32_t page)
{
    GDocument* document = GetAppDocument();
    if (!OSAssert(document != nullptr, kMBLBrainOutputsFile, "UserCalibrateSensor", __LINE__))
        return;
    StStopMBLActivity pause;
    GMBLSensor* sensor = GetSensorForChannelIndex(sourceID, channelIndex);
    if (!OSAssert(sensor != nullptr, kMBLBrainOutputsFile, "UserCalibrateSensor", __LINE__))
        return;
    // A missing source is allowed here and counts as offline below; a missing sensor is not.
    GMBLSource* source = GetSourceByID(sourceID, false);

    SCalibrateDlgOptions request;
    request.sensor = sensor;
    request.autoID = sensor->GetSensorAutoID();
    // An auto ID below 1 lets each entry through. Otherwise an entry must have ID value 0 or the
    // sensor's own: with auto ID 5, entries with 0 and 5 are offered and one with 7 is left out.
    for (const CalibrationRecord& entry : sensor->GetCalibrationList())
        if (request.autoID < 1 || entry.IDValue == 0 || entry.IDValue == request.autoID)
            request.calibrations.push_back(entry);
    // The last entry of the present calibration's ID name.
    if (sensor->calibration != nullptr)
    {
        // The index refers to the filtered list in the request, not to the sensor's own list. If
        // the sensor has entries 7, 0 and 5 and the filter drops 7, entry 5 has index 1.
        const cppstring current = sensor->GetCalibrationIDName();
        for (size_t i = 0; i < request.calibrations.size(); ++i)
            if (request.calibrations[i].IDName == current)
                request.currentCalibration = int32_t(i);
    }
    const bool offline = source == nullptr || source->GetPortType() == -1;
    // The information request wins over the page passed in. Otherwise page 1 becomes 2 for an
    // offline source, and other pages are taken as they are.
    request.initialPage = showInformation ? 0 : page == 1 && offline ? 2 : page;
    // The request starts with the sensor's present bytes, so a later difference between the two
    // means that the dialog edited the record.
    request.ddsRecord = sensor->smartRecord;
    request.storage = sensor->calibrationStorage;

    // Turned on again after the dialog whether it was confirmed or not. A return added between the
    // two calls would leave the display off.
    SetLiveValueDisplay(this, false);
    const bool confirmed = OSCalibrateDialog(&request);
    // For an output sensor the dialog's result is dropped, even when it was confirmed.
    if (confirmed && !sensor->IsOutput())
        ApplyCalibrateDialogRecord(request);
    SetLiveValueDisplay(this, true);
    PostAsyncMessageToID(kStdTypeAppBrain, kMsgMainWindowNotice, kMBLBrainOutputsFile, "UserCalibrateSensor", __LINE__);
}

// Applies a confirmed dialog in a fixed order: the sensor's memory, its calibration list and
// current calibration, the other sensors, and last the storage place. Each part that runs marks
// the document modified.
void GMBLBrain::ApplyCalibrateDialogRecord(const SCalibrateDlgOptions& request)
{
    GDocument* document = GetAppDocument();
    GMBLSensor* sensor = request.sensor;
    if (!OSAssert(document != nullptr && sensor != nullptr, kMBLBrainOutputsFile, "ApplyCalibrateDialogRecord", __LINE__))
        return;
    // The two vectors are read in step by one index. Their sizes are checked before the first
    // change, so a mismatch leaves the sensors untouched.
    if (!OSAssert(request.otherSensors.size() == request.otherCalibrations.size(), kMBLBrainOutputsFile,
                  "ApplyCalibrateDialogRecord", __LINE__))
        return;
    // NaN stands for a limit that is not known, when the sensor has no calibration to take limits
    // from.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The units and legal limits are read before the memory write and the new calibration can
    // replace them. PostCalibrationUnitConversion needs the old ones.
    const cppstring units = sensor->GetUnits();
    CalibrationRecord before;
    const bool hadCalibration = sensor->GetCalibrationRecord(&before);
    const double legalMin = hadCalibration ? before.LegalMin : nan;
    const double legalMax = hadCalibration ? before.LegalMax : nan;

    const bool recordChanged =
        std::memcmp(request.ddsRecord.Bytes(), sensor->smartRecord.Bytes(), DDSRecord::kSize) != 0;
    // The chain asks, writes and reads back in that order and stops at the first failure, so
    // nothing is written without the confirmation. The write and the read report success as 0, the
    // confirmation as true.
    if (recordChanged)
    {
        // A refused or failed write applies nothing at all; the record read
        // back must carry the checksum the write gave it.
        if (!sensor->ConfirmBurnSensorMemory(request.ddsRecord, request.factoryDefaultsWritten) ||
            sensor->WriteDDSRecordToSensor(request.ddsRecord, request.factoryDefaultsWritten, true) != 0 ||
            sensor->ReadDDSMemory(false, true) != 0)
            return;
        document->SetModified(true);
    }
    // A calibration of the dialog's own is no longer the sensor map's.
    auto take = [](GMBLSensor* target, CalibrationRecord entry, bool isNew) {
        // The entry is a copy, so changing its storage place leaves the request as it was. An
        // entry taken only because the sensor's memory changed keeps its place.
        if (isNew && entry.StorageLocation == kCalibrationSensorMap)
            entry.StorageLocation = kCalibrationUnsaved;
        target->ChangeCalibration(entry, true, true);
        // The sensor's own storage mark is looked at after ChangeCalibration, so it is the state
        // after the change that counts.
        if (isNew && target->calibrationStorage == kCalibrationSensorMap)
            target->calibrationStorage = kCalibrationUnsaved;
    };
    if (recordChanged || request.calibrationChanged)
    {
        sensor->SetCalibrationList(request.calibrations);
        // An index outside the list means that no calibration is taken, although the list itself
        // has been replaced.
        const int32_t index = request.currentCalibration;
        if (index >= 0 && size_t(index) < request.calibrations.size())
            take(sensor, request.calibrations[size_t(index)], request.calibrationChanged);
        // A new calibration drops the earlier choice of unit conversion. This comes before the
        // conversion call, which is given the former units and limits; a change of the sensor's
        // memory alone keeps the index.
        if (request.calibrationChanged)
            sensor->sensorRecord.UnitConversionIndex = -1;
        sensor->PostCalibrationUnitConversion(units, legalMin, legalMax);
        if (request.calibrationChanged)
            ShowCalibrationRangeOnGraphs(sensor);
        document->SetModified(true);
    }
    // The other sensors' calibrations count as new, and unlike the main sensor they are not
    // converted back to their former units. A null entry is passed over and the rest still apply.
    for (size_t i = 0; i < request.otherSensors.size(); ++i)
    {
        GMBLSensor* other = request.otherSensors[i];
        if (!OSAssert(other != nullptr, kMBLBrainOutputsFile, "ApplyCalibrateDialogRecord", __LINE__))
            continue;
        take(other, request.otherCalibrations[i], true);
        other->sensorRecord.UnitConversionIndex = -1;
        ShowCalibrationRangeOnGraphs(other);
        document->SetModified(true);
    }
    // Comes last so that the place chosen in the dialog wins over the unsaved mark that the steps
    // above may have set.
    if (request.storageChanged)
    {
        sensor->calibrationStorage = request.storage;
        // Sent after the assignment, so that a receiver looking at the sensor finds the new
        // storage place.
        MessageToID(kStdTypeMBLBrain, kMsgCalibrationStored, sensor);
        document->SetModified(true);
    }
}

// --- Drop counter --------------------------------------------------------------------------

void GMBLBrain::DoDropCounterCalibration(uint32_t sourceID, int32_t channelIndex)
{
    GMBLSensor* sensor = GetSensorForChannelIndex(sourceID, channelIndex);
    if (!OSAssert(sensor != nullptr, kMBLBrainOutputsFile, "DoDropCounterCalibration", __LINE__))
        return;
    const std::vector<double> coefficients = sensor->GetCalibrationCoefficients();
    SCalibrateDropCounterDlgOptions options;
    // The dialog starts from the second coefficient; with fewer than two there is none, and it
    // starts from 0.
    options.dropsPerUnit = coefficients.size() > 1 ? coefficients[1] : 0.0;
    options.source = GetSourceByID(sourceID, false);
    options.channel = channelIndex;
    if (OSCalibrateDropCounterDialog(&options))
    {
        cppstring message;
        // A single point is enough here: the dialog's drops per unit paired with 1.0, for example
        // 28 drops with one unit.
        sensor->CalibrateToPoints({CalibrationPoint{options.dropsPerUnit, 1.0}}, &message);
    }
    // Runs after a cancelled dialog too, since a count may still be going. Without one it returns
    // at once.
    StopDropCounterCalibration();
}

void GMBLBrain::StartDropCounterCalibration(uint32_t sourceID, int32_t channelIndex)
{
    GMBLSource* source = GetSourceByID(sourceID, true);
    // The dialog disables its start while a count runs.
    if (!OSAssert(source != nullptr && !fDropCounterCalibrating, kMBLBrainOutputsFile, "StartDropCounterCalibration", __LINE__))
        return;
    // The mode is saved and changed before the handler is made, so the handler is created with the
    // record in digital-event mode. StopDropCounterCalibration puts the saved mode back.
    fDropCounterSavedMode = fCollectionRecord.UserCollectMode;
    fCollectionRecord.UserCollectMode = kCollectModeDigitalEvents;
    source->MBLCreateCollectHandler();
    GMBLCollectHandler* handler = source->GetCollectHandler();
    if (!OSAssert(handler != nullptr, kMBLBrainOutputsFile, "StartDropCounterCalibration", __LINE__))
    {
        // Nothing else has been set yet, so restoring the mode undoes the start. The value -1
        // means that no mode is saved.
        fCollectionRecord.UserCollectMode = fDropCounterSavedMode;
        fDropCounterSavedMode = -1;
        return;
    }
    fDropCounterChannel = channelIndex;
    fDropCounterSourceID = sourceID;
    // The flags are set once the handler is known to exist and before it starts, so a failed start
    // leaves nothing for the stop method to undo.
    fCollecting = true;
    fDropCounterCalibrating = true;
    handler->PrepareForStart();
    handler->StartCollection();
}

// Returns the drops since the previous successful call, not a total, because the rows are cleared
// after counting. Three drops and then two more give 3 and then 2, and the caller has to add them
// up.
int32_t GMBLBrain::GetDropCounterNumDrops()
{
    GMBLSource* source = GetSourceByID(fDropCounterSourceID, false);
    GMBLCollectHandler* handler = source != nullptr ? source->GetCollectHandler() : nullptr;
    if (!OSAssert(handler != nullptr, kMBLBrainOutputsFile, "GetDropCounterNumDrops", __LINE__))
        return 0;
    // Not taken now: counted at the next call.
    if (!handler->LockSharedData(kDropCountLockMilliseconds))
        return 0;
    const std::vector<SharedDataElement>& lists = handler->SharedData();
    // Each drop's row adds a value to every list it fills (the time list
    // too, where the handler keeps one).
    size_t rows = 0;
    // The longest list is taken, not the sum: two lists of four values each are four drops, not
    // eight.
    for (const SharedDataElement& list : lists)
        rows = std::max(rows, list.Values.size());
    const int32_t drops = int32_t(std::min<size_t>(rows, size_t(std::numeric_limits<int32_t>::max())));
    // Counted and cleared under one lock, so a drop that arrives in between cannot be thrown away
    // uncounted.
    handler->ClearSharedData();
    handler->UnlockSharedData();
    return drops;
}

// Undoes StartDropCounterCalibration in order: stop the source, restore the mode, clear the
// collecting flag, then make a fresh handler. Without a running count it does nothing.
void GMBLBrain::StopDropCounterCalibration()
{
    if (!fDropCounterCalibrating)
        return;
    // The source may be gone by now. The coordinator's own state is restored all the same, and
    // only the steps on the source are left out.
    GMBLSource* source = GetSourceByID(fDropCounterSourceID, false);
    if (source != nullptr)
        source->MBLStopCollection();
    fDropCounterCalibrating = false;
    if (OSAssert(fDropCounterSavedMode >= 0, kMBLBrainOutputsFile, "StopDropCounterCalibration", __LINE__))
        fCollectionRecord.UserCollectMode = fDropCounterSavedMode;
    fDropCounterSavedMode = -1;
    // Cleared first: the counting handler's end must not stop a collection.
    fCollecting = false;
    if (source != nullptr)
    {
        // Made after the mode is restored, so that the handler for counting is replaced by one for
        // the user's mode.
        source->MBLCreateCollectHandler();
        OSAssert(source->GetCollectHandler() != nullptr, kMBLBrainOutputsFile, "StopDropCounterCalibration", __LINE__);
    }
    // The readouts the count stopped go on.
    if (fLiveReadoutsEnabled)
        AreLiveReadoutsEnabled();
}
