/*
 * Drives an application object through construction and teardown and checks the order of the
 * steps, the objects alive at them and the state they leave behind. Make() builds the object and
 * Destroy() ends it, while a step hook reports the name of each step as it is passed. The handheld
 * library is a simulation whose counts and forced failures outlive a single test, so the fixture
 * resets it before and after. The later tests cover the free accessors, with and without the
 * objects behind them, and the reading of a document element into the existing document.
 */
#include "tests/appbrain/AppBrainTestSupport.h"

#include <fstream>
#include <new>
#include <sstream>

#include "core/data/GDataWorld.h"
#include "core/objects/GFileIO.h"
#include "core/collection/GMBLBrain.h"
#include "core/app/GMainWindow.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/dialogs/GReplayWindow.h"
#include "core/sources/GSourceServer.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GTemporaryObjects.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "platform/MERNIO/MERNIO.h"
#include "platform/MERNIO/MERNIOSimulation.h"

namespace
{
// The owned singletons alive at a step: coordinator 4, document 5, data
// world 6, main-window object 7, source server 13, temporary objects 14.
std::string Alive()
{
    std::string ids;
    // The IDs are tried in ascending order, so the text does not depend on which object was made
    // first: with 13 and 5 alive it is "5,13", and with none it is empty.
    for (uint32_t id : {4u, 5u, 6u, 7u, 13u, 14u})
        if (FindObjectByID(id) != nullptr)
            ids += (ids.empty() ? "" : ",") + std::to_string(id);
    return ids;
}

class Startup : public AppBrainTest
{
protected:
    Startup() { MERNIOSim_Reset(); }
    ~Startup() override
    {
        // The hook goes first because Destroy() passes through steps too, and a hook may still
        // refer to a local of the finished test. The simulation is reset last, so that the library
        // is closed against the state it was opened in.
        SetAppBrainStepHook(nullptr);
        Destroy();
        MERNIOSim_Reset();
    }

    void RecordSteps(bool withState)
    {
        // An entry reads "document [5,6,7,13,14] app". The " app" part appears only while
        // GetAppBrain() answers an object, so the lists also show when the singleton is set and
        // cleared.
        SetAppBrainStepHook([this, withState](const char* step) {
            std::string entry = step;
            if (withState)
                entry += std::string(" [") + Alive() + "]" + (GetAppBrain() != nullptr ? " app" : "");
            steps.push_back(entry);
        });
    }
    std::vector<std::string> steps;
};

TEST_F(Startup, StepsRunInOrderAndEachFindsWhatCameBefore)
{
    // The hook must be in place before Make(), or the early steps pass unrecorded. The singleton
    // is set before the owned objects exist, and the coordinator, ID 4, is the last of them to
    // appear, so the IDs do not give the order of creation.
    RecordSteps(true);
    Make();
    const std::vector<std::string> expected = {
        "singleton [] app",
        "memory reserve [] app",
        "preferences [] app",
        "tag table [] app",
        "preferences loaded [] app",
        "standard colors [] app",
        "data world [6] app",
        "main-window object [6,7] app",
        "source server [6,7,13] app",
        "temporary objects [6,7,13,14] app",
        "drawing conversions [6,7,13,14] app",
        "document [5,6,7,13,14] app",
        "ready [5,6,7,13,14] app",
        "coordinator [4,5,6,7,13,14] app",
        "coordinator initialized [4,5,6,7,13,14] app",
        "motion detectors counted [4,5,6,7,13,14] app",
        "auto-save timer [4,5,6,7,13,14] app",
        "auto-ID file timer [4,5,6,7,13,14] app",
        "handheld library [4,5,6,7,13,14] app",
        "trace threshold [4,5,6,7,13,14] app",
        "device-list callback [4,5,6,7,13,14] app",
        "broadcasting [4,5,6,7,13,14] app",
    };
    EXPECT_EQ(steps, expected);
}

TEST_F(Startup, TeardownDeletesInOrderThenClosesTheLibraryAndTheQueue)
{
    Make();
    // Set after Make(), so that only the teardown is recorded. No entry ends in " app": the
    // singleton is cleared first, and code that runs while the owned objects are deleted finds
    // GetAppBrain() null. The order is not the reverse of creation, since the data world goes
    // before the document.
    RecordSteps(true);
    Destroy();
    const std::vector<std::string> expected = {
        "singleton cleared [4,5,6,7,13,14]",
        "coordinator deleted [5,6,7,13,14]",
        "data world deleted [5,7,13,14]",
        "main-window object deleted [5,13,14]",
        "document deleted [13,14]",
        "source server deleted [14]",
        "temporary objects deleted []",
        "preferences deleted []",
        "temporary folder emptied []",
        "device-list callback removed []",
        "handheld library closed []",
        "pending messages deleted []",
    };
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(MERNIOSim_GetOpenLibraryCount(), 0);
    EXPECT_EQ(MERNIOSim_GetRegisteredCallbackCount(), 0);
    EXPECT_EQ(GetMERNIOLibraryHandle(), nullptr);
    EXPECT_EQ(GetPendingMessageCount(), 0u);
    // ID 2 is the application object itself.
    EXPECT_EQ(FindObjectByID(2), nullptr);
}

TEST_F(Startup, TheBuiltObjectHoldsItsModelReadyAndSilentUntilTheEnd)
{
    // -1 tells a step that never came from a count of 0 seen during it.
    int countDuringLastSteps = -1;
    SetAppBrainStepHook([&](const char* step) {
        // This is the step just before "broadcasting", so the count is still 0 here and has become
        // 1 when Make() returns.
        if (std::string(step) == "device-list callback")
            countDuringLastSteps = GetAppBrain()->GetBroadcastEnableCount();
    });
    GApplicationBrain* brain = Make();
    EXPECT_EQ(countDuringLastSteps, 0);
    EXPECT_EQ(brain->GetBroadcastEnableCount(), 1);
    EXPECT_EQ(brain->GetID(), 2u);
    EXPECT_TRUE(brain->IsReady());
    EXPECT_NE(brain->GetMemoryReserve(), nullptr);

    GDocument* document = brain->GetDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetPageCount(), 1u);
    EXPECT_EQ(brain->GetActivePage(), document->GetPageAt(0));
    EXPECT_FALSE(document->Modified);
    ASSERT_NE(brain->GetMainWindowObject(), nullptr);
    EXPECT_EQ(brain->GetReplayWindow(), brain->GetMainWindowObject()->GetReplayWindow());
    EXPECT_EQ(brain->GetDataBrowser(), brain->GetMainWindowObject()->GetDataBrowser());
    // The two comparisons above would also hold if both sides were null, so the pointers are
    // checked on their own.
    EXPECT_NE(brain->GetReplayWindow(), nullptr);
    EXPECT_NE(brain->GetDataBrowser(), nullptr);
    EXPECT_EQ(brain->GetMBLBrain()->GetParent(), brain);
    EXPECT_EQ(brain->GetDataWorld()->GetParent(), brain);

    // The recovery check waits in the queue; the auto-save timer is set, not started.
    EXPECT_TRUE(IsMessagePending(kMsgCheckRecoveryFile));
    EXPECT_EQ(brain->GetAutoSaveTimer().GetInterval(), 60000);
    EXPECT_EQ(brain->GetAutoSaveTimer().GetMessage(), kMsgAutoSaveTimer);
    EXPECT_EQ(brain->GetAutoSaveTimer().GetTarget(), brain);
    EXPECT_FALSE(brain->GetAutoSaveTimer().IsRunning());
    EXPECT_EQ(brain->GetLastAutoSaveTime(), 0);
    EXPECT_EQ(brain->GetAutoSaveFile().GetPath(),
              OSGetTempFolder() + GetStringByKey(L"IDSX_QK_AUTOSAVE_FILE_NAME"));
    EXPECT_TRUE(brain->GetAutoSaveFile().IsStationery());
    // The auto-ID file check is pending and runs once.
    GMessageTimer* autoID = brain->GetMBLBrain()->GetAutoIDFileTimer();
    ASSERT_NE(autoID, nullptr);
    EXPECT_TRUE(autoID->IsRunning());
    EXPECT_EQ(autoID->GetInterval(), 5000);
    // The message is delivered by hand instead of waiting for the interval. The getter answers
    // null once it is handled, so autoID must be treated as gone from here on.
    brain->GetMBLBrain()->Message(kMsgAutoIDFileTimer, nullptr);
    EXPECT_EQ(brain->GetMBLBrain()->GetAutoIDFileTimer(), nullptr);
    DeleteAllPendingMessages();
}

TEST_F(Startup, TheHandheldLibraryStartsWithTheThresholdOfTheSetting)
{
    struct Case
    {
        const wchar_t* severity;
        int32_t threshold;   // 0: not set, the library keeps its own
    };
    // The setting is matched exactly: "Low" with its capital and "high " with its trailing space
    // set no threshold, just like an unknown word.
    const Case cases[] = {{L"lowest", 1}, {L"low", 10}, {L"medium", 50}, {L"high", 100},
                          {L"Low", 0},    {L"", 0},     {L"high ", 0},  {L"verbose", 0}};
    for (const Case& c : cases)
    {
        // The counts are checked as exact numbers for one start, so what the previous case left
        // must go first. The setting has to exist before Make(), which reads it.
        MERNIOSim_Reset();
        ScopedStrings setting("IDSX_MERNIO_TRACE_SEVERITY \"" + ConvertWideToUTF8(c.severity) + "\"\n");
        Make();
        EXPECT_EQ(MERNIOSim_GetOpenLibraryCount(), 1) << c.severity;
        EXPECT_NE(GetMERNIOLibraryHandle(), nullptr);
        EXPECT_EQ(MERNIOSim_GetDebugTraceThresholdCallCount(), c.threshold == 0 ? 0 : 1) << c.severity;
        // With no threshold set the simulation reports 50, the same as for "medium"; only the call
        // count above tells the two apart.
        EXPECT_EQ(MERNIOSim_GetDebugTraceThreshold(), c.threshold == 0 ? 50 : c.threshold) << c.severity;
        EXPECT_EQ(MERNIOSim_GetRegisteredCallbackCount(), 1) << c.severity;
        EXPECT_EQ(MERNIOSim_NotifyDeviceListChange(MERNIO_DEVICE_ARRIVED, "handheld"), 1);
        Destroy();
    }
}

TEST_F(Startup, AFailedRegistrationIsTracedAndStartUpGoesOn)
{
    // The failure has to be arranged before Make(), because the registration happens inside it.
    MERNIOSim_SetRegisterCallbackFails(1);
    TraceCapture trace;
    GApplicationBrain* brain = Make();
    EXPECT_NE(trace.Text().find(L"device-list notifications could not be registered"), cppstring::npos)
        << trace.Text();
    EXPECT_EQ(MERNIOSim_GetRegisteredCallbackCount(), 0);
    // Broadcasting is enabled in the last step, so a count of 1 shows that start-up ran to its end
    // despite the failure.
    EXPECT_EQ(brain->GetBroadcastEnableCount(), 1);
    Destroy();
    EXPECT_EQ(MERNIOSim_GetOpenLibraryCount(), 0);
}

TEST_F(Startup, ALibraryThatDoesNotStartIsTracedAndLeftAlone)
{
    MERNIOSim_SetInitFails(1);
    TraceCapture trace;
    Make();
    EXPECT_EQ(GetMERNIOLibraryHandle(), nullptr);
    EXPECT_NE(trace.Text().find(L"library did not start"), cppstring::npos) << trace.Text();
    // Without a handle there is no library to set a threshold on, so that call is skipped.
    EXPECT_EQ(MERNIOSim_GetDebugTraceThresholdCallCount(), 0);
    Destroy();
    EXPECT_EQ(MERNIOSim_GetOpenLibraryCount(), 0);
}

TEST_F(Startup, TheEndLeavesWhatThisProcessDidNotMakeInTheTemporaryFolder)
{
    Make();
    const std::string temp = fTop.TempPath();
    // These files are written straight to disk, without the application object, so it has no
    // record of having made them. The teardown must go by such a record and not by what it finds
    // in the folder.
    std::filesystem::create_directories(temp + "sub/deeper");
    std::ofstream(temp + "sub/deeper/file.bin") << "x";
    std::ofstream(temp + "recovery.cmbl") << "y";
    Destroy();
    EXPECT_TRUE(std::filesystem::is_directory(temp));
    EXPECT_TRUE(std::filesystem::exists(temp + "sub/deeper/file.bin"));
    EXPECT_TRUE(std::filesystem::exists(temp + "recovery.cmbl"));
}

TEST_F(Startup, TheFreeAccessorsAnswerNullWithoutTheApplicationObject)
{
    // This test depends on Make() not having been called.
    ASSERT_EQ(GetAppBrain(), nullptr);
    EXPECT_EQ(GetCurrentPage(false), nullptr);
    EXPECT_EQ(GetMBLBrain(false), nullptr);
    EXPECT_EQ(MessageToAppBrain(kMsgDebugDump, nullptr), -1);
    EXPECT_EQ(GetApplicationName(), L"Kelmora");

    // Passing true makes the object a requirement, so its absence ends the program instead of
    // giving null. The last two accessors take no such argument and have no null answer.
    EXPECT_TRUE(EndsTheProgram([] { GetCurrentPage(true); }));
    EXPECT_TRUE(EndsTheProgram([] { GetMBLBrain(true); }));
    EXPECT_TRUE(EndsTheProgram([] { GetAppPrefs(); }));
    EXPECT_TRUE(EndsTheProgram([] { GetRequiredAccessToDataWorld(); }));
}

TEST_F(Startup, TheRequiredAccessorsAssertAMissingObject)
{
    GApplicationBrain* brain = Make();
    EXPECT_EQ(GetCurrentPage(true), brain->GetActivePage());
    EXPECT_EQ(GetMBLBrain(true), brain->GetMBLBrain());
    brain->SetOwnedObjectForTesting(kStdTypeMBLBrain, nullptr);
    // A document built with false has no active page here, so GetCurrentPage() fails although a
    // document exists.
    brain->SetOwnedObjectForTesting(kStdTypeDocument, new GDocument(brain, false));
    EXPECT_EQ(GetCurrentPage(false), nullptr);
    EXPECT_EQ(GetMBLBrain(false), nullptr);
    EXPECT_TRUE(EndsTheProgram([] { GetCurrentPage(true); }));
    EXPECT_TRUE(EndsTheProgram([] { GetMBLBrain(true); }));
    // Both accessors go through the main-window object and must answer null when it is missing.
    brain->SetOwnedObjectForTesting(kStdTypeMainWindow, nullptr);
    EXPECT_EQ(brain->GetReplayWindow(), nullptr);
    EXPECT_EQ(brain->GetDataBrowser(), nullptr);
}

TEST_F(Startup, ADocumentElementIsReadByTheExistingDocument)
{
    GApplicationBrain* brain = Make();
    GDocument* document = brain->GetDocument();
    std::wistringstream text(L"<Document>\n</Document>\n");
    GFileIO reader(&text, 0, L"test");
    // GetNextTag() takes the opening tag from the reader; ProcessTag() then goes on from there
    // with the rest of the element.
    const int tag = reader.GetNextTag();
    ASSERT_EQ(tag, int(kTagDocument));
    EXPECT_TRUE(brain->ProcessTag(&reader, tag));
    EXPECT_EQ(brain->GetDocument(), document) << "the document object is kept";
    EXPECT_EQ(FindObjectByID(5), document);
    EXPECT_EQ(brain->GetBroadcastEnableCount(), 1) << "restored after the read";

    // ProcessTag() reads into the document that is there and does not make one, so a missing
    // document ends the program.
    brain->SetOwnedObjectForTesting(kStdTypeDocument, nullptr);
    std::wistringstream again(L"<Document>\n</Document>\n");
    GFileIO second(&again, 0, L"test");
    EXPECT_TRUE(EndsTheProgram([&] { brain->ProcessTag(&second, second.GetNextTag()); }));
}
}   // namespace
