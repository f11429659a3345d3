// The Experiment menu's items for devices, sources and sensors: filled when
// the menu opens, from device kinds registered for the test, and what
// choosing them does.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GMainWindow.h"
#include "core/collection/GMBLBrain.h"
#include "core/windows/GMBLInterface.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/resources/GUnitConversions.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "tests/gui_menus/MenuTestSupport.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/PluggedDeviceSupport.h"

namespace
{
// A device a test kind finds plugged in: its location, the auto-ID numbers
// of its channels, and whether it logs on its own.
struct PluggedPort
{
    cppstring location;
    std::map<int32_t, int32_t> autoIDs;
    bool logs = false;
};

std::map<int, std::vector<PluggedPort>>& Ports()
{
    static std::map<int, std::vector<PluggedPort>> ports;
    return ports;
}

const PluggedPort* FindPort(const cppstring& location)
{
    for (const auto& kind : Ports())
        for (const PluggedPort& port : kind.second)
            if (port.location == location)
                return &port;
    return nullptr;
}

// A plugged source whose device has the channels of its port.
class SensingSource : public PluggedSource
{
public:
    SensingSource(int type, GStdObject* parent) : PluggedSource(type, parent) {}
    int32_t InitDevice(const GPortRef& port) override
    {
        const int32_t result = PluggedSource::InitDevice(port);
        if (const PluggedPort* plugged = FindPort(port.location))
            if (Device() != nullptr)
                for (const auto& channel : plugged->autoIDs)
                    Device()->channels[channel.first].autoID = channel.second;
        return result;
    }
    bool SupportsRemoteCollection() override
    {
        const PluggedPort* plugged = FindPort(GetPortRef().location);
        return plugged != nullptr && plugged->logs;
    }
    // The sensor map names what the channels report.
    void AutoIDAllChannels(std::vector<AutoIDValue>* values, bool flag) override
    {
        PluggedSource::AutoIDAllChannels(values, flag);
        for (AutoIDValue& value : *values)
            if (value.autoID != 0)
                value.sensorName = GetSensorNameByAutoID(value.autoID, false);
    }
};

// Registers SensingSource for the type while it lives.  Its unused ports
// are the plugged ports of the type that no source holds, in order: by
// location, or in menu form by the label (without one, by the location).
class ScopedMenuKind
{
public:
    ScopedMenuKind(int type, int32_t connectKind, const cppstring& label) : fType(type)
    {
        if (const GSourceClass* former = FindSourceClassByType(type))
            fFormer = *former;
        fFormer.type = type;
        GSourceClass kind;
        kind.type = type;
        kind.device = true;
        kind.create = [type](GStdObject* parent) -> GDataSource* { return new SensingSource(type, parent); };
        kind.initDevice = [](GDataSource* source, const GPortRef& port) {
            static_cast<SensingSource*>(source)->InitDevice(port);
        };
        kind.getUnusedPorts = [type, connectKind, label](bool menuForm, std::vector<cppstring>* names,
                                                         std::vector<int32_t>* kinds) {
            for (const PluggedPort& port : Ports()[type])
            {
                if (GetMBLBrain(true)->FindSourceByPortRef(GPortRef(2, port.location, port.location, 0, 0)) != nullptr)
                    continue;
                names->push_back(menuForm && !label.empty() ? label : port.location);
                kinds->push_back(connectKind);
            }
        };
        RegisterSourceClass(kind);
    }
    ~ScopedMenuKind()
    {
        RegisterSourceClass(fFormer);
        Ports().erase(fType);
    }
    ScopedMenuKind(const ScopedMenuKind&) = delete;
    ScopedMenuKind& operator=(const ScopedMenuKind&) = delete;

private:
    int fType;
    GSourceClass fFormer;
};

// A dynamic item as the menu shows it.
struct Item
{
    std::string name;
    std::string label;
    bool sensitive;
    bool active;
    bool submenu;
};

bool operator==(const Item& a, const Item& b)
{
    return a.name == b.name && a.label == b.label && a.sensitive == b.sensitive && a.active == b.active &&
           a.submenu == b.submenu;
}

std::ostream& operator<<(std::ostream& out, const Item& item)
{
    return out << item.name << " '" << item.label << "'" << (item.sensitive ? "" : " insensitive")
               << (item.active ? " active" : "") << (item.submenu ? " submenu" : "");
}

class ExperimentMenu : public MenuManagerTest
{
protected:
    // A document made as File › New makes it: devices connected to it are
    // set up.
    ExperimentMenu()
    {
        Ports().clear();
        Choose("FNew");
    }
    ~ExperimentMenu() override
    {
        if (Coordinator()->GetCollectingFlag())
            ChooseMenuItem(fMenus, "EXPR", "Coll");
        Coordinator()->DeleteAllSensors();
        Brain()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
        Ports().clear();
    }
    GMBLBrain* Coordinator() const { return Brain()->GetMBLBrain(); }

    void Plug(int type, const cppstring& location, const std::map<int32_t, int32_t>& autoIDs = {},
              bool logs = false)
    {
        Ports()[type].push_back(PluggedPort{location, autoIDs, logs});
        PluggedDevices()[location] = PluggedDevice();
    }
    // Opens the Experiment menu as the menu bar does.
    void Open() { fMenus.OnMenuActivate("EXPR"); }
    // Chooses the item as a click does; the messages it posts are delivered.
    void Choose(const std::string& name)
    {
        Glib::RefPtr<Gtk::Action> action = fMenus.GetAction(name);
        ASSERT_TRUE(action) << name;
        action->activate();
        DeliverAllPendingMessages();
    }
    // The items of the submenu at the path whose action names are the prefix
    // and a number, in menu order.
    std::vector<Item> ItemsAt(const std::string& path, const std::string& prefix) const
    {
        std::vector<Item> items;
        fMenus.GetUIManager()->ensure_update();
        auto* menu = dynamic_cast<Gtk::MenuItem*>(fMenus.GetUIManager()->get_widget(path));
        if (menu == nullptr || menu->get_submenu() == nullptr)
            return items;
        for (Gtk::Widget* child : menu->get_submenu()->get_children())
        {
            GtkWidget* raw = child->gobj();
            if (!GTK_IS_ACTIVATABLE(raw))
                continue;
            GtkAction* action = gtk_activatable_get_related_action(GTK_ACTIVATABLE(raw));
            if (action == nullptr)
                continue;
            const std::string name = gtk_action_get_name(action);
            if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
                name.find_first_not_of("0123456789", prefix.size()) != std::string::npos)
                continue;
            const char* label = gtk_action_get_label(action);
            items.push_back(Item{name, label != nullptr ? label : "", gtk_action_get_sensitive(action) != FALSE,
                                 GTK_IS_TOGGLE_ACTION(action) &&
                                     gtk_toggle_action_get_active(GTK_TOGGLE_ACTION(action)) != FALSE,
                                 gtk_menu_item_get_submenu(GTK_MENU_ITEM(raw)) != nullptr});
        }
        return items;
    }
    std::vector<Item> Items(const std::string& submenuID, const std::string& prefix) const
    {
        return ItemsAt(fMenus.GetMenuPath(submenuID), prefix);
    }
    std::vector<std::string> Labels(const std::string& submenuID, const std::string& prefix) const
    {
        std::vector<std::string> labels;
        for (const Item& item : Items(submenuID, prefix))
            labels.push_back(item.label);
        return labels;
    }
    std::vector<Item> UnitItems(int sensor) const
    {
        const std::string name = "CUni" + std::to_string(sensor);
        return ItemsAt(fMenus.GetPlaceholderPath("CUni") + "/" + name, name + "_");
    }
    // The action names of the items a person sees in the submenu, in order.
    std::vector<std::string> ShownNames(const std::string& submenuID) const
    {
        std::vector<std::string> names;
        fMenus.GetUIManager()->ensure_update();
        auto* menu = dynamic_cast<Gtk::MenuItem*>(fMenus.GetUIManager()->get_widget(fMenus.GetMenuPath(submenuID)));
        if (menu == nullptr || menu->get_submenu() == nullptr)
            return names;
        for (Gtk::Widget* child : menu->get_submenu()->get_children())
            if (child->get_visible() && GTK_IS_ACTIVATABLE(child->gobj()))
                if (GtkAction* action = gtk_activatable_get_related_action(GTK_ACTIVATABLE(child->gobj())))
                    names.push_back(gtk_action_get_name(action));
        return names;
    }
    bool Sensitive(const std::string& name) const { return fMenus.GetAction(name)->get_sensitive(); }
    std::string Description(uint32_t sourceID) const
    {
        return ConvertWideToUTF8(Coordinator()->GetSourceByID(sourceID, true)->GetSourceDescription(false));
    }
    cppstring LocationOf(uint32_t sourceID) const
    {
        return Coordinator()->GetSourceByID(sourceID, true)->GetPortRef().location;
    }
    std::vector<std::string> ActionNames() const
    {
        std::vector<std::string> names;
        for (const Glib::RefPtr<Gtk::Action>& action : fMenus.GetActionGroup()->get_actions())
            names.push_back(action->get_name());
        std::sort(names.begin(), names.end());
        return names;
    }

    ScopedMenuKind fInterfaces{kStdTypeSourceMBLWendle, 3, L""};
    ScopedMenuKind fBoxes{kStdTypeSourceMBLTessora, 2, L"Interface box"};
};

// The groups: submenu, item prefix.
const std::vector<std::pair<std::string, std::string>> kGroups = {
    {"EWen", "EWen"}, {"EPel", "EPel"}, {"EZuT", "EZuT"}, {"ETsa", "ETsa"}, {"EZQU", "EZQU"}, {"DisC", "DisC"},
    {"MBLs", "MBLs"}, {"RMst", "RMst"}, {"RTsa", "RTsq"}, {"RZQ_", "RTsa"}, {"Calb", "Calb"}, {"CUni", "CUni"},
};

// Nothing plugged in and nothing connected: no group has an item, the fixed
// children stay, and the four commands that need a source are greyed
// whatever the refresh before made of them.
TEST_F(ExperimentMenu, WithoutDevicesTheSubmenusKeepOnlyTheirFixedItems)
{
    for (const char* command : {"EDiA", "ESIA", "EHIA", "EADS"})
        fMenus.SetActionSensitive(command, true);
    Open();
    for (const auto& group : kGroups)
        EXPECT_TRUE(Items(group.first, group.second).empty()) << group.first;
    auto* disconnect = dynamic_cast<Gtk::MenuItem*>(fMenus.GetUIManager()->get_widget(fMenus.GetMenuPath("DisC")));
    ASSERT_NE(disconnect, nullptr);
    std::vector<std::string> fixed;
    for (Gtk::Widget* child : disconnect->get_submenu()->get_children())
        if (GTK_IS_ACTIVATABLE(child->gobj()))
            if (GtkAction* action = gtk_activatable_get_related_action(GTK_ACTIVATABLE(child->gobj())))
                fixed.push_back(gtk_action_get_name(action));
    EXPECT_EQ(fixed, std::vector<std::string>({"ENIC"})) << "the text that no interface is connected";
    for (const char* command : {"EDiA", "ESIA", "EHIA", "EADS"})
        EXPECT_FALSE(Sensitive(command)) << command;
    EXPECT_FALSE(fMenus.IsRefreshing());
}

// A plugged interface is connected from its item; it then leaves the connect
// submenu and appears under Disconnect and Set Up Sensors, and its sensor
// under Calibrate.
TEST_F(ExperimentMenu, AConnectItemConnectsItsPortAndTheSourceIsListed)
{
    Plug(kStdTypeSourceMBLWendle, L"/dev/usb/a");
    Plug(kStdTypeSourceMBLWendle, L"/dev/usb/b", {{1, 10}});   // a temperature probe
    Open();
    EXPECT_EQ(Items("EWen", "EWen"), std::vector<Item>({{"EWen0", "/dev/usb/a", true, false, false},
                                                        {"EWen1", "/dev/usb/b", true, false, false}}));

    Choose("EWen1");
    std::vector<uint32_t> ids = Coordinator()->GetMBLSourceIDs(0);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(LocationOf(ids[0]), L"/dev/usb/b");
    EXPECT_TRUE(Coordinator()->GetSourceByID(ids[0], true)->IsConnected());

    Open();
    EXPECT_EQ(Labels("EWen", "EWen"), std::vector<std::string>({"/dev/usb/a"})) << "only the port still free";
    EXPECT_EQ(Items("DisC", "DisC"), std::vector<Item>({{"DisC0", Description(ids[0]), true, false, false}}));
    EXPECT_EQ(Items("MBLs", "MBLs"), std::vector<Item>({{"MBLs0", Description(ids[0]), true, false, false}}));
    for (const char* command : {"EDiA", "ESIA", "EHIA", "EADS"})
        EXPECT_TRUE(Sensitive(command)) << command;
    const std::vector<GMBLSensor*> sensors = Coordinator()->GetSensorPtrVector(GMBLBrain::kSensorsAll, 0);
    ASSERT_EQ(sensors.size(), 1u) << "the connection set up the probe";
    EXPECT_EQ(Labels("Calb", "Calb"),
              std::vector<std::string>({ConvertWideToUTF8(sensors[0]->GetNameWithSourcePrefix(true, true))}));

    // The other port is connected from the same item name, which now stands
    // for the first free port.
    Choose("EWen0");
    ids = Coordinator()->GetMBLSourceIDs(0);
    ASSERT_EQ(ids.size(), 2u);
    Open();
    EXPECT_TRUE(Items("EWen", "EWen").empty());
    EXPECT_EQ(Labels("DisC", "DisC"), std::vector<std::string>({Description(ids[0]), Description(ids[1])}));
}

// A device unplugged while the menu is closed: the items of the others move
// up, the last position is no longer shown, and a position is resolved when
// it is chosen.
TEST_F(ExperimentMenu, AfterAnUnplugTheRemainingDevicesTakeTheFirstPositions)
{
    for (const wchar_t* location : {L"/dev/usb/a", L"/dev/usb/b", L"/dev/usb/c"})
        Plug(kStdTypeSourceMBLWendle, location);
    Open();
    ASSERT_EQ(Items("EWen", "EWen").size(), 3u);
    std::vector<PluggedPort>& ports = Ports()[kStdTypeSourceMBLWendle];
    ports.erase(ports.begin() + 1);
    Open();
    EXPECT_EQ(Items("EWen", "EWen"), std::vector<Item>({{"EWen0", "/dev/usb/a", true, false, false},
                                                        {"EWen1", "/dev/usb/c", true, false, false}}));
    EXPECT_TRUE(fMenus.GetAction("EWen2")) << "kept unseen for later";
    Choose("EWen1");
    const std::vector<uint32_t> ids = Coordinator()->GetMBLSourceIDs(0);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(LocationOf(ids[0]), L"/dev/usb/c");
}

// Opening the menu again gives the same items and adds no action.
TEST_F(ExperimentMenu, OpeningTwiceDuplicatesNothing)
{
    Plug(kStdTypeSourceMBLWendle, L"/dev/usb/a", {{1, 10}});
    Plug(kStdTypeSourceMBLWendle, L"/dev/usb/b");
    Open();
    Choose("EWen0");
    Open();
    std::vector<std::vector<Item>> first;
    for (const auto& group : kGroups)
        first.push_back(Items(group.first, group.second));
    first.push_back(UnitItems(0));
    const std::vector<std::string> actions = ActionNames();
    Open();
    std::vector<std::vector<Item>> second;
    for (const auto& group : kGroups)
        second.push_back(Items(group.first, group.second));
    second.push_back(UnitItems(0));
    EXPECT_EQ(first, second);
    EXPECT_EQ(ActionNames(), actions);
    EXPECT_EQ(std::adjacent_find(actions.begin(), actions.end()), actions.end());
    EXPECT_FALSE(first[0].empty());
    EXPECT_FALSE(first.back().empty()) << "the probe's units";
}

// Choosing a source under Disconnect disconnects that one; its port is
// offered for connection again.
TEST_F(ExperimentMenu, ADisconnectItemDisconnectsItsSource)
{
    Plug(kStdTypeSourceMBLWendle, L"/dev/usb/a");
    Plug(kStdTypeSourceMBLWendle, L"/dev/usb/b");
    Open();
    Choose("EWen0");
    Open();
    Choose("EWen0");
    const std::vector<uint32_t> ids = Coordinator()->GetMBLSourceIDs(0);
    ASSERT_EQ(ids.size(), 2u);
    const cppstring kept = LocationOf(ids[0]);

    Open();
    Choose("DisC1");
    ASSERT_EQ(Coordinator()->GetMBLSourceIDs(0), std::vector<uint32_t>({ids[0]}));
    EXPECT_EQ(LocationOf(ids[0]), kept);
    Open();
    EXPECT_EQ(Items("DisC", "DisC").size(), 1u);
    EXPECT_EQ(Items("EWen", "EWen").size(), 1u);

    // An item whose position no longer exists does nothing.
    Choose("DisC1");
    EXPECT_EQ(Coordinator()->GetMBLSourceIDs(0), std::vector<uint32_t>({ids[0]}));
}

// Two interface boxes give two connect items and two remote items, all with
// one label; the second of either connects the second box.
TEST_F(ExperimentMenu, TwoInterfaceBoxesGiveTwoItemsInEachOfTheirGroups)
{
    for (const char* remote : {"RTsq1", "ETsa1"})
    {
        SCOPED_TRACE(remote);
        Ports().clear();
        Plug(kStdTypeSourceMBLTessora, L"/dev/usb/box1");
        Plug(kStdTypeSourceMBLTessora, L"/dev/usb/box2");
        Open();
        const std::vector<Item> expected = {{"", "Interface box", true, false, false},
                                            {"", "Interface box", true, false, false}};
        std::vector<Item> connect = Items("ETsa", "ETsa");
        std::vector<Item> logged = Items("RTsa", "RTsq");
        ASSERT_EQ(connect.size(), 2u);
        ASSERT_EQ(logged.size(), 2u);
        EXPECT_EQ(connect[1].name, "ETsa1");
        EXPECT_EQ(logged[1].name, "RTsq1");
        for (std::vector<Item>* items : {&connect, &logged})
            for (Item& item : *items)
                item.name.clear();
        EXPECT_EQ(connect, expected);
        EXPECT_EQ(logged, expected);
        EXPECT_TRUE(Items("RZQ_", "RTsa").empty()) << "the handheld's remote items are another kind's";

        Choose(remote);
        const std::vector<uint32_t> ids = Coordinator()->GetMBLSourceIDs(0);
        ASSERT_EQ(ids.size(), 1u);
        EXPECT_EQ(LocationOf(ids[0]), L"/dev/usb/box2");
        Brain()->GetSourceServer()->DeleteAllSources();
    }
}

// While a collection runs, or a source updates its firmware, every item is
// shown but greyed, except the units submenus, which open on greyed units.
TEST_F(ExperimentMenu, WhileCollectingOrUpdatingFirmwareTheItemsAreInsensitive)
{
    Plug(kStdTypeSourceMBLWendle, L"/dev/usb/a", {{1, 10}});
    Plug(kStdTypeSourceMBLWendle, L"/dev/usb/b");
    Open();
    Choose("EWen0");
    const std::vector<uint32_t> ids = Coordinator()->GetMBLSourceIDs(0);
    ASSERT_EQ(ids.size(), 1u);
    GMBLSource* source = Coordinator()->GetSourceByID(ids[0], true);

    for (const char* busy : {"collecting", "updating firmware"})
    {
        SCOPED_TRACE(busy);
        // A real run: Collect runs the connected interface's worker.
        if (std::string(busy) == "collecting")
        {
            ChooseMenuItem(fMenus, "EXPR", "Coll");
            ASSERT_TRUE(Coordinator()->GetCollectingFlag());
            ASSERT_TRUE(source->IsCollecting());
        }
        else
            source->SetUpdatingFirmware(true);
        Open();
        for (const std::string group : {"EWen", "DisC", "MBLs", "Calb"})
        {
            const std::vector<Item> items = Items(group, group);
            ASSERT_EQ(items.size(), 1u) << group;
            EXPECT_FALSE(items[0].sensitive) << group;
        }
        const std::vector<Item> units = Items("CUni", "CUni");
        ASSERT_EQ(units.size(), 1u);
        EXPECT_TRUE(units[0].sensitive);
        const std::vector<Item> choices = UnitItems(0);
        ASSERT_FALSE(choices.empty());
        for (const Item& choice : choices)
            EXPECT_FALSE(choice.sensitive) << choice;

        // A greyed item cannot be chosen.
        Choose("DisC0");
        EXPECT_EQ(Coordinator()->GetMBLSourceIDs(0), ids);
        if (Coordinator()->GetCollectingFlag())
            ChooseMenuItem(fMenus, "EXPR", "Coll");
        source->SetUpdatingFirmware(false);
    }
    Open();
    EXPECT_TRUE(Items("DisC", "DisC").at(0).sensitive);
}

// A sensor with unit conversions has a submenu of its units, named in the
// menu's words, the present one checked; a choice is posted on to the
// interface windows, and a choice for a sensor that has gone does nothing.
TEST_F(ExperimentMenu, ASensorsUnitsAreToggleItemsOfItsSubmenu)
{
    Plug(kStdTypeSourceMBLWendle, L"/dev/usb/a", {{1, 10}});
    Open();
    Choose("EWen0");
    Open();
    const std::vector<GMBLSensor*> sensors = Coordinator()->GetSensorPtrVector(GMBLBrain::kSensorsWithConversions, 0);
    ASSERT_EQ(sensors.size(), 1u);
    GMBLSensor* probe = sensors[0];
    EXPECT_EQ(Items("CUni", "CUni"),
              std::vector<Item>({{"CUni0", ConvertWideToUTF8(probe->GetNameWithSourcePrefix(true, true)), true, false,
                                  true}}));

    // Each unit once, in the order the conversions first name it.
    std::vector<Item> expected;
    std::vector<cppstring> seen;
    for (const GUnitConversion& conversion : probe->sensorRecord.UnitConversions)
        if (std::find(seen.begin(), seen.end(), conversion.ToUnits) == seen.end())
        {
            expected.push_back(Item{"CUni0_" + std::to_string(seen.size()),
                                    ConvertWideToUTF8(GetDisplayedNameFromRealName(
                                        probe->sensorRecord.UnitConversionFamily, conversion.ToUnits)),
                                    true, conversion.ToUnits == probe->GetUnits(), false});
            seen.push_back(conversion.ToUnits);
        }
    ASSERT_GE(expected.size(), 2u);
    EXPECT_EQ(UnitItems(0), expected);
    EXPECT_EQ(std::count_if(expected.begin(), expected.end(), [](const Item& item) { return item.active; }), 1);

    // Made anew at each opening: the action of a former one is not the menu's.
    Glib::RefPtr<Gtk::Action> former = fMenus.GetAction("CUni0_1");
    Open();
    EXPECT_NE(fMenus.GetAction("CUni0_1"), former);

    // The choice reaches the interface windows later.
    DeleteAllPendingMessages();
    fMenus.GetAction("CUni0_1")->activate();
    EXPECT_TRUE(IsMessagePending(kMsgMainWindowNotice));
    DeleteAllPendingMessages();

    // The sensor goes while the menu is closed: its old item does nothing.
    Coordinator()->DeleteAllSensors();
    fMenus.GetAction("CUni0_1")->activate();
    EXPECT_FALSE(IsMessagePending(kMsgMainWindowNotice));
}

// A submenu's own greyed item ("No Devices Found", "No Sensors with Units"
// and the like) is shown while the submenu lists nothing, and only then.
TEST_F(ExperimentMenu, ASubmenusOwnItemShowsOnlyWhileItListsNothing)
{
    struct Case
    {
        const char* submenu;
        const char* own;
        const char* first;   // its first listed item once the probe is connected; none when empty
    };
    const Case cases[] = {
        {"EWen", "EWe0", ""},       {"DisC", "ENIC", "DisC0"}, {"MBLs", "ENSC", "MBLs0"},
        {"Calb", "ENOC", "Calb0"}, {"CUni", "ENOU", "CUni0"},
    };
    Open();
    for (const Case& c : cases)
        EXPECT_EQ(ShownNames(c.submenu), std::vector<std::string>({c.own})) << c.submenu << " with nothing connected";

    Plug(kStdTypeSourceMBLWendle, L"/dev/usb/a", {{1, 10}});   // a temperature probe, whose units can change
    Open();
    Choose("EWen0");
    Open();
    for (const Case& c : cases)
        EXPECT_EQ(ShownNames(c.submenu), std::vector<std::string>({*c.first != 0 ? c.first : c.own}))
            << c.submenu << " with the probe connected";

    Choose("DisC0");
    Open();
    for (const Case& c : cases)
    {
        if (*c.first == 0)
            continue;
        EXPECT_EQ(ShownNames(c.submenu), std::vector<std::string>({c.own})) << c.submenu << " after the disconnect";
    }
}

// Set Up Sensors shows a source's interface window, or hides it when it is
// shown.
TEST_F(ExperimentMenu, ASetUpSensorsItemShowsOrHidesTheInterfaceWindow)
{
    Plug(kStdTypeSourceMBLWendle, L"/dev/usb/a");
    Open();
    Choose("EWen0");
    const std::vector<uint32_t> ids = Coordinator()->GetMBLSourceIDs(0);
    ASSERT_EQ(ids.size(), 1u);
    GMBLInterface* window = Brain()->GetMainWindowObject()->GetMBLInterface(ids[0]);
    ASSERT_NE(window, nullptr);
    const bool shown = window->OSIsWindowVisible();
    Open();
    Choose("MBLs0");
    DrainEvents();
    EXPECT_NE(window->OSIsWindowVisible(), shown);
    Open();
    Choose("MBLs0");
    DrainEvents();
    EXPECT_EQ(window->OSIsWindowVisible(), shown);
}

// Remote Sensors lists the connected sources that log on their own.
TEST_F(ExperimentMenu, RemoteSensorsListsTheSourcesThatLogOnTheirOwn)
{
    Plug(kStdTypeSourceMBLWendle, L"/dev/usb/a");
    Plug(kStdTypeSourceMBLWendle, L"/dev/usb/b", {}, true);
    Open();
    Choose("EWen0");
    Open();
    Choose("EWen0");
    std::vector<uint32_t> logging;
    for (uint32_t id : Coordinator()->GetMBLSourceIDs(0))
        if (LocationOf(id) == L"/dev/usb/b")
            logging.push_back(id);
    ASSERT_EQ(logging.size(), 1u);
    Open();
    EXPECT_EQ(Labels("RMst", "RMst"), std::vector<std::string>({Description(logging[0])}));
}
}   // namespace
