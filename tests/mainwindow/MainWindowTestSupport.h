// Fixtures of the main-window suites: tool windows and interface windows
// that note what they are sent, device sources in the source server, and
// sensors of the coordinator.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/appbrain/AppBrainTestSupport.h"
#include "core/dialogs/GDataBrowser.h"
#include "core/app/GMainWindow.h"
#include "core/collection/GMBLBrain.h"
#include "core/sensors/GMBLSensor.h"
#include "core/collection/GMBLSource.h"
#include "tests/support/ScriptedDeviceSupport.h"
#include "core/windows/GMBLInterface.h"
#include "core/windows/GMBLTessoraInterface.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "core/handheld/GMBLBrevantaSource.h"
#include "core/dialogs/GReplayWindow.h"
#include "core/sources/GSourceServer.h"

// A tool window that notes each message and answers `answer`.
template <class Window> class NotingToolWindow : public Window
{
public:
    explicit NotingToolWindow(GStdObject* mainWindow) : Window(mainWindow) {}
    int Message(int message, void*) override
    {
        NoteDelivery(this, message);
        return answer;
    }
    int answer = 0;
};
typedef NotingToolWindow<GDataBrowser> NotingDataBrowser;
typedef NotingToolWindow<GReplayWindow> NotingReplayWindow;

// An interface window with a plain tool window, of any source, that notes
// the messages outside the utility-window ones and answers `answer` for
// them.
class NotingInterface : public GMBLInterface
{
public:
    NotingInterface(GStdObject* mainWindow, uint32_t sourceID) : GMBLInterface(mainWindow, sourceID)
    {
        OSInitialize();
    }
    int Message(int message, void* data) override
    {
        NoteDelivery(this, message);
        const int base = GMBLInterface::Message(message, data);
        return answer != 0 ? answer : base;
    }
    int answer = 0;
};

// A device source of the type in the application's source server; the
// interface box's and the handheld's are ones without their device, as a
// document's: their own windows refresh only a source of their kind.
inline GMBLSource* AddDeviceSource(int type)
{
    GSourceServer* server = GetAppBrain()->GetSourceServer();
    GMBLSource* source = nullptr;
    if (type == kStdTypeSourceMBLTessora)
        source = new GMBLTessoraSource(server);
    else if (type == kStdTypeSourceMBLBrevanta)
        source = new GMBLBrevantaSource(server);
    else
        source = new PlainDeviceSource(type, server);
    server->AddSource(source);
    return source;
}

// A sensor known to the coordinator whose family and kind have that name.
inline GMBLSensor* AddSensor(const cppstring& family)
{
    auto* sensor = new GMBLSensor();
    sensor->sensorRecord.SensorFamily = family;
    sensor->sensorRecord.IDName = family;
    GetAppBrain()->GetMBLBrain()->InsertSensor(sensor);
    return sensor;
}

inline GIntRect SizedRect(int32_t left, int32_t top, int32_t width, int32_t height)
{
    return GIntRect(left, top, left + width, top + height);
}

inline std::ostream& operator<<(std::ostream& out, const GIntRect& r)
{
    return out << "(l " << r.left << ", t " << r.top << ", r " << r.right << ", b " << r.bottom << ")";
}
