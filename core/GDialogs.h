// Platform services of the dialogs: the application-error dialog and the
// browser.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "cppstring.h"

struct GDataSetOptions;
struct GSortDataSetOptions;
struct SAppErrorDlgOptions;

// Shows the application-error dialog modally; true when it was closed with
// OK.  Off the main thread, or without a display, the texts go to standard
// error instead.
bool OSAppErrorDialog(const SAppErrorDlgOptions& options);

// Opens an http, https or file URL, or an absolute path (as a file URL), in
// the first browser of IDSX_LINUX_BROWSERS that starts, in a separate
// process; returns its process ID, or 0 when no process could be created or
// the address is refused (any other scheme, a relative path, a leading "-").
int OSOpenURL(const cppstring& url);

// Runs the sort dialog on the record; true when it was closed with OK, the
// record then holding the chosen column and direction.  Until the dialog has
// a view it is shown through the dialog-answer hook as kind
// "GSortDataSetDlg" (title the data set's name, text the column names one a
// line), and without a hook it answers false.
bool OSSortDataSetDialog(GSortDataSetOptions* options);
// Tests: receives the record as the dialog opens, as the person would fill it.
typedef std::function<void(GSortDataSetOptions*)> GSortDataSetDialogEditor;
void SetSortDataSetDialogEditor(GSortDataSetDialogEditor editor);

// Runs the data-set options dialog on the record; true when it was closed
// with OK, the record then holding the user's values.  Until the dialog has a
// view it is shown through the dialog-answer hook as kind "GDataSetOptionsDlg"
// (title the record's name, text its comments), and without a hook it
// answers false.
bool OSDataSetOptionsDialog(GDataSetOptions* options);
// Tests: receives the record as the dialog opens, as the person would fill it.
typedef std::function<void(GDataSetOptions*)> GDataSetOptionsDialogEditor;
void SetDataSetOptionsDialogEditor(GDataSetOptionsDialogEditor editor);

// Runs the name-selection dialog over the names; true when the user
// confirmed, with the indices of the chosen names in the list (which comes
// in with the preselected ones).  Until
// the dialog has a view it is shown through the dialog-answer hook as kind
// "GSelectNamesDlg" (title the shown text, text the instructions, then the
// names one a line), and without a hook it answers false.
bool OSSelectNamesDialog(const std::vector<cppstring>& names, int32_t mode, int32_t flag, const cppstring& shownText,
                         const cppstring& instructions, std::vector<int32_t>* chosen, const cppstring* defaultName);
// Tests: receives the chosen-index list as the dialog opens, as the person
// would fill it.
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

// Runs the FFT/histogram column dialog on the display options; true when it
// was confirmed, the record then holding the edited values.  Until the
// dialog has a view it is shown through the dialog-answer hook as kind
// "GFFTHistColumnOptsDlg" (title IDSX_FFT_HIST_COLUMN_OPTIONS), and without a
// hook it answers false.
bool OSFFTHistColumnOptionsDialog(GColumnDisplayOptions* options);
// Tests: receives the record as the dialog opens, as the person would fill it.
typedef std::function<void(GColumnDisplayOptions*)> GFFTHistColumnOptionsDialogEditor;
void SetFFTHistColumnOptionsDialogEditor(GFFTHistColumnOptionsDialogEditor editor);

struct GColumnOptions;

// Runs the manual-column dialog on the record; true when it was confirmed,
// the record then holding the user's values (the data sets and the new
// data-set choice of a new column included).  A confirmed record is checked
// as the dialog checks it (GColumnOptions::Validate, which tells the user
// what is wrong); a refused one ends the dialog as cancelled.  Until the
// dialog has a view it is shown through the dialog-answer hook as kind
// "GManualColumnOptsDlg" (title IDSX_NEW_MANUAL_COLUMN, or
// IDSX_EDIT_MANUAL_COLUMN when editing; text the name), and without a hook
// it answers false.
bool OSManualColumnOptionsDialog(GColumnOptions* options);
// Tests: receives the record as the dialog opens, as the person would fill it.
typedef std::function<void(GColumnOptions*)> GManualColumnOptionsDialogEditor;
void SetManualColumnOptionsDialogEditor(GManualColumnOptionsDialogEditor editor);

struct SAddNewPageDlgOptions;
struct SFileSettingsDlgOptions;

// Runs the add-page dialog on the record; true when it was confirmed, the
// record then holding the user's choices.  Until the dialog has a view it is
// shown through the dialog-answer hook as kind "GAddNewPageDlg" (title "Add
// Page", text the current page's number and title, one a line), and without
// a hook it answers false.
bool OSAddNewPageDialog(SAddNewPageDlgOptions* options);
// Tests: receives the record as the dialog opens, as the person would fill it.
typedef std::function<void(SAddNewPageDlgOptions*)> GAddNewPageDialogEditor;
void SetAddNewPageDialogEditor(GAddNewPageDialogEditor editor);

// Runs the File Settings dialog on the record; true when it was confirmed,
// the record then holding the user's values.  Until the dialog has a view it is shown through the
// dialog-answer hook as kind "GFileSettingsDlg" (title "Settings for This
// File"), and without a hook it answers false.
bool OSFileSettingsDialog(SFileSettingsDlgOptions* options);
// Tests: receives the record as the dialog opens, as the person would fill it.
typedef std::function<void(SFileSettingsDlgOptions*)> GFileSettingsDialogEditor;
void SetFileSettingsDialogEditor(GFileSettingsDialogEditor editor);

struct SPrintDlgOptions;

// Runs the Print Options dialog on the record; true when it was confirmed,
// the record then holding the user's values.  Until the dialog has a view it
// is shown through the dialog-answer hook as kind "GPrintOptionsDlg" (title
// "Printing Options"), and without a hook it answers false.
bool OSPrintOptionsDialog(SPrintDlgOptions* options);
// Tests: receives the record as the dialog opens, as the person would fill it.
typedef std::function<void(SPrintDlgOptions*)> GPrintOptionsDialogEditor;
void SetPrintOptionsDialogEditor(GPrintOptionsDialogEditor editor);

struct GUserParameter;

// Runs the user-parameter dialog on the list; true when the user confirmed
// a change, the list then holding the edited parameters.  Until the dialog
// has a view it is shown through the dialog-answer hook as kind
// "GEditMathConstantsDlg" (title "User Parameters", text the names, one a
// line), and without a hook it answers false.
bool OSEditMathConstantsDialog(std::vector<GUserParameter>* parameters);
// Tests: receives the list as the dialog opens, as the person would edit it.
typedef std::function<void(std::vector<GUserParameter>*)> GEditMathConstantsDialogEditor;
void SetEditMathConstantsDialogEditor(GEditMathConstantsDialogEditor editor);

class GPreferences;

// Runs the preferences dialog on the preferences; true when it was closed
// with OK, the preferences then holding the user's values (a cancelled
// dialog leaves them as they were).  Until the dialog has a view it is shown
// through the dialog-answer hook as kind "GPrefsDialog" (title
// "Preferences"), and without a hook it answers false.
bool OSPrefsDialog(GPreferences* preferences);
// Tests: receives a copy of the preferences as the dialog opens, as the
// person would edit it.
typedef std::function<void(GPreferences*)> GPrefsDialogEditor;
void SetPrefsDialogEditor(GPrefsDialogEditor editor);

struct SPageOptions;

// Runs the page-options dialog on the record; true when it was closed with
// OK, the record then holding the user's values.  Until the dialog has a
// view it is shown through the dialog-answer hook as kind "GPageOptionsDlg"
// (title the page's title, text its page number), and without a hook it
// answers false.
bool OSPageOptionsDialog(SPageOptions* options);
// Tests: receives the record as the dialog opens, as the person would fill it.
typedef std::function<void(SPageOptions*)> GPageOptionsDialogEditor;
void SetPageOptionsDialogEditor(GPageOptionsDialogEditor editor);

// Shows the page information modally.  Until the dialog has a view it is
// shown through the dialog-answer hook as kind "GPageShowInfoDlg" (text the
// information), and without a hook nothing is shown.
void OSPageShowInfoDialog(const cppstring& text);
