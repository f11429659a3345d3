/* Test control of the stand-in USB sensor library: which devices are
   plugged in.  Not part of the library's interface to the program.  Every
   call is safe from any thread, also while the program polls.

   A test that runs the whole program in a process of its own plugs devices
   through a file instead: when the environment variable
   "DRAVIO_SIMULATION_DEVICES" names a file, every device-list refresh reads
   it afresh, one device per line as "vendor product path" (decimal ids, the
   path is the rest of the line); a missing file lists no device.  Devices
   of the file come after those plugged in through the calls below. */
#ifndef DRAVIO_SIMULATION_H
#define DRAVIO_SIMULATION_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Back to the defaults: no device plugged in (open handles then fail),
   enumeration and opening working.  Whether the library is initialised and
   the Init and Uninit counts do not change. */
void DravioSim_Reset(void);
/* Plugs in a device of the kind with this path (UTF-8); it is listed after
   the devices of that kind already plugged in.  A path already plugged in
   for the kind is not added twice.  Answers 0, or -1 for a null path. */
int32_t DravioSim_PlugDevice(uint32_t vendorId, uint32_t productId, const char* path);
/* Unplugs the device of the kind with this path; 0, or -1 when none. */
int32_t DravioSim_UnplugDevice(uint32_t vendorId, uint32_t productId, const char* path);
/* Unplugs every device of every kind. */
void DravioSim_UnplugAll(void);
/* When set, Dravio_UpdateListOfAvailableDevices answers -1 and the list
   of every kind is empty until enumeration works again. */
void DravioSim_SetEnumerationFails(int fails);
/* Whether Dravio_Init has run without a matching Dravio_Uninit. */
int32_t DravioSim_IsInitialised(void);
/* How many times Dravio_Init and Dravio_Uninit were called since the
   process started (DravioSim_Reset keeps them). */
int32_t DravioSim_GetInitCount(void);
int32_t DravioSim_GetUninitCount(void);

/* The simulated state of a plugged-in device, found by kind and path; each
   call answers -1 when no such device is plugged in.  A device unplugged
   loses its state, and its open handles fail from then on. */
/* Queues raw measurements, oldest first, after those waiting. */
int32_t DravioSim_QueueMeasurements(uint32_t vendorId, uint32_t productId, const char* path,
                                    const int32_t* measurements, uint32_t count);
/* What the device answers to the command from now on: the result and, on 0,
   the reply bytes.  Unscripted commands succeed with an empty reply. */
int32_t DravioSim_SetCommandReply(uint32_t vendorId, uint32_t productId, const char* path, uint8_t command,
                                  const uint8_t* reply, uint32_t length, int32_t result);
/* The commands sent to the device so far, and the last one with its
   parameters (the buffer holds up to *length bytes; out: the count). */
int32_t DravioSim_GetSentCommandCount(uint32_t vendorId, uint32_t productId, const char* path);
int32_t DravioSim_GetLastSentCommand(uint32_t vendorId, uint32_t productId, const char* path, uint8_t* command,
                                     uint8_t* parameters, uint32_t* length);
/* The smart-sensor record the device holds (128 bytes; zeros at first). */
int32_t DravioSim_SetDDSRecord(uint32_t vendorId, uint32_t productId, const char* path, const uint8_t* record);
int32_t DravioSim_GetDDSRecord(uint32_t vendorId, uint32_t productId, const char* path, uint8_t* record);
/* When set, Dravio_Sensor_Open answers null. */
void DravioSim_SetOpenFails(int fails);
/* Handles opened and not yet closed. */
int32_t DravioSim_GetOpenSensorCount(void);

#ifdef __cplusplus
}
#endif

#endif
