// Trace lines on standard output, the optional log file, and the diversion of
// trace lines into the state dump of the assertion handler.
#pragma once

#include <sstream>

#include "cppstring.h"

class GTLXStream;

// With a file, a function and a line above 0 the text is written as
// "file function(line) : text\n"; otherwise the text alone, as it is.
void Trace(const cppstring& text, const char* file = nullptr, const char* function = nullptr, int line = 0);
// Writes the text to standard output (platform half).
void OSTrace(const cppstring& text);

// One stamped line into the log file; nothing while logging is off.
void WriteToLogFile(const cppstring& text, const char* file, const char* function, int line);
bool IsLogFileOpen();
void CloseLogFile();

// The log stream is owned here once handed over (by the log command).
void SetLogStream(GTLXStream* stream);

// While set, trace lines go into this stream instead of standard output.
void SetTraceDumpStream(std::wostringstream* stream);
std::wostringstream* GetTraceDumpStream();
