/*
 * Builds the application object in a temporary top-level folder, in part of the tests around a
 * real toolkit window, and checks what its constructor does and in which order. The constructor
 * reports its progress by name to a step hook; one test records those names, another throws from
 * the hook to imitate a lack of memory. The hook is global, so it has to be taken off again before
 * another test builds its own application object.
 */
#include <gtest/gtest.h>

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <filesystem>
#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GMainWindow.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdObject.h"
#include "core/foundation/GStringTable.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "gui/shell/LXMainWindow.h"

namespace
{
// A toolkit main window given to the application object, as start-up does.
class MainWindowStartup : public ::testing::Test
{
protected:
    // The toolkit has to run before the first fixture is made, because the fixture holds a toolkit
    // window as a member.
    static void SetUpTestSuite() { StartToolkitForTests(); }
    MainWindowStartup()
    {
        std::filesystem::create_directories(fFolder.Path() + "Linux/tmp");
        std::filesystem::create_symlink(ConvertWideToUTF8(TestTopLevelFolder()) + "Support", fFolder.Path() + "Support");
        fTop.reset(new ScopedTopLevelFolder(fFolder.WidePath()));
        OSSetPreferencesHomeFolder(fHome.WidePath());
    }
    ~MainWindowStartup() override
    {
        SetAppBrainStepHook(nullptr);
        OSSetPreferencesHomeFolder(cppstring());
    }

    // Members are destroyed from the last to the first: the window goes before the top-level
    // folder is switched back, and both temporary folders outlive that switch.
    TempFolder fFolder;
    TempFolder fHome;
    std::unique_ptr<ScopedTopLevelFolder> fTop;
    LXMainWindow fWindow;
};

TEST_F(MainWindowStartup, TheWindowIsShownAfterTheSubObjectsAndPlacedBeforeTheReadyFlag)
{
    std::vector<std::string> steps;
    bool visibleWhenShown = false;
    SetAppBrainStepHook([&](const char* step) {
        steps.push_back(step);
        // Visibility is read inside the hook, at the moment of the step. Read after the
        // constructor, it would not tell when the window appeared.
        if (std::string(step) == "main window shown")
            visibleWhenShown = fWindow.get_visible();
    });
    ASSERT_FALSE(fWindow.get_visible());
    {
        GApplicationBrain brain(&fWindow);
        EXPECT_TRUE(visibleWhenShown);
        EXPECT_EQ(brain.GetPlatformMainWindow(), &fWindow);
        EXPECT_EQ(brain.GetMainWindowObject()->GetPlatformWindow(), &fWindow);
        DeleteAllPendingMessages();
    }
    auto at = [&](const char* step) { return std::find(steps.begin(), steps.end(), step) - steps.begin(); };
    // A step that was never reported gets the index steps.size(), so this line proves that the
    // placing took place before its position is compared.
    ASSERT_LT(size_t(at("main window placed")), steps.size());
    EXPECT_EQ(at("main window shown"), at("temporary objects") + 1);
    EXPECT_LT(at("main window shown"), at("drawing conversions"));
    EXPECT_EQ(at("window title"), at("document") + 1);
    EXPECT_EQ(at("main window placed") + 1, at("ready"));
    EXPECT_EQ(at("ready") + 1, at("coordinator"));
}

TEST_F(MainWindowStartup, ANormalWindowTakesTheStoredSize)
{
    GApplicationBrain brain(&fWindow);
    // The rectangle holds edges, not a size: 410 - 10 gives the width 400 and 320 - 20 the height
    // 300.
    brain.OSSetMainWindowPosition(GIntRect(10, 20, 410, 320), false);
    int width = 0;
    int height = 0;
    // The window is mapped: its size follows once the server configured it.
    EXPECT_TRUE(RunToolkitUntil([&] {
        fWindow.get_size(width, height);
        return width == 400 && height == 300;
    })) << "the window was not configured";
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 300);
    DeleteAllPendingMessages();
}
TEST_F(MainWindowStartup, MessageSixtyShowsItsTextAndNothingWithoutOne)
{
    GApplicationBrain brain;
    ScriptedDialogs dialogs;
    cppstring text = L"Look here";
    EXPECT_EQ(brain.Message(kMsgShowMessageBox, &text), 0);
    // Both calls return 0, so only the count of dialogs shows that the null parameter displayed
    // nothing.
    EXPECT_EQ(brain.Message(kMsgShowMessageBox, nullptr), 0);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].text, L"Look here");
    DeleteAllPendingMessages();
}

TEST_F(MainWindowStartup, RunningOutOfMemoryWhileBuildingDeletesWhatWasMadeReportsAndEnds)
{
    for (const char* failing : {"data world", "source server", "document"})
    {
        SetAppBrainStepHook([failing](const char* step) {
            if (std::string(step) == failing)
                throw std::bad_alloc();
        });
        ScriptedDialogs dialogs;
        // Turns the end of the process into an exception, so that the test survives it and can
        // read the exit status.
        ThrowingProcessExit exit;
        try
        {
            // The constructor must not return here. Its exit leaves as an exception, after which
            // the language frees the object's memory, so there is no pointer to keep.
            new GApplicationBrain();
            ADD_FAILURE() << "no exit after " << failing;
        }
        catch (const ProcessExit& ended)
        {
            EXPECT_EQ(ended.status, 0) << failing;
        }
        SetAppBrainStepHook(nullptr);
        EXPECT_EQ(GetAppBrain(), nullptr) << failing;
        // Objects made before the failing step must be gone from the ID lookup as well, whichever
        // of the three steps failed.
        for (uint32_t id : {2u, 5u, 6u, 7u, 8u, 9u, 13u, 14u})
            EXPECT_EQ(FindObjectByID(id), nullptr) << failing << " " << id;
        ASSERT_FALSE(dialogs.Shown().empty()) << failing;
        EXPECT_EQ(dialogs.Shown().back().text, GetStringByKey(L"IDSX_NOT_ENOUGH_MEMORY")) << failing;
    }
}
}   // namespace
