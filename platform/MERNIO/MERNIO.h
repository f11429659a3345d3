/* The second device library, through which the handheld logger is reached.
   This build ships a stand-in, libMERNIO.so.1, that simulates the library
   and a set of devices behind it (see MERNIOSimulation.h).
   Every call answers MERNIO_SUCCESS (0) on success unless a result is named. */
#ifndef MERNIO_H
#define MERNIO_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct MERNIOLibrary* MERNIO_LIBRARY_HANDLE;

enum
{
    MERNIO_SUCCESS = 0,
    MERNIO_ERROR_BAD_HANDLE = -1,
    MERNIO_ERROR_BAD_ARGUMENT = -2,
    MERNIO_ERROR_TIMEOUT = -3,       /* no answer within the time-out */
    MERNIO_ERROR_DEVICE_GONE = -4,   /* the device was unplugged */
    MERNIO_ERROR_REFUSED = -5,       /* the device refused the command or request */
    MERNIO_ERROR_TOO_SMALL = -6      /* the reply does not fit the capacity */
};

/* Starts the library for the process; null when it cannot start. */
MERNIO_LIBRARY_HANDLE MERNIO_Init(void);
/* Ends what MERNIO_Init started; the handle is gone afterwards. */
int32_t MERNIO_Uninit(MERNIO_LIBRARY_HANDLE library);

/* The library's version, major and minor. */
int32_t MERNIO_GetDLLVersion(MERNIO_LIBRARY_HANDLE library, uint16_t* major, uint16_t* minor);

/* Trace lines of this severity and above are written by the library:
   1 lowest, 10 low, 50 medium, 100 high. */
int32_t MERNIO_Diags_SetDebugTraceThreshold(MERNIO_LIBRARY_HANDLE library, int32_t threshold);

/* Called by the library, on a thread of its own, when a device arrives
   (notification 1) or leaves (2); the name is the device's, UTF-8.  The
   answer is ignored. */
typedef int32_t (*MERNIO_DEVICE_LIST_NOTIFICATION_CALLBACK)(int32_t notification, const char* deviceName,
                                                          void* userData);
enum
{
    MERNIO_DEVICE_ARRIVED = 1,
    MERNIO_DEVICE_LEFT = 2
};
/* Registers the callback with its user data; a callback registered twice is
   called once. */
int32_t MERNIO_RegisterCallbackForDeviceListNotifications(MERNIO_LIBRARY_HANDLE library,
                                                          MERNIO_DEVICE_LIST_NOTIFICATION_CALLBACK callback,
                                                          void* userData);
/* Removes a registered callback; MERNIO_ERROR_BAD_ARGUMENT when it is not
   registered. */
int32_t MERNIO_DeregisterCallbackForDeviceListNotifications(MERNIO_LIBRARY_HANDLE library,
                                                            MERNIO_DEVICE_LIST_NOTIFICATION_CALLBACK callback);

/* Device kinds of the device lists. */
enum
{
    MERNIO_DEVICE_KIND_HANDHELD = 5,
    MERNIO_DEVICE_KIND_FTL = 8
};
typedef struct MERNIODeviceListSnapshot* MERNIO_DEVICE_LIST_HANDLE;
/* Searches the bus (1: USB) for devices of the kind; the parameters are
   unused (null).  The signature out names the list the search made. */
int32_t MERNIO_SearchForDevices(MERNIO_LIBRARY_HANDLE library, uint32_t deviceKind, int32_t bus, void* parameters,
                                uint32_t* signature);
/* A copy of the list of the kind that the last search made; null when there
   is none.  The count out is its number of entries, the signature out that
   of the search that made it. */
MERNIO_DEVICE_LIST_HANDLE MERNIO_OpenDeviceListSnapshot(MERNIO_LIBRARY_HANDLE library, uint32_t deviceKind,
                                                        int32_t* count, uint32_t* signature);
/* Copies the name of the entry (from 0) into the buffer, NUL-terminated
   UTF-8; MERNIO_ERROR_BAD_ARGUMENT when there is no such entry or the name
   does not fit.  The status mask out is 0 for a device that is free. */
int32_t MERNIO_DeviceListSnapshot_GetNthEntry(MERNIO_DEVICE_LIST_HANDLE snapshot, int32_t index, char* buffer,
                                              uint32_t bufferSize, uint32_t* statusMask);
/* Frees the snapshot. */
int32_t MERNIO_CloseDeviceListSnapshot(MERNIO_DEVICE_LIST_HANDLE snapshot);

/* Device handles.  A handle of an unplugged device fails every call from
   then on with MERNIO_ERROR_DEVICE_GONE. */
typedef struct MERNIODevice* MERNIO_DEVICE_HANDLE;
enum
{
    MERNIO_OPEN_HANDHELD = 0,
    MERNIO_OPEN_FTL = 1
};
/* The open handheld handle of a listed FTL device; non-zero when there is
   no such child or its handheld is not open. */
int32_t MERNIO_GetParentDeviceHandleFromChildName(const char* childName, MERNIO_DEVICE_HANDLE* parent);
/* Opens the named device of the kind (MERNIO_OPEN_HANDHELD or
   MERNIO_OPEN_FTL); null when it is not plugged in. */
MERNIO_DEVICE_HANDLE MERNIO_Device_Open(MERNIO_LIBRARY_HANDLE library, const char* name, int32_t openKind);
/* Closes the handle; it is gone afterwards, also when the result is not 0. */
int32_t MERNIO_Device_Close(MERNIO_DEVICE_HANDLE device);
/* The flag out is 1 while the handheld runs a collection of its own, else 0. */
int32_t MERNIO_Device_IsRemoteCollectionActive(MERNIO_DEVICE_HANDLE device, uint8_t* flag, uint32_t timeoutMs);
/* Takes the device for this process, waiting up to the time-out while
   another holds it. */
int32_t MERNIO_Device_AcquireExclusiveOwnership(MERNIO_DEVICE_HANDLE device, uint32_t timeoutMs);
/* The handle's lock, re-entrant for the thread that holds it: each Lock
   needs its Unlock.  MERNIO_ERROR_TIMEOUT when another thread held it for
   the time-out; Unlock by a thread that does not hold it is refused. */
int32_t MERNIO_Device_Lock(MERNIO_DEVICE_HANDLE device, uint32_t timeoutMs);
int32_t MERNIO_Device_Unlock(MERNIO_DEVICE_HANDLE device);

/* Sends the command with its parameter bytes.  The capacity word holds the
   reply buffer's size on the way in and the reply's length on the way out
   (0 for a command without a reply); a reply longer than the capacity is
   not written and answers MERNIO_ERROR_TOO_SMALL with its length in the
   word.  A null buffer or word drops the reply. */
int32_t MERNIO_Device_SendCmdAndGetResponse(MERNIO_DEVICE_HANDLE device, uint8_t command, const void* parameter,
                                            uint32_t length, void* reply, uint32_t* capacity, uint32_t timeoutMs);
/* Sends the command; a reply is dropped. */
int32_t MERNIO_Device_SendCmd(MERNIO_DEVICE_HANDLE device, uint8_t command, const void* parameter, uint32_t length,
                              uint32_t timeoutMs);
/* The oldest reply not yet taken of a command sent with
   MERNIO_Device_SendCmd: its command byte, status 0 and, when a buffer and
   word are given, its bytes as MERNIO_Device_SendCmdAndGetResponse gives
   them.  With none waiting it waits the time-out and answers
   MERNIO_ERROR_TIMEOUT. */
int32_t MERNIO_Device_GetNextResponse(MERNIO_DEVICE_HANDLE device, void* reply, uint32_t* capacity, uint8_t* command,
                                      int32_t* status, uint32_t timeoutMs);
/* Empties the measurement buffer of the channel, of all for -1. */
int32_t MERNIO_Device_ClearIO(MERNIO_DEVICE_HANDLE device, int32_t channel);

/* Measurements of a channel (1 to 7) since the start command: values in
   raw counts with time stamps in ticks from the start.  A motion detector
   gives pairs: 0 at the ping, then 1 at the echo or 2 (at the ping's
   stamp) when no echo came.  A counter gives its cumulative count; a
   photogate one value (1 blocked, 0 unblocked) per change of state. */
int32_t MERNIO_Device_GetNumMeasurementsAvailable(MERNIO_DEVICE_HANDLE device, int32_t channel);
/* Takes up to count measurements, oldest first; the stamps may be null.
   The number taken, negative on failure. */
int32_t MERNIO_Device_ReadRawMeasurements(MERNIO_DEVICE_HANDLE device, int32_t channel, int32_t* values,
                                          int64_t* timeStamps, uint32_t count);
/* The channel's last measured raw value (0 before any). */
int32_t MERNIO_Device_GetLatestRawMeasurement(MERNIO_DEVICE_HANDLE device, int32_t channel);
/* Volts of raw counts: operation type 3 over -10..10 V, 2 over 0..5 V, both
   over 16-bit counts; other types answer the counts. */
double MERNIO_Device_ConvertToVoltage(MERNIO_DEVICE_HANDLE device, int32_t channel, int32_t rawValue,
                                      int32_t operationType);

/* The channel's measurement period in seconds; left unchanged on failure. */
int32_t MERNIO_Device_GetMeasurementPeriod(MERNIO_DEVICE_HANDLE device, int32_t channel, double* seconds,
                                           uint32_t timeoutMs);
/* Sets it for the channel or, for -1, all channels: whole ticks (cut), at
   least the minimum period and at most the maximum. */
int32_t MERNIO_Device_SetMeasurementPeriod(MERNIO_DEVICE_HANDLE device, int32_t channel, double seconds,
                                           uint32_t timeoutMs);
/* Seconds; 0 for a handle that fails. */
double MERNIO_Device_GetMinimumMeasurementPeriod(MERNIO_DEVICE_HANDLE device, int32_t channel);
double MERNIO_Device_GetMaximumMeasurementPeriod(MERNIO_DEVICE_HANDLE device, int32_t channel);
double MERNIO_Device_GetMeasurementTick(MERNIO_DEVICE_HANDLE device, int32_t channel);

#ifdef __cplusplus
}
#endif

#endif
