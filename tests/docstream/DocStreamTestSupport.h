// Fixtures of the document-stream tests.
#pragma once

#include <gtest/gtest.h>

#include <sstream>

#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "tests/support/KelmoraTestSupport.h"

// Strings from the build's Support folder and an application object (which
// fills the tag table).
class DocStreamTest : public ::testing::Test
{
protected:
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
};

