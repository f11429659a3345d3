/* Test control of the stand-in device library: what it answers.  Not part
   of the library's interface to the program. */
#ifndef MERNIO_SIMULATION_H
#define MERNIO_SIMULATION_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Back to the defaults: version 1.0, every call succeeding, MERNIO_Init working,
   the trace threshold 50, no callback registered and no device plugged in. */
void MERNIOSim_Reset(void);
/* What MERNIO_GetDLLVersion answers for a valid handle: the result and, when
   the result is MERNIO_SUCCESS, the two numbers. */
void MERNIOSim_SetDLLVersion(uint16_t major, uint16_t minor, int32_t result);
/* When set, MERNIO_Init answers null. */
void MERNIOSim_SetInitFails(int fails);
/* Handles made by MERNIO_Init and not yet given back by MERNIO_Uninit. */
int32_t MERNIOSim_GetOpenLibraryCount(void);
/* The trace threshold last set through a valid handle; 50 until then and
   after MERNIOSim_Reset. */
int32_t MERNIOSim_GetDebugTraceThreshold(void);
/* How many MERNIO_Diags_SetDebugTraceThreshold calls succeeded since the
   last MERNIOSim_Reset. */
int32_t MERNIOSim_GetDebugTraceThresholdCallCount(void);
/* When set, MERNIO_RegisterCallbackForDeviceListNotifications answers
   MERNIO_ERROR_BAD_ARGUMENT and registers nothing. */
void MERNIOSim_SetRegisterCallbackFails(int fails);
/* Device-list callbacks registered and not yet removed. */
int32_t MERNIOSim_GetRegisteredCallbackCount(void);
/* Calls every registered callback with the notification, the device name
   and its user data, on the calling thread; answers how many were called. */
int32_t MERNIOSim_NotifyDeviceListChange(int32_t notification, const char* deviceName);

/* Plugs in a device of the library kind (5 handheld, 8 its FTL device)
   under the name, listed after those plugged in before; a name already
   plugged in for the kind is not added twice.  0, or -1 for a null name. */
int32_t MERNIOSim_PlugDevice(uint32_t deviceKind, const char* name);
/* Unplugs it; 0, or -1 when it is not plugged in. */
int32_t MERNIOSim_UnplugDevice(uint32_t deviceKind, const char* name);
/* When set, MERNIO_SearchForDevices fails and finds nothing. */
void MERNIOSim_SetSearchFails(int fails);
/* Snapshots opened and not yet closed. */
int32_t MERNIOSim_GetOpenSnapshotCount(void);

#ifdef __cplusplus
}
#endif

#endif
