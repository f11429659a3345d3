// Fixtures of the document tests: an application object whose document,
// main-window object and coordinator are this suite's own, recording what
// they are sent, and simple page objects.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/dialogs/GDialogs.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLBrain.h"
#include "core/app/GMainWindow.h"
#include "core/objects/GMessages.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/pageobjects/GUIObject.h"
#include "core/sources/GSourceServer.h"
#include "core/objects/GMessenger.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/ScriptedDeviceSupport.h"

// A main-window object that records every message it receives.
class RecordingMainWindow : public GMainWindow
{
public:
    explicit RecordingMainWindow(GStdObject* parent) : GMainWindow(parent) {}
    int Message(int message, void* data) override
    {
        messages.push_back(message);
        return GMainWindow::Message(message, data);
    }
    size_t Count(int message) const { return size_t(std::count(messages.begin(), messages.end(), message)); }
    std::vector<int> messages;
};

// A coordinator that records what it is sent; it answers the parameter-use
// question for the names listed in usedParameters and refuses closing when
// asked to.
class RecordingCoordinator : public GMBLBrain
{
public:
    explicit RecordingCoordinator(GStdObject* parent) : GMBLBrain(parent) {}
    int Message(int message, void* data) override
    {
        messages.push_back(message);
        if (message == kMsgUserParameterInUse && data != nullptr)
        {
            auto* use = static_cast<GUserParameterUse*>(data);
            if (std::find(usedParameters.begin(), usedParameters.end(), use->name) != usedParameters.end())
                use->used = true;
        }
        if (message == kMsgUserParametersReindexed && data != nullptr)
            reindexed.push_back(*static_cast<const std::vector<int32_t>*>(data));
        if (message == kMsgUserParametersChanged && data != nullptr)
            parametersBefore.push_back(*static_cast<const std::vector<GUserParameter>*>(data));
        if (message == kMsgDocumentSettingsApplied && data != nullptr)
            settingsBefore.push_back(*static_cast<const SFileSettingsDlgOptions*>(data));
        if (message == kMsgMayCloseDocument && data != nullptr && refuseClosing)
            *static_cast<bool*>(data) = true;
        return GMBLBrain::Message(message, data);
    }
    size_t Count(int message) const { return size_t(std::count(messages.begin(), messages.end(), message)); }
    // The received messages that are among the wanted ones, in order.
    std::vector<int> Among(const std::vector<int>& wanted) const
    {
        std::vector<int> found;
        for (int message : messages)
            if (std::find(wanted.begin(), wanted.end(), message) != wanted.end())
                found.push_back(message);
        return found;
    }

    std::vector<int> messages;
    std::vector<cppstring> usedParameters;
    std::vector<std::vector<int32_t>> reindexed;
    std::vector<std::vector<GUserParameter>> parametersBefore;
    std::vector<SFileSettingsDlgOptions> settingsBefore;
    bool refuseClosing = false;
};

// A scripted source of the source server, connected by the coordinator,
// whose live readouts run; it counts how often its outputs were turned off,
// as the coordinator does when it shuts the sources down.
class ShutDownWatch
{
public:
    explicit ShutDownWatch(GApplicationBrain* brain) : fBrain(brain)
    {
        GSourceServer* server = brain->GetSourceServer();
        fSource = new OutputsSource(server);
        server->AddSource(fSource);
        auto* device = new ScriptedDevice(GPortRef(2, L"/dev/scripted", L"Scripted", 2295, 1));
        fSource->SetDevice(device);
        fSource->SetPortRef(device->GetPortRef());
        EXPECT_EQ(0, brain->GetMBLBrain()->ConnectMBLSource(fSource->GetID()));
        fSource->MBLCreateCollectHandler();
        Reset();
    }
    ~ShutDownWatch()
    {
        // A source is deleted only once its worker stopped.
        fSource->MBLStopLiveReadouts();
        fBrain->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
    }
    ShutDownWatch(const ShutDownWatch&) = delete;
    ShutDownWatch& operator=(const ShutDownWatch&) = delete;

    // The sources were shut down so often: both outputs went off.
    int ShutDowns() const { return std::min(fSource->analogOff, fSource->digitalOff); }
    GMBLSource* Source() const { return fSource; }
    bool LiveReadoutsRunning() const { return fSource->AreLiveReadoutsRunning(); }
    // No shut-down so far, and the live readouts run.
    void Reset()
    {
        fSource->analogOff = fSource->digitalOff = 0;
        fSource->MBLStartLiveReadouts();
        EXPECT_TRUE(fSource->AreLiveReadoutsRunning());
    }

private:
    class OutputsSource : public ScriptedSource
    {
    public:
        explicit OutputsSource(GStdObject* parent) : ScriptedSource(kStdTypeSourceMBLTessora, parent) {}
        void TurnOffAnalogOutput() override { ++analogOff; }
        void TurnOffDigitalOutputs() override { ++digitalOff; }
        int analogOff = 0;
        int digitalOff = 0;
    };

    GApplicationBrain* fBrain;
    OutputsSource* fSource = nullptr;
};

// A page object with bounds that records the messages it receives.
class TestPageObject : public GUIObject
{
public:
    TestPageObject(GStdObject* page, const GRealRect& bounds, int type = kStdTypePageRectangle)
        : GUIObject(type, page)
    {
        SetXBounds(bounds);
    }
    int Message(int message, void* data) override
    {
        messages.push_back(message);
        return GUIObject::Message(message, data);
    }
    std::vector<int> messages;
};

class DocumentTest : public ::testing::Test
{
protected:
    DocumentTest()
    {
        GApplicationBrain* brain = fBrain.Get();
        fMainWindow = new RecordingMainWindow(brain);
        brain->SetOwnedObjectForTesting(kStdTypeMainWindow, fMainWindow);
        fCoordinator = new RecordingCoordinator(brain);
        brain->SetOwnedObjectForTesting(kStdTypeMBLBrain, fCoordinator);
        fDocument = new GDocument(brain, true);
        brain->SetOwnedObjectForTesting(kStdTypeDocument, fDocument);
    }
    ~DocumentTest() override
    {
        SetAddNewPageDialogEditor(nullptr);
        SetFileSettingsDialogEditor(nullptr);
        SetUseRadians(true);
    }

    // Appends pages until the document has count of them; the first stays current.
    void MakePages(uint32_t count)
    {
        while (fDocument->GetPageCount() < count)
        {
            GPage* page = CreateDocumentPage(fDocument);
            fDocument->AppendChild(page);
        }
    }
    TestPageObject* AddObject(GPage* page, const GRealRect& bounds, int type = kStdTypePageRectangle)
    {
        auto* object = new TestPageObject(page, bounds, type);
        page->AppendChild(object);
        return object;
    }
    std::vector<uint32_t> PageIDs() const
    {
        std::vector<uint32_t> ids;
        for (uint32_t i = 0; i < fDocument->GetPageCount(); ++i)
            ids.push_back(fDocument->GetPageAt(i)->GetID());
        return ids;
    }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    RecordingMainWindow* fMainWindow = nullptr;
    RecordingCoordinator* fCoordinator = nullptr;
    GDocument* fDocument = nullptr;
};
