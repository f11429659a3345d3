// Platform services of the dialogs: the application-error dialog and the
// browser.
#pragma once

#include "cppstring.h"

struct SAppErrorDlgOptions;

// Shows the application-error dialog modally; true when it was closed with
// OK.  Off the main thread, or without a display, the texts go to standard
// error instead.
bool OSAppErrorDialog(const SAppErrorDlgOptions& options);

// Opens a URL or a file in the first browser of IDSX_LINUX_BROWSERS that
// starts, in a separate process; returns its process ID, or 0 when no
// process could be created.
int OSOpenURL(const cppstring& url);
