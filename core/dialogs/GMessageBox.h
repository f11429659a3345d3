// Message boxes over the main window: an information box and the question
// boxes.  Main thread only; callers pass finished texts.
#pragma once

#include <vector>

#include "core/foundation/cppstring.h"

// Information box with an OK button.
void MessageBox(const cppstring& message);
// The information box where the program has its main window; without one
// (a program or a test process with no display) the text goes to standard
// error, and a test's answering hook still sees it as a "MessageBox".  For
// news that may come while no window is there to carry it.
void MessageBoxOrStandardError(const cppstring& message);
// True only when the answer is Yes.
bool YesNo(const cppstring& message);
// True only when the answer is OK.
bool OKCancel(const cppstring& message);
// Answers of YesNoCancel.
enum
{
    kAnswerYes = 0,
    kAnswerNo = 1,
    kAnswerCancel = 2
};
// kAnswerYes, kAnswerNo or kAnswerCancel; a box closed by the window manager
// or the Escape key answers Cancel.
int YesNoCancel(const cppstring& message);
// One button per text, answering its index; a box closed without a button
// answers the toolkit's response (-4).
int CustomMessageBox(const cppstring& title, const cppstring& message, const std::vector<cppstring>& buttons);

// The save question before a document closes: IDSX_SAVE_CHANGES_TO, the
// document's name, a closing quotation mark and question mark.  kAnswerYes
// (also for a box closed without a button), kAnswerNo or kAnswerCancel.
int OSAskSaveChanges(const cppstring& documentName);
