// The current document as File › Save writes it, so that a test can compare
// what a dialog left in the document byte for byte.
#pragma once

#include <string>

// Writes the current document to the path as File › Save writes it (which
// leaves it unmodified) and returns the file's bytes with the save's own
// time stamp taken out; empty when nothing was written.  A message box the
// save raises is answered as the test's own hooks answer it.
std::string SavedDocumentBytes(const std::string& path);
