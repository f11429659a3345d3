// What the main window's message boxes say about a retrieval of logged data
// that failed or found nothing, and what stays on the device then.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GUtils.h"
#include "tests/coordinator/RemoteDataTestSupport.h"
#include "tests/support/GtkTestSupport.h"

namespace remote_data
{
// Keeps just the message boxes, in the order shown, so that questions and waiting dialogs shown
// along the way do not disturb the counts and texts the tests compare.
std::vector<GShownDialog> Boxes(const std::vector<GShownDialog>& shown)
{
    std::vector<GShownDialog> boxes;
    for (const GShownDialog& dialog : shown)
        if (dialog.kind == L"MessageBox")
            boxes.push_back(dialog);
    return boxes;
}

TEST_F(RemoteDataTest, AFailedRetrievalKeepsTheDataOnTheDeviceAndSaysSo)
{
    const cppstring kept = ReplaceAll(S(L"IDSX_REMOTE_DATA_KEPT_ON_DEVICE"), S(L"IDSX_RETREIVE_REMOTE_DATA_SUB"),
                                      GetStdTypeName(kStdTypeSourceMBLWendle));
    struct Case
    {
        const char* what;
        cppstring error;
        bool emptyDevice;
        std::vector<cppstring> boxes;
    };
    // The three ways to end without data differ in what is told: an error is followed by a line
    // break and the sentence that the data is kept, the text of Cancel as the error shows no box,
    // and an empty device without an error gets the no-data message.
    const Case cases[] = {
        {"an error", L"The device stopped answering.", false, {L"The device stopped answering.\n" + kept}},
        {"cancelled by the user", S(L"IDSX_CANCEL"), false, {}},
        {"nothing came back", L"", true, {S(L"IDSX_NO_ACTIVE_DATA")}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScriptedSource* source = AddLogger(kStdTypeSourceMBLWendle, SmallRun());
        source->keepsRemoteData = false;
        source->retrieveError = c.error;
        if (c.emptyDevice)
            source->Device()->loggedData.clear();
        // Asked for by ID: the retrieval dialog comes first.
        ScriptedDialogs dialogs({kOK});
        // The result is true in all three rows, so it does not tell whether any data arrived; the
        // boxes and the counters on the source do.
        EXPECT_TRUE(fCoordinator->CheckAndRetrieveRemoteData(source->GetID()));
        std::vector<cppstring> texts;
        for (const GShownDialog& box : Boxes(dialogs.Shown()))
            texts.push_back(box.text);
        EXPECT_EQ(texts, c.boxes);
        EXPECT_EQ(source->remoteClears, 0) << "nothing came back without error";
        EXPECT_EQ(source->remoteProtects, 1);
        // The wait for disconnecting comes last, after any box about the failure, and also when
        // the user cancelled.
        EXPECT_EQ(dialogs.Shown().back().kind, L"GWaitForDisconnectDlg");
        // Pending messages are delivered before looking for the run, as a run still on its way
        // would otherwise be missed and the check would pass too early.
        DeliverAllPendingMessages();
        EXPECT_EQ(LoggedRun(), nullptr);
        Server()->DeleteAllSources();
    }
}

TEST_F(RemoteDataTest, UnreadableColumnDescriptionsAreReportedAndTheRawValuesKept)
{
    // Two columns of values but a description for the first alone; the text appended below adds a
    // broken one for the second.
    ScriptedSource* source = AddLogger(kStdTypeSourceMBLWendle, {{0, 1, 2}, {5, 6, 7}}, {Column(L"Time", L"s", true)});
    source->keepsRemoteData = false;
    // The second description is cut short.
    std::wstring& stored = source->Device()->loggedColumnText;
    stored += L"Force\nF\nN\n\nnot a number\n";
    // Asked for with ID 0, the question about the detected data comes before the retrieval dialog,
    // hence Yes and then OK.
    ScriptedDialogs dialogs({kYes, kOK});
    fCoordinator->CheckAndRetrieveRemoteData(0);
    const std::vector<GShownDialog> boxes = Boxes(dialogs.Shown());
    ASSERT_EQ(boxes.size(), 1u);
    // Position 0 means the box begins with this message; more text may follow it.
    EXPECT_EQ(boxes[0].text.find(S(L"IDSX_REMOTE_COLUMN_INFO_UNREADABLE")), 0u);
    EXPECT_EQ(source->remoteClears, 0) << "the device keeps what could not be read";
    DeliverAllPendingMessages();
    GDataSet* run = LoggedRun();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(Values(run->FindColumnByName(L"Channel 1")), (std::vector<double>{5, 6, 7}));
}

TEST_F(RemoteDataTest, ADeliveredDocumentOutsideTheTemporaryFolderIsNotOpened)
{
    TempFolder elsewhere;
    const std::string path = elsewhere.WriteFile("outside.kmb", "not opened");
    GFileRef file(ConvertUTF8ToWide(path), 0);
    ScriptedDialogs dialogs;
    // The name serves as a marker: it would not still be there if the delivered document had been
    // opened in place of this one.
    fBrain.Get()->GetDocument()->FileName = L"Mine";
    fCoordinator->Message(kMsgOpenRemoteDocument, &file);
    const std::vector<GShownDialog> boxes = Boxes(dialogs.Shown());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, S(L"IDSX_REMOTE_FILE_NOT_TEMPORARY"));
    // Refusing to open the file must not remove it from the disk either.
    EXPECT_TRUE(file.OSExists());
    EXPECT_EQ(fBrain.Get()->GetDocument()->FileName, L"Mine");
}
}   // namespace remote_data

namespace remote_data
{
TEST_F(RemoteDataTest, AFailedRemoteSetupIsToldAndTheSourceStaysConnected)
{
    ScriptedSource* source = AddLogger(kStdTypeSourceMBLWendle, {});
    source->remoteSetupOK = true;
    source->remoteSetupConfirmed = true;
    ScriptedDialogs dialogs;
    fCoordinator->RunRemoteSetup(source->GetID());
    const std::vector<GShownDialog> boxes = Boxes(dialogs.Shown());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, S(L"IDSX_REMOTE_SETUP_ERROR"));
    EXPECT_TRUE(source->IsConnected());
    // A setup that failed is not counted as one that was cancelled.
    EXPECT_EQ(source->remoteSetupsCancelled, 0);
}
}   // namespace remote_data

namespace remote_data
{
TEST_F(RemoteDataTest, RunsRetrievedIntoAChosenDocumentGoIntoItOnceItIsOpen)
{
    TempFolder folder;
    const std::string path = folder.Path() + "chosen.kmb";
    GDocument* document = fBrain.Get()->GetDocument();
    // The data set Kept is saved to the file and then removed from the open document. Finding it
    // again at the end can only mean that the file was opened.
    World()->NewDataSet(L"Kept")->NewColumn(L"X")->AppendValue(1.0);
    GFileRef target(ConvertUTF8ToWide(path), 0);
    cppstring name;
    ASSERT_TRUE(document->DoSaveCurrentFile(0, false, &target, name, false, true));
    World()->DeleteAllChildren();

    ScriptedSource* source = AddLogger(kStdTypeSourceMBLWendle, SmallRun(), {Column(L"Time", L"s", true),
                                                                            Column(L"Force", L"N", false)});
    // Destination 1 sends the runs to a document picked in the file chooser, which the hook below
    // answers with the saved file.
    SetRemoteRetrieveDialogEditor([](SRemoteRetrieveDlgOptions* options) { options->destination = 1; });
    SetChosenPathHook([&path](const GShownDialog&) { return ConvertUTF8ToWide(path); });
    ScriptedDialogs dialogs({kYes, kOK, kOK});
    fCoordinator->CheckAndRetrieveRemoteData(0);
    SetRemoteRetrieveDialogEditor(nullptr);
    // The data is fetched from the device during the call, before the pending messages are
    // delivered and the chosen document is looked at.
    EXPECT_EQ(source->remoteRetrievals, 1);
    // Clears the modified flag, so that the check for it at the end speaks of the run added after
    // this point.
    document->SetModified(false);
    DeliverAllPendingMessages();
    // The hook holds a reference to the local path, so it is taken out before the test returns.
    SetChosenPathHook(nullptr);

    EXPECT_EQ(Kinds(dialogs.Shown()).back(), L"FileChooser");
    EXPECT_NE(World()->GetDataSet(L"Kept"), nullptr) << "the chosen document was opened";
    GDataSet* run = LoggedRun();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(Values(run->FindColumnByName(L"Force")), (std::vector<double>{5, 6, 7}));
    // The run went in after the file was loaded, so the document has an unsaved change.
    EXPECT_TRUE(document->IsModified());
    EXPECT_TRUE(fCoordinator->autoSetupOnConnect);
    const std::vector<cppstring> kinds = Kinds(dialogs.Shown());
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), cppstring(L"GRemoteDataDetectedDlg")), 1)
        << "the automatic set-up after the open offers nothing";
}
}   // namespace remote_data
