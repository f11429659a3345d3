/*
 * Builds, refreshes and tears down a six-channel window whose geometry comes from a Layout table
 * and whose widgets live in a Controls object held by the derived window. A derived constructor
 * runs BuildControls, FinishControls and then UpdateControls; its destructor calls RemoveControls.
 * Building registers the widgets with the view under numeric IDs, and the refresh reaches the
 * version text and the check box through those IDs, so it needs no access to Controls. The
 * enhanced-timing state is read from the source on refresh and written through the owner on a
 * click.
 */
#include "gui/windows/LXMBLTessoraInterfaceWindow.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/dialogs/GDialogs.h"
#include "core/windows/GMBLTessoraInterface.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "gui/widgets/LXWidgetSensorSiteButton.h"

// The order matters: BuildControls registers entry k under kFirstWaveformPictureID + k, so the
// sine picture at index 5 gets the first ID plus 5. Moving an entry changes which picture an ID
// shows.
const char* const LXMBLTessoraInterfaceWindow::kWaveformPictures[kWaveformPictureCount] = {
    "res/analogOutDC.bmp",       "res/analogOutRampUp.bmp", "res/analogOutRampDown.bmp",
    "res/analogOutTriangle.bmp", "res/analogOutSquare.bmp", "res/analogOutSine.bmp"};
const char LXMBLTessoraInterfaceWindow::kBoxPicture[] = "res/Tessora.bmp";

// Makes no controls: the derived constructor owns the Controls object and picks the layout, so it
// does the building.
LXMBLTessoraInterfaceWindow::LXMBLTessoraInterfaceWindow(GMBLTessoraInterface* owner)
    : LXMBLMultiChannelInterfaceWindow(owner)
{
}

LXMBLTessoraInterfaceWindow::~LXMBLTessoraInterfaceWindow() = default;

void LXMBLTessoraInterfaceWindow::UpdateControls()
{
    LXMBLMultiChannelInterfaceWindow::UpdateControls();
    GApplicationBrain* brain = GetAppBrain();
    GMBLBrain* coordinator = brain != nullptr ? GetMBLBrain(false) : nullptr;
    GMBLInterface* owner = GetOwner();
    // The application brain is tested first, and the collection brain is asked for only when it
    // exists. Without a collection brain or an owner only the base refresh has taken place.
    if (coordinator == nullptr || owner == nullptr)
        return;
    void* window = GetPlatformWindow();
    OSSetControlText(window, kVersionTextID, owner->GetVersionInfo(true));

    // The source must exist; one of the box's type that is no box (a
    // stand-in) has no enhanced timing to show: its check box stays greyed.
    GMBLSource* source = coordinator->GetSourceByID(owner->GetSourceID(), true);
    // The version text is already written here; the check box and the site pictures keep their
    // last state when the source is not found.
    if (source == nullptr)
        return;
    auto* box = dynamic_cast<GMBLTessoraSource*>(source);
    // The check box may change only between collections and while no firmware update runs on the
    // source.
    const bool idle = !coordinator->GetCollectingFlag() && !source->IsUpdatingFirmware();
    if (box != nullptr)
        OSSetCheck(window, kEnhancedTimingID, box->GetEnhancedTiming());
    // Both conditions count: an idle source that is not a GMBLTessoraSource still greys the box,
    // and its check mark is left as it was.
    OSEnableControl(window, kEnhancedTimingID, idle && box != nullptr);
    FitChannelNames();
    UpdateAllSensorSites();
}

void LXMBLTessoraInterfaceWindow::OnEnhancedTimingClicked()
{
    // The cast gives null both for a missing owner and for one of another type; the click then
    // changes nothing.
    auto* owner = dynamic_cast<GMBLTessoraInterface*>(GetOwner());
    if (owner == nullptr)
        return;
    // Starts as false so that a defined value is passed on even if the call below does not write
    // one.
    bool checked = false;
    OSGetCheck(GetPlatformWindow(), kEnhancedTimingID, &checked);
    owner->SetEnhancedTimingAccuracy(checked);
}

// An empty default rather than a pure virtual: a window without a catalogue to fill ignores the
// call.
void LXMBLTessoraInterfaceWindow::InitAnalogSensorList(const std::vector<SensorRecord>&, const cppstring&) {}

void LXMBLTessoraInterfaceWindow::InitDigitalSensorList(const std::vector<SensorRecord>&, const cppstring&) {}

// Needs a view and an owner, neither of which is tested here; the derived constructors return
// early when there is no view. Channel numbers run from 1 while the arrays start at 0, so channel
// 1 uses channels[0] and the ID kSensorSiteBaseID + 1.
void LXMBLTessoraInterfaceWindow::BuildControls(Controls& c, const Layout& layout)
{
    LXDialog* view = GetView();
    GMBLInterface* owner = GetOwner();
    GMBLSource* source = GetMBLBrain(true)->GetSourceByID(owner->GetSourceID(), true);
    // All six sites are handed over in channel order before any is set up or placed.
    for (int n = 1; n <= kChannelCount; ++n)
        AppendSensorSite(&c.channels[n - 1].site);
    for (int n = 1; n <= kChannelCount; ++n)
    {
        LXWidgetSensorSiteButton& site = c.channels[n - 1].site;
        // Channels 1 to 4 of the box take analog sensors, 5 and 6 digital.
        if (source != nullptr)
            site.SetDropTarget(source->IsAnalogChannel(n));
        // Source ID and channel number together tell the site which sensor position it stands for.
        site.sourceID = int32_t(owner->GetSourceID());
        site.SetOwnerWindow(this);
        site.channel = n;
    }

    view->get_vbox()->pack_start(c.fixed);
    view->set_title("Tessora");
    c.fixed.set_size_request(layout.areaWidth, layout.areaHeight);

    const auto place = [&c](Gtk::Widget& widget, const Box& box) {
        LXDialog::Place(c.fixed, widget, box.x, box.y, box.width, box.height);
    };
    // The texts passed in below are placeholders; the version line, for one, gets its real text
    // from UpdateControls.
    const auto placeLabel = [&c](Gtk::Label& label, const char* text, const Box& box) {
        label.set_text(text);
        LXDialog::PlaceWrappedLabel(c.fixed, label, box.x, box.y, box.width, box.height);
    };
    for (int n = 1; n <= kChannelCount; ++n)
    {
        const ChannelLayout& channel = layout.channels[n - 1];
        Controls::Channel& controls = c.channels[n - 1];
        // The site goes in before its frame: the toolkit gives a drop to the
        // first child of the Fixed under the pointer.
        place(controls.site, channel.site);
        view->RegisterControl(kSensorSiteBaseID + n, controls.site);
        LXDialog::PlaceFrame(c.fixed, controls.frame, channel.title, channel.frame.x, channel.frame.y,
                             channel.frame.width, channel.frame.height);
        view->RegisterControl(kChannelFrameBaseID + n, controls.frame);
    }
    placeLabel(c.version, "runtime firmware version and battery info", layout.version);
    view->RegisterControl(kVersionTextID, c.version);
    // With underlining on, the underscore is not drawn but marks the next letter as the keyboard
    // mnemonic, here U.
    c.updateOS.set_label("_Update Tessora OS");
    c.updateOS.set_use_underline(true);
    place(c.updateOS, layout.updateOS);
    view->RegisterControl(kUpdateOSID, c.updateOS);
    c.identify.set_label("_Identify");
    c.identify.set_use_underline(true);
    place(c.identify, layout.identify);
    view->RegisterControl(kIdentifyID, c.identify);
    place(c.analogList, layout.analogList);
    view->RegisterControl(kAnalogCatalogueID, c.analogList);
    placeLabel(c.analogHeading, "Analog Sensors:", layout.analogHeading);
    view->RegisterControl(kAnalogCatalogueHeadingID, c.analogHeading);
    place(c.digitalList, layout.digitalList);
    view->RegisterControl(kDigitalCatalogueID, c.digitalList);
    placeLabel(c.digitalHeading, "Digital Sensors:", layout.digitalHeading);
    view->RegisterControl(kDigitalCatalogueHeadingID, c.digitalHeading);
    for (int n = 1; n <= kChannelCount; ++n)
    {
        // Name and reading have separate ID ranges, both counted from the channel number: channel
        // 3 uses each base plus 3 and labels[2].
        placeLabel(c.labels[n - 1].name, "Static", layout.channels[n - 1].name);
        view->RegisterControl(kSensorNameBaseID + n, c.labels[n - 1].name);
        placeLabel(c.labels[n - 1].reading, "Static", layout.channels[n - 1].reading);
        view->RegisterControl(kLiveReadingBaseID + n, c.labels[n - 1].reading);
    }
    // The six lie on one another; the refresh shows the waveform's.
    for (int k = 0; k < kWaveformPictureCount; ++k)
    {
        LoadPicture(c.waveforms[k], kWaveformPictures[k], false);
        // Put without a size, so each picture keeps its own; the six share one position.
        c.fixed.put(c.waveforms[k], layout.waveformX, layout.waveformY);
        view->RegisterControl(kFirstWaveformPictureID + k, c.waveforms[k]);
    }
    c.enhancedTiming.set_label(layout.checkText);
    c.enhancedTiming.set_use_underline(true);
    place(c.enhancedTiming, layout.check);
    view->RegisterControl(kEnhancedTimingID, c.enhancedTiming);
    placeLabel(c.caption, "Analog Out Waveform:", layout.caption);
    view->RegisterControl(kWaveformCaptionID, c.caption);
    c.help.set_use_underline(true);
    // Makes the toolkit look the label up as a stock ID, which gives the stock text and icon;
    // otherwise the button would read "gtk-help" literally.
    c.help.set_use_stock(true);
    c.help.set_label("gtk-help");
    c.help.signal_clicked().connect(sigc::mem_fun(*this, &LXMBLTessoraInterfaceWindow::OnHelpClicked));
    c.fixed.put(c.help, layout.helpX, layout.helpY);
    view->RegisterControl(kHelpID, c.help);
    // When the flag is false the picture is neither loaded, placed nor registered, so
    // kBoxPictureID has no control in that layout.
    if (layout.boxPicture)
    {
        // Over what it overlaps; its black is the background.
        LoadPicture(c.boxPicture, kBoxPicture, true);
        c.fixed.put(c.boxPicture, layout.boxPictureX, layout.boxPictureY);
        view->RegisterControl(kBoxPictureID, c.boxPicture);
    }

    c.identify.signal_clicked().connect(sigc::mem_fun(*this, &LXMBLTessoraInterfaceWindow::OnIdentifyClicked));
    c.updateOS.signal_clicked().connect(sigc::mem_fun(*this, &LXMBLTessoraInterfaceWindow::OnUpdateOSClicked));
    for (int n = 1; n <= kChannelCount; ++n)
    {
        LXWidgetSensorSiteButton& site = c.channels[n - 1].site;
        // The channel number is captured by value because the loop variable is gone by the time a
        // click or a drop arrives.
        site.signal_clicked().connect([this, n] { OnSensorSiteClicked(n); });
        site.signal_drag_data_received().connect(
            [this, n](const Glib::RefPtr<Gdk::DragContext>& context, int x, int y,
                      const Gtk::SelectionData& selection, guint info, guint time) {
                OnSensorSiteDrop(n, context, x, y, selection, info, time);
            });
    }
    c.enhancedTiming.signal_clicked().connect(
        sigc::mem_fun(*this, &LXMBLTessoraInterfaceWindow::OnEnhancedTimingClicked));
}

// Runs after BuildControls, and after any font change, since it measures the check box's label in
// its current font.
void LXMBLTessoraInterfaceWindow::FinishControls(Controls& c, const Layout& layout)
{
    // The label of the check box is never cut: the toolkit's type may need
    // more room than the layout gives it.
    c.enhancedTiming.set_size_request(-1, -1);
    const int natural = c.enhancedTiming.size_request().width;
    if (natural > layout.check.width)
    {
        // Moves left only as far as needed. With x 284 and limit 684, a label of 450 gives 684 -
        // 450 = 234, so the box moves to 234; one of 395 gives 289 and stays at 284. The result
        // never goes below 0, even where that takes the label past the limit.
        const int x = std::max(0, std::min(layout.check.x, layout.checkRight - natural));
        c.enhancedTiming.set_size_request(natural, layout.check.height);
        c.fixed.move(c.enhancedTiming, x, layout.check.y);
    }
    else
        c.enhancedTiming.set_size_request(layout.check.width, layout.check.height);
    LXDialog* view = GetView();
    view->set_has_separator(false);
    view->get_action_area()->set_size_request(0, 0);
    // Shows the fixed area and its children but not the window, which stays hidden until it is
    // shown elsewhere.
    c.fixed.show_all();
    UpdateFrameRect();
}

// To be called from the derived destructor while Controls still exists, as the view belongs to a
// base class and outlives it.
void LXMBLTessoraInterfaceWindow::RemoveControls(Controls& c)
{
    if (GetView() != nullptr)
        GetView()->get_vbox()->remove(c.fixed);
}

// Touches the widgets directly rather than by ID. Help is left out and so stays usable while the
// rest is greyed.
void LXMBLTessoraInterfaceWindow::EnableBoxControls(Controls& c, bool enabled)
{
    for (Controls::Channel& channel : c.channels)
        channel.site.set_sensitive(enabled);
    c.updateOS.set_sensitive(enabled);
    c.identify.set_sensitive(enabled);
    c.analogList.set_sensitive(enabled);
    c.digitalList.set_sensitive(enabled);
    c.enhancedTiming.set_sensitive(enabled);
}
