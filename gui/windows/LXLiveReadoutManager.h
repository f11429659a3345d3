// The live-readout bar of the main window: one button per device source,
// with the source's icon and its live readings as text; a click shows or
// hides the source's interface window.  Main thread only.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <cstdint>
#include <map>
#include <vector>

#include "core/foundation/cppstring.h"

class LXLiveReadoutManager
{
public:
    // The box holds the placeholder label until the first button comes.
    // Without a running toolkit (headless suites) the bar keeps only its
    // list of sources.
    LXLiveReadoutManager();
    ~LXLiveReadoutManager();
    LXLiveReadoutManager(const LXLiveReadoutManager&) = delete;
    LXLiveReadoutManager& operator=(const LXLiveReadoutManager&) = delete;

    // A source has at most one button; nothing for one it has already.
    void CreateButtonForSource(int32_t sourceID);
    // Nothing for a source without a button.
    void RemoveButtonForSource(int32_t sourceID);
    // Every button's text is built again from its source's readings; a
    // button whose source is gone keeps its text.
    void UpdateButtonLabels();
    // The click of a source's button.
    void ToggleSourceWindow(int32_t sourceID);

    // The readings in order, a U+2022 before each once the text has begun
    // (an empty first reading adds nothing).
    static cppstring JoinReadings(const std::vector<cppstring>& readings);
    // The icon name of a source type; empty for a type without one.
    static const char* GetIconNameForType(int type);

    // The row of buttons; null without a toolkit.
    Gtk::HButtonBox* GetButtonBox() const { return fButtonBox; }
    // The label shown while no source has a button.
    Gtk::Label* GetPlaceholder() const;
    // The source's button, or null.
    Gtk::Button* GetButton(int32_t sourceID) const;
    // A button's text and icon (null for a type without one).  The button
    // holds them in a row of its own, so that a new text only replaces the
    // label's text and rebuilds nothing.
    static Gtk::Label* GetButtonLabel(Gtk::Button* button);
    static Gtk::Image* GetButtonImage(Gtk::Button* button);
    // The sources with a button, in the bar's order.
    const std::vector<uint32_t>& GetButtonSourceIDs() const { return fSourceIDs; }
    // How often the labels were refreshed.
    uint32_t GetLabelUpdateCount() const { return fLabelUpdates; }

private:
    Gtk::HButtonBox* fButtonBox = nullptr;
    // Key 0: the placeholder; every other key: the button of that source.
    std::map<int32_t, Gtk::Widget*> fButtonMap;
    std::vector<uint32_t> fSourceIDs;
    uint32_t fLabelUpdates = 0;
};

// The process's live-readout bar, once it is built.
LXLiveReadoutManager* GetLiveReadoutManager();
