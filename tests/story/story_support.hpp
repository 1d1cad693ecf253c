#pragma once
// The story room with the game's chapters or a test chapter, driven headless.
#include <unistd.h>

#include <stb/stb_image.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "harness_support.hpp"
#include "engine/choices/input.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/lookups.hpp"
#include "engine/core/save_file.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/sequencer.hpp"
#include "game/shell_support.hpp"
#include "platform/containers.hpp"
#include "platform/gfx/device.hpp"

namespace story_test {

// The last presented frame, written to `file` and read back (empty when none could be).
struct Screenshot {
  struct Pixel {
    int r, g, b;
  };
  int w = 0, h = 0;
  std::vector<unsigned char> px;
  Pixel at(int x, int y) const {
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    const unsigned char* p = &px[(static_cast<std::size_t>(y) * w + x) * 3];
    return {p[0], p[1], p[2]};
  }
  int brightness(int x, int y) const {
    const Pixel p = at(x, y);
    return p.r + p.g + p.b;
  }
};
inline Screenshot screenshot(const std::string& file) {
  Screenshot f;
  if (!platform::gfx::screenshot_save(file)) return f;
  int n = 0;
  unsigned char* data = stbi_load(file.c_str(), &f.w, &f.h, &n, 3);
  if (!data) return f;
  f.px.assign(data, data + static_cast<std::size_t>(f.w) * f.h * 3);
  stbi_image_free(data);
  return f;
}

// The game's rooms on the offscreen device at 1920 x 1080, for a look at what a chapter
// draws; nullptr when no drawing context can be had.
inline std::unique_ptr<platform::Harness> offscreen_story() {
  auto h = harness_support::open_quietly(platform::gfx::DeviceKind::Offscreen, {.sounds = true});
  if (!h->device_ok()) return nullptr;
  orvik::orvik_install();
  game::settings_defaults();
  game::register_menu_rooms();
  game::register_story_room();
  return h;
}

class StoryRoom : public shell_test::Shell {
 protected:
  // A save folder of this process's own: the same tests may run at once in another tree.
  void SetUp() override {
    Shell::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("orvik_story_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    platform::set_save_dir(dir_.string());
  }
  void TearDown() override {
    Shell::TearDown();
    std::filesystem::remove_all(dir_);
  }

  // The story room with `script` (of `events` events) as chapter one and no chapter after it.
  static void only_chapter(game::ChapterScript script, int events) {
    game::chapter_register(1, script, events);
    game::chapter_register(2, nullptr, 0);
    game::chapter_register(3, nullptr, 0);
  }

  game::ObjMeta* meta() { return h().find<game::ObjMeta>(); }
  // The story object's instance id, -1 without one. A restarted room's new object may take
  // the freed one's address, never its id: a restart is told by this.
  int meta_id() {
    game::ObjMeta* m = meta();
    return m ? m->id() : -1;
  }
  orvik::ScriptState& state() { return *orvik::script_state(*meta()); }
  int current() { return meta() ? state().event_current : -1; }

  platform::Value cell(platform::Handle table, const char* id, int column) {
    int row = platform::grid_find_in_column(table, orvik::col::name, platform::Value(id));
    return row < 0 ? platform::Value() : platform::grid_get(table, column, row);
  }
  double veil() { return meta()->var(orvik::hook_screen_darkener).number(); }

  // Runs until the story stands at the event (at most `limit` frames), giving a continue
  // whenever the story waits for one.
  bool read_to(int event, int limit = 20000) {
    for (int i = 0; i < limit; ++i) {
      if (meta() && state().event_current == event) return true;
      if (meta() && (i % 2) == 0) {
        orvik::SelfScope scope(meta());
        orvik::orvik_do_continue();
      }
      run(1);
    }
    return meta() && state().event_current == event;
  }
  // Runs until the story stands at the event without any input.
  bool run_to(int event, int limit = 2000) {
    for (int i = 0; i < limit; ++i) {
      if (meta() && state().event_current == event) return true;
      run(1);
    }
    return meta() && state().event_current == event;
  }
  // Saves the game where it stands and starts a fresh story room that loads the save; the
  // load's replay has begun when this returns true. end_reload() sets up a plain room again.
  bool save_and_reload() {
    {
      orvik::SelfScope scope(meta());
      if (orvik::orvik_file_save("save") != 1) return false;
    }
    h().reset();
    game::register_story_room();
    game::LoadGameNow = 1;
    game::thisisnewgame = 0;
    if (!start(game::room_story)) return false;
    run(40);  // the load starts the room again and jumps
    return true;
  }
  void end_reload() {
    h().reset();
    game::register_story_room();
    game::LoadGameNow = 0;
  }

 private:
  std::filesystem::path dir_;
};

// The same on the offscreen device, for a look at what is drawn.
class OffscreenStoryRoom : public StoryRoom {
 protected:
  platform::gfx::DeviceKind device() const override { return platform::gfx::DeviceKind::Offscreen; }
};

}  // namespace story_test
