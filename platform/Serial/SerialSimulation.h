// The simulated serial ports of a separately started program.  When the
// environment variable SERIAL_SIMULATION_DEVICES names a device file,
// StartSerialSimulation puts a simulated serial driver in the serial driver
// seam.  Each listing of the ports, and each call on an open port, reads the
// file again when it changed: new ports are plugged in, ports gone from the
// file (or whose lines changed) unplugged, the latter plugged in again as
// they read now; so a line taken out while the program reads a port fails
// its next read.  Without the variable nothing of it runs and no port is
// listed.
//
// The device file: one port a line, its set-up lines after it; "#" begins a
// comment line.
//   port NAME garmin          a simulated Garmin receiver on the port
//                             ("/dev/ttySIM0"), 9600 baud
//   product N                 its product ID (130)
//   version V                 its software version (3.2)
//   description TEXT...       its description, the rest of the line
//   protocols P000 L001 ...   its protocol array (P000 L001 A010 A100 D108
//                             A201 D202 D108 D210 A301 D310 D301 A800 D800)
//   position LAT LON          a fixed position in degrees (47 8)
//   track LAT LON ALT SECONDS ...  positions in degrees and metres at the
//                             seconds since it was plugged in, in between
//                             moving in a straight line
//   circle LAT LON RADIUS PERIOD  a round of RADIUS metres about the point
//                             every PERIOD seconds
//   altitude M                altitude above the ellipsoid without a track
//   height M                  height of the ellipsoid above mean sea level
//   fix-period SECONDS        the time between two PVT records (1; 0.1 to
//                             3600), so that a run can ask more often than
//                             the receiver has a new fix
//   fault nak ID              packets of that ID answered by a NAK only
//   fault pvt-114 N           N packets 114 after command 49
//   fault silent-after N      nothing sent after N packets
//   fault split MS            every frame sent in two parts, MS apart
//   fault stop-transfer N     the Nth transfer of stored data asked for (from
//                             1, the program's check for stored data among
//                             them) sends its record count and nothing more
//
// An NMEA talker (4800 baud) takes set-up lines of its own after its port
// line; it wakes on a carriage return and then sends its position once a
// second and its route once.
//   port NAME nmea            a simulated NMEA talker on the port
//   position LAT LON          a fixed position in degrees (47 8)
//   altitude M                its altitude (400)
//   track LAT LON ALT SECONDS ...  as for a Garmin receiver
//   route NAME                the route's identifier (1)
//   routepoint ID LAT LON     a waypoint of the route, in the route's order
//   route-tag TAG             GPRTE (the default), GPR00 or GPROO
//   route-messages N          the route's identifiers spread over N sentences
//   order ITEM ...            what is sent of the route, in order: R the next
//                             route sentence, a number the waypoint of that
//                             index (0 the first); without it the route
//                             sentences, then the waypoints
//   fault lost-linefeed N     the Nth sentence sent loses its line feed
//   fault lowercase           hemisphere letters in lower case
//   fault silent-after S      nothing sent from S seconds after the wake-up
//   fault no-gga              no "$GPGGA" sentences
//   fault surplus-waypoints N N waypoints more, sent before the route
//
// A simulated Garmin receiver on USB takes the same set-up lines after its
// own line, and three faults of its own; it is listed by the simulated
// Garmin USB driver that the simulation puts in that seam, synchronised with
// the file as the serial ports are.
//   garminusb NAME            a simulated Garmin receiver on USB ("GarminUSB0")
//   fault no-session          the session start goes unanswered
//   fault usb-short ID        packets of that ID announce 8 bytes more than
//                             they carry
//   fault usb-long ID         packets of that ID carry 300 data bytes
//
// Stored data of a Garmin receiver, serial or USB (names one word, in the
// order given):
//   stored-waypoint NAME LAT LON ALT  a stored waypoint, degrees and metres
//   stored-route NAME          a stored route; its points follow
//   stored-routepoint NAME LAT LON ALT  a waypoint of the last route
//   stored-track NAME          a stored track; its points follow
//   stored-trackpoint LAT LON ALT [SECONDS]  a point of the last track,
//                             timed in seconds since 1989-12-31 00:00:00
//                             UTC, or untimed without them
//
// A line that does not read so is reported on standard error and left out.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/Serial/SimulatedGarminReceiver.h"
#include "platform/Serial/SimulatedNMEATalker.h"
#include "platform/Serial/SimulatedGarminUSBDriver.h"
#include "platform/Serial/SimulatedSerialDriver.h"
#include "platform/shared/SimulationFile.h"

class SerialSimulation : public SimulatedSerialDriver
{
public:
    explicit SerialSimulation(const std::string& deviceFile);

    std::vector<std::string> ListPorts() override;
    int32_t Read(void* handle, uint8_t* buffer, int32_t capacity) override;
    int32_t Write(void* handle, const uint8_t* bytes, int32_t count) override;
    int32_t BytesAvailable(void* handle) override;
    int32_t ClearIO(void* handle) override;

    // Whether the lines of a port are an NMEA talker's; its settings.
    static bool IsNMEAPort(const std::string& lines);
    static SimulatedNMEATalker::Settings ReadNMEASettings(const std::string& lines);
    // The ports of the text by name, with the text of their lines; the
    // errors, one a line, into errors when given.
    static std::map<std::string, std::pair<std::string, SimulatedGarminReceiver::Settings>>
    ReadDeviceFile(const std::string& content, std::string* errors);

    SimulatedGarminUSBDriver& GarminUSB() { return fUSB; }

private:
    // The Garmin USB driver of the file's "garminusb" receivers.
    class USBDriver : public SimulatedGarminUSBDriver
    {
    public:
        explicit USBDriver(SerialSimulation* owner) : fOwner(owner) {}
        std::vector<std::string> ListDevices() override;
        int32_t ReadInterrupt(void* handle, uint8_t* buffer, int32_t capacity) override;

    private:
        SerialSimulation* const fOwner;
    };
    static bool IsGarminUSBLine(const std::string& lines);
    void Sync();

    const std::string fDeviceFile;
    std::mutex fSyncMutex;
    SimulationFile fFile;
    std::map<std::string, std::string> fLines;   // by port name
    USBDriver fUSB;
};

// The simulation when SERIAL_SIMULATION_DEVICES names a file, else null.
std::unique_ptr<SerialSimulation> StartSerialSimulation();
