/*
 * Sets up the six-channel window from a compact layout table and shrinks its fonts to match. The
 * constructor makes the Controls object, has the base class build the widgets, scales their fonts,
 * and only then finishes the layout and refreshes. Without a view no Controls object exists, and
 * the other methods test for that before they touch a widget.
 */
#include "gui/windows/LXMBLTessoraInterfaceWindowSmallDlg.h"

#include "core/windows/GMBLTessoraInterface.h"

namespace
{
// clang-format off
const LXMBLTessoraInterfaceWindow::Layout kSmallLayout = {
    LXMBLTessoraInterfaceWindowSmallDlg::kAreaWidth, LXMBLTessoraInterfaceWindowSmallDlg::kAreaHeight,
    {
        // title, frame, site, name, reading
        {"CH1", {212, 6, 172, 64}, {334, 14, 48, 48}, {214, 18, 118, 32}, {214, 50, 118, 16}},
        {"CH2", {212, 70, 172, 64}, {334, 80, 48, 48}, {216, 84, 116, 32}, {216, 114, 112, 16}},
        {"CH3", {212, 134, 172, 64}, {334, 144, 48, 48}, {216, 148, 114, 32}, {216, 178, 114, 16}},
        {"CH4", {212, 198, 172, 64}, {334, 208, 48, 48}, {216, 212, 114, 32}, {216, 242, 112, 16}},
        {"DIG/SONIC1", {212, 260, 172, 64}, {334, 276, 48, 44}, {216, 274, 104, 32}, {216, 302, 104, 16}},
        {"DIG/SONIC2", {212, 324, 172, 64}, {334, 342, 48, 44}, {216, 338, 104, 32}, {216, 366, 106, 16}},
    },
    {396, 248, 196, 76},   // version and battery, five lines
    {416, 326, 142, 28},   // update OS
    {500, 362, 78, 26},    // Identify
    {4, 32, 202, 292},     // analog catalogue
    {10, 12, 152, 16},     // its heading
    {396, 32, 192, 210},   // digital catalogue
    {398, 12, 144, 16},    // its heading
    170, 328,              // waveform pictures
    "_Enhanced Timing Accuracy",
    {8, 364, 194, 24},     // enhanced timing
    {14, 328, 154, 16},    // waveform caption
    208,                   // the check box's right limit: the digital channels
    416, 362,              // Help
    false, 0, 0,           // no picture of the box
};
// clang-format on
}   // namespace

LXMBLTessoraInterfaceWindowSmallDlg::LXMBLTessoraInterfaceWindowSmallDlg(GMBLTessoraInterface* owner)
    : LXMBLTessoraInterfaceWindow(owner)
{
    if (GetView() == nullptr)
        return;
    fControls.reset(new Controls());
    BuildControls(*fControls, kSmallLayout);
    // Must come before FinishControls, which measures the check box's label: in the unscaled font
    // it would reserve the wrong width. In this layout the box starts at 8 with its limit at 208,
    // so a label of 204 moves it to 4.
    ScaleFonts(GetSmallScreenFontFactor());
    // The caption stays visible in this layout.
    FinishControls(*fControls, kSmallLayout);
    // Comes last because the refresh finds its widgets by the IDs registered during the build.
    UpdateControls();
}

LXMBLTessoraInterfaceWindowSmallDlg::~LXMBLTessoraInterfaceWindowSmallDlg()
{
    // Null when the constructor found no view, in which case nothing was added that would have to
    // be taken out.
    if (fControls != nullptr)
        RemoveControls(*fControls);
}

// Needs fControls to be set. Covers the widgets this layout places; the fixed area has no text,
// and the picture of the box is not placed here.
void LXMBLTessoraInterfaceWindowSmallDlg::ScaleFonts(double factor)
{
    Controls& c = *fControls;
    std::vector<Gtk::Widget*> widgets;
    for (Controls::Channel& channel : c.channels)
    {
        widgets.push_back(&channel.frame);
        widgets.push_back(&channel.site);
    }
    // The casts give the braced list one element type; widgets of different classes could not
    // otherwise share it.
    for (Gtk::Widget* widget : {static_cast<Gtk::Widget*>(&c.version), static_cast<Gtk::Widget*>(&c.updateOS),
                                static_cast<Gtk::Widget*>(&c.help), static_cast<Gtk::Widget*>(&c.identify),
                                static_cast<Gtk::Widget*>(&c.analogList), static_cast<Gtk::Widget*>(&c.analogHeading),
                                static_cast<Gtk::Widget*>(&c.digitalList),
                                static_cast<Gtk::Widget*>(&c.digitalHeading)})
        widgets.push_back(widget);
    for (Controls::ChannelLabels& labels : c.labels)
    {
        widgets.push_back(&labels.name);
        widgets.push_back(&labels.reading);
    }
    for (Gtk::Image& picture : c.waveforms)
        widgets.push_back(&picture);
    widgets.push_back(&c.enhancedTiming);
    widgets.push_back(&c.caption);
    for (Gtk::Widget* widget : widgets)
        LXDialog::ScaleControlFont(widget, factor);
}

void LXMBLTessoraInterfaceWindowSmallDlg::EnableControls(bool enabled)
{
    // With no widgets of its own the window leaves the request to the general utility-window
    // handling.
    if (fControls == nullptr)
    {
        LXUtilityWindow::EnableControls(enabled);
        return;
    }
    EnableBoxControls(*fControls, enabled);
}

void LXMBLTessoraInterfaceWindowSmallDlg::InitAnalogSensorList(const std::vector<SensorRecord>& records,
                                                               const cppstring& title)
{
    // The last argument is true for the analog list and false for the digital one, the only
    // difference between the two fills.
    if (fControls != nullptr)
        fControls->analogList.InitWithSensorList(records, title, true);
}

void LXMBLTessoraInterfaceWindowSmallDlg::InitDigitalSensorList(const std::vector<SensorRecord>& records,
                                                                const cppstring& title)
{
    if (fControls != nullptr)
        fControls->digitalList.InitWithSensorList(records, title, false);
}
