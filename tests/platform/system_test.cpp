/*
 * Checks the system services: platform names, end and restart requests, restart hooks, opening of
 * addresses, dialogs and achievements. Much of their state is shared by the whole process, so the
 * tests compare against counts taken beforehand and remove the hooks they add. The System fixture
 * makes dialogs headless and resets the log, whose error count several tests read. Achievements
 * adds a temporary save folder to that.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/achievements.hpp"
#include "platform/containers.hpp"
#include "platform/ini.hpp"
#include "platform/log.hpp"
#include "platform/system.hpp"
#include "temp_save_dir.hpp"

using namespace platform;

namespace {

class System : public ::testing::Test {
 protected:
  // Without headless dialogs the blocking calls would wait for a user. The log is silenced because
  // several tests cause errors on purpose.
  void SetUp() override {
    set_dialogs_headless(true);
    log_reset();
    log_set_quiet(true);
  }
  void TearDown() override { log_set_quiet(false); }
};

TEST_F(System, OsKindFromPlatformName) {
  struct Case {
    const char* name;
    OsKind kind;
  };
  for (auto c :
       {Case{"Windows", OsKind::windows}, Case{"Mac OS X", OsKind::macos}, Case{"Linux", OsKind::linux},
        Case{"Android", OsKind::android}, Case{"iOS", OsKind::ios}, Case{"FreeBSD", OsKind::unknown},
        Case{"Emscripten", OsKind::unknown}, Case{"", OsKind::unknown}})
    EXPECT_EQ(os_kind_from_name(c.name), c.kind) << c.name;
#if defined(__linux__) && !defined(__ANDROID__)
  // Android builds define __linux__ too, so the condition has to leave them out.
  EXPECT_EQ(os_kind(), OsKind::linux);
#endif
}

TEST_F(System, EndAndRestartRequestsAreTakenOnce) {
  EXPECT_FALSE(take_end_request());
  EXPECT_FALSE(take_restart_request());
  request_game_end();
  // Two requests before anyone asks are one: the first take answers true and clears it, the second
  // answers false.
  request_game_end();
  EXPECT_FALSE(take_restart_request()) << "the two requests are separate";
  EXPECT_TRUE(take_end_request());
  EXPECT_FALSE(take_end_request());
  request_game_restart();
  EXPECT_TRUE(take_restart_request());
  EXPECT_FALSE(take_restart_request());
}

TEST_F(System, RestartHooksRunByOrderThenRegistration) {
  std::string ran;
  // Registered first but run last, because its order value places it behind the hooks with the
  // default order.
  int late = on_game_restart([&] { ran += "L"; }, RestartOrder::platform);
  int a = on_game_restart([&] { ran += "a"; });
  int b = on_game_restart([&] { ran += "b"; });
  int gone = on_game_restart([&] { ran += "x"; });
  remove_game_restart_hook(gone);
  run_game_restart_hooks();
  EXPECT_EQ(ran, "abL");
  // The hooks hold a reference to the local string, so they must be gone before this test returns.
  for (int id : {late, a, b}) remove_game_restart_hook(id);
  ran.clear();
  run_game_restart_hooks();
  EXPECT_EQ(ran, "");
}

TEST_F(System, RestartResetsContainersAfterModulesFreedTheirOwn) {
  containers_reset();
  Handle kept_by_module = grid_create(2, 2);
  // Nobody frees this map, so only the reset of the containers during the restart can bring the
  // count to 0.
  map_create();
  // Starts at -1, a value no count has, so the 0 expected below also proves that the hook ran.
  int errors_in_hook = -1;
  int hook = on_game_restart([&] {
    // A module's reset still finds its containers alive.
    grid_destroy(kept_by_module);
    errors_in_hook = log_error_count();
  });
  run_game_restart_hooks();
  remove_game_restart_hook(hook);
  EXPECT_EQ(errors_in_hook, 0);
  EXPECT_EQ(map_count(), 0);
  EXPECT_EQ(grid_count(), 0);
  // Handles start again at 1 after a restart, so one kept from before may name a new map.
  EXPECT_EQ(map_create(), 1);
  containers_reset();
}

TEST_F(System, OpenUrlOnlyForSafeSchemes) {
  // The scheme is matched without regard to case, and the address is recorded exactly as it was
  // given.
  for (const char* ok : {"https://example.org/docs", "http://example.org", "HTTPS://EXAMPLE.ORG",
                         "mailto:someone@example.org", "file:/work/Quendar\\Orvik\\help.html"}) {
    EXPECT_TRUE(open_url(ok)) << ok;
    EXPECT_EQ(last_opened_url(), ok);
  }
  EXPECT_EQ(log_error_count(), 0);
  const std::string before = last_opened_url();
  // Among the refused are a drive letter that looks like a scheme, a scheme with nothing after it,
  // and accepted schemes followed by a newline or a tab.
  for (const char* bad : {"javascript:alert(1)", "ftp://example.org", "C:\\Windows\\notepad.exe", "", "http:",
                          "example.org", "/etc/passwd", "smb://server/share", "https://a\nb", "file:x\ty"}) {
    int errors = log_error_count();
    EXPECT_FALSE(open_url(bad)) << bad;
    // Each refusal logs exactly one error, no more.
    EXPECT_EQ(log_error_count(), errors + 1) << bad;
  }
  EXPECT_EQ(last_opened_url(), before);
}

TEST_F(System, HeadlessDialogsReturnAtOnceAndAreRecorded) {
  ASSERT_TRUE(dialogs_headless());
  // The count runs on through the whole process, so only the difference of three calls is checked.
  int count = last_dialog().count;
  show_message_blocking("Help", "help text");
  EXPECT_EQ(last_dialog().text, "help text");
  EXPECT_FALSE(last_dialog().error);
  // Even the asynchronous message is recorded before the call returns, as the next line reads it
  // at once.
  show_message_async("", "zenzizenzizenzic (n): A number raised to the eighth power");
  EXPECT_EQ(last_dialog().text, "zenzizenzizenzic (n): A number raised to the eighth power");
  show_error_blocking("Texture page error", "WARNING", "Ignore");
  EXPECT_TRUE(last_dialog().error);
  EXPECT_EQ(last_dialog().title, "Texture page error");
  EXPECT_EQ(last_dialog().count, count + 3);
}

// ---- achievements ----------------------------------------------------------------------------

class Achievements : public System {
 protected:
  // The folder is made when the fixture is constructed, before SetUp, and removed after TearDown,
  // so no test sees the unlocks of another.
  TempSaveDir dir;
};

TEST_F(Achievements, UnlockIsKeptInTheSaveFolder) {
  EXPECT_TRUE(achievements_ready());
  EXPECT_FALSE(achievement_unlocked("ACH_CHP_1"));
  EXPECT_TRUE(achievement_unlock("ACH_CHP_1"));
  EXPECT_TRUE(achievement_unlocked("ACH_CHP_1"));
  EXPECT_FALSE(achievement_unlocked("ACH_CHP_2"));
  // Names are case-sensitive.
  EXPECT_FALSE(achievement_unlocked("ach_chp_1"));
  EXPECT_TRUE(achievement_unlock("ACH_CHP_2"));

  IniFile ini = IniFile::open("achievements.ini");
  const std::string first = ini.read_string("achievements", "ACH_CHP_1", "");
  EXPECT_FALSE(first.empty());
  EXPECT_TRUE(ini.key_exists("achievements", "ACH_CHP_2"));
  // The stored time is replaced by a value the module would not write itself; if unlocking again
  // wrote a new time, the "1" would be lost.
  ini.write_string("achievements", "ACH_CHP_1", "1");  // an early unlock time
  ASSERT_TRUE(ini.close());
  EXPECT_TRUE(achievement_unlock("ACH_CHP_1"));
  EXPECT_EQ(IniFile::open("achievements.ini").read_string("achievements", "ACH_CHP_1", ""), "1")
      << "unlocking again keeps the first time";
}

TEST_F(Achievements, BadNamesAndFailedWritesAreReported) {
  // Each of these would be read back differently from an INI file: an equals sign, a line break,
  // an opening bracket or a leading space changes what the line means.
  for (const char* bad : {"", "a=b", "two\nlines", "[x", " padded"}) {
    EXPECT_FALSE(achievement_unlock(bad)) << bad;
    EXPECT_FALSE(achievement_unlocked(bad)) << bad;
  }
  // A directory sits where the temporary file would be written, so the write fails. The
  // achievement must then stay locked and not be remembered as unlocked.
  std::filesystem::create_directory(temp_path_for(dir.file("achievements.ini")));
  EXPECT_FALSE(achievement_unlock("ACH_CHP_3"));
  EXPECT_FALSE(achievement_unlocked("ACH_CHP_3"));
}

}  // namespace
