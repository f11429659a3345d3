// Fixtures of the device-source suites: an application object with a
// document, a scripted source in the source server, the sleeps asked for,
// and the log file's lines.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GTrace.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/objects/GTLXStream.h"
#include "core/sources/GSourceServer.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/ScriptedDeviceSupport.h"

class DeviceSourceTest : public ::testing::Test
{
protected:
    DeviceSourceTest()
    {
        fDocument = new GDocument(fBrain.Get(), false);
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeDocument, fDocument);
        SetSleepHook([this](int milliseconds) { sleeps.push_back(milliseconds); });
    }
    ~DeviceSourceTest() override
    {
        SetSleepHook(nullptr);
        CloseLogFile();
        ClearPendingMessages();
        DeleteAllPendingMessages();
        Server()->DeleteAllSources();
    }

    GSourceServer* Server() const { return fBrain.Get()->GetSourceServer(); }
    GMBLBrain* Coordinator() const { return fBrain.Get()->GetMBLBrain(); }
    GDocument* Document() const { return fDocument; }

    // A scripted source made by the server as the coordinator makes one.
    ScriptedSource* NewSource(int type = kStdTypeSourceMBLTessora)
    {
        const uint32_t id = Server()->NewMBLSource(type, nullptr);
        auto* source = dynamic_cast<ScriptedSource*>(FindObjectByID(id));
        EXPECT_NE(source, nullptr);
        return source;
    }
    // The same with an open scripted device on a USB port.
    ScriptedSource* NewConnectedSource(ScriptedDevice** deviceOut = nullptr, int type = kStdTypeSourceMBLTessora)
    {
        ScriptedSource* source = NewSource(type);
        auto* device = new ScriptedDevice(GPortRef(2, L"/dev/scripted", L"Scripted", 2295, 1), &clock);
        EXPECT_EQ(source->AttachDevice(device), 0);
        if (deviceOut != nullptr)
            *deviceOut = device;
        return source;
    }

    // The 266 records queued, by the ID they carry.
    static std::vector<uint32_t> PostedFailures()
    {
        std::vector<uint32_t> ids;
        for (const GMessenger& record : CopyPendingMessages())
            if (record.Message == kMsgTroubleCommunicating)
                ids.push_back(record.Data != nullptr ? *static_cast<uint32_t*>(record.Data) : 0);
        return ids;
    }

    // Opens a log file in a folder of the test.
    void OpenLog()
    {
        fLogPath = fLogFolder.Path() + "log.txt";
        auto* log = new GTLXStream();
        ASSERT_TRUE(log->fBuffer.Open(Wide(fLogPath).c_str(), std::ios_base::out));
        SetLogStream(log);
        ASSERT_TRUE(IsLogFileOpen());
    }
    // What was logged so far (closes the log).
    std::string LoggedText()
    {
        CloseLogFile();
        std::ifstream in(fLogPath, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    GDocument* fDocument = nullptr;
    ScopedScriptedSourceClass fInterfaceBox{kStdTypeSourceMBLTessora, kTagMBLTessoraSource};
    ScopedScriptedSourceClass fBalance{kStdTypeSourceMBLOhausScoutPro, kTagMBLOhausScoutProSource};
    ScriptedClock clock;
    std::vector<int> sleeps;
    TempFolder fLogFolder;
    std::string fLogPath;
};
