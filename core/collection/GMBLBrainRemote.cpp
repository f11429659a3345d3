// Logged data: offering it, retrieving it from the sources and turning the
// runs into data sets or the delivered document.
#include "core/collection/GMBLBrain.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <locale>
#include <memory>
#include <sstream>

#include "core/app/GApplicationBrain.h"
#include "core/app/GApplicationBrainGraphing.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLSource.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/math/GExpressionParser.h"
#include "core/math/GTreeNode.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/resources/GPreferences.h"

namespace
{
void AddNameOnce(std::vector<cppstring>* names, const cppstring& name)
{
    // The order of first appearance is kept, so the names read in the order of the sources.
    if (std::find(names->begin(), names->end(), name) == names->end())
        names->push_back(name);
}

// The key's text with the placeholder replaced by the names joined with ", ";
// empty without names.
cppstring TextWithNames(const wchar_t* key, const wchar_t* placeholderKey, const std::vector<cppstring>& names)
{
    if (names.empty())
        return cppstring();
    return ReplaceAll(GetStringByKey(key), GetStringByKey(placeholderKey), JoinStrings(names));
}

// The path lies inside the program's temporary folder: no "." or ".."
// segment, not a symbolic link, and the folder's path is its start.
bool IsInTemporaryFolder(const GFileRef& file)
{
    cppstring folder = OSGetTempFolder();
    const cppstring& path = file.GetPath();
    if (folder.empty() || path.empty())
        return false;
    // The closing separator keeps a sibling folder from matching: without it, /tmp/ab/file would
    // count as lying inside /tmp/a.
    if (folder.back() != L'/')
        folder += L'/';
    // The path must be longer than the folder, so the folder itself is refused.
    if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0)
        return false;
    size_t start = folder.size();
    // The comparison includes the end of the path, so a trailing separator gives an empty last
    // segment and is refused. With the folder /tmp/a/, the path /tmp/a/b passes and /tmp/a/b/ does
    // not.
    while (start <= path.size())
    {
        size_t end = path.find(L'/', start);
        if (end == cppstring::npos)
            end = path.size();
        const cppstring segment = path.substr(start, end - start);
        if (segment.empty() || segment == L"." || segment == L"..")
            return false;
        start = end + 1;
    }
    return !file.OSIsSymbolicLink();
}

// The first index from 1 on whose time is nearly zero (Algorithms: the
// time-zero index), 0 when there is none.
size_t TimeZeroIndex(const GColumn* timeColumn)
{
    if (timeColumn == nullptr || timeColumn->GetCellCount() < 2)
        return 0;
    double t0 = 0.0;
    double t1 = 0.0;
    timeColumn->GetValue(0, &t0, false);
    timeColumn->GetValue(1, &t1, false);
    // The tolerance is a thousandth of the first time step. For times -2, -1, 0, 1 it is 0.001,
    // and the result is index 2.
    const double d = std::fabs(t1 - t0) / 1000.0;
    // The first time is itself nearly zero, so the run starts at time zero and there is nothing to
    // search for.
    if (d > std::fabs(t0))
        return 0;
    for (uint32_t i = 1; i < timeColumn->GetCellCount(); ++i)
    {
        double t = 0.0;
        if (timeColumn->GetValue(i, &t, false) && std::fabs(t) < d)
            return i;
    }
    // The result 0 serves both for a start at zero and for no zero at all; PrepareValues uses the
    // first value in both cases.
    return 0;
}

// The values of a column record as they are stored: calibration,
// equation and shift.
void PrepareValues(const RemoteColumnInfo& info, const GColumn* timeColumn, std::vector<double>* values)
{
    // Coefficient 1 is the factor and coefficient 0 the offset: with 1 and 2 stored in that order,
    // the value 3 becomes 7.
    if (info.equationType == 1)
        for (double& v : *values)
            v = v * info.coefficients[1] + info.coefficients[0];
    // The equation gets the already calibrated values. If it cannot be parsed there is no tree,
    // and the values go on unchanged.
    if (!info.equation.empty())
        if (GTreeNode* tree = ParseExpression(info.equation))
        {
            const std::vector<double> none;
            for (double& v : *values)
            {
                // Starts as the value itself, so an evaluation that sets no result leaves the
                // value as it was.
                double result = v;
                EvaluateTreeAtX(tree, v, none, &result);
                v = result;
            }
            // The parsed tree belongs to this function and is freed here after the last value.
            DeleteTree(tree);
        }
    if (info.zeroAtCollection && !values->empty())
    {
        double base = values->front();
        if (info.isTrigger)
        {
            const size_t index = TimeZeroIndex(timeColumn);
            // For a trigger column the base is chosen so that the value at time zero becomes the
            // trigger value: with 5 there and a trigger value of 2, the base is 3 and 5 becomes 2.
            // Without a trigger the first value becomes 0. An index past the end of the values
            // falls back to the first one.
            base = (index < values->size() ? (*values)[index] : values->front()) - info.triggerValue;
        }
        for (double& v : *values)
            v -= base;
    }
}
}

bool GMBLBrain::IsRemoteVersionValid(double version)
{
    // Tested first, because NaN fails each comparison and would be reported below as too large.
    if (std::isnan(version))
    {
        Trace(L"Version Is NAN!", "GMBLBrain", "IsRemoteVersionValid", __LINE__);
        return false;
    }
    // An exact comparison: the version must be the same double as the literal, so 1.14 is refused
    // although the trace text rounds it to 1.1.
    if (version == 1.1)
        return true;
    std::wostringstream text;
    // The classic locale keeps the decimal point in the trace text whatever the user's locale.
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(1) << version << (version < 1.1 ? L" Is too small" : L" Is too large");
    Trace(text.str(), "GMBLBrain", "IsRemoteVersionValid", __LINE__);
    return false;
}

// Offers logged data, retrieves it, protects or clears what is on the devices and posts a message
// that puts the runs to use. The runs wait in fTemporaryRemoteData until that message is handled.
// The result is false only when the data stays on offer and no destination was chosen.
bool GMBLBrain::CheckAndRetrieveRemoteData(uint32_t sourceID, bool* disableSensors)
{
    if (disableSensors != nullptr)
        *disableSensors = false;
    std::vector<GMBLSource*> candidates;
    // A given source is taken without asking whether it has data or has been offered before.
    // Without one, the connected sources that report data are collected, and the mark set on them
    // keeps the same offer from coming up again.
    if (sourceID != 0)
    {
        if (GMBLSource* source = GetSourceByID(sourceID, true))
            candidates.push_back(source);
    }
    else
        for (uint32_t id : GetConnectedMBLSourceIDs(0))
        {
            GMBLSource* source = GetSourceByID(id, false);
            if (source != nullptr && !source->remoteDataPrompted && source->IsRemoteDataAvailable())
            {
                source->remoteDataPrompted = true;
                candidates.push_back(source);
            }
        }
    // Runs left from an earlier retrieval are dropped here, even if there turns out to be no
    // candidate.
    fTemporaryRemoteData.clear();
    if (candidates.empty())
        return true;

    std::vector<cppstring> cannotWait;
    std::vector<cppstring> canWait;
    for (GMBLSource* source : candidates)
        AddNameOnce(source->GetRemoteDataMode() == 0 ? &cannotWait : &canWait, GetStdTypeName(source->GetStdType()));
    // 0 means retrieve, 1 means do not retrieve and erase, 2 means leave the data on offer. A call
    // for one source goes straight to retrieval without the first dialog.
    int32_t choice = 0;
    if (sourceID == 0)
    {
        SRemoteDataDetectedDlgOptions detected;
        detected.showCancel = !cannotWait.empty();
        detected.detailText =
            TextWithNames(L"IDSX_REMOTE_DATA_DETECTED_NODELAY", L"IDSX_REMOTE_DATA_DETECTED_SUB", cannotWait);
        // Preset, so a dialog that does not set an answer leaves the data on offer and erases
        // nothing.
        detected.answer = 2;
        OSRemoteDataDetectedDialog(&detected);
        choice = detected.answer;
    }
    // A first answer only: once the retrieve dialog is confirmed, its own choice replaces this
    // one.
    if (disableSensors != nullptr)
        *disableSensors = choice == 0;
    // A reference to the member, so other code can see the state while the dialogs run. It has to
    // be false again before this method ends.
    bool& onOffer = remoteDataOnOffer;
    onOffer = false;
    StStopMBLActivity pause;

    // 0 puts the runs into the present document, 1 opens a document first, and 2 opens the
    // document file a source delivered.
    int32_t use = 0;
    // Sources whose runs came back without error.
    std::vector<uint32_t> retrieved;
    std::vector<uint32_t> cleared;
    if (choice != 0)
        onOffer = choice == 2;
    else
    {
        SRemoteRetrieveDlgOptions options;
        std::vector<cppstring> makeAvailable;
        std::vector<cppstring> disable;
        for (GMBLSource* source : candidates)
        {
            const cppstring name = GetStdTypeName(source->GetStdType());
            if (source->GetRemoteDataMode() == 0 || source->ClearsRemoteDataAfterRetrieval())
                AddNameOnce(&makeAvailable, name);
            if (source->CanMakeRemoteDataAvailable())
                options.allowOpenFile = true;
            if (source->DisablesSensorsOnRemoteRetrieval())
                AddNameOnce(&disable, name);
        }
        options.makeAvailableText = TextWithNames(L"IDSX_RETREIVE_REMOTE_DATA_MAKE_AVAILABLE",
                                                  L"IDSX_RETREIVE_REMOTE_DATA_SUB", makeAvailable);
        options.disableSensorsText =
            TextWithNames(L"IDSX_RETREIVE_REMOTE_DATA_DISABLE_SENSORS", L"IDSX_RETREIVE_REMOTE_DATA_SUB", disable);
        if (!OSRemoteRetrieveDialog(&options))
        {
            // Cancelling counts as keeping the data on offer: the sources are protected below and
            // the method returns false.
            use = 0;
            onOffer = true;
        }
        else
        {
            hotPlugAccepted = false;
            cppstring errors;
            std::vector<cppstring> failed;
            for (GMBLSource* source : candidates)
            {
                std::vector<RemoteRunData> runs;
                cppstring error;
                source->DoRetrieveRemoteData(&runs, &error);
                errors += error;
                // The runs are marked here with the source they came from, as the list they go
                // into mixes the runs of all candidates.
                for (RemoteRunData& run : runs)
                    run.sourceID = source->GetID();
                // A source that brought nothing, reported an error or put a
                // document file elsewhere keeps its data on the device.
                const bool fileElsewhere =
                    std::any_of(runs.begin(), runs.end(), [](const RemoteRunData& run)
                                { return !run.documentFile.GetPath().empty() && !IsInTemporaryFolder(run.documentFile); });
                // All three conditions are needed before a device's data may be cleared, since
                // this list is what the clearing below relies on.
                if (error.empty() && !runs.empty() && !fileElsewhere)
                    retrieved.push_back(source->GetID());
                else if (!source->KeepsRemoteDataAfterRetrieval() || source->ClearsRemoteDataAfterRetrieval())
                    AddNameOnce(&failed, GetStdTypeName(source->GetStdType()));
                // Moved only after the tests above have looked at the runs. Runs that came with an
                // error are kept too, so partial data can still be used.
                for (RemoteRunData& run : runs)
                    fTemporaryRemoteData.push_back(std::move(run));
            }
            // When the whole error text is the cancel text, the user ended the retrieval and needs
            // no message about it.
            if (errors != GetStringByKey(L"IDSX_CANCEL"))
            {
                if (!errors.empty())
                {
                    cppstring text = errors;
                    if (!failed.empty())
                        text += L"\n" + TextWithNames(L"IDSX_REMOTE_DATA_KEPT_ON_DEVICE",
                                                      L"IDSX_RETREIVE_REMOTE_DATA_SUB", failed);
                    MessageBox(text);
                }
                else if (fTemporaryRemoteData.empty())
                    MessageBox(GetStringByKey(L"IDSX_NO_ACTIVE_DATA"));
            }
            use = options.destination;
            // Data that is to stay available is not cleared. Otherwise the sources that clear
            // after retrieval are listed, limited to those whose runs came back complete.
            if (options.makeAvailable)
                onOffer = true;
            else
                for (GMBLSource* source : candidates)
                    if (source->ClearsRemoteDataAfterRetrieval() && ContainsID(retrieved, source->GetID()))
                        cleared.push_back(source->GetID());
            if (disableSensors != nullptr)
                *disableSensors = options.disableSensors;
        }
    }

    // The disconnect prompt runs the main loop, where an unplugged device's
    // source may go: each source is looked up again by its ID.
    std::vector<uint32_t> candidateIDs;
    for (GMBLSource* source : candidates)
        candidateIDs.push_back(source->GetID());
    for (uint32_t candidateID : candidateIDs)
        if (GMBLSource* source = GetSourceByID(candidateID, false); source != nullptr &&
                                                                     !source->KeepsRemoteDataAfterRetrieval())
        {
            // No erases the data; a retrieval clears only what came back.
            if (!onOffer && (choice == 1 || ContainsID(retrieved, source->GetID())))
            {
                // The source may have been listed already after its retrieval, and its data is to
                // be cleared once.
                if (!ContainsID(cleared, source->GetID()))
                    cleared.push_back(source->GetID());
            }
            else
            {
                // Protected before the prompt, so the data is covered while the device is still
                // connected and the dialog waits.
                source->ProtectRemoteData();
                OSWaitForDisconnectDialog(source->GetID(),
                                          GetStringByKey(L"IDSX_DEVICE_IS_STILL_ONLINE_PROTECT_REMOTE_DATA"));
            }
        }
    // Clearing waits until all prompts are done, and looks each source up again because it may
    // have gone during one of them.
    for (uint32_t id : cleared)
        if (GMBLSource* source = GetSourceByID(id, false))
            source->ClearRemoteData();

    // Read before the flag is reset below. A cancelled retrieval has the flag set and destination
    // 0, giving false; refusing the data gives true.
    const bool result = onOffer ? use != 0 : true;
    // Live readouts start again when the pause ends.
    onOffer = false;
    if (!fTemporaryRemoteData.empty())
    {
        GMessenger record;
        record.TargetID = kStdTypeMBLBrain;
        record.Message = use == 1 ? kMsgOpenDocumentForRemoteData : kMsgUseRemoteData;
        if (use == 2)
        {
            // The first run that has a file decides; a second delivered document would not be
            // opened.
            auto delivered = std::find_if(fTemporaryRemoteData.begin(), fTemporaryRemoteData.end(),
                                          [](const RemoteRunData& run) { return !run.documentFile.GetPath().empty(); });
            // Without a delivered file the runs still go into the document.
            if (OSAssert(delivered != fTemporaryRemoteData.end(), "GMBLBrain", "CheckAndRetrieveRemoteData", __LINE__,
                         L"a delivered document"))
            {
                record.Message = kMsgOpenRemoteDocument;
                // The message is handled after this method has returned, so it gets its own copy
                // of the file reference, and OwnsData gives it the job of freeing it.
                record.Data = new GFileRef(delivered->documentFile);
                record.OwnsData = true;
            }
        }
        record.PostAsyncMessage("GMBLBrainRemote.cpp", "CheckAndRetrieveRemoteData", __LINE__);
    }
    PostAsyncMessageToID(kStdTypeMBLBrain, kMsgHotPlugAccepted, "GMBLBrainRemote.cpp", "CheckAndRetrieveRemoteData",
                         __LINE__);
    return result;
}

// Turns the waiting runs into data sets. A run with a document file is imported; another is built
// column by column from its records. Both add pairs of X and Y column IDs, which are graphed
// together at the end.
void GMBLBrain::UseTemporaryRemoteData()
{
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    if (fTemporaryRemoteData.empty() ||
        !OSAssert(world != nullptr, "GMBLBrain", "UseTemporaryRemoteData", __LINE__, L"data world"))
        return;
    // Recorded before the first change, so that hiding and deleting the empty data sets belongs to
    // the same undo step.
    GDataWorld::RecordUndoStep(L"IDSX_RETRIEVEREMOTEDATA");
    if (GDataSet* latest = GetLatestDataSetPtr())
        if (latest->IsEmpty())
            world->ShowDataSet(latest->GetName(), false, false);
    // The names are collected first, because deleting a data set while walking through the
    // children would change the list being walked.
    std::vector<cppstring> emptySets;
    for (GStdObject* child : world->GetChildren())
        if (GDataSet* dataSet = GDataWorld::ChildAsDataSet(child))
            if (dataSet->IsDeletable() && dataSet->IsEmpty() && dataSet->AutoCreated)
                emptySets.push_back(dataSet->GetName());
    for (const cppstring& name : emptySets)
        world->DeleteDataSetsNamed(name, false);
    // Whole seconds, set ten back: a clock at 100,000,000 microseconds gives 90. It is taken once,
    // so the time columns of all runs share it.
    const int32_t stamp = int32_t(GetClockMicroseconds() / 1000000 - 10);

    const cppstring baseName = GetStringByKey(L"IDSX_TESSORA_REMOTE");
    std::vector<uint32_t> newColumns;
    std::vector<GColumnPair> pairs;
    for (RemoteRunData& run : fTemporaryRemoteData)
    {
        if (!run.documentFile.GetPath().empty())
        {
            // Checked again here, as a refused file is still in the list. Its run is skipped and
            // the others go on.
            if (!IsInTemporaryFolder(run.documentFile))
            {
                Trace(L"A delivered file outside the temporary folder is not used: " + run.documentFile.GetPath(),
                      "GMBLBrain", "UseTemporaryRemoteData", __LINE__);
                continue;
            }
            GDocument* document = brain->GetDocument();
            GImportResult imported;
            if (document != nullptr)
                imported = document->OnFileImportVantelo(2, &run.documentFile, false, false);
            // An import without data sets leaves the file where it is; it is deleted only after a
            // successful import.
            if (imported.dataSetIDs.empty())
            {
                continue;
            }
            // The import names one base column, but each of its data sets has its own X column.
            // They are therefore matched by name and units.
            GColumn* baseColumn = world->GetColumn(imported.baseColumnID);
            const cppstring baseWithUnits = baseColumn != nullptr ? baseColumn->GetNameWithUnits() : cppstring();
            for (uint32_t id : imported.dataSetIDs)
            {
                GDataSet* dataSet = world->GetDataSetByID(id);
                if (!OSAssert(dataSet != nullptr, "GMBLBrain", "UseTemporaryRemoteData", __LINE__, L"data set"))
                    continue;
                dataSet->SetName(world->GetUniqueDataSetName(baseName));
                uint32_t xID = 0;
                std::vector<uint32_t> others;
                for (uint32_t columnID : dataSet->GetColumnIDs(false))
                {
                    // The first match becomes X and a later one with the same name counts as Y.
                    // Empty text is not compared, so a missing base column gives no X at all.
                    GColumn* column = world->GetColumn(columnID);
                    if (column != nullptr && xID == 0 && !baseWithUnits.empty() &&
                        column->GetNameWithUnits() == baseWithUnits)
                        xID = columnID;
                    else
                        others.push_back(columnID);
                }
                // The pairs wait until the whole set has been seen, because the X column may come
                // after some of the others.
                for (uint32_t other : others)
                    pairs.push_back(GColumnPair(xID, other));
            }
            run.documentFile.OSDelete();
            continue;
        }

        // Values without a column record cannot be placed, so the run is skipped. More records
        // than value vectors are fine: those columns get an empty vector.
        if (!OSAssert(run.columns.size() >= run.values.size(), "GMBLBrain", "UseTemporaryRemoteData", __LINE__,
                      L"a column record for every value vector"))
        {
            continue;
        }
        world->DeleteEmptyAutoCreatedDataSet();
        GDataSet* dataSet = world->NewDataSet(world->GetUniqueDataSetName(baseName));
        if (!OSAssert(dataSet != nullptr, "GMBLBrain", "UseTemporaryRemoteData", __LINE__, L"data set"))
            return;
        dataSet->SetComments(ReplaceAll(GetStringByKey(L"IDSX_REMOTE_DATASET_COMMENTS"),
                                        GetStringByKey(L"IDSX_REMOTE_DATASET_COMMENTS_SUB"), run.comment));
        uint32_t xID = 0;
        // Marks where this run's pairs begin. They are stored with X as 0 and completed after the
        // loop, since the independent column may come later than a dependent one.
        const size_t firstPair = pairs.size();
        GColumn* timeColumn = nullptr;
        for (size_t i = 0; i < run.columns.size(); ++i)
        {
            const RemoteColumnInfo& info = run.columns[i];
            GColumn* column = info.isCalculated
                                  ? dataSet->AddNewCalculatedColumn(info.name, info.shortName, info.units, info.equation)
                                  : dataSet->NewDefaultColumn();
            if (!OSAssert(column != nullptr, "GMBLBrain", "UseTemporaryRemoteData", __LINE__, L"column"))
                continue;
            newColumns.push_back(column->GetID());
            column->isProtected = true;
            column->SetName(info.name, true);
            column->SetShortName(info.shortName);
            column->SetUnits(info.units);
            // Automatic decimals imply a decimal format, so either flag is enough.
            column->SetPrecisionDecimal(info.precisionDecimal || info.automaticDecimal);
            column->SetPrecision(info.precision);
            // Off unless the record asks for it: fixed places stay fixed.
            column->SetAutomaticDecimal(info.automaticDecimal);
            column->forceScientific = info.forceScientific;
            column->ppInterval = info.ppInterval;
            column->ppIntervalAuto = info.ppIntervalAuto;
            if (info.isDependent)
                pairs.push_back(GColumnPair(0, column->GetID()));
            if (info.isIndependent)
                xID = column->GetID();
            std::vector<double> values = i < run.values.size() ? run.values[i] : std::vector<double>();
            if (info.isTime)
            {
                column->startCollectTime = stamp;
                // A start time of 0 means that none was recorded, and the column stays a plain
                // number column without a time of day.
                if (run.startTime != 0)
                {
                    column->startTime = int32_t(run.startTime);
                    column->timeOfDayFormat = GetStringByKey(L"IDSX_TIME_OF_DAY_FORMAT_DATE_AND_TIME");
                    column->SetDataType(2);
                }
                const int32_t unit = GetTimeUnitFromAbbreviation(info.units);
                if (unit > 0)
                    for (double& v : values)
                        v = ConvertSecondsToTimeUnits(v, unit);
            }
            // A calculated column gets its cells from its equation, so the record's values are not
            // written into it.
            if (!info.isCalculated)
            {
                PrepareValues(info, timeColumn, &values);
                column->SetValues(values, 0, kValuesEnd);
            }
            // Set after the values are stored, as TimeZeroIndex reads them from the column. The
            // time column must therefore come before the trigger columns in the run; for an
            // earlier one the first value is used.
            if (info.isTime)
                timeColumn = column;
        }
        for (size_t p = firstPair; p < pairs.size(); ++p)
            pairs[p].first = xID;
    }

    // Done after all runs are filled, when the cells that the calculated columns depend on exist.
    // The columns are looked up again by ID, and those without a calculation source are passed
    // over.
    for (uint32_t id : newColumns)
        if (GColumn* column = world->GetColumn(id))
            if (column->IsCalculatedColumn() || column->IsFFTColumn() || column->IsHistogramColumn())
                if (GStdObject* source = FindObjectByID(column->GetDataSourceID()))
                    if (source->GetStdType() == kStdTypeSourceCalcColumn)
                        source->Message(kMsgCellsChanged, column);
    if (!newColumns.empty())
        MessageToAppBrain(kMsgNewDataObjects, &newColumns);
    // A run without an X column has nothing to plot against.
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [](const GColumnPair& pair) { return pair.first == 0; }),
                pairs.end());
    // A number of 1.0 in the string table, which is also the default, allows new graphs to be
    // made; another number does not.
    EnsureColumnsAreGraphed(brain, pairs, GetNumberByKey(L"IDSX_REMOTE_ALLOW_GRAPH_CREATION", 1.0) == 1.0);
    if (GDocument* document = brain->GetDocument())
        document->SetModified(true);
    // The runs are used up, so a second message cannot add them again.
    fTemporaryRemoteData.clear();
}

void GMBLBrain::OpenDocumentThenUseRemoteData()
{
    GDocument* document = GetAppDocument();
    if (document == nullptr)
        return;
    // Turned off so that opening a document does not start another offer of logged data while
    // these runs are waiting.
    remoteDataCheckEnabled = false;
    autoSetupOnConnect = false;
    // Sent directly, so the opening is over when the automatic set-up is switched on again. The
    // result is not looked at: the runs go into the application's document after a cancelled
    // opening as well.
    document->Message(kMsgOpenFile, nullptr);
    autoSetupOnConnect = true;
    UseTemporaryRemoteData();
}

// Opens the document file a device delivered and drops the waiting runs, as the document takes
// their place. The file is deleted once it is open, and the document is left as an unsaved one.
void GMBLBrain::OpenRemoteDocAndDiscardTemporaryRemoteData(GFileRef* file)
{
    if (!OSAssert(file != nullptr, "GMBLBrain", "OpenRemoteDocAndDiscardTemporaryRemoteData", __LINE__, L"file"))
        return;
    GDocument* document = GetAppDocument();
    if (document == nullptr)
        return;
    if (!IsInTemporaryFolder(*file))
    {
        Trace(L"A delivered file outside the temporary folder is not opened: " + file->GetPath(), "GMBLBrain",
              "OpenRemoteDocAndDiscardTemporaryRemoteData", __LINE__);
        MessageBox(GetStringByKey(L"IDSX_REMOTE_FILE_NOT_TEMPORARY"));
        // The runs are dropped along with the refused file, so a later message finds nothing to
        // use.
        fTemporaryRemoteData.clear();
        return;
    }
    remoteDataCheckEnabled = false;
    autoSetupOnConnect = false;
    cppstring name = file->GetFileName();
    // Opening works on a copy of the reference, so the one passed in still names the file when it
    // is deleted at the end.
    GFileRef opened(*file);
    const bool ok = document->OpenFile(&opened, false, name, false);
    // Restored before the result is looked at, so a failed opening does not leave automatic set-up
    // off.
    autoSetupOnConnect = true;
    fTemporaryRemoteData.clear();
    // A file that did not open stays for another attempt.
    if (!ok)
        return;
    // The document lets go of the temporary file, which is about to be deleted. Marked as modified
    // and without a name, it has to be saved to a place of its own.
    document->FileRef.Clear();
    document->FileName.clear();
    document->OSDocumentNameChanged();
    document->SetModified(true);
    file->OSDelete();
}

void GMBLBrain::RunRemoteSetup(uint32_t sourceID)
{
    StStopMBLActivity pause;
    GMBLSource* source = GetSourceByID(sourceID, true);
    // The order matters: the set-up dialog appears only for a source that exists and is ready for
    // remote set-up.
    if (source == nullptr || !source->IsRemoteSetupOK() || !source->RunRemoteSetupDialog())
        return;
    // A failed set-up ends here with the device still connected and the preferences not saved.
    if (!source->DoRemoteSetup())
    {
        MessageBox(GetStringByKey(L"IDSX_REMOTE_SETUP_ERROR"));
        return;
    }
    // The ID is passed on, not the pointer, which must not be used after this dialog. A false
    // answer takes the set-up back; a source that does not ask goes straight on to the
    // disconnection.
    if (source->AsksBeforeDisconnectAfterRemoteSetup() &&
        !OSWaitForDisconnectDialog(sourceID, GetStringByKey(L"IDSX_DEVICE_IS_STILL_ONLINE_REMOTE_SETUP")))
    {
        // The prompt ran the main loop: the source may be gone.
        if (GMBLSource* kept = GetSourceByID(sourceID, false))
            kept->CancelRemoteSetup();
        return;
    }
    MessageToAppBrain(kMsgUpdateUtilityControls, nullptr);
    MessageToID(kStdTypeMainWindow, kMsgRefreshMenus, nullptr);
    // The source is disconnected by the program once its set-up is done. Its pointer is not used
    // from here on, and the preferences are saved last.
    DisconnectMBLSource(sourceID);
    if (GPreferences* preferences = GetAppPrefs())
        preferences->SavePreferences();
}
