// Undo snapshots: the document written for the undo ring (no Document
// element, no header, no collection settings, and three tags of its own),
// every column's cells copied beside the text, and the document rebuilt from
// both.
#include "core/app/GDocument.h"

#include <algorithm>
#include <cwctype>
#include <limits>
#include <locale>
#include <new>
#include <sstream>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GCharEscapes.h"
#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/drawing/GDrawing.h"
#include "core/foundation/GException.h"
#include "core/objects/GFileIO.h"
#include "core/foundation/GHooks.h"
#include "core/collection/GMBLBrain.h"
#include "core/devices/GMBLPRXSource.h"
#include "core/sensors/GMBLSensor.h"
#include "core/app/GMainWindow.h"
#include "core/dialogs/GMessageBox.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/table/GUITable.h"
#include "core/resources/GPreferences.h"
#include "core/sources/GSourceServer.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/pageobjects/GUIObject.h"
#include "core/foundation/GUtils.h"

namespace
{
// Reals of a snapshot come back exactly.
constexpr int kSnapshotPrecision = std::numeric_limits<double>::max_digits10;

// Writes 17 significant digits in the classic locale, so the decimal sign is a point whatever the
// user's locale: 0.1 becomes 0.10000000000000001 and reads back as the same double. Fewer digits
// could change a value at every undo.
cppstring RealText(double value)
{
    std::wostringstream out;
    out.imbue(std::locale::classic());
    out.precision(kSnapshotPrecision);
    out << value;
    return out.str();
}

cppstring FlagText(bool flag) { return flag ? L"1" : L"0"; }

// Splits at blanks; empty content gives an empty list. NameWord escapes the blanks inside a name,
// so a name stays one word here.
std::vector<cppstring> Words(const cppstring& content)
{
    std::wistringstream in(content);
    in.imbue(std::locale::classic());
    std::vector<cppstring> words;
    cppstring word;
    while (in >> word)
        words.push_back(word);
    return words;
}

// A name as one word between double quotes: blanks, quotes and markup
// characters are escaped, so a name of several words, or none, reads back
// whole.
cppstring NameWord(const cppstring& name)
{
    // The quotes also give an empty name a visible word. Without them it would vanish between two
    // blanks, and every value after it would be read one place too early.
    cppstring word = L"\"";
    for (wchar_t c : EscapeCharacters(name, true))
        if (c == L'"' || std::iswspace(wint_t(c)))
            word += MakeCharacterEscape(uint16_t(c));
        else
            word += c;
    return word + L"\"";
}

cppstring NameFromWord(const cppstring& word)
{
    // The size test keeps a lone quote, which is both front and back, from being taken for a pair.
    // A pair with nothing between gives an empty name, and a word without quotes is unescaped
    // whole.
    if (word.size() >= 2 && word.front() == L'"' && word.back() == L'"')
        return UnescapeCharacters(word.substr(1, word.size() - 2));
    return UnescapeCharacters(word);
}

// Each reader leaves its setting as it was when the word is missing or does
// not read.
void ReadReal(const cppstring* word, double& value)
{
    // The number is parsed into a local, so a failed parse cannot leave a half-read result in the
    // setting.
    double read = 0.0;
    if (word != nullptr && ParseReal(*word, &read))
        value = read;
}

// Accepts exactly the two words FlagText writes; a word such as 2 or true leaves the flag alone.
void ReadUndoFlag(const cppstring* word, bool& flag)
{
    if (word != nullptr && (*word == L"0" || *word == L"1"))
        flag = *word == L"1";
}

// The caller passes its own name, so a failed assertion points to the method that needed the
// object and not to this helper.
GApplicationBrain* RequiredAppBrain(const char* function)
{
    GApplicationBrain* brain = GetAppBrain();
    OSAssert(brain != nullptr, "GDocument", function, __LINE__);
    return brain;
}

GDataWorld* RequiredDataWorld(const char* function)
{
    GDataWorld* world = RequiredAppBrain(function)->GetDataWorld();
    OSAssert(world != nullptr, "GDocument", function, __LINE__);
    return world;
}

// Returns the units in the order of the server's children. The snapshot stores no unit IDs:
// TriggerAndOutputText writes and ReadUndoTag reads through this same walk, so values are matched
// to units by position, and both sides must keep using it.
std::vector<GMBLPRXSource*> OutputUnits(GSourceServer* server, const char* function)
{
    std::vector<GMBLPRXSource*> units;
    for (GStdObject* child : server->GetChildren())
        if (child != nullptr && child->GetStdType() == kStdTypeSourceMBLPRX)
        {
            auto* unit = dynamic_cast<GMBLPRXSource*>(child);
            OSAssert(unit != nullptr, "GDocument", function, __LINE__);
            if (unit != nullptr)
                units.push_back(unit);
        }
    return units;
}

// The trigger's level and flag, then level, flag and constant name of every
// output unit, each value followed by one blank.  Without a coordinator the
// trigger's place holds zeros.
cppstring TriggerAndOutputText(GMBLBrain* coordinator, GSourceServer* server)
{
    cppstring text = L"0 0 ";
    if (coordinator != nullptr)
    {
        GTriggerRecord* trigger = coordinator->GetTriggerPtr();
        OSAssert(trigger != nullptr, "GDocument", "GetTriggerPtr", __LINE__);
        text = RealText(trigger->TriggerValue) + L" " + FlagText(trigger->UseConstant) + L" ";
    }
    // A trigger level of 2.5 with its flag set and one unit with threshold 0.5 and its flag clear
    // give 2.5 1 0.5 0 and then the quoted name. ReadUndoTag takes the words in this order, so a
    // new value has to be added at the same place in both.
    for (GMBLPRXSource* unit : OutputUnits(server, "CreateUndo"))
        text += RealText(unit->Threshold) + L" " + FlagText(unit->UseConstant) + L" " + NameWord(unit->ConstantName) +
                L" ";
    return text;
}

// The columns write no cells while the data sets go into the snapshot.
class StCellsNotWritten
{
public:
    // Switches cell writing off for the object's lifetime; the destructor switches it on again
    // even when writing throws. Copying is deleted because a copy would send the second message
    // once more, and possibly too early.
    explicit StCellsNotWritten(GDataWorld* world) : fWorld(world) { fWorld->Message(kMsgSaveCellsOff, nullptr); }
    ~StCellsNotWritten() { fWorld->Message(kMsgSaveCellsOn, nullptr); }
    StCellsNotWritten(const StCellsNotWritten&) = delete;
    StCellsNotWritten& operator=(const StCellsNotWritten&) = delete;

private:
    GDataWorld* fWorld;
};

// RestoringUndo is set and the page canvas ignores the mouse while it lives.
class StRestoringUndo
{
public:
    // The window is used without a test, so it must not be null. RestoringUndo is what lets
    // ReadUndoTag change living sensors and output units.
    StRestoringUndo(GDocument* document, GMainWindow* window) : fDocument(document), fWindow(window)
    {
        fWindow->OSStopMouseMessages();
        fDocument->RestoringUndo = true;
    }
    // Undoes the constructor's steps in reverse order, also when an exception leaves RestoreUndo,
    // so the canvas does not stay deaf to the mouse.
    ~StRestoringUndo()
    {
        fDocument->RestoringUndo = false;
        fWindow->OSStartMouseMessages();
    }
    StRestoringUndo(const StRestoringUndo&) = delete;
    StRestoringUndo& operator=(const StRestoringUndo&) = delete;

private:
    GDocument* fDocument;
    GMainWindow* fWindow;
};
}   // namespace

// --- Taking a snapshot ---------------------------------------------------------------------------

void GDocument::CreateUndo(std::wostream* stream, GCellCopies* cellCopies,
                           bool includeData, bool handleEdits)
{
    OSAssert(stream != nullptr, "GDocument", "CreateUndo", __LINE__);
    GApplicationBrain* brain = RequiredAppBrain("CreateUndo");

    // IDs of the objects whose edit was closed for the snapshot and has to be opened again at the
    // end.
    std::vector<uint32_t> reopened;
    if (handleEdits)
        if (GPage* page = GetCurrentPage())
            for (uint32_t id : page->GetIDsOfObjectsBeingEdited())
            {
                auto* object = dynamic_cast<GUIObject*>(FindDescendantByID(id));
                OSAssert(object != nullptr, "GDocument", "CreateUndo", __LINE__);
                // An object that need not stop for an undo keeps its edit open and is not noted
                // for reopening.
                if (object == nullptr || !object->StopsLocalEditForUndo())
                    continue;
                // True commits the edit, so the text typed so far is part of the snapshot written
                // below.
                object->StopLocalEdit(true);
                reopened.push_back(id);
            }

    SaveMode = 3;
    {
        // The block around this object limits the classic preferences locale to the writing; the
        // edits are reopened after it has ended. The stream itself keeps the locale and precision
        // set on the next two lines.
        StClassicPreferencesLocale classic;
        stream->imbue(std::locale::classic());
        stream->precision(kSnapshotPrecision);

        for (GStdObject* page : GetChildren())
            page->WriteToXMBLStream(stream);

        // Without data, neither cellCopies nor the remembered copies are touched, so the next
        // snapshot with data can still share the earlier ones.
        if (includeData)
        {
            GDataWorld* world = RequiredDataWorld("CreateUndo");
            {
                StCellsNotWritten withoutCells(world);
                world->Message(kMsgWriteYourself, stream);
            }
            OSAssert(cellCopies != nullptr, "GDocument", "CreateUndo", __LINE__);
            // One copy is stored per ID, in this order. RestoreUndo pairs copies and columns by
            // position, so the order and the number of entries are part of the snapshot's format.
            const std::vector<uint32_t> columnIDs = world->GetAllColumnObjectIDs();
            cellCopies->clear();
            cellCopies->reserve(columnIDs.size());
            // Weak pointers let the document find a copy again without keeping it alive. Once the
            // last snapshot holding a copy is dropped, lock gives null and a new copy is made.
            std::unordered_map<uint32_t, std::weak_ptr<const GCellArray>> copies;
            for (uint32_t id : columnIDs)
            {
                GColumn* column = world->GetColumn(id);
                OSAssert(column != nullptr, "GDocument", "CreateUndo", __LINE__);
                // Stands for a column that is not found, so that its place in cellCopies is still
                // filled and later copies do not move up by one.
                static const GCellArray kNoCells;
                const GCellArray& cells = column != nullptr ? column->GetCells() : kNoCells;
                // An unchanged column shares the copy a step before took.
                std::shared_ptr<const GCellArray> copy;
                const auto found = fUndoCellCopies.find(id);
                if (found != fUndoCellCopies.end())
                    copy = found->second.lock();
                // With three columns of which one changed since the last snapshot, two entries
                // share the earlier copies and one is new. Sharing requires that a stored copy is
                // not altered later, which is why the pointers are to const.
                if (copy == nullptr || !copy->SameCells(cells))
                {
                    auto fresh = std::make_shared<GCellArray>(cells);
                    // The cached texts are dropped from the new copy while it is still writable,
                    // so a snapshot does not hold on to them.
                    fresh->ClearTextCaches();
                    copy = std::move(fresh);
                }
                // The map takes its weak reference before the pointer is moved into cellCopies;
                // the other way round it would record null.
                copies[id] = copy;
                cellCopies->push_back(std::move(copy));
            }
            // The new map replaces the old one whole, so entries of deleted columns disappear with
            // it.
            fUndoCellCopies.swap(copies);
        }

        GSourceServer* server = brain->GetSourceServer();
        OSAssert(server != nullptr, "GDocument", "CreateUndo", __LINE__);
        server->WriteNonDeviceSources(stream);

        GPage* page = GetCurrentPage();
        // Written even without a current page, then with an empty ID list.
        WriteValueTag(stream, kTagUndoSelectedObjects,
                      ConvertIDVectorToString(page != nullptr ? page->GetSelectedIDs() : GIDVector(), true, false));
        WriteUserParameters(stream);
        GMBLBrain* coordinator = GetMBLBrain(false);
        // One tag per input sensor, with its ID and the index of its unit conversion. Without a
        // coordinator there are none, while the trigger tag further down is still written.
        if (coordinator != nullptr)
            for (GMBLSensor* sensor : coordinator->GetSensorPtrVector(GMBLBrain::kSensorsInput, 0))
                WriteValueTag(stream, kTagUndoUnitConversion,
                              ConvertUnsignedLongToString(sensor->GetID()) + L" " +
                                  ConvertLongToString(sensor->sensorRecord.UnitConversionIndex));
        WriteValueTag(stream, kTagUndoCollectionAndPRXTrigger, TriggerAndOutputText(coordinator, server));
    }

    // The objects are looked up again by ID, and one that no longer exists is skipped.
    for (uint32_t id : reopened)
        if (auto* object = dynamic_cast<GUIObject*>(FindDescendantByID(id)))
            object->StartLocalEdit(cppstring());
}

// --- Restoring one ---------------------------------------------------------------------------

void GDocument::RestoreUndo(std::wistream* snapshot, const GCellCopies* cellCopies,
                            bool includeData, bool notifyCollection)
{
    // Returns before anything is deleted, so a null snapshot leaves the document as it is.
    if (snapshot == nullptr)
        return;
    // Constructed first and so destroyed last: the pause outlasts the mouse lock and the
    // RestoringUndo flag.
    StStopMBLActivity pause;
    auto* window = dynamic_cast<GMainWindow*>(FindObjectByID(kStdTypeMainWindow));
    OSAssert(window != nullptr, "GDocument", "RestoreUndo", __LINE__);
    StRestoringUndo restoring(this, window);
    GApplicationBrain* brain = RequiredAppBrain("RestoreUndo");

    // A page element holds no bounds: the pages read back take the size the
    // pages have now, as an open gives them the document's.
    const GRealRect pageBounds = GetCurrentPage() != nullptr ? GetCurrentPage()->GetXBounds() : gDefaultPageRect;
    // The undo committed the open edits before its snapshot: an edit still
    // open is dropped, not committed by its object's teardown into a
    // document that is being replaced.
    for (GStdObject* child : GetChildren())
        if (auto* page = dynamic_cast<GPage*>(child))
            page->StopLocalEdits(false);
    DeleteAllChildren();
    if (includeData)
    {
        // Sent before the data world is emptied, while the old data sets still exist.
        MessageToID(kStdTypeMBLBrain, kMsgUndoDataRestoreBegins, nullptr);
        RequiredDataWorld("RestoreUndo")->DeleteAllChildren();
    }
    MessageToAppBrain(kMsgReplayEnded, nullptr);
    GSourceServer* server = brain->GetSourceServer();
    OSAssert(server != nullptr, "GDocument", "RestoreUndo", __LINE__);
    // The output units stay and take their settings from the snapshot's tag.
    const std::vector<uint32_t> keptUnits = server->GetChildIDsOfType(kStdTypeSourceMBLPRX);
    server->DeleteNonDeviceSources();
    MessageToAppBrain(kMsgDataWorldEmptied, nullptr);
    // Messages still waiting may name the objects just deleted, so they are discarded before new
    // objects are read.
    ClearPendingMessages();

    // A table ID of 0 means that no table was being edited. These values are reset before reading,
    // so an older edit position cannot be applied to the table lookup below.
    TableEditTableID = 0;
    TableEditRow = -1;
    TableEditColumnID = 0;
    // The ID map must be empty before reading starts: ReadUndoTag uses MapOldObjectID to translate
    // the snapshot's IDs, and entries of an earlier read would lead to wrong objects.
    ClearObjectIDRemap();
    // The snapshot carries the complete list, so reading starts from an empty one; otherwise the
    // parameters could end up twice in the document.
    UserParameters.clear();

    try
    {
        GFileIO reader(snapshot, 0, cppstring());
        ReadFromFile(&reader);
    }
    catch (const std::bad_alloc&)
    {
        // The reserve is released first, so that there is memory for handling the failure. The old
        // document is already deleted at this point, and the process ends instead of going on with
        // a partial one.
        MessageToAppBrain(kMsgFreeMemoryReserve, nullptr);
        OSHandleBadAllocObject();
        OSExitProcess(0);
    }
    catch (const std::bad_exception& failure)
    {
        // After the message the restore continues with whatever was read up to the failure.
        MessageBox(OSGetFileExceptionText(failure));
    }

    // A unit the snapshot's sources brought again would be a second one.
    for (uint32_t id : server->GetChildIDsOfType(kStdTypeSourceMBLPRX))
        if (std::find(keptUnits.begin(), keptUnits.end(), id) == keptUnits.end())
            server->DeleteChildByID(id);

    OSAssert(GetPageCount() > 0, "GDocument", "RestoreUndo", __LINE__);
    ApplyObjectIDRemap();

    // Done after the ID remap, when the objects are all in place. The cell is selected before the
    // edit starts, so the edit opens on it.
    if (TableEditTableID != 0)
        if (auto* table = dynamic_cast<GUITable*>(FindObjectByID(TableEditTableID)))
        {
            table->SetColumnSelection(TableEditColumnID, TableEditRow);
            table->SetSelected(true);
            table->StartLocalEdit(cppstring());
        }

    if (includeData)
    {
        GDataWorld* world = RequiredDataWorld("RestoreUndo");
        const std::vector<uint32_t> columnIDs = world->GetAllColumnObjectIDs();
        OSAssert(cellCopies != nullptr && cellCopies->size() == columnIDs.size(), "GDocument", "RestoreUndo",
                 __LINE__);
        // Runs to the shorter of the two lists, so a mismatch in count cannot read past either
        // end.
        for (size_t i = 0; i < columnIDs.size() && cellCopies != nullptr && i < cellCopies->size(); ++i)
        {
            GColumn* column = world->GetColumn(columnIDs[i]);
            OSAssert(column != nullptr, "GDocument", "RestoreUndo", __LINE__);
            if (column == nullptr)
                continue;
            // A null entry leaves the column with the cells it has.
            if ((*cellCopies)[i] != nullptr)
                column->SetCells(*(*cellCopies)[i]);
            // The readout value, as reading the cells from a file leaves it.
            double latest = 0.0;
            // A column without a valid value keeps its cached value.
            if (column->GetLastValidValue(&latest))
                column->SetCachedValue(latest);
        }
        // Sent once all columns have their cells; notifyCollection has no effect when the data is
        // not restored.
        if (notifyCollection)
            MessageToID(kStdTypeMBLBrain, kMsgUndoDataRestored, nullptr);
    }

    // Pages read back do not show their page information again.
    for (GStdObject* child : GetChildren())
        if (auto* page = dynamic_cast<GPage*>(child))
        {
            page->SetXBounds(pageBounds);
            page->ClearPageInfoPending();
        }
    // Goes out last but with RestoringUndo still set, since the guard lives until the method
    // returns.
    MessageToAppBrain(kMsgUndoRestored, nullptr);
}

// --- The snapshot's own tags ---------------------------------------------------------------------

void GDocument::ReadUndoTag(int tag, const cppstring& content)
{
    // The selection is applied outside a restore as well. The IDs are those of the time of
    // writing, so they are mapped to the objects' present ones; an ID that finds nothing is
    // skipped.
    if (tag == kTagUndoSelectedObjects)
    {
        for (uint32_t id : ParseIDVector(content))
            if (auto* object = dynamic_cast<GUIObject*>(FindObjectByID(MapOldObjectID(id))))
                object->SetSelected(true);
        return;
    }
    // Sensors and output units are the living ones: only a restore sets them.
    if (!RestoringUndo)
        return;
    const std::vector<cppstring> words = Words(content);
    size_t next = 0;
    // Hands out the words one after the other and null once they run out. The readers accept null,
    // so a short tag leaves the remaining settings unchanged.
    auto take = [&]() -> const cppstring* { return next < words.size() ? &words[next++] : nullptr; };

    if (tag == kTagUndoUnitConversion)
    {
        // Two separate statements fix the order of the words; two calls within one argument list
        // could run in either order.
        const cppstring* id = take();
        const cppstring* index = take();
        if (id == nullptr || index == nullptr)
            return;
        // A sensor unplugged since the step was taken has nothing to restore.
        auto* sensor = dynamic_cast<GMBLSensor*>(FindObjectByID(uint32_t(ConvertStringToInt(*id))));
        if (sensor == nullptr)
        {
            Trace(L"Undo: no sensor " + *id + L" for its unit conversion", "GDocument", "ProcessTag", __LINE__);
            return;
        }
        const int32_t conversion = ConvertStringToInt(*index);
        // The sensor's list of conversions may differ from the one at the time of the snapshot.
        // With two conversions, indexes 0 and 1 are kept, while 2 or a negative number becomes -1.
        const bool known = conversion >= 0 && size_t(conversion) < sensor->sensorRecord.UnitConversions.size();
        sensor->sensorRecord.UnitConversionIndex = known ? conversion : -1;
        return;
    }

    if (tag == kTagUndoCollectionAndPRXTrigger)
    {
        // Both words are taken even without a coordinator, because the words of the first output
        // unit follow them.
        const cppstring* level = take();
        const cppstring* useConstant = take();
        if (GMBLBrain* coordinator = GetMBLBrain(false))
        {
            GTriggerRecord* trigger = coordinator->GetTriggerPtr();
            OSAssert(trigger != nullptr, "GDocument", "GetTriggerPtr", __LINE__);
            ReadReal(level, trigger->TriggerValue);
            ReadUndoFlag(useConstant, trigger->UseConstant);
        }
        GSourceServer* server = RequiredAppBrain("GetSourceServer")->GetSourceServer();
        OSAssert(server != nullptr, "GDocument", "GetSourceServer", __LINE__);
        for (GMBLPRXSource* unit : OutputUnits(server, "ProcessTag"))
        {
            ReadReal(take(), unit->Threshold);
            ReadUndoFlag(take(), unit->UseConstant);
            if (const cppstring* name = take())
                unit->ConstantName = NameFromWord(*name);
            // Set for every unit, whether or not the tag still had words for it.
            unit->ForceSend = true;
        }
    }
}
