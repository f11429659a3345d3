/*
 * Stands in for the kernel side of the transport by giving each device path a socket pair, on
 * which one message is one bulk transfer. Opening a node hands out a duplicate of its near end and
 * notes it in fDescriptors; the other calls look the descriptor up there and go on to the system
 * when it belongs to no node. A read takes one message into the node's buffer and serves it in
 * pieces, and a write sends one message and then runs the far end's pump on the same thread. The
 * driver's mutex covers the maps and scripts, while a node has one mutex for reading and one for
 * its callbacks. The driver's mutex is free while a read waits and while a pump runs, since a pump
 * calls back into the driver.
 */
#include "platform/BulkPipe/SimulatedBulkPipeDriver.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>

namespace
{
constexpr unsigned long kConfigureRequest = 0x4C22;
// Room for the largest transfer a test sends (a 30000-byte packet and more).
constexpr size_t kTransferBufferSize = 256 * 1024;
// Asked for as the send buffer of both ends, so that many transfers can queue before a send
// blocks. The kernel may grant less, as it caps the request at its own limit.
constexpr int kFarEndBuffer = 4 * 1024 * 1024;

// Sleeps the whole time, whatever signals arrive.
void StallFor(int milliseconds)
{
    // 1500 ms becomes 1 s and 500000000 ns; the nanoseconds have to stay below one second or the
    // call is refused.
    timespec remaining = {milliseconds / 1000, long(milliseconds % 1000) * 1000000L};
    // The call returns its error instead of setting errno and writes the time left into remaining,
    // so an interrupted sleep goes on with the rest.
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &remaining, &remaining) == EINTR)
    {
    }
}

bool HasQueuedInput(int descriptor)
{
    pollfd probe = {descriptor, POLLIN, 0};
    return poll(&probe, 1, 0) > 0 && (probe.revents & POLLIN) != 0;
}
}

// One simulated device. Its near end stays open for the node's whole life and is duplicated for
// each open, so closing the descriptors does not disconnect it. The atomic fields are read by the
// test's questions without the read mutex, which a waiting reader holds.
struct SimulatedBulkPipeDriver::Node
{
    std::string path;
    int nearEnd = -1;
    int farEnd = -1;
    // Under the driver's mutex.
    int openError = 0;
    // Taken from the front, one for each request; requests are accepted again once it is empty.
    std::deque<int> configurationScript;
    std::vector<Configuration> configurations;
    // Used up by the next write, which sets it back to 0.
    size_t writeLimit = 0;   // 0: none
    std::atomic<int> readTimeOut{0};
    // Milliseconds; a negative value holds the read until the value changes. A test can set it
    // during a stall because it needs no lock.
    std::atomic<int> stall{0};
    // The transfer being read, under the read mutex; its unread size also
    // for the test's questions.
    std::mutex reading;
    // Has to hold a whole message, since a message socket throws away whatever does not fit the
    // receive buffer.
    std::vector<uint8_t> transfer = std::vector<uint8_t>(kTransferBufferSize);
    size_t unreadStart = 0;
    std::atomic<size_t> unread{0};
    // True only while a read is inside its poll.
    std::atomic<bool> waiting{false};
    std::atomic<bool> stalling{false};
    std::atomic<bool> unplugged{false};
    std::mutex pumping;
    std::function<void()> pump;   // under pumping
    std::function<size_t(const uint8_t*, size_t)> writeCheck;   // under pumping

    ~Node()
    {
        if (nearEnd >= 0)
            close(nearEnd);
        if (farEnd >= 0)
            close(farEnd);
    }
};

SimulatedBulkPipeDriver::SimulatedBulkPipeDriver() : fPrevious(SetBulkPipeDriver(this)) {}

// Simulations whose lives overlap have to end in the reverse order of their making; otherwise the
// seam is left pointing at a driver that is gone.
SimulatedBulkPipeDriver::~SimulatedBulkPipeDriver() { SetBulkPipeDriver(fPrevious); }

// The pointer stays valid after the lock is released, because Unplug moves a node to fUnplugged
// instead of deleting it.
SimulatedBulkPipeDriver::Node* SimulatedBulkPipeDriver::FindNode(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(fMutex);
    auto found = fNodes.find(path);
    return found != fNodes.end() ? found->second.get() : nullptr;
}

// Null sends the caller to the system's call. Descriptors of an unplugged node are still found,
// which is how their reads and writes come to fail with ENODEV.
SimulatedBulkPipeDriver::Node* SimulatedBulkPipeDriver::NodeOfDescriptor(int descriptor) const
{
    std::lock_guard<std::mutex> lock(fMutex);
    auto found = fDescriptors.find(descriptor);
    return found != fDescriptors.end() ? found->second : nullptr;
}

bool SimulatedBulkPipeDriver::AddNode(const std::string& path)
{
    std::lock_guard<std::mutex> lock(fMutex);
    if (fNodes.count(path) != 0)
        return false;
    int ends[2];
    // SOCK_SEQPACKET keeps the message boundaries, so one send stays one transfer; a stream socket
    // would run them together.
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    auto node = std::make_unique<Node>();
    node->path = path;
    node->nearEnd = ends[0];
    node->farEnd = ends[1];
    setsockopt(node->farEnd, SOL_SOCKET, SO_SNDBUF, &kFarEndBuffer, sizeof kFarEndBuffer);
    setsockopt(node->nearEnd, SOL_SOCKET, SO_SNDBUF, &kFarEndBuffer, sizeof kFarEndBuffer);
    fNodes[path] = std::move(node);
    return true;
}

int SimulatedBulkPipeDriver::FarEnd(const std::string& path) const
{
    Node* node = FindNode(path);
    return node != nullptr ? node->farEnd : -1;
}

bool SimulatedBulkPipeDriver::SendTransfer(const std::string& path, const std::vector<uint8_t>& bytes)
{
    Node* node = FindNode(path);
    if (node == nullptr)
        return false;
    // An empty vector may give a null pointer, so an empty transfer is sent from a real byte with
    // length 0. MSG_NOSIGNAL makes a closed peer an error instead of a SIGPIPE.
    static const uint8_t kNothing = 0;
    const ssize_t sent = send(node->farEnd, bytes.empty() ? &kNothing : bytes.data(), bytes.size(), MSG_NOSIGNAL);
    return sent == ssize_t(bytes.size());
}

bool SimulatedBulkPipeDriver::SendPacket(const std::string& path, const std::vector<uint8_t>& payload)
{
    // A payload of 300 bytes gets the header 2C 01 00 00 00 00 00 00 and goes out as one message
    // of 308 bytes.
    const uint32_t length = uint32_t(payload.size());
    std::vector<uint8_t> transfer = {uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16),
                                     uint8_t(length >> 24), 0, 0, 0, 0};
    transfer.insert(transfer.end(), payload.begin(), payload.end());
    return SendTransfer(path, transfer);
}

// Joins the queued transfers into one run of bytes, so the boundaries between writes are lost and
// the caller has to find its commands by their own ends.
std::vector<uint8_t> SimulatedBulkPipeDriver::TakeWritten(const std::string& path)
{
    std::vector<uint8_t> written;
    Node* node = FindNode(path);
    if (node == nullptr)
        return written;
    // One buffer a thread: a write's take clears no 256 KiB each time.
    thread_local std::vector<uint8_t> chunk(kTransferBufferSize);
    for (;;)
    {
        const ssize_t n = recv(node->farEnd, chunk.data(), chunk.size(), MSG_DONTWAIT);
        if (n <= 0)
        {
            // A result of 0 can be an empty transfer with others behind it; stopping there would
            // leave those for a later call.
            if (n == 0 && HasQueuedInput(node->farEnd))
                continue;   // an empty transfer
            break;
        }
        written.insert(written.end(), chunk.begin(), chunk.begin() + n);
    }
    return written;
}

// Must not be called from inside a pump, nor with a lock held that the pump takes: Write holds the
// same mutex while the pump runs, and both sides would wait for each other.
void SimulatedBulkPipeDriver::SetFarEndPump(const std::string& path, std::function<void()> pump)
{
    if (Node* node = FindNode(path))
    {
        std::lock_guard<std::mutex> lock(node->pumping);
        node->pump = std::move(pump);
    }
}

bool SimulatedBulkPipeDriver::Unplug(const std::string& path)
{
    std::lock_guard<std::mutex> lock(fMutex);
    auto found = fNodes.find(path);
    if (found == fNodes.end())
        return false;
    Node* node = found->second.get();
    // Set before the shutdown below, so that the read it wakes finds the flag and answers ENODEV
    // instead of an empty transfer.
    node->unplugged = true;
    // A waiting read sees the hang-up.
    shutdown(node->farEnd, SHUT_RDWR);
    // Open descriptors still point at the node, so it is kept until the driver ends.
    fUnplugged.push_back(std::move(found->second));
    fNodes.erase(found);
    return true;
}

std::vector<SimulatedBulkPipeDriver::Configuration>
SimulatedBulkPipeDriver::Configurations(const std::string& path) const
{
    // FindNode takes the driver's mutex itself and the mutex is not recursive, so the lookup has
    // to come before the lock. The setters below keep the same order.
    Node* node = FindNode(path);
    std::lock_guard<std::mutex> lock(fMutex);
    return node != nullptr ? node->configurations : std::vector<Configuration>();
}

void SimulatedBulkPipeDriver::RefuseOpen(const std::string& path, int error)
{
    Node* node = FindNode(path);
    std::lock_guard<std::mutex> lock(fMutex);
    if (node != nullptr)
        node->openError = error;
}

void SimulatedBulkPipeDriver::ScriptConfigurations(const std::string& path, const std::vector<int>& errors)
{
    Node* node = FindNode(path);
    std::lock_guard<std::mutex> lock(fMutex);
    if (node != nullptr)
        node->configurationScript.assign(errors.begin(), errors.end());
}

void SimulatedBulkPipeDriver::SetWriteCheck(const std::string& path,
                                            std::function<size_t(const uint8_t*, size_t)> check)
{
    if (Node* node = FindNode(path))
    {
        std::lock_guard<std::mutex> lock(node->pumping);
        node->writeCheck = std::move(check);
    }
}

void SimulatedBulkPipeDriver::LimitNextWrite(const std::string& path, size_t bytes)
{
    Node* node = FindNode(path);
    std::lock_guard<std::mutex> lock(fMutex);
    if (node != nullptr)
        node->writeLimit = bytes;
}

void SimulatedBulkPipeDriver::FailNextThreadCreation(int error)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fThreadCreationError = error;
}

void SimulatedBulkPipeDriver::SetReadStall(const std::string& path, int milliseconds)
{
    if (Node* node = FindNode(path))
        node->stall = milliseconds;
}

int SimulatedBulkPipeDriver::OpenNodeDescriptors() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return int(fDescriptors.size());
}

int SimulatedBulkPipeDriver::OpenNodeDescriptors(const std::string& path) const
{
    Node* node = FindNode(path);
    std::lock_guard<std::mutex> lock(fMutex);
    int count = 0;
    for (const auto& [descriptor, open] : fDescriptors)
        count += node != nullptr && open == node ? 1 : 0;
    return count;
}

// Both places count: bytes of a transfer already taken into the buffer, and messages still queued
// in the socket.
bool SimulatedBulkPipeDriver::IsDrained(const std::string& path) const
{
    Node* node = FindNode(path);
    return node != nullptr && node->unread == 0 && !HasQueuedInput(node->nearEnd);
}

bool SimulatedBulkPipeDriver::IsReaderWaiting(const std::string& path) const
{
    // In this order: a reader that took the last transfer cleared its flag
    // before it took it, and sets it again only after delivering it.
    Node* node = FindNode(path);
    return node != nullptr && !HasQueuedInput(node->nearEnd) && node->unread == 0 && node->waiting;
}

// Looks once a millisecond, so the time is a count of sleeps rather than a measured deadline; with
// 0 it still looks once.
bool SimulatedBulkPipeDriver::WaitForReaderWaiting(const std::string& path, int milliseconds) const
{
    for (int waited = 0; waited <= milliseconds; ++waited)
    {
        if (IsReaderWaiting(path))
            return true;
        StallFor(1);
    }
    return false;
}

// An unknown node answers false at once. A stall shorter than the millisecond between two looks
// can pass unseen.
bool SimulatedBulkPipeDriver::WaitForStall(const std::string& path, int milliseconds) const
{
    Node* node = FindNode(path);
    for (int waited = 0; node != nullptr && waited <= milliseconds; ++waited)
    {
        if (node->stalling)
            return true;
        StallFor(1);
    }
    return false;
}

DIR* SimulatedBulkPipeDriver::OpenDirectory(const char* path)
{
    {
        std::lock_guard<std::mutex> lock(fMutex);
        fOpenedPaths.push_back(path);
    }
    return GBulkPipeDriver::OpenDirectory(path);
}

std::vector<std::string> SimulatedBulkPipeDriver::OpenedPaths() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fOpenedPaths;
}

int SimulatedBulkPipeDriver::Open(const char* path, int flags)
{
    {
        std::lock_guard<std::mutex> lock(fMutex);
        fOpenedPaths.push_back(path);
    }
    Node* node = FindNode(path);
    if (node == nullptr)
        return GBulkPipeDriver::Open(path, flags);
    std::lock_guard<std::mutex> lock(fMutex);
    if (node->openError != 0)
    {
        errno = node->openError;
        return -1;
    }
    // Duplicates share one queue, so two opens of a node compete for the same transfers.
    // F_DUPFD_CLOEXEC gives each open its own number to count and close.
    const int descriptor = fcntl(node->nearEnd, F_DUPFD_CLOEXEC, 0);
    if (descriptor >= 0)
        fDescriptors[descriptor] = node;
    return descriptor;
}

// Spreads one message over several reads: of 308 bytes, a read of 8 takes the header and leaves
// 300 unread, and the next read gets those from the buffer without touching the socket.
ssize_t SimulatedBulkPipeDriver::Read(int descriptor, void* buffer, size_t count)
{
    Node* node = NodeOfDescriptor(descriptor);
    if (node == nullptr)
        return GBulkPipeDriver::Read(descriptor, buffer, count);

    // Held through the wait as well, so reads of one node take turns whichever descriptor they
    // use.
    std::lock_guard<std::mutex> reading(node->reading);
    if (node->unplugged)
    {
        errno = ENODEV;
        return -1;
    }
    if (node->unread == 0)
    {
        // A transfer waiting is taken at once; else the read waits for one,
        // without end for a read time-out of 0.
        ssize_t n = recv(descriptor, node->transfer.data(), node->transfer.size(), MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            const int configured = node->readTimeOut;
            const int override = fTimeOutOverride;
            // A configured 0 gives -1, poll's wait without end, whatever the override is. A
            // configured 1000 gives 1000 with the override at -1, and 0, an immediate answer, with
            // the override at 0.
            const int timeOut = configured == 0 ? -1 : override >= 0 ? override : configured;
            pollfd wait = {descriptor, POLLIN, 0};
            node->waiting = true;
            const int ready = poll(&wait, 1, timeOut);
            // Kept for the caller, who gets EINTR when a signal ended the wait.
            const int pollError = errno;
            // Lowered before the message is received below; IsReaderWaiting relies on this order.
            node->waiting = false;
            if (ready < 0)
            {
                errno = pollError;
                return -1;
            }
            if (ready == 0)
                return 0;   // the read time-out passed
            if (node->unplugged)
            {
                errno = ENODEV;
                return -1;
            }
            n = recv(descriptor, node->transfer.data(), node->transfer.size(), MSG_DONTWAIT);
        }
        if (n <= 0)
            return n;   // an empty transfer, or the error
        node->unreadStart = 0;
        node->unread = size_t(n);
    }
    const size_t taken = std::min(count, size_t(node->unread));
    const int stall = node->stall;
    // Only the read that empties the transfer stalls; a header read that leaves payload behind
    // passes straight through. The unread size drops after the stall, so IsDrained stays false
    // while the bytes are held.
    if (stall != 0 && taken == node->unread)
    {
        node->stalling = true;
        if (stall < 0)
        {
            // Looks at the node's current value rather than the copy, so that setting it to 0 or
            // more ends the stall.
            while (node->stall < 0)
                StallFor(1);
        }
        else
            StallFor(stall);
        node->stalling = false;
    }
    std::memcpy(buffer, node->transfer.data() + node->unreadStart, taken);
    node->unreadStart += taken;
    node->unread -= taken;
    return ssize_t(taken);
}

ssize_t SimulatedBulkPipeDriver::Write(int descriptor, const void* bytes, size_t count)
{
    Node* node = NodeOfDescriptor(descriptor);
    if (node == nullptr)
        return GBulkPipeDriver::Write(descriptor, bytes, count);
    if (node->unplugged)
    {
        errno = ENODEV;
        return -1;
    }
    size_t allowed = count;
    {
        // This lock is released before the driver's mutex is taken. A pump takes the two in the
        // order pumping, then fMutex, so nesting them the other way round could deadlock.
        std::lock_guard<std::mutex> lock(node->pumping);
        if (node->writeCheck)
            if (const size_t limit = node->writeCheck(static_cast<const uint8_t*>(bytes), count))
                allowed = std::min(count, limit);
    }
    {
        std::lock_guard<std::mutex> lock(fMutex);
        if (node->writeLimit != 0)
        {
            // Starts again from the full count, so a scripted limit replaces the cut of the write
            // check instead of adding to it.
            allowed = std::min(count, node->writeLimit);
            node->writeLimit = 0;
        }
    }
    const ssize_t sent = send(descriptor, bytes, allowed, MSG_NOSIGNAL);
    // A write cut short is pumped too, so the far end receives its first bytes; an empty or failed
    // write is not pumped.
    if (sent > 0)
    {
        std::lock_guard<std::mutex> lock(node->pumping);
        if (node->pump)
            node->pump();
    }
    return sent;
}

int SimulatedBulkPipeDriver::Close(int descriptor)
{
    {
        // Forgotten before the system closes it. The kernel may give the same number to another
        // thread's open at once, and erasing afterwards would remove that new entry.
        std::lock_guard<std::mutex> lock(fMutex);
        fDescriptors.erase(descriptor);
    }
    return GBulkPipeDriver::Close(descriptor);
}

int SimulatedBulkPipeDriver::Configure(int descriptor, unsigned long request, int32_t* record)
{
    Node* node = NodeOfDescriptor(descriptor);
    if (node == nullptr)
        return GBulkPipeDriver::Configure(descriptor, request, record);
    if (request != kConfigureRequest || record == nullptr)
    {
        errno = EINVAL;
        return -1;
    }
    int error = 0;
    {
        std::lock_guard<std::mutex> lock(fMutex);
        // Noted before the script is asked, so refused requests are listed too.
        node->configurations.push_back({record[0], record[1], record[2], record[3]});
        if (!node->configurationScript.empty())
        {
            error = node->configurationScript.front();
            node->configurationScript.pop_front();
        }
    }
    if (error != 0)
    {
        errno = error;
        return -1;
    }
    // Reached only by an accepted request. The endpoints and the write time-out are recorded but
    // change nothing here.
    node->readTimeOut = record[1];
    return 0;
}

int SimulatedBulkPipeDriver::CreateThread(pthread_t* thread, void* (*entry)(void*), void* argument)
{
    {
        std::lock_guard<std::mutex> lock(fMutex);
        if (fThreadCreationError != 0)
        {
            // Returned rather than put into errno, as pthread_create does, and used up by this one
            // call.
            const int error = fThreadCreationError;
            fThreadCreationError = 0;
            return error;
        }
    }
    return GBulkPipeDriver::CreateThread(thread, entry, argument);
}

int SimulatedBulkPipeDriver::SignalThread(pthread_t thread, int signal)
{
    ++fSignals;
    return GBulkPipeDriver::SignalThread(thread, signal);
}
