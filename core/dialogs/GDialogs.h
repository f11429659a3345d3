// Platform services of the dialogs: the application-error dialog and the
// browser.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/sensors/DDSRecord.h"
#include "core/sensors/SensorRecord.h"

struct GDataSetOptions;
struct GSortDataSetOptions;
struct SAppErrorDlgOptions;

// Shows the application-error dialog modally; true when it was closed with
// OK.  Off the main thread, or without a display, the texts go to standard
// error instead.
bool OSAppErrorDialog(const SAppErrorDlgOptions& options);

// Opens an http, https or file URL, or an absolute path (as a file URL), in
// the first browser of IDSX_LINUX_BROWSERS that takes it, in a separate
// process; returns its process ID, or 0 when no process could be created or
// the address is refused (any other scheme, a relative path, a leading "-").
// When no browser can be started, or none takes the address, a message box
// tells the text of the failure key with the address in it.
int OSOpenURL(const cppstring& url, const wchar_t* failureKey = L"IDSX_LINUX_PAGE_NOT_SHOWN");

// Runs the sort dialog's view on the record; true when it was closed with
// OK, the record then holding the chosen column and direction.  The view is
// shown as kind "GSortDataSetDlg" (title the data set's name, text the
// column names one a line).
bool OSSortDataSetDialog(GSortDataSetOptions* options);
// Test programs without a toolkit (no main window): receives the record as
// the dialog opens, as the person would fill it; the dialog-answer hook then
// ends it, and without a hook it answers false.
typedef std::function<void(GSortDataSetOptions*)> GSortDataSetDialogEditor;
void SetSortDataSetDialogEditor(GSortDataSetDialogEditor editor);

// Runs the data-set options dialog's view on the record; true when it was
// closed with OK, the record then holding the user's values.  The view is
// shown as kind "GDataSetOptionsDlg" (title the record's name, text its
// comments).
bool OSDataSetOptionsDialog(GDataSetOptions* options);
// Test programs without a toolkit (no main window): receives the record as
// the dialog opens, as the person would fill it; the dialog-answer hook then
// ends it, and without a hook it answers false.
typedef std::function<void(GDataSetOptions*)> GDataSetOptionsDialogEditor;
void SetDataSetOptionsDialogEditor(GDataSetOptionsDialogEditor editor);

struct GSelectNamesHiddenButton;

// Runs the select-names dialog over the names: single choice (one name) or
// multiple choice.  The chosen indices (may be null) come in with the
// preselection; on OK the names hold only the chosen names and the indices
// theirs, ascending.  Help page 32 hides Help; an empty title is not set.
// The hidden button (may be null) ends the dialog with true and sets its
// pressed flag, the lists unchanged.  Without a main window the dialog goes
// through the dialog-answer hook as kind "GSelectNamesDlg" (title the
// title, text the instructions, then the names one a line; buttons Cancel,
// OK and the hidden button's label, which the answer kHiddenButtonID of
// GSelectNamesDlg presses), and without a hook it answers false.
bool OSSelectNamesDialog(std::vector<cppstring>& names, int32_t helpPage, bool singleChoice, const cppstring& title,
                         const cppstring& instructions, std::vector<int32_t>* chosenIndices,
                         GSelectNamesHiddenButton* hiddenButton);
// Tests without a main window: receives the chosen-index list as the dialog
// opens, as the person would fill it.
typedef std::function<void(std::vector<int32_t>*)> GSelectNamesDialogEditor;
void SetSelectNamesDialogEditor(GSelectNamesDialogEditor editor);

struct GCalcColumnOptions;
struct GColumnDisplayOptions;

// Runs the calculated-column dialog on the record; true when it was
// confirmed, the record then holding the edited values.  A new column's
// destination is the record's target data set when it is offered, else the
// first offered one.  A confirmed record is checked as the dialog checks it
// (ValidateCalcColumnMultiDlgOptions, which tells the user what is wrong); a
// refused one ends the dialog as cancelled.  Until the dialog has a view it
// is shown through the dialog-answer hook as kind "GCalcColumnOptsDlg" (title
// IDSX_NEW_CALCULATED_COLUMN, or IDSX_EDIT_CALCULATED_COLUMN when editing;
// text the name, then the equation, one a line), and without a hook it
// answers false.
bool OSCalcColumnOptionsDialog(GCalcColumnOptions* options);
// Tests: receives the record as the dialog opens, as the person would fill it.
typedef std::function<void(GCalcColumnOptions*)> GCalcColumnOptionsDialogEditor;
void SetCalcColumnOptionsDialogEditor(GCalcColumnOptionsDialogEditor editor);

// Runs the FFT/histogram column dialog's view on the display options; true
// when it was closed with OK, the record then holding the edited values
// (shown as kind "GFFTHistColumnOptsDlg", title IDSX_FFT_HIST_COLUMN_OPTIONS).
// Test programs without a toolkit go through the editor and the
// dialog-answer hook; without a hook it answers false.
bool OSFFTHistColumnOptionsDialog(GColumnDisplayOptions* options);
// Tests: receives the record as the dialog opens, as the person would fill it.
typedef std::function<void(GColumnDisplayOptions*)> GFFTHistColumnOptionsDialogEditor;
void SetFFTHistColumnOptionsDialogEditor(GFFTHistColumnOptionsDialogEditor editor);

struct GColumnOptions;

// Runs the manual-column dialog's view on the record; true when it was
// closed with OK, the record then holding the user's values (the data sets
// and the new data-set choice of a new column included).  A refused page
// keeps the view open.  Shown as kind "GManualColumnOptsDlg" (title
// IDSX_NEW_MANUAL_COLUMN, or IDSX_EDIT_MANUAL_COLUMN when editing; text the
// name).  Test programs without a toolkit go through the editor and the
// dialog-answer hook (a record GColumnOptions::Validate refuses ends as
// cancelled); without a hook it answers false.
bool OSManualColumnOptionsDialog(GColumnOptions* options);
// Tests: receives the record as the dialog opens, as the person would fill it.
typedef std::function<void(GColumnOptions*)> GManualColumnOptionsDialogEditor;
void SetManualColumnOptionsDialogEditor(GManualColumnOptionsDialogEditor editor);

struct SAddNewPageDlgOptions;
struct SFileSettingsDlgOptions;

// Runs the add-page dialog's view on the record; true when it was
// confirmed, the record then holding the user's choices.  It is shown as
// kind "GAddNewPageDlg" (title "Add Page", text the current page's number
// and title, one a line).  Test programs without a main window go through
// the dialog-answer hook and the editor; without a hook it answers false.
bool OSAddNewPageDialog(SAddNewPageDlgOptions* options);
// Tests: receives the record as the dialog opens, as the person would fill it.
typedef std::function<void(SAddNewPageDlgOptions*)> GAddNewPageDialogEditor;
void SetAddNewPageDialogEditor(GAddNewPageDialogEditor editor);

// Runs the "Settings for This File" view modally on the record; true when it
// was closed with OK, the record then holding the user's values.
bool OSFileSettingsDialog(SFileSettingsDlgOptions* options);
// Test programs without a toolkit: receives the record as the dialog opens
// (shown through the dialog-answer hook as kind "GFileSettingsDlg"), as the
// person would fill it; without a hook the dialog answers false.
typedef std::function<void(SFileSettingsDlgOptions*)> GFileSettingsDialogEditor;
void SetFileSettingsDialogEditor(GFileSettingsDialogEditor editor);

struct SPrintDlgOptions;

// Runs the Print Options dialog (kind "GPrintOptionsDlg") on the record;
// true when it was confirmed, the record then holding the user's values.
// Test programs without a toolkit answer through the record editor.
bool OSPrintOptionsDialog(SPrintDlgOptions* options);
// Tests: receives the record as the dialog opens, as the person would fill it.
typedef std::function<void(SPrintDlgOptions*)> GPrintOptionsDialogEditor;
void SetPrintOptionsDialogEditor(GPrintOptionsDialogEditor editor);

struct GUserParameter;

// Runs the user-parameter dialog's view on a copy of the list; true when
// the user confirmed a change, the list then holding the edited parameters
// (Cancel, the window's close or an OK that changed nothing: false).  The
// run is shown as kind "GEditMathConstantsDlg" (title "User Parameters",
// text the names, one a line); test programs without a toolkit edit the
// copy through the editor and answer through the dialog-answer hook.
bool OSEditMathConstantsDialog(std::vector<GUserParameter>* parameters);
// Tests: receives the list as the dialog opens, as the person would edit it.
typedef std::function<void(std::vector<GUserParameter>*)> GEditMathConstantsDialogEditor;
void SetEditMathConstantsDialogEditor(GEditMathConstantsDialogEditor editor);

class GPreferences;

// Runs the preferences dialog's view on the preferences; true when it was
// closed with OK, the preferences then holding the user's values (a
// cancelled dialog leaves them as they were).  It is shown as kind
// "GPrefsDialog" (title "Application Preferences").  Test programs without
// a main window go through the dialog-answer hook and the editor; without a
// hook it answers false.
bool OSPrefsDialog(GPreferences* preferences);
// Tests: receives a copy of the preferences as the dialog opens, as the
// person would edit it.
typedef std::function<void(GPreferences*)> GPrefsDialogEditor;
void SetPrefsDialogEditor(GPrefsDialogEditor editor);

struct SPageOptions;

// Runs the page-options dialog's view on the record; true when it was
// closed with OK, the record then holding the user's values.  It is shown
// as kind "GPageOptionsDlg" (title the page's title, text its page number).
// Test programs without a main window go through the dialog-answer hook and
// the editor; without a hook it answers false.
bool OSPageOptionsDialog(SPageOptions* options);
// Tests: receives the record as the dialog opens, as the person would fill it.
typedef std::function<void(SPageOptions*)> GPageOptionsDialogEditor;
void SetPageOptionsDialogEditor(GPageOptionsDialogEditor editor);

// Shows the page information modally in its view, shown as kind
// "GPageShowInfoDlg" (text the information).  Without a main window it goes
// through the dialog-answer hook, and without a hook nothing is shown.
void OSPageShowInfoDialog(const cppstring& text);

struct AutoIDValue;
struct SensorConflict;

// The sensor confirmation dialog: builds GSensorConflictDialog on its
// stack with the list and answers its result (true only when no entry is
// left unresolved; a false one leaves the list empty).  With a test's
// editor, or without a main window and a test's host of the dialog, it is
// shown through the dialog-answer hook as kind "GSensorConflictDialog"
// (text one line per entry: kind, the document's source, channel and
// sensor, then the hardware's, tab-separated), and without a hook it
// answers false.
bool OSSensorConflictDialog(std::vector<SensorConflict>* conflicts,
                            std::vector<std::vector<AutoIDValue>>* autoIDLists);
// Tests: receives the list and the auto-ID lists as the dialog opens, and
// must empty the list, as the dialog does.
typedef std::function<void(std::vector<SensorConflict>*, std::vector<std::vector<AutoIDValue>>*)>
    GSensorConflictDialogEditor;
void SetSensorConflictDialogEditor(GSensorConflictDialogEditor editor);

// The wireless sensor system's lost-signal dialog for the source; true when
// it was closed with OK (every button acts on the source itself first).  It
// is shown as kind "GQuistrelLostSignalDlg" (title and text the source's
// description); without a main window only the dialog-answer hook answers,
// and without a hook it answers false; a source that is gone answers false.
bool OSQuistrelLostSignalDialog(uint32_t sourceID);

// --- Logged data ---------------------------------------------------------------

// The remote-data-detected prompt's record.
struct SRemoteDataDetectedDlgOptions
{
    // Some device's data cannot wait: the Cancel answer is offered.
    bool showCancel = false;
    cppstring detailText;
    // 0 Yes, 1 No, 2 Cancel.
    int32_t answer = 2;
};
// Asks whether to retrieve the logged data now in the prompt's view; the
// caller reads answer (Escape and closing the window answer 2).  It is shown
// as kind "GRemoteDataDetectedDlg" (text the detail text, buttons "Yes",
// "No" and, with showCancel, "Cancel"); unless a view script waits for it,
// a test's hook answers: Yes (-8) or OK (-5) answers 0, No (-9) 1, anything
// else 2; without a main window and a hook the answer is 2.
void OSRemoteDataDetectedDialog(SRemoteDataDetectedDlgOptions* options);
// Tests: receives the record as the prompt opens, before the hook answers.
typedef std::function<void(SRemoteDataDetectedDlgOptions*)> GRemoteDataDetectedDialogEditor;
void SetRemoteDataDetectedDialogEditor(GRemoteDataDetectedDialogEditor editor);

// The retrieval dialog's record.
struct SRemoteRetrieveDlgOptions
{
    bool makeAvailable = false;
    // Label of the make-available box; empty hides it.
    cppstring makeAvailableText;
    // The third destination is offered.
    bool allowOpenFile = false;
    // 0 into the current file, 1 into a chosen file, 2 open the delivered file.
    int32_t destination = 0;
    bool disableSensors = false;
    cppstring disableSensorsText;
};
// True when the retrieval dialog's view was confirmed with OK, the record
// then holding the user's choices.  It is shown as kind "GRemoteRetrieveDlg"
// (text the two box labels, one a line); unless a view script waits for it,
// a test's hook answers, the editor filling a copy that OK keeps; without a
// main window and a hook it answers false.
bool OSRemoteRetrieveDialog(SRemoteRetrieveDlgOptions* options);
typedef std::function<void(SRemoteRetrieveDlgOptions*)> GRemoteRetrieveDialogEditor;
void SetRemoteRetrieveDialogEditor(GRemoteRetrieveDialogEditor editor);

class GMBLPellquinSource;
// The motion detector's remote setup dialog: shows the source's setup
// instructions and the description of the remote settings; true when closed
// with OK (the coordinator's remote setup then sets the detector up and
// tells of a failure); the dialog itself sends nothing.  Without a main
// window the dialog-answer hook answers as kind "GPellquinRemoteSetupDlg"
// (text the instructions and the description, buttons "Help", "Cancel",
// "OK"); else the view runs (a test's hook answers by the same record).
bool OSPellquinRemoteSetupDialog(GMBLPellquinSource* source);

class GMBLTessoraSource;
// The interface box's remote setup dialog ("GTessoraRemoteSetupDlg"): shows
// the box's setup instructions, collection mode, settings, sensors, battery,
// current and warm-up texts; true when closed with OK (the coordinator's
// remote setup then sets the box up).  Without a main window the hook
// answers (text the source's texts, each ending in a line end, buttons
// "Help", "Cancel", "OK"); else the view runs (a test's hook answers by the
// same record).
bool OSTessoraRemoteSetupDialog(GMBLTessoraSource* source);

// --- The wireless sensor system's remote setup dialog ---------------------------

class GMBLQuistrelSource;
// The dialog's check box "_Disable Stop Button During Remote Collection".
struct SQuistrelRemoteSetupDlgOptions
{
    // Only firmware newer than 1.07 takes the option; else the box is off
    // and cannot be ticked.
    bool stopButtonOffered = false;
    bool disableStopButton = false;
};
// The wireless system's remote setup dialog for the source; true when closed
// with OK, the box then stored in the source's remoteStopButtonDisabled (the
// coordinator's remote setup then sets the unit up); on firmware 1.07 or
// older the flag stays as it was.  Shown as kind "GQuistrelRemoteSetupDlg"
// (text the setup instructions, the sensor list, the settings, the trigger
// and the battery, each ending in a line end; buttons "Help", "Examine
// Memory...", "Cancel", "OK").  Without a main window, or while a test's
// editor is set, the dialog-answer hook answers; else the view runs (a
// test's hook answers by the same record, an OK keeping the box as shown).
bool OSQuistrelRemoteSetupDialog(GMBLQuistrelSource* source);
// Tests: receives the box as the dialog opens, as the person would set it; a
// box that is not offered stays off whatever the editor sets.
typedef std::function<void(SQuistrelRemoteSetupDlgOptions*)> GQuistrelRemoteSetupDialogEditor;
void SetQuistrelRemoteSetupDialogEditor(GQuistrelRemoteSetupDialogEditor editor);

// The "Please Disconnect" prompt: asks the user to disconnect the source's
// device and ends by itself, true, once the device no longer answers (or
// its source is gone); Cancel and closing the window answer false.  Shown
// as kind "GWaitForDisconnectDlg" (title the source's description, text the
// text); without a main window only the dialog-answer hook answers it.
bool OSWaitForDisconnectDialog(uint32_t sourceID, const cppstring& text);

// --- The handheld logger's file browser and terminal ------------------------------

struct SBrevantaFileTransportDlgOptions;
class GMBLBrevantaSource;
// Runs the handheld's file browser over the request (its source set); true
// when the person confirmed it, the request then holding the result of its
// mode.  Shown as kind "GBrevantaFileTransportDlg" (title the mode's title,
// text the folder); a test's view script works the live view, else the
// hook answers; without a main window it answers false.
bool OSBrevantaFileTransportDialog(SBrevantaFileTransportDlgOptions* options);
// Runs the handheld's terminal for the source; false whenever it closes
// (it has no OK).  Shown as kind "GZQTerminalDlg" (text the source's
// description); without a main window only the hook answers it.
bool OSZQTerminalDialog(GMBLBrevantaSource* source);

// --- The wireless system's retrieve dialog ---------------------------------------

struct RemoteRetrieveDialogData;
// The wireless system's retrieve dialog over the record; true when it was
// confirmed, the record then holding the retrieve and delete selections.
// It is shown as kind "GQuistrelRetrieveRemoteDataDlg" (title the device
// name, text one line per run: its points, channels and memory of the
// total, tab-separated).  Without a main window, or with an editor and no
// view script waiting, the editor marks runs on a copy that an OK answer
// keeps (without a hook it answers false); else the view runs.
bool OSQuistrelRetrieveRemoteDataDialog(RemoteRetrieveDialogData* data);
// Tests: receives the record as the dialog opens, as the person marks runs.
typedef std::function<void(RemoteRetrieveDialogData*)> GQuistrelRetrieveDialogEditor;
void SetQuistrelRetrieveDialogEditor(GQuistrelRetrieveDialogEditor editor);

// --- The GPS receiver's retrieve dialog --------------------------------------------

// What the GPS receiver's retrieve dialog shows and what the person chose.
struct GPSRemoteDataChoice
{
    // 0 waypoints, 1 routes, 2 tracks: in, the kind offered first; out, the
    // kind chosen.
    int32_t dataType = 0;
    // The stored names, in the receiver's order.
    std::vector<cppstring> waypointNames;
    std::vector<cppstring> routeNames;
    std::vector<cppstring> trackNames;
    // Out, on OK: indices into the chosen kind's names, ascending.
    std::vector<uint32_t> selectedIndices;
};
// The GPS receiver's retrieve dialog over the record; true when it was
// confirmed, the record then holding the chosen kind and at least one index
// (exactly one for routes and tracks).  A record with no names answers
// false at once.  Shown as kind "GGPSGarminRetrieveRemoteDataDlg" (title
// "Retrieve Remote GPS Data...", text one line per stored name: "waypoint",
// "route" or "track", a tab and the name).  Without a main window, or while
// a test's editor is set and no view script waits, it runs without its
// view: the editor chooses on a copy that an OK answer keeps; without a
// hook it answers false.
bool OSGPSGarminRetrieveRemoteDataDialog(GPSRemoteDataChoice* choice);
// Tests: receives the record as the dialog opens, as the person chooses.
typedef std::function<void(GPSRemoteDataChoice*)> GGPSGarminRetrieveDialogEditor;
void SetGPSGarminRetrieveDialogEditor(GGPSGarminRetrieveDialogEditor editor);

// --- The map export dialog ----------------------------------------------------------

class GColumn;
// What the map export dialog shows and what the person chose.
struct SLaunchGoogleMapsDlgOptions
{
    // In, the preferred columns (may be null); out, the chosen ones.
    GColumn* latitudeColumn = nullptr;
    GColumn* longitudeColumn = nullptr;
    // 0 standard marker, 1 row number, 2 value of a column; -1 none.
    int32_t markerOption = 0;
    // The full name of the value column; empty when none is chosen.
    cppstring valueColumnName;
    bool openAllAnnotations = false;
    // Out: one annotation per listed row, in list order.
    std::vector<cppstring> annotations;
};
// The "Create Google Map" dialog over the record; true when it ended with
// OK.  Answers false, with a trace, while the data world holds fewer than
// two columns.  Shown as kind "GLaunchGoogleMapsDlg" (title "Create Google
// Map", text the full names of the columns one a line).  Without a main
// window, or while a test's editor is set and no view script waits, it runs
// without its view: the editor fills a copy that an OK answer keeps;
// without a hook it answers false.
bool OSLaunchGoogleMapsDialog(SLaunchGoogleMapsDlgOptions* options);
// Tests: receives the record as the dialog opens, as the person fills it.
typedef std::function<void(SLaunchGoogleMapsDlgOptions*)> GLaunchGoogleMapsDialogEditor;
void SetLaunchGoogleMapsDialogEditor(GLaunchGoogleMapsDialogEditor editor);

// The answer of the "Erase Data?" dialog: 0 store the latest run, 1 erase
// and continue, 2 append to it, 3 cancel (the coordinator sets 3 first).
class SCollectWarning
{
public:
    virtual ~SCollectWarning() = default;
    int32_t choice = 3;
    // The append answer is offered.
    bool appendAllowed = true;
};

// The "Erase Data?" dialog on the record; true after one of the three
// answers.  Tests that set an editor, and programs without a main window, go
// through the dialog-answer hook as kind "GCollectWarningDlg" (title "Erase
// Data?"), the editor choosing on a copy that an OK answer keeps; without a
// hook it answers Cancel (choice stays 3).
bool OSCollectWarningDialog(SCollectWarning* warning);
// Tests: receives the record as the dialog opens, as the person would answer.
typedef std::function<void(SCollectWarning*)> GCollectWarningDialogEditor;
void SetCollectWarningDialogEditor(GCollectWarningDialogEditor editor);

// --- The collection set-up and the entry dialog ---------------------------------

class GCollectionRecord;

// The collection dialog on a copy of the coordinator's collection record;
// true after OK, the record then holding the person's settings.  Until the
// dialog has a view it is shown through the dialog-answer hook as kind
// "GDataCollectionDialog" (title "Data Collection"), the editor changing a
// copy that an OK answer keeps; without a hook it answers Cancel.
bool OSDataCollectionDialog(GCollectionRecord* record);
// Tests: receives the record as the dialog opens, as the person would edit it.
typedef std::function<void(GCollectionRecord*)> GDataCollectionDialogEditor;
void SetDataCollectionDialogEditor(GDataCollectionDialogEditor editor);

// The record of the events-with-entry prompt: one row per events-with-entry
// column in use, the person typing each row's value.
struct SEventsWithEntry
{
    // The gel-analysis variant: its own information text and help page.
    bool isGelAnalysis = false;
    // Rows shown, 1 to 3.
    uint32_t numColumns = 0;
    cppstring columnNames[3];
    cppstring columnUnits[3];
    // In: the initial text of each entry; out: the typed texts.
    cppstring valueTexts[3];
};
// True after OK, the record then holding the typed texts.  Tests that set an
// editor, and programs without a main window, go through the dialog-answer
// hook as kind "GEventsWithEntryDlg" (title "Events With Entry", text the
// names, one a line), the editor changing a copy that an OK answer keeps;
// without a hook it answers Cancel.
bool OSEventsWithEntryDialog(SEventsWithEntry* record);
typedef std::function<void(SEventsWithEntry*)> GEventsWithEntryDialogEditor;
void SetEventsWithEntryDialogEditor(GEventsWithEntryDialogEditor editor);
// --- Sensor outputs and calibration ---------------------------------------------

struct AnalogOutSettings;
struct GMBLPRXSourceRecord;
class GMBLSensor;
class GMBLSource;

// The analog-output dialog on a copy of the source's settings; true on OK,
// the record then holding the user's values.  Until it has a view it is
// shown through the dialog-answer hook as kind "GAnalogOutDlg"; without a
// hook it answers Cancel.
bool OSAnalogOutDialog(AnalogOutSettings* settings);
typedef std::function<void(AnalogOutSettings*)> GAnalogOutDialogEditor;
void SetAnalogOutDialogEditor(GAnalogOutDialogEditor editor);

// The digital-output dialog on the control unit's record; as above, kind
// "GDigitalOutDlg".
bool OSDigitalOutDialog(GMBLPRXSourceRecord* record);
typedef std::function<void(GMBLPRXSourceRecord*)> GDigitalOutDialogEditor;
void SetDigitalOutDialogEditor(GDigitalOutDialogEditor editor);

// The drop-counter calibration's record.
struct SCalibrateDropCounterDlgOptions
{
    double dropsPerUnit = 0.0;
    GMBLSource* source = nullptr;
    int32_t channel = 0;
};
// The drop-counter calibration dialog; as above, kind
// "GCalibrateDropCounterDlg" (text the drops per unit).  Its editor stands
// for the person at the dialog: it may start the count, read the drops and
// stop, through the coordinator, as the dialog's buttons and timer do.
bool OSCalibrateDropCounterDialog(SCalibrateDropCounterDlgOptions* options);
typedef std::function<void(SCalibrateDropCounterDlgOptions*)> GCalibrateDropCounterDialogEditor;
void SetCalibrateDropCounterDialogEditor(GCalibrateDropCounterDialogEditor editor);

// The working record of one run of the calibration dialog, shared by its
// four pages; the opener fills it and applies it after OK.
struct SCalibrateDlgOptions
{
    GMBLSensor* sensor = nullptr;
    // The sensor's auto-ID number at opening; the list holds only
    // calibrations of ID value 0 or this one (all when below 1).
    int32_t autoID = 0;
    // The calibrations of every page's "Current Calibration:" list.
    std::vector<CalibrationRecord> calibrations;
    // Index into calibrations; -1 for none.
    int32_t currentCalibration = -1;
    // A calibration was chosen in a list, or a page made a new one.
    bool calibrationChanged = false;
    // Further sensors calibrated with the sensor, and the new calibration
    // of each (same order and count).
    std::vector<GMBLSensor*> otherSensors;
    std::vector<CalibrationRecord> otherCalibrations;
    // Working copy of the sensor's smart-sensor record (host order).
    DDSRecord ddsRecord;
    // The storage page replaced ddsRecord by the factory defaults.
    bool factoryDefaultsWritten = false;
    // The retrieval preference chosen differs from the sensor's; stays set.
    bool storageChanged = false;
    // 1 smart sensor, 2 this computer, 3 this file.
    int32_t storage = 0;
    // Page shown first: 0 Sensor Info, 1 Calibrate, 2 Equation, 3 Storage.
    int32_t initialPage = 1;
};
// The calibration dialog, its view LXCalibrateDlg.  While a test editor is
// set the dialog goes through the dialog-answer hook instead, kind
// "GCalibrateDlg" (title the sensor's name, text the first page).
bool OSCalibrateDialog(SCalibrateDlgOptions* options);
typedef std::function<void(SCalibrateDlgOptions*)> GCalibrateDialogEditor;
void SetCalibrateDialogEditor(GCalibrateDialogEditor editor);

// The choice of the "Set Sensor Calibration" dialog: the page to write and
// the default page of the smart sensor's record.
struct SensorPageChoice
{
    cppstring units;          // of the calibration to be stored
    int newDefaultPage = 0;
    int previousDefaultPage = 0;
    int pageCount = 0;        // valid pages
    int targetPage = 0;       // the page to write
    std::vector<cppstring> pageUnits;   // one per valid page
};
// The "Set Sensor Calibration" dialog; true for OK, which wrote the choice.
// Without its view, kind "GBurnSmartSensorDlg" (text the units), the editor
// filling a copy that an OK answer keeps.
bool OSBurnSmartSensorDialog(SensorPageChoice& choice);
typedef std::function<void(SensorPageChoice*)> GBurnSmartSensorDialogEditor;
void SetBurnSmartSensorDialogEditor(GBurnSmartSensorDialogEditor editor);


// ---------------------------------------------------------------------------
// Control access.  The dialog logic reaches the controls of its view only
// through these, by control ID; the window is the view (its platform
// window).  An unregistered ID, a null window or a control of another kind
// does nothing and leaves the outputs as they were.  The setters marked
// "quiet" raise the view's suppression count while they change the control,
// so the view's handlers do not take the change for the user's.
// ---------------------------------------------------------------------------
struct GColor;

enum
{
    kDialogOKControl = 10000,
    kDialogCancelControl = 10001,
    kDialogHelpControl = 2179
};

// The widget registered under the ID, or null.
void* OSGetControlWidget(void* window, int controlID);
// Labels (as set), entries, buttons, text views and text combos.
void OSGetControlText(void* window, int controlID, cppstring* text);
// Quiet.  Labels lose every "_"; entries, buttons, progress bars (the text
// on the bar) and text views take the text.
void OSSetControlText(void* window, int controlID, const cppstring& text);
// With no selection both are the cursor position.
void OSGetEditSelection(void* window, int controlID, int* start, int* end);
// start == end places the cursor.
void OSSetEditSelection(void* window, int controlID, int start, int end);
// Replaces the selection, or inserts at the cursor.  Not quiet.
void OSReplaceEditSelection(void* window, int controlID, const cppstring& text);
// Gives the control the focus; an entry keeps its selection.
void OSSetFocus(void* window, int controlID);
void OSControlHasFocus(void* window, int controlID, bool* hasFocus);
void OSSetDefaultButton(void* window, int controlID);
void OSEnableControl(void* window, int controlID, bool enable);
void OSIsControlEnabled(void* window, int controlID, bool* enabled);
void OSShowControl(void* window, int controlID, bool show);
void OSInvalidateControl(void* window, int controlID);
// Check boxes, radio and toggle buttons.
void OSGetCheck(void* window, int controlID, bool* checked);
// Quiet.  Clearing the active radio button of a group leaves the group with
// no visible choice.
void OSSetCheck(void* window, int controlID, bool checked);
// Combo: the active row or -1; list: the first selected row (none: unchanged).
void OSGetListSelection(void* window, int controlID, int* row, bool flag = true);
// The row OSGetListSelection gives; none when nothing is selected.
int GetListSelectionRow(void* window, int controlID, int none = -1);
// The standard colour a colour button shows for transparent.
constexpr int32_t kTransparentButtonColor = 44;
void OSGetListSelections(void* window, int controlID, std::vector<int>* rows);
void OSGetListSelectionCount(void* window, int controlID, int* count);
void OSIsListRowSelected(void* window, int controlID, int row, bool* selected);
// Quiet.  Combo: row -1 leaves none active; list: a negative row changes nothing.
void OSSetListSelection(void* window, int controlID, int row, bool flag = true);
// Quiet.  Appends the texts, selecting the row of the select text, else of
// the select index.
void OSAddListItems(void* window, int controlID, const std::vector<cppstring>& texts, const cppstring& selectText,
                    int selectIndex, bool flag = true);
// Quiet.  Empties the control first.
void OSSetListItems(void* window, int controlID, const std::vector<cppstring>& texts, const cppstring& selectText,
                    int selectIndex, bool flag = true);
// Scroll bars: positions min..max - page + 1, range min..max inclusive.
void OSGetScrollPosition(void* window, int controlID, int* position);
void OSSetScrollPosition(void* window, int controlID, int position);
void OSGetScrollRange(void* window, int controlID, int* min, int* max, int* page);
void OSSetScrollRange(void* window, int controlID, int min, int max, int page);
void OSSetProgressFraction(void* window, int controlID, double fraction);
// Tri-state checks: determinate false is the mixed state.
void OSTriStateGetState(void* window, int controlID, bool* determinate, bool* active);
void OSTriStateSetState(void* window, int controlID, bool determinate, bool active);
// After the user's click: the check is determinate again.
void OSTriStateOnClick(void* window, int controlID, bool* determinate);
// Data-set and column trees.
bool OSTreeGetCheckedIDs(void* window, int controlID, std::vector<uint32_t>* ids);
void OSTreeSetCheckedIDs(void* window, int controlID, const std::vector<uint32_t>& ids);
void OSTreeEnable(void* window, int controlID, bool enable);
void OSTreeSetDataSets(void* window, int controlID, const std::vector<uint32_t>& dataSetIDs);
// Rebuilds the tree: the data sets listed, those to expand expanded, and
// exactly the rows to check checked.
void OSTreeFill(void* window, int controlID, const std::vector<uint32_t>& dataSetIDs,
                const std::vector<uint32_t>& expandedIDs, const std::vector<uint32_t>& checkedIDs);
// OSTreeFill, then the tree's checks less the rows its expansion checked
// (the expanded data sets' rows); those rows go to *expansionChecked.
std::vector<uint32_t> FillTreeForChecks(void* window, int controlID, const std::vector<uint32_t>& dataSetIDs,
                                        const std::vector<uint32_t>& expandedIDs,
                                        const std::vector<uint32_t>& checkedIDs,
                                        std::vector<uint32_t>* expansionChecked);
// The tree's checks without the rows the person did not check.
std::vector<uint32_t> TreeCheckedIDsWithout(void* window, int controlID, const std::vector<uint32_t>& without);
// Colour buttons keep the whole record (alpha and index too).
bool OSGetColorButtonColor(void* window, int controlID, GColor* color);
void OSSetColorButtonColor(void* window, int controlID, const GColor& color);
// Font buttons: five parts, each with its known flag; any part unknown shows
// the indeterminate text.  Size 0 is written as 10.
void OSSetFontButton(void* window, int controlID, bool familyKnown, const cppstring& family, bool sizeKnown, int size,
                     bool boldKnown, bool bold, bool italicKnown, bool italic, bool underlineKnown, bool underline);
// Every output may be null.
void OSGetFontButton(void* window, int controlID, bool* familyKnown, cppstring* family, bool* sizeKnown, int* size,
                     bool* boldKnown, bool* bold, bool* italicKnown, bool* italic, bool* underlineKnown,
                     bool* underline);
// The notebook page of a tabbed view.
int OSGetActivePageIndex(void* window);
void OSSetActivePageIndex(void* window, int index);
void OSGetDialogTitle(void* window, cppstring* title);
void OSSetDialogTitle(void* window, const cppstring& title);
// Ends the running dialog: OK (-5) or Cancel (-6).
void OSEndDialog(void* window, bool accepted);
// Not offered on this platform: an assertion report, 0.
int OSVAScaleDialog();
// The view's suppression count: its handlers forward only while it is 0.
int OSGetSuppressionCount(void* window);

// ---------------------------------------------------------------------------
// Toolkit services of the dialog factories.
// ---------------------------------------------------------------------------
// Runs the toolkit's pending events, so that windows draw during long work.
void OSProcessPendingEvents();
// Pops up a menu of the texts at the pointer.  A text holding the marker of
// IDSX_FLOATING_MENU_SPECIAL_CHAR ("|count|label") heads a submenu of the
// next count texts and takes no number.  Items are numbered from first, or
// from 0 when a target control is given; a choice goes to
// HandleFloatingMenuChoice.  x, y and the unused value are not read.
void OSBuildFloatingMenu(void* window, const std::vector<cppstring>& texts, int first, int x, int y, int controlID,
                         int unused, int targetID);
// OSBuildFloatingMenu with control 0 and the base ID as first item number.
void OSPopupFloatingMenu(void* window, int baseID, const std::vector<cppstring>& texts, int x, int y, int targetID);
// A floating-menu choice: controls 1496, 1497 and 1499 go to the view's
// calculated-column menus while it is not suppressed; another control with
// a target inserts the special symbol into the target.
void HandleFloatingMenuChoice(void* window, int controlID, int item, int targetID);
// The names of the standard colours by index (-1 custom, -2 transparent)
// replace the items of the combo, selecting none.
void OSFillColorCombo(void* window, int controlID, const std::vector<int32_t>& colorIndices);
// Appends the texts of string-table entries first..end-1.
void OSAddListItemsFromStringRange(void* window, int controlID, int first, int end, const cppstring& selectText,
                                   int selectIndex, bool flag);
// Dialogs this platform does not offer: an assertion report, false.
bool OSVideoCaptureOptionsDialog();
// The wavelength selection has no view here: it shows nothing and answers
// false, without an assertion.
struct SWavelengthSelection;
bool OSSelectWavelengthsDialog(SWavelengthSelection* record);
bool OSSpectrometerCalibrationDialog();
bool OSHelperPhotoDistanceOptionsDialog();
bool OSTIImport();

// The motion detector's offset: the value and its unit (1 meters, else
// feet; the units text, when given, names the unit instead).
struct GSetOffsetOptions
{
    GSetOffsetOptions() = default;
    GSetOffsetOptions(double value, int32_t code, const cppstring& text = cppstring())
        : offset(value), units(code), unitsText(text)
    {
    }
    double offset = 0.0;
    int32_t units = 1;
    cppstring unitsText;
};
// Runs the "Set Motion Detector Offset" dialog; true on OK, the record then
// holding the typed offset.
bool OSSetOffsetDialog(GSetOffsetOptions* options);

// One line of text: the window title and the text the entry starts with;
// after OK, the entry's text.
struct GSimpleEditRecord
{
    cppstring title;
    cppstring value;
};
// Runs the simple edit dialog; true on OK, the record's value then holding
// the typed text (the empty text included).
bool OSSimpleEditDialog(GSimpleEditRecord& record);

// ---------------------------------------------------------------------------
// Shared dialog utilities (portable, over the control functions).
// ---------------------------------------------------------------------------
// Colour combos beside a colour button.  Layouts: full (row 0 custom, rows
// 1..47 the standard colours), with transparent first, or the short list of
// greys (row 0 custom, rows 1..5).
void FillColorCombo(void* window, int comboID, bool withTransparent, bool shortList);
void SelectColorInCombo(void* window, int comboID, const GColor& color, bool withTransparent, bool shortList);
// Both answer whether the button took a colour: false for no row, or for
// a cancelled colour chooser (the button and combo then stay as they were).
bool OnColorComboChanged(void* window, int comboID, int buttonID, bool withTransparent, bool shortList);
bool ChooseCustomColor(void* window, int comboID, int buttonID, bool withTransparent, bool shortList);
// After either: a colour taken sets the flag; none leaves the flag and shows
// again in the combo what it showed (the button's colour, or no row while
// the flag is clear).
void KeepColorChoice(void* window, bool taken, int comboID, int buttonID, bool withTransparent, bool shortList,
                     bool* flag);
// After a cancelled chooser: the combo back on the button's colour (the
// transparent row when transparent), or on no row when undecided.
void RestoreColorCombo(void* window, int comboID, int buttonID, bool decided, bool transparent, bool withTransparent);
// The button's colour; firstRow (may be null) tells whether row 0 is active.
bool GetColor(void* window, int comboID, int buttonID, GColor* color, bool* firstRow = nullptr);
// Checks the selected ID's button and clears the others; the number of IDs.
int SetRadioButtonGroup(void* window, const std::vector<int>& controlIDs, int selectedID);
void InsertTextAtCursor(void* window, int entryID, const cppstring& text);
void PopupInsertSymbolMenu(void* window, int baseID, int x, int y, int targetID);
void HandleInsertSymbolChoice(void* window, int entryID, int choice);
void SetComboItemsFromStringRange(void* window, int controlID, int first, int end, const cppstring& selectText,
                                  int selectIndex, bool flag);
// A list of names with the applied one chosen; no row while it does not
// apply (objects that differ in it).
void SetNameChoice(void* window, int listID, const std::vector<cppstring>& names, bool apply, const cppstring& name);
// The chosen row's name; apply false for no row (the name then kept).
void GetNameChoice(void* window, int listID, const std::vector<cppstring>& names, bool* apply, cppstring* name);
// The entry's text read as one number, the whole text; NaN when it is empty
// or holds anything else (ConvertStringToReal alone reads a leading number).
double GetEntryNumber(void* window, int entryID);
// Shows the message of the key, puts the focus on the control and answers
// false, for a check that refuses what the user typed.
bool RefuseWithMessage(void* window, const wchar_t* key, int focusID);
// Position of the first character that breaks the number rules, -1 for none.
int FindInvalidNumberChar(const cppstring& text, bool real);
// Removes that one character from the entry; true when one was removed.
bool RemoveInvalidNumberChar(void* window, int entryID, const cppstring& text, cppstring* out, bool real);
void FillPrecisionCombo(void* window, int comboID, cppstring* selectText, bool allowAutomatic, bool keepSelection,
                        bool allowZero);
// After a switch between decimal places and significant figures: refills the
// combo for the kind, keeping the chosen count (or no choice) where it can.
void RefillPrecisionComboForKind(void* window, int comboID, bool decimal);
// Display texts of the document's user parameters appended to the list;
// the list position of the last one named selectedName, or -1.
int GetMathConstantStrings(std::vector<cppstring>* texts, const cppstring& selectedName);
// The same, the parameter named like the edited one shown with its values;
// that parameter's index among the document's, or -1.
int GetMathConstantStrings(std::vector<cppstring>* texts, const GUserParameter& edited);
// The last row of a user-parameter combo: edits the parameters and refills
// the combo and the value control.
void BrowseConstants(void* window, int comboID, int valueID, const cppstring& currentName);

// --- The sensor menu's count-interval, temperature and distance dialogs -------
// Each runs its view; without a main window (tests) it goes through the
// dialog-answer hook instead, its editor filling a copy that an OK answer
// keeps, and without a hook it answers false.

// The count interval in the unit timeUnit (0 ms, 1 s, 2 min, 3 h).
struct SetRadiationIntervalRecord
{
    double interval = 5.0;
    int32_t timeUnit = 1;
};
// Kind "GSetRadiationIntervalDlg" (title "Count Interval", text the interval
// and the unit, a tab between them); true on OK, the record then holding the
// interval and unit chosen.
bool OSSetRadiationIntervalDialog(SetRadiationIntervalRecord* record);
typedef std::function<void(SetRadiationIntervalRecord*)> GSetRadiationIntervalDialogEditor;
void SetRadiationIntervalDialogEditor(GSetRadiationIntervalDialogEditor editor);

// The air temperature in units (0 Celsius, 1 Fahrenheit, 2 Kelvin).
struct SetTemperatureRecord
{
    double temperature = 20.0;
    int32_t units = 0;
};
// Kind "GSetTemperatureDlg" (title "Set Temperature", text the temperature
// and the units, a tab between them); true on OK.
bool OSSetTemperatureDialog(SetTemperatureRecord* record);
typedef std::function<void(SetTemperatureRecord*)> GSetTemperatureDialogEditor;
void SetTemperatureDialogEditor(GSetTemperatureDialogEditor editor);

// A photogate's distance or length: the calibration shown, the choices of
// its kind, and the value with its units, which the dialog changes.
struct DistanceLengthRecord
{
    cppstring calibrationName;
    cppstring calibrationID;
    std::vector<cppstring> choices;
    double value = 0.0;
    cppstring units;
};
// Kind "GSetDistanceLengthDlg" (title "Set Distance or Length", text the
// calibration name, then the choices one a line); true on OK.
bool OSSetDistanceLengthDialog(DistanceLengthRecord* record);
typedef std::function<void(DistanceLengthRecord*)> GSetDistanceLengthDialogEditor;
void SetDistanceLengthDialogEditor(GSetDistanceLengthDialogEditor editor);

// Tests without a main window: receives the offset record as the offset
// dialog opens, as the person would fill it.
typedef std::function<void(GSetOffsetOptions*)> GSetOffsetDialogEditor;
void SetSetOffsetDialogEditor(GSetOffsetDialogEditor editor);
