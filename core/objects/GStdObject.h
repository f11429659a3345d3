// The base of every object of the application and its documents: an ID in
// the process-wide registry, a standard type code, an owner, owned children,
// integer messages and broadcasts to listeners.
//
// Everything here belongs to the main thread and takes no lock; another
// thread reaches objects only by posting through the message queue.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/objects/GFileIOObject.h"
#include "core/objects/GStdTypes.h"

class GFileIO;
struct GRealPoint;

// (old ID, new ID): the data of the remap messages 557 and 558.
struct GObjectIDPair
{
    uint32_t oldID;
    uint32_t newID;
};

class GStdObject : public GFileIOObject
{
public:
    // Registers the object under a new ID; does not link it into the
    // parent's children (the creator does that).
    GStdObject(int type, GStdObject* parent);
    // Destroys the children, broadcasts 553 and leaves the registry.
    ~GStdObject() override;
    GStdObject(const GStdObject&) = delete;
    GStdObject& operator=(const GStdObject&) = delete;

    // --- Stream (the base tags ID, BroadcastTo, Visible) ---------------------
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;

    // --- Virtual operations -----------------------------------------------------
    virtual std::string GetClassName() const;
    virtual bool IsVisible() const;
    virtual void SetVisible(bool visible);
    // Whether a copy of this listener, read from a document, should be
    // listened to as well.
    virtual bool BroadcastToDuplicateObjects(uint32_t listenerID);
    virtual int Message(int message, void* data);
    // The base ignores the target and answers Message.
    virtual int ForwardMessage(uint32_t targetID, int message, void* data);
    // This object when Tagged (untagged), then every descendant.
    virtual void MessageTaggedObjects(int message, void* data);
    virtual void MessageUntaggedObjects(int message, void* data);
    // Appends the objects those two visit, in their order, whether Tagged or
    // not: the objects a tagged walk may message.
    virtual void CollectWalkedObjects(std::vector<GStdObject*>* objects);
    virtual bool IsEnabledForMessage(int message);
    // Traces the object's description (message 57).
    virtual void DebugTrace();
    virtual bool IsDataObject() const;
    virtual bool AcceptsDataKind(int kind, int extra);
    virtual bool AcceptDragData(int kind, const std::vector<uint32_t>& ids, const GRealPoint& point);
    virtual bool AcceptClipData(int kind, void* data);
    virtual int GetAuxiliaryAnswer();
    virtual bool OSInitialize();
    virtual bool UsesBins() const;
    // Adds the IDs of the objects this one uses; answers how many it added.
    virtual int AddUsedObjectIDs(std::vector<uint32_t>* ids);
    // Appends every ID the object keeps that message 557 may replace (the
    // listeners here); a subclass that handles 557 adds its own.
    virtual void CollectRemapIDs(std::vector<uint32_t>* ids) const;

    // --- Identity -----------------------------------------------------------
    uint32_t GetID() const { return fID; }
    int GetStdType() const { return fType; }
    // For a reader that stands in for an object of another kind.
    void SetStdType(int type) { fType = type; }
    // The slot of the object's entry in the column index (0: none); only the
    // index reads and sets it, and its entry names the object back.
    uint32_t GetColumnIndexSlot() const { return fColumnIndexSlot; }
    void SetColumnIndexSlot(uint32_t slot) const { fColumnIndexSlot = slot; }
    GStdObject* GetParent() const { return fParent; }
    // Records the owner; does not link the object into its children.
    void SetParent(GStdObject* parent) { fParent = parent; }
    // The parent's ID, 0 without a parent.
    uint32_t GetParentID() const;
    // Registers the object under the requested ID; an object that is not a
    // singleton whose requested ID is held by another object takes a fresh
    // ID, and the pair is recorded for ApplyObjectIDRemap.
    void SetObjectID(uint32_t requestedID);

    bool IsTagged() const { return fTagged; }
    void SetTagged(bool tagged) { fTagged = tagged; }
    bool GetReceivesBroadcasts() const { return fReceivesBroadcasts; }
    void SetReceivesBroadcasts(bool receives) { fReceivesBroadcasts = receives; }
    int GetBroadcastEnableCount() const { return fBroadcastEnableCount; }

    // --- Children -------------------------------------------------------------
    const std::vector<GStdObject*>& GetChildren() const { return fChildren; }
    std::vector<GStdObject*>& GetChildren() { return fChildren; }
    size_t GetChildCount() const { return fChildren.size(); }
    // Links a child in at the end (does not set its parent).
    void AppendChild(GStdObject* child);

    // Unlinks and destroys every child, front first, without a message.
    void DeleteAllChildren();
    // Deletes the first descendant (depth first) with the ID after sending it
    // 555; false when no descendant has it.
    bool DeleteChildByID(uint32_t id);
    // Asks the parent, through the message queue, to destroy this object.
    void DeleteSelf();

    GStdObject* FindChildByID(uint32_t id) const;
    // Depth first, each child before its subtree; the object itself is not
    // compared.
    GStdObject* FindDescendantByID(uint32_t id) const;
    GStdObject* GetChildAtIndex(size_t index) const;
    // -1 when no child has the ID.
    int GetChildIndexByID(uint32_t id) const;
    // Unlinks the first child with the ID without destroying it.
    void RemoveChildByID(uint32_t id);
    // The largest ID among this object and its descendants of the type,
    // except the excluded ID; 0 when none.
    uint32_t GetHighestIDOfType(uint32_t excludedID, int type) const;
    bool IsDescendantID(uint32_t id) const;

    // Queries by type (0 = any type).
    std::vector<GStdObject*> GetChildrenOfType(int type) const;
    std::vector<GStdObject*> GetChildrenOfTypes(const std::vector<int>& types) const;
    std::list<GStdObject*> GetChildListOfType(int type) const;
    std::list<GStdObject*> GetChildListOfTypes(const std::vector<int>& types) const;
    // Children and grandchildren only.
    std::vector<GStdObject*> GetObjectsOfType(int type) const;
    std::vector<GStdObject*> GetObjectsOfTypes(const std::vector<int>& types) const;
    // The whole subtree in pre-order.
    std::list<GStdObject*> GetDescendantListOfType(int type) const;
    std::list<GStdObject*> GetDescendantListOfTypes(const std::vector<int>& types) const;
    std::vector<uint32_t> GetChildIDsOfType(int type) const;
    std::vector<uint32_t> GetDescendantIDsOfType(int type) const;
    std::vector<uint32_t> GetAllDescendantIDs() const;

    // --- Messages down the tree -------------------------------------------------
    // Each child in order; unless sendToAll, stops at the first non-zero
    // answer. The last answer, 0 without children.
    int MessageToAllChildren(int message, void* data, bool sendToAll);

    // --- Listeners and broadcasting ----------------------------------------------
    void AddBroadcastTo(uint32_t id);
    void RemoveBroadcastTo(uint32_t id);
    // Drops the IDs of objects that are not registered.
    void PurgeBroadcastToList();
    void RemapBroadcastToID(const GObjectIDPair* pair);
    bool IsBroadcastingTo(uint32_t id) const;
    // The first listener that exists and has the type; 0 when none.
    uint32_t FindBroadcastToOfType(int type) const;
    const std::vector<uint32_t>& GetBroadcastToList() const { return fBroadcastTo; }
    std::vector<uint32_t> GetBroadcastToVector() const;
    std::list<uint32_t> GetBroadcastToListOfType(int type) const;
    std::vector<uint32_t> GetBroadcastToIDsOfType(int type) const;
    std::list<uint32_t> GetBroadcastToListOfTypes(const std::vector<int>& types) const;
    std::vector<uint32_t> GetBroadcastToIDsOfTypes(const std::vector<int>& types) const;

    // Sends the message to every listener while the broadcast-enable count is
    // exactly 1, broadcasting is allowed and the application object exists.
    void Broadcast(int message, void* data);
    // Count + 1; broadcasts 560 when it has just become 1.
    void EnableBroadcasting();
    // Count - 1.
    void DisableBroadcasting();
    // Sets the count without announcing anything.
    void SetBroadcastEnableCount(int count) { fBroadcastEnableCount = count; }

private:
    uint32_t fID = 0;
    int fType;
    GStdObject* fParent;
    bool fVisible = true;
    mutable uint32_t fColumnIndexSlot = 0;
    std::vector<GStdObject*> fChildren;
    bool fTagged = false;
    bool fReceivesBroadcasts = true;
    int fBroadcastEnableCount = 0;
    std::vector<uint32_t> fBroadcastTo;
};

// --- Registry -------------------------------------------------------------------

// The type code for a singleton (15 or less), else the next counter value.
uint32_t GetNewObjectID(int type);
// Raises the ID counter to the value; never lowers it, and ignores values past
// the range of document IDs.
void UpdateNextObjectID(uint32_t value);
// The registered object, or null.
GStdObject* FindObjectByID(uint32_t id);
// The type code of the registered object, 0 when none.
int GetStdTypeOfID(uint32_t id);
// dynamic_cast<T*>(object), answered without the hierarchy's walk when the
// object is exactly a T.
template <class T, class Base> T* ObjectCast(Base* object)
{
    if (object != nullptr && typeid(*object) == typeid(T))
        return static_cast<T*>(object);
    return dynamic_cast<T*>(object);
}
// One entry per ID, null for an ID that is not registered.
std::list<GStdObject*> GetObjectListFromIDs(const std::vector<uint32_t>& ids);

// IDs read from a document must be below this; larger ones are remapped.
constexpr uint32_t kFirstInvalidDocumentID = 0x80000000u;
// First ID of the counter.
constexpr uint32_t kFirstCounterObjectID = 100;

// --- Tree operations on a parent ----------------------------------------------------

// Deletes every Tagged descendant (children's subtrees first), each after 555.
void DeleteTaggedChildren(GStdObject* parent);
std::vector<uint32_t> GetChildIDVector(GStdObject* parent);
// Links the child in front of (after) the child with the reference ID, or at
// the end for reference 0; nothing when its ID is already in the subtree or no
// child has the reference ID.
void InsertObject(GStdObject* parent, GStdObject* child, uint32_t referenceID, bool after);
// The children in the order of the IDs (each a child, as many as children).
void ReorderChildList(GStdObject* parent, const std::vector<uint32_t>& ids);

// --- Broadcast switches -------------------------------------------------------------

void SetBroadcastingAllowed(bool allowed);
bool IsBroadcastingAllowed();
// Nesting of broadcast deliveries past which each broadcast is traced, and
// past which it is refused.
constexpr size_t kBroadcastDepthWarning = 100;
constexpr size_t kBroadcastDepthLimit = 1000;
// Deliveries in progress.
size_t GetBroadcastDepth();

// Keeps an object's broadcasts off for the life of the guard: its
// broadcast-enable count is one lower until the guard ends.
class StSilentBroadcast
{
public:
    explicit StSilentBroadcast(GStdObject* object);
    ~StSilentBroadcast();
    StSilentBroadcast(const StSilentBroadcast&) = delete;
    StSilentBroadcast& operator=(const StSilentBroadcast&) = delete;

private:
    GStdObject* fObject;
};

// --- ID remap after reading -----------------------------------------------------------

// Empties the remap list and tags every object (message 36 to the
// application object).
void ClearObjectIDRemap();
// Repairs references to objects whose IDs were changed on reading, untags
// every object and drops dead listeners; empties the remap list.
void ApplyObjectIDRemap();
// The new ID of the last pair for the old ID, else the ID itself.
uint32_t MapOldObjectID(uint32_t oldID);
const std::vector<GObjectIDPair>& GetObjectIDRemap();

// The pairs of one remap, found by old ID: each object is sent only the
// pairs that change one of its IDs, in their order.
class GObjectIDMap
{
public:
    explicit GObjectIDMap(const std::vector<GObjectIDPair>& pairs);
    const std::vector<GObjectIDPair>& GetPairs() const { return fPairs; }
    // The indexes, in order, of the pairs that applied one after another may
    // change one of the IDs: each pair whose old ID is one of them, or the
    // new ID of such a pair before it.
    void CollectPairsTouching(const std::vector<uint32_t>& ids, std::vector<size_t>* indexes) const;
    // Whether an object held the pair's old ID when the map was made.
    bool OldIDExists(size_t index) const { return fOldExists[index] != 0; }

private:
    std::vector<GObjectIDPair> fPairs;
    std::unordered_map<uint32_t, std::vector<size_t>> fIndexesByOldID;
    std::vector<uint8_t> fOldExists;
};

// Sends every pair to every object, as ApplyObjectIDRemap did before it sent
// each object only its pairs (tests and benchmarks compare the two).
void SetObjectIDRemapPairByPair(bool pairByPair);

// Puts the ID counter back to its start (tests).
void ResetNextObjectIDForTesting();
