// The base of every device connection: one link to one device, named by its
// port reference.  The public operations take the device mutex
// and call the platform operation of the same name with the prefix OS, which
// each kind of link supplies.
//
// The device mutex is the token of ownership: the thread that opens the
// device holds it while the device is open; a worker that is to use the
// device is handed it (its start hook calls LockIO(1) after the owner called
// UnlockIO()) and gives it back when it ends.  Every operation tries the
// mutex twice, 1 ms apart, and reports a failed assertion when another
// thread owns the device or it has no mutex (never opened, or closed).
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "core/devices/GPortRef.h"
#include "core/objects/GStdObject.h"
#include "core/objects/GTLXThread.h"

// Raw input from a transport's input thread: (bytes, count, context); the
// result is ignored.
typedef int32_t (*GDeviceReadCallback)(uint8_t* bytes, int32_t count, void* context);

// The messages that switch a transport's input modes.
constexpr int kMsgDeviceSetTextMode = 337;          // data: bool*, null = true
constexpr int kMsgDeviceSetSubPacketMode = 338;     // data: bool*, null = true
constexpr int kMsgDeviceSetSubPacketValues = 339;   // data: int32_t*
constexpr int kMsgDeviceExpectSubPackets = 341;     // data: int16_t*; -1 for null
constexpr int kMsgDeviceIgnoreSubPackets = 342;

class GDeviceIO : public GStdObject
{
public:
    GDeviceIO(int type, GStdObject* parent, const GPortRef& port);
    GDeviceIO(int type, const GPortRef& port) : GDeviceIO(type, nullptr, port) {}
    // Neither closes the device nor deletes its mutex: the descendant's
    // destructor closes an open device first.
    ~GDeviceIO() override;

    int Message(int message, void* data) override;
    bool OSInitialize() override;

    // 0 at once when the device is open; else creates the mutex (the calling
    // thread becomes the owner), OSOpen with the argument unchanged, and the
    // open flag when it answers 0.  Traces "Error opening device" on failure:
    // -1 when the mutex cannot be made or taken, else OSOpen's code.  A
    // device whose earlier close failed starts again as from closed.
    virtual int32_t Open(void* openArgument);
    // OSClose under the mutex, which is released and deleted whatever the
    // answer; only 0 clears the open flag.  A device whose earlier close
    // failed (open, no mutex) is closed again under a new mutex.
    virtual int32_t Close();
    virtual int32_t BytesAvailable();
    // count: in the bytes wanted, out the bytes read; expected goes to OSRead.
    virtual int32_t Read(uint8_t* buffer, int32_t* count, int32_t expected);
    // In chunks of at most 1024 bytes from a staging buffer; stops with -1 at
    // the first chunk OSWrite fails or that makes no progress.  The count is
    // read, never changed.
    virtual int32_t Write(const uint8_t* bytes, uint32_t* count);
    // The text's bytes up to its NUL.
    virtual int32_t Write(const char* text);
    virtual int32_t ClearIO();
    // ClearIO when the device is open and its lock free to this thread now;
    // a device another thread holds is left alone (false).
    bool ClearIOIfFree();
    // tries + 1 attempts 1 ms apart; true as soon as the calling thread
    // holds the device mutex (at once on the owner: it is recursive).
    virtual bool LockIO(int32_t tries);
    // Releases one hold of the calling thread; false when it holds none.
    virtual bool UnlockIO();

    virtual void OSUninitialize();
    virtual int32_t OSOpen(void* openArgument);
    virtual int32_t OSClose();
    virtual int32_t OSBytesAvailable();
    virtual int32_t OSRead(uint8_t* buffer, int32_t* count, int32_t expected);
    virtual int32_t OSWrite(const uint8_t* bytes, uint32_t* count);
    virtual int32_t OSClearIO();
    // Stored before Open; a transport reads them when it opens.
    virtual void SetReadCallback(GDeviceReadCallback callback, void* context);
    virtual int32_t SetPortOption(int32_t value);
    virtual bool OSIsUSBDevice();
    virtual int32_t OSExpectSubPackets(int16_t count);
    virtual int32_t OSIgnoreSubPackets();
    virtual int32_t OSSetModeText(bool on);
    // Creates the mutex held by the calling thread and marks it valid; false
    // when it cannot.
    virtual bool CreateIOMutex();
    // Releases the calling thread's holds and deletes the mutex.
    virtual void UnlockAndDestroyMutex();

    const GPortRef& GetPortRef() const { return fPort; }
    // True from a successful OSOpen until a successful OSClose.
    bool IsOpen() const { return fOpen; }
    bool IsMutexValid() const { return fMutexValid; }
    // "DeviceMutex" + the port's location without its backslashes.
    cppstring GetMutexName() const;

    // How long OSRead waits for the bytes asked for (ms); whoever holds the
    // device may change it before a read.
    uint32_t GetTimeOut() const { return fTimeOut; }
    void SetTimeOut(uint32_t milliseconds) { fTimeOut = milliseconds; }
    int32_t GetPortOption() const { return fPortOption; }
    GDeviceReadCallback GetReadCallback() const { return fReadCallback; }
    void* GetReadCallbackContext() const { return fReadCallbackContext; }
    // The input modes that messages 337 to 339 set; read by transports,
    // possibly on their input thread.
    bool IsTextMode() const { return fTextMode; }
    bool IsSubPacketMode() const { return fSubPacketMode; }
    int32_t GetSubPacketValueCount() const { return fSubPacketValueCount; }

protected:
    // The platform's state for the link; created and freed by the
    // descendant's OS operations.
    void* fOSHandle = nullptr;
    GPortRef fPort;
    std::atomic<bool> fOpen{false};
    std::atomic<int32_t> fSubPacketValueCount{1};
    // For a device whose lock is not the base's mutex.
    void SetMutexValid(bool valid) { fMutexValid = valid; }

private:
    std::atomic<uint32_t> fTimeOut{2000};
    int32_t fPortOption = 1;
    GDeviceReadCallback fReadCallback = nullptr;
    void* fReadCallbackContext = nullptr;
    std::atomic<bool> fTextMode{false};
    std::atomic<bool> fSubPacketMode{false};
    std::atomic<bool> fMutexValid{false};
    std::atomic<GTLXMutex> fMutex{nullptr};
    // The holding thread and its number of holds; changed only by the
    // thread that holds the mutex.
    std::atomic<std::thread::id> fHolder{};
    int32_t fHolds = 0;
};
