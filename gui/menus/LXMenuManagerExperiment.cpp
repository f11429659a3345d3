// The Experiment menu's items for devices, sources and sensors, rebuilt each
// time the menu opens, and what choosing one of them does.
#include "gui/menus/LXMenuManager.h"

#include "core/menus/GDynamicMenus.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/app/GApplicationBrain.h"
#include "core/app/GMainWindow.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/windows/GMBLInterface.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/resources/GUnitConversions.h"
#include "core/sources/GSourceServer.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
const char kLXMenuManagerExperimentFile[] = "LXMenuManager";
// Receivers of the messages sent below: the coordinator gets the calibration and unit requests,
// the application brain the notice that follows a unit change.
const uint32_t kAppBrainID = 2;
const uint32_t kCoordinatorID = 4;

// The format must hold exactly one %d: "EWen%d" with position 3 gives "EWen3". snprintf cuts the
// result at 31 characters, so prefixes have to stay short or two positions could end up with the
// same name.
std::string ItemName(const char* format, int position)
{
    char name[32];
    std::snprintf(name, sizeof name, format, position);
    return name;
}

// Null is an ordinary answer here, and SetupExperimentMenus then lists nothing. The handlers use
// RequiredCoordinator instead, because an item can only be chosen after a coordinator supplied it.
GMBLBrain* Coordinator()
{
    GApplicationBrain* brain = GetAppBrain();
    return brain != nullptr ? brain->GetMBLBrain() : nullptr;
}

// The coordinator for a handler; asserts that there is one.
GMBLBrain* RequiredCoordinator(const char* handler)
{
    // The pointer is returned even when the assertion fails, so each caller still tests it for
    // null before use.
    GMBLBrain* coordinator = Coordinator();
    OSAssert(coordinator != nullptr, kLXMenuManagerExperimentFile, handler, __LINE__);
    return coordinator;
}

// The connected GPS receivers that hold stored data, as the coordinator
// lists them after the free GPS ports (their number into portCount).
std::vector<cppstring> RemoteGPSReceivers(size_t* portCount)
{
    // When the GPS class or its retrieval function is absent, these lists stay empty and the
    // caller gets no receivers and a port count of 0.
    std::vector<cppstring> ports;
    std::vector<int32_t> kinds;
    std::vector<cppstring> receivers;
    const GSourceClass* gps = FindSourceClassByType(kStdTypeSourceMBLGPSGarmin);
    if (gps != nullptr && gps->getRemoteRetrievalNames)
        gps->getRemoteRetrievalNames(true, &ports, &kinds, &receivers, nullptr);
    if (portCount != nullptr)
        *portCount = ports.size();
    return receivers;
}

// Handlers fetch their list again when an item is chosen, and it may have become shorter since the
// menu was built. With two entries left, positions 0 and 1 pass, while 2 or a negative number is
// ignored.
template <typename T>
bool IsPosition(const std::vector<T>& list, int position)
{
    return position >= 0 && size_t(position) < list.size();
}
}   // namespace

// Items are keyed by format and position, and the handler learns nothing but the position. The
// caller must therefore pass entries in the same order as the list in which the handler looks the
// position up. Each format needs a prefix of its own, since the name is what finds an existing
// action.
void LXMenuManager::AddExperimentItems(const std::string& placeholderID, const char* format,
                                       const std::vector<cppstring>& entries, void (LXMenuManager::*handler)(int),
                                       bool sensitive)
{
    const std::string path = GetPlaceholderPath(placeholderID);
    for (size_t position = 0; position < entries.size(); ++position)
    {
        const std::string name = ItemName(format, int(position));
        const std::string label = PlainMenuLabel(entries[position]);
        // A reused action keeps the handler and position it was created with, which its name
        // guarantees to be the right ones, so a new label is enough. Adding it again would connect
        // nothing useful, as the action group refuses a name it already holds.
        if (Glib::RefPtr<Gtk::Action> action = GetAction(name))
            action->property_label() = label;
        else
            fActionGroup->add(Gtk::Action::create(name, label, ""),
                              sigc::bind(sigc::mem_fun(*this, handler), int(position)));
        // Set on every rebuild, because a reused action still has the state of the last opening,
        // perhaps from during a collection.
        SetActionSensitive(name, sensitive);
        if (!path.empty())
            fUIManager->add_ui(fExperimentMergeID, path, name, name, Gtk::UI_MANAGER_AUTO, false);
    }
    ShowOwnItemsOnlyWhenEmpty(placeholderID, entries.empty());
}

// Works on the submenu's direct children in the menu definition and passes over separators and
// nested popups. With one free port listed under "EWen" its own items are hidden; with none they
// come back. An ID that the definition lacks changes nothing.
void LXMenuManager::ShowOwnItemsOnlyWhenEmpty(const std::string& placeholderID, bool empty)
{
    if (const MenuItemRecord* popup = fMenus->FindMenuItemByID(ConvertUTF8ToWide(placeholderID)))
        for (const MenuItemRecord& child : popup->children)
            if (!child.isSeparator && !child.isPopup)
                if (Glib::RefPtr<Gtk::Action> action = GetAction(ConvertWideToUTF8(child.commandID)))
                    action->set_visible(empty);
}

void LXMenuManager::SetupExperimentMenus()
{
    // The items of the last opening go first, even if there is no coordinator any more, so that no
    // entry for a vanished device stays behind.
    if (fExperimentMergeID != 0)
    {
        fUIManager->remove_ui(fExperimentMergeID);
        fExperimentMergeID = 0;
    }
    GMBLBrain* coordinator = Coordinator();
    if (coordinator == nullptr)
        return;
    // Worked out once and applied to all the lists below, so one opening of the menu shows a
    // consistent state.
    const bool sensitive = !coordinator->GetCollectingFlag() && !coordinator->IsAnySourceUpdatingFirmware();
    // Must come before the first AddExperimentItems call, which merges under this member and not
    // under a parameter.
    fExperimentMergeID = fUIManager->new_merge_id();

    AddExperimentItems("EWen", "EWen%d", GMBLBrain::GetUnusedPortMenuTexts(kStdTypeSourceMBLWendle),
                       &LXMenuManager::ConnectZuvLinkHandler, sensitive);
    AddExperimentItems("EPel", "EPel%d", GMBLBrain::GetUnusedPortMenuTexts(kStdTypeSourceMBLPellquin),
                       &LXMenuManager::ConnectZuvMotionHandler, sensitive);
    AddExperimentItems("EZuT", "EZuT%d", GMBLBrain::GetUnusedPortMenuTexts(kStdTypeSourceMBLUSBDirectTemp),
                       &LXMenuManager::ConnectZuvTempHandler, sensitive);
    AddExperimentItems("ETsa", "ETsa%d", GMBLBrain::GetUnusedPortMenuTexts(kStdTypeSourceMBLTessora),
                       &LXMenuManager::ConnectTessoraHandler, sensitive);
    AddExperimentItems("EZQU", "EZQU%d", GMBLBrain::GetUnusedPortMenuTexts(kStdTypeSourceMBLBrevanta),
                       &LXMenuManager::ConnectBrevantaHandler, sensitive);
    AddExperimentItems("EHNT", "EHNT%d", GMBLBrain::GetUnusedPortMenuTexts(kStdTypeSourceMBLQuistrel),
                       &LXMenuManager::ConnectQuistrelHandler, sensitive);
    AddExperimentItems("EGPS", "EGPS%d", GMBLBrain::GetUnusedPortMenuTexts(kStdTypeSourceMBLGPSGarmin),
                       &LXMenuManager::ConnectGPSHandler, sensitive);

    // The same descriptions label both the disconnect and the set-up items. Their handlers look
    // the position up in GetMBLSourceIDs(0), so the two coordinator lists have to run in the same
    // order.
    const std::vector<cppstring> sources = coordinator->GetSourceDescriptions(0);
    AddExperimentItems("DisC", "DisC%d", sources, &LXMenuManager::DisconnectSensorHandler, sensitive);
    SetCommandSensitive(L"EDiA", !sources.empty());
    AddExperimentItems("MBLs", "MBLs%d", sources, &LXMenuManager::SetupSensorHandler, sensitive);
    SetCommandSensitive(L"ESIA", !sources.empty());
    SetCommandSensitive(L"EHIA", !sources.empty());
    SetCommandSensitive(L"EADS", !sources.empty());

    std::vector<cppstring> remote;
    // RemoteSetupHandler takes its position from this same ID list, so the descriptions are
    // collected in its order.
    for (uint32_t id : coordinator->GetRemoteCapableSourceIDs(0))
        if (GMBLSource* source = coordinator->GetSourceByID(id, false))
            remote.push_back(source->GetSourceDescription(false));
    AddExperimentItems("RMst", "RMst%d", remote, &LXMenuManager::RemoteSetupHandler, sensitive);
    AddExperimentItems("RTsa", "RTsq%d", GMBLBrain::GetUnusedPortMenuTexts(kStdTypeSourceMBLTessora),
                       &LXMenuManager::RemoteTessoraHandler, sensitive);
    AddExperimentItems("RZQ_", "RTsa%d", GMBLBrain::GetUnusedPortMenuTexts(kStdTypeSourceMBLBrevanta),
                       &LXMenuManager::RemoteBrevantaHandler, sensitive);
    // Positions count the receivers alone, from 0; RemoteGPSHandler adds the number of free ports
    // before it asks the coordinator.
    AddExperimentItems("RGPS", "RGPS%d", RemoteGPSReceivers(nullptr), &LXMenuManager::RemoteGPSHandler, sensitive);
    AddExperimentItems("Calb", "Calb%d", coordinator->GetSensorNames(coordinator->GetSensorsForExperimentMenu()),
                       &LXMenuManager::CalibrateSensorHandler, sensitive);

    // Each sensor with units to choose from: a submenu of toggles, made anew
    // because the sensor they are bound to may differ from the last time.
    const std::string unitsPath = GetPlaceholderPath("CUni");
    // The names are fetched from this very vector, so sensors[i] and names[i] belong together. If
    // the menu has no place for the submenus, the loop below makes nothing.
    const std::vector<GMBLSensor*> sensors =
        coordinator->GetSensorPtrVector(GMBLBrain::kSensorsWithConversions, 0);
    const std::vector<cppstring> names = coordinator->GetSensorNames(sensors);
    for (size_t i = 0; i < sensors.size() && !unitsPath.empty(); ++i)
    {
        GMBLSensor* sensor = sensors[i];
        const std::string name = ItemName("CUni%d", int(i));
        const std::string label = PlainMenuLabel(names[i]);
        if (Glib::RefPtr<Gtk::Action> action = GetAction(name))
            action->property_label() = label;
        else
            fActionGroup->add(Gtk::Action::create(name, label, ""));
        // The heading stays sensitive even during a collection, so the submenu can be opened to
        // see the current unit; only the choices in it are blocked.
        SetActionSensitive(name, true);
        // The explicit menu type makes a node that can hold children; the choices are merged below
        // it through subpath.
        fUIManager->add_ui(fExperimentMergeID, unitsPath, name, name, Gtk::UI_MANAGER_MENU, false);

        const std::string subpath = unitsPath + "/" + name;
        const std::vector<cppstring> choices = sensor->GetDisplayUnitChoices();
        const cppstring current = sensor->GetUnits();
        for (size_t j = 0; j < choices.size(); ++j)
        {
            // The second unit of the first sensor is named "CUni0_1" and lies under the node
            // "CUni0".
            const std::string choiceName = name + "_" + std::to_string(j);
            // The old toggle has to leave before the new one is added: the group refuses a
            // duplicate name, and the old one would still hand over the earlier sensor's address.
            if (Glib::RefPtr<Gtk::Action> old = GetAction(choiceName))
                fActionGroup->remove(old);
            const std::string choiceLabel =
                PlainMenuLabel(GetDisplayedNameFromRealName(sensor->sensorRecord.UnitConversionFamily, choices[j]));
            // The check mark is given at creation, before add connects the handler, so marking the
            // current unit does not send a unit change.
            Glib::RefPtr<Gtk::ToggleAction> toggle =
                Gtk::ToggleAction::create(choiceName, choiceLabel, "", choices[j] == current);
            fActionGroup->add(toggle, sigc::bind(sigc::mem_fun(*this, &LXMenuManager::ChangeSensorUnitsHandler),
                                                 sensor, int(j)));
            toggle->set_sensitive(sensitive);
            fUIManager->add_ui(fExperimentMergeID, subpath, choiceName, choiceName, Gtk::UI_MANAGER_MENUITEM, false);
        }
    }
    // The submenu's own items also show when its path is missing, since nothing was listed in that
    // case either.
    ShowOwnItemsOnlyWhenEmpty("CUni", sensors.empty() || unitsPath.empty());
}

// Passes the position on without a range check, so its meaning is left to the coordinator. The
// handler name is used for the assertion only.
void LXMenuManager::ConnectDeviceHandler(int position, int type, const char* handler)
{
    if (GMBLBrain* coordinator = RequiredCoordinator(handler))
        coordinator->AddOnlineSourceOrCheckForRemoteData(position, type);
}

// In this and the following handlers the type must be the one whose port texts
// SetupExperimentMenus put under the item: "EWen1" asks for position 1 of the
// kStdTypeSourceMBLWendle list.
void LXMenuManager::ConnectZuvLinkHandler(int position)
{
    ConnectDeviceHandler(position, kStdTypeSourceMBLWendle, "ConnectZuvLinkHandler");
}

void LXMenuManager::ConnectZuvMotionHandler(int position)
{
    ConnectDeviceHandler(position, kStdTypeSourceMBLPellquin, "ConnectZuvMotionHandler");
}

void LXMenuManager::ConnectZuvTempHandler(int position)
{
    ConnectDeviceHandler(position, kStdTypeSourceMBLUSBDirectTemp, "ConnectZuvTempHandler");
}

void LXMenuManager::ConnectTessoraHandler(int position)
{
    ConnectDeviceHandler(position, kStdTypeSourceMBLTessora, "ConnectTessoraHandler");
}

void LXMenuManager::ConnectBrevantaHandler(int position)
{
    ConnectDeviceHandler(position, kStdTypeSourceMBLBrevanta, "ConnectBrevantaHandler");
}

void LXMenuManager::ConnectGPSHandler(int position)
{
    ConnectDeviceHandler(position, kStdTypeSourceMBLGPSGarmin, "ConnectGPSHandler");
}

void LXMenuManager::ConnectQuistrelHandler(int position)
{
    ConnectDeviceHandler(position, kStdTypeSourceMBLQuistrel, "ConnectQuistrelHandler");
}

// Makes the same request as ConnectTessoraHandler; only the name given to the assertion differs.
void LXMenuManager::RemoteTessoraHandler(int position)
{
    ConnectDeviceHandler(position, kStdTypeSourceMBLTessora, "RemoteTessoraHandler");
}

void LXMenuManager::RemoteBrevantaHandler(int position)
{
    ConnectDeviceHandler(position, kStdTypeSourceMBLBrevanta, "RemoteBrevantaHandler");
}

void LXMenuManager::RemoteGPSHandler(int position)
{
    GMBLBrain* coordinator = RequiredCoordinator("RemoteGPSHandler");
    if (coordinator == nullptr)
        return;
    size_t ports = 0;
    const std::vector<cppstring> receivers = RemoteGPSReceivers(&ports);
    // The coordinator counts free ports first and receivers after them: with two free ports, the
    // receiver at position 1 is requested as 2 + 1 = 3. Both lists are read anew here, so the
    // offset fits the ports that are free now.
    if (IsPosition(receivers, position))
        coordinator->AddOnlineSourceOrCheckForRemoteData(int32_t(ports + size_t(position)), kStdTypeSourceMBLGPSGarmin);
}

void LXMenuManager::DisconnectSensorHandler(int position)
{
    // The items are insensitive while collecting, but that state dates from the last rebuild of
    // the menu. The flag is therefore asked again, and a running collection keeps its source.
    GMBLBrain* coordinator = RequiredCoordinator("DisconnectSensorHandler");
    if (coordinator == nullptr ||
        !OSAssert(!coordinator->GetCollectingFlag(), kLXMenuManagerExperimentFile, "DisconnectSensorHandler", __LINE__))
        return;
    const std::vector<uint32_t> ids = coordinator->GetMBLSourceIDs(0);
    if (IsPosition(ids, position))
        coordinator->UserDisconnectSource(ids[size_t(position)]);
}

void LXMenuManager::SetupSensorHandler(int position)
{
    GMBLBrain* coordinator = RequiredCoordinator("SetupSensorHandler");
    if (coordinator == nullptr)
        return;
    const std::vector<uint32_t> ids = coordinator->GetMBLSourceIDs(0);
    // GetAppBrain needs no null test here, because a coordinator can only have come from an
    // existing application brain.
    GMainWindow* mainWindow = GetAppBrain()->GetMainWindowObject();
    if (!IsPosition(ids, position) || mainWindow == nullptr)
        return;
    // A source without an interface window yields null, and the choice then does nothing.
    if (GMBLInterface* window = mainWindow->GetMBLInterface(ids[size_t(position)]))
    {
        if (window->OSIsWindowVisible())
            window->Hide();
        else
            window->Show();
    }
}

void LXMenuManager::RemoteSetupHandler(int position)
{
    GMBLBrain* coordinator = RequiredCoordinator("RemoteSetupHandler");
    if (coordinator == nullptr)
        return;
    const std::vector<uint32_t> ids = coordinator->GetRemoteCapableSourceIDs(0);
    if (!IsPosition(ids, position))
        return;
    // The message carries the address of this local, which is valid only until the method returns;
    // a receiver that needs the ID later must copy it.
    uint32_t sourceID = ids[size_t(position)];
    MessageToAppBrain(kMsgRemoteSetup, &sourceID);
}

void LXMenuManager::CalibrateSensorHandler(int position)
{
    GMBLBrain* coordinator = RequiredCoordinator("CalibrateSensorHandler");
    if (coordinator == nullptr)
        return;
    // The list the menu's labels came from.
    const std::vector<GMBLSensor*> sensors = coordinator->GetSensorsForExperimentMenu();
    if (!IsPosition(sensors, position))
        return;
    // The request names the sensor by its source and channel and not by its address.
    GMBLBrain::ChannelPair pair{sensors[size_t(position)]->sourceID, sensors[size_t(position)]->channelIndex};
    MessageToID(kCoordinatorID, kMsgCalibrateSensor, &pair);
}

void LXMenuManager::ChangeSensorUnitsHandler(GMBLSensor* sensor, int position)
{
    GMBLBrain* coordinator = RequiredCoordinator("ChangeSensorUnitsHandler");
    if (coordinator == nullptr)
        return;
    // The sensor may have gone since the menu was built; its address is only
    // compared until it is found among the living ones.
    const std::vector<GMBLSensor*>& living = coordinator->GetSensorList();
    if (std::find(living.begin(), living.end(), sensor) == living.end())
        return;
    // The position is the index j of the menu's inner loop, so these choices must come in the
    // order they had there. Choosing the unit already in use is not filtered out and sends the
    // request too.
    const std::vector<cppstring> choices = sensor->GetDisplayUnitChoices();
    if (!IsPosition(choices, position))
        return;
    GMBLBrain::SensorUnitsRequest change;
    change.sensor = sensor;
    change.units = choices[size_t(position)];
    MessageToID(kCoordinatorID, kMsgChangeSensorUnits, &change);
    // Posted after the change has been sent, and without any pointer to the request, which is a
    // local and gone once this method returns.
    PostAsyncMessageToID(kAppBrainID, kMsgMainWindowNotice, kLXMenuManagerExperimentFile, "ChangeSensorUnitsHandler", __LINE__);
}
