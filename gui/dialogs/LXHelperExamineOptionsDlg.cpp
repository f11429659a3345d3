/*
 * Builds two small font dialogs that share one placement helper and differ in size, widths and
 * logic class. Each constructor places the controls, registers them by id, adds the buttons and
 * then initializes its logic. The legend dialog also reports changes as they happen; the examine
 * dialog connects no change signals and calls its logic again at OK.
 */
#include "gui/dialogs/LXHelperExamineOptionsDlg.h"

namespace
{
void PlaceFontControls(Gtk::Fixed& fixed, Gtk::Frame& frame, Gtk::ComboBoxText& face, int faceWidth,
                       Gtk::ComboBoxEntryText& size, int sizeX)
{
    frame.set_label("Font:");
    frame.set_size_request(326, 52);
    fixed.put(frame, 14, 16);
    face.set_size_request(faceWidth, 28);
    fixed.put(face, 26, 32);
    size.set_size_request(56, 28);
    fixed.put(size, sizeX, 32);
}
}   // namespace

LXHelperExamineOptionsDlg::LXHelperExamineOptionsDlg(SGUIHelperFontDlgOptions* options) : LXDialog(true)
{
    get_vbox()->pack_start(fFixed);
    set_title("Examine Options");
    fFixed.set_size_request(350, 68);
    // The face list ends at 26 + 230 = 256, which leaves 12 before the size list at 268.
    PlaceFontControls(fFixed, fFrame, fFace, 230, fSize, 268);
    RegisterControl(GHelperExamineOptionsDlg::kFaceID, fFace);
    RegisterControl(GHelperExamineOptionsDlg::kSizeID, fSize);
    AddStandardButtons(false, true, true, [this] { return fLogic.OnOK(); }, nullptr);
    show_all_children();
    fLogic.Initialize(GetPlatformWindow(), options);
}

LXHelperExamineOptionsDlg::~LXHelperExamineOptionsDlg() = default;

LXHelperLegendOptionsDlg::LXHelperLegendOptionsDlg(SGUIHelperFontDlgOptions* options) : LXDialog(true)
{
    get_vbox()->pack_start(fFixed);
    set_title("Legend Options");
    fFixed.set_size_request(350, 76);
    PlaceFontControls(fFixed, fFrame, fFace, 238, fSize, 272);
    RegisterControl(GHelperLegendOptionsDlg::kFaceID, fFace);
    RegisterControl(GHelperLegendOptionsDlg::kSizeID, fSize);
    AddStandardButtons(false, true, true, [this] { return fLogic.OnOK(); }, nullptr);
    fFace.signal_changed().connect(Forward(fLogic, &GHelperLegendOptionsDlg::OnFaceChanged));
    fSize.signal_changed().connect(Forward(fLogic, &GHelperLegendOptionsDlg::OnSizeChanged));
    // The entry has its own signal for typed sizes. Picking from the list also rewrites the entry,
    // so one pick can run OnSizeChanged more than once.
    fSize.get_entry()->signal_changed().connect(Forward(fLogic, &GHelperLegendOptionsDlg::OnSizeChanged));
    show_all_children();
    fLogic.Initialize(GetPlatformWindow(), options);
}

LXHelperLegendOptionsDlg::~LXHelperLegendOptionsDlg() = default;
