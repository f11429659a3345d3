/*
 * Keeps the document's objects in a registry by ID and in a tree in which a parent owns its
 * children, and carries messages between them. An object enters the registry through SetObjectID
 * and leaves it in its destructor; lookups by ID go through FindObjectByID, which puts a small
 * per-thread store in front of the locked map. Broadcast passes a message to the listeners held as
 * IDs, with limits on depth and loops. While a document is read, IDs already in use are replaced
 * and noted as pairs, and ApplyObjectIDRemap then carries the new IDs into the objects that refer
 * to the old ones.
 */
#include "core/objects/GStdObject.h"
#include "core/data/GColumnIndex.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <queue>
#include <sstream>
#include <unordered_set>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"

namespace
{
// The registry, every lookup and change under its lock (a worker thread may
// look up), and the ID counter (main thread only).  Neither the map nor its
// lock is destroyed, so objects that outlive static destruction can still
// leave it.
std::unordered_map<uint32_t, GStdObject*>& Registry()
{
    static auto* registry = new std::unordered_map<uint32_t, GStdObject*>();
    return *registry;
}

std::mutex& RegistryLock()
{
    static auto* lock = new std::mutex();
    return *lock;
}

// Counts the registry's changes (each made under its lock), so that a
// thread's kept answers of lookups hold only while it stays the same.
std::atomic<uint64_t> gRegistryGeneration{1};

// One remembered answer of FindObjectByID. The object may be null, so a failed lookup is
// remembered too. The starting generation 0 differs from the registry's first value of 1, so an
// unused entry does not pass for an answer about ID 0.
struct KeptLookup
{
    uint64_t generation = 0;
    uint32_t id = 0;
    GStdObject* object = nullptr;
};

// IDs that differ by a multiple of 64 share an entry and push each other out: 6 and 70 both use
// entry 6. That is why a reader must compare the stored ID before using the object.
constexpr size_t kKeptLookups = 64;

KeptLookup& KeptLookupOf(uint32_t id)
{
#if defined(__GNUC__)
    // With the initial-exec model the array is reached at a fixed offset from the thread pointer,
    // without a call into the runtime. In a shared library this takes room in the static
    // thread-local block, which a library loaded late with dlopen may not get once the block is
    // full.
    static thread_local KeptLookup kept[kKeptLookups] __attribute__((tls_model("initial-exec")));
#else
    static thread_local KeptLookup kept[kKeptLookups];
#endif
    return kept[id % kKeptLookups];
}

// Drops the object's own entry; false when the entry is another's or none.
bool LeaveRegistry(const GStdObject* object, uint32_t id)
{
    // The lock is not recursive, so the caller must not hold it already.
    std::lock_guard<std::mutex> hold(RegistryLock());
    auto& registry = Registry();
    auto found = registry.find(id);
    // The entry is compared by pointer as well as by ID, because a later singleton of the same
    // type may have put itself under this ID.
    if (found == registry.end() || found->second != object)
        return false;
    registry.erase(found);
    // Counted while the lock is still held, so a lookup that takes the lock afterwards stores its
    // answer with the new number, and the answers threads kept before stop matching.
    gRegistryGeneration.fetch_add(1, std::memory_order_release);
    return true;
}

// The next ID to hand out to an object that is not a singleton. It only rises, except for the
// reset for tests.
uint32_t gNextObjectID = kFirstCounterObjectID;

// The pairs of requested and given IDs in the order they arose. The order matters: a later pair
// may start from the ID an earlier one ended with.
std::vector<GObjectIDPair>& IDRemap()
{
    static auto* remap = new std::vector<GObjectIDPair>();
    return *remap;
}

// One delivery in progress, used to measure nesting and to recognise a loop. The data pointer is
// only compared, not followed.
struct BroadcastRecord
{
    uint32_t sender;
    int message;
    void* data;
};

// Has one record for each listener call now running, innermost last. It is shared by all senders
// and has no lock, so broadcasting must stay on one thread.
std::vector<BroadcastRecord>& BroadcastStack()
{
    static auto* stack = new std::vector<BroadcastRecord>();
    return *stack;
}

// A switch for all senders at once, tested in Broadcast beside each object's own enable count.
bool gBroadcastingAllowed = true;

// Pops the delivery record also when a listener throws.
class BroadcastFrame
{
public:
    explicit BroadcastFrame(const BroadcastRecord& record) { BroadcastStack().push_back(record); }
    ~BroadcastFrame() { BroadcastStack().pop_back(); }
    BroadcastFrame(const BroadcastFrame&) = delete;
    BroadcastFrame& operator=(const BroadcastFrame&) = delete;
};

// The type number of a singleton is also its ID, so the numbers up to kStdTypeLastSingleton are
// closed to other objects.
bool IsSingletonType(int type) { return type <= kStdTypeLastSingleton; }

// The next token of a text (characters between white space); false at the end.
bool NextToken(const cppstring& text, size_t* pos, cppstring* token)
{
    size_t i = *pos;
    while (i < text.size() && IsSpaceCharacter(text[i]))
        ++i;
    const size_t start = i;
    while (i < text.size() && !IsSpaceCharacter(text[i]))
        ++i;
    *pos = i;
    *token = text.substr(start, i - start);
    // At the end of the text the token is empty and the position rests on the text's size, so a
    // further call answers false again.
    return i > start;
}

// The unsigned number a token begins with; false when it begins with no digit.
// Values past 32 bits come back as 2^32.
bool TokenToUnsigned(const cppstring& token, uint64_t* value)
{
    if (token.empty() || token[0] < L'0' || token[0] > L'9')
        return false;
    uint64_t v = 0;
    // Digits are taken in only while the value still fits 32 bits, so the multiplication cannot
    // overflow 64 bits. For "4294967296" the last digit brings the value to 2^32; for
    // "99999999999" it stops growing at 9999999999 and is cut to 2^32 below. "12ab" gives 12.
    for (size_t i = 0; i < token.size() && token[i] >= L'0' && token[i] <= L'9'; ++i)
        if (v <= 0xFFFFFFFFull)
            v = v * 10 + uint64_t(token[i] - L'0');
    *value = std::min<uint64_t>(v, 0x100000000ull);
    return true;
}

// Walks depth first, a child before its own children, and appends to the list without clearing it.
// Type 0 takes every type, and the walk goes on below a child whose type does not match. Unlike
// most walks here it does not pass over null children, so the tree must hold none.
void CollectDescendants(const GStdObject* object, int type, std::list<GStdObject*>* out)
{
    for (GStdObject* child : object->GetChildren())
    {
        if (type == 0 || child->GetStdType() == type)
            out->push_back(child);
        CollectDescendants(child, type, out);
    }
}

// The same walk and order as CollectDescendants, with IDs in place of pointers; null children are
// not allowed here either.
void CollectDescendantIDs(const GStdObject* object, int type, std::vector<uint32_t>* out)
{
    for (GStdObject* child : object->GetChildren())
    {
        if (type == 0 || child->GetStdType() == type)
            out->push_back(child->GetID());
        CollectDescendantIDs(child, type, out);
    }
}

cppstring Flag(bool value) { return value ? L"1" : L"0"; }
}   // namespace

// --- Registry ------------------------------------------------------------------

uint32_t GetNewObjectID(int type)
{
    if (IsSingletonType(type))
        return uint32_t(type);
    // After the highest 32-bit value the counter wraps to 0 and would begin to give out singleton
    // IDs; the comparison catches that.
    OSAssert(gNextObjectID > kStdTypeLastSingleton, "GStdObject", "GetNewObjectID", __LINE__,
             L"object IDs used up");
    return gNextObjectID++;
}

// Raises the counter so that IDs read from a document are not given out again. A smaller value
// changes nothing, so the order in which objects are read does not matter.
void UpdateNextObjectID(uint32_t value)
{
    if (value > kFirstInvalidDocumentID)
    {
        Trace(L"Object ID out of range: " + ConvertUnsignedLongToString(value), "GStdObject", "UpdateNextObjectID",
              __LINE__);
        return;
    }
    if (value > gNextObjectID)
        gNextObjectID = value;
}

void ResetNextObjectIDForTesting() { gNextObjectID = kFirstCounterObjectID; }

GStdObject* FindObjectByID(uint32_t id)
{
    KeptLookup& kept = KeptLookupOf(id);
    // The answer holds only if no object entered or left the registry since it was stored. With
    // many changes between lookups nearly every call therefore takes the lock.
    if (kept.id == id && kept.generation == gRegistryGeneration.load(std::memory_order_acquire))
        return kept.object;
    std::lock_guard<std::mutex> hold(RegistryLock());
    auto& registry = Registry();
    auto found = registry.find(id);
    GStdObject* object = found == registry.end() ? nullptr : found->second;
    // The relaxed load is enough because the number changes only under the lock held here, so it
    // belongs to the map state just read.
    kept = KeptLookup{gRegistryGeneration.load(std::memory_order_relaxed), id, object};
    return object;
}

int GetStdTypeOfID(uint32_t id)
{
    GStdObject* object = FindObjectByID(id);
    return object ? object->GetStdType() : 0;
}

// An unknown ID gives a null entry rather than being left out, so the list matches the IDs
// position by position and callers must test its entries.
std::list<GStdObject*> GetObjectListFromIDs(const std::vector<uint32_t>& ids)
{
    std::list<GStdObject*> objects;
    for (uint32_t id : ids)
        objects.push_back(FindObjectByID(id));
    return objects;
}

// --- Construction and destruction ---------------------------------------------------

GStdObject::GStdObject(int type, GStdObject* parent) : fType(type), fParent(parent)
{
    // Goes through SetObjectID rather than setting the field, so that the object is registered as
    // well. A new singleton takes the registry entry of an earlier one of its type.
    SetObjectID(GetNewObjectID(type));
}

GStdObject::~GStdObject()
{
    GColumnIndex::DataObjectReshaped(this);
    // The children go first, while this object is still registered, so listeners they inform of
    // their end can still look up the parent.
    DeleteAllChildren();
    uint32_t id = fID;
    // Sent before the registry entry is dropped, so a listener can still find the object by ID. At
    // this point only the GStdObject part is left: virtual calls no longer reach a derived class.
    // The data points to a local copy that lives just for this call, so a listener must not keep
    // the pointer.
    Broadcast(kMsgObjectDeleted, &id);
    // When another singleton has taken the entry over, the queued messages under this ID are meant
    // for that one and must stay.
    if (LeaveRegistry(this, fID))
        DropPendingMessagesForObject(id);
}

// Registers the object under the requested ID or, when that cannot be used, under a new one, and
// notes the change for the remap. If 500 belongs to another object and the counter stands at 900,
// this object becomes 900 and the pair 500, 900 is noted. Callers must read the ID back rather
// than assume they got the one they asked for.
void GStdObject::SetObjectID(uint32_t requestedID)
{
    GColumnIndex::DataObjectReshaped(this);
    GStdObject* holder = FindObjectByID(requestedID);
    // Only this object's own entry is dropped: a singleton that took the
    // entry over keeps it.
    LeaveRegistry(this, fID);
    // Both bounds are exclusive for ordinary objects. Singletons skip the range test and the test
    // for another holder.
    const bool usable = IsSingletonType(fType) ||
                        (requestedID > kStdTypeLastSingleton && requestedID < kFirstInvalidDocumentID);
    if (!IsSingletonType(fType) && ((holder != nullptr && holder != this) || !usable))
    {
        fID = GetNewObjectID(fType);
        // A request for 0 also ends in a new ID, but 0 names no object that others could refer to,
        // so no pair is noted.
        if (requestedID != 0)
            IDRemap().push_back(GObjectIDPair{requestedID, fID});
    }
    else
        fID = requestedID;
    // Taken only now because FindObjectByID and LeaveRegistry above take the same lock themselves,
    // and locking it twice on one thread is not allowed.
    std::lock_guard<std::mutex> hold(RegistryLock());
    Registry()[fID] = this;
    // Needed for a new entry as well as for a removed one: threads may have kept a null answer for
    // this ID from before.
    gRegistryGeneration.fetch_add(1, std::memory_order_release);
}

// Answers 0 for an object without a parent.
uint32_t GStdObject::GetParentID() const { return fParent ? fParent->GetID() : 0; }

// --- Virtual defaults -----------------------------------------------------------------

std::string GStdObject::GetClassName() const { return "GStdObject"; }
bool GStdObject::IsVisible() const { return fVisible; }
void GStdObject::SetVisible(bool visible) { fVisible = visible; }
bool GStdObject::BroadcastToDuplicateObjects(uint32_t) { return false; }
// The default ignores the first argument and handles the message as if it had been sent directly.
int GStdObject::ForwardMessage(uint32_t, int message, void* data) { return Message(message, data); }
bool GStdObject::IsEnabledForMessage(int) { return false; }
bool GStdObject::IsDataObject() const { return false; }
bool GStdObject::AcceptsDataKind(int, int) { return false; }
bool GStdObject::AcceptDragData(int, const std::vector<uint32_t>&, const GRealPoint&) { return false; }
bool GStdObject::AcceptClipData(int, void*) { return false; }
int GStdObject::GetAuxiliaryAnswer() { return 0; }
bool GStdObject::OSInitialize() { return true; }
bool GStdObject::UsesBins() const { return false; }
int GStdObject::AddUsedObjectIDs(std::vector<uint32_t>*) { return 0; }

// Supplies the IDs by which ApplyObjectIDRemap decides which pairs concern this object. A class
// that changes further IDs on kMsgRemapID must add them here, or pairs that touch only those IDs
// will not reach it.
void GStdObject::CollectRemapIDs(std::vector<uint32_t>* ids) const
{
    ids->insert(ids->end(), fBroadcastTo.begin(), fBroadcastTo.end());
}

// --- Children ---------------------------------------------------------------------------

void GStdObject::AppendChild(GStdObject* child)
{
    OSAssert(child != nullptr, "GStdObject", "AppendChild", __LINE__);
    fChildren.push_back(child);
    GColumnIndex::ChildAppended(this, child);
}

void GStdObject::DeleteAllChildren()
{
    if (!fChildren.empty())
        GColumnIndex::ChildrenChanged(this);
    while (!fChildren.empty())
    {
        GStdObject* child = fChildren.front();
        // The child leaves the list before it is deleted, so code that runs from its destructor
        // does not meet a half-destroyed child in the list. The loop tests the list afresh each
        // time because that code may change it.
        fChildren.erase(fChildren.begin());
        delete child;
    }
}

// Searches depth first and deletes the first object with the ID, after telling it with
// kMsgAboutToDelete. True means the search ended, also when the message itself already removed the
// child or destroyed this object.
bool GStdObject::DeleteChildByID(uint32_t id)
{
    for (size_t i = 0; i < fChildren.size(); ++i)
    {
        GStdObject* child = fChildren[i];
        if (child == nullptr)
            continue;
        if (child->GetID() == id)
        {
            // Copied because the object may no longer exist when the ID is needed after the
            // message.
            const uint32_t ownID = fID;
            child->Message(kMsgAboutToDelete, nullptr);
            // The message may have destroyed this object.
            if (FindObjectByID(ownID) != this)
                return true;
            // The index found before may be out of date, since the handler can add, move or remove
            // children. The child is sought again by pointer and deleted only if it is still in
            // the list.
            auto position = std::find(fChildren.begin(), fChildren.end(), child);
            if (position != fChildren.end())
            {
                fChildren.erase(position);
                GColumnIndex::ChildrenChanged(this);
                delete child;
            }
            return true;
        }
        // Nothing of this object is touched after a true answer, as handlers run during the
        // deletion may have changed the tree.
        if (child->DeleteChildByID(id))
            return true;
    }
    return false;
}

// Deletes the tagged objects below the parent, deepest first, so tagged descendants get their own
// kMsgAboutToDelete before the object that owns them goes. Untagged children of a tagged object
// are deleted with it by its destructor, without that message. The parent's own tag is not looked
// at.
void DeleteTaggedChildren(GStdObject* parent)
{
    OSAssert(parent != nullptr, "GStdObject", "DeleteTaggedChildren", __LINE__);
    std::vector<GStdObject*>& children = parent->GetChildren();
    size_t i = 0;
    while (i < children.size())
    {
        GStdObject* child = children[i];
        if (child == nullptr)
        {
            ++i;
            continue;
        }
        DeleteTaggedChildren(child);
        if (!child->IsTagged())
        {
            ++i;
            continue;
        }
        child->Message(kMsgAboutToDelete, nullptr);
        auto position = std::find(children.begin(), children.end(), child);
        if (position != children.end())
        {
            const size_t at = size_t(position - children.begin());
            children.erase(position);
            GColumnIndex::ChildrenChanged(parent);
            delete child;
            // After an erase at the current index the next sibling has moved into that place, so
            // the index stays. If the handler put an object in front and the child moved from 2 to
            // 3, place 2 now holds another object, and the index steps to 3, where the next
            // sibling is.
            if (at > i)
                ++i;
        }
        else
            ++i;
    }
}

GStdObject* GStdObject::FindChildByID(uint32_t id) const
{
    for (GStdObject* child : fChildren)
        if (child && child->GetID() == id)
            return child;
    return nullptr;
}

// Depth first, so of several objects with the same ID the first in tree order is found. This
// object itself is not tested.
GStdObject* GStdObject::FindDescendantByID(uint32_t id) const
{
    for (GStdObject* child : fChildren)
    {
        if (child == nullptr)
            continue;
        if (child->GetID() == id)
            return child;
        if (GStdObject* found = child->FindDescendantByID(id))
            return found;
    }
    return nullptr;
}

GStdObject* GStdObject::GetChildAtIndex(size_t index) const
{
    return index < fChildren.size() ? fChildren[index] : nullptr;
}

int GStdObject::GetChildIndexByID(uint32_t id) const
{
    for (size_t i = 0; i < fChildren.size(); ++i)
        if (fChildren[i] && fChildren[i]->GetID() == id)
            return int(i);
    return -1;
}

// Takes the child out without deleting it, so ownership passes to the caller, who needs the
// pointer beforehand. Only direct children are searched.
void GStdObject::RemoveChildByID(uint32_t id)
{
    for (auto it = fChildren.begin(); it != fChildren.end(); ++it)
        if (*it && (*it)->GetID() == id)
        {
            fChildren.erase(it);
            GColumnIndex::ChildrenChanged(this);
            return;
        }
}

// Includes this object itself, and answers 0 when nothing matches. An object with the excluded ID
// is passed over, but its children still count.
uint32_t GStdObject::GetHighestIDOfType(uint32_t excludedID, int type) const
{
    uint32_t highest = 0;
    if (fType == type && fID != excludedID)
        highest = fID;
    for (GStdObject* child : fChildren)
        if (child)
            highest = std::max(highest, child->GetHighestIDOfType(excludedID, type));
    return highest;
}

bool GStdObject::IsDescendantID(uint32_t id) const { return FindDescendantByID(id) != nullptr; }

std::vector<uint32_t> GetChildIDVector(GStdObject* parent)
{
    OSAssert(parent != nullptr, "GStdObject", "GetChildIDVector", __LINE__);
    std::vector<uint32_t> ids;
    for (GStdObject* child : parent->GetChildren())
    {
        OSAssert(child != nullptr, "GStdObject", "GetChildIDVector", __LINE__);
        ids.push_back(child->GetID());
    }
    return ids;
}

// Puts the child before or after the sibling with the reference ID, or at the end when that is 0.
// Nothing is inserted when the child's ID already occurs anywhere below the parent or when no
// direct child has the reference ID; the child then stays with the caller, who gets no answer
// about it.
void InsertObject(GStdObject* parent, GStdObject* child, uint32_t referenceID, bool after)
{
    OSAssert(parent != nullptr && child != nullptr, "GStdObject", "InsertObject", __LINE__);
    if (parent->FindDescendantByID(child->GetID()) != nullptr)
        return;
    std::vector<GStdObject*>& children = parent->GetChildren();
    if (referenceID == 0)
    {
        children.push_back(child);
        GColumnIndex::ChildAppended(parent, child);
        return;
    }
    for (auto it = children.begin(); it != children.end(); ++it)
    {
        OSAssert(*it != nullptr, "GStdObject", "InsertObject", __LINE__);
        if ((*it)->GetID() == referenceID)
        {
            children.insert(after ? it + 1 : it, child);
            GColumnIndex::ChildrenChanged(parent);
            // The insertion invalidates the iterator, so the loop must end here.
            return;
        }
    }
}

void ReorderChildList(GStdObject* parent, const std::vector<uint32_t>& ids)
{
    OSAssert(parent != nullptr, "GStdObject", "ReorderChildList", __LINE__);
    std::vector<GStdObject*>& children = parent->GetChildren();
    OSAssert(ids.size() == children.size(), "GStdObject", "ReorderChildList", __LINE__,
             L"the order names another number of children");
    // The order the children already have changes nothing.
    bool same = ids.size() == children.size();
    for (size_t i = 0; same && i < ids.size(); ++i)
        same = children[i] != nullptr && children[i]->GetID() == ids[i];
    if (same)
        return;
    // Each ID's positions among the children, the first unused taken.
    std::unordered_map<uint32_t, std::vector<size_t>> positions;
    // Filled from the last child to the first, so that the back of each list is the lowest
    // position. With children of IDs 5, 7, 5 and the order 5, 5, 7, ID 5 has positions 2, 0; the
    // children at 0, 2 and 1 are taken in turn.
    for (size_t i = children.size(); i-- > 0;)
        if (children[i])
            positions[children[i]->GetID()].push_back(i);
    std::vector<GStdObject*> reordered;
    reordered.reserve(ids.size());
    for (uint32_t id : ids)
    {
        const auto found = positions.find(id);
        const bool listed = found != positions.end() && !found->second.empty();
        OSAssert(listed, "GStdObject", "ReorderChildList", __LINE__, L"not a child: " + ConvertUnsignedLongToString(id));
        if (!listed)
            continue;
        reordered.push_back(children[found->second.back()]);
        found->second.pop_back();
    }
    const bool sameChildren = reordered.size() == children.size();
    children.swap(reordered);
    // The lighter notice of a mere reordering is right only if every place was filled from the old
    // list.
    if (sameChildren)
        GColumnIndex::ChildrenReordered(parent);
    else
        GColumnIndex::ChildrenChanged(parent);
}

// --- Queries ------------------------------------------------------------------------------

std::vector<GStdObject*> GStdObject::GetChildrenOfType(int type) const
{
    std::vector<GStdObject*> found;
    for (GStdObject* child : fChildren)
        if (child && (type == 0 || child->GetStdType() == type))
            found.push_back(child);
    return found;
}

// Keeps the order of the children. A child is added once for every entry of the types that
// matches, so the types 0 and 5 list a child of type 5 twice.
std::vector<GStdObject*> GStdObject::GetChildrenOfTypes(const std::vector<int>& types) const
{
    std::vector<GStdObject*> found;
    for (GStdObject* child : fChildren)
        if (child)
            for (int type : types)
                if (type == 0 || child->GetStdType() == type)
                    found.push_back(child);
    return found;
}

std::list<GStdObject*> GStdObject::GetChildListOfType(int type) const
{
    std::vector<GStdObject*> found = GetChildrenOfType(type);
    return std::list<GStdObject*>(found.begin(), found.end());
}

// Grouped by type in the order of the types given, unlike GetChildrenOfTypes, which keeps the
// order of the children.
std::list<GStdObject*> GStdObject::GetChildListOfTypes(const std::vector<int>& types) const
{
    std::list<GStdObject*> found;
    for (int type : types)
        found.splice(found.end(), GetChildListOfType(type));
    return found;
}

// Looks at children and grandchildren only, each child followed by its own matches. For the whole
// tree GetDescendantListOfType is the one to use.
std::vector<GStdObject*> GStdObject::GetObjectsOfType(int type) const
{
    std::vector<GStdObject*> found;
    for (GStdObject* child : fChildren)
    {
        if (child == nullptr)
            continue;
        if (type == 0 || child->GetStdType() == type)
            found.push_back(child);
        std::vector<GStdObject*> grandchildren = child->GetChildrenOfType(type);
        found.insert(found.end(), grandchildren.begin(), grandchildren.end());
    }
    return found;
}

std::vector<GStdObject*> GStdObject::GetObjectsOfTypes(const std::vector<int>& types) const
{
    std::vector<GStdObject*> found;
    for (GStdObject* child : fChildren)
    {
        if (child == nullptr)
            continue;
        for (int type : types)
        {
            if (type == 0 || child->GetStdType() == type)
                found.push_back(child);
            std::vector<GStdObject*> grandchildren = child->GetChildrenOfType(type);
            found.insert(found.end(), grandchildren.begin(), grandchildren.end());
        }
    }
    return found;
}

std::list<GStdObject*> GStdObject::GetDescendantListOfType(int type) const
{
    std::list<GStdObject*> found;
    CollectDescendants(this, type, &found);
    return found;
}

// Makes one full walk per type, so the result is grouped by type and not in tree order. The splice
// moves the list nodes without copying them.
std::list<GStdObject*> GStdObject::GetDescendantListOfTypes(const std::vector<int>& types) const
{
    std::list<GStdObject*> found;
    for (int type : types)
        found.splice(found.end(), GetDescendantListOfType(type));
    return found;
}

std::vector<uint32_t> GStdObject::GetChildIDsOfType(int type) const
{
    std::vector<uint32_t> ids;
    for (GStdObject* child : fChildren)
        if (child && (type == 0 || child->GetStdType() == type))
            ids.push_back(child->GetID());
    return ids;
}

std::vector<uint32_t> GStdObject::GetDescendantIDsOfType(int type) const
{
    std::vector<uint32_t> ids;
    CollectDescendantIDs(this, type, &ids);
    return ids;
}

std::vector<uint32_t> GStdObject::GetAllDescendantIDs() const { return GetDescendantIDsOfType(0); }

std::vector<uint32_t> GStdObject::GetBroadcastToVector() const { return fBroadcastTo; }

// Here type 0 is not a wildcard as it is in the child queries: the type must be equal. Listeners
// that no longer exist are left out.
std::list<uint32_t> GStdObject::GetBroadcastToListOfType(int type) const
{
    const std::vector<uint32_t> listeners = fBroadcastTo;
    std::list<uint32_t> found;
    for (uint32_t id : listeners)
    {
        GStdObject* listener = FindObjectByID(id);
        if (listener && listener->GetStdType() == type)
            found.push_back(id);
    }
    return found;
}

std::vector<uint32_t> GStdObject::GetBroadcastToIDsOfType(int type) const
{
    std::list<uint32_t> found = GetBroadcastToListOfType(type);
    return std::vector<uint32_t>(found.begin(), found.end());
}

std::list<uint32_t> GStdObject::GetBroadcastToListOfTypes(const std::vector<int>& types) const
{
    const std::vector<uint32_t> listeners = fBroadcastTo;
    std::list<uint32_t> found;
    for (uint32_t id : listeners)
    {
        GStdObject* listener = FindObjectByID(id);
        if (listener == nullptr)
            continue;
        for (int type : types)
            if (listener->GetStdType() == type)
                found.push_back(id);
    }
    return found;
}

std::vector<uint32_t> GStdObject::GetBroadcastToIDsOfTypes(const std::vector<int>& types) const
{
    std::list<uint32_t> found = GetBroadcastToListOfTypes(types);
    return std::vector<uint32_t>(found.begin(), found.end());
}

// --- Messages ----------------------------------------------------------------------------

int GStdObject::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgDeleteTaggedChildren:
        DeleteTaggedChildren(this);
        return 0;
    case kMsgSetTagged:
        OSAssert(data != nullptr, "GStdObject", "Message", __LINE__);
        fTagged = *static_cast<bool*>(data);
        return 0;
    case kMsgSetWriteOn:
        OSAssert(data != nullptr, "GStdObject", "Message", __LINE__);
        WriteOn = *static_cast<bool*>(data);
        return 0;
    case kMsgDeleteChildByID:
        if (data == nullptr)
            return -1;
        // Three answers are told apart: 1 when the ID was found, 0 when it was not, and -1 when no
        // ID was given.
        return DeleteChildByID(*static_cast<uint32_t*>(data)) ? 1 : 0;
    case kMsgDeleteSelf:
        DeleteSelf();
        return 0;
    case kMsgCollectUntagged:
        if (data != nullptr && !fTagged)
            static_cast<std::vector<GStdObject*>*>(data)->push_back(this);
        return 0;
    case kMsgCollectTagged:
        if (data != nullptr && fTagged)
            static_cast<std::vector<GStdObject*>*>(data)->push_back(this);
        return 0;
    case kMsgSetVisible:
        OSAssert(data != nullptr, "GStdObject", "Message", __LINE__);
        SetVisible(*static_cast<bool*>(data));
        return 0;
    case kMsgAddBroadcastTo:
        if (data != nullptr)
            AddBroadcastTo(*static_cast<uint32_t*>(data));
        return 0;
    case kMsgRemoveBroadcastTo:
        if (data != nullptr)
            RemoveBroadcastTo(*static_cast<uint32_t*>(data));
        return 0;
    case kMsgPurgeBroadcastTo:
        PurgeBroadcastToList();
        return 0;
    case kMsgIncBroadcastEnable:
        ++fBroadcastEnableCount;
        return 0;
    case kMsgDecBroadcastEnable:
        --fBroadcastEnableCount;
        return 0;
    case kMsgSetBroadcastEnable:
        // Sets the count rather than stepping it, which overrides any disabling still in force; a
        // later matching enable would bring it to 2 and silence the object.
        fBroadcastEnableCount = 1;
        return 0;
    case kMsgDebugDump:
        DebugTrace();
        return 0;
    case kMsgAnnounceIfTagged:
        if (fTagged)
        {
            // Broadcast sends only at a count of exactly 1, so the count is forced there first.
            // The tag is cleared afterwards, so listeners still see the object as tagged and a
            // second message announces nothing.
            fBroadcastEnableCount = 1;
            Broadcast(kMsgObjectAnnounced, this);
            fTagged = false;
        }
        return 0;
    case kMsgRemapID:
        RemapBroadcastToID(static_cast<const GObjectIDPair*>(data));
        return 0;
    case kMsgRemapDuplicateListener:
    {
        const auto* pair = static_cast<const GObjectIDPair*>(data);
        // Adds the duplicate beside the original as a listener, where RemapBroadcastToID would
        // replace it. That needs the consent of BroadcastToDuplicateObjects, the original in the
        // list and the original still existing.
        if (pair != nullptr && pair->oldID != 0 && BroadcastToDuplicateObjects(pair->oldID) &&
            IsBroadcastingTo(pair->oldID) && FindObjectByID(pair->oldID) != nullptr)
            AddBroadcastTo(pair->newID);
        return 0;
    }
    default:
        return 0;
    }
}

// Without sendToAll it stops at the first answer other than 0; otherwise the answer is that of the
// last child, and 0 without children. The size is read again at every step because a handler may
// change the list.
int GStdObject::MessageToAllChildren(int message, void* data, bool sendToAll)
{
    int answer = 0;
    for (size_t i = 0; i < fChildren.size(); ++i)
    {
        GStdObject* child = fChildren[i];
        OSAssert(child != nullptr, "GStdObject", "MessageToAllChildren", __LINE__);
        answer = child->Message(message, data);
        if (!sendToAll && answer != 0)
            return answer;
    }
    return answer;
}

// The tag decides only about the object itself; the walk goes down through untagged objects too.
// The object's own message comes before its children are visited, so what it does to the child
// list takes effect in this walk.
void GStdObject::MessageTaggedObjects(int message, void* data)
{
    if (fTagged)
        Message(message, data);
    for (size_t i = 0; i < fChildren.size(); ++i)
        if (fChildren[i])
            fChildren[i]->MessageTaggedObjects(message, data);
}

void GStdObject::MessageUntaggedObjects(int message, void* data)
{
    if (!fTagged)
        Message(message, data);
    for (size_t i = 0; i < fChildren.size(); ++i)
        if (fChildren[i])
            fChildren[i]->MessageUntaggedObjects(message, data);
}

// Appends this object and then its descendants, parents before children. The pointers hold only as
// long as no object is destroyed.
void GStdObject::CollectWalkedObjects(std::vector<GStdObject*>* objects)
{
    objects->push_back(this);
    for (size_t i = 0; i < fChildren.size(); ++i)
        if (fChildren[i])
            fChildren[i]->CollectWalkedObjects(objects);
}

void GStdObject::DeleteSelf()
{
    if (fParent == nullptr)
    {
        Trace(L"No parent to delete object " + ConvertUnsignedLongToString(fID), "GStdObject", "DeleteSelf",
              __LINE__);
        return;
    }
    // The deletion is posted to the parent instead of done here, because the object may be running
    // its own code or stand in a caller's loop. The parent and the child are named by ID, so
    // nothing is followed through a dead pointer if either is gone by delivery.
    GMessenger record;
    record.TargetID = fParent->GetID();
    record.Message = kMsgDeleteChildByID;
    // The block passes to the queue, which frees it after delivery or when the record is dropped.
    record.Data = new uint32_t(fID);
    record.OwnsData = true;
    record.PostAsyncMessage("GStdObject", "DeleteSelf", __LINE__);
}

// --- Listeners and broadcasting --------------------------------------------------------------

void GStdObject::AddBroadcastTo(uint32_t id)
{
    if (!IsBroadcastingTo(id))
        fBroadcastTo.push_back(id);
}

void GStdObject::RemoveBroadcastTo(uint32_t id)
{
    fBroadcastTo.erase(std::remove(fBroadcastTo.begin(), fBroadcastTo.end(), id), fBroadcastTo.end());
}

void GStdObject::PurgeBroadcastToList()
{
    fBroadcastTo.erase(std::remove_if(fBroadcastTo.begin(), fBroadcastTo.end(),
                                      [](uint32_t id) { return FindObjectByID(id) == nullptr; }),
                       fBroadcastTo.end());
}

// Gives a listener its new ID at its old place in the list. From 10, 20 the pair 10, 30 makes 30,
// 20; the pair 10, 20 leaves just 20, so that this listener does not get messages twice.
void GStdObject::RemapBroadcastToID(const GObjectIDPair* pair)
{
    if (pair == nullptr || pair->oldID == 0)
        return;
    // A listener already registered under its new ID keeps one entry.
    if (IsBroadcastingTo(pair->newID))
        fBroadcastTo.erase(std::remove(fBroadcastTo.begin(), fBroadcastTo.end(), pair->oldID), fBroadcastTo.end());
    else
        std::replace(fBroadcastTo.begin(), fBroadcastTo.end(), pair->oldID, pair->newID);
}

bool GStdObject::IsBroadcastingTo(uint32_t id) const
{
    return std::find(fBroadcastTo.begin(), fBroadcastTo.end(), id) != fBroadcastTo.end();
}

// The first match in the order of registration, or 0.
uint32_t GStdObject::FindBroadcastToOfType(int type) const
{
    for (uint32_t id : fBroadcastTo)
    {
        GStdObject* listener = FindObjectByID(id);
        if (listener && listener->GetStdType() == type)
            return id;
    }
    return 0;
}

void SetBroadcastingAllowed(bool allowed) { gBroadcastingAllowed = allowed; }
bool IsBroadcastingAllowed() { return gBroadcastingAllowed; }
size_t GetBroadcastDepth() { return BroadcastStack().size(); }

void GStdObject::Broadcast(int message, void* data)
{
    // The count must be exactly 1: 0 or less means disabled, and 2 or more is silent too. Without
    // the application object nothing is sent.
    if (fBroadcastEnableCount != 1 || !gBroadcastingAllowed || GetAppBrain() == nullptr)
        return;
    std::vector<BroadcastRecord>& stack = BroadcastStack();
    if (stack.size() >= kBroadcastDepthLimit)
    {
        Trace(L"Broadcast depth reached " + ConvertUnsignedLongToString(uint32_t(kBroadcastDepthLimit)) +
                  L", broadcast refused! ID: " + ConvertUnsignedLongToString(fID) +
                  L" Message: " + ConvertLongToString(message),
              "GStdObject", "Broadcast", __LINE__);
        return;
    }
    if (stack.size() > kBroadcastDepthWarning)
        Trace(L"Broadcast depth reached 100!", "GStdObject", "Broadcast", __LINE__);
    // A loop is the same sender, message and data pointer already in delivery. The same message
    // with other data is let through, and only the depth limit above ends such a chain.
    for (const BroadcastRecord& record : stack)
        if (record.sender == fID && record.message == message && record.data == data)
        {
            Trace(L"Circular broadcasting ID: " + ConvertUnsignedLongToString(fID) + L" Message: " +
                      ConvertLongToString(message) + L" Size: " +
                      ConvertUnsignedLongToString(uint32_t(stack.size())),
                  "GStdObject", "Broadcast", __LINE__);
            return;
        }
    // The loop below reads no member of this object, since a listener may change the listener list
    // or destroy the sender.
    const uint32_t sender = fID;
    // A snapshot of the listeners, kept on the stack when it is short.
    constexpr size_t kInline = 16;
    uint32_t inlineIDs[kInline];
    std::vector<uint32_t> heapIDs;
    const uint32_t* listeners = inlineIDs;
    const size_t count = fBroadcastTo.size();
    // Up to 16 listeners need no memory from the heap; from 17 on the whole list is copied. Only
    // the first count entries of the inline array are ever filled.
    if (count <= kInline)
        std::copy(fBroadcastTo.begin(), fBroadcastTo.end(), inlineIDs);
    else
    {
        heapIDs = fBroadcastTo;
        listeners = heapIDs.data();
    }
    for (size_t i = 0; i < count; ++i)
    {
        // Looked up just before its turn, so a listener destroyed by an earlier one is passed
        // over.
        GStdObject* listener = FindObjectByID(listeners[i]);
        if (listener == nullptr || !listener->GetReceivesBroadcasts())
            continue;
        // On the stack only during this one call, so nested broadcasts made by the listener see
        // it.
        BroadcastFrame frame(BroadcastRecord{sender, message, data});
        listener->Message(message, data);
    }
}

// Going from 0 to 1 announces the change; from 1 to 2 or from -1 to 0 the broadcast is refused by
// the count, and the call is silent.
void GStdObject::EnableBroadcasting()
{
    ++fBroadcastEnableCount;
    Broadcast(kMsgBroadcastingEnabled, this);
}

void GStdObject::DisableBroadcasting() { --fBroadcastEnableCount; }

// --- Stream ------------------------------------------------------------------------------------

void GStdObject::WriteToXMBLStream(std::wostream* stream)
{
    // Writes the ID, the listeners and the visibility in the tags that ProcessTag reads back.
    OSAssert(stream != nullptr, "GStdObject", "WriteToXMBLStream", __LINE__);
    WriteStartTag(stream, kTagID, false);
    *stream << ConvertUnsignedLongToString(fID) << L" ";
    WriteEndTag(stream, kTagID, false);

    // The listeners that still exist, sorted, each once.
    WriteStartTag(stream, kTagBroadcastTo, false);
    *stream << ConvertIDVectorToString(CleanIDVector(fBroadcastTo), true, false);
    WriteEndTag(stream, kTagBroadcastTo, false);

    WriteStartTag(stream, kTagVisible, false);
    *stream << (IsVisible() ? L"1" : L"0");
    WriteEndTag(stream, kTagVisible, false);
}

bool GStdObject::ProcessTag(GFileIO* reader, int tag)
{
    OSAssert(reader != nullptr, "GStdObject", "ProcessTag", __LINE__);
    // Silent while a tag is read: only an object whose count was 2 announces
    // itself at its end tag.
    --fBroadcastEnableCount;
    bool handled = true;
    switch (tag)
    {
    case kTagID:
    {
        const cppstring content = reader->GetTagContent(tag);
        size_t pos = 0;
        cppstring token;
        uint64_t value = 0;
        // A text without a number, 0 or a value past 32 bits names nothing:
        // the object keeps the ID it has.  A singleton keeps its own.
        if (NextToken(content, &pos, &token) && TokenToUnsigned(token, &value) && value != 0 &&
            value <= 0xFFFFFFFFull && (!IsSingletonType(fType) || value == uint64_t(fType)))
            SetObjectID(uint32_t(value));
        else
            Trace(L"Ignoring object ID: " + content.substr(0, 64), "GStdObject", "ProcessTag", __LINE__);
        // Done even when the stored ID was ignored or replaced. An object read as 500 moves the
        // counter to at least 501; a singleton's small ID leaves it alone.
        UpdateNextObjectID(fID + 1);
        break;
    }
    case kTagBroadcastTo:
    {
        // A stored 0 names no object: it is passed over here rather than kept
        // until the purge that follows a read.
        std::unordered_set<uint32_t> known(fBroadcastTo.begin(), fBroadcastTo.end());
        // The IDs are kept as stored, though their objects may be given others during the same
        // read; the remap at the end puts them right. The set keeps the test for repeats quick on
        // long lists.
        for (uint32_t id : ParseIDList(reader->GetTagContent(tag)))
            if (id != 0 && known.insert(id).second)
                fBroadcastTo.push_back(id);
        break;
    }
    case kTagVisible:
        SetVisible(ConvertStringToInt(reader->GetTagContent(tag)) == 1);
        break;
    case kTagEndTag:
        Broadcast(kMsgObjectAnnounced, this);
        break;
    default:
        handled = false;
        break;
    }
    ++fBroadcastEnableCount;
    return handled;
}

// --- Debug description -------------------------------------------------------------------------

void GStdObject::DebugTrace()
{
    std::wostringstream address;
    address << static_cast<const void*>(this);
    cppstring text = GetStdTypeName(fType) + L" ID: " + ConvertUnsignedLongToString(fID) + L" Address: " +
                     cppstring(address.str()) + L"\n";
    text += L"    Broadcast Enabled: " + ConvertLongToString(fBroadcastEnableCount) + L" Tagged " + Flag(fTagged) +
            L" WriteOn " + Flag(WriteOn) + L" Visible " + Flag(IsVisible()) + L"\r";
    if (!fBroadcastTo.empty())
    {
        text += L" Broadcasting to:";
        for (uint32_t id : fBroadcastTo)
        {
            GStdObject* listener = FindObjectByID(id);
            if (listener)
                text += GetStdTypeName(listener->GetStdType()) + L"(" + ConvertUnsignedLongToString(id) + L") ";
            else
                text += L"NULL object (" + ConvertUnsignedLongToString(id) + L") ";
        }
    }
    text += L"\n";
    if (fTagged)
        text += L"    Tagged 1\n";
    if (fParent)
        text += L"    Parent " + GetStdTypeName(fParent->GetStdType()) + L" (" +
                ConvertUnsignedLongToString(fParent->GetID()) + L")\n";
    Trace(text);
}

// --- ID remap ------------------------------------------------------------------------------------

void ClearObjectIDRemap()
{
    // Begins a read: pairs left from before would otherwise be applied to the new objects. The tag
    // set on the application object is taken back by ApplyObjectIDRemap.
    IDRemap().clear();
    if (GStdObject* brain = FindObjectByID(kStdTypeAppBrain))
    {
        bool tagged = true;
        brain->Message(kMsgSetTagged, &tagged);
    }
}

// Notes for every old ID the indexes of its pairs, in ascending order, and whether an object has
// that ID now. The answers are not refreshed, so the map serves only while no object is added or
// removed.
GObjectIDMap::GObjectIDMap(const std::vector<GObjectIDPair>& pairs) : fPairs(pairs)
{
    fOldExists.reserve(fPairs.size());
    for (size_t i = 0; i < fPairs.size(); ++i)
    {
        fIndexesByOldID[fPairs[i].oldID].push_back(i);
        fOldExists.push_back(FindObjectByID(fPairs[i].oldID) != nullptr ? 1 : 0);
    }
}

// Finds the pairs that matter to an object holding the given IDs, including those reached through
// an earlier pair. With the pairs 5 to 9, 7 to 8 and 9 to 12, the ID 5 queues index 0, whose new
// ID 9 queues index 2; the result is 0, 2 and index 1 is left out.
void GObjectIDMap::CollectPairsTouching(const std::vector<uint32_t>& ids, std::vector<size_t>* indexes) const
{
    if (fPairs.empty() || ids.empty())
        return;
    // Gives the smallest index first, so the pairs come out in the order in which they must be
    // applied.
    std::priority_queue<size_t, std::vector<size_t>, std::greater<size_t>> pending;
    // An ID's pairs are queued once: the first time the ID is met, all of
    // them that can still apply.
    std::unordered_set<uint32_t> queued;
    auto queue = [&](uint32_t id, size_t first) {
        const auto found = fIndexesByOldID.find(id);
        if (found == fIndexesByOldID.end() || !queued.insert(id).second)
            return;
        for (size_t index : found->second)
            if (index >= first)
                pending.push(index);
    };
    for (uint32_t id : ids)
        queue(id, 0);
    while (!pending.empty())
    {
        const size_t index = pending.top();
        pending.pop();
        indexes->push_back(index);
        // Only later pairs can act on the new ID; the earlier ones had their turn before the
        // object held it.
        queue(fPairs[index].newID, index + 1);
    }
}

namespace
{
// Chooses the plain route, which sends each pair to each object: 1000 pairs and 50000 objects make
// 50 million messages. The other route sends an object only the pairs that touch it.
bool gRemapPairByPair = false;
}

void SetObjectIDRemapPairByPair(bool pairByPair) { gRemapPairByPair = pairByPair; }

// Ends a read. Untagged objects have old IDs replaced by new ones, while tagged objects may gain
// the duplicate as an additional listener. Without the application object the pairs are dropped
// unused.
void ApplyObjectIDRemap()
{
    if (GStdObject* brain = FindObjectByID(kStdTypeAppBrain))
    {
        // Copies: the messages may read the list.
        const std::vector<GObjectIDPair> pairs = IDRemap();
        // One walk of the tree.  The remap messages neither add nor remove
        // objects, nor change their tags.
        std::vector<GStdObject*> objects;
        if (!pairs.empty())
            brain->CollectWalkedObjects(&objects);
        if (gRemapPairByPair)
        {
            for (GObjectIDPair pair : pairs)
            {
                for (GStdObject* object : objects)
                    if (!object->IsTagged())
                        object->Message(kMsgRemapID, &pair);
                for (GStdObject* object : objects)
                    if (object->IsTagged())
                        object->Message(kMsgRemapDuplicateListener, &pair);
            }
        }
        else if (!pairs.empty())
        {
            // Each object takes the pairs that touch its IDs, in their order:
            // the others would leave it as it is.
            const GObjectIDMap map(pairs);
            std::vector<uint32_t> ids;
            std::vector<size_t> touching;
            for (GStdObject* object : objects)
            {
                const bool tagged = object->IsTagged();
                ids.clear();
                touching.clear();
                if (tagged)
                    ids = object->GetBroadcastToList();
                else
                    object->CollectRemapIDs(&ids);
                map.CollectPairsTouching(ids, &touching);
                for (size_t index : touching)
                {
                    // A copy, because Message takes a pointer to data that is not const.
                    GObjectIDPair pair = pairs[index];
                    // The tagged branch makes the same tests as kMsgRemapDuplicateListener, but
                    // takes the existence of the old object from the map instead of looking it up
                    // for each object.
                    if (!tagged)
                        object->Message(kMsgRemapID, &pair);
                    else if (map.OldIDExists(index) && pair.oldID != 0 &&
                             object->BroadcastToDuplicateObjects(pair.oldID) && object->IsBroadcastingTo(pair.oldID))
                        object->AddBroadcastTo(pair.newID);
                }
            }
        }
        bool tagged = false;
        brain->Message(kMsgSetTagged, &tagged);
        brain->Message(kMsgAfterIDRemap, nullptr);
        // The purge must come after the remap: before it, a listener still listed under its old ID
        // could be dropped before a pair renames it.
        brain->Message(kMsgPurgeBroadcastTo, nullptr);
        // The remap ends every read: the data says so.
        bool afterRead = true;
        brain->Message(kMsgRemoveDanglingLinks, &afterRead);
    }
    IDRemap().clear();
}

// Searches from the end, so the latest pair for an ID counts: with 5 to 9 and then 5 to 14 the
// answer is 14. It takes one step only; with 5 to 9 and 9 to 12, the ID 5 gives 9. An ID without a
// pair comes back unchanged.
uint32_t MapOldObjectID(uint32_t oldID)
{
    const std::vector<GObjectIDPair>& pairs = IDRemap();
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)
        if (it->oldID == oldID)
            return it->newID;
    return oldID;
}

// Refers to the live list, which grows as objects are given new IDs and is emptied by
// ApplyObjectIDRemap; copy it to keep it longer.
const std::vector<GObjectIDPair>& GetObjectIDRemap() { return IDRemap(); }

StSilentBroadcast::StSilentBroadcast(GStdObject* object) : fObject(object)
{
    // Names the base class so that a derived Message does not see or alter the change of the
    // count. Guards on one object may nest, and the object must outlive them.
    fObject->GStdObject::Message(kMsgDecBroadcastEnable, nullptr);
}

StSilentBroadcast::~StSilentBroadcast() { fObject->GStdObject::Message(kMsgIncBroadcastEnable, nullptr); }
