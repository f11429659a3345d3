/* The maker's USB sensor library, through which the USB sensor interfaces,
   the temperature probe and the motion detector are reached.  This build
   ships a stand-in, libDravio.so.2, that simulates the library and the
   devices plugged into it (see DravioSimulation.h). */
#ifndef DRAVIO_H
#define DRAVIO_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum
{
    DRAVIO_SUCCESS = 0,
    DRAVIO_ERROR = -1
};

/* Starts the library for the process; 0 on success.  Calls made before it
   (or after Dravio_Uninit) find no devices. */
int32_t Dravio_Init(void);
/* Ends what Dravio_Init started; 0 on success. */
int32_t Dravio_Uninit(void);

/* Refreshes the library's list of attached devices of one kind and answers
   how many there are (0 or less: none). */
int32_t Dravio_UpdateListOfAvailableDevices(uint32_t vendorId, uint32_t productId);
/* Copies the path of the N-th device (from 0) of the list that the last
   Dravio_UpdateListOfAvailableDevices made for this kind into the buffer,
   NUL-terminated UTF-8; 0 on success, non-zero when there is no path for
   that index or it does not fit. */
int32_t Dravio_GetNthAvailableDeviceName(char* buffer, uint32_t bufferSize, uint32_t vendorId,
                                         uint32_t productId, int32_t index);

/* One opened device. */
typedef struct DravioSensor* DRAVIO_SENSOR_HANDLE;

/* Opens the device with this path (UTF-8) of the kind; the flags are 0.
   Null when no such device is attached or it cannot be opened. */
DRAVIO_SENSOR_HANDLE Dravio_Sensor_Open(const char* path, uint32_t vendorId, uint32_t productId, int32_t flags);
/* Called once right after every successful open; 0 on success. */
int32_t Dravio_Sensor_Unlock(DRAVIO_SENSOR_HANDLE sensor);
/* The handle is gone afterwards; 0 on success. */
int32_t Dravio_Sensor_Close(DRAVIO_SENSOR_HANDLE sensor);
/* Discards the measurements not yet read; 0 on success. */
int32_t Dravio_Sensor_ClearIO(DRAVIO_SENSOR_HANDLE sensor);
/* Sends the command with its parameters (parameters may be null when the
   count is 0).  With a reply buffer and a reply length (in: the buffer's
   size, out: the bytes received) the device's reply is copied.  0 when the
   device accepted the command and its reply arrived within the time-out. */
int32_t Dravio_Sensor_SendCmdAndGetResponse(DRAVIO_SENSOR_HANDLE sensor, uint8_t command, const void* parameters,
                                            uint32_t parameterCount, void* reply, uint32_t* replyLength,
                                            uint32_t timeoutMs);
/* Raw measurements waiting to be read (negative: failure). */
int32_t Dravio_Sensor_GetNumMeasurementsAvailable(DRAVIO_SENSOR_HANDLE sensor);
/* Copies up to the capacity of the waiting measurements, oldest first, and
   removes them from the library; answers how many were copied. */
int32_t Dravio_Sensor_ReadRawMeasurements(DRAVIO_SENSOR_HANDLE sensor, int32_t* measurements, uint32_t capacity);
/* 0 when the device now measures at that period (seconds). */
int32_t Dravio_Sensor_SetMeasurementPeriod(DRAVIO_SENSOR_HANDLE sensor, double seconds, uint32_t timeoutMs);
/* The device's period in seconds; negative on failure. */
double Dravio_Sensor_GetMeasurementPeriod(DRAVIO_SENSOR_HANDLE sensor, uint32_t timeoutMs);
/* Smart-sensor memory: the whole 128-byte record. */
enum
{
    DRAVIO_DDS_RECORD_SIZE = 128
};
/* 0 when the stored record was copied into the buffer. */
int32_t Dravio_Sensor_DDSMem_GetRecord(DRAVIO_SENSOR_HANDLE sensor, uint8_t* record);
/* 0 when the library took the record to be written. */
int32_t Dravio_Sensor_DDSMem_SetRecord(DRAVIO_SENSOR_HANDLE sensor, const uint8_t* record);
/* 0 when the record taken by the last Dravio_Sensor_DDSMem_SetRecord is now
   stored in the sensor. */
int32_t Dravio_Sensor_DDSMem_WriteRecord(DRAVIO_SENSOR_HANDLE sensor, uint32_t timeoutMs);

#ifdef __cplusplus
}
#endif

#endif
