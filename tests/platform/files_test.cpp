#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files.hpp"
#include "platform/log.hpp"
#include "temp_save_dir.hpp"

namespace fs = std::filesystem;

namespace {

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::log_reset();
    platform::log_set_quiet(true);
  }
  void TearDown() override { platform::log_set_quiet(false); }
  TempSaveDir dir;
};

TEST_F(Files, NamesThatLeaveTheSaveFolderAreRefused) {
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
  };
  for (const auto& name : refused) {
    int before = platform::log_error_count();
    EXPECT_FALSE(platform::resolve_save_path(name).has_value()) << "\"" << name << "\"";
    EXPECT_EQ(platform::log_error_count(), before + 1) << "\"" << name << "\" must say why";
    EXPECT_FALSE(platform::file_exists(name));
    EXPECT_FALSE(platform::write_text_file_atomic(name, "x"));
  }
}

TEST_F(Files, NamesInsideTheSaveFolderResolve) {
  for (const std::string name : {"save", "options.ini", "achievements.ini", "sub/slot1", "..hidden", "a..b",
                                 ".config", "ab:c", "x/./y"}) {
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
  ASSERT_TRUE(platform::write_text_file_atomic("save", std::string("second\0with nul\n", 16)));
  EXPECT_TRUE(platform::file_exists("save"));
  EXPECT_EQ(platform::read_text_file("save"), std::string("second\0with nul\n", 16));
  EXPECT_FALSE(fs::exists(platform::temp_path_for(dir.file("save")))) << "no temporary left behind";
  ASSERT_TRUE(platform::write_text_file_atomic("save", ""));
  EXPECT_EQ(platform::read_text_file("save"), "");

  EXPECT_TRUE(platform::file_delete("save"));
  EXPECT_FALSE(platform::file_exists("save"));
  EXPECT_FALSE(platform::file_delete("save")) << "deleting what is not there fails";
}

TEST_F(Files, SubfoldersAreMadeOnWrite) {
  ASSERT_TRUE(platform::write_text_file_atomic("slots/a/1.ini", "x"));
  EXPECT_EQ(platform::read_text_file("slots/a/1.ini"), "x");
}

TEST_F(Files, FoldersAreNotFiles) {
  fs::create_directory(dir.file("folder"));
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

TEST_F(Files, ASaveFolderThatCannotBeMadeGivesNoPaths) {
  std::ofstream(dir.file("plain-file")) << "x";
  platform::set_save_dir(dir.file("plain-file") + "/saves");
  EXPECT_EQ(platform::save_dir(), "");
  EXPECT_FALSE(platform::resolve_save_path("save").has_value());
  EXPECT_FALSE(platform::write_text_file_atomic("save", "x"));
  platform::set_save_dir(dir.path() + "/made/on/demand/");
  EXPECT_EQ(platform::save_dir(), dir.path() + "/made/on/demand");
  EXPECT_TRUE(fs::is_directory(dir.path() + "/made/on/demand"));
}

}  // namespace
