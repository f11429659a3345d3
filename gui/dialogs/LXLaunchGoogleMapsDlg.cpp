/*
 * Builds the dialog that gathers the settings of a map export, and runs it. The constructor lays
 * out the controls, registers the live ones under the logic's IDs, connects signals that carry the
 * user's changes to the logic, and then has the logic take up the record. OSLaunchGoogleMapsDialog
 * is the way in: it refuses when there are too few columns, answers without a view when none can
 * be run, and otherwise runs the view modally.
 */
#include "gui/dialogs/LXLaunchGoogleMapsDlg.h"

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GTrace.h"
#include "core/resources/GHelpPages.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXToolkitUtils.h"

namespace
{
// Tops of the rows inside the list's frame, which spans 84 to 276. The steps are uneven (20, then
// 18, with 16 and 20 at the end), so a row's place is looked up, not computed.
const int kRowY[GLaunchGoogleMapsDlg::kRowCount] = {90, 110, 128, 146, 164, 182, 200, 218, 234, 254};
}

LXLaunchGoogleMapsDlg::LXLaunchGoogleMapsDlg(SLaunchGoogleMapsDlgOptions* record)
    : LXDialog(true), fLatitudeLabel("Latitude:"), fLongitudeLabel("Longitude:"), fMarkerLabel("Display Options:"),
      fColumnLabel("Column:"), fInfoText("runtime")
{
    get_vbox()->pack_start(fFixed);
    set_title("Create Google Map");
    // Tall enough for the annotation frame, which reaches to 376.
    fFixed.set_size_request(792, 386);

    PlaceFrame(fFixed, fLocationFrame, "Location:", 14, 14, 378, 164);
    PlaceWrappedLabel(fFixed, fLatitudeLabel, 24, 40, 82, 16);
    Place(fFixed, fLatitude, 60, 64, 318, 28);
    RegisterControl(Logic::kLatitudeID, fLatitude);
    PlaceWrappedLabel(fFixed, fLongitudeLabel, 24, 110, 82, 16);
    Place(fFixed, fLongitude, 60, 134, 318, 28);
    RegisterControl(Logic::kLongitudeID, fLongitude);

    PlaceFrame(fFixed, fMarkerFrame, "Marker Display:", 16, 184, 378, 148);
    PlaceWrappedLabel(fFixed, fMarkerLabel, 26, 200, 116, 16);
    Place(fFixed, fMarker, 60, 226, 318, 28);
    RegisterControl(Logic::kMarkerID, fMarker);
    PlaceWrappedLabel(fFixed, fColumnLabel, 26, 268, 116, 16);
    Place(fFixed, fValueColumn, 60, 294, 318, 28);
    RegisterControl(Logic::kValueColumnID, fValueColumn);

    PlaceTriStateCheck(fFixed, fOpenAll, "_Open All Annotations by Default", 400, 12, 378, 20);
    RegisterControl(Logic::kOpenAllID, fOpenAll);

    PlaceFrame(fFixed, fAnnotationFrame, "Annotation:", 402, 40, 376, 336);
    PlaceWrappedLabel(fFixed, fInfoText, 412, 64, 358, 16);
    RegisterControl(Logic::kInfoTextID, fInfoText);
    // The box behind the rows.  A sunken frame: an entry's own window
    // would cover the rows and the scroll bar drawn on the dialog's.
    fListBackground.set_shadow_type(Gtk::SHADOW_IN);
    Place(fFixed, fListBackground, 410, 84, 360, 192);

    Gtk::RadioButton::Group rows;
    // Placed nowhere: active while the selected point is out of view.
    fHiddenRow = AddHiddenRadio(rows, {});
    // Row 3, for example, gets the ID kFirstRowID + 3 and the top kRowY[3] = 146. The rows share
    // one radio group, so choosing one switches off another.
    for (int row = 0; row < Logic::kRowCount; ++row)
    {
        fRows[row] = Gtk::manage(new Gtk::RadioButton(rows, "runtime"));
        // A cell text shows as it is: an underscore in it is no key.
        fRows[row]->set_use_underline(false);
        fFixed.put(*fRows[row], 416, kRowY[row]);
        RegisterControl(Logic::kFirstRowID + row, *fRows[row]);
        SetHiddenRadio(*fHiddenRow, {Logic::kFirstRowID + row});
    }
    Place(fFixed, fScrollBar, 744, 90, 20, 182);
    RegisterControl(Logic::kScrollBarID, fScrollBar);

    fAnnotation.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
    Place(fFixed, fAnnotation, 410, 288, 358, 78);
    RegisterControl(Logic::kAnnotationID, fAnnotation);

    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); },
                       [] { OSDisplayHTMLHelpPage(Logic::kHelpPage); });

    fLatitude.signal_changed().connect(Forward(fLogic, &Logic::ResetControls));
    fLongitude.signal_changed().connect(Forward(fLogic, &Logic::ResetControls));
    fMarker.signal_changed().connect(Forward(fLogic, &Logic::OnMarkerOptionChanged));
    for (int row = 0; row < Logic::kRowCount; ++row)
    {
        Gtk::RadioButton* radio = fRows[row];
        // The radio a click switches off reports a click too.
        radio->signal_clicked().connect([this, radio, row] {
            // Moving from row 2 to row 5 brings two clicks: row 2 is no longer active and is
            // dropped, row 5 calls OnRowClicked(5).
            if (!IsSuppressed() && radio->get_active())
                fLogic.OnRowClicked(row);
        });
    }
    // Setting the edit's text gives it a new buffer: each buffer reports.
    auto watchBuffer = [this] {
        // Lets go of the former buffer first, so that edits reach the logic only from the buffer
        // now in use. On the first run there is no connection and this does nothing.
        fAnnotationChanged.disconnect();
        if (Glib::RefPtr<Gtk::TextBuffer> buffer = fAnnotation.get_buffer())
            fAnnotationChanged = buffer->signal_changed().connect(Forward(fLogic, &Logic::StoreAnnotation));
    };
    // Run once by hand for the buffer the edit has now: the watch below answers only to later
    // replacements.
    watchBuffer();
    fBufferWatch = fAnnotation.property_buffer().signal_changed().connect(watchBuffer);
    // Returning true stops GTK's own handler, which would move the bar to the value, so the
    // position is left to OnScroll. That runs even while handlers are suppressed; the logic is
    // told only when they are not.
    fScrollBar.signal_change_value().connect([this](Gtk::ScrollType type, double value) {
        OnScroll(this, &fScrollBar, type, value);
        if (!IsSuppressed())
            fLogic.OnScrollChanged();
        return true;
    });
    show_all_children();
    // Last, because the logic knows the controls by their IDs, which must be registered by now.
    fLogic.Initialize(GetPlatformWindow(), record);
}

LXLaunchGoogleMapsDlg::~LXLaunchGoogleMapsDlg()
{
    // The edit being destroyed lets go of its buffer: nothing may answer.
    fBufferWatch.disconnect();
    // After the watch: while that is live, a change of buffer would connect this one again.
    fAnnotationChanged.disconnect();
}

namespace
{
GLaunchGoogleMapsDialogEditor gLaunchGoogleMapsEditor;
}

void SetLaunchGoogleMapsDialogEditor(GLaunchGoogleMapsDialogEditor editor)
{
    gLaunchGoogleMapsEditor = std::move(editor);
}

bool OSLaunchGoogleMapsDialog(SLaunchGoogleMapsDlgOptions* options)
{
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    // The test counts column IDs: with one column the call returns false and leaves the record
    // untouched.
    if (options == nullptr || world == nullptr || world->GetColumnIDs().size() < 2)
    {
        Trace(L"The map export dialog needs two columns.", "LXLaunchGoogleMapsDlg", "OSLaunchGoogleMapsDialog",
              __LINE__);
        return false;
    }
    GShownDialog shown;
    shown.kind = L"GLaunchGoogleMapsDlg";
    shown.title = L"Create Google Map";
    for (uint32_t id : world->GetColumnIDs())
        if (GColumn* column = world->GetColumn(id))
            shown.text += column->GetFullName() + L"\n";
    // Without a main window, or where a test fills the record through the
    // editor, there is no view to run.
    if (!CanUseToolkit() || GetMainWindow() == nullptr || (gLaunchGoogleMapsEditor && !HasNextDialogViewScript()))
    {
        shown.buttons = {L"Cancel", L"OK"};
        // OpenRecord works on a copy, so that preparing the record does not touch the caller's
        // before there is an answer.
        SLaunchGoogleMapsDlgOptions opened = *options;
        GLaunchGoogleMapsDlg::OpenRecord(&opened);
        // A copy of the global, so that an editor which sets another one while it runs does not
        // replace itself in mid-call.
        const GLaunchGoogleMapsDialogEditor editor = gLaunchGoogleMapsEditor;
        const GLaunchGoogleMapsDialogEditor fill = [&opened, &editor](SLaunchGoogleMapsDlgOptions* record) {
            *record = opened;
            if (editor)
                editor(record);
        };
        return EditCopyByAnswer(shown, options, fill);
    }
    shown.buttons = {L"Help", L"Cancel", L"OK"};
    LXLaunchGoogleMapsDlg view(options);
    return view.RunModal(shown);
}
