// Fixtures of the document-stream tests.
#pragma once

#include <gtest/gtest.h>

#include <sstream>

#include "GStringTable.h"
#include "GTextUtils.h"
#include "GTrace.h"
#include "KelmoraTestSupport.h"

// Failure messages show texts as UTF-8.
inline void PrintTo(const cppstring& text, std::ostream* out) { *out << '"' << ConvertWideToUTF8(text) << '"'; }

// Strings from the build's Support folder and an application object (which
// fills the tag table).
class DocStreamTest : public ::testing::Test
{
protected:
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
};

// Collects the trace lines written while it lives.
class TraceCapture
{
public:
    TraceCapture() { SetTraceDumpStream(&fLines); }
    ~TraceCapture() { SetTraceDumpStream(nullptr); }
    std::wstring Text() const { return fLines.str(); }

private:
    std::wostringstream fLines;
};
