/*
 * Keeps the bar's buttons in two records: an ordered list of source IDs and a map from ID to
 * widget. Creating a button takes the placeholder out of the box, and removing the last one puts
 * it back. Label refreshes and clicks start from the source ID alone and look up the source or its
 * window at that moment, so no pointer to either is held between calls. Without a toolkit there is
 * no box, and only the list follows the sources.
 */
#include "gui/windows/LXLiveReadoutManager.h"

#include <algorithm>
#include <cstdio>

#include "core/app/GApplicationBrain.h"
#include "core/app/GMainWindow.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/windows/GMBLInterface.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GStdObject.h"
#include "core/objects/GStdTypes.h"

namespace
{
LXLiveReadoutManager* gLiveReadoutManager = nullptr;

const wchar_t kLiveReadoutSeparator = L'\u2022';
const int kLiveReadoutImageSpacing = 2;

// The row of a button's icon and text.
Gtk::Box* LiveReadoutButtonRow(Gtk::Button* button)
{
    // Relies on the nesting that CreateButtonForSource builds: button, alignment, box. A button
    // with other contents fails one of the casts and gives null.
    auto* centre = button != nullptr ? dynamic_cast<Gtk::Alignment*>(button->get_child()) : nullptr;
    return centre != nullptr ? dynamic_cast<Gtk::Box*>(centre->get_child()) : nullptr;
}
}

LXLiveReadoutManager* GetLiveReadoutManager() { return gLiveReadoutManager; }

LXLiveReadoutManager::LXLiveReadoutManager()
{
    if (Gtk::Main::instance() != nullptr)
    {
        fButtonBox = new Gtk::HButtonBox(Gtk::BUTTONBOX_START);
        auto* placeholder = new Gtk::Label(ConvertWideToUTF8(GetStringByKey(L"IDSX_NO_DEVICE_CONNECTED")), false);
        fButtonMap[0] = placeholder;
        fButtonBox->pack_start(*placeholder, Gtk::PACK_SHRINK);
        fButtonBox->show_all();
    }
    gLiveReadoutManager = this;
}

LXLiveReadoutManager::~LXLiveReadoutManager()
{
    // A manager built later has taken over the pointer, so an older one that goes away must leave
    // it alone.
    if (gLiveReadoutManager == this)
        gLiveReadoutManager = nullptr;
    // These widgets are made with plain new and not handed to Gtk::manage, so the map owns them,
    // including a placeholder that is in no container at the moment.
    for (auto& entry : fButtonMap)
        delete entry.second;
    fButtonMap.clear();
    // Deleting the box takes it out of the window that holds it.
    delete fButtonBox;
    fButtonBox = nullptr;
}

const char* LXLiveReadoutManager::GetIconNameForType(int type)
{
    switch (type)
    {
    case kStdTypeSourceMBLTessora:
        return "tessora_small";
    case kStdTypeSourceMBLWendle:
    case kStdTypeSourceMBLUSBDirectTemp:
    case kStdTypeSourceMBLPellquin:
        return "zuv!_small";
    case kStdTypeSourceMBLOhausScoutPro:
        return "ohaus_small";
    case kStdTypeSourceMBLSpectrometer:
        return "Spectrometer_s";
    case kStdTypeSourceMBLGPSGarmin:
        return "gps_small";
    case kStdTypeSourceMBLQuistrel:
        return "hntx_small";
    case kStdTypeSourceMBLBrevanta:
        return "brevanta_small";
    default:
        return "";
    }
}

cppstring LXLiveReadoutManager::JoinReadings(const std::vector<cppstring>& readings)
{
    cppstring text;
    // A separator goes before every reading once the text has begun.
    for (const cppstring& reading : readings)
    {
        // The test is on the text so far, not on the position. Readings "", "21.5" and "7.1" give
        // "21.5•7.1", while "21.5", "" and "7.1" give two separators in a row.
        if (!text.empty())
            text += kLiveReadoutSeparator;
        text += reading;
    }
    return text;
}

Gtk::Label* LXLiveReadoutManager::GetPlaceholder() const
{
    auto found = fButtonMap.find(0);
    return found != fButtonMap.end() ? dynamic_cast<Gtk::Label*>(found->second) : nullptr;
}

Gtk::Button* LXLiveReadoutManager::GetButton(int32_t sourceID) const
{
    // Key 0 belongs to the placeholder and never names a source's button.
    if (sourceID == 0)
        return nullptr;
    auto found = fButtonMap.find(sourceID);
    return found != fButtonMap.end() ? dynamic_cast<Gtk::Button*>(found->second) : nullptr;
}

Gtk::Label* LXLiveReadoutManager::GetButtonLabel(Gtk::Button* button)
{
    Gtk::Box* row = LiveReadoutButtonRow(button);
    if (row == nullptr)
        return nullptr;
    // The label is packed last, so it is the last child whether or not an icon stands before it.
    const std::vector<Gtk::Widget*> children = row->get_children();
    return children.empty() ? nullptr : dynamic_cast<Gtk::Label*>(children.back());
}

Gtk::Image* LXLiveReadoutManager::GetButtonImage(Gtk::Button* button)
{
    Gtk::Box* row = LiveReadoutButtonRow(button);
    if (row == nullptr)
        return nullptr;
    // In a row without an icon the first child is the label, and the cast turns that into null.
    const std::vector<Gtk::Widget*> children = row->get_children();
    return children.empty() ? nullptr : dynamic_cast<Gtk::Image*>(children.front());
}

void LXLiveReadoutManager::CreateButtonForSource(int32_t sourceID)
{
    if (std::find(fSourceIDs.begin(), fSourceIDs.end(), uint32_t(sourceID)) != fSourceIDs.end())
        return;
    // Recorded before the test for a box, so that the list is also right without a toolkit.
    fSourceIDs.push_back(uint32_t(sourceID));
    if (fButtonBox == nullptr)
        return;
    Gtk::Label* placeholder = GetPlaceholder();
    // The placeholder is only taken out, not destroyed; the map still holds it for the time when
    // the bar is empty again.
    if (placeholder != nullptr && placeholder->get_parent() == fButtonBox)
        fButtonBox->remove(*placeholder);

    const std::string iconName = GetIconNameForType(GetStdTypeOfID(uint32_t(sourceID)));
    auto* button = new Gtk::Button();
    // The icon left of the text, spaced as the toolkit spaces a button's image.
    auto* row = Gtk::manage(new Gtk::HBox(false, kLiveReadoutImageSpacing));
    // A type without an icon still gets its button, with the label alone in the row.
    if (iconName.empty())
        Trace(L"Setting ID for live readouts button to unknown source type", "LXLiveReadoutManager",
              "CreateButtonForSource", __LINE__);
    else
    {
        const std::string path = ConvertWideToUTF8(OSGetIconsFolder()) + iconName + ".png";
        // A file that does not load leaves the toolkit's missing-image picture.
        row->pack_start(*Gtk::manage(new Gtk::Image(path)), Gtk::PACK_SHRINK);
    }
    // The text stays empty until UpdateButtonLabels fills it. False turns mnemonics off, so an
    // underscore in a reading is shown as it is.
    row->pack_start(*Gtk::manage(new Gtk::Label(Glib::ustring(), false)), Gtk::PACK_SHRINK);
    auto* centre = Gtk::manage(new Gtk::Alignment(0.5, 0.5, 0.0, 0.0));
    centre->add(*row);
    button->add(*centre);
    // The handler holds a plain pointer to this manager. That holds up because the destructor
    // deletes the buttons, and their connections with them.
    button->signal_clicked().connect(
        sigc::bind(sigc::mem_fun(*this, &LXLiveReadoutManager::ToggleSourceWindow), sourceID));
    fButtonMap[sourceID] = button;
    fButtonBox->pack_start(*button, Gtk::PACK_SHRINK);
    fButtonBox->show_all();
}

void LXLiveReadoutManager::RemoveButtonForSource(int32_t sourceID)
{
    // Done ahead of the map lookup, because without a toolkit a source is in the list but has no
    // widget.
    fSourceIDs.erase(std::remove(fSourceIDs.begin(), fSourceIDs.end(), uint32_t(sourceID)), fSourceIDs.end());
    // Going on with 0 would find the placeholder and delete it.
    if (sourceID == 0)
        return;
    auto found = fButtonMap.find(sourceID);
    if (found == fButtonMap.end())
        return;
    Gtk::Widget* widget = found->second;
    if (fButtonBox != nullptr && widget->get_parent() == fButtonBox)
        fButtonBox->remove(*widget);
    // The entry is dropped before the widget is deleted, so the map never holds a dangling
    // pointer.
    fButtonMap.erase(found);
    delete widget;
    Gtk::Label* placeholder = GetPlaceholder();
    // The placeholder comes back only when the last button has left the box.
    if (fButtonBox != nullptr && fButtonBox->get_children().empty() && placeholder != nullptr)
    {
        fButtonBox->pack_start(*placeholder, Gtk::PACK_SHRINK);
        placeholder->show();
    }
}

void LXLiveReadoutManager::UpdateButtonLabels()
{
    // Counts calls, including those that find no button to change.
    ++fLabelUpdates;
    // Asked once for every button: it walks the connected sources.
    GMBLBrain* coordinator = GetMBLBrain(false);
    // Without a coordinator the readings count as not shown.
    const bool liveShown = coordinator != nullptr && coordinator->AreLiveReadingsShown();
    for (auto& entry : fButtonMap)
    {
        auto* button = entry.first != 0 ? dynamic_cast<Gtk::Button*>(entry.second) : nullptr;
        if (button == nullptr)
            continue;
        auto* source = dynamic_cast<GMBLSource*>(FindObjectByID(uint32_t(entry.first)));
        if (source == nullptr)
            continue;
        Gtk::Label* label = GetButtonLabel(button);
        if (label == nullptr)
            continue;
        // A sensor whose readings are not shown is named, so that no button
        // stands without a word for what is plugged in.
        label->set_text(ConvertWideToUTF8(JoinReadings(source->GetLiveReadoutButtonTexts(liveShown))));
    }
}

void LXLiveReadoutManager::ToggleSourceWindow(int32_t sourceID)
{
    std::printf("ToggleSourceWindow for sourceID: %d\n", int(sourceID));
    std::fflush(stdout);
    // A source without a button has nothing to toggle, so an unknown ID ends here without a trace.
    if (GetButton(sourceID) == nullptr)
        return;
    GApplicationBrain* brain = GetAppBrain();
    GMainWindow* mainWindow = brain != nullptr ? brain->GetMainWindowObject() : nullptr;
    GMBLInterface* face = mainWindow != nullptr ? mainWindow->GetMBLInterface(uint32_t(sourceID)) : nullptr;
    // The button is there but no interface window answers for its source; the click is traced and
    // otherwise ignored.
    if (face == nullptr)
    {
        Trace(L"Orphaned readouts window found", "LXLiveReadoutManager", "ToggleSourceWindow", __LINE__);
        return;
    }
    if (face->OSIsWindowVisible())
        face->OSHide();
    else
        face->OSShow();
}
