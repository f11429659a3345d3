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

// Opens a URL or a file in the first browser of IDSX_LINUX_BROWSERS that
// starts, in a separate process; returns its process ID, or 0 when no
// process could be created.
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
// confirmed, with the indices of the chosen names in the out list.  Until
// the dialog has a view it is shown through the dialog-answer hook as kind
// "GSelectNamesDlg" (title the shown text, text the instructions, then the
// names one a line), and without a hook it answers false.
bool OSSelectNamesDialog(const std::vector<cppstring>& names, int32_t mode, int32_t flag, const cppstring& shownText,
                         const cppstring& instructions, std::vector<int32_t>* chosen, const cppstring* defaultName);
// Tests: receives the chosen-index list as the dialog opens, as the person
// would fill it.
typedef std::function<void(std::vector<int32_t>*)> GSelectNamesDialogEditor;
void SetSelectNamesDialogEditor(GSelectNamesDialogEditor editor);
