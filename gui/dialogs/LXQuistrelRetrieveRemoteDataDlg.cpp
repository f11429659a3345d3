#include "gui/dialogs/LXQuistrelRetrieveRemoteDataDlg.h"

#include <string>

#include "core/devices/RemoteRetrieveDialogData.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GTextUtils.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXToolkitUtils.h"

namespace
{
const int kRowY[] = {78, 106, 134, 160, 190, 218, 246, 272, 302, 330};
const int kAccRowY[] = {78, 106, 134, 162, 190, 218, 246, 272, 302, 330};
const int kGridRowY[] = {78, 106, 134, 162, 190, 218, 246, 274, 302, 330};
const int kCheckWidths[] = {22, 22, 24, 20, 20, 22, 24, 20, 20, 20};

// A label of that justification at its place and size.  A left-justified
// one wraps; the others hold one short line, centred or ending at the
// right edge (a wrapping label is drawn from its left edge whatever its
// justification).  A growing (centred) caption wider than its place grows
// to both sides about the same centre, so no text is cut.
void PlaceLabel(Gtk::Fixed& fixed, Gtk::Label& label, const char* text, int x, int y, int width, int height,
                Gtk::Justification justify, bool grow = false)
{
    label.set_text(text);
    label.set_justify(justify);
    if (justify == Gtk::JUSTIFY_LEFT)
    {
        LXDialog::PlaceWrappedLabel(fixed, label, x, y, width, height);
        return;
    }
    label.set_line_wrap(false);
    label.set_alignment(justify == Gtk::JUSTIFY_RIGHT ? 1.0f : 0.5f, 0.5f);
    int textWidth = 0, textHeight = 0;
    label.get_layout()->get_pixel_size(textWidth, textHeight);
    if (grow && textWidth > width)
    {
        x -= (textWidth - width + 1) / 2;
        width = textWidth;
    }
    LXDialog::Place(fixed, label, x, y, width, height);
}
}

LXQuistrelRetrieveRemoteDataDlg::LXQuistrelRetrieveRemoteDataDlg(RemoteRetrieveDialogData* data)
    : LXDialog(true), fRetrieveAll("_Retrieve None", true), fDeleteAll("_Delete All", true)
{
    get_vbox()->pack_start(fFixed);
    set_title("Retrieve Remote Data From Hentax");
    fFixed.set_size_request(524, 374);

    // The rows lie over the frame, not inside it.
    PlaceFrame(fFixed, fFrame, "Choose Data to Retrieve or Delete:", 14, 34, 496, 332);

    PlaceLabel(fFixed, fDeleteHeader, "Delete", 140, 52, 52, 16, Gtk::JUSTIFY_CENTER, true);
    RegisterControl(Logic::kDeleteHeaderID, fDeleteHeader);
    PlaceChecks(fDelete, Logic::kDeleteFirstID, 158);
    PlaceLabel(fFixed, fRetrieveHeader, "Retrieve", 78, 52, 60, 16, Gtk::JUSTIFY_CENTER, true);
    RegisterControl(Logic::kRetrieveHeaderID, fRetrieveHeader);
    PlaceChecks(fRetrieve, Logic::kRetrieveFirstID, 98);
    PlaceColumn(fPointsHeader, "#pts", 210, 32, 0, fPoints, Logic::kPointsFirstID, 186, kGridRowY, 60,
                Gtk::JUSTIFY_RIGHT);
    PlaceColumn(fForceHeader, "Force", 260, 38, 0, fForce, Logic::kForceFirstID, 260, kGridRowY, 38,
                Gtk::JUSTIFY_CENTER);

    Place(fFixed, fScroll, 480, 70, 20, 282);
    RegisterControl(Logic::kScrollID, fScroll);

    PlaceLabel(fFixed, fDevice, "runtime (name)", 14, 8, 134, 16, Gtk::JUSTIFY_RIGHT);
    RegisterControl(Logic::kDeviceID, fDevice);
    PlaceLabel(fFixed, fMemory, "runtime (Memory level)", 162, 8, 344, 16, Gtk::JUSTIFY_LEFT);
    RegisterControl(Logic::kMemoryID, fMemory);
    PlaceColumn(fRunHeader, "Run", 26, 28, 0, fRuns, Logic::kRunFirstID, 30, kRowY, 32, Gtk::JUSTIFY_CENTER);
    PlaceColumn(fAccXHeader, "Acc-X", 304, 38, 0, fAccX, Logic::kAccXFirstID, 304, kAccRowY, 38,
                Gtk::JUSTIFY_CENTER);
    PlaceColumn(fAccYHeader, "Acc-Y", 346, 38, 0, fAccY, Logic::kAccYFirstID, 346, kAccRowY, 38,
                Gtk::JUSTIFY_CENTER);
    PlaceColumn(fAccZHeader, "Acc-Z", 386, 38, 0, fAccZ, Logic::kAccZFirstID, 386, kAccRowY, 38,
                Gtk::JUSTIFY_CENTER);
    PlaceColumn(fAltitudeHeader, "Altitude", 428, 50, 0, fAltitude, Logic::kAltitudeFirstID, 428, kAccRowY, 38,
                Gtk::JUSTIFY_CENTER);

    // Help, the two all/none buttons, Cancel, OK; OK ends the run at once.
    AddStandardButtons(true, false, false, nullptr, [this] { fLogic.OnHelp(); });
    for (auto* button : {&fRetrieveAll, &fDeleteAll})
    {
        button->set_size_request(104, 28);
        get_action_area()->pack_end(*button, true, true);
    }
    RegisterControl(Logic::kRetrieveAllID, fRetrieveAll);
    RegisterControl(Logic::kDeleteAllID, fDeleteAll);
    AddStandardButtons(false, true, true, [] { return true; }, nullptr);

    for (int row = 0; row < kRows; ++row)
    {
        fDelete[row].signal_clicked().connect([this, row] {
            if (!IsSuppressed())
                fLogic.OnDeleteCheck(row);
        });
        fRetrieve[row].signal_clicked().connect([this, row] {
            if (!IsSuppressed())
                fLogic.OnRetrieveCheck(row);
        });
    }
    fDeleteAll.signal_clicked().connect(Forward(fLogic, &Logic::OnDeleteAllOrNone));
    fRetrieveAll.signal_clicked().connect(Forward(fLogic, &Logic::OnRetrieveAllOrNone));
    fScroll.signal_change_value().connect([this](Gtk::ScrollType type, double value) {
        OnScroll(this, &fScroll, type, value);
        if (!IsSuppressed())
            fLogic.OnRunScroll();
        return true;
    });
    show_all_children();
    // A check box's placeholder caption has no room beside its box: only
    // the box shows.
    for (int row = 0; row < kRows; ++row)
        for (Gtk::CheckButton* check : {&fDelete[row], &fRetrieve[row]})
            if (Gtk::Widget* caption = check->get_child())
                caption->hide();
    fLogic.Initialize(GetPlatformWindow(), data);
}

LXQuistrelRetrieveRemoteDataDlg::~LXQuistrelRetrieveRemoteDataDlg() = default;

void LXQuistrelRetrieveRemoteDataDlg::PlaceColumn(Gtk::Label& header, const char* text, int headerX,
                                                  int headerWidth, int headerID, Gtk::Label* cells, int firstID,
                                                  int x, const int* ys, int width, Gtk::Justification justify)
{
    PlaceLabel(fFixed, header, text, headerX, 52, headerWidth, 16, Gtk::JUSTIFY_CENTER, true);
    if (headerID != 0)
        RegisterControl(headerID, header);
    for (int row = 0; row < kRows; ++row)
    {
        PlaceLabel(fFixed, cells[row], "Static", x, ys[row], width, 16, justify);
        RegisterControl(firstID + row, cells[row]);
    }
}

void LXQuistrelRetrieveRemoteDataDlg::PlaceChecks(LXWidgetTriStateCheck* checks, int firstID, int x)
{
    for (int row = 0; row < kRows; ++row)
    {
        checks[row].set_label("Check1");
        checks[row].set_use_underline(true);
        Place(fFixed, checks[row], x, 74 + 28 * row, kCheckWidths[row], 20);
        RegisterControl(firstID + row, checks[row]);
    }
}

// --- The factory -------------------------------------------------------------------

namespace
{
GQuistrelRetrieveDialogEditor gQuistrelRetrieveEditor;

// The run's channels as the hook's text lists them, ascending.
cppstring QuistrelRetrieveChannelText(const RemoteRetrieveDialogData& data, size_t run)
{
    const std::pair<int, const std::vector<bool>*> flags[] = {{3, &data.hasChannel3}, {4, &data.hasChannel4},
                                                              {5, &data.hasChannel5}, {6, &data.hasChannel6},
                                                              {7, &data.hasForce}};
    cppstring text;
    for (const auto& flag : flags)
        if (run < flag.second->size() && (*flag.second)[run])
            text += (text.empty() ? L"" : L" ") + ConvertLongToString(flag.first);
    return text;
}
}

void SetQuistrelRetrieveDialogEditor(GQuistrelRetrieveDialogEditor editor)
{
    gQuistrelRetrieveEditor = std::move(editor);
}

bool OSQuistrelRetrieveRemoteDataDialog(RemoteRetrieveDialogData* data)
{
    if (data == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GQuistrelRetrieveRemoteDataDlg";
    shown.title = data->deviceName;
    for (size_t i = 0; i < data->points.size(); ++i)
        shown.text += std::to_wstring(data->points[i]) + L"\t" + QuistrelRetrieveChannelText(*data, i) + L"\t" +
                      std::to_wstring(i < data->memory.size() ? data->memory[i] : 0u) + L"/" +
                      std::to_wstring(data->totalMemory) + L"\n";
    // Without a main window, or where a test marks runs through the editor,
    // there is no view to run.
    if (!CanUseToolkit() || GetMainWindow() == nullptr || (gQuistrelRetrieveEditor && !HasNextDialogViewScript()))
    {
        shown.buttons = {L"Cancel", L"OK"};
        return EditCopyByAnswer(shown, data, gQuistrelRetrieveEditor);
    }
    shown.buttons = {L"Help", L"Retrieve", L"Delete", L"Cancel", L"OK"};
    LXQuistrelRetrieveRemoteDataDlg view(data);
    return view.RunModal(shown);
}
