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
    MERNIO_ERROR_BAD_ARGUMENT = -2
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

#ifdef __cplusplus
}
#endif

#endif
