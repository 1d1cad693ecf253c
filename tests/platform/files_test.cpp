/*
 * Exercises the save folder's file layer against a real folder on disk: name checks, atomic
 * writes, links, size limits and setting files aside. Tests often plant files, links or folders
 * with std::filesystem and std::ofstream, going around the platform calls, then check both what
 * those calls return and what is left on disk. The fixtures share process-wide state, namely the
 * current save folder and the log's counters, so set-up resets the log before a test counts
 * errors. One test forks, because the limit it sets must not reach the rest of the run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files.hpp"
#include "platform/log.hpp"
#include "temp_save_dir.hpp"

namespace fs = std::filesystem;

namespace {

// Base fixture for the save folder tests. Refusals log errors on purpose, so the log is kept quiet
// during a test and made audible again afterwards.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    // Zeroes the error count, which lets a test compare it with an absolute number such as 0.
    platform::log_reset();
    platform::log_set_quiet(true);
  }
  void TearDown() override { platform::log_set_quiet(false); }
  TempSaveDir dir;
};

TEST_F(Files, NamesThatLeaveTheSaveFolderAreRefused) {
  // The elements are std::string, not char pointers, so that the entry with an embedded NUL keeps
  // its 9 bytes; as a C string it would shrink to the valid name "save".
  const std::string refused[] = {
      "",
      "/etc/passwd",
      "/",
      "..",
      "../save",
      "a/../../save",
      "a/..",
      "sub/../..",
      "C:save",
      "c:\\save",
      "Z:/save",
      "a\\b",
      "..\\save",
      "\\save",
      "\\\\server\\share",
      std::string("save\0.ini", 9),
      "sub/slot1",
      "x/./y",
      "slots/a/1.ini",
      "save\n",
      "line\nbreak",
      "tab\tname",
      "save\r",
      "del\x7f",
      ".",
      "save.orvik-tmp",
  };
  for (const auto& name : refused) {
    // Taken anew for each name, because the existence check and the write further down may log
    // errors of their own. Only the resolve call is held to exactly one line.
    int before = platform::log_error_count();
    EXPECT_FALSE(platform::resolve_save_path(name).has_value()) << "\"" << name << "\"";
    EXPECT_EQ(platform::log_error_count(), before + 1) << "\"" << name << "\" must say why";
    EXPECT_FALSE(platform::file_exists(name));
    EXPECT_FALSE(platform::write_text_file_atomic(name, "x"));
  }
}

TEST_F(Files, NamesInsideTheSaveFolderResolve) {
  // These sit just beside the refused names: "..hidden" and "a..b" contain dots but are not "..",
  // and "ab:c" has its colon after two letters where "C:save" has it after one. The last literal
  // is split before "e" because a hex escape takes every hex digit that follows, and "\xA7e" would
  // be read as one oversized escape.
  for (const std::string name : {"save", "options.ini", "achievements.ini", "..hidden", "a..b", ".config", "ab:c",
                                 "save.tmp", "Dil: T\xC3\xBCrk\xC3\xA7" "e"}) {
    auto path = platform::resolve_save_path(name);
    ASSERT_TRUE(path.has_value()) << name;
    EXPECT_EQ(*path, dir.path() + "/" + name);
  }
  EXPECT_EQ(platform::save_dir(), dir.path());
  EXPECT_EQ(platform::log_error_count(), 0);
}

TEST_F(Files, WriteReadExistsDelete) {
  EXPECT_FALSE(platform::file_exists("save"));
  EXPECT_FALSE(platform::read_text_file("save").has_value());
  ASSERT_TRUE(platform::write_text_file_atomic("save", "first"));
  // The length is explicit because the text holds a NUL: 6 + 1 + 8 + 1 = 16 bytes. Without it the
  // string would end after "second". This second write also covers replacing an existing file.
  ASSERT_TRUE(platform::write_text_file_atomic("save", std::string("second\0with nul\n", 16)));
  EXPECT_TRUE(platform::file_exists("save"));
  EXPECT_EQ(platform::read_text_file("save"), std::string("second\0with nul\n", 16));
  EXPECT_FALSE(fs::exists(platform::temp_path_for(dir.file("save")))) << "no temporary left behind";
  ASSERT_TRUE(platform::write_text_file_atomic("save", ""));
  // An empty file reads as an optional holding "", which differs from the empty optional a missing
  // file gives.
  EXPECT_EQ(platform::read_text_file("save"), "");

  EXPECT_TRUE(platform::file_delete("save"));
  EXPECT_FALSE(platform::file_exists("save"));
  EXPECT_FALSE(platform::file_delete("save")) << "deleting what is not there fails";
}

// A link in the save folder may name another of its files, never one outside it; the
// temporary of a write is never opened through a link planted at its name.
class FileLinks : public Files {
 protected:
  // The base set-up runs first, and the outside folder is a sibling whose path begins with the
  // save folder's own path. A containment check that compared bare prefixes, without the
  // separator, would take it for inside.
  void SetUp() override {
    Files::SetUp();
    outside = dir.path() + "-outside";
    fs::create_directories(outside);
    std::ofstream(outside + "/victim") << "outside";
  }
  void TearDown() override {
    fs::remove_all(outside);
    Files::TearDown();
  }
  // Reads by full path, not by save name, so the folder's rules do not apply. The fallback text
  // makes a deleted victim fail the comparison instead of throwing.
  std::string victim() const { return platform::read_file_at(outside + "/victim").value_or("<gone>"); }
  std::string outside;
};

TEST_F(FileLinks, ALinkedSaveThatLeadsOutIsNeitherReadNorWritten) {
  fs::create_symlink(outside + "/victim", dir.file("save"));
  EXPECT_FALSE(platform::resolve_save_path("save").has_value());
  EXPECT_FALSE(platform::read_text_file("save").has_value());
  EXPECT_FALSE(platform::file_exists("save"));
  EXPECT_FALSE(platform::write_text_file_atomic("save", "new"));
  EXPECT_FALSE(platform::file_delete("save"));
  EXPECT_EQ(victim(), "outside");
  // The refused delete must leave the link itself in place, not just the file it points to.
  EXPECT_TRUE(fs::is_symlink(dir.file("save")));
  // A dangling link to outside and a chain that ends outside are refused the same way.
  fs::create_symlink(outside + "/not-yet", dir.file("dangling"));
  // Two hops: "chain" points to "save", which still links to the victim outside. Looking at the
  // first target alone would find a path inside the folder.
  fs::create_symlink(dir.file("save"), dir.file("chain"));
  EXPECT_FALSE(platform::write_text_file_atomic("dangling", "new"));
  // Opening a dangling link for writing would create its target, so the absence of that file shows
  // the link was not followed.
  EXPECT_FALSE(fs::exists(outside + "/not-yet"));
  EXPECT_FALSE(platform::read_text_file("chain").has_value());
}

TEST_F(FileLinks, ALinkedSubfolderLeadsNowhere) {
  fs::create_directory_symlink(outside, dir.file("sub"));
  EXPECT_FALSE(platform::write_text_file_atomic("sub/victim", "new"));
  EXPECT_FALSE(platform::read_text_file("sub/victim").has_value());
  EXPECT_EQ(victim(), "outside");
}

TEST_F(FileLinks, ALinkToAnotherFileOfTheFolderIsFollowed) {
  ASSERT_TRUE(platform::write_text_file_atomic("real", "inside"));
  fs::create_symlink(dir.file("real"), dir.file("alias"));
  EXPECT_EQ(platform::read_text_file("alias"), "inside");
}

TEST_F(FileLinks, APlantedLinkAtTheTemporaryNameIsReplacedNotFollowed) {
  ASSERT_TRUE(platform::write_text_file_atomic("save", "old"));
  // Opening this name for writing in the ordinary way would truncate the victim through the link.
  fs::create_symlink(outside + "/victim", platform::temp_path_for(dir.file("save")));
  ASSERT_TRUE(platform::write_text_file_atomic("save", "new"));
  EXPECT_EQ(platform::read_text_file("save"), "new");
  EXPECT_EQ(victim(), "outside");
  // A rename moves a link as a link, so had the temporary been written through it, "save" would
  // now be a symlink.
  EXPECT_FALSE(fs::is_symlink(dir.file("save")));
}

TEST_F(Files, TemporariesOfAnInterruptedWriteAreRemovedWhenTheFolderIsFirstUsed) {
  std::ofstream(dir.file("save")) << "old";
  std::ofstream(platform::temp_path_for(dir.file("save"))) << "half";
  std::ofstream(platform::temp_path_for(dir.file("options.ini"))) << "half";
  std::ofstream(dir.file("notes.tmp")) << "not ours";
  fs::create_directory(platform::temp_path_for(dir.file("folder")));
  // Setting the folder again makes it count as unused, and the leftovers were planted before this
  // call. The read that follows is the latest point at which they may be cleared.
  platform::set_save_dir(dir.path());  // as the next start finds it
  EXPECT_EQ(platform::read_text_file("save"), "old");
  EXPECT_FALSE(fs::exists(platform::temp_path_for(dir.file("save"))));
  EXPECT_FALSE(fs::exists(platform::temp_path_for(dir.file("options.ini"))));
  EXPECT_TRUE(fs::exists(dir.file("notes.tmp"))) << "only the game's own temporaries go";
  EXPECT_TRUE(fs::is_directory(platform::temp_path_for(dir.file("folder")))) << "a folder is not a temporary";
}

TEST_F(Files, FoldersAreNotFiles) {
  fs::create_directory(dir.file("folder"));
  // The file inside shows that a refused delete did not empty the folder on its way to failing.
  std::ofstream(dir.file("folder/inside")) << "keep";
  EXPECT_FALSE(platform::file_exists("folder"));
  EXPECT_FALSE(platform::file_delete("folder"));
  EXPECT_TRUE(fs::exists(dir.file("folder/inside")));
  EXPECT_FALSE(platform::read_text_file("folder").has_value());
}

TEST_F(Files, FailedRenameKeepsTheTargetAndRemovesTheTemporary) {
  // The target is a non-empty folder: the temporary is written, the rename fails.
  fs::create_directory(dir.file("target"));
  std::ofstream(dir.file("target/inside")) << "keep";
  EXPECT_FALSE(platform::write_text_file_atomic("target", "new"));
  EXPECT_TRUE(fs::is_directory(dir.file("target")));
  EXPECT_FALSE(fs::exists(platform::temp_path_for(dir.file("target"))));
}

// Every reader of the game's files checks, on what it opened, that it is a regular file
// of a sane size before it allocates anything for it.
TEST_F(Files, ACheckedReadTakesOnlyARegularFileOfItsSize) {
  fs::create_directory(dir.file("folder"));
  std::ofstream(dir.file("small")) << "0123456789";
  std::ofstream(dir.file("empty"));
  // One row per outcome. The limit is inclusive: the 10-byte file passes with max 10 and is
  // refused with max 9. For refusals, the last field is a fragment the reason must contain.
  struct Case {
    const char* name;
    std::uint64_t max;
    const char* text;  // nullptr: refused
    const char* why;
  };
  const Case cases[] = {
      {"small", 10, "0123456789", ""},
      {"empty", 10, "", ""},
      {"small", 9, nullptr, "more than the 9"},
      {"folder", 1 << 20, nullptr, "folder"},
      {"nothing", 1 << 20, nullptr, "no such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    auto text = platform::read_file_checked(dir.file(c.name), c.max, why);
    // A fatal check, since the text is dereferenced below when a row expects content.
    ASSERT_EQ(text.has_value(), c.text != nullptr) << why;
    if (c.text) {
      EXPECT_EQ(*text, c.text);
    }
    // Accepted rows carry an empty fragment, which find locates at position 0, so this check
    // passes for them whatever the reason holds.
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    why.clear();
    EXPECT_EQ(platform::checked_file_size(dir.file(c.name), c.max, why).has_value(), c.text != nullptr) << why;
  }
  // The save folder's files: a folder and a file no save reaches are refused with a line.
  std::ofstream(dir.file("huge")) << std::string(platform::max_save_file_bytes + 1, 'x');
  // The file is one byte over the limit.
  EXPECT_FALSE(platform::read_text_file("huge").has_value());
  EXPECT_NE(platform::log_last_error().find("huge"), std::string::npos);
}

// A file-size limit must not end the game in the middle of a save: the write fails as any
// failed write does, and the old file stays.
TEST_F(Files, AWritePastTheFileSizeLimitFailsAndKeepsTheOldFile) {
  ASSERT_TRUE(platform::write_text_file_atomic("save", "old"));
  // The limit applies to a whole process, and an unprivileged one cannot raise its hard limit
  // again, so a child takes it on and the test process stays unrestricted.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
    // 4096 bytes against a limit of 1024: the write cannot finish. By default the system answers
    // such a write with SIGXFSZ, which ends the process.
    const bool written = platform::write_text_file_atomic("save", std::string(4096, 'n'));
    // The exit code is 0 when the write failed as expected. _exit skips destructors and exit
    // handlers, so the child does not tear down the fixture or the test runner state it copied
    // from the parent.
    _exit(written ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Checked before the exit code, which has a meaning only for a child that exited normally.
  ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write said it succeeded";
  EXPECT_EQ(platform::read_text_file("save"), "old");
  EXPECT_FALSE(fs::exists(platform::temp_path_for(dir.file("save"))));
}

TEST_F(Files, AFileSetAsideKeepsItsBytesUnderANameOfItsOwn) {
  ASSERT_TRUE(platform::write_text_file_atomic("save", "first"));
  EXPECT_EQ(platform::file_set_aside("save"), "save.damaged");
  EXPECT_FALSE(platform::file_exists("save"));
  ASSERT_TRUE(platform::write_text_file_atomic("save", "second"));
  // The first name is taken by now, so a numbered one is chosen and the earlier damaged file is
  // not overwritten.
  EXPECT_EQ(platform::file_set_aside("save"), "save.damaged-2");
  EXPECT_EQ(platform::read_text_file("save.damaged"), "first");
  EXPECT_EQ(platform::read_text_file("save.damaged-2"), "second");
  EXPECT_FALSE(platform::file_set_aside("save").has_value()) << "nothing left to set aside";
}

TEST_F(Files, ASaveFolderThatCannotBeMadeGivesNoPaths) {
  // A regular file where a parent folder is needed makes creation fail for any user, root
  // included, which permission bits would not.
  std::ofstream(dir.file("plain-file")) << "x";
  platform::set_save_dir(dir.file("plain-file") + "/saves");
  EXPECT_EQ(platform::save_dir(), "");
  EXPECT_FALSE(platform::resolve_save_path("save").has_value());
  EXPECT_FALSE(platform::write_text_file_atomic("save", "x"));
  // Three missing levels are created in one go, and the trailing slash is dropped from the
  // reported path.
  platform::set_save_dir(dir.path() + "/made/on/demand/");
  EXPECT_EQ(platform::save_dir(), dir.path() + "/made/on/demand");
  EXPECT_TRUE(fs::is_directory(dir.path() + "/made/on/demand"));
}

}  // namespace
