#pragma once
// The game's own rooms on the headless harness: a fresh save folder per test, the game's
// sounds loaded, the settings globals at their defaults.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/audio/vox_sets.hpp"
#include "engine/core/config.hpp"
#include "engine/core/globals.hpp"
#include "game/menu.hpp"
#include "game/settings.hpp"
#include "game/story.hpp"
#include "platform/audio/audio.hpp"
#include "platform/files.hpp"
#include "platform/gfx/device.hpp"
#include "platform/harness.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"

namespace shell_test {

class Shell : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps runs of the same test in other checkouts apart.
    dir_ = std::filesystem::temp_directory_path() / ("orvik_shell_" + std::string(info->test_suite_name()) +
                                                     "_" + info->name() + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    platform::set_save_dir(dir_.string());
    platform::HarnessOptions o;
    o.asset_root = ORVIK_TEST_ASSETS;
    o.device = device();
    if (o.device != platform::gfx::DeviceKind::None) {
      o.window_width = 1920;
      o.window_height = 1080;
    }
    platform::log_set_quiet(true);
    harness_ = std::make_unique<platform::Harness>(o);
    if (platform::audio::sound_find("snd_hover") < 0) platform::audio::sounds_load();
    platform::log_set_quiet(false);
    orvik::orvik_install();
    game::settings_defaults();
    game::LoadGameNow = 0;
    game::showTutoScene = 0;
    game::register_menu_rooms();
    game::register_story_room();
  }
  void TearDown() override {
    harness_.reset();
    game::chapters_clear();
    game::settings_defaults();
    game::LoadGameNow = 0;
    orvik::ov_pause = 0;
    std::filesystem::remove_all(dir_);
  }

  // The drawing device of the test; a fixture that looks at pictures asks for the offscreen
  // one (at the game's full size) and skips when it gets no GL context (h().device_ok()).
  virtual platform::gfx::DeviceKind device() const { return platform::gfx::DeviceKind::None; }

  bool start(const char* room) { return harness_->start(room); }
  void run(int frames = 1) { harness_->run(frames); }
  platform::Harness& h() { return *harness_; }
  std::string room() { return platform::room_get_name(platform::room_current()); }
  std::string pending_room() {
    return platform::room_change_pending() ? platform::room_get_name(platform::detail::room_pending()) : "";
  }

  // One press of a key: down in one frame, up in the next.
  void tap_key(int key) {
    h().press_key(key);
    run(1);
    h().release_key(key);
    run(1);
  }

  // In the save folder in use, which a fixture built on this one may have moved.
  std::filesystem::path file(const char* name) { return std::filesystem::path(platform::save_dir()) / name; }
  void write_file(const char* name, const std::string& text) { std::ofstream(file(name)) << text; }
  std::string read_file(const char* name) {
    std::ifstream in(file(name));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<platform::Harness> harness_;
};

}  // namespace shell_test
