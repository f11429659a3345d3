// The base of the interface windows of devices with several channels (the
// interface box, the handheld logger), in their normal and small layouts:
// the sensor sites by channel number, the refresh of every channel and of
// the shared buttons, and the handlers of the sites, Identify, Help and the
// operating-system update.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/foundation/cppstring.h"
#include "gui/windows/LXInterfaceWindow.h"

class LXWidgetSensorSiteButton;

class LXMBLMultiChannelInterfaceWindow : public LXInterfaceWindow
{
public:
    // Control IDs of channel n (from 1) and the shared ones.
    static constexpr int kChannelFrameBaseID = 2590;
    static constexpr int kSensorNameBaseID = 2310;
    static constexpr int kLiveReadingBaseID = 2411;
    static constexpr int kSensorSiteBaseID = 1483;
    static constexpr int kFirstWaveformPictureID = 1384;
    static constexpr int kWaveformPictureCount = 6;
    static constexpr int kAnalogCatalogueID = 2220;
    static constexpr int kAnalogCatalogueHeadingID = 2588;
    static constexpr int kDigitalCatalogueID = 2221;
    static constexpr int kDigitalCatalogueHeadingID = 2600;
    static constexpr int kIdentifyID = 2182;
    static constexpr int kHelpID = 2179;
    static constexpr int kVersionTextID = 2189;
    static constexpr int kUpdateOSID = 2736;

    // The text the small layouts scale their labels by when the setting is
    // no number above 0.
    static constexpr double kDefaultSmallScreenFontFactor = 0.8;

    // The site list stays empty until the derived window fills it.
    explicit LXMBLMultiChannelInterfaceWindow(GMBLInterface* owner);
    // Frees the list only; the sites are the derived window's.
    ~LXMBLMultiChannelInterfaceWindow() override;

    // Every channel's name, reading and site, the waveform pictures, both
    // catalogues, Identify and the update-OS button, from the model.
    // Nothing without the application object or its coordinator; the source
    // must exist.
    void UpdateControls() override;
    // Redraws the sites of entries 1 to the last; entry 0 is never touched.
    void UpdateAllSensorSites();

    // Handlers of the controls the derived windows connect.  All but the
    // update-OS one do nothing while the view suppresses its handlers.
    void OnSensorSiteClicked(int channel);
    void OnSensorSiteDrop(int channel, const Glib::RefPtr<Gdk::DragContext>& context, int x, int y,
                          const Gtk::SelectionData& selection, guint info, guint time);
    void OnIdentifyClicked();
    void OnHelpClicked();
    // Asks the coordinator (message 313 with the source ID) to update the
    // device's operating system, suppressed or not.
    void OnUpdateOSClicked();

    // The site list: entry 0 empty, entry n the site of channel n.
    const std::vector<LXWidgetSensorSiteButton*>& GetSensorSites() const { return fSensorSites; }

    // The factor of the small layouts' label fonts: the setting
    // "IDSX_TESSORA_BREVANTA_SMALLSCREEN_FONT_SCALE", read by the first
    // call of the process and kept (a missing key fails the string lookup).
    static double GetSmallScreenFontFactor();
    // The factor a setting's text gives: a finite number above 0, else 0.8.
    static double SmallScreenFontFactorFromText(const cppstring& text);

protected:
    // Appends the empty entry 0 when the list is empty, then the site.
    void AppendSensorSite(LXWidgetSensorSiteButton* site);
    // Loads the picture of the icons folder into the image and gives the
    // image its size; with black drawn transparent when asked.  A file that
    // is missing or cannot be read leaves the image empty at 0 x 0, writes
    // one trace line naming it, and answers false.
    static bool LoadPicture(Gtk::Image& image, const char* relativeName, bool blackTransparent);
    // Each channel's name label in a smaller type when its text needs more
    // lines than the label's height holds, so that no line is cut; in the
    // label's own type when it fits.  Measured again only when the text
    // changed.
    void FitChannelNames();

private:
    void FitLabelText(Gtk::Label& label);

    std::vector<LXWidgetSensorSiteButton*> fSensorSites;
    // The text each channel name was last fitted for.
    std::map<const Gtk::Label*, Glib::ustring> fFittedTexts;
};
