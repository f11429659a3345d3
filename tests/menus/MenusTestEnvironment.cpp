// The menus tests read the strings and menus files of the build's runnable
// top-level folder.
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/KelmoraTestSupport.h"

namespace
{
class MenusEnvironment : public testing::Environment
{
public:
    void SetUp() override { fTop.reset(new ScopedTopLevelFolder(TestTopLevelFolder())); }
    void TearDown() override { fTop.reset(); }

private:
    std::unique_ptr<ScopedTopLevelFolder> fTop;
};

testing::Environment* const gMenusEnvironment = testing::AddGlobalTestEnvironment(new MenusEnvironment);
}  // namespace
