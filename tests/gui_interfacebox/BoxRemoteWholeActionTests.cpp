// The interface box logging on its own as a person takes it: Experiment ›
// Remote Setup for the box with a temperature sensor and a voltage probe,
// the box taken away while it logs and plugged in again, the logged-data
// question, the run retrieved with the archived column names, and the
// logged data cleared.
#include <string>
#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GStdTypes.h"
#include "tests/gui_interfacebox/BoxConnectionSupport.h"

namespace box_remote_whole_action
{
using box_connection::BoxConnection;

const char kLoggingBox[] = "box /dev/tlxusb0\n"
                           "firmware 6.13\n"
                           "deviceid 1\n"
                           "channel 1 10 ramp 1.60 -0.002\n"
                           "channel 2 2 constant 3.5\n";

class BoxRemoteWholeAction : public BoxConnection
{
protected:
    std::vector<GDataSet*> LoggedRuns() const
    {
        std::vector<GDataSet*> runs;
        const cppstring name = GetStringByKey(L"IDSX_TESSORA_REMOTE");
        for (GStdObject* child : fBrain.Get()->GetDataWorld()->GetChildren())
            if (GDataSet* dataSet = GDataWorld::ChildAsDataSet(child))
                if (dataSet->GetName().compare(0, name.size(), name) == 0)
                    runs.push_back(dataSet);
        return runs;
    }
};

TEST_F(BoxRemoteWholeAction, TheBoxIsSetUpLogsAwayAndItsRunIsRetrievedWithItsNames)
{
    ASSERT_NE(fSimulation, nullptr);
    Rewrite(kLoggingBox);
    Choose("FILE", "FNew");
    ASSERT_EQ(Boxes().size(), 1u);
    GMBLTessoraSource* box = Boxes().front();
    ASSERT_NE(SensorOn(box, 1), nullptr);
    ASSERT_NE(SensorOn(box, 2), nullptr);
    GCollectionRecord& settings = Coordinator()->GetCollectionRecord();
    settings.UserCollectMode = kCollectModeTimeBased;
    settings.MaxDuration = 60;
    settings.DeltaT = 1;
    settings.SampleAtZero = true;
    settings.RecalculateNumSamples();
    std::vector<cppstring> archivedNames;
    for (const RemoteColumnInfo& info : box->GetRemoteColumnInformation())
        archivedNames.push_back(info.name);
    ASSERT_EQ(archivedNames.size(), 3u);

    // Experiment › Remote Setup: the dialog answered OK, and the prompt to
    // disconnect.
    {
        ScriptedDialogs dialogs;
        TakeCommands();
        Choose("EXPR", "RMst0");
        std::vector<cppstring> kinds;
        for (const GShownDialog& shown : dialogs.Shown())
            kinds.push_back(shown.kind);
        EXPECT_EQ(kinds, (std::vector<cppstring>{L"GTessoraRemoteSetupDlg", L"GWaitForDisconnectDlg"}));
    }
    const std::vector<std::string> sent = TakeCommands();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "s{3,1,61,1}\r"), sent.end());
    ASSERT_EQ(Box()->DataLists().size(), 1u) << "the archive";
    EXPECT_TRUE(Box()->GetLoggedRun().logging);

    // Away from the computer for the run's minute, then plugged in again.
    Rewrite("# unplugged\n");
    Poll();
    *fNow += 65 * int64_t(1000000);
    {
        ScriptedDialogs dialogs;
        Rewrite(kLoggingBox);
        Poll();
        ASSERT_NE(Box(), nullptr);
        EXPECT_TRUE(WaitForWork([&] {
            DeliverAllPendingMessages();
            return !LoggedRuns().empty();
        }));
        // The box's data cannot wait on it: the question says so and offers
        // Cancel to keep it there.
        const GShownDialog* asked = nullptr;
        for (const GShownDialog& shown : dialogs.Shown())
            if (shown.kind == L"GRemoteDataDetectedDlg")
                asked = &shown;
        ASSERT_NE(asked, nullptr) << "the logged-data question";
        EXPECT_EQ(asked->text, ReplaceAll(GetStringByKey(L"IDSX_REMOTE_DATA_DETECTED_NODELAY"),
                                          GetStringByKey(L"IDSX_REMOTE_DATA_DETECTED_SUB"),
                                          GetStdTypeName(kStdTypeSourceMBLTessora)));
        EXPECT_EQ(asked->buttons.back(), L"Cancel");
    }
    const std::vector<GDataSet*> runs = LoggedRuns();
    ASSERT_EQ(runs.size(), 1u);
    std::vector<cppstring> names;
    for (uint32_t id : runs[0]->GetColumnIDs(false))
        if (auto* column = dynamic_cast<GColumn*>(FindObjectByID(id)))
        {
            names.push_back(column->GetName());
            EXPECT_EQ(column->GetCellCount(), 61u) << ConvertWideToUTF8(column->GetName());
        }
    EXPECT_EQ(names, archivedNames);

    // Retrieved, the box's data is cleared and its archive deleted.
    EXPECT_FALSE(Box()->HasLoggedRun());
    EXPECT_TRUE(Box()->DataLists().empty());
}
// A box whose device-file lines hold a logged run: plugged in, it offers
// the run, which comes without an archive under the default names.
TEST_F(BoxRemoteWholeAction, ABoxOfTheDeviceFileWithALoggedRunOffersIt)
{
    ASSERT_NE(fSimulation, nullptr);
    ScriptedDialogs dialogs;
    Rewrite(std::string(kLoggingBox) + "logged-run 30 0.5\n");
    Choose("FILE", "FNew");
    EXPECT_TRUE(WaitForWork([&] {
        DeliverAllPendingMessages();
        return !LoggedRuns().empty();
    }));
    const std::vector<GDataSet*> runs = LoggedRuns();
    ASSERT_EQ(runs.size(), 1u);
    std::vector<cppstring> names;
    for (uint32_t id : runs[0]->GetColumnIDs(false))
        if (auto* column = dynamic_cast<GColumn*>(FindObjectByID(id)))
        {
            names.push_back(column->GetName());
            EXPECT_EQ(column->GetCellCount(), 30u);
        }
    const cppstring data = GetStringByKey(L"IDSX_REMOTE_DATA_COLUMN_NAME");
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], GetStringByKey(L"IDSX_TIME"));
    EXPECT_EQ(names[1].compare(0, data.size(), data), 0) << ConvertWideToUTF8(names[1]);
}
}   // namespace box_remote_whole_action
