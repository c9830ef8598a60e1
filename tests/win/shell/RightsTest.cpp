// The manager run by a user without a Windows administrator's rights: the build
// whose rights test answers "no" (Wine's answers "yes" for everyone).
#include "ManagerSession.h"

#include <gtest/gtest.h>

using namespace shelltest;
namespace ui = uidriver;

TEST(NotAnAdministrator, TheGateStillRunsAndTheNineAdministrativeCommandsAreDisabled) {
    ManagerSession manager;
    ASSERT_TRUE(manager.Started()) << manager.Failure();
    // WaitMainDialog passes the gate first: it runs whatever the rights.
    HWND main = manager.WaitMainDialog();
    ASSERT_TRUE(main) << manager.Failure();

    const std::pair<int, bool> commands[] = {
        {1007, false}, {1026, false}, {1010, false}, {1021, false}, {1022, false}, {1023, false},
        {1024, false}, {1025, false}, {1038, false}, {1017, true},  {IDOK, true},  {IDCANCEL, true},
    };
    for (const auto& [id, enabled] : commands) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(ui::IsItemVisible(main, id));
        EXPECT_EQ(ui::IsItemEnabled(main, id), enabled);
    }
    ASSERT_TRUE(ui::Click(main, IDCANCEL)) << ui::LastError();
    EXPECT_TRUE(manager.WaitExit()) << ui::LastError();
}
