// The settings of a channel's sensor menu that are saved with the document,
// changed as a person changes them: a click on the channel's site of the
// interface box's window, the item chosen in its menu, and the dialog it
// opens worked with its own controls.  OK (or the menu's toggle) leaves the
// document to be saved, and File › Quit asks about it; Cancel leaves it
// unmodified.
#include "tests/gui_devicewindows/TessoraWindowSupport.h"

#include <functional>
#include <string>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GCollectionRecord.h"
#include "core/dialogs/GSetOffsetDlg.h"
#include "core/dialogs/GSetRadiationIntervalDlg.h"
#include "core/sensors/GMBLSensor.h"
#include "tests/support/DialogViewActions.h"
#include "tests/support/ToolkitWindowWaits.h"

namespace saved_sensor_settings
{
using tessora_window::TessoraWindow;

// The shipped box with a drop counter in place of the heat pulser on DIG2.
std::string CounterBoxLines(std::string lines)
{
    const std::string heater = "channel 6 11 constant 0";
    const size_t at = lines.find(heater);
    if (at != std::string::npos)
        lines.replace(at, heater.size(), "channel 6 8 constant 0");
    return lines;
}

constexpr int kCancelAnswer = -6;

class SavedSensorSettings : public TessoraWindow
{
protected:
    ~SavedSensorSettings() override { SetNextDialogViewScript(nullptr); }
};

TEST_F(SavedSensorSettings, OKMarksTheDocumentModifiedAndCancelDoesNot)
{
    GMBLTessoraSource* box = Connect(CounterBoxLines(ShippedDeviceFile()));
    ASSERT_NE(box, nullptr);
    Show();
    ASSERT_TRUE(WaitUntilDrawn(*Window()->GetToolkitWindow())) << "the window was not shown";
    ASSERT_NE(SensorOn(box, 6), nullptr);
    ASSERT_EQ(SensorOn(box, 6)->sensorRecord.IDName, L"QSB");
    ASSERT_NE(SensorOn(box, 5), nullptr);
    ASSERT_EQ(SensorOn(box, 5)->sensorRecord.IDName, L"MD");
    GDocument* document = GetAppBrain()->GetDocument();
    ASSERT_NE(nullptr, document);
    const GCollectionRecord& record = Coordinator()->GetCollectionRecord();

    const struct Case
    {
        const char* what;
        int channel;
        const wchar_t* key;
        // Null for an item that changes the setting without a dialog.
        std::function<void(LXDialog&)> work;
        bool modified;
        std::function<bool()> changed;
    } cases[] = {
        {"Count Interval, OK", 6, L"IDSX_SENSOR_MENU_RADIATION_INTERVAL",
         [](LXDialog& view) {
             Type(view, GSetRadiationIntervalDlg::kIntervalEditID, "2.5");
             EndWithOK(view);
         },
         true, [&record] { return record.RadiationInterval == 2.5; }},
        {"Count Interval, Cancel", 6, L"IDSX_SENSOR_MENU_RADIATION_INTERVAL",
         [](LXDialog& view) {
             Type(view, GSetRadiationIntervalDlg::kIntervalEditID, "7");
             EndWithCancel(view);
         },
         false, [&record] { return record.RadiationInterval == 2.5; }},
        {"Set Offset, OK", 5, L"IDSX_SENSOR_MENU_MD_SET_OFFSET",
         [](LXDialog& view) {
             Type(view, GSetOffsetDlg::kOffsetEditID, "0.25");
             EndWithOK(view);
         },
         true, [this, box] { return SensorOn(box, 5)->channelOffset == 0.25; }},
        {"Set Offset, Cancel", 5, L"IDSX_SENSOR_MENU_MD_SET_OFFSET",
         [](LXDialog& view) {
             Type(view, GSetOffsetDlg::kOffsetEditID, "1.5");
             EndWithCancel(view);
         },
         false, [this, box] { return SensorOn(box, 5)->channelOffset == 0.25; }},
        {"Reverse", 5, L"IDSX_SENSOR_MENU_REVERSE", nullptr, true, [this, box] { return SensorOn(box, 5)->reverse; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        document->SetModified(false);
        bool viewShown = false;
        ASSERT_TRUE(ChooseSiteItem(c.channel, c.key, [&](LXDialog& view) {
            viewShown = true;
            if (c.work)
                c.work(view);
        }));
        EXPECT_EQ(bool(c.work), viewShown);
        EXPECT_TRUE(c.changed());
        EXPECT_EQ(c.modified, document->IsModified());
        if (!c.modified)
            continue;
        // File › Quit asks whether to save; Cancel keeps the program.
        ScriptedDialogs answers({kCancelAnswer});
        Choose("FILE", "Quit");
        ASSERT_EQ(1u, answers.Shown().size()) << DescribeDialogsMet();
        EXPECT_EQ(L"AskSaveChanges", answers.Shown()[0].kind);
        EXPECT_TRUE(document->IsModified());
    }
}
}   // namespace saved_sensor_settings
