// The simulated interface boxes of a separately started program.  When the
// environment variable BULKPIPE_SIMULATION_DEVICES names a device file (its
// form is in SimulatedInterfaceBox.h), StartBulkPipeSimulation puts a
// simulated driver in the bulk-pipe driver seam and points the bulk-pipe
// device list at a private sysfs-like folder in the temporary folder that
// lists one node per box of the file (USB IDs 08f7 and 0001).  Each reading
// of the device list reads the file again when it changed and rebuilds the
// folder: new boxes are plugged in, boxes gone from the file unplugged.
// Without the variable nothing of it runs.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/BulkPipe/SimulatedBulkPipeDriver.h"
#include "platform/BulkPipe/SimulatedInterfaceBox.h"
#include "platform/shared/SimulationFile.h"

class BulkPipeSimulation : public SimulatedBulkPipeDriver
{
public:
    // Makes the folder and reads the file; the destructor removes the folder
    // and puts the former device list and driver back.
    explicit BulkPipeSimulation(const std::string& deviceFile);
    ~BulkPipeSimulation() override;

    // The folder the device list reads (empty when it could not be made).
    std::string ClassFolder() const;
    // The box of the node, or null; valid until the next reading of the file.
    SimulatedInterfaceBox* Box(const std::string& nodePath);

    DIR* OpenDirectory(const char* path) override;

private:
    void Sync();
    void RebuildFolder();

    const std::string fDeviceFile;
    std::string fRoot;   // made with mkdtemp
    mutable std::mutex fSyncMutex;
    SimulationFile fFile;
    std::map<std::string, std::string> fSetupTexts;   // by node path
    std::map<std::string, std::unique_ptr<SimulatedInterfaceBox>> fBoxes;
    // The memory of each box taken out, by node path, until it is put back.
    std::map<std::string, SimulatedInterfaceBox::Memory> fMemories;
};

// The simulation when BULKPIPE_SIMULATION_DEVICES names a file, else null
// (and every bulk-pipe call stays the system's).  Kept until the program
// ends.
std::unique_ptr<BulkPipeSimulation> StartBulkPipeSimulation();
// Removes the folders of the simulations alive now, for a process that ends
// without running its exit handlers (ended by a signal).
void RemoveBulkPipeSimulationFolders();
