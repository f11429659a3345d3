/* Test control of the stand-in device library: what it answers.  Not part
   of the library's interface to the program. */
#ifndef MERNIO_SIMULATION_H
#define MERNIO_SIMULATION_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Back to the defaults: version 1.0, every call succeeding, MERNIO_Init working,
   the trace threshold 50, no callback registered, no device plugged in (the
   device handles still open fail from then on) and an empty call log.  The
   time hooks stay. */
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
   plugged in for the kind is not added twice.  0, or -1 for a null name.
   Only a list entry: MERNIO_Device_Open opens the devices of
   MERNIOSim_PlugHandheld alone. */
int32_t MERNIOSim_PlugDevice(uint32_t deviceKind, const char* name);
/* Unplugs it; 0, or -1 when it is not plugged in. */
int32_t MERNIOSim_UnplugDevice(uint32_t deviceKind, const char* name);
/* When set, MERNIO_SearchForDevices fails and finds nothing. */
void MERNIOSim_SetSearchFails(int fails);
/* Snapshots opened and not yet closed. */
int32_t MERNIOSim_GetOpenSnapshotCount(void);
/* Device handles made by MERNIO_Device_Open and not yet given back by
   MERNIO_Device_Close, those of unplugged devices and those left over from
   before a MERNIOSim_Reset included. */
int32_t MERNIOSim_GetOpenDeviceCount(void);

/* The simulation's clock in microseconds and its sleep: by default the
   steady clock and a real sleep; a process with clock and sleep seams of
   its own points these at them (null puts the default back).  Every timed
   wait of the library (locks, ownership, a silent device) sleeps 1 ms
   steps or its time-out through the sleep hook and measures on the clock. */
typedef int64_t (*MERNIOSIM_CLOCK_HOOK)(void);
typedef void (*MERNIOSIM_SLEEP_HOOK)(int32_t milliseconds);
void MERNIOSim_SetTimeHooks(MERNIOSIM_CLOCK_HOOK clock, MERNIOSIM_SLEEP_HOOK sleep);
int64_t MERNIOSim_GetClockMicroseconds(void);

/* A simulated handheld: plugged in as the kind 5 device of the name and
   the kind 8 FTL device named NAME + " FTL".  Its defaults: firmware bytes
   0x23 0x01 (1.23: byte 2 the whole part, byte 1 the hundredths), no
   remote collection, the built-in temperature sensor of channel 7
   (auto-ID 110) on, channels 1 to 6 empty (auto-ID 0) and
   analog, every period 0.1 s, tick 0.000001 s, minimum period 0.00001 s,
   maximum 10000 s, 100000 values buffered per channel.  Answers 0, or -1
   for a null name or one already plugged in.  Channels 5 and 6 are DIG1
   and DIG2. */
int32_t MERNIOSim_PlugHandheld(const char* name);
/* Unplugs both devices; the handles opened on them fail from then on.  0,
   or -1 when no such handheld is plugged in. */
int32_t MERNIOSim_UnplugHandheld(const char* name);

/* Settings of a plugged handheld; each answers 0, or -1 for no such
   handheld or a value out of range. */
int32_t MERNIOSim_SetFirmware(const char* name, uint8_t byte1, uint8_t byte2);
int32_t MERNIOSim_SetRemoteCollectionActive(const char* name, int active);
int32_t MERNIOSim_SetBuiltInSensor(const char* name, int on);
enum
{
    MERNIOSIM_ANALOG = 0,    /* signal in volts */
    MERNIOSIM_MOTION = 1,    /* signal the distance in metres; none beyond 6 m or at 0 and below */
    MERNIOSIM_COUNTER = 2,   /* signal the cumulative count (never going down) */
    MERNIOSIM_GATE = 3       /* an event at each change of state, stamped at the tick where it
                                came (a list signal's at its reading): 1 when the signal
                                rises to 0.5 or above, 0 when it falls below; a photogate's
                                1 blocked and 0 unblocked, a drop counter's 1 per drop and
                                0 between (a pulse of the signal per drop) */
};
/* The sensor of a channel (1 to 6; 7 takes only the kind and signal): its
   auto-ID and kind. */
int32_t MERNIOSim_SetChannel(const char* name, int32_t channel, int32_t autoID, int32_t kind);
/* The channel's signal: a shape of platform/shared/SimulatedSignal.h
   (0 constant, 1 ramp, 2 sine, 3 steps, 4 list) with its numbers, in
   seconds: an analog or motion signal from the handheld's first start
   command, running on across stops and starts as a sensor's does; a
   counter's or gate's from each start. */
int32_t MERNIOSim_SetChannelSignal(const char* name, int32_t channel, int32_t shape, const double* values,
                                   int32_t count);
int32_t MERNIOSim_SetTick(const char* name, double seconds);
int32_t MERNIOSim_SetMinimumPeriod(const char* name, double seconds);
int32_t MERNIOSim_SetBufferCapacity(const char* name, uint32_t values);

/* What the handheld was told: the range byte (command 33) and sampling
   mode (41) of a channel, the channel mask (44), whether it measures (24
   started, 25 stopped) and the values its bounded buffer dropped.  -1 for
   no such handheld or channel. */
int32_t MERNIOSim_GetChannelRange(const char* name, int32_t channel);
int32_t MERNIOSim_GetSamplingMode(const char* name, int32_t channel);
int32_t MERNIOSim_GetChannelMask(const char* name);
int32_t MERNIOSim_IsMeasuring(const char* name);
int64_t MERNIOSim_GetDroppedCount(const char* name, int32_t channel);
/* The samples the channel measured (a motion detector's pings, the dropped
   ones too; a gate's events) from a start command to the stop command that
   ended it, at the last such stop; 0 before any, -1 for no such handheld or
   channel. */
int64_t MERNIOSim_GetStoppedRunCount(const char* name, int32_t channel);

/* The parameter bytes of the last command of that number sent to the
   handheld's own handle or its FTL handle (faults and refusals too, a
   silent handheld's not): as many as fit
   are copied, and the answer is their number, or -1 when no such command
   came since the handheld was plugged in. */
int32_t MERNIOSim_GetLastCommandParameters(const char* name, int32_t command, uint8_t* buffer, uint32_t size);

/* Faults, each until changed.  A command (-1: every command) answers the
   result at once without effect; result 0 clears them all. */
int32_t MERNIOSim_SetCommandFault(const char* name, int32_t command, int32_t result);
/* The command's reply is cut to, or filled with zero bytes up to, that
   many bytes; -1 gives the reply as it is again.  Not cleared by result 0
   of MERNIOSim_SetCommandFault. */
int32_t MERNIOSim_SetReplyLength(const char* name, int32_t command, int32_t length);
/* The pairs a motion channel (1 to 6) measures from now on carry these two
   values in place of the ping's 0 and the echo's 1 or 2, their stamps
   unchanged; -1 and -1 give the real values again. */
int32_t MERNIOSim_SetMotionPairValues(const char* name, int32_t channel, int32_t first, int32_t second);
/* Reads of measurements take that many fewer than they could. */
int32_t MERNIOSim_SetShortRead(const char* name, uint32_t by);
/* The short reads hit only that channel's reads (1 to 7); -1, the default,
   every channel's. */
int32_t MERNIOSim_SetShortReadChannel(const char* name, int32_t channel);
/* A gate channel's event of that number (from 0, counted from each start)
   carries the time stamp 0; -1 gives every event its real stamp again. */
int32_t MERNIOSim_SetZeroStampEvent(const char* name, int32_t channel, int64_t event);
/* An analog channel measures these raw counts in turn (repeated, negative
   ones too) in place of its signal; a count of 0 gives the signal again. */
int32_t MERNIOSim_SetRawValues(const char* name, int32_t channel, const int32_t* values, int32_t count);
/* Command 24 (start) sent with MERNIO_Device_SendCmd queues its reply for
   MERNIO_Device_GetNextResponse, which takes it at once; set, the reply is
   withheld (none queued), so that the wait for it times out.  Other
   commands queue none. */
int32_t MERNIOSim_SetStartReplyWithheld(const char* name, int withheld);
/* A negative count is answered by MERNIO_Device_GetNumMeasurementsAvailable
   (0: off). */
int32_t MERNIOSim_SetCountFault(const char* name, int32_t count);
/* A negative result is answered by MERNIO_Device_ReadRawMeasurements,
   nothing read (0: off). */
int32_t MERNIOSim_SetReadFault(const char* name, int32_t result);
/* MERNIO_Device_GetNumMeasurementsAvailable answers the count it found on
   being called that many ms of the clock late (its sleep); 0 answers at
   once, as by default. */
int32_t MERNIOSim_SetCountDelay(const char* name, int32_t milliseconds);
/* A silent handheld measures nothing and lets every command and question
   wait its time-out to answer MERNIO_ERROR_TIMEOUT. */
int32_t MERNIOSim_SetSilent(const char* name, int silent);
/* Exclusive ownership: 0 free; n > 0 held by another program for n ms from
   now; -1 always refused (MERNIO_ERROR_REFUSED at once). */
int32_t MERNIOSim_SetOwnership(const char* name, int32_t heldMs);
/* MERNIO_Device_Close answers MERNIO_ERROR_REFUSED (the handle is still
   gone afterwards). */
int32_t MERNIOSim_SetCloseFails(const char* name, int fails);

/* The handheld's file system behind its FTL device (commands 164 to 170).
   A new handheld holds the folders /storage, /storage/data and /media.
   Paths are absolute, "/" apart; flags 0x02 file, 0x04 folder, 0x10
   readable, 0x20 writable, 0x40 browsable.  A folder gets 0x74, a file
   0x72; the folders above a new entry are made as folders.  A listing
   (164) gives "." and ".." first, then the entries in byte order of their
   names, 4096 bytes of it a reply from the offset asked.  One file is open
   at a time; reading (165 mode 1) needs 0x10, overwriting an existing
   file (mode 2) 0x20; a new file gets 0x02 and the attribute byte's 0x70
   bits, a new folder (170) 0x04 and those bits (its name may carry "/"
   before and after it, as the program's folder texts do).  Deleting (169) a folder
   takes everything in it.  Each answers 0, or -1 for no such handheld or
   an entry that does not fit. */
int32_t MERNIOSim_AddHandheldFolder(const char* name, const char* path);
/* Makes or replaces the file with the bytes. */
int32_t MERNIOSim_AddHandheldFile(const char* name, const char* path, const uint8_t* bytes, uint32_t length);
int32_t MERNIOSim_SetHandheldEntryFlags(const char* name, const char* path, uint8_t flags);
/* The entry's flags, or -1 when it is absent. */
int32_t MERNIOSim_GetHandheldEntryFlags(const char* name, const char* path);
/* Copies as much of the file as fits and answers its length, or -1 for no
   such file. */
int32_t MERNIOSim_GetHandheldFile(const char* name, const char* path, uint8_t* buffer, uint32_t size);
/* Removes the entry with everything below it. */
int32_t MERNIOSim_RemoveHandheldEntry(const char* name, const char* path);
/* 1 while a file is open (between 165 and 168), else 0. */
int32_t MERNIOSim_IsHandheldFileOpen(const char* name);
enum
{
    MERNIOSIM_FILE_FAULT_NONE = 0,
    MERNIOSIM_FILE_FAULT_READ_COUNT_OVER_4096 = 1,   /* each 166 reply claims 4097 data bytes */
    MERNIOSIM_FILE_FAULT_READ_COUNT_OVER_REPLY = 2,  /* each 166 reply claims one byte more than it holds */
    MERNIOSIM_FILE_FAULT_ENDLESS_LISTING = 3         /* each 164 reply says more is to come */
};
int32_t MERNIOSim_SetFileFault(const char* name, int32_t fault);
/* One line a file-transfer command, refusals too (" refused" at the end):
     "164 FOLDER offset N", "165 PATH mode M attribute 0xAA",
     "166 count N" (the count the reply claims), "167 count N", "168",
     "169 kind K PATH", "170 attribute 0xAA PARENT NAME", each text as
     sent.
   GetFileLogLine copies a line, NUL-terminated (cut to the buffer), and
   answers its full length or -1 for no such line or handheld.  The log
   starts empty with the handheld; the older half goes at 200000 lines. */
int32_t MERNIOSim_GetFileLogCount(const char* name);
int32_t MERNIOSim_GetFileLogLine(const char* name, int32_t index, char* buffer, uint32_t size);
int32_t MERNIOSim_ClearFileLog(const char* name);

/* The command runner of the FTL device (opened as MERNIO_OPEN_FTL).
   Command 177 takes 512 bytes: the program (256 bytes, UTF-8, zero-filled)
   and its argument text (256 bytes); the program must be a full path of
   the handheld (a bare name is never looked up), the argument text is
   split as a shell splits words (blanks apart, single quotes literal, a
   backslash outside quotes taking the next character).  "ls" takes the
   options -l (each entry as its kind and permissions, "drwx", then its
   name), -1 and -a before its paths.  The program runs
   at once; the reply is its job byte.  Command 178 takes the job byte and
   answers 6 bytes and a piece of the output: the exit status (0 until the
   last piece), the more flag, the data count (32-bit little-endian, at
   most 4096) and the bytes; after the last piece the job is gone.  A
   program that does not exist, a parameter of another size or an unknown
   job is refused.  Command 176 takes the 41-byte clock parameter and
   answers nothing.  The call log shows each run ("shell run PROGRAM
   [ARGUMENTS] text "ARGUMENT TEXT" job J exit S", the argument text as it
   came), each piece and the decoded clock.
   Programs: "/usr/bin/env" (one NAME=VALUE line each of the environment),
   "/bin/rm", "/bin/chmod" (MODE PATH...), "/bin/ls", "/usr/bin/battstat"
   ("-p": "Charge: PERCENT", "-c": "State: charging" or "State: not
   charging") and those scripted below.  "rm", "chmod" and "ls" work on
   the handheld's file system above ("chmod" sets the flags 0x10, 0x20 and
   0x40 from the mode's read, write and execute bits). */
/* The PATH line of the environment (default /bin:/usr/bin); added at the
   end when there is none. */
int32_t MERNIOSim_SetHandheldPath(const char* name, const char* value);
/* The whole environment: NAME=VALUE lines apart by line feeds, in order
   (default HOME, PATH, SHELL, MANPATH). */
int32_t MERNIOSim_SetHandheldEnvironment(const char* name, const char* lines);
/* The battery: its charge (default 87) and whether it charges (default
   not). */
int32_t MERNIOSim_SetBattery(const char* name, double percent, int charging);
enum
{
    MERNIOSIM_BATTERY_PERCENT = 0,
    MERNIOSIM_BATTERY_CHARGE = 1
};
/* The battery program answers this text to the question in place of the
   battery's state; null gives the state's answer again. */
int32_t MERNIOSim_SetBatteryOutput(const char* name, int32_t question, const char* text);
/* A program at the full path answering these output bytes and exit status
   whatever its arguments; it replaces an emulated program of the path. */
int32_t MERNIOSim_SetProgram(const char* name, const char* path, const void* output, uint32_t length,
                             uint8_t exitStatus);
int32_t MERNIOSim_RemoveProgram(const char* name, const char* path);
/* Every command-178 reply states this data count (its bytes stay at most
   4096); -1 the true count again. */
int32_t MERNIOSim_SetOutputCountFault(const char* name, int64_t count);
/* The next request of the command (of either device) answers this result
   and these reply bytes in place of its own, once; queued replies are
   used oldest first. */
int32_t MERNIOSim_QueueReply(const char* name, int32_t command, int32_t result, const void* bytes, uint32_t length);
int32_t MERNIOSim_ClearQueuedReplies(const char* name);
/* The programs run (started by command 177) since the handheld was
   plugged in, and a word of one: 0 the program, 1 and on its split
   arguments.  GetShellRunWord copies it NUL-terminated (cut to the buffer)
   and answers its full length, or -1 for no such run or word. */
int32_t MERNIOSim_GetShellRunCount(const char* name);
int32_t MERNIOSim_GetShellRunWord(const char* name, int32_t run, int32_t word, char* buffer, uint32_t size);
/* The argument text of a run exactly as command 177 carried it (a leading
   blank kept), NUL-terminated (cut to the buffer); its full length, or -1
   for no such run. */
int32_t MERNIOSim_GetShellRunArguments(const char* name, int32_t run, char* buffer, uint32_t size);

/* The log of every library call since the last MERNIOSim_Reset or
   MERNIOSim_ClearCallLog, one line a call: the clock's microseconds, the
   call with its arguments and " = " its result.  GetCallLogLine copies a
   line, NUL-terminated (cut to the buffer), and answers its full length or
   -1 for no such line. */
int32_t MERNIOSim_GetCallLogCount(void);
int32_t MERNIOSim_GetCallLogLine(int32_t index, char* buffer, uint32_t size);
void MERNIOSim_ClearCallLog(void);
/* Removes the oldest lines of the call log, that many (all when fewer), so
   that a reader who copied the lines it counted clears those alone: the
   lines another thread logged meanwhile stay. */
void MERNIOSim_ClearCallLogLines(int32_t count);
/* The call log is kept (on, the default) or not; off, no line is added and
   the calls spend nothing on it.  MERNIOSim_Reset turns it on. */
void MERNIOSim_SetCallLog(int on);

/* The device file of a separately started program.  Lines (words apart,
   "#" starts a comment line):
     handheld NAME                 a handheld (NAME one word); the lines
                                   below it, up to the next handheld line,
                                   are its own
     firmware B1 B2                the version bytes of command 16 (0-255;
                                   "53 1" is 0x35 0x01, version 1.35)
     remote on|off                 a collection of its own is running
     builtin on|off [SIGNAL]       the built-in sensor of channel 7
     channel CH AUTOID KIND SIGNAL CH 1-6 or CH1-CH4, DIG1, DIG2; KIND
                                   analog, motion, counter or gate
     folder PATH                   a folder of its file system (PATH the
                                   rest of the line, blanks included)
     file CONTENT PATH             a file whose bytes are those of the file
                                   CONTENT (one word; a name without "/"
                                   lies beside the device file; "-" empty),
                                   read once when the line is read
     flags FLAGS PATH              the entry's flags (decimal or 0x hex)
     drive SUFFIX                  an external drive: the folder
                                   /media/usb + SUFFIX
     logged CONTENT                a logged data file, the file
                                   /storage/remote/remote_data.gmbl
     path VALUE                    the PATH value of the command runner
     env NAME=VALUE                an environment line (replaces one of the
                                   name; new names go after the others)
     battery PERCENT charging|discharging   the battery's state
     battery-output percent|charge TEXT     the battery program's answer
                                   in place of the state's ("\n" a line end)
     program PATH STATUS TEXT      a scripted program: its exit status and
                                   output ("\n" a line end)
     fault refused COMMAND         the command (0-255) is refused
     fault output-count N          every command-178 reply states count N
     fault silent                  the handheld is silent
     fault count-delay MS          every measurement count is answered MS
                                   ms of the clock late (as it was when
                                   asked)
     fault read-count              every 166 reply claims 4097 data bytes
     fault read-over-reply         every 166 reply claims a byte more than
                                   it holds
     fault endless-listing         every 164 reply says more is to come
   SIGNAL is "constant V", "ramp START SLOPE", "sine OFFSET AMPLITUDE
   PERIOD", "steps SECONDS V1 V2 ..." or "list V1 V2 ...".  A line that is
   not understood is skipped with a complaint on the standard error.
   MERNIOSim_LoadDeviceFile reads the file when it changed: handhelds new
   in it are plugged in and those gone from it unplugged (a handheld whose
   lines changed is unplugged and plugged in again), and the device-list
   callbacks are called for each arrival and departure of the handheld
   devices.  Answers the number of handhelds in the file, or -1 when it
   cannot be read (every handheld of the file is then unplugged). */
int32_t MERNIOSim_LoadDeviceFile(const char* path);
/* Lines skipped by the last reading of the device file. */
int32_t MERNIOSim_GetDeviceFileSkippedLines(void);
/* When the environment variable MERNIO_SIMULATION_DEVICES names a file:
   loads it and reads it again every second on a thread of its own (its
   waits go through the sleep hook), and answers 1; else 0 and nothing
   runs.  MERNIOSim_StopDeviceFile ends the thread.  When
   MERNIO_SIMULATION_LOG names a file as well, every line of the call log
   is also appended to it. */
int32_t MERNIOSim_StartDeviceFileFromEnvironment(void);
void MERNIOSim_StopDeviceFile(void);

#ifdef __cplusplus
}
#endif

#endif
