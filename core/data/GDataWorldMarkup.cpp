// Data sets and columns as data-object markup: an excerpt of the document
// stream that the copy writes and the paste (and the new-data-set clone)
// reads back into new objects.
#include "core/data/GDataWorld.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>
#include <unordered_set>

#include "core/foundation/GCharEscapes.h"
#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/sources/GCalcColumnSource.h"
#include "core/data/GColumn.h"
#include "core/dialogs/GDataBrowser.h"
#include "core/sources/GDataFilterSource.h"
#include "core/data/GDataSet.h"
#include "core/app/GDocument.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/sources/GSourceServer.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraphWithBins.h"
#include "core/foundation/GUtils.h"

namespace
{
// The text of the Stop element between the data sets and the sources.
const wchar_t kStopText[] = L"End of DataSets and Columns";

// The significant digits of numbers in the document stream.
std::streamsize FilePrecision()
{
    // A configured value outside 1 to 17 falls back to 12 digits, and so does NaN, since it fails
    // both comparisons. Seventeen significant digits already carry a double there and back without
    // loss. A fraction is cut off, so 15.9 gives 15.
    const double digits = GetNumberByKey(L"IDSX_FILE_IO_PRECISION", 12);
    return digits >= 1 && digits <= 17 ? std::streamsize(digits) : 12;
}

// The message carries the address of the parameter, so the flag can be read through it only while
// the call runs.
void SetWriteOn(GStdObject* object, bool on) { object->Message(kMsgSetWriteOn, &on); }

// Null comes back for a null object as well as for a parent that is not a data set, so a failed
// cast can be passed straight in.
GDataSet* ParentDataSet(const GStdObject* object)
{
    return object != nullptr ? dynamic_cast<GDataSet*>(object->GetParent()) : nullptr;
}

bool ContainsInSet(const std::unordered_set<uint32_t>& ids, uint32_t id) { return ids.count(id) != 0; }
}

// Chooses what is written through the objects' own WriteOn flags: all data sets are turned off,
// the requested ones on, the stream is written, and all are turned on again. The order in the
// stream is the file ID, the data sets, the Stop element and then the sources. The paste reads in
// that same order, so the two methods must change together.
int GDataWorld::DataObjectsToTextMarkup(const std::vector<uint32_t>& ids, cppstring* markup)
{
    std::wostringstream stream;
    // As a save writes: "." and the file's precision whatever the user's locale.
    stream.imbue(std::locale::classic());
    stream.precision(FilePrecision());
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    // The file ID comes first because the paste checks the first tag to recognise the head of the
    // markup. Without a document the tag is still written, with an empty text.
    WriteValueTag(&stream, kTagFileIDString,
                  EscapeTagTextIfNeeded(document != nullptr ? document->FileIDString : cppstring()));

    const std::vector<GStdObject*> dataSets = GetChildren();
    // Flags left on from before would bring data sets into the stream that nobody asked for.
    for (GStdObject* dataSet : dataSets)
        SetWriteOn(dataSet, false);

    std::vector<uint32_t> collected;
    // A requested data set goes out whole. Its children are collected too, because the sources are
    // later found through the collected columns. IDs that are neither a data set nor a column fall
    // through both loops.
    for (uint32_t id : ids)
        if (GDataSet* dataSet = dynamic_cast<GDataSet*>(FindObjectByID(id)))
        {
            SetWriteOn(dataSet, true);
            const std::vector<uint32_t> children = GetChildIDVector(dataSet);
            collected.insert(collected.end(), children.begin(), children.end());
        }
    for (uint32_t id : ids)
    {
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
        if (column == nullptr)
            continue;
        // A calculated column takes along the objects its source reports as dependencies, so that
        // the equation finds its inputs after the paste. If column 7 depends on 5 and 6, the list
        // becomes 5, 6, 7. A column outside a data set adds only itself.
        std::vector<uint32_t> dependencies;
        if (ParentDataSet(column) != nullptr)
            if (auto* source = dynamic_cast<GCalcColumnSource*>(column->GetDataSource()))
                source->GetRelativeDependentIDs(&dependencies);
        dependencies.push_back(id);
        collected.insert(collected.end(), dependencies.begin(), dependencies.end());
        // Only these columns of their data set are written, not their siblings.
        for (uint32_t dependency : dependencies)
        {
            // A dependency that is not a column leaves this null; ParentDataSet then answers null
            // and the body is not entered.
            auto* used = dynamic_cast<GColumn*>(FindObjectByID(dependency));
            if (GDataSet* owner = ParentDataSet(used))
            {
                // Both flags are needed: the write loop below passes over a data set whose own
                // flag is off, whatever its columns say.
                used->WriteOn = true;
                owner->WriteOn = true;
            }
        }
    }

    // The data sets go out in the order of the world's children, not in the order of the requested
    // IDs.
    for (GStdObject* dataSet : dataSets)
        if (dataSet->WriteOn)
            dataSet->WriteToXMBLStream(&stream);
    // This ends the document's part of the stream. The source server reads on from here when the
    // markup is pasted.
    WriteValueTag(&stream, kTagStop, kStopText);

    // Several columns can share one source and a column can be collected twice, so the source IDs
    // are reduced to one each before writing. A source ID of 0 means that the column has no
    // source.
    std::vector<uint32_t> sourceIDs;
    for (uint32_t id : collected)
    {
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
        if (column != nullptr && column->GetDataSourceID() != 0)
            sourceIDs.push_back(column->GetDataSourceID());
    }
    for (uint32_t id : RemoveDuplicateIDs(sourceIDs))
        if (auto* source = dynamic_cast<GDataFilterSource*>(FindObjectByID(id)))
            source->WriteToXMBLStream(&stream);

    // The flags belong to the live objects, so they must be back on before returning, or a later
    // write that heeds them would leave these data sets out.
    for (GStdObject* dataSet : dataSets)
        SetWriteOn(dataSet, true);
    if (markup != nullptr)
        *markup = stream.str();
    return 0;
}

// Answers -1 for a null list or a clipboard that refuses the markup, and 0 for an empty list,
// which leaves the clipboard as it was. Otherwise the result is that of the text export, which
// runs only once the markup has been placed.
int GDataWorld::CopyDataObjects(const std::vector<uint32_t>* ids)
{
    if (ids == nullptr)
        return -1;
    if (ids->empty())
        return 0;
    cppstring markup;
    DataObjectsToTextMarkup(*ids, &markup);
    if (!OSDataObjectsMarkupToClipboard(markup, true))
        return -1;
    return DataObjectsToTextExport(*ids);
}

// Finds out what was pasted by comparing the IDs before and after reading. It answers 0 on every
// path; the new objects are made known through the kMsgNewDataObjects message instead.
int GDataWorld::DataObjectsFromTextMarkup(const cppstring& markup, const cppstring& undoLabel)
{
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    GSourceServer* server = brain != nullptr ? brain->GetSourceServer() : nullptr;
    OSAssert(brain != nullptr && document != nullptr && server != nullptr, "GDataWorld", "DataObjectsFromTextMarkup",
             __LINE__);
    if (brain == nullptr || document == nullptr || server == nullptr || markup.empty())
        return 0;

    // Recorded ahead of the first change, since the undo step has to stand for the state without
    // the pasted objects.
    brain->RecordComboUndo(undoLabel, true, false);
    GDataBrowserSelection selection;
    MessageToID(kStdTypeDataBrowser, kMsgStoreBrowserSelection, &selection);
    // Both snapshots must be taken before anything is read. Every later test for new objects or
    // new sources rests on them.
    const std::vector<uint32_t> before = GetAllDescendantIDs();
    const std::vector<uint32_t> sourcesBefore = GetChildIDVector(server);
    // Pairs left from an earlier read would otherwise be taken for copies made by this one.
    ClearObjectIDRemap();

    std::wistringstream stream(markup);
    GFileIO reader(&stream, 0, cppstring());
    // The first tag is read here so that the markup's file ID can be consumed and dropped, leaving
    // the open document with its own.
    const int first = reader.GetNextTag();
    bool documentDone = false;
    if (first == kTagFileIDString)
        reader.GetTagContent(first);
    else
    {
        // Not the markup's head: the document gets the tag as it would in its loop.
        if (!document->ProcessTag(&reader, first))
            reader.FlushTag(first);
        // If the first tag already closed the document's part, another document read would run on
        // into the sources.
        documentDone = first == kTagStop || first == kTagEndTag || first == kTagEndOfStream;
    }
    if (!documentDone)
        document->ReadFromFile(&reader);
    server->ReadFromFile(&reader);
    // Fetched before the remap is applied; the pairs are used again below to match each data set
    // with its copy.
    const std::vector<GObjectIDPair> remapped = GetObjectIDRemap();
    ApplyObjectIDRemap();

    const std::vector<uint32_t> after = GetAllDescendantIDs();
    const std::unordered_set<uint32_t> known(before.begin(), before.end());
    std::unordered_set<uint32_t> pasted;
    for (uint32_t id : after)
        if (!ContainsInSet(known, id))
            pasted.insert(id);
    // A source read from the markup computes only objects read with it: one
    // that names an object of the document (damaged markup) is dropped, so
    // it never writes into columns that were there before.
    const std::unordered_set<uint32_t> knownSources(sourcesBefore.begin(), sourcesBefore.end());
    for (uint32_t id : GetChildIDVector(server))
    {
        auto* source = dynamic_cast<GDataFilterSource*>(FindObjectByID(id));
        if (source == nullptr || ContainsInSet(knownSources, id))
            continue;
        // With outputs 40 and 41 and only 40 pasted, the source is dropped. The test for an empty
        // list is needed because all_of answers true when there is nothing to check, which would
        // keep a source without outputs.
        const std::vector<uint32_t> outputs = source->GetOutputIDs();
        const bool own = !outputs.empty() && std::all_of(outputs.begin(), outputs.end(), [&pasted](uint32_t output) {
            return ContainsInSet(pasted, output);
        });
        if (!own)
            server->DeleteChildByID(id);
    }

    // A pasted calculation that names a column of its own data set by its
    // full name computes from the pasted column, as one that uses the plain
    // name does.
    const cppstring quote = L"\"";
    const cppstring separator = GetStringByKey(L"IDSX_SEPARATOR");
    for (const GObjectIDPair& pair : remapped)
    {
        auto* original = dynamic_cast<GDataSet*>(FindObjectByID(pair.oldID));
        auto* copy = dynamic_cast<GDataSet*>(FindObjectByID(pair.newID));
        // The original is missing when the markup came from elsewhere and no data set here has the
        // old ID. There is then no name to replace.
        if (original == nullptr || copy == nullptr || !ContainsInSet(pasted, copy->GetID()))
            continue;
        for (uint32_t id : GetChildIDVector(server))
        {
            auto* source = dynamic_cast<GCalcColumnSource*>(FindObjectByID(id));
            if (source == nullptr || ContainsInSet(knownSources, id) || source->GetOutputDataSetID() != copy->GetID())
                continue;
            // If "Run 1" was pasted as "Run 2", a reference that starts with the quote, Run 1 and
            // the separator now starts with Run 2. The quote in front keeps "My Run 1" from
            // matching, and the separator behind keeps "Run 10" from matching.
            const cppstring equation = ReplaceAll(source->GetEquation(), quote + original->GetName() + separator,
                                                  quote + copy->GetName() + separator);
            if (equation != source->GetEquation())
                source->SetEquation(equation);
        }
    }

    // Runs after the foreign sources are gone, so that none of them is linked to a column.
    ReattachFilterSourceOutputs();

    std::vector<uint32_t> newIDs;
    // The descendants are listed afresh because the reattach step can delete pasted histogram or
    // FFT data sets, whose IDs would still be in the earlier list.
    for (uint32_t id : GetAllDescendantIDs())
    {
        if (ContainsInSet(known, id))
            continue;
        newIDs.push_back(id);
        selection.selected.push_back(id);
        selection.second.push_back(id);
        GStdObject* object = FindObjectByID(id);
        if (auto* dataSet = dynamic_cast<GDataSet*>(object))
        {
            // A copy of the latest run must not count as the latest too; the name lists treat that
            // data set specially while a collection runs.
            dataSet->Latest = false;
            dataSet->AutoCreated = false;
        }
        else if (auto* column = dynamic_cast<GColumn*>(object))
        {
            // Whatever the original was, the copy belongs to the user: it can be deleted and is no
            // longer tied to a sensor.
            column->userCreated = true;
            column->allowUserDelete = true;
            column->sensorColumn = false;
            column->sensorInputColumn = false;
        }
    }
    MessageToAppBrain(kMsgRefreshWindows, nullptr);
    MessageToAppBrain(kMsgRestoreBrowserSelection, &selection);
    MessageToAppBrain(kMsgNewDataObjects, &newIDs);
    return 0;
}

// Rebuilds the links between sources and their columns from the IDs the sources hold, then deletes
// histogram and FFT data sets that no graph shows.
void GDataWorld::ReattachFilterSourceOutputs()
{
    GApplicationBrain* brain = GetAppBrain();
    if (brain == nullptr)
        return;
    GSourceServer* server = brain->GetSourceServer();
    GDocument* document = brain->GetDocument();
    if (server == nullptr || document == nullptr)
        return;

    for (uint32_t sourceID : GetChildIDVector(server))
    {
        auto* source = dynamic_cast<GDataFilterSource*>(FindObjectByID(sourceID));
        if (source == nullptr)
            continue;
        source->EnsureTree();
        for (uint32_t id : source->GetOutputIDs())
            if (auto* output = dynamic_cast<GTLXData*>(FindObjectByID(id)))
            {
                // The output learns its source and the source learns its listener. Inputs are
                // linked the other way below: they broadcast to the source, so that a changed
                // input reaches the calculation.
                output->SetDataSourceID(sourceID);
                source->AddBroadcastTo(id);
            }
        for (uint32_t id : source->GetInputIDs())
            if (auto* input = dynamic_cast<GTLXData*>(FindObjectByID(id)))
                input->AddBroadcastTo(sourceID);
    }

    for (uint32_t id : GetChildIDVector(this))
    {
        auto* dataSet = dynamic_cast<GDataSet*>(FindObjectByID(id));
        if (dataSet == nullptr || !(dataSet->Histogram || dataSet->FFT))
            continue;
        // A data set with both flags set is looked for among the histogram graphs only.
        const int graphType = dataSet->Histogram ? kStdTypePageGraphHistogram : kStdTypePageGraphFFT;
        bool shown = false;
        for (GStdObject* object : document->GetDescendantListOfType(graphType))
            if (auto* graph = dynamic_cast<GUIGraphWithBins*>(object))
                if (graph->QueryBinSource() == id)
                {
                    shown = true;
                    break;
                }
        // Its bins feed no graph of the matching type, so nothing in the document would show it.
        if (!shown)
            DeleteChildByID(id);
    }
}
