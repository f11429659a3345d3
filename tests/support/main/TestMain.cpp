// The main function of every test program: the process takes per-user
// folders of its own, and the seams that keep a test from waiting for a
// person are set before the first test runs.
#include <gtest/gtest.h>

#include "tests/support/KelmoraTestSupport.h"

int main(int argc, char** argv)
{
    UseFoldersOfThisProcess();
    testing::InitGoogleTest(&argc, argv);
    InstallTestProcessSeams();
    return RUN_ALL_TESTS();
}
