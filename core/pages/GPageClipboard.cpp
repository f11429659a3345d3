// Page-object markup: the tag-stream text that carries copied page objects
// with the function models of their curve fits and the data they own or
// show, its reading on paste, and the drop of dragged columns on a page.
#include "core/pages/GPage.h"

#include <algorithm>
#include <cwchar>
#include <locale>
#include <sstream>
#include <unordered_set>

#include "core/foundation/GCharEscapes.h"
#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/sources/GDataFilterSource.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/objects/GFileIO.h"
#include "core/sources/GFunctionModel.h"
#include "core/dialogs/GMessageBox.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/sources/GSourceServer.h"
#include "core/foundation/GStringTable.h"
#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/pageobjects/GUIObject.h"
#include "core/table/GUITable.h"
#include "core/foundation/GUtils.h"

namespace
{
const wchar_t kEndOfObjects[] = L"End of GUIObjects";
const wchar_t kEndOfModels[] = L"End of CurveFit FunctionModels";
const wchar_t kEndOfDataWorld[] = L"End of DataWorld Objects";
const wchar_t kEndOfSources[] = L"End of SourceServer Objects";
// Pasted page objects bind themselves to their data again.

// The significant digits of numbers in the document stream.
std::streamsize ClipboardPrecision()
{
    const double digits = GetNumberByKey(L"IDSX_FILE_IO_PRECISION", 12);
    return digits >= 1 && digits <= 17 ? std::streamsize(digits) : 12;
}

void SetClipboardWriteOn(GStdObject* object, bool on) { object->Message(kMsgSetWriteOn, &on); }

// The tags a section of sources may hold: the sources a copy writes.
bool IsCopiedSourceTag(int tag)
{
    return tag == kTagCalcColumnSource2 || tag == kTagHistogramSource || tag == kTagFFTSource;
}

// Reads one section of the markup up to its Stop element, handing each
// element to take; an element take does not want is passed over, never
// applied.  False when the section is damaged: a Stop with another text, a
// stray end tag, or the end of the stream first.
template <typename Take>
bool ReadSection(GFileIO* reader, const wchar_t* stopText, Take take)
{
    for (;;)
    {
        const int tag = reader->GetNextTag();
        if (reader->HasReadError())
            return false;
        if (tag == kTagStop)
            return reader->GetTagContent(tag) == stopText && !reader->HasReadError();
        if (tag == kTagEndTag || tag == kTagEndOfStream)
            return false;
        if (tag == kTagUnknown || !take(tag))
            reader->GetTagContent(tag);
        if (reader->HasReadError())
            return false;
    }
}

// The IDs of the data sets of the markup's shown-data section (its second
// data section), read by a reader of its own.
std::vector<uint32_t> ShownDataSetIDs(const cppstring& text)
{
    const cppstring stop = MakeStartTagText(kTagStop) + kEndOfSources + MakeEndTagText(kTagStop);
    const size_t at = text.find(stop);
    if (at == cppstring::npos)
        return {};
    std::wistringstream stream(text.substr(at + stop.size()));
    GFileIO reader(&stream, 0, cppstring());
    const cppstring idTag = MakeStartTagText(kTagID);
    std::vector<uint32_t> ids;
    for (int tag = reader.GetNextTag(); tag == kTagDataSet && !reader.HasReadError(); tag = reader.GetNextTag())
    {
        const cppstring content = reader.GetTagContent(tag);
        const size_t found = content.find(idTag);
        if (found != cppstring::npos)
            ids.push_back(uint32_t(std::wcstoul(content.c_str() + found + idTag.size(), nullptr, 10)));
    }
    return ids;
}

// What was read from the markup: every object that was not there before.
bool IsNew(const std::unordered_set<uint32_t>& before, const GStdObject* object)
{
    return before.count(object->GetID()) == 0;
}
}   // namespace

// --- Writing -------------------------------------------------------------------------------------

void GPage::WriteDataObjectsForClipboard(const std::vector<uint32_t>& ids, std::wostream* stream) const
{
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    GSourceServer* server = brain != nullptr ? brain->GetSourceServer() : nullptr;
    if (world != nullptr)
        for (GStdObject* child : world->GetChildren())
        {
            auto* dataSet = dynamic_cast<GDataSet*>(child);
            if (dataSet == nullptr)
                continue;
            SetClipboardWriteOn(dataSet, false);
            if (ContainsID(ids, dataSet->GetID()))
                SetClipboardWriteOn(dataSet, true);
            else
                for (GStdObject* item : dataSet->GetChildren())
                    if (ContainsID(ids, item->GetID()))
                    {
                        item->WriteOn = true;
                        dataSet->WriteOn = true;
                    }
            if (dataSet->WriteOn)
                dataSet->WriteToXMBLStream(stream);
            SetClipboardWriteOn(dataSet, true);
        }
    WriteValueTag(stream, kTagStop, kEndOfDataWorld);
    if (server != nullptr)
        for (GStdObject* source : server->GetChildren())
            if (ContainsID(ids, source->GetID()))
                source->WriteToXMBLStream(stream);
    WriteValueTag(stream, kTagStop, kEndOfSources);
}

void GPage::WritePageObjectsForClipboard(const std::vector<GUIObject*>& objects, cppstring* text) const
{
    if (text == nullptr)
        return;
    std::wostringstream stream;
    // As a save writes: "." and the file's precision whatever the locale.
    stream.imbue(std::locale::classic());
    stream.precision(ClipboardPrecision());
    GDocument* document = GetAppDocument();
    WriteValueTag(&stream, kTagFileIDString,
                  EscapeTagTextIfNeeded(document != nullptr ? document->FileIDString : cppstring()));
    for (GUIObject* object : objects)
        if (object != nullptr)
            object->Message(kMsgWriteYourself, &stream);
    WriteValueTag(&stream, kTagStop, kEndOfObjects);
    std::vector<uint32_t> models;
    for (GUIObject* object : objects)
        if (auto* fit = dynamic_cast<GUIHelperDataCurveFit*>(object))
            if (fit->mFunctionModelID != 0 && !ContainsID(models, fit->mFunctionModelID))
                if (auto* model = dynamic_cast<GFunctionModel*>(FindObjectByID(fit->mFunctionModelID)))
                {
                    models.push_back(fit->mFunctionModelID);
                    const bool writeOn = model->WriteOn;
                    model->WriteOn = true;
                    model->WriteToXMBLStream(&stream);
                    model->WriteOn = writeOn;
                }
    WriteValueTag(&stream, kTagStop, kEndOfModels);
    WriteDataObjectsForClipboard(GetDataObjectIDs(objects, true), &stream);
    WriteDataObjectsForClipboard(GetDataObjectIDs(objects, false), &stream);
    *text = stream.str();
}

// --- Reading -------------------------------------------------------------------------------------

bool GPage::PastePageObjectsMarkup(const cppstring& text, bool recordUndo)
{
    if (text.empty())
        return false;
    if (ReadPageObjectsMarkup(text, recordUndo))
    {
        // One message for the boxes the read left out.
        if (GDocument* document = GetAppDocument())
            document->ReportLeftOutObjects();
        return true;
    }
    MessageBox(GetStringByKey(L"IDSX_PAGE_OBJECTS_DAMAGED"));
    return false;
}

bool GPage::ReadPageObjectsMarkup(const cppstring& text, bool recordUndo)
{
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    GSourceServer* server = brain != nullptr ? brain->GetSourceServer() : nullptr;
    OSAssert(brain != nullptr && world != nullptr && document != nullptr && server != nullptr, "GPage",
             "PastePageObjectsMarkup", __LINE__);
    if (brain == nullptr || world == nullptr || document == nullptr || server == nullptr)
        return false;

    // Markup without its head or its section ends is refused before anything changes.
    const cppstring head = MakeStartTagText(kTagFileIDString);
    bool whole = text.compare(0, head.size(), head) == 0;
    size_t at = 0;
    for (const wchar_t* stop : {kEndOfObjects, kEndOfModels, kEndOfDataWorld, kEndOfSources})
    {
        at = whole ? text.find(stop, at) : cppstring::npos;
        whole = at != cppstring::npos;
    }
    if (!whole)
        return false;

    const bool wasModified = document->IsModified();
    if (recordUndo)
        brain->RecordComboUndo(GetStringByKey(L"IDSX_ACCEPTCLIPDATA"), true, false);
    const std::vector<GStdObject*> roots = {this, world, server};
    const auto allIDs = [&roots]() {
        std::vector<uint32_t> ids;
        for (GStdObject* root : roots)
        {
            const std::vector<uint32_t> below = root->GetAllDescendantIDs();
            ids.insert(ids.end(), below.begin(), below.end());
        }
        return ids;
    };
    const std::vector<uint32_t> beforeIDs = allIDs();
    const std::unordered_set<uint32_t> before(beforeIDs.begin(), beforeIDs.end());

    std::wistringstream stream(text);
    GFileIO reader(&stream, 0, cppstring());
    bool ok = reader.GetNextTag() == kTagFileIDString;
    const cppstring fileID = ok ? UnescapeCharacters(reader.GetTagContent(kTagFileIDString)) : cppstring();
    const bool foreign = fileID != document->FileIDString;
    ClearObjectIDRemap();

    // The objects: page-object elements only, never the page's own settings.
    ok = ok && ReadSection(&reader, kEndOfObjects, [this, &reader](int tag) {
             const int type = GetObjectTypeOfTag(tag);
             if (type == 0)
                 return false;
             CreateGUIObjectFromFile(type, &reader);
             return true;
         });
    // The curve fits' function models go to the curve-fit data set.
    GDataSet* curveFits = world->GetDataSet(GetCurveFitDataSetName());
    if (ok && curveFits == nullptr)
    {
        curveFits = world->NewDataSet(GetCurveFitDataSetName());
        OSAssert(curveFits != nullptr, "GPage", "PastePageObjectsMarkup", __LINE__);
        if (curveFits != nullptr)
            curveFits->ShowInDataBrowser = false;
    }
    ok = ok && curveFits != nullptr && ReadSection(&reader, kEndOfModels, [curveFits, &reader](int tag) {
             return tag == kTagFunctionModel && curveFits->ProcessTag(&reader, tag);
         });
    // The owned data, and in another document the shown data as well.
    const auto readData = [&](bool take) {
        bool read = ReadSection(&reader, kEndOfDataWorld, [world, take, &reader](int tag) {
            if (tag != kTagDataSet)
                return false;
            if (!take)
            {
                reader.GetTagContent(tag);
                return true;
            }
            auto* dataSet = new GDataSet(world);
            dataSet->ReadFromFile(&reader);
            world->AdoptDataSet(dataSet);
            return true;
        });
        return read && ReadSection(&reader, kEndOfSources, [server, take, &reader](int tag) {
                   if (!IsCopiedSourceTag(tag))
                       return false;
                   if (!take)
                       reader.GetTagContent(tag);
                   return take ? server->ProcessTag(&reader, tag) : true;
               });
    };
    ok = ok && readData(true);
    // Within the document the shown data are there already and the section is only passed over, unless
    // none of them is there any more (deleted since the copy): then they come back with the objects.
    bool readShown = foreign;
    if (ok && !foreign)
    {
        const std::vector<uint32_t> shown = ShownDataSetIDs(text);
        readShown = !shown.empty() && std::none_of(shown.begin(), shown.end(),
                                                   [&before](uint32_t id) { return before.count(id) != 0; });
    }
    ok = ok && readData(readShown);
    ok = ok && !reader.HasReadError() && !reader.HasStreamFailed();

    if (!ok)
    {
        // Damaged: whatever was read goes again, and the paste leaves no step.
        for (uint32_t id : GetChildIDVector(this))
            if (GStdObject* object = FindChildByID(id); object != nullptr && IsNew(before, object))
                DeleteGUIObjects({id});
        for (GStdObject* root : {static_cast<GStdObject*>(world), static_cast<GStdObject*>(server)})
            for (uint32_t id : GetChildIDVector(root))
            {
                GStdObject* child = root->FindChildByID(id);
                if (child == nullptr)
                    continue;
                if (IsNew(before, child))
                    root->DeleteChildByID(id);
                else
                    for (uint32_t inner : GetChildIDVector(child))
                        if (GStdObject* item = child->FindChildByID(inner); item != nullptr && IsNew(before, item))
                            child->DeleteChildByID(inner);
            }
        ClearObjectIDRemap();
        ApplyObjectIDRemap();
        if (recordUndo)
            brain->DropNewestUndoRecord();
        document->SetModified(wasModified);
        XInvalidateAllObjects();
        return false;
    }

    // No model came: no empty curve-fit data set is left behind.
    if (curveFits != nullptr && curveFits->GetChildCount() == 0)
        world->DeleteChildByID(curveFits->GetID());

    // The data sets the markup brought are not the run being collected.
    std::unordered_set<uint32_t> read;
    for (uint32_t id : allIDs())
        if (before.count(id) == 0)
            read.insert(id);
    for (GStdObject* child : world->GetChildren())
        if (auto* dataSet = dynamic_cast<GDataSet*>(child); dataSet != nullptr && read.count(dataSet->GetID()) != 0)
        {
            dataSet->AutoCreated = false;
            dataSet->Latest = false;
        }
    if (foreign)
        world->DeleteEmptyAutoCreatedDataSet();

    Message(kMsgOffsetDuplicates, nullptr);
    Message(kMsgSelectNone, nullptr);
    std::vector<uint32_t> pastedObjects;
    for (GUIObject* object : GetDisplayList())
        if (!object->IsTagged())
            pastedObjects.push_back(object->GetID());
    for (uint32_t id : pastedObjects)
        if (GStdObject* object = FindChildByID(id))
        {
            object->Message(kMsgSelectYourself, nullptr);
            object->Message(kMsgObjectsPasted, nullptr);
        }

    std::vector<GStdObject*> data;
    world->MessageUntaggedObjects(kMsgCollectUntagged, &data);
    server->MessageUntaggedObjects(kMsgCollectUntagged, &data);
    std::vector<GStdObject*> documentObjects;
    document->MessageUntaggedObjects(kMsgCollectUntagged, &documentObjects);
    std::vector<uint32_t> dataIDs;
    for (GStdObject* object : data)
        dataIDs.push_back(object->GetID());
    std::vector<uint32_t> documentIDs;
    for (GStdObject* object : documentObjects)
        documentIDs.push_back(object->GetID());

    // Remapping can change the IDs: the objects are kept, their IDs read
    // afterwards, before reattaching may delete bin data nothing shows.
    document->LeftOutObjectKinds.clear();
    ApplyObjectIDRemap();
    dataIDs.clear();
    for (GStdObject* object : data)
        if (FindObjectByID(object->GetID()) == object)
            dataIDs.push_back(object->GetID());
    // The remap leaves out boxes that lack what they need: only objects
    // still in the document are asked for their IDs.
    std::vector<GStdObject*> living;
    document->CollectWalkedObjects(&living);
    const std::unordered_set<GStdObject*> alive(living.begin(), living.end());
    documentIDs.clear();
    for (GStdObject* object : documentObjects)
        if (alive.count(object) != 0)
            documentIDs.push_back(object->GetID());
    data.clear();
    documentObjects.clear();
    // A source read from the markup computes only objects read with it (its
    // outputs named by their IDs after the remap).
    std::unordered_set<uint32_t> readNow;
    for (uint32_t id : allIDs())
        if (before.count(id) == 0)
            readNow.insert(id);
    for (uint32_t id : GetChildIDVector(server))
    {
        auto* source = dynamic_cast<GDataFilterSource*>(FindObjectByID(id));
        if (source == nullptr || readNow.count(id) == 0)
            continue;
        const std::vector<uint32_t> outputs = source->GetOutputIDs();
        if (outputs.empty() || !std::all_of(outputs.begin(), outputs.end(),
                                            [&readNow](uint32_t output) { return readNow.count(output) != 0; }))
            server->DeleteChildByID(id);
    }
    world->ReattachFilterSourceOutputs();
    const auto gone = [](uint32_t id) { return FindObjectByID(id) == nullptr; };
    dataIDs.erase(std::remove_if(dataIDs.begin(), dataIDs.end(), gone), dataIDs.end());
    documentIDs.erase(std::remove_if(documentIDs.begin(), documentIDs.end(), gone), documentIDs.end());

    if (!dataIDs.empty())
        MessageToAppBrain(kMsgNewDataObjects, &dataIDs);
    PostAsyncMessageToIDs(documentIDs, kMsgConstrainToPage, "GPage", "AcceptClipData", __LINE__);
    PostAsyncMessageToIDs(documentIDs, kMsgBinGraphSourceChanged, "GPage", "AcceptClipData", __LINE__);
    XInvalidateAllObjects();
    return true;
}

bool GPage::AcceptClipData(int kind, void* data)
{
    if (kind != 7 || data == nullptr)
        return false;
    return PastePageObjectsMarkup(*static_cast<const cppstring*>(data), true);
}

// --- Copy ----------------------------------------------------------------------------------------

void GPage::CopyObjectsToClipboard(const std::vector<GUIObject*>& objects)
{
    std::vector<GUIObject*> list = objects;
    PageObjectsToClipboard(list);
}

void GPage::PageObjectsTextToClipboard(const std::vector<GUIObject*>& objects)
{
    cppstring joined;
    for (size_t i = 0; i < objects.size(); ++i)
        joined += (i == 0 ? cppstring() : cppstring(L"\n")) + objects[i]->GetSelectedTabText();
    if (!joined.empty())
        OSTextDataToClipboard(joined, false);
}

void GPage::PageObjectsToClipboard(std::vector<GUIObject*>& list)
{
    if (list.empty())
        return;
    const int32_t count = int32_t(list.size());
    bool text = false;
    bool picture = false;
    for (GUIObject* object : list)
    {
        text = text || object->CopiesAsText(count);
        picture = picture || object->CopiesAsPicture(count);
    }
    OSClearClipboard();
    if (text || !picture)
    {
        PageObjectsTextToClipboard(list);
        if (!text)
            picture = true;
    }
    RemoveDanglingSubordinates(list);
    if (list.empty())
        return;
    cppstring markup;
    WritePageObjectsForClipboard(list, &markup);
    OSPageObjectsMarkupToClipboard(markup);
    if (picture)
        OSPageObjectsBitmapToClipboard(list);
}

void GPage::PasteFromClipboard()
{
    if (!OSPageObjectsAvailableInClipboard())
        return;
    cppstring markup;
    if (OSPageObjectsMarkupFromClipboard(&markup))
        AcceptClipData(7, &markup);
}

// --- Drop ----------------------------------------------------------------------------------------

bool GPage::AcceptDragData(int kind, const std::vector<uint32_t>& ids, const GRealPoint& point)
{
    if (kind != 2)
        return false;
    if (GApplicationBrain* brain = GetAppBrain())
        brain->RecordComboUndo(GetStringByKey(L"IDSX_DRAGANDDROP"), false, false);
    SelectAll(false);
    auto* table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, this));
    OSAssert(table != nullptr, "GPage", "AcceptDragData", __LINE__);
    if (table == nullptr)
        return false;
    table->Message(kMsgSelectYourself, nullptr);
    AppendChild(table);
    table->ClearColumns();
    const bool added = table->AddColumns(ExpandDataSetIDsToColumnIDs(ids));
    GRealRect bounds = table->GetXBounds();
    bounds.Offset(point.x - bounds.left, point.y - bounds.top);
    table->SetXBounds(GRealRect::ConstrainInside(bounds, fBounds));
    table->XInvalidate();
    return added;
}
