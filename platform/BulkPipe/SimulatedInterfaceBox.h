// A simulated interface box: the far end of a node of the simulated bulk-pipe
// driver.  What the device writes is split into commands at each CR; each
// command is logged with the box's time and answered, before the device's
// write returns, as a box answers it:
//   s\r           wake, no reply
//   s{0}\r        reset (sampling stops), no reply
//   s{6,5,n}\r    the device ID becomes n (status value 16), no reply
//   s{7}\r        status: 17 values; 0 the firmware version, 1 the error
//                 value, 2 the battery, 3 8888, 16 the device ID, the others
//                 as set (0 at first)
//   s{80,0}\r     the six channels' auto-IDs, channel index 1 to 6
//   s{8,ID,0}\r   the channel's auto-ID, 0, 0 (ID 1 to 4, 11, 12)
//   s{9,ID}\r     one reading: the channel's signal at the box's time; on
//                 a channel whose equation is the motion detector's (13,
//                 see s{4,ID,...}) the distance as the device reads it
//                 singly, kMotionReadingShortBy (0.049 m) short of the
//                 target, the offset the program adds back to every single
//                 reading of a motion detector (its records' echo times and
//                 logged data are not short)
//   s{102,-1}\r   the box stays powered, no reply
//   s{102,0}\r    the box saves power, no reply
//   s{8,ID,1}\r   logged data: 1 when the channel holds logged data, else
//                 0, then 0, 0; every channel answers, also one without a
//                 sensor
//   s{110,N,-1}\r the smart-sensor record of channel index N (1 to 6) as
//                 128 numbers (1797 bytes)
//   s{111,ID,B,b0,...,b7}\r  bytes 8B to 8B+7 of the channel's record, no
//                 reply; with a failing block set, the write of that block
//                 fails (the device's write is cut to its first byte, which
//                 the box drops)
//   s{1,ID,op,...}\r  the channel's operation becomes op (0 off), no reply
//   s{4,0,-1}\r   binary output, no reply; s{4,0,-1,p}\r the same with
//                 packing p (kept; the records stay as they are)
//   s{4,0,0}\r    text output (the box starts in text), no reply
//   s{4,ID,...}\r with another ID: the channel's equation for logging on
//                 its own (see there; s{0} drops it), no reply
//   s{1998,...}\r, s{1999,...}\r (the lights): logged only
//   s{3,P,-1,0}\r real-time sampling every P seconds (1e-5 to 1e6; see
//                 below), no reply
//   s{3,P,N,0}\r  a stored run of N points (N > 0) every P seconds into the
//                 box's memory (see below), no reply; also with six more
//                 numbers 0, 0, 0, 0, 0, 0, 1 (the fast form)
//   s{3,P,N,T,ID,R,Q,0,0,0}\r  the same run triggered (T 2 rising, 3
//                 falling) on the channel's reading R, Q percent of the
//                 points before the trigger; also with an eleventh number 1
//   s{3,-1}\r     a new stored run with the settings of the last one taken
//   g\r           the next column of a complete stored run (see below);
//                 the samples due by the box's time are taken first
//   s{6,0}\r      sampling stops, also a stored run not yet complete (see
//                 below), no reply
// A scripted reply (ScriptReply) takes the place of the next reply the box
// would send; an empty one leaves that reply out.
//   s{401,...}\r  the analog output: its numbers kept, no reply
//   s{2011,x}\r   DIG1's output lines become x, no reply
//   s{2012,x}\r   DIG2's output lines become x (16 x the nibble), no reply
//   s{106,ID,f}\r the channel's undersample factor becomes f, no reply
//   s{12,DID,0}\r the count of the record of DIG1 (DID 41) or DIG2 (DID
//                 42): one value (see Digital channels below)
//   s{12,DID,-1,f,l}\r  the values of the record's events f to l (from 1;
//                 those past the count left out); -3 in place of -1 the
//                 same values, -2 their times
// Every other command (also of an unknown channel) is logged, not answered.
// A reply is a brace record of 14 x n + 5 bytes for n values ("{", per value
// a blank or "," and the value as "%13.5E" in the C locale, " }", CR, LF),
// sent in transfers of 64 bytes, the last one short.
//
// The box's time is the program's clock (the clock seam of GHooks), counted
// from the box's making; a ramp, sine or steps signal runs from then.
//
// Real-time sampling: record k (k = 0, 1, ...) of a run is due at the box's
// time of the s{3,...} command + k x P.  A record holds one big-endian field
// per channel whose operation is not 0, in channel index order 1 to 6, its
// value the channel's signal at the record's due time (a list signal gives
// one value a record; a digital channel's events change this, see Digital
// channels):
//   operation 1 (motion detector)  2 bytes: the echo time
//                 round(2 x metres / 343 / 1.6e-6), held to 0..65535; with an
//                 undersample factor f only records k % f == 0 hold it, the
//                 others 0
//   operation 2 (+-10 V)  2 bytes: round((v + 10) / 20 x 4095), held to
//                 0..4095, in the top 12 bits
//   operations 15, 16, 20 (counts, rotary, photogate)  4 bytes: the signal
//                 truncated, held to 0..2^32-1
//   any other (0-5 V, thermistors)  2 bytes: round(v / 5 x 4095), held to
//                 0..4095, in the top 12 bits
// then a 4-byte time step in 0.1 ms, the time since the record sent before
// as the box measures it: round((k - j) x P x 10000), j the record sent
// before (0 for the first sent), so 0 for record 0 and P after a record
// sent, and a step over the records left out (dropped, silence) after them.
// A sampling thread of the box sends every record once it is due by the
// box's time, in order, looking about every millisecond of real time (never
// through the sleep seam; after a long jump of the clock at most 65536
// records a look).  In binary output each record starts a 16-byte
// sub-packet (the rest zero), up to four to a 64-byte transfer, the unused
// sub-packets zero; a record over 16 bytes is not sent (one line on standard
// error a run).  In text output a record is a reply of its field values
// (the 12-bit readings as volts) and its step in seconds.  Silence lets the
// records due meanwhile go unsent (the run goes on); unplugging and the
// box's end stop the run and the thread.  Faults of every run: a record
// with step 0 (SetZeroStepRecord, "fault zero-step K"), records left out
// (SetDroppedRecords, "fault drop FIRST COUNT").  In text output a status
// record (the reply to s{7}) follows every K-th record sent
// (SetStatusEvery, "status-every K"; 0: none).
//
// Digital channels: DIG1 and DIG2 (channel index 5 and 6) may each have
// events (SetChannelEvents, "events" lines), times from the start of a
// real-time run in microseconds, each with a value: a photogate's raw state
// (bit 0 clear: blocked), a counter's running count or a rotary's signed
// position.  The s{3,P,-1,0} of a run starts the box's record: the events
// of each digital channel whose operation is not 0 then, counted as their
// times come by the box's time; s{6,0} ends the run, and the record stays
// as it is, for the queries, until the next run, a stored run or s{0}.  The
// operations of the digital channels follow the program's probe table for
// the probe whose set-up command gives them (photogate 20, counter 15,
// rotary 16).  A queried probe's operation (the photogate's) has no field in
// the live records: its events are fetched by the queries.  The field of a
// probe that takes a live value (counter, rotary) holds, on a channel with
// events, the value of the record's last event by the record's due time (0
// before one): two's complement for a negative position, the signed value
// in text.  A single reading (s{9,...}) of a digital channel with events
// under such an operation answers the same value by the box's time, the
// events counted from the channel's set-up with that operation.  Every
// other field keeps its signal, and stored runs and other s{9,...} read
// the signal.  Query replies: in text output a reply of the
// values (times in seconds, ticks x 4e-7); in binary output (the program's
// stored-data mode) a 4-byte big-endian field per value without padding,
// exactly 4 x n bytes in 64-byte transfers (none for no value): times in
// ticks of 0.4 us, round(microseconds x 2.5), the values unsigned,
// positions two's complement, all held to 32 bits.  A range whose numbers
// are not whole, with f < 1 or of more than kMostRangeValues values gets no
// reply (noted in its log entry).  The faults of every reply above
// (silence, no replies to command 12, short, count, split, padding, the
// byte 0x01, scripted replies) shape the query replies too.  A digital
// fault (SetDigitalFault) shapes the next query reply of its form (0 count,
// -1, -2, -3, or any), once: kLength K its values K fewer (negative: zeros
// added), kStatusInside K the status record put after its first K values
// (0: before the reply; text: after the "{" and K values; binary: after
// 4 K bytes), kCountDown D the first count reply after one above 0 in the
// run answering the count answered last less D (at least 0).
//
// Stored runs: sample k (k = 0, 1, ...) of a run is due at the box's time of
// its s{3,...} command + k x P, and the sampling thread takes each once it
// is due, as it sends the real-time records; a sample holds a reading per
// channel whose operation is not 0 when the run is set up (the record's
// fields without the step, the values those of the sample's own due time).
// An untriggered run keeps samples 0 to N-1.  A triggered run keeps
// B = trunc(N x Q / 100) points before the trigger (at most N-1): it waits
// until sample k >= max(B, 1) is the first whose reading of the trigger
// channel as the box's input (the 12-bit readings as volts, the others as
// they are; the channel need not be in use) crosses R, rising: the reading before < R <=
// this one, falling: the reading before > R >= this one; it keeps the B
// samples before sample k and the N - B from k on.  The memory holds at most
// kMemoryPoints points, N x the channels in use (a run without a channel
// counting as one channel): a set-up beyond it, one of another form or with
// a period outside 1e-5 to 1e6 s or Q outside 0 to 100 is refused, noted in
// its log entry (and on standard error), and starts no run.  A stored run
// ends the real-time sampling and a real-time run ends a stored run; s{0}
// drops what the memory holds.  s{6,0} ends a run not yet complete: one
// that has kept points (the samples due by the box's time taken first) is
// complete with them, its columns that many points long; one waiting for
// its trigger, or without a point, is dropped.
// Once the run is complete each g\r sends the next column: one per channel
// in use in channel order, then the time column; a g\r before or after them
// gets nothing.  A column holds a field per point, in binary output
// big-endian without padding in transfers of at most 64 bytes (2 bytes for
// the 12-bit readings, in the top bits, and the echo times, 4 for counts
// and times), in text output one reply of its values (the 12-bit readings
// unshifted, the times in seconds).  The time column holds each point's
// time from the first point kept, round(k x P x 10000) in 0.1 ms for point
// k, not steps.  A column fault (SetColumnFault, "fault column-short K",
// "fault column-empty", "fault column-absent") shapes the next column sent:
// its last K points left out, no points (in binary no bytes), or nothing
// sent for it (the next g\r sends the column after it).
//
// The firmware dialogue: what the device writes beginning with ';', ':' or
// a line feed is a line that ends at its line feed (leading line feeds
// belong to it), logged whole and answered "; OK\r\n" when it is:
//   "; " ... LF   a comment line (the reset-all text among them); one that
//                 begins "; Base code" announces the operating system (its
//                 "version V" kept), "; User image" the calculator program;
//                 the lines after it are that image's
//   ":" ... LF    an image line (counted from 1 within its image); the end
//                 record ":00000001FF" ends the image, and after a whole
//                 operating system status value 0 is the announced version
//   ";\n"         the poke: logged, not answered
// s{201,1,0,0,83.1}\r answers 8 values (117 bytes), the last the free
// memory (SetFreeMemory); s{201,955,3,2}\r answers "DATE:" and the
// calculator program's date (SetPennaroDate, "mm.dd.yy").  Faults: an image
// line left unanswered or answered six bytes without a line feed
// (SetFirmwareLineFault), silence from an announcement on, the announcement
// answered but nothing after it (SetFirmwareSilence).  A scripted reply takes
// the place of an acknowledgement too.
//
// A program started with the environment variable
// BULKPIPE_SIMULATION_DEVICES naming a device file gets these boxes from
// the file (see StartBulkPipeSimulation).  Its form, one box a "box" line
// and set-up lines after it:
//   box /dev/tlxusbN          the box's node (the name begins with tlxusb)
//   firmware V                status value 0 (6.0627 without the line)
//   error V                   status value 1 (0)
//   battery V                 status value 2 (0 good, 1 low, 2 really
//                             low; 0)
//   deviceid N                status value 16 (0)
//   status I V                status value I (0 to 16) is V; "status 3 V"
//                             puts another value in place of 8888
//   change T N AUTOID SIGNAL  T s into the box's run channel index N
//                             becomes AUTOID SIGNAL (ScheduleChannelChanges)
//   channel N AUTOID SIGNAL   channel index N (1 to 4 analog CH1 to CH4, 5
//                             and 6 DIG1 and DIG2): its sensor's auto-ID
//                             (0: none; the open input still reads the
//                             signal) and its signal in volts, one of
//                               constant V
//                               ramp START SLOPE     per second
//                               sine OFFSET AMPLITUDE PERIOD
//                               steps SECONDS V1 V2 ...
//                               list V1 V2 ...       one value a reading
//   record N HEX              channel index N's smart-sensor record: up to
//                             256 hex digits (bytes left out are 0)
//   logged N                  channel index N holds logged data
//   logged-run N P [F [K]]    a box plugged in without a logged run holds
//                             one of N points every P seconds of its
//                             channels with a sensor, first point F (0),
//                             kind K (status value 5; 1)
//   log                       every command the box receives written to
//                             standard error with the box's time, and a
//                             line when sampling starts and stops
//   fault silent              no replies at all (reads time out)
//   fault silent-command C    no replies to commands of first number C
//   fault short K             every reply K bytes short
//   fault count N             every reply with N values (zeros added or
//                             values left out)
//   fault zero-step K         record K of each run has time step 0
//   fault drop FIRST COUNT    records FIRST to FIRST+COUNT-1 of each run
//                             are not sent
//   fault column-short K      the box's first stored column K points short
//   fault column-empty        the box's first stored column without points
//   fault column-absent       the box's first stored column not sent
//   fault slow-link MS        a transfer at most every MS ms of the box's
//                             time, later ones waiting (SetTransferPace)
//   fault slow-sensors MS     during a real-time run, the question which
//                             sensors the channels hold is answered MS ms of
//                             the box's time after it came, with what they
//                             hold then, the records sampled meanwhile
//                             before it (SetSensorAnswerDelay)
//   fault late-reply N        after the end of each real-time run, a reply
//                             of N values (1 to 128) comes before the box's
//                             next reply, as an answer to a question asked
//                             before the stop would come late: the six
//                             auto-IDs for N = 6, else N readings of CH1;
//                             each line one more such reply, in their order
//                             (SetLateReplies)
//   events N gate PERIOD WIDTH [FIRST]   channel index N (5 or 6): a
//                             photogate blocked (raw state 0) at FIRST + k x
//                             PERIOD, k = 0, 1, ... (FIRST = PERIOD without
//                             it), unblocked (raw state 1) WIDTH later
//   events N states T1 S1 T2 S2 ...      raw states (0 to 2^32-1) at the
//                             times
//   events N counter PERIOD [FIRST]      a count at FIRST + k x PERIOD
//                             (FIRST = PERIOD without it), value k + 1
//   events N counts T1 T2 ...            a count at each time, value 1, 2,
//                             ...
//   events N positions T1 P1 T2 P2 ...   a rotary's signed positions
//                             (-2^31 to 2^31-1) at the times
//                             Times are seconds from the run's start (0 to
//                             1e6, not decreasing, to the microsecond);
//                             0 < WIDTH < PERIOD; a later line for the
//                             channel takes the place of an earlier one
//   status-every K            a status record after every K-th text record
//   fault digital-length K [FORM]   the box's first query reply of the form
//                             (count, values, times or events: 0, -1, -2,
//                             -3; any without it) K values fewer
//   fault digital-status K [FORM]   the same with the status record after
//                             its first K values
//   fault count-down D        the box's first count reply after one above 0
//                             the count answered last less D
// Blank lines and lines beginning with '#' are ignored; a line that cannot
// be read is skipped with a line on standard error (a box line with its
// set-up lines).  Removing a box line
// unplugs that box; a box whose set-up lines change takes the new set-up
// (what its lines leave out back at the defaults) and stays plugged in.
//
// Logging on its own: s{3,P,N,1}\r starts a logged run of N points (whole,
// N x the channels in use at most kMemoryPoints) every P seconds from the
// channels whose operation is not 0, and s{3,1,99,6}\r a run of events (one
// a second of the box's time, at most 99); a new one replaces the run the
// box held.  While it goes status value 13 is 3; once it holds its points
// (or s{6,0}\r ends it early with at least one point) 13 is 36 (0x20|0x04), 4
// the period, 5 the run's last number, 14 the first point's index (0 for a
// run the box logged), 15 the points.  s{0}\r leaves the logged run alone.
// The samples are the channels' signals at k x P from the run's start, taken
// when the run is complete or ended, each through its channel's equation as
// the set-up's {4,ID,type,...} gave it when the run started (the box logs
// calibrated values): type 1 (1, K0, K1) K0 + K1 v; 3 to 10 (K0, K1) the
// program's closed forms of those types; 12 (K0, K1, K2) a thermistor on a
// 15 kOhm divider from 5 V, in Fahrenheit for operation 11, else Celsius.
// Without an equation, with another (13, the motion detector's: its signal
// is a distance already), or for a reading the equation does not take, the
// signal as it is.  A run of SetLoggedRunFromSignals or a "logged-run" line
// has no set-up: its samples are the signals.  s{8,ID,1}\r answers 1 for a channel of
// the logged run.  s{5,ID,0,f,l}\r asks for points f to l of the channel
// (at most 100, those outside the run left out), and the next g{x}\r
// answers one text record of them; a channel outside the run gets none.
// s{5, -2}\r protects the run, s{5, 0, 0, 0, 0, 0}\r drops it.
// Data lists (numbered from 1; kept with the logged run): s{201,1,0,0}\r the
// directory (8 values, the fifth the count), s{201,944,L}\r the list's size,
// s{201,2,911,L}\r its two head values, s{201,945,L,1,0}\r its values;
// s{201,941,n,0,A,B}\r right after the create guard s{201,0,0,0,3.14159}\r
// makes a list of n zeros headed (A, B) at the end, s{201,942,L,p,v...}\r
// writes the values from position p (from 1), s{201,943,L}\r finishes it,
// s{201,11,911,L}\r right after the delete guard s{201,0,0,0,2.71828}\r
// deletes it; a create or delete without its guard is refused (noted).  After
// a create (or SetListBusyPolls) each g\r is a ready poll answering one value:
// the scripted busy count, counting down to 0.
// Faults of logging: a refused command (RefuseCommands: its write fails), the
// g{x} replies falling silent after a number of them, a channel outside the
// run answering no record, scripted g{x} replies (ScriptLoggedReply).
// The logged run and the data lists are the box's memory (GetMemory,
// SetMemory): the device-file simulation keeps a box's memory when its line is
// taken out and gives it back when the line is put back.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/shared/SimulatedSignal.h"

class SimulatedBulkPipeDriver;

class SimulatedInterfaceBox
{
public:
    static constexpr size_t kStatusCount = 17;
    static constexpr int kChannelCount = 6;
    static constexpr size_t kTransferSize = 64;
    static constexpr size_t kSubPacketSize = 16;
    static constexpr double kStatusMarker = 8888.0;
    // Status values 0 and 2 of a box made or set up without them.
    static constexpr double kDefaultFirmware = 6.0627;
    static constexpr double kDefaultBattery = 0.0;
    // The points of the memory, over all the channels of a stored run.
    static constexpr int64_t kMemoryPoints = 12287;
    // The motion detector's equation number, and how far its single
    // readings fall short of the target (m).
    static constexpr double kMotionDistanceEquation = 13.0;
    static constexpr double kMotionReadingShortBy = 0.049;

    // The values of a range reply at most.
    static constexpr int64_t kMostRangeValues = 1000000;
    // The form of SetDigitalFault that any query reply has.
    static constexpr int kAnyDigitalForm = 1;

    // A digital channel's events, times in microseconds from a run's start.
    struct DigitalEvents
    {
        enum Kind : int32_t
        {
            kNone = 0,
            kList = 1,      // the times and values
            kGate = 2,      // blocked (0) at first + k x period, unblocked (1) width later
            kCounter = 3,   // a count at first + k x period, value k + 1
            kWrong = -1     // a maker was given numbers that make no events
        };
        int32_t kind = kNone;
        std::vector<int64_t> times;    // not decreasing
        std::vector<int64_t> values;   // one a time
        int64_t first = 0;
        int64_t period = 0;
        int64_t width = 0;

        // Seconds, as the device file's "events" lines give them (first < 0:
        // one period).
        static DigitalEvents Gate(double period, double width, double first = -1.0);
        static DigitalEvents Counter(double period, double first = -1.0);
        static DigitalEvents States(const std::vector<double>& times, const std::vector<double>& states);
        static DigitalEvents Counts(const std::vector<double>& times);
        static DigitalEvents Positions(const std::vector<double>& times, const std::vector<double>& positions);
        bool Fits() const;
        // The events by that many microseconds from the run's start, and
        // event i (from 0) of them: its time and value.
        int64_t CountBy(int64_t microseconds) const;
        int64_t TimeOf(int64_t i) const;
        int64_t ValueOf(int64_t i) const;
    };

    struct Channel
    {
        int32_t autoID = 0;
        SimulatedSignal signal;
        uint64_t listIndex = 0;
        std::array<uint8_t, 128> record{};
        bool logged = false;
        DigitalEvents events;
        // The box's time (us) of the set-up that started a counter's or a
        // rotary's count, which its single readings (s{9}) answer.
        int64_t countStart = 0;
    };
    struct LoggedCommand
    {
        int64_t milliseconds;   // the box's time
        std::string text;       // as written, with its CR
        std::string note;       // why the box refused it (empty otherwise)
    };

    // Answers on the node from now on (the node must exist); the destructor
    // stops answering.
    SimulatedInterfaceBox(SimulatedBulkPipeDriver& driver, const std::string& nodePath);
    ~SimulatedInterfaceBox();
    SimulatedInterfaceBox(const SimulatedInterfaceBox&) = delete;
    SimulatedInterfaceBox& operator=(const SimulatedInterfaceBox&) = delete;

    const std::string& NodePath() const { return fPath; }

    // --- Set-up ------------------------------------------------------------
    // Index 0 to 16; 3 is the marker 8888 unless set otherwise.
    void SetStatusValue(size_t index, double value);
    double GetStatusValue(size_t index) const;
    // Channel index 1 to 6; false for another.
    bool SetChannel(int index, int32_t autoID, const SimulatedSignal& signal);
    // From that many seconds into the box's run (real-time or stored,
    // counted from its latest s{3,...}) on, channel index 1 to 6 holds that sensor
    // and signal: the records and samples due from then and the auto-IDs
    // answered from then; once.  Replaces the changes scheduled before
    // (none: none).
    struct ChannelChange
    {
        double runSeconds = 0.0;
        int index = 0;
        int32_t autoID = 0;
        SimulatedSignal signal;
    };
    void ScheduleChannelChanges(const std::vector<ChannelChange>& changes);

    // Channel index 1 to 6: its smart-sensor record and logged-data flag.
    void SetChannelRecord(int index, const std::array<uint8_t, 128>& record);
    std::array<uint8_t, 128> GetChannelRecord(int index) const;
    void SetChannelLogged(int index, bool logged);
    // Channel index 5 or 6: its events (kNone: none) for the runs from now;
    // false for another index or events that do not fit.
    bool SetChannelEvents(int index, const DigitalEvents& events);

    // --- Faults and the shape of the replies ---------------------------------
    // Every command also written to standard error with the box's time.
    void SetEchoCommands(bool echo);
    void SetSilent(bool silent);
    // No replies to commands of that first number (-1: none).
    void SetSilentCommand(int command);
    // The record write of that block (0 to 15) fails (-1: none).
    void SetFailingRecordBlock(int block);
    // The bytes of the next reply, in place of the box's own; queued in
    // order.  An empty text sends nothing for that reply.
    void ScriptReply(const std::string& bytes);
    void ClearScriptedReplies();
    // Every reply this many bytes short (0: whole).
    void SetShortBy(size_t bytes);
    // The next replies (that many) each this many bytes short, on top of
    // SetShortBy.
    void SetShortReplies(size_t bytes, int replies);
    // Every reply with this many values (-1: the command's own count).
    void SetValueCount(int count);
    // Record K of each sampling run has time step 0 (-1: none).
    void SetZeroStepRecord(int64_t record);
    // Records first to first + count - 1 of each run are not sent.
    void SetDroppedRecords(int64_t first, int64_t count);
    // The next stored column sent with this fault (kShort: its last points
    // left out); once.
    enum class ColumnFault
    {
        kNone,
        kShort,
        kEmpty,
        kAbsent
    };
    void SetColumnFault(ColumnFault fault, size_t points = 0);
    // A status record after every that many text records of a run (0: none).
    void SetStatusEvery(int64_t records);
    // The next query reply of the form (0, -1, -2, -3 or kAnyDigitalForm)
    // with this fault; once.
    enum class DigitalFault
    {
        kNone,
        kLength,
        kStatusInside,
        kCountDown
    };
    void SetDigitalFault(DigitalFault fault, int64_t amount, int form = kAnyDigitalForm);
    // The firmware dialogue's faults.
    enum class FirmwareImage
    {
        kAny,
        kUser,
        kBase
    };
    enum class LineFault
    {
        kNone,
        kSilent,       // no answer
        kNoLineFeed    // "; OK  ": six bytes, no line feed
    };
    // Line k (from 1) of every image of that kind gets the fault.
    void SetFirmwareLineFault(int64_t line, LineFault fault, FirmwareImage image = FirmwareImage::kAny);
    enum class FirmwareSilence
    {
        kNone,
        kFromAnnouncement,    // the announcement and all after it unanswered
        kAfterAnnouncement    // the announcement answered, nothing after it
    };
    void SetFirmwareSilence(FirmwareSilence silence);
    void SetFreeMemory(double bytes);
    void SetPennaroDate(const std::string& date);
    // The image lines received since the announcement of the last image of
    // that kind (its end record included once it came), and the images of
    // each kind completed.
    std::vector<std::string> FirmwareLines(FirmwareImage image) const;
    int CompletedImages(FirmwareImage image) const;

    // The far end closes as on an unplug; the box answers no more.
    void Unplug();
    // Every reply is cut also at this byte (0: only into 64-byte transfers),
    // its two parts each sent in 64-byte transfers.
    void SetSplitAt(size_t byte);
    // Every transfer padded with zero bytes to 64.
    void SetZeroPadding(bool pad);
    // A slow link: from now on the box's transfers go out at most one each
    // that many milliseconds of its clock, in order, a transfer made
    // meanwhile waiting behind those before it (0: at once once none wait).
    void SetTransferPace(int64_t milliseconds);
    // During a real-time run the sensors' question answered that many
    // milliseconds of the box's clock after it came (0: at once).
    void SetSensorAnswerDelay(int64_t milliseconds);
    // The end of each real-time run (s{6,0}, s{0}, a stored run) lets these
    // replies, of that many values each, come before the next reply the box
    // sends (none: none).
    void SetLateReplies(const std::vector<size_t>& valueCounts);
    // A byte 0x01 put into every reply before this byte (-1: none).
    void SetInsertedOneAt(int byte);

    // --- What happened ---------------------------------------------------
    // The power the last {102,...} command chose (kUnknown before one).
    enum class Power
    {
        kUnknown,
        kKeptOn,
        kSaving
    };
    Power GetPower() const;
    std::vector<LoggedCommand> Log() const;
    void ClearLog();
    // The box's time in milliseconds.
    int64_t Milliseconds() const;
    // The numbers of the last analog-output command (empty before one).
    std::vector<double> AnalogOutput() const;
    // The output lines of channel index 5 or 6 as last set (0 at first).
    double DigitalLines(int index) const;
    // The undersample factor of channel index 1 to 6 as last set (1 at first).
    double UndersampleFactor(int index) const;
    // The operation of channel index 1 to 6 as last set up (0 at first).
    int ChannelOperation(int index) const;
    // Binary output (false: text) and the packing of the last s{4,0,-1,p}.
    bool IsBinary() const;
    double Packing() const;
    // Sampling: on or off, the period of the last run (0 before one), the
    // records sent in the current run.
    bool IsSampling() const;
    double SamplingPeriod() const;
    int64_t RecordsSent() const;
    // The stored run: its state, the points its memory holds (while waiting
    // for the trigger at most those kept before it), the columns g\r has
    // taken (an absent one included).
    enum class StoredRun
    {
        kIdle,
        kSampling,
        kWaitingForTrigger,
        kComplete
    };
    StoredRun GetStoredRun() const;
    int64_t StoredPointsTaken() const;
    int ColumnsSent() const;
    // The events channel index 5 or 6 has in the record by the box's time
    // (0 without a record).
    int64_t RecordedEvents(int index) const;
    // Whether the sampling thread runs (from the first run to the unplug or
    // the box's end).
    bool IsSamplerRunning() const;
    // Waits, up to the real time, until the sampling thread has looked at
    // the clock afresh and sent what was due; false without the thread.
    bool WaitForSamplerPass(int milliseconds) const;

    // --- Logging on its own and data lists ------------------------------------
    struct LoggedRun
    {
        bool logging = false;        // status value 13 is 3
        double period = 0.0;
        int64_t points = 0;          // asked for; once taken, those held
        int64_t first = 0;           // status value 14
        double kind = 0.0;           // status value 5
        int64_t startMicroseconds = 0;   // of the clock seam
        bool isProtected = false;
        std::vector<int> channels;   // channel index 1 to 6
        // One a channel: its operation and equation ({4,ID,...} without
        // its first two numbers; empty: none) when the run started.
        std::vector<int> operations;
        std::vector<std::vector<double>> equations;
        std::vector<std::vector<double>> samples;   // one a channel
    };
    struct DataList
    {
        double headA = 0.0;
        double headB = 0.0;
        std::vector<double> values;
        bool finished = false;
    };
    struct Memory
    {
        bool hasRun = false;
        LoggedRun run;
        std::vector<DataList> lists;
    };
    Memory GetMemory();
    void SetMemory(const Memory& memory);
    // A complete logged run of the samples by channel index (all of one
    // length), its first point's index, period and kind.
    void SetLoggedRun(const std::map<int, std::vector<double>>& samples, int64_t first, double period,
                      double kind = 1.0);
    // The same with the samples of the channels with a sensor (auto-ID not
    // 0), their signals at k x period; false for a run the memory cannot
    // hold or a period outside 1e-5 to 1e6 s.
    bool SetLoggedRunFromSignals(int64_t points, double period, int64_t first = 0, double kind = 1.0);
    bool HasLoggedRun();
    LoggedRun GetLoggedRun();
    void SetDataLists(const std::vector<DataList>& lists);
    std::vector<DataList> DataLists() const;
    // The next ready polls answer busy, busy - 1, ..., 1, then 0.
    void SetListBusyPolls(int busy);
    // The writes of commands beginning with the text fail, that many times
    // (-1: always; 0: none).
    void RefuseCommands(const std::string& prefix, int times = -1);
    // Only that many g{x} replies more are sent (-1: all).
    void SetLoggedRepliesBeforeSilence(int replies);
    // The bytes of the next g{x} reply in place of the box's own (after a
    // request or not); queued in order, an empty text sends nothing.
    // ClearScriptedReplies drops these too.
    void ScriptLoggedReply(const std::string& bytes);

    // The reply record of the values, as the box writes it.
    static std::string FormatReply(const std::vector<double>& values);

private:
    // A stored run's set-up (the trigger channel a position 0 to 5).
    struct StoredSetup
    {
        double period = 0.0;
        int64_t points = 0;
        int trigger = 0;        // 0 none, 2 rising, 3 falling
        size_t triggerChannel = 0;
        double threshold = 0.0;
        int64_t before = 0;     // points kept before the trigger
    };
    typedef std::function<bool(const std::vector<double>& arguments, std::vector<double>* reply)> Handler;

    void Pump();
    // Under the lock: the scheduled changes due by the box's time (clock
    // seam microseconds).
    void ApplyChannelChanges(int64_t microseconds);
    void AnswerFirmwareLine(const std::string& line);
    // The answer, or the next scripted reply in its place.
    void SendFirmwareAnswer(const std::string& answer);
    void Answer(const std::string& command);
    void Send(std::string reply);
    // Under the lock: the late replies the last run's end let come, once.
    void SendLateReplies();
    // Under the lock: the transfer out now, or behind those the pace holds.
    void Transmit(const std::vector<uint8_t>& transfer);
    // Under the lock: the held transfers due by the box's time.
    void SendDueTransfers();
    void SendSensorAnswer();
    double Seconds() const;
    Channel* ChannelOfID(double id);
    int IndexOfID(double id) const;
    void ArmWriteFailure();
    void StartRun(double period);
    void EndRun();
    void StopSampler(std::unique_lock<std::mutex>& lock);
    void Sample();
    void SendDueRecords();
    std::vector<uint8_t> MakeRecord(int64_t record, double seconds, std::vector<double>* values);
    uint32_t Reading(size_t channel, int operation, int64_t record, double seconds);
    // A reading as the box compares it with a trigger level.
    static double InputValue(int operation, uint32_t reading);
    void SetUpStoredRun(const std::vector<double>& arguments);
    bool StartStoredRun(const StoredSetup& setup);
    void EndStoredRun(bool dropMemory);
    bool StoredRunGoing() const;
    void Refuse(const std::string& why);
    void TakeDueSamples();
    void SendColumn();
    bool AnswerDigitalQuery(const std::vector<double>& arguments, std::vector<double>* reply);
    std::string DigitalReplyBytes();
    int64_t RecordedCount(size_t digital) const;
    bool TakesEventValue(size_t channel) const;

    void StartLogging(double period, double points, double kind);
    // Under the lock: a logged run whose time is up becomes complete.
    void UpdateLogging();
    void EndLogging();
    bool AnswerDataList(const std::vector<double>& arguments, std::vector<double>* reply);
    void SendLoggedBlock();
    size_t CheckWrite(const uint8_t* bytes, size_t count);

    SimulatedBulkPipeDriver& fDriver;
    const std::string fPath;
    const int64_t fStart;   // microseconds of the clock seam

    mutable std::mutex fMutex;   // everything below
    std::map<int, Handler> fHandlers;   // by the command's first number
    std::string fPending;               // written, no CR yet
    std::vector<LoggedCommand> fLog;
    std::array<double, kStatusCount> fStatus{};
    std::array<Channel, kChannelCount> fChannels;
    bool fSilent = false;
    bool fEcho = false;
    bool fUnplugged = false;
    size_t fShortBy = 0;
    int fValueCount = -1;
    size_t fSplitAt = 0;
    bool fZeroPadding = false;
    // The slow link's pace and the transfers it holds, each with its due
    // time (microseconds of the clock seam).
    int64_t fTransferPaceUs = 0;
    // The delay of the sensors' answer during a run, and when the one asked
    // is due (-1: none asked).
    int64_t fSensorAnswerDelayUs = 0;
    int64_t fSensorAnswerAt = -1;
    int64_t fLastTransferUs = std::numeric_limits<int64_t>::min() / 2;
    std::vector<std::pair<int64_t, std::vector<uint8_t>>> fHeldTransfers;
    int fInsertedOneAt = -1;
    // The late replies' sizes, and whether a run's end let them come.
    std::vector<size_t> fLateReplies;
    bool fLateRepliesDue = false;
    size_t fShortOnceBy = 0;
    int fShortRepliesLeft = 0;
    Power fPower = Power::kUnknown;
    int fSilentCommand = -1;
    int fFailingBlock = -1;
    bool fDropNextWrite = false;
    std::vector<std::string> fScripted;
    std::vector<double> fAnalogOutput;
    std::array<double, 2> fDigitalLines{};
    std::array<double, kChannelCount> fUndersample{1, 1, 1, 1, 1, 1};
    std::array<int, kChannelCount> fOperations{};
    // The equation of each channel's last {4,ID,...} (its numbers after the
    // ID); s{0} drops them.
    std::array<std::vector<double>, kChannelCount> fEquations;
    bool fBinary = false;
    double fPacking = 0.0;
    // Sampling: the current run and its faults.
    bool fSampling = false;
    double fPeriod = 0.0;
    int64_t fRunStart = 0;      // microseconds of the clock seam
    int64_t fNextRecord = 0;    // the first record not yet due
    int64_t fRecordsSent = 0;
    int64_t fLastSentRecord = 0;
    bool fOversizeTold = false;
    int64_t fZeroStepRecord = -1;
    int64_t fDropFirst = 0;
    int64_t fDropCount = 0;
    // The scheduled channel changes, and the start of the box's last run
    // (clock seam microseconds; -1 before one).
    std::vector<ChannelChange> fChanges;
    int64_t fLastRunStart = -1;
    // The stored run: its set-up (kept for s{3,-1}), the channels in use
    // (positions 0 to 5) and their operations, the memory a column per
    // channel, the trigger's last reading.
    bool fHasStoredSetup = false;
    StoredSetup fStoredSetup;
    StoredRun fStoredRun = StoredRun::kIdle;
    int64_t fStoredStart = 0;   // microseconds of the clock seam
    int64_t fNextSample = 0;    // the first sample not yet due
    int64_t fKept = 0;          // the points the memory holds
    std::vector<size_t> fStoredChannels;
    std::vector<int> fStoredOperations;
    std::vector<std::vector<uint32_t>> fMemory;
    double fTriggerLast = 0.0;
    int fColumnsSent = 0;
    ColumnFault fColumnFault = ColumnFault::kNone;
    size_t fColumnShortBy = 0;
    int64_t fStatusEvery = 0;
    // The record of the digital channels (DIG1, DIG2): whether a run took
    // each, its events and the count answered last; the end of the run
    // (microseconds of the clock seam, -1 while it goes).
    struct DigitalRecord
    {
        bool taken = false;
        DigitalEvents events;
        int64_t lastCount = 0;
    };
    std::array<DigitalRecord, 2> fRecords;
    int64_t fRecordEnd = -1;
    DigitalFault fDigitalFault = DigitalFault::kNone;
    int64_t fDigitalFaultAmount = 0;
    int fDigitalFaultForm = kAnyDigitalForm;
    // The query reply the handler of command 12 made: its channel (0, 1),
    // form, values as text and as fields.
    struct DigitalReply
    {
        bool pending = false;
        size_t digital = 0;
        int form = 0;
        std::vector<double> values;
        std::vector<uint32_t> fields;
    };
    DigitalReply fDigitalReply;
    // The sampling thread: woken by fWake, its passes counted for waiters.
    std::thread fSampler;
    bool fStopSampler = false;
    uint64_t fPasses = 0;
    mutable std::condition_variable fWake;
    mutable std::condition_variable fPassed;
    // Logging on its own.
    Memory fBoxMemory;
    struct LoggedRequest
    {
        bool pending = false;
        int channel = 0;
        int64_t first = 0;
        int64_t last = 0;
    };
    LoggedRequest fLoggedRequest;
    int fLoggedRepliesLeft = -1;
    std::vector<std::string> fScriptedLogged;
    double fLastListGuard = 0.0;
    bool fReadyPollArmed = false;
    int fBusyPolls = 0;
    // The firmware dialogue.
    FirmwareImage fImage = FirmwareImage::kAny;   // kAny: no image under way
    bool fImageOpen = false;
    double fAnnouncedVersion = 0.0;
    std::vector<std::string> fUserLines;
    std::vector<std::string> fBaseLines;
    int fUserImages = 0;
    int fBaseImages = 0;
    int64_t fFaultLine = 0;
    LineFault fLineFault = LineFault::kNone;
    FirmwareImage fFaultImage = FirmwareImage::kAny;
    FirmwareSilence fFirmwareSilence = FirmwareSilence::kNone;
    bool fFirmwareSilent = false;
    double fFreeMemory = 1048576.0;
    std::string fPennaroDate = "01.01.01";
    std::string fRefusedPrefix;
    int fRefusalsLeft = 0;
};
