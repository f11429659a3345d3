#include "core/objects/GMessenger.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <list>
#include <unordered_map>
#include <utility>

#include "core/foundation/GAssert.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GMessages.h"
#include "core/devices/GPortRef.h"
#include "core/objects/GStdObject.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"

std::atomic<bool> gMessageDeliveryEnabled{true};

namespace
{
// Owned data by message number.
constexpr int kPlainBlockMessages[] = {38, 175, 251, 266, 267, 513, 557};
constexpr int kIDVectorMessages[] = {40};
constexpr int kTextMessages[] = {60, 603};
constexpr int kFileRefMessages[] = {127, 287};
constexpr int kPortRefMessages[] = {315, 316, 317};

// Equal data: the same pointer, equal texts, equal ID pairs.
constexpr int kSamePointerMessages[] = {38, 251, 513};
constexpr int kSameTextMessage = 60;
constexpr int kSamePairMessage = 557;

// Delivered only while no later record of the same number to the same
// target is queued.
constexpr int kCoalescedMessageIDs[] = {186, 335, 174, 301, 175, 515};

template <size_t N> bool IsIn(const int (&table)[N], int message)
{
    return std::find(std::begin(table), std::end(table), message) != std::end(table);
}

// What IsSameMessage compares, taken when a record is queued.
struct EqualityKey
{
    enum Kind : uint8_t
    {
        kNoData,
        kPointer,
        kText,
        kPair
    };
    uint32_t target = 0;
    int32_t message = 0;
    Kind kind = kNoData;
    uint64_t value = 0;
    cppstring text;

    bool operator==(const EqualityKey& other) const
    {
        return target == other.target && message == other.message && kind == other.kind && value == other.value &&
               text == other.text;
    }
};

struct EqualityKeyHash
{
    size_t operator()(const EqualityKey& key) const
    {
        size_t h = std::hash<uint64_t>()((uint64_t(key.target) << 32) ^ uint32_t(key.message));
        h ^= std::hash<uint64_t>()(key.value ^ (uint64_t(key.kind) << 60)) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        if (key.kind == EqualityKey::kText)
            h ^= std::hash<std::wstring>()(key.text) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        return h;
    }
};

// False for a record that equals no other record.
bool MakeEqualityKey(const GMessenger& record, EqualityKey* key)
{
    key->target = record.TargetID;
    key->message = record.Message;
    if (record.Data == nullptr)
    {
        key->kind = EqualityKey::kNoData;
        return true;
    }
    if (IsIn(kSamePointerMessages, record.Message))
    {
        key->kind = EqualityKey::kPointer;
        key->value = uint64_t(reinterpret_cast<uintptr_t>(record.Data));
        return true;
    }
    if (record.Message == kSameTextMessage)
    {
        key->kind = EqualityKey::kText;
        key->text = *static_cast<const cppstring*>(record.Data);
        return true;
    }
    if (record.Message == kSamePairMessage)
    {
        const GObjectIDPair* pair = static_cast<const GObjectIDPair*>(record.Data);
        key->kind = EqualityKey::kPair;
        key->value = (uint64_t(pair->oldID) << 32) | pair->newID;
        return true;
    }
    return false;
}

uint64_t TargetMessage(uint32_t target, int32_t message) { return (uint64_t(target) << 32) | uint32_t(message); }

struct QueuedRecord
{
    GMessenger record;
    bool keyed = false;
    EqualityKey key;
};

// The process-wide queue and the counts that answer its questions without a
// walk: records per (target, message), those without data among them, and
// records with data that may equal others, per equality key.
class PendingQueue
{
public:
    typedef std::list<QueuedRecord>::iterator Iterator;

    PendingQueue() : fMutex(OSNewRecursiveMutex(L"MessagingMutex")) {}
    ~PendingQueue()
    {
        // Records left at the end of the process still free their data.
        for (QueuedRecord& queued : fRecords)
            DeletePData(&queued.record);
        fRecords.clear();
        OSDeleteRecursiveMutex(&fMutex);
    }

    GTLXMutex Mutex() const { return fMutex; }
    std::list<QueuedRecord>& Records() { return fRecords; }
    bool Empty() const { return fRecords.empty(); }
    size_t Size() const { return fRecords.size(); }

    static QueuedRecord MakeQueued(GMessenger&& record)
    {
        QueuedRecord queued;
        queued.keyed = MakeEqualityKey(record, &queued.key);
        queued.record = std::move(record);
        return queued;
    }

    void PushBack(QueuedRecord&& queued)
    {
        Count(queued, +1);
        Insert(fRecords.end(), std::move(queued));
    }
    void PushFront(QueuedRecord&& queued)
    {
        if (queued.keyed && EqualCount(queued.key) > 0)
            fMayHoldDuplicates = true;
        Count(queued, +1);
        Insert(fRecords.begin(), std::move(queued));
    }
    // Unlinks the record; answers it and the position after it.
    GMessenger Take(Iterator* position)
    {
        Count(**position, -1);
        GMessenger record = std::move((*position)->record);
        Iterator next = std::next(*position);
        if (fSpareRecords.size() < kSpareNodes)
            fSpareRecords.splice(fSpareRecords.begin(), fRecords, *position);
        else
            fRecords.erase(*position);
        *position = next;
        return record;
    }
    GMessenger TakeFront()
    {
        Iterator front = fRecords.begin();
        return Take(&front);
    }

    // Queued records equal to one with this key.
    size_t EqualCount(const EqualityKey& key) const
    {
        if (key.kind == EqualityKey::kNoData)
        {
            auto found = fTargetMessageCounts.find(TargetMessage(key.target, key.message));
            return found == fTargetMessageCounts.end() ? 0 : found->second.withoutData;
        }
        auto found = fDataKeyCounts.find(key);
        return found == fDataKeyCounts.end() ? 0 : found->second;
    }
    size_t TargetMessageCount(uint32_t target, int32_t message) const
    {
        auto found = fTargetMessageCounts.find(TargetMessage(target, message));
        return found == fTargetMessageCounts.end() ? 0 : found->second.all;
    }
    bool HasMessage(int32_t message) const
    {
        for (const QueuedRecord& queued : fRecords)
            if (queued.record.Message == message)
                return true;
        return false;
    }

    bool MayHoldDuplicates() const { return fMayHoldDuplicates; }
    void SetDuplicateFree() { fMayHoldDuplicates = false; }

private:
    // Nodes kept for reuse after a burst of records, so that a queue that
    // fills and empties again does not allocate.
    static constexpr size_t kSpareNodes = 16384;

    struct Counts
    {
        size_t all = 0;
        size_t withoutData = 0;
    };
    typedef std::unordered_map<uint64_t, Counts> CountMap;

    void Insert(Iterator where, QueuedRecord&& queued)
    {
        if (fSpareRecords.empty())
        {
            fRecords.insert(where, std::move(queued));
            return;
        }
        fSpareRecords.front() = std::move(queued);
        fRecords.splice(where, fSpareRecords, fSpareRecords.begin());
    }
    Counts& CountsOf(uint64_t targetMessage)
    {
        CountMap::iterator found = fTargetMessageCounts.find(targetMessage);
        if (found != fTargetMessageCounts.end())
            return found->second;
        if (fSpareCounts.empty())
            return fTargetMessageCounts[targetMessage];
        CountMap::node_type node = std::move(fSpareCounts.back());
        fSpareCounts.pop_back();
        node.key() = targetMessage;
        node.mapped() = Counts();
        return fTargetMessageCounts.insert(std::move(node)).position->second;
    }
    void EraseCounts(CountMap::iterator found)
    {
        if (fSpareCounts.size() < kSpareNodes)
            fSpareCounts.push_back(fTargetMessageCounts.extract(found));
        else
            fTargetMessageCounts.erase(found);
    }

    void Count(const QueuedRecord& queued, int step)
    {
        const bool withoutData = queued.record.Data == nullptr;
        const uint64_t targetMessage = TargetMessage(queued.record.TargetID, queued.record.Message);
        if (step > 0)
        {
            Counts& counts = CountsOf(targetMessage);
            ++counts.all;
            counts.withoutData += withoutData ? 1 : 0;
            if (queued.keyed && !withoutData)
                ++fDataKeyCounts[queued.key];
            return;
        }
        auto found = fTargetMessageCounts.find(targetMessage);
        if (found != fTargetMessageCounts.end())
        {
            --found->second.all;
            found->second.withoutData -= withoutData ? 1 : 0;
            if (found->second.all == 0)
                EraseCounts(found);
        }
        if (queued.keyed && !withoutData)
        {
            auto keyed = fDataKeyCounts.find(queued.key);
            if (keyed != fDataKeyCounts.end() && --keyed->second == 0)
                fDataKeyCounts.erase(keyed);
        }
    }

    GTLXMutex fMutex;
    std::list<QueuedRecord> fRecords;
    std::list<QueuedRecord> fSpareRecords;
    CountMap fTargetMessageCounts;
    std::vector<CountMap::node_type> fSpareCounts;
    std::unordered_map<EqualityKey, size_t, EqualityKeyHash> fDataKeyCounts;
    // Set by a front post that may equal a record behind it.
    bool fMayHoldDuplicates = false;
};

PendingQueue& Queue()
{
    static PendingQueue queue;
    return queue;
}

// Holds the queue's lock while it lives, when it could be taken.
class QueueLock
{
public:
    QueueLock() : fMutex(Queue().Mutex()), fHeld(OSTryLockRecursiveMutex(fMutex, kMessagingLockRetries)) {}
    ~QueueLock()
    {
        if (fHeld)
            OSUnlockRecursiveMutex(fMutex);
    }
    QueueLock(const QueueLock&) = delete;
    QueueLock& operator=(const QueueLock&) = delete;
    bool Held() const { return fHeld; }

private:
    GTLXMutex fMutex;
    bool fHeld;
};

typedef std::vector<GMessenger> DroppedRecords;

// Frees the data of records taken out of the queue, after the lock is gone.
void FreeDropped(DroppedRecords& dropped)
{
    for (GMessenger& record : dropped)
        DeletePData(&record);
    dropped.clear();
}

// The record `drop` goes because it equals `kept`: its data is freed, unless
// it is the kept record's own data, whose ownership then stays with `kept`.
void DropDuplicate(GMessenger& kept, GMessenger&& drop, DroppedRecords* dropped)
{
    if (drop.OwnsData && drop.Data != nullptr && drop.Data == kept.Data)
    {
        kept.OwnsData = true;
        drop.OwnsData = false;
    }
    if (drop.OwnsData && drop.Data != nullptr)
        dropped->push_back(std::move(drop));
}

// Keeps the first record of each group of equal records; lock held.
void RemoveDuplicatesLocked(DroppedRecords* dropped)
{
    PendingQueue& queue = Queue();
    if (!queue.MayHoldDuplicates())
        return;
    std::unordered_map<EqualityKey, PendingQueue::Iterator, EqualityKeyHash> firsts;
    for (PendingQueue::Iterator it = queue.Records().begin(); it != queue.Records().end();)
    {
        if (!it->keyed)
        {
            ++it;
            continue;
        }
        auto placed = firsts.emplace(it->key, it);
        if (placed.second)
        {
            ++it;
            continue;
        }
        GMessenger& kept = placed.first->second->record;
        DropDuplicate(kept, queue.Take(&it), dropped);
    }
    queue.SetDuplicateFree();
}

// Appends the record unless an equal one is queued; lock held.
void AppendMergedLocked(GMessenger&& record, DroppedRecords* dropped)
{
    PendingQueue& queue = Queue();
    RemoveDuplicatesLocked(dropped);
    QueuedRecord queued = PendingQueue::MakeQueued(std::move(record));
    if (queued.keyed && queue.EqualCount(queued.key) > 0)
    {
        // Merged into the queued one; only owned data needs the other record.
        if (queued.record.OwnsData && queued.record.Data != nullptr)
            for (QueuedRecord& other : queue.Records())
                if (other.keyed && other.key == queued.key)
                {
                    DropDuplicate(other.record, std::move(queued.record), dropped);
                    break;
                }
        return;
    }
    queue.PushBack(std::move(queued));
}

void FillLocation(GMessenger& record, const char* file, const char* function, int line)
{
    if (!record.File.empty())
        return;
    record.File = file != nullptr ? file : "";
    record.Function = function != nullptr ? function : "";
    record.Line = line;
}

// A record that could not be queued gives its data back before the report.
void ReportPostFailure(GMessenger& record, const char* function)
{
    DeletePData(&record);
    OSAssert(false, "GMessenger", function, __LINE__, L"Couldn't get lock while posting a message");
}
}

void GMessenger::PostAsyncMessage(const char* file, const char* function, int line) const
{
    GMessenger record = *this;
    FillLocation(record, file, function, line);
    DroppedRecords dropped;
    {
        QueueLock lock;
        if (!lock.Held())
        {
            ReportPostFailure(record, "PostAsyncMessage");
            return;
        }
        AppendMergedLocked(std::move(record), &dropped);
    }
    FreeDropped(dropped);
}

void GMessenger::PostFrontAsyncMessage(const char* file, const char* function, int line) const
{
    GMessenger record = *this;
    FillLocation(record, file, function, line);
    QueueLock lock;
    if (!lock.Held())
    {
        ReportPostFailure(record, "PostFrontAsyncMessage");
        return;
    }
    Queue().PushFront(PendingQueue::MakeQueued(std::move(record)));
}

void PostAsyncMessageToID(uint32_t targetID, int message, const char* file, const char* function, int line)
{
    GMessenger record;
    record.TargetID = targetID;
    record.Message = message;
    record.PostAsyncMessage(file, function, line);
}

void PostFrontAsyncMessageToID(uint32_t targetID, int message, const char* file, const char* function, int line)
{
    GMessenger record;
    record.TargetID = targetID;
    record.Message = message;
    record.PostFrontAsyncMessage(file, function, line);
}

void PostAsyncMessageToIDs(const std::vector<uint32_t>& ids, int message, const char* file, const char* function,
                           int line)
{
    for (uint32_t id : ids)
        PostAsyncMessageToID(id, message, file, function, line);
}

int MessageToID(uint32_t targetID, int message, void* data)
{
    GStdObject* target = FindObjectByID(targetID);
    return target != nullptr ? target->Message(message, data) : 0;
}

int MessageToIDVector(const std::vector<uint32_t>* ids, int message, void* data, bool sendToAll)
{
    if (ids == nullptr)
        return 0;
    int result = 0;
    for (uint32_t id : *ids)
    {
        result = MessageToID(id, message, data);
        if (!sendToAll && result == 1)
            break;
    }
    return result;
}

void DeliverAllPendingMessages()
{
    PendingQueue& queue = Queue();
    size_t limit = 0;
    bool haveLimit = false;
    {
        DroppedRecords dropped;
        {
            QueueLock lock;
            if (lock.Held())
            {
                RemoveDuplicatesLocked(&dropped);
                limit = queue.Size() + kExtraDeliveriesPerCall;
                haveLimit = true;
            }
        }
        FreeDropped(dropped);
    }

    size_t passes = 0;
    for (;;)
    {
        GMessenger record;
        bool coalesced = false;
        {
            QueueLock lock;
            if (!lock.Held())
            {
                Trace(L"Error: Couldn't get lock while delivering messages", "GMessenger",
                      "DeliverAllPendingMessages", __LINE__);
                return;
            }
            if (!haveLimit)
            {
                limit = queue.Size() + kExtraDeliveriesPerCall;
                haveLimit = true;
            }
            if (queue.Empty() || !gMessageDeliveryEnabled)
                return;

            record = queue.TakeFront();
            // Records right behind it for the same target and number, none
            // with owned data, are the same delivery.
            while (!record.OwnsData && !queue.Empty())
            {
                const GMessenger& next = queue.Records().front().record;
                if (next.TargetID != record.TargetID || next.Message != record.Message || next.OwnsData)
                    break;
                queue.TakeFront();
            }
            coalesced = IsIn(kCoalescedMessageIDs, record.Message) &&
                        queue.TargetMessageCount(record.TargetID, record.Message) > 0;
        }

        if (coalesced)
            DeletePData(&record);   // the later record of the pair is delivered instead
        else
            DeliverMessageRecord(&record);

        if (++passes >= limit)
            return;
    }
}

bool IsMessagePending(int message)
{
    PendingQueue& queue = Queue();
    OSLockRecursiveMutex(queue.Mutex());
    bool pending = queue.HasMessage(message);
    OSUnlockRecursiveMutex(queue.Mutex());
    return pending;
}

void ClearPendingMessages()
{
    DroppedRecords dropped;
    {
        QueueLock lock;
        if (!lock.Held())
        {
            OSAssert(false, "GMessenger", "ClearPendingMessages", __LINE__, L"Couldn't get lock");
            return;
        }
        PendingQueue& queue = Queue();
        while (!queue.Empty() && gMessageDeliveryEnabled)
            dropped.push_back(queue.TakeFront());
    }
    FreeDropped(dropped);
}

void ClearPendingMessagesByMatchingID(int message)
{
    DroppedRecords dropped;
    {
        QueueLock lock;
        if (!lock.Held())
        {
            OSAssert(false, "GMessenger", "ClearPendingMessagesByMatchingID", __LINE__, L"Couldn't get lock");
            return;
        }
        PendingQueue& queue = Queue();
        for (PendingQueue::Iterator it = queue.Records().begin(); it != queue.Records().end();)
        {
            if (it->record.Message == message)
                dropped.push_back(queue.Take(&it));
            else
                ++it;
        }
    }
    FreeDropped(dropped);
}

void DropPendingMessagesForObject(uint32_t id)
{
    DroppedRecords dropped;
    {
        QueueLock lock;
        if (!lock.Held())
            return;
        PendingQueue& queue = Queue();
        for (PendingQueue::Iterator it = queue.Records().begin(); it != queue.Records().end();)
        {
            const GMessenger& record = it->record;
            const bool namesObject = record.Message == kMsgDeleteChildByID && record.Data != nullptr &&
                                     *static_cast<const uint32_t*>(record.Data) == id;
            if (record.TargetID == id || namesObject)
                dropped.push_back(queue.Take(&it));
            else
                ++it;
        }
    }
    FreeDropped(dropped);
}

void DeleteAllPendingMessages()
{
    DroppedRecords dropped;
    {
        QueueLock lock;
        if (!lock.Held())
        {
            // A thread still holds the queue; its records are freed at the
            // end of the process.
            Trace(L"Error: Couldn't get lock while deleting messages", "GMessenger", "DeleteAllPendingMessages",
                  __LINE__);
            return;
        }
        PendingQueue& queue = Queue();
        while (!queue.Empty())
            dropped.push_back(queue.TakeFront());
        queue.SetDuplicateFree();
    }
    FreeDropped(dropped);
}

void DeletePData(GMessenger* record)
{
    if (record == nullptr)
        return;
    if (record->OwnsData && record->Data != nullptr)
    {
        void* data = record->Data;
        int message = record->Message;
        if (IsIn(kPlainBlockMessages, message))
            ::operator delete(data);
        else if (IsIn(kIDVectorMessages, message))
            delete static_cast<std::vector<uint32_t>*>(data);
        else if (IsIn(kTextMessages, message))
            delete static_cast<cppstring*>(data);
        else if (IsIn(kFileRefMessages, message))
            delete static_cast<GFileRef*>(data);
        else if (IsIn(kPortRefMessages, message))
            delete static_cast<GPortRef*>(data);
        else
        {
            record->Data = nullptr;
            OSAssert(false, "GMessenger", "DeletePData", __LINE__,
                     L"Owned data with message " + std::to_wstring(message));
        }
    }
    record->Data = nullptr;
}

int DeliverMessageRecord(GMessenger* record)
{
    int result = MessageToID(record->TargetID, record->Message, record->Data);
    if (record->OwnsData)
        DeletePData(record);
    return result;
}

bool IsSameMessage(const GMessenger* a, const GMessenger* b)
{
    if (a == nullptr || b == nullptr || a->Message != b->Message || a->TargetID != b->TargetID)
        return false;
    if (a->Data == nullptr)
        return b->Data == nullptr;
    if (b->Data == nullptr)
        return false;
    if (IsIn(kSamePointerMessages, a->Message))
        return a->Data == b->Data;
    if (a->Message == kSameTextMessage)
        return *static_cast<const cppstring*>(a->Data) == *static_cast<const cppstring*>(b->Data);
    if (a->Message == kSamePairMessage)
    {
        const GObjectIDPair* pa = static_cast<const GObjectIDPair*>(a->Data);
        const GObjectIDPair* pb = static_cast<const GObjectIDPair*>(b->Data);
        return pa->oldID == pb->oldID && pa->newID == pb->newID;
    }
    return false;
}

void RemoveDuplicatePendingMessages()
{
    DroppedRecords dropped;
    {
        QueueLock lock;
        if (!lock.Held())
        {
            OSAssert(false, "GMessenger", "RemoveDuplicatePendingMessages", __LINE__, L"Couldn't get lock");
            return;
        }
        RemoveDuplicatesLocked(&dropped);
    }
    FreeDropped(dropped);
}

void RemoveMatchingPendingMessages(GMessenger* record)
{
    if (record == nullptr)
        return;
    DroppedRecords dropped;
    {
        QueueLock lock;
        if (!lock.Held())
        {
            OSAssert(false, "GMessenger", "RemoveMatchingPendingMessages", __LINE__, L"Couldn't get lock");
            return;
        }
        PendingQueue& queue = Queue();
        for (PendingQueue::Iterator it = queue.Records().begin(); it != queue.Records().end();)
        {
            if (IsSameMessage(record, &it->record))
                DropDuplicate(*record, queue.Take(&it), &dropped);
            else
                ++it;
        }
    }
    FreeDropped(dropped);
}

std::vector<GMessenger> CopyPendingMessages()
{
    PendingQueue& queue = Queue();
    OSLockRecursiveMutex(queue.Mutex());
    std::vector<GMessenger> copies;
    copies.reserve(queue.Size());
    for (const QueuedRecord& queued : queue.Records())
        copies.push_back(queued.record);
    OSUnlockRecursiveMutex(queue.Mutex());
    return copies;
}

size_t GetPendingMessageCount()
{
    PendingQueue& queue = Queue();
    OSLockRecursiveMutex(queue.Mutex());
    size_t count = queue.Size();
    OSUnlockRecursiveMutex(queue.Mutex());
    return count;
}

GTLXMutex GetMessagingMutex() { return Queue().Mutex(); }
