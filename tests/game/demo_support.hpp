#pragma once
// The game the demonstrations run in: headless by default at 1920 x 1080, the game's sounds
// loaded, dialogs answered without a window, the engine at its defaults; and a fixture
// that looks into a demonstration's script object.
#include <gtest/gtest.h>

#include <memory>

#include "harness_support.hpp"
#include "engine/orvik.hpp"
#include "platform/audio/audio.hpp"
#include "platform/harness.hpp"
#include "platform/log.hpp"
#include "platform/system.hpp"

namespace demo_test {

inline std::unique_ptr<platform::Harness> make_harness(
    platform::gfx::DeviceKind device = platform::gfx::DeviceKind::None, int window_width = 1920,
    int window_height = 1080) {
  auto harness = harness_support::open_quietly(device, {window_width, window_height, true});
  platform::set_dialogs_headless(true);
  orvik::sys_orvik_config();
  return harness;
}

// A fixture over one demonstration object: its state, its rows and key taps.
class DemoTest : public ::testing::Test {
 protected:
  explicit DemoTest(const char* object_name) : object_name_(object_name) {}
  void TearDown() override { harness_.reset(); }

  platform::Harness& h() { return *harness_; }
  platform::Instance* obj() { return platform::instance_find(platform::object_find(object_name_), 0); }
  orvik::ScriptState& s() { return *orvik::script_state(*obj()); }
  int event() { return s().event_current; }

  int exists(const platform::Value& id, int type) {
    orvik::SelfScope scope(obj());
    return orvik::orvik_exists(id, type);
  }
  int read(int index) {
    orvik::SelfScope scope(obj());
    return orvik::orvik_event_get_read(index);
  }
  int rows(platform::Handle table) { return platform::grid_exists(table) ? platform::grid_height(table) : 0; }
  // A number of the row with that id, or -100 when there is none.
  double cell(platform::Handle table, int column, const platform::Value& id) {
    int row = platform::grid_find_in_column(table, orvik::col::name, id);
    return row < 0 ? -100 : platform::grid_get(table, column, row).number();
  }
  double idle_face(const char* who) { return cell(s().ds_character, orvik::col::character::face_idle, who); }

  // A key tap: pressed, then released in the next frame (the bindings act on release).
  void tap(int key) {
    h().press_key(key);
    h().run(1);
    h().release_key(key);
    h().run(1);
  }

  std::unique_ptr<platform::Harness> harness_;

 private:
  const char* object_name_;
};

}  // namespace demo_test
