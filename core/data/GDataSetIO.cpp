// The data set in the document stream and in the object messaging.
#include "core/data/GDataSet.h"

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GCharEscapes.h"
#include "core/data/GColumn.h"
#include "core/dialogs/GDataBrowser.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GFileIO.h"
#include "core/sources/GFunctionModel.h"
#include "core/objects/GMessages.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"

// Saves and restores a data set as one tagged block, answers the messages sent to it, takes
// dropped objects and exchanges its settings with the options dialog. Writing nests the children
// inside the data set's own tag, after its name and flags; ProcessTag takes the same tags back one
// by one and builds the children from theirs. Message leads to the writing, renaming and copying
// methods and hands what it does not know to the base class, then to the children. Loading and
// option changes hold broadcasts back while the values change.
void GDataSet::WriteToXMBLStream(std::wostream* stream)
{
    if (stream == nullptr || !WriteOn)
        return;
    WriteStartTag(stream, kTagDataSet, true);
    GStdObject::WriteToXMBLStream(stream);
    WriteValueTag(stream, kTagDataSetName, EscapeCharacters(fName, true));
    WriteValueTag(stream, kTagDataSetComments, EscapeCharacters(fComments, true));
    WriteValueTag(stream, kTagDataSetSourceName, EscapeTagTextIfNeeded(fSourceName));
    WriteFlagTag(stream, kTagDataSetShowInDataBrowser, ShowInDataBrowser);
    WriteFlagTag(stream, kTagDataSetHistogram, Histogram);
    WriteFlagTag(stream, kTagDataSetFFT, FFT);
    WriteFlagTag(stream, kTagDataSetLatest, Latest);
    WriteFlagTag(stream, kTagDataSetAutoCreated, AutoCreated);
    WriteFlagTag(stream, kTagDataSetStoredRun, StoredRun);
    WriteFlagTag(stream, kTagDataSetPrediction, Prediction);
    WriteFlagTag(stream, kTagDataSetVideoAnalysis, VideoAnalysis);
    WriteFlagTag(stream, kTagDataSetGraphMatch, GraphMatch);
    MessageToAllChildren(kMsgWriteYourself, stream, true);
    WriteEndTag(stream, kTagDataSet, true);
}

// The column is filled first and adopted last, because AddColumn makes the name unique and needs
// the one just read. Passing false keeps AddColumn from choosing a colour and style over those in
// the document.
void GDataSet::ReadColumn(GFileIO* reader)
{
    auto* column = new GColumn(this);
    StSilentBroadcast silent(column);
    column->SetAutomaticDecimal(false);
    // Empties the new column, so that its cells come from the document alone.
    column->DeleteCells(0, kColumnEnd);
    column->ReadFromFile(reader);
    AddColumn(column, false);
}

// Follows the same order as ReadColumn: silenced, read, then adopted under the name from the
// document.
void GDataSet::ReadFunctionModel(GFileIO* reader)
{
    auto* model = new GFunctionModel(this);
    StSilentBroadcast silent(model);
    model->ReadFromFile(reader);
    AddNewFunctionModel(model);
}

bool GDataSet::ProcessTag(GFileIO* reader, int tag)
{
    OSAssert(reader != nullptr, "GDataSet", "ProcessTag", __LINE__);
    // Holds until the return, so the message that SetName broadcasts does not go out during
    // loading.
    StSilentBroadcast silent(this);
    // The flag tags only point this at their member and share the conversion after the switch,
    // where the content 1 sets the flag and any other number clears it. Every other case must
    // return, since the pointer is still null there.
    bool* flag = nullptr;
    switch (tag)
    {
    case kTagDataColumn:
        ReadColumn(reader);
        return true;
    case kTagFunctionModel:
        ReadFunctionModel(reader);
        return true;
    case kTagDataSetName:
    {
        cppstring name = UnescapeCharacters(reader->GetTagContent(tag));
        // The name read may already be in use in the open document, so the world makes it unique.
        // Without an application object or data world it is kept as read.
        if (GApplicationBrain* brain = GetAppBrain())
            if (GDataWorld* world = brain->GetDataWorld())
                name = world->GetUniqueDataSetName(name);
        SetName(name);
        return true;
    }
    case kTagDataSetComments:
    {
        cppstring comments = UnescapeCharacters(reader->GetTagContent(tag));
        fComments = OSNormalizeLineEndings(comments);
        return true;
    }
    case kTagDataSetSourceName:
        // Read as raw text, unlike the name and comments, which are also written through a
        // different escaping function.
        fSourceName = UnescapeCharacters(reader->GetRawTextContent(tag));
        return true;
    case kTagDataSetShowInDataBrowser:
        flag = &ShowInDataBrowser;
        break;
    case kTagDataSetHistogram:
        flag = &Histogram;
        break;
    case kTagDataSetFFT:
        flag = &FFT;
        break;
    case kTagDataSetLatest:
        flag = &Latest;
        break;
    case kTagDataSetAutoCreated:
        flag = &AutoCreated;
        break;
    case kTagDataSetStoredRun:
        flag = &StoredRun;
        break;
    case kTagDataSetPrediction:
        flag = &Prediction;
        break;
    case kTagDataSetVideoAnalysis:
        flag = &VideoAnalysis;
        break;
    case kTagDataSetGraphMatch:
        flag = &GraphMatch;
        break;
    default:
        return GStdObject::ProcessTag(reader, tag);
    }
    *flag = ConvertStringToInt(reader->GetTagContent(tag)) == 1;
    return true;
}

int GDataSet::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgDebugDump:
        DebugTrace();
        MessageToAllChildren(message, data, false);
        return 0;
    case kMsgGetDataSetName:
    case kMsgGetDataSetName2:
        OSAssert(data != nullptr, "GDataSet", "Message", __LINE__);
        *static_cast<cppstring*>(data) = fName;
        return 0;
    case kMsgAddSimilarDataObjects:
        OSAssert(data != nullptr, "GDataSet", "Message", __LINE__);
        // The vector is both input and output: the caller finds the IDs of the new objects in it
        // afterwards.
        AddNewSimilarDataObjects(static_cast<std::vector<uint32_t>*>(data), true);
        return 0;
    case kMsgDataObjectGetInfoText:
        OSAssert(data != nullptr, "GDataSet", "Message", __LINE__);
        *static_cast<cppstring*>(data) = fComments;
        return 0;
    case kMsgFindIDByName:
    {
        OSAssert(data != nullptr, "GDataSet", "Message", __LINE__);
        auto* record = static_cast<GNamedIDRecord*>(data);
        // The data set's own name wins over a child of the same name. With no match the record's
        // ID is left untouched and the answer is still 0, so the caller tells a miss by the ID it
        // put in.
        if (record->name == fName)
            record->id = GetID();
        else if (GTLXData* object = FindDataObjectByName(record->name))
            record->id = object->GetID();
        return 0;
    }
    case kMsgSetDataSetName:
        if (data == nullptr)
            return -1;
        SetName(*static_cast<const cppstring*>(data));
        return 0;
    case kMsgWriteYourself:
        WriteToXMBLStream(static_cast<std::wostream*>(data));
        return 0;
    // Handled by the base class alone; through the default case an answer of 0 would pass these
    // messages on to the children as well.
    case kMsgUndoSnapshot:
    case kMsgUndoRestore:
        return GStdObject::Message(message, data);
    default:
    {
        // An answer other than 0 ends the message here; the children see it only when the base
        // class answers 0.
        const int answer = GStdObject::Message(message, data);
        if (answer != 0)
            return answer;
        return MessageToAllChildren(message, data, false);
    }
    }
}

void GDataSet::DebugTrace()
{
    GStdObject::DebugTrace();
    cppstring line = L"    " + fName;
    // Hidden here means left out of the data browser, not the Visible flag that the options dialog
    // changes.
    if (!ShowInDataBrowser)
        line += L" (Hidden)";
    if (Histogram)
        line += L" (Histogram)";
    if (FFT)
        line += L" (FFT)";
    if (Latest)
        line += L" (Latest)";
    if (AutoCreated)
        line += L" (AutoCreated)";
    if (StoredRun)
        line += L" (StoredRun)";
    Trace(line + L"\r");
}

bool GDataSet::AcceptsDataKind(int kind, int) { return kind == kDragKindDataObjects; }

bool GDataSet::AcceptDragData(int kind, const std::vector<uint32_t>& ids, const GRealPoint&)
{
    GDataBrowserSelection selection;
    // Stored before anything is added, so the selection restored after a successful drop is the
    // one from before it.
    MessageToAppBrain(kMsgStoreBrowserSelection, &selection);
    if (kind != kDragKindDataObjects)
        return false;
    std::vector<uint32_t> dropped;
    for (uint32_t id : ids)
    {
        GStdObject* object = FindObjectByID(id);
        if (object == nullptr)
            continue;
        switch (object->GetStdType())
        {
        case kStdTypeDataSet:
        {
            // A dropped data set stands for its children: one with children 5 and 6, dropped
            // together with column 9, gives 5, 6, 9.
            const std::vector<uint32_t> children = GetChildIDVector(object);
            dropped.insert(dropped.end(), children.begin(), children.end());
            break;
        }
        case kStdTypeDataColumn:
        case kStdTypeFunctionModel:
            dropped.push_back(id);
            break;
        default:
            break;
        }
    }
    std::vector<uint32_t> foreign;
    // Objects already in this data set are passed over, so dropping its own columns on it adds
    // nothing and answers false.
    for (uint32_t id : dropped)
        if (GetDataObject(id) == nullptr)
            foreign.push_back(id);
    if (foreign.empty())
        return false;
    // The list goes in with the source IDs and comes back with those of the copies, which the next
    // message passes on.
    const int result = AddNewSimilarDataObjects(&foreign, true);
    MessageToAppBrain(kMsgNewDataObjects, &foreign);
    if (result == -1)
        return false;
    MessageToAppBrain(kMsgRefreshWindows, nullptr);
    MessageToAppBrain(kMsgRestoreBrowserSelection, &selection);
    return true;
}

GDataSetOptions GDataSet::GetDataSetOptions()
{
    GDataSetOptions options;
    options.name = fName;
    options.comments = fComments;
    options.sourceName = fSourceName;
    options.hidden = !IsVisible();
    options.dataSet = this;
    options.startTime = GetStringByKey(L"IDSX_BLANK");
    GColumn* base = GetColumn(GetBaseColumnID());
    // The start time stays blank unless the base column has cells and a start time above 0. A data
    // set without columns has no base column, hence the null test.
    if (base != nullptr && !Prediction && !FFT && !Histogram && base->GetCellCount() > 0 && base->startTime > 0)
        options.startTime = ConvertToTimeOfDayFormat(0, GetStringByKey(L"IDSX_TIME_OF_DAY_FORMAT_COMPLETE_FORMAT"),
                                                     base->startTime, true);
    return options;
}

void GDataSet::SetDataSetOptions(const GDataSetOptions& options)
{
    // Holds back the broadcasts of SetName and SetVisible until all options are in place; the
    // matching call below must be reached on every path.
    DisableBroadcasting();
    GDataWorld* world = GetRequiredAccessToDataWorld();
    cppstring name = options.name;
    GDataSet* holder = world->GetDataSet(name);
    // Keeping the own name is no clash; only a name held by another data set is changed to a
    // unique one.
    if (holder != nullptr && holder != this)
        name = world->GetUniqueDataSetName(name);
    // Compared before SetName overwrites fName, and after the name was made unique, so it tells
    // whether the stored name really changes.
    const bool renamed = name != fName;
    if (renamed)
        SetName(name);
    fComments = options.comments;
    fSourceName = options.sourceName;
    // A local variable because the message to the children passes its address; they get the same
    // visibility as the data set.
    bool visible = !options.hidden;
    SetVisible(visible);
    MessageToAllChildren(kMsgSetVisible, &visible, false);
    EnableBroadcasting();
    // Runs only once broadcasting is back on. Each column, derived ones included, then announces
    // the change itself, with the renamed data set as the data.
    if (renamed)
        for (uint32_t id : GetColumnIDs(true))
            if (GColumn* column = GetColumn(id))
                column->Broadcast(kMsgDataObjectNameChanged, this);
}
