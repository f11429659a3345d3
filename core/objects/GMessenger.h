// The asynchronous message queue: any thread posts records, the main thread
// delivers them to their target objects; and the synchronous sends by ID.
//
// The queue is the only way between threads: the registry, Message and
// Broadcast belong to the main thread.  Delivery, the clear operations and
// the synchronous sends run on the main thread.
//
// Owned data, freed after delivery or when the record is dropped, by message:
//   38, 175, 251, 266, 513, 557  a plain block made with new of a trivially
//                                destructible type (557: GObjectIDPair)
//   40                           GIDVector (std::vector<uint32_t>)
//   60, 603                      cppstring
//   127, 287                     GFileRef or a class derived from it
//   315, 316, 317                GPortRef
// Owned data with any other message is an assertion failure when freed.  One
// owned object belongs to one record; it is never posted twice.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/objects/GTLXThread.h"

class GMessenger
{
public:
    // Posts a copy at the back and merges duplicates.  Empty file text: the
    // three diagnosis fields are first taken from the arguments.
    void PostAsyncMessage(const char* file, const char* function, int line) const;
    // Posts a copy at the front, unmerged (the next delivery merges it).
    void PostFrontAsyncMessage(const char* file, const char* function, int line) const;

    uint32_t TargetID = 0;
    int32_t Message = 0;
    void* Data = nullptr;
    bool OwnsData = false;
    // Where the record was posted, for diagnosis only.
    std::string File;
    std::string Function;
    int32_t Line = 0;
};

// --- Posting (any thread) -----------------------------------------------------

void PostAsyncMessageToID(uint32_t targetID, int message, const char* file, const char* function, int line);
void PostFrontAsyncMessageToID(uint32_t targetID, int message, const char* file, const char* function, int line);
void PostAsyncMessageToIDs(const std::vector<uint32_t>& ids, int message, const char* file, const char* function,
                           int line);

// --- Synchronous sends (calling thread) ---------------------------------------------

// The target's answer, 0 when no object has the ID.
int MessageToID(uint32_t targetID, int message, void* data);
// To each ID in order; unless sendToAll, stops after a target that answers 1.
// The last answer; 0 for a null or empty vector.
int MessageToIDVector(const std::vector<uint32_t>* ids, int message, void* data, bool sendToAll);
// MessageToAppBrain is declared with the application object.

// --- Delivery and maintenance ----------------------------------------------------------

// Suspends delivery and ClearPendingMessages while false.
extern std::atomic<bool> gMessageDeliveryEnabled;

// Delivery is suspended for the life of the guard (a document being read
// receives what its objects post only once it is whole); the former state
// comes back at its end.
class StSuspendMessageDelivery
{
public:
    StSuspendMessageDelivery() : fWasEnabled(gMessageDeliveryEnabled.exchange(false)) {}
    ~StSuspendMessageDelivery() { gMessageDeliveryEnabled = fWasEnabled; }
    StSuspendMessageDelivery(const StSuspendMessageDelivery&) = delete;
    StSuspendMessageDelivery& operator=(const StSuspendMessageDelivery&) = delete;

private:
    bool fWasEnabled;
};

// Retries of every try-lock of the queue, 1 ms apart.
constexpr int kMessagingLockRetries = 2000;
// Deliveries one call may make beyond the records queued at its start.
constexpr size_t kExtraDeliveriesPerCall = 100;

// Main thread only.  Merges duplicates, then delivers from the front with the
// lock released, so a handler may post; at most the records queued after the
// merge plus 100 records per call.  A record of a coalesced message number
// (186, 335, 174, 301, 175, 515) is dropped while a later record of the same
// number to the same target is queued.
void DeliverAllPendingMessages();
// Any record with that message number queued (any target).
bool IsMessagePending(int message);
// Drops every record from the front while delivery is enabled.
void ClearPendingMessages();
// Drops every record with that message number, delivery switch or not.
void ClearPendingMessagesByMatchingID(int message);
// Drops every record; for the end of the application object.
void DeleteAllPendingMessages();
// Drops the records sent to the object and the requests to delete it: an
// object destroyed by other means must not take a later object of the same
// ID with it.
void DropPendingMessagesForObject(uint32_t id);
// Frees the record's owned data, when it has some, and sets its data to null.
void DeletePData(GMessenger* record);
// MessageToID, then the owned data is freed; answers the target's answer.
int DeliverMessageRecord(GMessenger* record);
// Same target and message number, and data that counts as equal: both null;
// the same pointer for 38, 251, 513; equal texts for 60; equal pairs for 557.
bool IsSameMessage(const GMessenger* a, const GMessenger* b);
// Keeps the first record of every group of equal records, in order.
void RemoveDuplicatePendingMessages();
// Drops every queued record equal to the given one.  A dropped record that
// owns the given record's own data pointer hands the ownership to it.
void RemoveMatchingPendingMessages(GMessenger* record);

// The records now queued, front first (copies; tests and diagnosis).
std::vector<GMessenger> CopyPendingMessages();
size_t GetPendingMessageCount();
// The queue's lock (tests hold it to see the retries run out).
GTLXMutex GetMessagingMutex();
