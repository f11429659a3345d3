/*
 * Refreshes a window for one sensor channel and can also build the controls for devices whose
 * sensor is built in. A derived window either calls BuildBuiltInSensorControls with its layout or
 * makes its own widgets; both register the same IDs, and UpdateControls works through these, so
 * one refresh serves both. fBuiltIn is set only in the first case, and the methods that use its
 * widgets depend on that.
 */
#include "gui/windows/LXSingleChannelInterfaceWindow.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/data/GColumn.h"
#include "core/dialogs/GDialogs.h"
#include "core/windows/GMBLInterface.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GStdObject.h"
#include "core/sensors/GMBLSensor.h"
#include "gui/widgets/LXWidgetSensorSiteButton.h"

// Makes no controls; a derived constructor builds them once this base is complete.
LXSingleChannelInterfaceWindow::LXSingleChannelInterfaceWindow(GMBLInterface* owner) : LXInterfaceWindow(owner) {}

// The fixed area comes first so that it is destroyed after its children. The two boxes keep the
// layout's positions, from which ShowReadingsOffLine works out the place of the reading each time.
struct LXSingleChannelInterfaceWindow::BuiltInSensorControls
{
    Gtk::Fixed fixed;
    Gtk::Frame frame;
    Gtk::Label name;
    LXWidgetSensorSiteButton site;
    Gtk::Label reading;
    Gtk::Label version;
    Gtk::Button identify;
    Gtk::Button help;
    BuiltInSensorBox readingBox;
    BuiltInSensorBox frameBox;
};

LXSingleChannelInterfaceWindow::~LXSingleChannelInterfaceWindow()
{
    // The controls go before the window that holds them.
    if (GetView() != nullptr && fBuiltIn != nullptr)
        GetView()->get_vbox()->remove(fBuiltIn->fixed);
}

void LXSingleChannelInterfaceWindow::BuildBuiltInSensorControls(const BuiltInSensorLayout& layout)
{
    LXDialog* view = GetView();
    GMBLInterface* owner = GetOwner();
    // Leaves fBuiltIn null, which the other methods take as the sign that these controls do not
    // exist.
    if (view == nullptr || owner == nullptr)
        return;
    fBuiltIn.reset(new BuiltInSensorControls());
    BuiltInSensorControls& c = *fBuiltIn;
    const auto place = [&c](Gtk::Widget& widget, const BuiltInSensorBox& box) {
        LXDialog::Place(c.fixed, widget, box.x, box.y, box.width, box.height);
    };
    const auto placeLabel = [&c](Gtk::Label& label, const BuiltInSensorBox& box) {
        LXDialog::PlaceWrappedLabel(c.fixed, label, box.x, box.y, box.width, box.height);
    };

    // No drop target: the device's sensor is built in.
    c.site.sourceID = int32_t(owner->GetSourceID());
    c.site.SetOwnerWindow(this);
    c.site.channel = 1;

    view->get_vbox()->pack_start(c.fixed);
    c.fixed.set_size_request(layout.areaWidth, layout.areaHeight);

    // The site goes in before the frame around it: the toolkit gives
    // pointer events to the first child of the Fixed under the pointer.
    place(c.site, layout.site);
    view->RegisterControl(kSensorSiteID, c.site);
    place(c.frame, layout.frame);
    view->RegisterControl(kChannelFrameID, c.frame);
    c.name.set_text("Static");
    placeLabel(c.name, layout.name);
    view->RegisterControl(kSensorNameID, c.name);
    c.reading.set_text("Static");
    // Kept because the label is moved and resized later and must find its way back to this place.
    c.readingBox = layout.reading;
    c.frameBox = layout.frame;
    placeLabel(c.reading, layout.reading);
    view->RegisterControl(kLiveReadingID, c.reading);
    c.version.set_text("runtime firmware version");
    c.version.set_line_wrap(true);
    c.version.set_justify(Gtk::JUSTIFY_CENTER);
    place(c.version, layout.version);
    view->RegisterControl(kVersionTextID, c.version);
    c.identify.set_label("_Identify");
    c.identify.set_use_underline(true);
    place(c.identify, layout.identify);
    view->RegisterControl(kIdentifyID, c.identify);

    c.help.set_use_underline(true);
    c.help.set_use_stock(true);
    c.help.set_label("gtk-help");
    // Connected to a member function that asks for the owner at the time of the click, so a
    // missing owner makes the click do nothing.
    c.help.signal_clicked().connect(sigc::mem_fun(*this, &LXSingleChannelInterfaceWindow::OnBuiltInHelpClicked));
    c.fixed.put(c.help, layout.helpX, layout.helpY);
    view->RegisterControl(kHelpID, c.help);

    // The handlers act also while the view's handlers are suppressed.
    c.identify.signal_clicked().connect(
        sigc::mem_fun(*this, &LXSingleChannelInterfaceWindow::OnBuiltInIdentifyClicked));
    c.site.signal_clicked().connect(sigc::mem_fun(*this, &LXSingleChannelInterfaceWindow::OnBuiltInSiteClicked));

    // No button row; the window itself stays hidden.
    view->set_has_separator(false);
    view->get_action_area()->set_size_request(0, 0);
    c.fixed.show_all();
    UpdateFrameRect();
    UpdateControls();
}

void LXSingleChannelInterfaceWindow::EnableBuiltInSensorControls(bool enabled)
{
    // True without a view and also for derived windows that make their own widgets.
    if (fBuiltIn == nullptr)
    {
        LXUtilityWindow::EnableControls(enabled);
        return;
    }
    fBuiltIn->site.set_sensitive(enabled);
    fBuiltIn->identify.set_sensitive(enabled);
}

// Switches the reading label between a one-line value and a two-line notice. It always starts from
// the stored boxes, so repeated calls do not add up. Windows with their own widgets are left
// alone.
void LXSingleChannelInterfaceWindow::ShowReadingsOffLine(bool shown)
{
    if (fBuiltIn == nullptr)
        return;
    Gtk::Label& label = fBuiltIn->reading;
    const BuiltInSensorBox& box = fBuiltIn->readingBox;
    // The line goes in a smaller type over the room left under the reading
    // inside the frame; a reading takes its own place again.
    Pango::AttrList attributes;
    if (shown)
    {
        Pango::AttrFloat scale = Pango::Attribute::create_attr_scale(PANGO_SCALE_SMALL);
        attributes.insert(scale);
    }
    // When no notice is shown the list is empty, which takes the smaller type off again.
    label.set_attributes(attributes);
    // Its two lines start a little higher so that the second clears the
    // frame's lower edge.
    const int lift = shown ? 6 : 0;
    const BuiltInSensorBox& frame = fBuiltIn->frameBox;
    // The height from the lifted top down to 4 pixels above the frame's lower edge. For a frame at
    // y 10, height 66, and a reading at y 56, height 16: 10 + 66 - 56 - 4 + 6 = 22, so the label
    // moves to y 50, is 22 high and ends at 72, with the frame ending at 76.
    const int room = frame.y + frame.height - box.y - 4 + lift;
    fBuiltIn->fixed.move(label, box.x, box.y - lift);
    // The maximum keeps the notice at least as high as the normal reading where the frame leaves
    // little room.
    label.set_size_request(box.width, shown ? std::max(box.height, room) : box.height);
}

void LXSingleChannelInterfaceWindow::OnBuiltInHelpClicked()
{
    if (GMBLInterface* owner = GetOwner())
        owner->ShowHelp();
}

void LXSingleChannelInterfaceWindow::OnBuiltInIdentifyClicked()
{
    if (GMBLInterface* owner = GetOwner())
        owner->OnIdentify();
}

// No null test is needed: the handler is connected only to a site that fBuiltIn itself holds.
void LXSingleChannelInterfaceWindow::OnBuiltInSiteClicked() { fBuiltIn->site.PopupSensorMenu(); }

// Gathers name and reading from the sensor on channel 1, then writes them with the version text
// and the enabled states. With no sensor both strings stay empty, which clears texts left by an
// earlier one.
void LXSingleChannelInterfaceWindow::UpdateControls()
{
    LXDialog* view = GetView();
    GMBLInterface* owner = GetOwner();
    if (view == nullptr || owner == nullptr)
        return;
    void* window = GetPlatformWindow();
    GMBLBrain* coordinator = GetMBLBrain(true);
    const bool idle = !coordinator->GetCollectingFlag();
    const uint32_t sourceID = owner->GetSourceID();

    cppstring name;
    cppstring reading;
    bool readingsOff = false;
    if (GMBLSensor* sensor = coordinator->GetSensorForChannelIndex(sourceID, 1))
    {
        name = sensor->GetSensorNameWithRange();
        const std::vector<uint32_t> columnIDs = sensor->GetColumnIDs();
        // The reading comes from the sensor's first column. No column IDs, or an ID that leads to
        // no GColumn, leaves the reading empty while the name is still shown.
        auto* column = columnIDs.empty() ? nullptr : dynamic_cast<GColumn*>(FindObjectByID(columnIDs.front()));
        if (column != nullptr)
        {
            reading = column->GetReadoutText();
            const cppstring units = sensor->GetUnits();
            // No reading yet: the units alone would stand in the label.
            if (!reading.empty() && !units.empty())
                reading += L" " + units;
            // The line says so and where.
            readingsOff = MotionReadingsOff(sensor, column, !idle);
        }
    }
    const bool liveReadouts = coordinator->AreLiveReadingsShown();
    // Replaces any value read above, so an old reading is not shown beside the notice.
    if (readingsOff)
        reading = GetStringByKey(L"IDSX_MD_LIVE_READOUTS_OFF");
    OSSetControlText(window, kSensorNameID, name);
    // With live readings switched off the label is emptied, notice included, and the next call
    // puts it back in its normal place and type.
    OSSetControlText(window, kLiveReadingID, liveReadouts ? reading : cppstring());
    ShowReadingsOffLine(liveReadouts && readingsOff);
    OSEnableControl(window, kSensorSiteID, idle);

    GMBLSource* source = coordinator->GetSourceByID(sourceID, false);
    OSAssert(source != nullptr, "LXSingleChannelInterfaceWindow", "UpdateControls", __LINE__);
    // Identify needs an idle collection and a source whose port type is not -1. The null test
    // keeps the call valid should the assertion above return.
    OSEnableControl(window, kIdentifyID, idle && source != nullptr && source->GetPortType() != -1);
    OSSetControlText(window, kVersionTextID, owner->GetVersionInfo(true));

    // Looked up through the view because the widget may belong to fBuiltIn or to a derived
    // window's own controls.
    auto* site = dynamic_cast<LXWidgetSensorSiteButton*>(view->GetControl(kSensorSiteID));
    OSAssert(site != nullptr, "LXSingleChannelInterfaceWindow", "UpdateControls", __LINE__);
    if (site != nullptr)
        site->UpdateSensorDisplay();
}
