// The sensor site of an interface window: its picture with the menu arrow,
// the empty socket, missing pictures, the once-read inset, and drops from a
// sensor catalogue.  The simulated USB sensor interface is plugged in with
// a temperature sensor and File › New connects it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/devices/GMBLWendleSource.h"
#include "core/windows/GMBLInterface.h"
#include "core/windows/GSensorDrop.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/sensors/GMBLSensorMap.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/widgets/LXWidgetSensorList.h"
#include "gui/widgets/LXWidgetSensorSiteButton.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/ToolkitWindowWaits.h"
#include "tests/support/XServerInput.h"
#include "tests/usb/PluggedInterfaceTest.h"

namespace sensor_site_tests
{
const char kSiteInterfacePath[] = "/dev/usb/site-interface";
const int kSiteSize = 48;

Glib::RefPtr<Gdk::Pixbuf> SitePicture(LXWidgetSensorSiteButton& site)
{
    auto* image = dynamic_cast<Gtk::Image*>(site.get_image());
    if (image == nullptr || image->get_storage_type() != Gtk::IMAGE_PIXBUF)
        return Glib::RefPtr<Gdk::Pixbuf>();
    return image->get_pixbuf();
}

Glib::RefPtr<Gdk::Pixbuf> Icon(const std::string& name)
{
    return Gdk::Pixbuf::create_from_file(ConvertWideToUTF8(OSGetIconsFolder()) + name);
}

// Red, green, blue of a pixel.
std::vector<int> Pixel(const Glib::RefPtr<Gdk::Pixbuf>& p, int x, int y)
{
    const guint8* at = p->get_pixels() + y * p->get_rowstride() + x * p->get_n_channels();
    return {at[0], at[1], at[2]};
}

// The shown picture against the sensor's picture scaled to size, with the
// arrow's opaque pixels over its lower right corner when there is an arrow:
// the number of pixels that differ.
int DifferingPixels(const Glib::RefPtr<Gdk::Pixbuf>& shown, const Glib::RefPtr<Gdk::Pixbuf>& picture, int size,
                    const Glib::RefPtr<Gdk::Pixbuf>& arrow)
{
    Glib::RefPtr<Gdk::Pixbuf> scaled = picture->scale_simple(size, size, Gdk::INTERP_BILINEAR);
    int differing = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            std::vector<int> expected = Pixel(scaled, x, y);
            if (arrow)
            {
                const int ax = x - (size - arrow->get_width()), ay = y - (size - arrow->get_height());
                if (ax >= 0 && ay >= 0)
                {
                    const guint8* a = arrow->get_pixels() + ay * arrow->get_rowstride() + ax * 4;
                    if (a[3] == 255)
                        expected = {a[0], a[1], a[2]};
                    else if (a[3] != 0)
                        continue;   // blended edge pixels
                }
            }
            differing += Pixel(shown, x, y) != expected ? 1 : 0;
        }
    return differing;
}

// A top-level folder of its own: the shipped Support and icons folders,
// without the icons named, and the inset setting given its text when asked.
class SiteTopFolder
{
public:
    explicit SiteTopFolder(const std::vector<std::string>& withoutIcons = {}, const std::string& inset = "")
    {
        namespace fs = std::filesystem;
        const std::string shipped = ConvertWideToUTF8(TestTopLevelFolder());
        fs::copy(shipped + "Support", fFolder.Path() + "Support", fs::copy_options::recursive);
        fs::create_directories(fFolder.Path() + "Linux/Support");
        fs::copy(shipped + "Linux/Support/icons", fFolder.Path() + "Linux/Support/icons",
                 fs::copy_options::recursive);
        for (const std::string& icon : withoutIcons)
            fs::remove(fFolder.Path() + "Linux/Support/icons/" + icon);
        fTop = std::make_unique<ScopedTopLevelFolder>(ConvertUTF8ToWide(fFolder.Path()));
        if (!inset.empty())
            SetInset(inset);
    }
    ~SiteTopFolder()
    {
        fTop.reset();
        if (fStringsRead)
        {
            ResetStringTableForTesting();
            ResetNumberCacheForTesting();
        }
    }
    // The strings are read anew: only where no collection thread reads them.
    void SetInset(const std::string& text)
    {
        fStringsRead = true;
        std::ofstream(fFolder.Path() + "Support/UserSettings.txt", std::ios::app)
            << "\nIDSX_LINUX_SENSORSITE_BITMAP_OFFSET \"" << text << "\"\n";
        ResetStringTableForTesting();
        ResetNumberCacheForTesting();
    }

private:
    TempFolder fFolder;
    std::unique_ptr<ScopedTopLevelFolder> fTop;
    bool fStringsRead = false;
};

struct SensorSiteToolkit
{
    SensorSiteToolkit() { StartToolkitForTests(); }
};

class SensorSite : public PluggedInterfaceTest
{
protected:
    SensorSite() : PluggedInterfaceTest(kSiteInterfacePath, DRAVIO_SIM_SIGNAL_CONSTANT, {1.5}, "kelmora-site-") {}
    ~SensorSite() override { fWindow.hide(); }

    // File › New: the scan finds the interface and connects its sensor; the
    // site shows channel 1 of the interface in a window of its own.
    void StartUp(int32_t channel = 1)
    {
        MessageToAppBrain(kMsgFileNew, nullptr);
        DeliverAllPendingMessages();
        for (uint32_t id : fCoordinator->GetConnectedMBLSourceIDs(0))
            if (dynamic_cast<GMBLWendleSource*>(fCoordinator->GetSourceByID(id, false)) != nullptr)
                fSource = fCoordinator->GetSourceByID(id, false);
        ASSERT_NE(fSource, nullptr);
        fSite.SetOwnerWindow(&fWindow);
        fSite.sourceID = int32_t(fSource->GetID());
        fSite.channel = channel;
        fSite.set_size_request(kSiteSize, kSiteSize);
        fSite.SetDropTarget(true);
        fSite.signal_drag_data_received().connect(
            [this](const Glib::RefPtr<Gdk::DragContext>& context, int x, int y, const Gtk::SelectionData& data,
                   guint info, guint time) {
                const guchar* bytes = data.get_data();
                fDropped.push_back(bytes != nullptr && data.get_length() > 0
                                       ? std::string(reinterpret_cast<const char*>(bytes), size_t(data.get_length()))
                                       : std::string());
                fSite.OnDragDataReceived(context, x, y, data, info, time);
            });
    }

    SensorSiteToolkit fToolkit;
    Gtk::Window fWindow;
    LXWidgetSensorSiteButton fSite;
    GMBLSource* fSource = nullptr;
    std::vector<std::string> fDropped;
};

TEST_F(SensorSite, ShowsTheSensorScaledByTheInsetWithTheArrowInItsCorner)
{
    StartUp();
    fSite.UpdateSensorDisplay();
    EXPECT_EQ(fSite.sensorMapName, L"TMP");
    Glib::RefPtr<Gdk::Pixbuf> shown = SitePicture(fSite);
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->get_width(), 36);
    ASSERT_EQ(shown->get_height(), 36);
    Glib::RefPtr<Gdk::Pixbuf> arrow = Icon("downarrow.png");
    ASSERT_EQ(arrow->get_width(), 12);
    EXPECT_EQ(DifferingPixels(shown, Icon("sensor_TMP.bmp"), 36, arrow), 0);
    // Without the arrow the corner would differ: the arrow is really there.
    EXPECT_GT(DifferingPixels(shown, Icon("sensor_TMP.bmp"), 36, Glib::RefPtr<Gdk::Pixbuf>()), 10);
}

TEST_F(SensorSite, AnEmptyChannelShowsTheEmptySocket)
{
    StartUp(2);
    fSite.UpdateSensorDisplay();
    EXPECT_TRUE(fSite.sensorMapName.empty());
    Glib::RefPtr<Gdk::Pixbuf> shown = SitePicture(fSite);
    ASSERT_TRUE(shown);
    EXPECT_EQ(DifferingPixels(shown, Icon("empty_sensor.png"), 36, Icon("downarrow.png")), 0);
}

TEST_F(SensorSite, AMissingPictureIsTracedAndShownAsMissing)
{
    StartUp();
    SiteTopFolder top({"sensor_TMP.bmp"});
    std::wostringstream traced;
    SetTraceDumpStream(&traced);
    fSite.UpdateSensorDisplay();
    SetTraceDumpStream(nullptr);
    const cppstring expected = L"Trying to open nonexistant sensor bitmap " + OSGetIconsFolder() + L"sensor_TMP.bmp";
    EXPECT_NE(traced.str().find(expected), cppstring::npos) << ConvertWideToUTF8(traced.str());
    EXPECT_NE(traced.str().find(L"LXWidgetSensorSiteButton UpdateSensorDisplay("), cppstring::npos);
    EXPECT_FALSE(SitePicture(fSite));
}

TEST_F(SensorSite, WithoutTheArrowPictureTheScaledPictureIsShownAlone)
{
    StartUp();
    SiteTopFolder top({"downarrow.png"});
    fSite.UpdateSensorDisplay();
    Glib::RefPtr<Gdk::Pixbuf> shown = SitePicture(fSite);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->get_width(), 36);
    EXPECT_EQ(DifferingPixels(shown, Icon("sensor_TMP.bmp"), 36, Glib::RefPtr<Gdk::Pixbuf>()), 0);
}

TEST_F(SensorSite, ASensorNameThatLeavesTheIconsFolderShowsTheEmptySocket)
{
    StartUp();
    // Names as a stored file could carry them.
    for (const wchar_t* name : {L"../x", L"..\\x", L"a/../../x", L"sub/x"})
    {
        GMBLSensor* sensor = fCoordinator->GetSensorForChannelIndex(fSource->GetID(), 1);
        ASSERT_NE(sensor, nullptr);
        sensor->sensorRecord.IDName = name;
        fSite.UpdateSensorDisplay();
        Glib::RefPtr<Gdk::Pixbuf> shown = SitePicture(fSite);
        ASSERT_TRUE(shown) << ConvertWideToUTF8(name);
        EXPECT_EQ(DifferingPixels(shown, Icon("empty_sensor.png"), 36, Icon("downarrow.png")), 0)
            << ConvertWideToUTF8(name);
    }
}

class SensorSiteDrag : public SensorSite
{
protected:
    // A question before the channel's sensor is replaced is answered Yes.
    SensorSiteDrag() { SetDialogAnswerHook([](const GShownDialog&) { return -8; }); }
    ~SensorSiteDrag() override { SetDialogAnswerHook(nullptr); }

    // The site and a catalogue of the kind side by side in the shown window.
    void ShowWithCatalogue(bool analog)
    {
        StartUp();
        const uint32_t type = uint32_t(fSource->GetStdType());
        fRecords = analog ? GetAnalogSensorRecords(type) : GetDigitalSensorRecords(type, true);
        ASSERT_FALSE(fRecords.empty());
        fList.InitWithSensorList(fRecords, L"", analog);
        fList.set_size_request(240, 200);
        fBox.pack_start(fSite, false, false);
        fBox.pack_start(fList, true, true);
        fWindow.add(fBox);
        fWindow.move(0, 0);
        fWindow.show_all();
        fSite.UpdateSensorDisplay();
        EXPECT_TRUE(WaitUntilDrawn(fList)) << "the window was not shown";
    }
    void DragRowToSite(int row)
    {
        int fromX = 0, fromY = 0, toX = 0, toY = 0;
        XServerInput::RowPoint(fList.GetTreeView(), row, 1, &fromX, &fromY);
        XServerInput::Centre(fSite, &toX, &toY);
        fInput.Drag(fList.GetTreeView(), fromX, fromY, toX, toY);
    }

    XServerInput fInput;
    Gtk::HBox fBox;
    LXWidgetSensorList fList;
    std::vector<SensorRecord> fRecords;
};

TEST_F(SensorSiteDrag, ADragFromTheCatalogueCarriesTheRowsSensorMapName)
{
    ASSERT_TRUE(fInput.Ready());
    ShowWithCatalogue(true);
    // A sensor other than the one on the channel.
    int row = 0;
    while (size_t(row) + 1 < fRecords.size() && fRecords[size_t(row)].IDName == L"TMP")
        ++row;
    DragRowToSite(row);
    ASSERT_EQ(fDropped.size(), 1u);
    EXPECT_EQ(fDropped[0], ConvertWideToUTF8(fRecords[size_t(row)].IDName));
    cppstring name;
    EXPECT_TRUE(GetDroppedSensorName(fDropped[0], uint32_t(fSource->GetStdType()), true, &name));
    // The dragged sensor is on the channel and the site shows it.
    GMBLSensor* sensor = fCoordinator->GetSensorForChannelIndex(fSource->GetID(), 1);
    ASSERT_NE(sensor, nullptr);
    EXPECT_EQ(sensor->sensorRecord.IDName, fRecords[size_t(row)].IDName);
    EXPECT_EQ(fSite.sensorMapName, fRecords[size_t(row)].IDName);
}

TEST_F(SensorSiteDrag, ADigitalDragOverAnAnalogSiteIsRefused)
{
    ASSERT_TRUE(fInput.Ready());
    ShowWithCatalogue(false);
    DragRowToSite(0);
    EXPECT_TRUE(fDropped.empty());
    EXPECT_EQ(fSite.sensorMapName, L"TMP");
}

TEST_F(SensorSite, OnlyCatalogueNamesOfTheSitesKindPassTheDropCheck)
{
    StartUp();
    const uint32_t type = uint32_t(fSource->GetStdType());
    struct Case
    {
        std::string bytes;
        bool analog;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"TMP", true, true},
        {"TMP", false, false},
        {"RM", true, false},
        {"RM", false, true},
        {"", true, false},
        {std::string("TMP\0", 4), true, false},
        {"TM\xff", true, false},
        {"\xc3", true, false},
        {"../TMP", true, false},
        {"tmp", true, false},
        {"NO_SUCH_SENSOR", true, false},
    };
    for (const Case& c : cases)
    {
        cppstring name;
        EXPECT_EQ(GetDroppedSensorName(c.bytes, type, c.analog, &name), c.taken) << c.bytes;
        EXPECT_EQ(DropSensorOnChannel(c.bytes, fSource->GetID(), 1, c.analog), c.taken) << c.bytes;
    }
    EXPECT_FALSE(DropSensorOnChannel("TMP", fSource->GetID() + 1000, 1, true));
}

class SensorSiteMenu : public SensorSite
{
protected:
    ~SensorSiteMenu() override
    {
        if (Gtk::Menu* menu = fMenus.GetSensorMenu())
            menu->popdown();
        DrainEvents();
    }
    // The site alone in the shown window; a click pops up its menu, as the
    // interface windows wire it.
    void ShowSite()
    {
        fSite.signal_clicked().connect([this] { fSite.PopupSensorMenu(); });
        fWindow.add(fSite);
        fWindow.move(0, 0);
        fWindow.show_all();
        fSite.UpdateSensorDisplay();
        EXPECT_TRUE(WaitUntilDrawn(fSite)) << "the window was not shown";
    }

    XServerInput fInput;
    LXMenuManager fMenus;
};

TEST_F(SensorSiteMenu, AClickPopsUpTheChannelsMenuWithTheSensorsOfItsKind)
{
    ASSERT_TRUE(fInput.Ready());
    StartUp();
    ShowSite();
    fInput.Click(fSite);
    ASSERT_TRUE(RunToolkitUntil([this] { return fMenus.GetSensorMenu() != nullptr && fMenus.GetSensorMenu()->get_visible(); }))
        << "the click popped up no menu";
    std::vector<std::vector<cppstring>> groups;
    std::vector<cppstring> names;
    GetChooseSensorPopupNames(fSource->IsAnalogChannel(1), uint32_t(fSource->GetStdType()), &groups, &names);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(fSite.sensorNames, names);
    EXPECT_EQ(fSite.sensorGroups, groups);
    ASSERT_NE(fMenus.GetSensorMenu(), nullptr);
    EXPECT_TRUE(fMenus.GetSensorMenu()->get_visible());
    // Idle, every item of the temperature sensor's menu can be chosen.
    size_t items = 0;
    for (size_t i = 0; i < fSite.menuTexts.size(); ++i)
        if (Glib::RefPtr<Gtk::Action> action = fMenus.GetSensorActions()->get_action("sensoritem_" + std::to_string(i)))
        {
            ++items;
            EXPECT_TRUE(action->get_sensitive()) << ConvertWideToUTF8(fSite.menuTexts[i]);
        }
    EXPECT_GE(items, 4u);
}

TEST_F(SensorSiteMenu, ASensorChosenInTheChooseSensorSubmenuIsConnected)
{
    ASSERT_TRUE(fInput.Ready());
    StartUp();
    ShowSite();
    fInput.Click(fSite);
    ASSERT_TRUE(RunToolkitUntil([this] { return fMenus.GetSensorMenu() != nullptr && fMenus.GetSensorMenu()->get_visible(); }))
        << "the click popped up no menu";
    ASSERT_NE(fMenus.GetSensorMenu(), nullptr);
    // The item of the voltage probe, counted among the sensor items.
    const auto at = std::find(fSite.sensorNames.begin(), fSite.sensorNames.end(), cppstring(L"V10"));
    ASSERT_NE(at, fSite.sensorNames.end());
    const int index = int(at - fSite.sensorNames.begin());
    std::vector<LXMenuManager::SensorMenuItem> items;
    std::vector<uint32_t> enabled, checked;
    std::vector<cppstring> texts;
    GMBLInterface::GetCalibrationMenuForChannel(fSource->GetID(), 1, &texts, &enabled, &checked);
    LXMenuManager::SensorMenuUIString(texts, fSite.sensorGroups, enabled, checked, &items);
    std::string action;
    for (const LXMenuManager::SensorMenuItem& item : items)
        if (item.kind == LXMenuManager::SensorMenuItem::kSensor && item.index == index)
            action = item.name;
    ASSERT_FALSE(action.empty());
    // Yes to the question before the temperature sensor is replaced.
    SetDialogAnswerHook([](const GShownDialog&) { return -8; });
    fMenus.GetSensorActions()->get_action(action)->activate();
    SetDialogAnswerHook(nullptr);
    DeliverAllPendingMessages();
    DrainEvents();
    GMBLSensor* sensor = fCoordinator->GetSensorForChannelIndex(fSource->GetID(), 1);
    ASSERT_NE(sensor, nullptr);
    EXPECT_EQ(sensor->sensorRecord.IDName, L"V10");
}

TEST_F(SensorSiteMenu, AClickOnASiteWhoseSourceIsGoneShowsNoMenu)
{
    ASSERT_TRUE(fInput.Ready());
    StartUp();
    fSite.sourceID += 1000;
    ShowSite();
    EXPECT_TRUE(RunToolkitUntilButtonReleased(fSite, [this] { fInput.Click(fSite); }))
        << "the click did not reach the site";
    EXPECT_EQ(fMenus.GetSensorMenu(), nullptr);
    EXPECT_TRUE(fSite.sensorNames.empty());
}

// The inset is read once per process, so its cases run in a child process
// of this program each.
TEST(SensorSiteInsetChild, DISABLED_ReadsTheSettingOnce)
{
    StartToolkitForTests();
    const char* text = std::getenv("KELMORA_SITE_INSET_TEXT");
    const char* expected = std::getenv("KELMORA_SITE_INSET_SIZE");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(expected, nullptr);
    SiteTopFolder top({}, text);
    LXWidgetSensorSiteButton site;
    site.set_size_request(kSiteSize, kSiteSize);
    // No application object: the stored name is kept.
    site.sensorMapName = L"TMP";
    site.UpdateSensorDisplay();
    Glib::RefPtr<Gdk::Pixbuf> shown = SitePicture(site);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->get_width(), std::atoi(expected));
    EXPECT_EQ(shown->get_height(), std::atoi(expected));
    EXPECT_EQ(DifferingPixels(shown, Icon("sensor_TMP.bmp"), shown->get_width(), Icon("downarrow.png")), 0);
    // A later change of the setting has no effect.
    top.SetInset("20");
    EXPECT_EQ(GetNumberByKey(L"IDSX_LINUX_SENSORSITE_BITMAP_OFFSET", 12), 20);
    site.UpdateSensorDisplay();
    EXPECT_EQ(SitePicture(site)->get_width(), std::atoi(expected));
    if (const char* ran = std::getenv("KELMORA_SITE_INSET_RAN"))
        std::ofstream(ran) << "ran\n";
}

// The child's exit status; -1 when it did not run the case to its end.
int RunInsetChild(const std::string& text, int size)
{
    TempFolder folder;
    const std::string ran = folder.Path() + "ran";
    const pid_t child = fork();
    if (child == 0)
    {
        // The child runs its one case whatever shard the parent is.
        unsetenv("GTEST_SHARD_INDEX");
        unsetenv("GTEST_TOTAL_SHARDS");
        unsetenv("GTEST_SHARD_STATUS_FILE");
        setenv("KELMORA_SITE_INSET_RAN", ran.c_str(), 1);
        setenv("KELMORA_SITE_INSET_TEXT", text.c_str(), 1);
        setenv("KELMORA_SITE_INSET_SIZE", std::to_string(size).c_str(), 1);
        execl("/proc/self/exe", "gui_interfaces_tests", "--gtest_filter=SensorSiteInsetChild.*",
              "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!std::filesystem::exists(ran))
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SensorSiteInset, TheSettingIsTruncatedAndANonNumberGivesTheDefault)
{
    struct Case
    {
        const char* text;
        int size;
    };
    // An inset not below the site's size leaves the picture at its own size;
    // one beyond any screen is taken as the default.
    for (const Case& c : std::vector<Case>{{"8.9", 40}, {"not a number", 36}, {"12", 36}, {"60", 48}, {"1e12", 36}})
        EXPECT_EQ(RunInsetChild(c.text, c.size), 0) << c.text;
}
}  // namespace sensor_site_tests
