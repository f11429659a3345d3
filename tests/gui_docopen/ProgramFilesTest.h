// A fixture of the suites that save and open documents as a person does: a
// fresh program (application object, main window and menus), File › Save As
// and File › Open through the menus, the chooser naming the path.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/menus/LXMenuManager.h"
#include "tests/gui_docopen/DocOpenGuiTestSupport.h"
#include "tests/support/GtkTestSupport.h"

class ProgramFilesTest : public ::testing::Test
{
protected:
    ProgramFilesTest() { Start(); }
    ~ProgramFilesTest() override { Stop(); }

    void Start()
    {
        fBrain.reset(new ScopedAppBrain());
        fMenus.reset(new LXMenuManager());
        DeliverAllPendingMessages();
    }
    void Stop()
    {
        DeliverAllPendingMessages();
        fMenus.reset();
        fBrain.reset();
    }
    GApplicationBrain* Brain() const { return fBrain->Get(); }

    // File › Save As; the dialogs other than the chooser that it showed.
    std::vector<GShownDialog> SaveAs(const std::string& path)
    {
        ScriptedChooser chooser;
        chooser.Choose(path);
        ScriptedDialogs dialogs;
        fMenus->ActivateHandler("FSas");
        DeliverAllPendingMessages();
        EXPECT_EQ(1, chooser.Count());
        return WithoutChooser(dialogs.Shown());
    }
    // File › Open in a fresh program; the dialogs other than the chooser
    // that it showed.
    std::vector<GShownDialog> Open(const std::string& path)
    {
        Stop();
        Start();
        ScriptedChooser chooser;
        chooser.Choose(path);
        ScriptedDialogs dialogs;
        fMenus->ActivateHandler("FOpN");
        DeliverAllPendingMessages();
        EXPECT_TRUE(Brain()->GetDocument()->LoadedFromFile) << path;
        return WithoutChooser(dialogs.Shown());
    }
    static std::vector<GShownDialog> WithoutChooser(const std::vector<GShownDialog>& shown)
    {
        std::vector<GShownDialog> others;
        for (const GShownDialog& dialog : shown)
            if (dialog.kind != L"FileChooser")
                others.push_back(dialog);
        return others;
    }

    OwnTopLevelFolder fTop;
    TempFolder fFiles;
    std::unique_ptr<ScopedAppBrain> fBrain;
    std::unique_ptr<LXMenuManager> fMenus;
};
