// The assertion call: the one way the program stops on an internal error.
#pragma once

#include "core/foundation/cppstring.h"

// Exit status of a process ended by a failed assertion.
constexpr int kAssertExitStatus = 70;

// Called when the condition is false; shows the error report and ends the
// process (never returns, unless a test hook makes the exit throw).
bool OSAssertFailed(const char* file, const char* function, int line, const cppstring& message);

// True when the condition holds; otherwise reports and ends the process.
// Callers pass their own source file and function names as literal texts.
inline bool OSAssert(bool condition, const char* file, const char* function, int line,
                     const cppstring& message = cppstring())
{
    return condition ? true : OSAssertFailed(file, function, line, message);
}

void AssertDialog(const cppstring& file, const cppstring& function, int line, const cppstring& message,
                  const cppstring& dump, const cppstring& stackTrace);
cppstring WriteAssertReport(const cppstring& file, const cppstring& function, int line, const cppstring& message,
                            const cppstring& stackTrace, const cppstring& dump);
// The report page: the template named by IDSX_ASSERT_TEMPLATE_NAME with the
// report in it, written as a new file of the user's own in the temporary
// folder under a name made from the template's; the template's path when no
// file could be written (traced).  An HTML template (".html", ".htm") gets
// every inserted text escaped; any other takes them as they are.
// The report of a trouble that does not end the program (a damaged file),
// written like the assertion report: the attachment stands in place of the
// program's state, the extra text in place of the stack trace.  Answers the
// report's text; location, when given, receives where it was written.
cppstring GetAssertReportText(const cppstring& file, const cppstring& function, int line, const cppstring& message,
                              const cppstring& attachment, const cppstring& extra, cppstring* location = nullptr);

// "&", "<", ">", '"' and "'" as HTML entities.
cppstring EscapeForHTML(const cppstring& text);

// Puts the handler back to "no failure yet" (tests whose exit hook throws).
void ResetAssertStateForTesting();
