// Trace lines on standard output, the optional log file, and the diversion of
// trace lines into the state dump of the assertion handler.
#pragma once

#include <cstdint>
#include <sstream>

#include "core/foundation/cppstring.h"

class GTLXStream;

// With a file, a function and a line above 0 the text is written as
// "file function(line) : text\n"; otherwise the text alone, as it is.
void Trace(const cppstring& text, const char* file = nullptr, const char* function = nullptr, int line = 0);
// The number of trace lines written so far by this process.
uint64_t TraceLineCount();
// Writes the text to standard output (platform half).
void OSTrace(const cppstring& text);

// One stamped line into the log file; nothing while logging is off.
void WriteToLogFile(const cppstring& text, const char* file, const char* function, int line);
bool IsLogFileOpen();
void CloseLogFile();

// The log stream is owned here once handed over (by the log command).
void SetLogStream(GTLXStream* stream);

// Closes any open log and opens a new log file in the working folder, named
// by OSGetLogFileName; when that file exists already, a counter goes before
// the extension.  Returns the file's name, or an empty text (after a
// message box) when it could not be created.
cppstring OpenLogFile();
// "<application> Log (<date and time>).txt" with the separator text made a
// blank, then blanks and "/" made "_" and ":" made "-".
cppstring OSGetLogFileName();
// Creates the new file name (or name_2.ext, name_3.ext, ... when it exists)
// without following a symbolic link and opens the stream on it for writing;
// false when no file could be created.  Platform half.
bool OSOpenNewLogFile(GTLXStream& stream, const cppstring& name, cppstring* openedName);
// The log command: closes an open log, or opens a new one, and says so in a
// message box.
void ToggleLogFile();

// While set, trace lines go into this stream instead of standard output.
void SetTraceDumpStream(std::wostringstream* stream);
std::wostringstream* GetTraceDumpStream();
