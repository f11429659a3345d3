// The motion detector's offset set as a person sets it: a click on the
// sensor site of its shown window, Set Offset chosen in the site's menu,
// the live offset dialog typed into and left with its own buttons.  The
// offset kept by OK is saved with the document; Cancel leaves the saved
// document to the byte.
#include "tests/gui_devicewindows/DeviceWindowSupport.h"
#include "tests/gui_devicewindows/SensorSiteMenuSupport.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/dialogs/GDialogs.h"
#include "core/windows/GMBLPellquinInterface.h"
#include "core/dialogs/GSetOffsetDlg.h"
#include "core/foundation/GTextUtils.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/dialogs/LXSetOffsetDlg.h"
#include "gui/widgets/LXWidgetSensorSiteButton.h"
#include "gui/windows/LXMBLPellquinInterfaceWindowDlg.h"
#include "gui/windows/LXSingleChannelInterfaceWindow.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/ToolkitWindowWaits.h"
#include "tests/support/XServerInput.h"

namespace motion_detector_offset
{
typedef LXSingleChannelInterfaceWindow Dlg;

const DeviceWindowCase kOffsetDetector = {
    "MotionDetector", 4, kStdTypeSourceMBLPellquin, "/dev/usb/offset-motion",
    &typeid(GMBLPellquinInterface), &typeid(LXMBLPellquinInterfaceWindowDlg), 262, 172, {}, "ZuvMotion.html",
    {1.2, 0.4, 10.0}};

class MotionDetectorOffset : public DeviceWindowTest
{
protected:
    ~MotionDetectorOffset() override { SetNextDialogViewScript(nullptr); }
    // The detector connected by File › New, its window shown, and the live
    // readouts off so that the document holds still.
    void StartUpShown()
    {
        StartUp();
        ASSERT_NE(nullptr, Sensor());
        ShowAll();
        ASSERT_TRUE(Toolkit()->get_visible());
        ASSERT_TRUE(WaitUntilDrawn(*Toolkit())) << "the window was not shown";
        Choose("EXPR", "Read");
        ASSERT_FALSE(Coordinator()->GetLiveReadoutsEnabled());
    }
    // A click on the site, then the item of that key chosen in the menu
    // that pops up, with the script working the dialog it opens; false when
    // the menu or its item was not there.
    bool ChooseSiteItem(const wchar_t* key, const std::function<void(LXDialog&)>& work)
    {
        return ChooseSensorSiteMenuItem(dynamic_cast<LXWidgetSensorSiteButton*>(Control(Dlg::kSensorSiteID)), fMenus, key,
                                        work);
    }
    static void TypeOffset(LXDialog& view, const char* text)
    {
        auto* entry = dynamic_cast<Gtk::Entry*>(view.GetControl(GSetOffsetDlg::kOffsetEditID));
        ASSERT_NE(nullptr, entry);
        entry->grab_focus();
        entry->set_text(text);
    }
    static void Press(LXDialog& view, int id)
    {
        auto* button = dynamic_cast<Gtk::Button*>(view.GetControl(id));
        ASSERT_NE(nullptr, button) << id;
        button->clicked();
    }

    TempFolder fFiles;
};

TEST_P(MotionDetectorOffset, TheOffsetKeptByOKIsSavedWithTheDocumentAndCancelLeavesItAsItWas)
{
    StartUpShown();
    GDocument* document = GetAppBrain()->GetDocument();
    ASSERT_NE(nullptr, document);
    document->SetModified(false);
    std::string shown, units;
    bool offsetView = false;
    ASSERT_TRUE(ChooseSiteItem(L"IDSX_SENSOR_MENU_MD_SET_OFFSET", [&](LXDialog& view) {
        offsetView = dynamic_cast<LXSetOffsetDlg*>(&view) != nullptr;
        shown = dynamic_cast<Gtk::Entry*>(view.GetControl(GSetOffsetDlg::kOffsetEditID))->get_text();
        units = dynamic_cast<Gtk::Label*>(view.GetControl(GSetOffsetDlg::kUnitsLabelID))->get_text();
        TypeOffset(view, "0.25");
        Press(view, kDialogOKControl);
    }));
    EXPECT_TRUE(offsetView) << DescribeDialogsMet();
    EXPECT_EQ("0", shown);
    EXPECT_EQ(ConvertWideToUTF8(GetStringByKey(L"IDSX_SENSORMAP_UNITS_METERS")), units);
    EXPECT_DOUBLE_EQ(0.25, Sensor()->channelOffset);
    EXPECT_TRUE(document->IsModified()) << "the offset kept is a change to save";

    document->SetModified(false);
    const std::string before = SavedDocumentBytes(fFiles.Path() + "before.cmbl");
    ASSERT_TRUE(ChooseSiteItem(L"IDSX_SENSOR_MENU_MD_SET_OFFSET", [&](LXDialog& view) {
        shown = dynamic_cast<Gtk::Entry*>(view.GetControl(GSetOffsetDlg::kOffsetEditID))->get_text();
        TypeOffset(view, "1.5");
        Press(view, kDialogCancelControl);
    }));
    EXPECT_EQ("0.25", shown) << "the dialog shows the offset kept";
    EXPECT_FALSE(document->IsModified());
    EXPECT_DOUBLE_EQ(0.25, Sensor()->channelOffset);
    EXPECT_EQ(before, SavedDocumentBytes(fFiles.Path() + "after.cmbl"));

    ASSERT_TRUE(SaveAndReopen(fFiles.Path() + "offset.cmbl"));
    ASSERT_NE(nullptr, Sensor());
    EXPECT_DOUBLE_EQ(0.25, Sensor()->channelOffset) << "the offset is saved with the document";
}

std::string OffsetCaseName(const ::testing::TestParamInfo<DeviceWindowCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Devices, MotionDetectorOffset, ::testing::Values(kOffsetDetector), OffsetCaseName);
}   // namespace motion_detector_offset
