// The report of a document file that could not be read.
#pragma once

class GDocument;
class GFileRef;

// The application-error dialog over the file the document failed to read:
// the message names the file (and the unexpected element, when one was
// met); the report attaches the file's text when it is small enough.
void ReportDamagedFile(const GDocument& document, const GFileRef& ref);
