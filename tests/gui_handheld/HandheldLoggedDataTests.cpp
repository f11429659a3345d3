// The handheld logging on its own, as a person sets it up and brings the data
// back: Experiment › Remote Devices › Remote Sensors copies the document to
// the handheld (and cancelling the wait for disconnection removes it again),
// and a handheld holding a logged data file, plugged in, offers it in the
// real prompts and opens it as a document.
#include <fstream>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GDataSet.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GRemoteDataDetectedDlg.h"
#include "core/dialogs/GRemoteRetrieveDlg.h"
#include "core/dialogs/GSensorConflictDialog.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GFileRef.h"
#include "gui/dialogs/LXDialog.h"
#include "tests/gui_handheld/HandheldConnectionSupport.h"
#include "tests/handheld/HandheldFilesSupport.h"
#include "tests/support/DialogViewActions.h"

namespace handheld_logged_data
{
using handheld_connection::HandheldConnection;
using handheld_connection::kHandheldLines;
using handheld_connection::kName;

constexpr int kOK = -5;
constexpr int kCancel = -6;
const char kSetupFile[] = "/storage/remote/remote_setup.gmbl";
const char kDataFile[] = "/storage/remote/remote_data.gmbl";

class HandheldLoggedData : public HandheldConnection
{
protected:
    GMBLBrevantaSource* PlugIn(const std::string& extra = std::string())
    {
        Rewrite(std::string(kHandheldLines) + extra);
        Poll();
        return OnlyHandheld();
    }
    static std::string HandheldFile(const char* path) { return handheld_files::HandheldFileBytes(kName, path); }
    static std::vector<std::string> LastRun() { return handheld_files::LastShellRun(kName); }
    // Experiment › Remote Devices › Remote Sensors for the handheld, with the
    // wait for disconnection answered; the kinds of the dialogs shown.
    std::vector<cppstring> RemoteSensors(int waitAnswer)
    {
        std::vector<cppstring> kinds;
        ScriptedDialogs dialogs({waitAnswer});
        Choose("EXPR", "RMst0");
        DeliverAllPendingMessages();
        for (const GShownDialog& dialog : dialogs.Shown())
            kinds.push_back(dialog.kind);
        return kinds;
    }
};

TEST_F(HandheldLoggedData, RemoteSensorsCopiesTheDocumentToTheHandheldWhichThenGoes)
{
    GMBLBrevantaSource* handheld = PlugIn();
    ASSERT_NE(handheld, nullptr);
    const uint32_t id = handheld->GetID();
    EXPECT_EQ(RemoteSensors(kOK), std::vector<cppstring>{L"GWaitForDisconnectDlg"});
    const std::string copied = HandheldFile(kSetupFile);
    EXPECT_NE(copied.find("<Document"), std::string::npos) << copied.substr(0, 120);
    GMBLSource* source = Coordinator()->GetSourceByID(id, false);
    EXPECT_TRUE(source == nullptr || !source->IsConnected()) << "the handheld is let go to log on its own";
    // Nothing of the set-up stays on the computer.
    EXPECT_TRUE(GFileRef::GFileRefFromPath(OSGetTempFolder()).OSGetFolderEntries().empty());
}

TEST_F(HandheldLoggedData, CancellingTheWaitForDisconnectionRemovesTheSetUpFromTheHandheld)
{
    GMBLBrevantaSource* handheld = PlugIn();
    ASSERT_NE(handheld, nullptr);
    EXPECT_EQ(RemoteSensors(kCancel), std::vector<cppstring>{L"GWaitForDisconnectDlg"});
    EXPECT_EQ(LastRun(), (std::vector<std::string>{"/bin/rm", kSetupFile}));
    EXPECT_EQ(HandheldFile(kSetupFile), "<absent>");
    EXPECT_TRUE(handheld->IsConnected()) << "the handheld stays";
}

TEST_F(HandheldLoggedData, ALoggedDataFileIsOfferedOnPlugInAndOpensAsTheDocument)
{
    // The logged file: a document of the handheld with a data set of its
    // own name.
    ASSERT_NE(PlugIn(), nullptr);
    GDataSet* latest = Coordinator()->FindOrCreateLatestDataSet();
    ASSERT_NE(latest, nullptr);
    latest->SetName(L"Logged on the handheld");
    const std::string logged = fFiles.Path() + "logged.gmbl";
    ASSERT_FALSE(SavedDocumentBytes(logged).empty());
    Choose("FILE", "FNew");
    ASSERT_EQ(fBrain.Get()->GetDataWorld()->GetDataSet(L"Logged on the handheld"), nullptr);
    Rewrite("# unplugged\n");
    Poll();
    ASSERT_TRUE(Handhelds().empty());

    int detected = 0;
    int retrieve = 0;
    SetNextDialogViewScript([&](LXDialog& view) {
        ++detected;
        SetNextDialogViewScript([&](LXDialog& second) {
            ++retrieve;
            Click(second, GRemoteRetrieveDlg::kOpenFileRadioID);
            EndWithOK(second);
        });
        Click(view, GRemoteDataDetectedDlg::kYesButtonID);
    });
    ScriptedDialogs dialogs;
    GMBLBrevantaSource* handheld = PlugIn("logged logged.gmbl\n");
    DeliverAllPendingMessages();
    DrainEvents();
    SetNextDialogViewScript(nullptr);
    ASSERT_NE(handheld, nullptr);
    EXPECT_EQ(detected, 1);
    EXPECT_EQ(retrieve, 1);
    EXPECT_NE(fBrain.Get()->GetDataWorld()->GetDataSet(L"Logged on the handheld"), nullptr)
        << "the logged file is the document";
    GDocument* document = fBrain.Get()->GetDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->FileRef.GetPath().empty()) << "an untitled document, saved where the person says";
    EXPECT_TRUE(GFileRef::GFileRefFromPath(OSGetTempFolder()).OSGetFolderEntries().empty())
        << "the local copy is gone";
    EXPECT_EQ(HandheldFile(kDataFile), "<absent>") << "retrieved data is removed from the handheld";
    Poll();
    const std::vector<GMBLBrevantaSource*> now = Handhelds();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_TRUE(now[0]->IsConnected()) << "the handheld stays in use with the opened document";
}

TEST_F(HandheldLoggedData, TheShippedHandheldStaysInUseAfterItsLoggedDocumentOpens)
{
    // The logged file: a document of the shipped handheld with a photogate
    // on DIG2 as well, sensors and all.
    Rewrite(ShippedDeviceFile() + "channel DIG2 4 gate steps 0.5 0 1\n");
    Poll();
    ASSERT_EQ(Handhelds().size(), 1u);
    const std::string logged = fFiles.Path() + "logged.gmbl";
    ASSERT_FALSE(SavedDocumentBytes(logged).empty());
    Choose("FILE", "FNew");
    Rewrite("# unplugged\n");
    Poll();
    ASSERT_TRUE(Handhelds().empty());

    // The handheld now has nothing on DIG2: the sensor confirmation lists the
    // photogate, and the person connects it to the free channel offered.
    bool confirmed = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        SetNextDialogViewScript([&](LXDialog& second) {
            SetNextDialogViewScript([&](LXDialog& confirmation) {
                confirmed = true;
                Click(confirmation, GSensorConflictDialog::kConnectButtonID);
            });
            Click(second, GRemoteRetrieveDlg::kOpenFileRadioID);
            EndWithOK(second);
        });
        Click(view, GRemoteDataDetectedDlg::kYesButtonID);
    });
    ScriptedDialogs dialogs;
    Rewrite(ShippedDeviceFile() + "logged logged.gmbl\n");
    Poll();
    DeliverAllPendingMessages();
    DrainEvents();
    SetNextDialogViewScript(nullptr);
    std::vector<GMBLBrevantaSource*> connected;
    for (GMBLBrevantaSource* handheld : Handhelds())
        if (handheld->IsConnected())
            connected.push_back(handheld);
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(connected.size(), 1u) << "the plugged handheld is in use with the opened document";
}
}   // namespace handheld_logged_data
