// Commands that reach the menu manager while an auto-save of a large
// document runs, as its progress windows' pending events bring them: none
// runs, and the recovery files bring back every cell.
#include "tests/autosave/AutoSaveTestSupport.h"

#include <filesystem>
#include <memory>
#include <numeric>

#include "core/app/GProgressMonitor.h"
#include "gui/menus/LXMenuManager.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/ToolkitWindowWaits.h"

// Named: the suite's files are compiled together.
namespace commands_during_autosave
{
class CommandsDuringAutoSave : public AutoSaveTest
{
protected:
    ~CommandsDuringAutoSave() override { SetFileWriteHook(nullptr); }

    // Once the auto-save writes its document, the command comes in with the
    // next events a progress window runs.
    void SendDuringTheAutoSave(const std::string& command)
    {
        auto sent = fSent;
        *sent = false;
        GApplicationBrain* brain = fBrain;
        LXMenuManager* menus = &fMenus;
        SetFileWriteHook([sent, brain, menus, command](size_t) {
            if (!*sent && brain->GetDocument()->SaveMonitor != nullptr)
            {
                *sent = true;
                Glib::signal_idle().connect_once([menus, command] { menus->ActivateHandler(command); });
            }
            return true;
        });
    }
    // The data world after a restart whose recovery question is answered Open.
    DataSnapshot Recovered()
    {
        const std::string recovery = RecoveryPath();
        const std::string aside = fFiles.Path() + "aside";
        std::filesystem::copy_file(recovery, aside, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(recovery + ".bin", aside + ".bin", std::filesystem::copy_options::overwrite_existing);
        Destroy();
        std::filesystem::rename(aside, recovery);
        std::filesystem::rename(aside + ".bin", recovery + ".bin");
        ScriptedDialogs dialogs({kRecoveryOpenButton});
        Start(true);
        DeliverAllPendingMessages();
        const DataSnapshot recovered = TakeDataSnapshot(World());
        Destroy();
        return recovered;
    }

    // Made before the application object, as the program makes it.
    LXMenuManager fMenus;
    std::shared_ptr<bool> fSent = std::make_shared<bool>(false);
};

TEST_F(CommandsDuringAutoSave, NoneRunsAndTheRecoveryFilesBringBackEveryCell)
{
    // Enough cells for both progress windows: the document's and the cells'.
    std::vector<double> cells(30000);
    std::iota(cells.begin(), cells.end(), 0.5);
    for (const char* command : {"Quit", "DSet", "Undo"})
    {
        SCOPED_TRACE(command);
        Start();
        AddRun(L"Run A", {{L"Time", cells}, {L"Position", cells}});
        // A step to undo: an empty data set made by the menu.
        fMenus.ActivateHandler("DSet");
        DeliverAllPendingMessages();
        const DataSnapshot before = TakeDataSnapshot(World());
        const uint32_t undoSteps = fBrain->GetUndoCount();
        SendDuringTheAutoSave(command);
        {
            ScriptedDialogs dialogs({}, kCancel);
            ASSERT_GT(TicksToFirstAutoSave(), 0);
            DeliverAllPendingMessages();
            SetFileWriteHook(nullptr);
            DrainEvents();
            EXPECT_TRUE(RunToolkitUntil([this] { return *fSent; })) << "the command was not sent";
            ASSERT_TRUE(*fSent) << "the auto-save showed its progress";
            EXPECT_TRUE(dialogs.Shown().empty()) << ConvertWideToUTF8(dialogs.Shown().front().kind);
        }
        EXPECT_EQ(TakeDataSnapshot(World()), before) << "the document's data is intact";
        EXPECT_EQ(fBrain->GetUndoCount(), undoSteps);
        EXPECT_EQ(Recovered(), before) << "every data set and cell comes back";
    }
}
}  // namespace commands_during_autosave
