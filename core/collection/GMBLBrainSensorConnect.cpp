// Putting a sensor of the sensor map on a channel of a device source, and
// the offline sources the user adds.
#include "core/collection/GMBLBrain.h"

#include <memory>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLSource.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sources/GSourceServer.h"

namespace
{
// Buttons of the range question.
enum
{
    // These values are positions in the button list handed to CustomMessageBox, so they must keep
    // the order in which the range question builds that list.
    kRangeButtonOK = 0,
    kRangeButtonUseSensorSetting = 1
};

// The name of a range of the record: its switch label, else the number.
cppstring RangeName(const SensorRecord& record, int32_t autoID)
{
    // Labels are counted from BaseID: with a BaseID of 20, auto-ID 22 gives index 2, the third
    // label. An ID below the base, past the last label or with an empty label falls through to the
    // plain number, so the question can still name the range.
    const int32_t index = autoID - record.BaseID;
    if (index >= 0 && size_t(index) < record.SwitchLabels.size() && !record.SwitchLabels[size_t(index)].empty())
        return record.SwitchLabels[size_t(index)];
    return std::to_wstring(autoID);
}

// The channel's auto-ID value as the source reads it now.
int32_t ReadChannelAutoID(GMBLSource* source, int32_t channel, int32_t former)
{
    // The former value goes in with the request, so a source that leaves the field alone hands
    // back what the caller already had.
    AutoIDValue value;
    value.channel = channel;
    value.autoID = former;
    source->AutoIDOneChannel(&value);
    return value.autoID;
}

// An unknown sensor counts as well, so the attempt to read its memory is made before it is treated
// as having no calibration of its own.
bool ReadsSmartMemory(const SensorRecord& record) { return record.DDS || record.Unknown; }

}   // namespace

// Settles first what happens to a sensor already on the channel (kept, replaced, or the same
// sensor on a new range), then builds and inserts the new one if needed, and ends with the setup
// of source, columns and collection settings that both paths share. Callers pass an autoID of 0
// when no range is known, and keepColumns when the new sensor is to take over the old one's column
// entries.
void GMBLBrain::ConnectSensorToChannel(uint32_t sourceID, int32_t channel, const cppstring& sensorIDName,
                                       int32_t autoID, bool keepColumns)
{
    // A running collection must not have its sensors exchanged, and an empty name selects nothing.
    if (fCollecting || sensorIDName.empty())
        return;
    GMBLSource* source = GetSourceByID(sourceID, true);
    if (source == nullptr)
        return;

    if (!IsSensorSupportedOnChannel(sensorIDName, uint32_t(source->GetStdType())))
    {
        // Told once for a sensor on a channel; the connection is refused.
        if (sourceID == fRefusedSourceID && channel == fRefusedChannel && sensorIDName == fRefusedSensorIDName)
            return;
        cppstring text = GetStringByKey(L"IDSX_SENSOR_NOT_SUPPORTED");
        text = ReplaceAll(text, GetStringByKey(L"IDSX_SENSOR_NOT_SUPPORTED_SENSOR"), GetSensorDisplayName(sensorIDName));
        text = ReplaceAll(text, GetStringByKey(L"IDSX_SENSOR_NOT_SUPPORTED_SOURCE"),
                          source->GetSourceDescription(false));
        // Only the latest refusal is remembered, so refusing another sensor or channel in between
        // makes the first one be told again. It is stored before the box opens, so the same
        // attempt arriving while the box is up returns silently.
        fRefusedSourceID = sourceID;
        fRefusedChannel = channel;
        fRefusedSensorIDName = sensorIDName;
        MessageBox(text);
        return;
    }

    SensorRecord record;
    GetSensorRecordByName(sensorIDName, &record);
    // The question arises only when the channel shares the analog output, a wave form is set and
    // the sensor is of another type than the 10 V one. The answer decides only about the output:
    // after a no the wave form stays and the sensor is connected all the same.
    if (source->ChannelSharesAnalogOutput(channel) && source->GetAnalogOutSettings().waveForm != 0 &&
        record.SensorType != kSensorTypeAnalog10V)
    {
        if (YesNo(GetStringByKey(L"IDSX_ANALOG_OUT_NON_10V_SENSOR_PLUGIN_WARNING")))
        {
            GMBLSource::AnalogOutSettings settings = source->GetAnalogOutSettings();
            settings.waveForm = 0;
            source->SetAnalogOutSettings(settings);
        }
    }

    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = GetAppDocument();
    // Taken before anything is changed and put back at the end, so that connecting a sensor does
    // not by itself mark the document as modified.
    const bool wasModified = document != nullptr && document->IsModified();
    StStopMBLActivity pause;
    // A copy of the replaced sensor's first column, when the columns go over.
    std::unique_ptr<GColumn> preserved;

    GMBLSensor* old = GetSensorForChannelIndex(sourceID, channel);
    // An empty channel leaves these as they are. Another sensor sets replace alone; a new range of
    // the same sensor sets replace and clears newSensor; the same sensor on the same range sets
    // keepExisting, which skips the whole building block below.
    bool replace = false;
    bool newSensor = true;
    bool keepExisting = false;
    if (old != nullptr)
    {
        // An unknown sensor is replaced even by one of the same name, since its name does not tell
        // what is really plugged in.
        if (old->sensorRecord.Unknown || old->sensorRecord.IDName != sensorIDName)
            replace = true;
        else
        {
            CalibrationRecord oldCalibration;
            const bool hasCalibration = old->GetCalibrationRecord(&oldCalibration);
            const int32_t oldID = hasCalibration ? oldCalibration.IDValue : -1;
            // The question needs two ranges to compare. With an old ID of 21, an autoID of 22
            // asks, while 21 again, or 0 for no range known, keeps the sensor. An old calibration
            // without an ID of its own (-1) keeps it too.
            if (!hasCalibration || autoID < 20 || autoID == oldID || oldID == -1)
                keepExisting = true;
            else
            {
                // The same sensor with another range chosen on its switch.
                cppstring text = GetStringByKey(L"IDSX_SENSOR_RANGE_CONFLICT");
                text = ReplaceAll(text, GetStringByKey(L"IDSX_SENSOR_RANGE_SENSOR_SUB"), record.LocalName);
                text = ReplaceAll(text, GetStringByKey(L"IDSX_SENSOR_RANGE_SOURCE_SUB"),
                                  GetChannelPlaceText(source, channel));
                text = ReplaceAll(text, GetStringByKey(L"IDSX_SENSOR_RANGE_NEWRANGE_SUB"),
                                  L"\"" + RangeName(record, autoID) + L"\"");
                text = ReplaceAll(text, GetStringByKey(L"IDSX_SENSOR_RANGE_OLDRANGE_SUB"),
                                  L"\"" + RangeName(record, oldID) + L"\"");
                const std::vector<cppstring> buttons = {GetStringByKey(L"IDSX_OK"),
                                                        GetStringByKey(L"IDSX_USE_SENSOR_SETTING")};
                while (true)
                {
                    const int answer = CustomMessageBox(GetStringByKey(L"IDSX_CHANGE_SENSOR_SETTING"), text, buttons);
                    if (answer == kRangeButtonOK)
                    {
                        // Closed only once the switch is back on the old range.
                        if (ReadChannelAutoID(source, channel, autoID) == oldID)
                        {
                            keepExisting = true;
                            break;
                        }
                        // The switch is still on another range, so the same question comes up
                        // again.
                        continue;
                    }
                    // The sensor's setting (also when the box was closed
                    // without a button, which would otherwise ask forever).
                    autoID = ReadChannelAutoID(source, channel, autoID);
                    CalibrationRecord newCalibration;
                    // The new range is looked up in the old units, so that the old and new limits
                    // sent to the column can be compared directly.
                    if (record.FindCalibration(&newCalibration, autoID, oldCalibration.Units, -1, -1))
                    {
                        GDataSet* latest = GetLatestDataSetPtr();
                        const uint32_t columnID = GetColumnIDForChannel(sourceID, channel);
                        GColumn* column = latest != nullptr ? latest->GetColumn(columnID) : nullptr;
                        if (column != nullptr)
                        {
                            // Lives on the stack, so receivers must copy what they need during the
                            // broadcast. It is sent now because the old sensor, and perhaps its
                            // column, is removed further down.
                            SensorRangeChangeRecord change;
                            change.oldMin = oldCalibration.YMin;
                            change.oldMax = oldCalibration.YMax;
                            change.newMin = newCalibration.YMin;
                            change.newMax = newCalibration.YMax;
                            change.columnID = int32_t(columnID);
                            column->Broadcast(kMsgSensorRangeChanged, &change);
                        }
                    }
                    replace = true;
                    newSensor = false;
                    break;
                }
            }
        }
    }

    // The same device come back with the same sensor: its columns as it
    // left them, shown where they were.
    DepartedSensor departed;
    // TakeDepartedSensor stands last in the chain so that it is called only when its result will
    // be used: on an empty channel, with no columns handed over and no document loading.
    const bool cameBack = old == nullptr && !keepColumns && !documentLoading &&
                          TakeDepartedSensor(source, channel, sensorIDName, &departed);

    // Says that the smart memory is still unread when the shared part at the end is reached. That
    // remains so only while a document loads; otherwise the building block reads it and clears the
    // flag.
    bool memoryToRead = false;
    if (!keepExisting)
    {
        cppstring oldUnits;
        cppstring oldPrettyUnits;
        cppstring oldIDName;
        int32_t oldConversion = -1;
        bool oldReverse = false;
        std::vector<ColumnEntry> columnList;
        if (replace)
        {
            if (keepColumns)
            {
                // Entries and first column are copied out here because the removal below ends the
                // old sensor, and the column may go or change with it.
                columnList = old->columns;
                const std::vector<uint32_t> ids = old->GetColumnIDs();
                GDataSet* latest = GetLatestDataSetPtr();
                GColumn* first = !ids.empty() && latest != nullptr ? latest->GetColumn(ids.front()) : nullptr;
                if (first != nullptr)
                {
                    preserved = std::make_unique<GColumn>(nullptr);
                    preserved->Copy(first);
                }
            }
            // All that the new sensor inherits has to be read before RemoveSensorFromChannel; the
            // old pointer must not be used after it.
            oldUnits = old->GetCalibrationUnits();
            oldPrettyUnits = old->GetCalibrationPrettyUnits();
            oldConversion = old->sensorRecord.UnitConversionIndex;
            oldReverse = old->reverse;
            oldIDName = old->sensorRecord.IDName;
            const bool sameFamily = record.SensorFamily == old->sensorRecord.SensorFamily;
            // Columns that go over to the new sensor stay, empty or not.
            RemoveSensorFromChannel(sourceID, channel, false, sameFamily || keepColumns);
            old = nullptr;
        }

        CalibrationRecord calibration = record.GetDefaultCalibration(autoID);
        calibration.DDSIndex = -1;
        calibration.StorageLocation = record.DDS ? kCalibrationSmartSensor : kCalibrationSensorMap;
        auto* sensor = new GMBLSensor(record, sourceID, channel, calibration);
        if (replace)
        {
            // Asks the new sensor for the calibration closest to the old units, so that graphs and
            // columns go on in the units the user had chosen where the sensor offers them.
            CalibrationRecord request;
            request.Units = oldUnits;
            request.PrettyUnits = oldPrettyUnits;
            request.IDValue = calibration.IDValue;
            request.DDSIndex = -1;
            request.StorageLocation = kCalibrationSmartSensor;
            sensor->SetBestMatchingCalibration(request, false);
            sensor->sensorRecord.UnitConversionIndex = oldConversion;
            sensor->reverse = oldReverse;
            CalibrationRecord now;
            // Reached when the new sensor cannot show the old units, say kPa after a sensor in N.
            // The values in the latest run would then be read in the wrong units, so the run is
            // stored first and only then cleared.
            if (sensor->GetCalibrationRecord(&now) && now.Units != oldUnits && LatestDataSetHasData(false))
            {
                // The run in the old units is kept as a stored run.
                StoreLatestRun(false);
                ClearLatestDataSet(true);
                if (brain != nullptr)
                    brain->ClearUndoHistory();
            }
        }
        else
        {
            // Only a sensor on a channel that was empty gets these from its record; on a
            // replacement they stay as the constructor left them.
            sensor->useSmartUnits = ReadsSmartMemory(record);
            sensor->applySmartCalibration = ReadsSmartMemory(record);
        }
        if (cameBack)
        {
            // The units it showed its columns in.
            CalibrationRecord request;
            request.Units = departed.units;
            request.PrettyUnits = departed.prettyUnits;
            request.IDValue = calibration.IDValue;
            request.DDSIndex = -1;
            request.StorageLocation = calibration.StorageLocation;
            sensor->SetBestMatchingCalibration(request, false);
            sensor->sensorRecord.UnitConversionIndex = departed.unitConversion;
            sensor->reverse = departed.reverse;
        }
        InsertSensor(sensor);
        // When nothing was replaced the list is empty, and the sensor starts without entries.
        // keepColumns and cameBack cannot both be true, so the order of the two branches does not
        // matter.
        if (keepColumns)
            sensor->SetColumnEntries(columnList);
        else if (cameBack)
        {
            std::vector<ColumnEntry> entries;
            for (const auto& [columnID, matchTag] : departed.columns)
                entries.push_back(ColumnEntry{columnID, matchTag});
            sensor->SetColumnEntries(entries);
        }
        memoryToRead = true;

        // While a document loads, no columns are added and the collection settings are left alone;
        // the memory is read later, after SetupSensor.
        if (!documentLoading)
        {
            if (autoID > 0 && ReadsSmartMemory(record) && source->GetDevice() != nullptr)
                sensor->ReadDDSMemory(true);
            // Still unknown after the memory was read: the calibration is chosen by the units of
            // the preserved column, or by empty units when there is none.
            if (record.Unknown && sensor->GetCalibrationIDName() == kUnknownAnalogIDName)
            {
                CalibrationRecord request;
                request.Units = preserved != nullptr ? preserved->GetUnits() : cppstring();
                request.IDValue = calibration.IDValue;
                request.DDSIndex = -1;
                request.StorageLocation = kCalibrationSmartSensor;
                sensor->SetBestMatchingCalibration(request, false);
            }
            // True for a channel that was empty. After a replacement it is true only if the old
            // sensor is found in the map and belongs to another family; an old sensor missing from
            // the map counts as unchanged.
            bool familyChanged = true;
            if (replace)
            {
                SensorRecord oldRecord;
                familyChanged = GetSensorRecordByName(oldIDName, &oldRecord) &&
                                oldRecord.SensorFamily != record.SensorFamily;
            }
            // A sensor come back keeps the place of its columns, and the
            // primary columns it left are there still: nothing moves.
            AddColumnsForSensor(sensor, familyChanged && !cameBack, keepColumns, newSensor && !cameBack);
            if (record.ShowZeroButton)
                MessageToID(kStdTypeDocument, kMsgZeroButtonOn, nullptr);
            // These settings move one way only: a sensor that cannot sample at time zero switches
            // that off, and one that needs oversampling switches it on, but a later sensor without
            // such a need does not switch them back.
            if (!record.SampleAtTimeZeroSupported)
                fCollectionRecord.SampleAtZero = false;
            if (record.Oversample)
                fCollectionRecord.Oversampling = true;
            memoryToRead = false;
        }

        // The first column takes the preserved cells and presentation back
        // when it holds the same units.
        GDataSet* latest = GetLatestDataSetPtr();
        // Asked for again here, since the columns may only just have been added for the sensor.
        const std::vector<uint32_t> ids = sensor->GetColumnIDs();
        GColumn* first = latest != nullptr && !ids.empty() ? latest->GetColumn(ids.front()) : nullptr;
        // The cells are bare numbers, so they may go back only under the same units: a 25 recorded
        // in °C would be wrong in a column of °F.
        if (first != nullptr && preserved != nullptr && first->GetUnits() == preserved->GetUnits())
        {
            first->SetCells(preserved->GetCells());
            first->SetName(latest->MakeUniqueChildName(preserved->GetName(), first->GetName()), true);
            first->SetShortName(preserved->GetShortName());
            first->SetUnits(preserved->GetUnits());
            first->SetColor(preserved->GetColor());
        }
        if (reactToSensorSetupChanges)
            SensorSetupHasChanged(true);
    }

    // Looked up afresh because this part serves both the sensor that was kept and the one just
    // inserted.
    GMBLSensor* sensor = GetSensorForChannelIndex(sourceID, channel);
    if (!OSAssert(sensor != nullptr, "GMBLBrain", "ConnectSensorToChannel", __LINE__))
        return;
    source->SetupSensor(sensor);
    // Covers the two cases in which the building block did not read the memory: a sensor that was
    // kept, and one connected while a document loads.
    if ((memoryToRead || keepExisting) && autoID > 0 && ReadsSmartMemory(sensor->sensorRecord) &&
        source->GetDevice() != nullptr)
        sensor->ReadDDSMemory(true);
    sensor->autoIDValue = autoID;
    if (GDataSet* latest = GetLatestDataSetPtr())
    {
        const std::vector<uint32_t> ids = sensor->GetColumnIDs();
        if (GColumn* first = !ids.empty() ? latest->GetColumn(ids.front()) : nullptr)
            first->SetDataSourceID(sourceID);
    }
    source->CalibrationChanged();
    if (columnsMayBeRearranged && sensor->sensorRecord.IDName != L"OO_FULL")
        SetTimeAxisForGraphs();
    // Comes after the check of SampleAtTimeZeroSupported, so for this sensor the setting ends up
    // on whatever its record said there.
    if (sensor->sensorRecord.IDName == L"RM")
        fCollectionRecord.SampleAtZero = true;
    if (sensor->sensorRecord.IsDigitalSensor())
    {
        fCollectionRecord.EWEAverageData = false;
        fCollectionRecord.SEAverageData = false;
    }
    // The sensor kept on its channel, or come back to its own columns, adds
    // nothing to the run.
    if (GDataSet* latest = GetLatestDataSetPtr();
        latest != nullptr && !latest->IsEmpty() && !keepExisting && !cameBack)
        sensorAddedToFilledLatestSet = true;
    if (document != nullptr)
        document->SetModified(wasModified);
}

uint32_t GMBLBrain::AddOfflineSource(int sourceType)
{
    // Created with an empty port reference, as no device stands behind the source. The result is
    // the new source's ID, or 0 when it could not be created.
    const uint32_t id = CreateMBLSource(sourceType, GPortRef());
    GMBLSource* source = GetSourceByID(id, false);
    if (source == nullptr)
        return 0;
    const cppstring builtIn = source->GetBuiltInSensorName();
    if (GDocument* document = GetAppDocument())
        document->SetModified(true);
    // A built-in sensor goes on channel 1 with an autoID of 0, so neither the range question nor a
    // memory read can follow. ConnectSensorToChannel restores the modified state it finds, so the
    // mark set just before survives the call.
    if (!builtIn.empty())
        ConnectSensorToChannel(id, 1, builtIn, 0, false);
    // The new source is already counted, so a size of 1 means it is the only one; with others
    // present the collect mode is left as it is.
    if (sourceType == kStdTypeSourceMBLSpectrometer && GetMBLSourceIDs(0).size() == 1)
        fCollectionRecord.UserCollectMode = kCollectModeFullSpectrum;
    MessageToAppBrain(kMsgMainWindowNotice, nullptr);
    return id;
}

cppstring GMBLBrain::GetChannelPlaceText(GMBLSource* source, int32_t channel)
{
    const cppstring description = source->GetSourceDescription(false);
    const cppstring channelName = source->GetChannelDisplayName(channel);
    // A channel without a name of its own is described by its source alone.
    if (channelName.empty())
        return description;
    cppstring text = GetStringByKey(L"IDSX_CHANNEL_SOURCE");
    text = ReplaceAll(text, GetStringByKey(L"IDSX_CHANNEL_SOURCE_CHANNEL"), channelName);
    // The description is put in last, so its own text is not searched for the channel placeholder.
    return ReplaceAll(text, GetStringByKey(L"IDSX_CHANNEL_SOURCE_SOURCE"), description);
}
