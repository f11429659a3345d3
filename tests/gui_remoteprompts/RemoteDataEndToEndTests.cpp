// A motion detector holding a logged run is plugged in: the coordinator's
// automatic set-up asks in the real prompts, worked as the person works
// them, and the answers reach the simulated device and the document.
#include "tests/gui_remoteprompts/RemotePromptsSupport.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GCollectionRecord.h"
#include "core/devices/DeviceSourceClasses.h"
#include "core/devices/GMBLPellquinSource.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GRemoteDataDetectedDlg.h"
#include "core/dialogs/GRemoteRetrieveDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "gui/dialogs/LXRemoteDataDetectedDlg.h"
#include "gui/dialogs/LXRemoteRetrieveDlg.h"
#include "gui/shell/LXUSBPolling.h"
#include "tests/coordinator/CoordinatorTestSupport.h"
#include "tests/support/LoggedDataSources.h"
#include "tests/support/PluggedDeviceSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/usb/DravioTestClock.h"
#include "tests/usb/PellquinSourceTestSupport.h"
#include "tests/usb/USBTestSupport.h"
#include "tests/usb/WendleTestSupport.h"

namespace
{
using namespace pellquin_source;
using Detected = GRemoteDataDetectedDlg;
using Retrieve = GRemoteRetrieveDlg;

// Expected texts are looked up by key, so the comparisons follow the string table instead of
// repeating its wording.
cppstring RemoteEndToEndText(const wchar_t* key) { return GetStringByKey(key); }

// What the person saw in the two prompts.
struct SeenPrompts
{
    // Filled in by the scripts that AnswerPrompts sets. A test with several cases assigns a fresh
    // SeenPrompts before each one, so that the counts start from 0 again.
    int detected = 0;
    int retrieve = 0;
    std::string detail;
    bool cancelOffered = false;
    int detectedHeight = 0;
    std::string makeAvailableText;
    bool makeAvailableShown = false, disableSensorsShown = false, openFileShown = false;
    bool currentFileActive = false;
};

// A test first plugs the detector in, then sets the answers with AnswerPrompts, and only then
// calls ScanAndRunTheSetUp: the prompts come up during that call, so answers set after it would be
// too late.
class RemotePromptsEndToEnd : public PellquinSources
{
protected:
    // Both the number of points stored in the detector and the number of cells expected in the
    // retrieved column.
    static constexpr uint32_t kLoggedPoints = 12;

    // Undo steps from building the fixture are dropped, so that the step a test finds later is the
    // one the retrieval made.
    RemotePromptsEndToEnd() { fBrain.Get()->ClearUndoHistory(); }

    // The detector is plugged in with a logged run while the program runs.
    void PlugDetectorWithRun()
    {
        StartUp();
        PlugDetector();
        std::vector<double> distances;
        // The distances rise evenly, from 0.6 at point 0 to 0.82 at point 11.
        for (uint32_t i = 0; i < kLoggedPoints; ++i)
            distances.push_back(0.6 + 0.02 * i);
        ASSERT_EQ(DravioSim_SetStoredRun(kVendor, kDetector, kDetectorPath, 0.05, distances.data(), kLoggedPoints),
                  0);
        // Messages left from starting up and plugging in are thrown away, so the set-up that runs
        // later is the one posted by the scan in ScanAndRunTheSetUp.
        DeleteAllPendingMessages();
    }
    // The USB scan notices the detector and the set-up it posts runs.
    void ScanAndRunTheSetUp()
    {
        // The poll only notices the change and posts the set-up; the prompts are shown and
        // answered while the messages are delivered on the next line.
        EXPECT_TRUE(PollForUSBDevices());
        DeliverAllPendingMessages();
        // The readouts are looked at before they are stopped below, as afterwards there would be
        // nothing to see. One connected source reading live is enough to set the flag.
        fLiveAfterSetUp = false;
        for (uint32_t id : fCoordinator->GetConnectedMBLSourceIDs(0))
            if (GMBLSource* source = fCoordinator->GetSourceByID(id, false))
                fLiveAfterSetUp = fLiveAfterSetUp || source->AreLiveReadoutsRunning();
        fCoordinator->StopAllLiveReadouts();
    }
    // Whether a connected source read live when the set-up was over.
    bool fLiveAfterSetUp = false;
    // The detected prompt answered by the person's action; the retrieval
    // dialog, when it follows, by its own.
    void AnswerPrompts(std::function<void(LXDialog&)> detected, std::function<void(LXDialog&)> retrieve = nullptr)
    {
        // The two actions are captured by value because the script runs after this function has
        // returned. What the prompt shows is recorded first and the action comes last, since the
        // action may close the view.
        SetNextDialogViewScript([this, detected, retrieve](LXDialog& view) {
            ++fSeen.detected;
            fSeen.detail = ReadText(view, Detected::kDetailLabelID);
            fSeen.cancelOffered = IsShown(view, kDialogCancelControl);
            // The call fills in both width and height; only the height is kept, as it tells the
            // layout with Cancel (100) from the one without (130).
            int w = 0;
            static_cast<LXRemoteDataDetectedDlg&>(view).GetFixed().get_size_request(w, fSeen.detectedHeight);
            // The second script is set while the first prompt is still open, before its answer is
            // given, so it is ready when Yes brings the retrieval dialog. Without a retrieve
            // action none is set.
            if (retrieve)
                SetNextDialogViewScript([this, retrieve](LXDialog& second) {
                    ++fSeen.retrieve;
                    // A missing check box is recorded as an empty text, which then fails the
                    // comparison in the test instead of crashing in the script.
                    auto* check = dynamic_cast<Gtk::Button*>(FindControl(second, Retrieve::kMakeAvailableCheckID));
                    fSeen.makeAvailableText = check != nullptr ? std::string(check->get_label()) : std::string();
                    fSeen.makeAvailableShown = IsShown(second, Retrieve::kMakeAvailableCheckID);
                    fSeen.disableSensorsShown = IsShown(second, Retrieve::kDisableSensorsCheckID);
                    fSeen.openFileShown = IsShown(second, Retrieve::kOpenFileRadioID);
                    fSeen.currentFileActive = IsActive(second, Retrieve::kCurrentFileRadioID);
                    // The action runs after the state has been read, because a click may change
                    // the controls and OK or Cancel ends the dialog.
                    retrieve(second);
                });
            detected(view);
        });
    }
    GDataSet* LoggedRun() const { return World()->GetDataSet(RemoteEndToEndText(L"IDSX_TESSORA_REMOTE")); }
    // Searches the list of commands for the erase command, wherever it stands. It tells what was
    // sent and not what the device holds, so tests also ask for the stored point count.
    static bool StoreErased()
    {
        const std::vector<std::string> commands = Commands();
        return std::find(commands.begin(), commands.end(), "26:2,1") != commands.end();
    }
    // Keeps the order in which the dialogs were shown, and keeps repeats.
    static std::vector<cppstring> Kinds(const std::vector<GShownDialog>& shown)
    {
        std::vector<cppstring> kinds;
        for (const GShownDialog& dialog : shown)
            kinds.push_back(dialog.kind);
        return kinds;
    }

    SeenPrompts fSeen;
};

// The kind under which a shown dialog is recorded when the person is asked to disconnect a device.
const cppstring kPleaseDisconnect = L"GWaitForDisconnectDlg";

TEST_F(RemotePromptsEndToEnd, YesThenOKAddsTheLoggedRunAsOneUndoStepAndErasesTheStore)
{
    PlugDetectorWithRun();
    AnswerPrompts([](LXDialog& view) { Click(view, Detected::kYesButtonID); },
                  [](LXDialog& view) { EndWithOK(view); });
    // Records the dialogs shown besides the two prompts, which go to the view scripts; that is why
    // an empty list below means that nothing else was asked.
    ScriptedDialogs dialogs;
    ScanAndRunTheSetUp();

    EXPECT_EQ(1, fSeen.detected);
    EXPECT_EQ(1, fSeen.retrieve);
    // The prompt names the device by its type's name, put in place of a marker that is itself an
    // entry of the string table. The expected texts are built in the same way.
    const cppstring name = GetStdTypeName(kStdTypeSourceMBLPellquin);
    EXPECT_EQ(ConvertWideToUTF8(ReplaceAll(RemoteEndToEndText(L"IDSX_REMOTE_DATA_DETECTED_NODELAY"),
                                           RemoteEndToEndText(L"IDSX_REMOTE_DATA_DETECTED_SUB"), name)),
              fSeen.detail);
    EXPECT_TRUE(fSeen.cancelOffered) << "the detector's data cannot wait";
    EXPECT_EQ(100, fSeen.detectedHeight);
    EXPECT_EQ(ConvertWideToUTF8(ReplaceAll(RemoteEndToEndText(L"IDSX_RETREIVE_REMOTE_DATA_MAKE_AVAILABLE"),
                                           RemoteEndToEndText(L"IDSX_RETREIVE_REMOTE_DATA_SUB"), name)),
              fSeen.makeAvailableText);
    EXPECT_TRUE(fSeen.makeAvailableShown);
    EXPECT_FALSE(fSeen.disableSensorsShown);
    EXPECT_FALSE(fSeen.openFileShown);
    EXPECT_TRUE(fSeen.currentFileActive);

    EXPECT_TRUE(fCoordinator->hotPlugAccepted) << "plug-ins are handled again";

    GDataSet* run = LoggedRun();
    ASSERT_NE(nullptr, run);
    GColumn* position = run->FindColumnByName(L"Position");
    ASSERT_NE(nullptr, position);
    EXPECT_EQ(kLoggedPoints, position->GetCellCount());
    EXPECT_TRUE(StoreErased());
    // The command seen above shows that the erase was sent; the count of 0 shows that the
    // simulated device carried it out.
    EXPECT_EQ(0, DravioSim_GetStoredPointCount(kVendor, kDetector, kDetectorPath));
    EXPECT_TRUE(Kinds(dialogs.Shown()).empty()) << "nothing else was asked";

    EXPECT_NE(cppstring::npos, fBrain.Get()->GetUndoMenuText().find(RemoteEndToEndText(L"IDSX_RETRIEVEREMOTEDATA")));
    // The undo is asked for by a message, so the pending messages are delivered before the
    // document is looked at.
    MessageToAppBrain(kMsgUndoSnapshot, nullptr);
    DeliverAllPendingMessages();
    EXPECT_EQ(nullptr, LoggedRun()) << "one undo takes the retrieved run away";
}

// No erases the store; Cancel, Escape and closing keep it and ask to
// disconnect the detector; the Cancel of the retrieval dialog does the same.
TEST_F(RemotePromptsEndToEnd, NoErasesTheStoreAndEveryCancelKeepsItUntilTheDetectorIsDisconnected)
{
    // A null retrieve means that the retrieval dialog is not expected, so no script is set for it.
    // The flag erased decides three expectations below: the command, the points left and the
    // request to disconnect.
    struct Case
    {
        const char* what;
        std::function<void(LXDialog&)> detected;
        std::function<void(LXDialog&)> retrieve;
        bool erased;
    };
    const Case cases[] = {
        {"No", [](LXDialog& view) { Click(view, Detected::kNoButtonID); }, nullptr, true},
        {"Cancel", [](LXDialog& view) { Click(view, kDialogCancelControl); }, nullptr, false},
        {"Escape", [](LXDialog& view) { PressEscapeIn(view); }, nullptr, false},
        {"closed", [](LXDialog& view) { CloseByWindowManager(view); }, nullptr, false},
        {"Yes, then Cancel", [](LXDialog& view) { Click(view, Detected::kYesButtonID); },
         [](LXDialog& view) { EndWithCancel(view); }, false},
        {"Yes, then OK keeping the data", [](LXDialog& view) { Click(view, Detected::kYesButtonID); },
         [](LXDialog& view) {
             // OK alone erases the store, as the test above shows. One click on this check box
             // beforehand turns that off, so the run is retrieved and the detector still keeps its
             // 12 points.
             Click(view, Retrieve::kMakeAvailableCheckID);
             EndWithOK(view);
         },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fSeen = SeenPrompts();
        PlugDetectorWithRun();
        AnswerPrompts(c.detected, c.retrieve);
        ScriptedDialogs dialogs;
        ScanAndRunTheSetUp();
        EXPECT_EQ(1, fSeen.detected);
        EXPECT_TRUE(fLiveAfterSetUp) << "live readings come again after the answer";
        EXPECT_EQ(c.erased, StoreErased());
        // An erased store holds 0 points and a kept one still has its 12.
        EXPECT_EQ(c.erased ? 0 : int32_t(kLoggedPoints),
                  DravioSim_GetStoredPointCount(kVendor, kDetector, kDetectorPath));
        const std::vector<cppstring> kinds = Kinds(dialogs.Shown());
        const bool askedToDisconnect = std::find(kinds.begin(), kinds.end(), kPleaseDisconnect) != kinds.end();
        // The request to disconnect is the exact opposite of erasing: it comes when data are still
        // in the detector and stays away when they are gone.
        EXPECT_EQ(!c.erased, askedToDisconnect);
        if (askedToDisconnect)
        {
            // The request is also expected to be the last dialog shown, as its text is taken from
            // the end of the list.
            EXPECT_EQ(RemoteEndToEndText(L"IDSX_DEVICE_IS_STILL_ONLINE_PROTECT_REMOTE_DATA"),
                      dialogs.Shown().back().text);
        }
        // Worked out from the case's name: "Yes, then OK keeping the data" has a retrieve action
        // and contains OK, so a run is expected; "Yes, then Cancel" has the action but no OK, so
        // none is. Renaming a case can change what it expects.
        const bool retrieved = c.retrieve && std::string(c.what).find("OK") != std::string::npos;
        EXPECT_EQ(retrieved, LoggedRun() != nullptr);
        // The next case plugs a fresh detector.
        ASSERT_EQ(DravioSim_UnplugDevice(kVendor, kDetector, kDetectorPath), 0);
        // The scan has to notice that the detector is gone, and its messages have to be delivered,
        // before the same path is used for the next detector.
        ASSERT_TRUE(PollForUSBDevices());
        DeliverAllPendingMessages();
        // A run left by this case would make LoggedRun find something in the next one.
        World()->DeleteDataSetsNamed(RemoteEndToEndText(L"IDSX_TESSORA_REMOTE"), false);
        // The log is emptied so that an erase command from this case is not taken for one of the
        // next.
        DravioSim_ClearLog(kVendor, kDetector, kDetectorPath);
    }
}

// The retrieval dialog's second radio: the person picks a saved document
// in the file chooser that OK brings, and the logged run joins its data.
TEST_F(RemotePromptsEndToEnd, TheChosenFileRadioOpensTheChosenDocumentAndAddsTheLoggedRunToIt)
{
    TempFolder files;
    const std::string path = files.Path() + "Class.cmbl";
    GDataSet* kept = World()->NewDataSet(L"Class run");
    AddNamedColumn(kept, L"Height", {1.0, 2.0, 3.0});
    // Asking for the saved bytes also writes the document to the path; bytes that are not empty
    // show that there is a file to choose later.
    ASSERT_FALSE(SavedDocumentBytes(path).empty());

    PlugDetectorWithRun();
    // The saved run must be gone at this point, or finding it at the end would not prove that the
    // file had been opened.
    ASSERT_EQ(nullptr, World()->GetDataSet(L"Class run")) << "File › New left the saved document";
    bool chosenActive = false;
    AnswerPrompts([](LXDialog& view) { Click(view, Detected::kYesButtonID); },
                  [&](LXDialog& view) {
                      Click(view, Retrieve::kChosenFileRadioID);
                      // The radios are read here, inside the script, because the dialog is ended
                      // on the next line. Choosing one must also release the other.
                      chosenActive = IsActive(view, Retrieve::kChosenFileRadioID) &&
                                     !IsActive(view, Retrieve::kCurrentFileRadioID);
                      EndWithOK(view);
                  });
    std::vector<GShownDialog> asked;
    // Supplies the path that the file chooser would have given; the answer hook below only says
    // how each dialog ended.
    SetChosenPathHook([path](const GShownDialog&) { return ConvertUTF8ToWide(path); });
    // The chooser answered with the file; the sensorless file, opened with
    // the detector connected, used as it is.
    SetDialogAnswerHook([&asked](const GShownDialog& shown) {
        asked.push_back(shown);
        return shown.kind == L"FileChooser" ? -5 : 0;
    });
    ScanAndRunTheSetUp();
    DeliverAllPendingMessages();
    // Both hooks are taken away before the test ends; the answer hook writes to the local list
    // asked, which goes out of scope with it.
    SetDialogAnswerHook(nullptr);
    SetChosenPathHook(nullptr);

    EXPECT_EQ(1, fSeen.retrieve);
    EXPECT_TRUE(chosenActive);
    std::string askedText;
    // Lists the dialogs that were shown, so that a wrong count below says which ones they were.
    for (const GShownDialog& shown : asked)
        askedText += ConvertWideToUTF8(shown.kind + L" \"" + shown.title + L"\": " + shown.text) + "\n";
    // Exactly two are expected: the file chooser, then the question about opening a file without
    // sensors while the detector is connected.
    ASSERT_EQ(2u, asked.size()) << askedText;
    EXPECT_EQ(L"FileChooser", asked[0].kind);
    EXPECT_EQ(RemoteEndToEndText(L"IDSX_EMPTY_FILE_CONFLICT"), asked[1].text);
    EXPECT_EQ(ConvertUTF8ToWide(path), fBrain.Get()->GetDocument()->FileRef.GetPath());
    GDataSet* reopened = World()->GetDataSet(L"Class run");
    ASSERT_NE(nullptr, reopened) << "the chosen document is open";
    ASSERT_NE(nullptr, reopened->FindColumnByName(L"Height"));
    // The document's own run comes back with its values as saved, next to the retrieved one.
    EXPECT_EQ((std::vector<double>{1.0, 2.0, 3.0}), CellValues(reopened->FindColumnByName(L"Height")));
    GDataSet* run = LoggedRun();
    ASSERT_NE(nullptr, run) << "the logged run joins it";
    ASSERT_NE(nullptr, run->FindColumnByName(L"Position"));
    EXPECT_EQ(kLoggedPoints, run->FindColumnByName(L"Position")->GetCellCount());
    EXPECT_TRUE(StoreErased());
}

TEST_F(RemotePromptsEndToEnd, TheDetectorIsOfferedOnlyOnceWhileItsSourceLives)
{
    PlugDetectorWithRun();
    AnswerPrompts([](LXDialog& view) { Click(view, kDialogCancelControl); });
    {
        // The block ends the first recording of dialogs before the second one starts further down.
        ScriptedDialogs dialogs;
        ScanAndRunTheSetUp();
    }
    ASSERT_EQ(1, fSeen.detected);
    // A second detector plugged in sets the interfaces up again: the first
    // one's source is not offered a second time.
    bool askedAgain = false;
    // Should the prompt come up after all, it is noted and answered with No, so the test goes on
    // to its checks instead of waiting for a person.
    SetNextDialogViewScript([&askedAgain](LXDialog& view) {
        askedAgain = true;
        Click(view, Detected::kNoButtonID);
    });
    // Taken before the second detector is plugged in. Without the comparison below, a set-up that
    // never ran would look the same as one that did not ask.
    const size_t sourcesBefore = fCoordinator->GetConnectedMBLSourceIDs(0).size();
    {
        ScriptedDialogs dialogs;
        PlugDetector(kSecondDetectorPath);
        ScanAndRunTheSetUp();
    }
    // The script is expected to be still unused; it is removed because it refers to a local flag
    // and would otherwise be there for a later dialog.
    SetNextDialogViewScript(nullptr);
    EXPECT_EQ(sourcesBefore + 1, fCoordinator->GetConnectedMBLSourceIDs(0).size()) << "the set-up ran";
    EXPECT_FALSE(askedAgain);
    // The first detector's Cancel still holds: its 12 points have survived the second set-up.
    EXPECT_EQ(int32_t(kLoggedPoints), DravioSim_GetStoredPointCount(kVendor, kDetector, kDetectorPath));
}
// With an interface box and a handheld logger beside the detector: the
// prompt names the two devices whose data cannot wait, in connection order,
// and No erases their data but leaves the logger's files alone.
TEST_F(RemotePromptsEndToEnd, NoErasesTheBoxAndTheDetectorButNotTheHandheldLogger)
{
    StartUp();
    GSourceServer* server = fBrain.Get()->GetSourceServer();
    // The sources are connected in the order box, logger, second box, detector, and the names in
    // the prompt are expected to follow it.
    ScriptedSource* box = AddInterfaceBoxWithLoggedData(server, {{0, 1, 2}, {5, 6, 7}});
    ScriptedSource* logger = AddHandheldLoggerWithLoggedData(server, {{0, 1}, {3, 4}});
    ScriptedSource* secondBox = AddInterfaceBoxWithLoggedData(server, {{0, 1}, {8, 9}});
    PlugDetector();
    std::vector<double> distances(kLoggedPoints, 0.9);
    ASSERT_EQ(DravioSim_SetStoredRun(kVendor, kDetector, kDetectorPath, 0.05, distances.data(), kLoggedPoints), 0);
    DeleteAllPendingMessages();
    AnswerPrompts([](LXDialog& view) { Click(view, Detected::kNoButtonID); });
    ScriptedDialogs dialogs;
    ScanAndRunTheSetUp();

    ASSERT_EQ(1, fSeen.detected);
    // The expected names are gathered from the connected sources: mode 0 takes the two boxes and
    // the detector and passes over the logger. A name already in the list is skipped, so three
    // sources give two names.
    std::vector<cppstring> names;
    for (uint32_t id : fCoordinator->GetConnectedMBLSourceIDs(0))
        if (GMBLSource* source = fCoordinator->GetSourceByID(id, false))
            if (source->GetRemoteDataMode() == 0)
            {
                const cppstring name = GetStdTypeName(source->GetStdType());
                if (std::find(names.begin(), names.end(), name) == names.end())
                    names.push_back(name);
            }
    ASSERT_EQ(2u, names.size()) << "the two boxes give their name once";
    EXPECT_EQ(ConvertWideToUTF8(ReplaceAll(RemoteEndToEndText(L"IDSX_REMOTE_DATA_DETECTED_NODELAY"),
                                           RemoteEndToEndText(L"IDSX_REMOTE_DATA_DETECTED_SUB"),
                                           names[0] + L", " + names[1])),
              fSeen.detail);
    EXPECT_TRUE(fSeen.cancelOffered);
    EXPECT_TRUE(StoreErased());
    EXPECT_EQ(1, box->remoteClears);
    EXPECT_EQ(1, secondBox->remoteClears);
    EXPECT_EQ(0, logger->remoteClears) << "the logger's files stay";
    EXPECT_EQ(0, logger->remoteProtects);
    // Answering No must not read anything either; the counts are added up, so a sum of 0 means
    // that neither source was read.
    EXPECT_EQ(0, logger->remoteRetrievals + box->remoteRetrievals);
    EXPECT_TRUE(Kinds(dialogs.Shown()).empty()) << "nobody is asked to disconnect";
}

// Only handheld loggers: no data that cannot wait, so no Cancel and no
// detail text, and the prompt's area is taller.
TEST_F(RemotePromptsEndToEnd, WithoutDataThatCannotWaitThePromptOffersNoCancel)
{
    StartUp();
    ScriptedSource* logger = AddHandheldLoggerWithLoggedData(fBrain.Get()->GetSourceServer(), {{0, 1}, {3, 4}});
    // Escape still ends the prompt although no Cancel is offered.
    AnswerPrompts([](LXDialog& view) { PressEscapeIn(view); });
    ScriptedDialogs dialogs;
    // The check is called directly, since the scripted logger is added to the source server and
    // there is no USB device for a scan to find.
    fCoordinator->CheckAndRetrieveRemoteData(0);
    EXPECT_EQ(1, fSeen.detected);
    EXPECT_FALSE(fSeen.cancelOffered);
    EXPECT_EQ("", fSeen.detail);
    EXPECT_EQ(130, fSeen.detectedHeight);
    // Leaving the prompt this way neither clears the logger nor protects its data.
    EXPECT_EQ(0, logger->remoteClears + logger->remoteProtects);
    DeliverAllPendingMessages();
}

// OK in the retrieval dialog: the sources' error texts are shown together
// after all were tried; a cancelled progress window shows nothing, and runs
// that came back still become a data set.  A box whose data is gone by the
// time it is read, with no error, is told as no data and asks for no use.
TEST_F(RemotePromptsEndToEnd, RetrievalErrorsAreShownTogetherAndACancelledRetrievalShowsNothing)
{
    // A source whose error is this very text counts as cancelled by the person, which is how the
    // cases below act out a cancelled progress window.
    const cppstring cancelText = RemoteEndToEndText(L"IDSX_CANCEL");
    // The string must outlive the table of cases, because shownStart keeps only a pointer into it.
    const cppstring noData = RemoteEndToEndText(L"IDSX_NO_ACTIVE_DATA");
    struct Case
    {
        const char* what;
        std::vector<cppstring> errors;   // one interface box each
        bool withDetector;
        const wchar_t* shownStart;       // the message's start; null: none
        bool runArrives;
        bool goneBeforeRead = false;     // the boxes' data vanishes after the check
    };
    // The error texts are joined with nothing put between them: the space in the expected "First
    // failed. Second failed." is the one that ends the first error.
    const Case cases[] = {
        {"two errors", {L"First failed. ", L"Second failed."}, false, L"First failed. Second failed.", false},
        {"cancelled alone", {cancelText}, false, nullptr, false},
        {"nothing came back", {L""}, false, noData.c_str(), false, true},
        // Last: its run leaves the document changed.
        {"cancelled beside a good run", {cancelText}, true, nullptr, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fSeen = SeenPrompts();
        StartUp();
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        if (c.withDetector)
        {
            // The detector is connected and set up while it holds no run, so this scan brings no
            // prompt; its run is stored further down, after the boxes have been added.
            PlugDetector();
            ScanAndRunTheSetUp();
        }
        for (const cppstring& error : c.errors)
        {
            ScriptedSource* box = AddInterfaceBoxWithLoggedData(server, {{0, 1}, {2, 3}});
            box->retrieveError = error;
            if (c.goneBeforeRead)
            {
                // The box is checked while it still has data, so it counts as having some and the
                // prompt is offered. Clearing the data afterwards leaves nothing to read when OK
                // is pressed.
                box->CheckRemoteDataAvailable();
                box->Device()->loggedData.clear();
            }
        }
        if (c.withDetector)
        {
            std::vector<double> distances(kLoggedPoints, 0.8);
            ASSERT_EQ(DravioSim_SetStoredRun(kVendor, kDetector, kDetectorPath, 0.05, distances.data(),
                                             kLoggedPoints),
                      0);
            GMBLPellquinSource* detector = Only();
            ASSERT_NE(nullptr, detector);
            // The set-up above has already looked at this source, and a source is offered only
            // once while it lives. Both flags are reset so that its new run is found and offered.
            detector->remoteDataChecked = false;
            detector->remoteDataPrompted = false;
        }
        // Only messages posted by the check itself may be left for the search further down.
        DeleteAllPendingMessages();
        AnswerPrompts([](LXDialog& view) { Click(view, Detected::kYesButtonID); },
                      [](LXDialog& view) { EndWithOK(view); });
        std::vector<GShownDialog> shown;
        bool usePosted = false;
        {
            ScriptedDialogs dialogs;
            fCoordinator->CheckAndRetrieveRemoteData(0);
            // The messages are looked through before they are delivered, because delivery takes
            // them off the queue.
            for (const GMessenger& record : CopyPendingMessages())
                usePosted = usePosted || (record.TargetID == kStdTypeMBLBrain && record.Message == kMsgUseRemoteData);
            DeliverAllPendingMessages();
            // Copied out because the recorder ends with this block, while the checks come after
            // it.
            shown = dialogs.Shown();
        }
        EXPECT_EQ(c.runArrives, usePosted);
        EXPECT_EQ(1, fSeen.retrieve);
        std::vector<cppstring> messages;
        // A request to disconnect may come as well, but it is not an error text, so it is left out
        // of the count.
        for (const GShownDialog& dialog : shown)
            if (dialog.kind != kPleaseDisconnect)
                messages.push_back(dialog.text);
        if (c.shownStart == nullptr)
            EXPECT_TRUE(messages.empty());
        else
        {
            ASSERT_EQ(1u, messages.size());
            // Only the start has to match: find gives 0 when the message begins with the expected
            // text, whatever follows.
            EXPECT_EQ(0u, messages[0].find(c.shownStart)) << ConvertWideToUTF8(messages[0]);
        }
        EXPECT_EQ(c.runArrives, LoggedRun() != nullptr);
        // The readouts are stopped before their sources are deleted, and the document's run goes
        // too, so the next case starts with no sources and no retrieved data.
        fCoordinator->StopAllLiveReadouts();
        server->DeleteAllSources();
        World()->DeleteDataSetsNamed(RemoteEndToEndText(L"IDSX_TESSORA_REMOTE"), false);
        if (c.withDetector)
        {
            ASSERT_EQ(DravioSim_UnplugDevice(kVendor, kDetector, kDetectorPath), 0);
        }
        DeleteAllPendingMessages();
    }
}

// The check's requests to the coordinator, in the order posted: 285 only
// when a run came back, 314 last whatever the answer.
TEST_F(RemotePromptsEndToEnd, PlugInsAreHandledAgainAfterEveryAnswerAndAfterTheRetrievedRun)
{
    struct Case
    {
        const char* what;
        std::function<void(LXDialog&)> detected;
        std::function<void(LXDialog&)> retrieve;
        // The whole expected sequence, so that a message too many, one too few or a changed order
        // fails the case.
        std::vector<int32_t> posted;
    };
    const Case cases[] = {
        {"No", [](LXDialog& view) { Click(view, Detected::kNoButtonID); }, nullptr, {kMsgHotPlugAccepted}},
        {"Cancel", [](LXDialog& view) { Click(view, kDialogCancelControl); }, nullptr, {kMsgHotPlugAccepted}},
        {"Yes, Cancel", [](LXDialog& view) { Click(view, Detected::kYesButtonID); },
         [](LXDialog& view) { EndWithCancel(view); }, {kMsgHotPlugAccepted}},
        {"Yes, OK", [](LXDialog& view) { Click(view, Detected::kYesButtonID); },
         [](LXDialog& view) { EndWithOK(view); }, {kMsgUseRemoteData, kMsgHotPlugAccepted}},
    };
    // One detector stays connected through the four cases, so what a fresh one would bring is
    // restored by hand in the loop: a stored run and both flags cleared.
    GMBLPellquinSource* source = Connected();
    ASSERT_NE(nullptr, source);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<double> distances(kLoggedPoints, 0.75);
        // A run is stored again for each case, since No, and Yes followed by OK, leave the
        // detector empty.
        ASSERT_EQ(DravioSim_SetStoredRun(kVendor, kDetector, kDetectorPath, 0.05, distances.data(), kLoggedPoints),
                  0);
        // Offered again, as to a detector just plugged in.
        source->remoteDataChecked = false;
        source->remoteDataPrompted = false;
        // Dropped before the check, so that the list compared below holds nothing from an earlier
        // step.
        DeleteAllPendingMessages();
        fSeen = SeenPrompts();
        AnswerPrompts(c.detected, c.retrieve);
        ScriptedDialogs dialogs;
        fCoordinator->CheckAndRetrieveRemoteData(0);
        EXPECT_EQ(1, fSeen.detected);
        std::vector<int32_t> posted;
        // Messages to other targets may be pending too; only those to the coordinator are
        // compared.
        for (const GMessenger& record : CopyPendingMessages())
            if (record.TargetID == kStdTypeMBLBrain)
                posted.push_back(record.Message);
        EXPECT_EQ(c.posted, posted);
        // The flag is read only after delivery, when the last message has taken effect; in the
        // case of OK the retrieved run has been dealt with by then as well.
        DeliverAllPendingMessages();
        EXPECT_TRUE(fCoordinator->hotPlugAccepted);
    }
}
}   // namespace
