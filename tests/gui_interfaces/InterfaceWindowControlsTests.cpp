// The interface window object reaches the controls of its toolkit window:
// the title and the update-operating-system button of a real view.
#include <gtest/gtest.h>

#include <gtkmm.h>

#include "core/windows/GMBLInterface.h"
#include "gui/dialogs/LXUtilityWindow.h"
#include "tests/mainwindow/MainWindowTestSupport.h"
#include "tests/support/GtkTestSupport.h"

namespace interface_window_controls
{
// A plain tool window whose view holds the Identify and update buttons.
class ViewInterface : public GMBLInterface
{
public:
    ViewInterface(GStdObject* mainWindow, uint32_t sourceID) : GMBLInterface(mainWindow, sourceID)
    {
        OSInitialize();
        LXDialog* view = GetPlatformWindow()->GetView();
        view->RegisterControl(kIdentifyButtonID, identify);
        view->RegisterControl(kUpdateOSButtonID, update);
    }
    Gtk::Window* Toolkit() const { return GetPlatformWindow()->GetToolkitWindow(); }

    Gtk::Button identify{"Identify"};
    Gtk::Button update{"Update"};
};

class InterfaceWindowControls : public AppBrainTest
{
protected:
    InterfaceWindowControls()
    {
        StartToolkitForTests();
        Make();
        fSource = AddDeviceSource(kStdTypeSourceMBLWendle);
        fSource->SetDeviceName(L"Bench");
    }
    GMBLSource* fSource = nullptr;
};

TEST_F(InterfaceWindowControls, TheTitleAndTheUpdateButtonReachTheView)
{
    ViewInterface window(fBrain->GetMainWindowObject(), fSource->GetID());
    ASSERT_NE(window.Toolkit(), nullptr);
    window.UpdateTitle();
    EXPECT_EQ(window.Toolkit()->get_title(),
              ConvertWideToUTF8(L"Sensor Setup: " + fSource->GetSourceDescription(false)));

    // Not an interface box: hidden, its sensitivity left alone.
    window.update.show();
    window.update.set_sensitive(false);
    window.UpdateOSUpdateButton();
    EXPECT_FALSE(window.update.get_visible());
    EXPECT_FALSE(window.update.get_sensitive());
}
}
