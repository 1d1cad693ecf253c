/*
 * Makes a uniquely named folder, points the platform's save directory at it and deletes it with
 * the object.
 */
#pragma once
// A fresh save folder for one test, removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/files.hpp"

class TempSaveDir {
 public:
  TempSaveDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvik-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    path_ = made ? made : "";
    platform::set_save_dir(path_);
  }
  ~TempSaveDir() {
    std::error_code ec;
    // A test may have taken rights away from the folder. The error_code forms keep the destructor
    // from throwing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempSaveDir(const TempSaveDir&) = delete;
  TempSaveDir& operator=(const TempSaveDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};
