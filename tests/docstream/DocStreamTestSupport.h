// Fixtures of the document-stream tests.
#pragma once

#include <gtest/gtest.h>

#include <sstream>

#include "GStringTable.h"
#include "GTextUtils.h"
#include "GTrace.h"
#include "KelmoraTestSupport.h"

// Strings from the build's Support folder and an application object (which
// fills the tag table).
class DocStreamTest : public ::testing::Test
{
protected:
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
};

