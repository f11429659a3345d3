// A simulated kernel driver for the bulk-pipe transport, for tests, fuzz
// targets and benchmarks, and for the program's simulated interface boxes
// (only under BULKPIPE_SIMULATION_DEVICES).  While it lives it stands in
// the driver seam; calls for anything but its nodes go to the system.
//
// A node is a device path ("/dev/tlxusb0") whose far end the test drives: a
// socket pair of message sockets, one message a bulk transfer.  The device
// reads at most the rest of the current transfer per read (a header read of
// 8 bytes, then the payload; an empty transfer reads as 0 bytes); what the
// device writes arrives at the far end.  Reads wait as the configuration
// request set them: up to its read time-out, or without end for 0, until a
// signal interrupts them.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/platform/linux/GBulkPipeDriver_Linux.h"

class SimulatedBulkPipeDriver : public GBulkPipeDriver
{
public:
    // One configuration request as the driver received it.
    struct Configuration
    {
        int32_t readEndpoint;
        int32_t readTimeOut;
        int32_t writeEndpoint;
        int32_t writeTimeOut;
        bool operator==(const Configuration& other) const
        {
            return readEndpoint == other.readEndpoint && readTimeOut == other.readTimeOut &&
                   writeEndpoint == other.writeEndpoint && writeTimeOut == other.writeTimeOut;
        }
    };

    // Puts itself in the seam; the destructor puts the former driver back.
    SimulatedBulkPipeDriver();
    ~SimulatedBulkPipeDriver() override;
    SimulatedBulkPipeDriver(const SimulatedBulkPipeDriver&) = delete;
    SimulatedBulkPipeDriver& operator=(const SimulatedBulkPipeDriver&) = delete;

    // --- The test's side ---------------------------------------------------
    // A node at the path; false when it exists or no socket pair was made.
    bool AddNode(const std::string& path);
    // The far end's descriptor (each write one transfer), -1 for no node.
    int FarEnd(const std::string& path) const;
    // One transfer of the bytes; a framed packet: the 8-byte header with the
    // length (little-endian) and 4 more bytes, then the payload.
    bool SendTransfer(const std::string& path, const std::vector<uint8_t>& bytes);
    bool SendPacket(const std::string& path, const std::vector<uint8_t>& payload);
    // Everything the device wrote and the far end has not taken yet.
    std::vector<uint8_t> TakeWritten(const std::string& path);
    // Called on the writer's thread after each write the node took, so a far
    // end answers before the write returns; null stops the calls (and waits
    // for one under way).
    void SetFarEndPump(const std::string& path, std::function<void()> pump);
    // Called on the writer's thread before each write to the node, with its
    // bytes: a non-zero answer cuts the write to that many bytes (so it
    // fails); null stops the calls.
    void SetWriteCheck(const std::string& path, std::function<size_t(const uint8_t*, size_t)> check);
    // The node is gone as on an unplug: its far end closes, reads and writes
    // of its open descriptors fail with ENODEV (a waiting read at once),
    // opening it fails with ENOENT, and the path may take a new node.
    bool Unplug(const std::string& path);
    // The node's configuration requests so far, oldest first.
    std::vector<Configuration> Configurations(const std::string& path) const;

    // Scripts: the open refused with the error (0: allowed again); the next
    // configuration requests answered in turn (0 accepts, else refused with
    // that error); the next write taking at most that many bytes; the next
    // thread creation failing with the error.
    void RefuseOpen(const std::string& path, int error);
    void ScriptConfigurations(const std::string& path, const std::vector<int>& errors);
    void LimitNextWrite(const std::string& path, size_t bytes);
    void FailNextThreadCreation(int error);
    // Every read that takes the last bytes of a transfer holds them this long
    // before it returns, deaf to the interrupt signal (a driver slow to
    // deliver); -1 holds them until the stall is set otherwise.
    void SetReadStall(const std::string& path, int milliseconds);
    // In place of a read time-out that is not 0 (tests that open often); 0
    // answers at once, -1 restores the configured one.
    void SetReadTimeOutOverride(int milliseconds) { fTimeOutOverride = milliseconds; }

    // What happened: signals sent to threads, descriptors of nodes open now,
    // and whether a read of the node waits for input with nothing left
    // unread (true also when the reader ended with nothing left).
    int SignalCount() const { return fSignals; }
    int OpenNodeDescriptors() const;
    // Those of one node.
    int OpenNodeDescriptors(const std::string& path) const;
    bool IsDrained(const std::string& path) const;
    bool IsReaderWaiting(const std::string& path) const;
    // Waits, up to the time, until a read of the node waits for input and
    // nothing is left unread.
    bool WaitForReaderWaiting(const std::string& path, int milliseconds) const;
    // Waits, up to the time, until a read of the node holds its input.
    bool WaitForStall(const std::string& path, int milliseconds) const;

    // Every folder and file opened through the seam, in order.
    std::vector<std::string> OpenedPaths() const;

    // --- The seam ----------------------------------------------------------
    DIR* OpenDirectory(const char* path) override;
    int Open(const char* path, int flags) override;
    ssize_t Read(int descriptor, void* buffer, size_t count) override;
    ssize_t Write(int descriptor, const void* bytes, size_t count) override;
    int Close(int descriptor) override;
    int Configure(int descriptor, unsigned long request, int32_t* record) override;
    int CreateThread(pthread_t* thread, void* (*entry)(void*), void* argument) override;
    int SignalThread(pthread_t thread, int signal) override;

private:
    struct Node;
    Node* FindNode(const std::string& path) const;
    Node* NodeOfDescriptor(int descriptor) const;

    mutable std::mutex fMutex;   // the maps and the scripts
    std::map<std::string, std::unique_ptr<Node>> fNodes;
    std::map<int, Node*> fDescriptors;
    std::vector<std::unique_ptr<Node>> fUnplugged;   // still known to their descriptors
    int fThreadCreationError = 0;
    std::vector<std::string> fOpenedPaths;
    std::atomic<int> fSignals{0};
    std::atomic<int> fTimeOutOverride{-1};
    GBulkPipeDriver* fPrevious;
};
