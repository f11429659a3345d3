// Without a display the USB sensor interface's window keeps what it is told,
// as every tool window does there, so the portable suites work the same.
#include "tests/mainwindow/MainWindowTestSupport.h"

#include <vector>

#include "core/windows/GMBLWendleInterface.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "gui/windows/LXMBLWendleInterfaceWindowDlg.h"

namespace wendle_interface_headless_tests
{
class WendleInterfaceHeadless : public AppBrainTest
{
protected:
    WendleInterfaceHeadless() { Make(); }
    ~WendleInterfaceHeadless() override
    {
        SetOpenURLHook(nullptr);
        DeleteAllPendingMessages();
    }
};

TEST_F(WendleInterfaceHeadless, TheWindowKeepsItsStateWithoutAToolkitWindow)
{
    // Made as the main-window object makes it (which needs a display for
    // the cascade).
    GMBLSource* source = AddDeviceSource(kStdTypeSourceMBLWendle);
    GMBLWendleInterface made(fBrain->GetMainWindowObject(), source->GetID());
    GMBLWendleInterface* face = &made;
    auto* window = dynamic_cast<LXMBLWendleInterfaceWindowDlg*>(face->GetPlatformWindow());
    ASSERT_NE(window, nullptr) << "the USB sensor-interface window, not a plain tool window";
    EXPECT_EQ(window->GetToolkitWindow(), nullptr);
    face->OSBuildSensorCatalogMenus();

    EXPECT_FALSE(face->OSIsWindowVisible());
    EXPECT_EQ(0, face->Message(kMsgToggleUtilityWindow, nullptr));
    EXPECT_TRUE(face->OSIsWindowVisible());
    // The refreshes of a shown window have no controls to set.
    for (int message : {kMsgUpdateUtilityControls, kMsgLiveValuesChanged, kMsgMainWindowNotice})
        EXPECT_EQ(0, face->Message(message, nullptr)) << message;
    face->OSEnable();
    face->OSDisable();
    EXPECT_TRUE(face->OSIsWindowVisible());
    EXPECT_EQ(0, face->Message(kMsgToggleUtilityWindow, nullptr));
    EXPECT_FALSE(face->OSIsWindowVisible());

    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 7;
    });
    face->ShowHelp();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find(L"ZuvLink.html"), cppstring::npos);
}
}   // namespace wendle_interface_headless_tests
