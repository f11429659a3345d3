// The modal choosers of a file to open, a file to write and a folder
// (platform half), and the filters offered per file kind.
#pragma once

#include <cstdint>
#include <vector>

#include "core/foundation/cppstring.h"

class GFileRef;

// Each filter: its display name, then its patterns (shell globs such as *.txt).
typedef std::vector<std::vector<cppstring>> GFileFilterList;

// Reads filter text of the form "Name|pattern;pattern|Name|pattern|".  A
// name shorter than two characters ends the list; every text between ";"
// is a pattern, an empty one included.
GFileFilterList ParseFileFilterText(const cppstring& text);

// Lets the user choose an existing file; true when accepted, and then the
// reference's path is that file.  A null prompt gives the default title.
bool OSUserSelectFile(GFileRef* ref, int32_t kind, const wchar_t* prompt = nullptr);
// Lets the user name a file to write; true when accepted, and then the
// reference points to it.  No extension is added to the typed name.
bool OSUserPutNewFile(int32_t kind, GFileRef* ref, const wchar_t* prompt = nullptr);
// Lets the user choose a folder; true when accepted, and then the reference
// is that folder, its path ending in "/".
bool OSUserSelectDirectory(GFileRef* ref);
// The filters of a file kind; kind 0 has its own set for saving.
GFileFilterList OSGetFileFilters(int32_t kind, bool forOpen);

// The folder a chooser starts in when its reference names no folder: the
// current document's, else the last one chosen, else the user's documents
// folder; never one of the installation, and for a new file never the
// folder of the stationery document that is open.  A bare name chosen there
// names a file of that folder.
cppstring GetChooserStartFolder(bool forNewFile = false);
// The user's documents folder, ending in "/": XDG_DOCUMENTS_DIR, the
// desktop's documents folder, else the home folder.
cppstring GetUserDocumentsFolder();
// The folder last chosen in the open chooser; empty before the first.
cppstring GetLastChooserFolder();
// Back to the state of a fresh process (tests).
void ResetLastChooserFolderForTesting();
