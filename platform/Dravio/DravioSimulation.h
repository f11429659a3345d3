/* Test control of the stand-in USB sensor library: which devices are
   plugged in and how they behave.  Not part of the library's interface to
   the program.  Every call is safe from any thread, also while the program
   polls.

   Each plugged device behaves as its kind (vendor 2295; product 3 the
   one-channel sensor interface, 2 the temperature probe, 4 the motion
   detector) answers; unscripted commands of other numbers, and every
   command of other kinds, succeed with an empty reply:
     16 status       reply 5 bytes: the status byte, then the firmware
                     version as packed decimal digits (byte 2 the whole
                     number, byte 1 the first two decimals, byte 4 the
                     next two, byte 3 the last two);
     24 start        measurements from now on, one per period;
     25 stop         no more measurements (those waiting stay);
     26 initialise   stops measurements and discards those waiting;
     29 set LED      2 parameter bytes (colour, level), stored;
     30 get LED      reply the 2 stored bytes (0, 0 at first);
     32 device ID    reply the device's 6 bytes;
     40 sensor ID    interface only: reply the plugged sensor's auto-ID as
                     4 bytes little-endian, -1 when no sensor is plugged;
     41 select input interface only: the first parameter byte 1 selects
                     -10 V to 10 V, 2 selects 0 V to 5 V (the range at
                     first); other bytes leave the range.
   The motion detector besides keeps a point store (up to 65535 raw
   values, with a read position and a signature byte, 0 at first, that
   grows by 1 at every start with parameters and every stored run set) and
   a mode (2 normal operation at first, 1 remote logging); both live in the
   device, so they outlast closing its handles, and go when it is
   unplugged:
     26 initialise   {mode, erase}: stops, discards the waiting
                     measurements, sets the mode, puts the read position
                     back to the start of the store; erase 1 empties the
                     store, any other byte keeps it.  One byte: -1.
                     Without parameters as the other kinds (store, read
                     position and mode stay);
     24 start        {mode, count low, count high, 0, 0, 0}: empties the
                     store, puts the read position to its start, changes
                     the signature and measures that many points into it,
                     one per period as streaming does, then stops by itself
                     (count 0: stops at once).  The mode byte (0 live, 1
                     logging by itself) changes nothing here: the mode is
                     what 26 set.  One or two bytes: -1.  Without
                     parameters streams into the measurement queue as the
                     other kinds;
     48 status of the measurements  reply 6 bytes: flags (0), 0, the number
                     of stored points not yet read (low, high), the
                     signature, 0;
     49 measurements {0, 0, count low, count high, 0, 0}: reply the
                     signature, then up to count stored points from the
                     read position, 32-bit little-endian, only whole points
                     and no more than the reply length holds (a length of
                     0: nothing); moves the read position past the points
                     copied.  Fewer than 4 bytes: -1.
   Its trigger button stops the measurements (stream and store; those due
   up to the press are made) while the detector still answers; the next
   start measures again.
   A reply scripted with DravioSim_SetCommandReply wins over the kind's.
   Periods are brought to whole ticks of the kind and held to its range:
   interface and motion detector 0.001 s ticks, 5 (motion: 20) to 65535;
   probe 0.000128 s ticks, 3906 to 16777215.  At first the interface and
   the motion detector measure every 0.1 s, the probe every 0.499968 s.
   A started device queues one raw measurement each period, the first one
   period after the start, from its signal at that moment, in the kind's
   raw units: 16-bit counts of the interface's input range (value x
   65536/20, or (value - 2.5) x 65536/5) and of the probe's 0 V to 5 V,
   micrometres for the motion detector (the distance less the 0.027 m the
   program adds back).  The queue holds 1048576 values
   at first; when full, the oldest is dropped.

   Time is the real time of the process unless the test clock is in use:
   then it stands still until DravioSim_AdvanceClock moves it, and a slow
   reply moves it by the time the reply takes.  A test that points the
   program's clock and sleep seams at DravioSim_GetClockMicroseconds and
   DravioSim_AdvanceClock runs both on one clock without waiting.

   A test that runs the whole program in a process of its own plugs devices
   through a file instead: when the environment variable
   "DRAVIO_SIMULATION_DEVICES" names a file, every device-list refresh reads
   it afresh, and every call on a handle of one of its devices notices when
   it was rewritten.  One device per line as "vendor product path" (decimal
   ids, the path is the rest of the line); a missing file lists no device.
   Lines after a device line that begin with a word set that device up:
     sensor N            the interface's plugged sensor has auto-ID N
                         ("sensor none" or -1: no sensor, the default)
     record HEX          its smart-sensor record (the interface's: its
                         sensor's): up to 128 bytes as hex digits (spaces
                         allowed), the rest zeros.  A sensor's memory
                         outlasts unplugging, as a real sensor's does: a
                         sensor is known by its interface's kind and path,
                         its auto-ID and this record as the line gives it,
                         and when the same sensor is plugged in again (its
                         device line back, or its set-up lines changed back)
                         it holds the record last written into it through
                         Dravio_Sensor_DDSMem_WriteRecord, not the line's;
                         another record line is another sensor.
                         DravioSim_Reset forgets the sensors' memories
     signal constant V
     signal ramp START SLOPE          START + SLOPE x seconds since plugged
     signal sine OFFSET AMPLITUDE PERIOD
     signal steps SECONDS V1 V2 ...   each value for SECONDS, repeated
     signal list V1 V2 ...            one value a measurement, repeated
                         values in volts (motion detector: metres)
     firmware VERSION    e.g. 1.23 (the status byte is status's)
     deviceid HEX        12 hex digits
     status N            the status byte command 16 answers (decimal,
                         0 to 255; 0 without the word)
     trigger SECONDS     motion detector: its trigger button is pressed
                         that many seconds after every start (streaming
                         or store; 0 to 1000000)
     storedrun PERIOD COUNT  motion detector: holds a logged run of COUNT
                         (0 to 65535) points of its signal taken at PERIOD,
                         2 x PERIOD, ... seconds after the device was
                         plugged (a list signal gives its values in order
                         and starts again for the measurements), read
                         position 0 and a new signature; the measurement
                         period becomes PERIOD, held as the period calls
                         hold it, and the times use the held period.  Set
                         again whenever the device's set-up lines change;
                         without the word the store is left as it is
   Blank lines and lines beginning with '#' are ignored; any other line
   that cannot be read is skipped with a line on standard error.  A device
   whose line is gone is unplugged; one whose set-up lines changed takes
   the new set-up.  Devices of the file come after those plugged in
   through the calls below.  Replace the file by renaming a complete new
   one over it: a half-written file read meanwhile unplugs the devices it
   does not list yet. */
#ifndef DRAVIO_SIMULATION_H
#define DRAVIO_SIMULATION_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Back to the defaults: no device plugged in (open handles then fail),
   enumeration and opening working, real time.  Whether the library is initialised and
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

/* The simulated state of a plugged-in device (also one of the file), found
   by kind and path; each call answers -1 when no such device is plugged
   in.  A device unplugged
   loses its state, and its open handles fail from then on. */
/* Queues raw measurements, oldest first, after those waiting. */
int32_t DravioSim_QueueMeasurements(uint32_t vendorId, uint32_t productId, const char* path,
                                    const int32_t* measurements, uint32_t count);
/* What the device answers to the command from now on: the result and, on 0,
   the reply bytes.  Unscripted commands answer as the kind does (see the
   top of this file). */
int32_t DravioSim_SetCommandReply(uint32_t vendorId, uint32_t productId, const char* path, uint8_t command,
                                  const uint8_t* reply, uint32_t length, int32_t result);
/* The commands sent to the device so far, and the last one with its
   parameters (the buffer holds up to *length bytes; out: the count). */
int32_t DravioSim_GetSentCommandCount(uint32_t vendorId, uint32_t productId, const char* path);
int32_t DravioSim_GetLastSentCommand(uint32_t vendorId, uint32_t productId, const char* path, uint8_t* command,
                                     uint8_t* parameters, uint32_t* length);
/* The smart-sensor record the device holds (128 bytes; zeros at first);
   for an interface, its plugged sensor's. */
int32_t DravioSim_SetDDSRecord(uint32_t vendorId, uint32_t productId, const char* path, const uint8_t* record);
int32_t DravioSim_GetDDSRecord(uint32_t vendorId, uint32_t productId, const char* path, uint8_t* record);
/* The simulated time in microseconds: real time, or the test clock. */
int64_t DravioSim_GetClockMicroseconds(void);
/* When set, the test clock is used, standing at 0 until moved; when
   cleared, real time again.  DravioSim_Reset goes back to real time. */
void DravioSim_UseTestClock(int use);
/* Moves the test clock forward by the milliseconds, or sets it. */
void DravioSim_AdvanceClock(uint32_t milliseconds);
void DravioSim_SetClockMicroseconds(int64_t microseconds);

/* Signals a device measures, in volts (motion detector: metres):
     CONSTANT {value}
     RAMP     {start, slope per second}, from the time it was plugged in
     SINE     {offset, amplitude, period in seconds}
     STEPS    {seconds each, value 1, value 2, ...}, repeated
     LIST     {value 1, value 2, ...}, one a measurement, repeated
   A device starts with the constant 2.5 (the motion detector 1.0). */
enum
{
    DRAVIO_SIM_SIGNAL_CONSTANT = 0,
    DRAVIO_SIM_SIGNAL_RAMP = 1,
    DRAVIO_SIM_SIGNAL_SINE = 2,
    DRAVIO_SIM_SIGNAL_STEPS = 3,
    DRAVIO_SIM_SIGNAL_LIST = 4
};
/* -1 also when the values do not fit the signal's kind. */
int32_t DravioSim_SetSignal(uint32_t vendorId, uint32_t productId, const char* path, int32_t signal,
                            const double* values, uint32_t count);
/* The interface's plugged sensor: its auto-ID, with a zeroed record;
   -1 unplugs it.  The smart-sensor record calls of an interface reach the
   record of the sensor plugged in last (zeros before any). */
int32_t DravioSim_SetSensor(uint32_t vendorId, uint32_t productId, const char* path, int32_t autoId);
/* What command 16 answers: the status byte and the firmware version
   (up to 99.999999; 1.0 at first). */
int32_t DravioSim_SetFirmware(uint32_t vendorId, uint32_t productId, const char* path, uint8_t status,
                              double version);
/* The 6 bytes command 32 answers. */
int32_t DravioSim_SetDeviceID(uint32_t vendorId, uint32_t productId, const char* path, const uint8_t* id);
/* The 2 LED bytes last set by command 29. */
int32_t DravioSim_GetLED(uint32_t vendorId, uint32_t productId, const char* path, uint8_t* colourAndLevel);
/* The interface's input range: 1 (-10 V to 10 V) or 2 (0 V to 5 V). */
int32_t DravioSim_GetInputRange(uint32_t vendorId, uint32_t productId, const char* path);
/* 1 while the device measures, else 0. */
int32_t DravioSim_IsMeasuring(uint32_t vendorId, uint32_t productId, const char* path);
/* The queue's bound (at least 1) and the measurements dropped so far
   because it was full. */
int32_t DravioSim_SetQueueCapacity(uint32_t vendorId, uint32_t productId, const char* path, uint32_t capacity);
int32_t DravioSim_GetDroppedMeasurementCount(uint32_t vendorId, uint32_t productId, const char* path);

/* The motion detector (-1 for other kinds): its trigger button pressed
   now; a logged run in the store (metres, one every period seconds; the
   period becomes the measurement period, held as the period calls hold
   it; up to 65535 points; the measurements stop, the read position goes to
   the start and the signature changes); the points stored so far, read or
   not; the mode. */
int32_t DravioSim_PressTriggerButton(uint32_t vendorId, uint32_t productId, const char* path);
int32_t DravioSim_SetStoredRun(uint32_t vendorId, uint32_t productId, const char* path, double period,
                               const double* distances, uint32_t count);
int32_t DravioSim_GetStoredPointCount(uint32_t vendorId, uint32_t productId, const char* path);
int32_t DravioSim_GetMotionMode(uint32_t vendorId, uint32_t productId, const char* path);

/* Faults.  Delivery stopped: commands answer, no measurement is made. */
int32_t DravioSim_SetDeliveryStopped(uint32_t vendorId, uint32_t productId, const char* path, int stopped);
/* The command (-1: every command, and the period calls; -2: the period
   calls only) fails with -1 from now on, or works again; a fault of one
   command outlasts that of every command. */
int32_t DravioSim_SetCommandFails(uint32_t vendorId, uint32_t productId, const char* path, int32_t command,
                                  int fails);
/* The command's reply (-1: every command's) takes the milliseconds; one
   that takes longer than the call's time-out fails with -1 after the
   time-out, without effect.  0: answers at once. */
int32_t DravioSim_SetReplyDelay(uint32_t vendorId, uint32_t productId, const char* path, int32_t command,
                                uint32_t milliseconds);
/* A misbehaving library: Dravio_Sensor_GetNumMeasurementsAvailable
   answers this count whatever is waiting (-1: the true count again). */
int32_t DravioSim_SetReportedMeasurementCount(uint32_t vendorId, uint32_t productId, const char* path,
                                              int32_t count);
/* When set, Dravio_Sensor_DDSMem_WriteRecord fails and stores nothing. */
int32_t DravioSim_SetRecordWriteFails(uint32_t vendorId, uint32_t productId, const char* path, int fails);
/* When set, Dravio_Sensor_DDSMem_GetRecord hands back the kept record with
   one bit of byte 74 flipped, so that its checksum no longer holds; the
   kept record stays as it was. */
int32_t DravioSim_SetRecordReadCorrupts(uint32_t vendorId, uint32_t productId, const char* path, int corrupts);

/* The log of the calls made on the device's handles, oldest first (the
   last 65536 kept): commands, ClearIO, the period calls and the record
   calls, with the parameters, the time-out, the period and the result. */
enum
{
    DRAVIO_SIM_CALL_COMMAND = 0,
    DRAVIO_SIM_CALL_CLEAR_IO = 1,
    DRAVIO_SIM_CALL_SET_PERIOD = 2,
    DRAVIO_SIM_CALL_GET_PERIOD = 3,
    DRAVIO_SIM_CALL_GET_RECORD = 4,
    DRAVIO_SIM_CALL_SET_RECORD = 5,
    DRAVIO_SIM_CALL_WRITE_RECORD = 6
};
typedef struct DravioSimLogEntry
{
    int64_t timeMicroseconds;      /* when the call was made */
    int32_t call;                  /* DRAVIO_SIM_CALL_... */
    uint8_t command;
    uint8_t parameterCount;        /* of the command; the first 16 kept */
    uint8_t parameters[16];
    uint32_t timeoutMs;
    double period;                 /* the period asked for */
    int32_t result;
} DravioSimLogEntry;
/* Copies up to the capacity of the entries, oldest first, and answers how
   many the log holds (-1: no such device). */
int32_t DravioSim_GetLog(uint32_t vendorId, uint32_t productId, const char* path, DravioSimLogEntry* entries,
                         uint32_t capacity);
int32_t DravioSim_ClearLog(uint32_t vendorId, uint32_t productId, const char* path);
/* When set, Dravio_Sensor_Open answers null. */
void DravioSim_SetOpenFails(int fails);
/* Handles opened and not yet closed. */
int32_t DravioSim_GetOpenSensorCount(void);

#ifdef __cplusplus
}
#endif

#endif
