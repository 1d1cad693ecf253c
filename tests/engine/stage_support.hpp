#pragma once
// A small stage for the scene, textbox and draw-call tests: one script object in a room of
// its own whose Step runs the event blocks a test gives it and whose Draw calls the
// layered draw call. Logic tests run on the `none` device; render tests open the offscreen
// device and skip when no GL context can be made.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "harness_support.hpp"
#include "engine/core/config.hpp"
#include "engine/core/draw_call.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/object.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/sequencer.hpp"
#include "platform/containers.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/gfx/surfaces.hpp"
#include "platform/harness.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"

namespace stage_test {

// The script object of the tests. `before` runs ahead of the event blocks (where a story
// asks for jumps); `story` holds the event blocks themselves.
struct StageObject : platform::Instance {
  std::function<void()> before;
  std::function<void()> story;
  double view_x = 0, view_y = 0;
  bool drawing = true;

  void create() override {
    orvik::SelfScope scope(this);
    orvik::orvik_object_init();
  }
  void step() override {
    orvik::SelfScope scope(this);
    if (before) before();
    orvik::orvik_event_set_target();
    if (story) story();
    orvik::orvik_event_reset_target();
  }
  void draw() override {
    orvik::SelfScope scope(this);
    if (drawing) orvik::orvik_object_draw(view_x, view_y);
  }
};

class Stage : public ::testing::Test {
 protected:
  // Opens the harness on a device; false when that device cannot be opened.
  bool open(platform::gfx::DeviceKind kind, int width = 1920, int height = 1080) {
    harness_ = harness_support::open_quietly(kind, {width, height});
    if (!harness_->device_ok()) return false;
    orvik::sys_orvik_config();
    int obj = platform::register_object<StageObject>("obj_stage_test");
    platform::RoomDef room = platform::room_make("rm_stage_test", 1920, 1080);
    room.instances.push_back({obj, 0, 0, 0, nullptr});
    platform::register_room(std::move(room));
    return harness_->start("rm_stage_test");
  }
  void SetUp() override { ASSERT_TRUE(open(platform::gfx::DeviceKind::None)); }
  void TearDown() override {
    for (int sprite : sprites_) platform::gfx::sprite_delete(sprite);
    sprites_.clear();
    harness_.reset();
  }

  StageObject& obj() { return *harness_->find<StageObject>(); }
  // Clears the script object and makes it new, for the next case of a table.
  void restart_object() {
    orvik::SelfScope scope(&obj());
    orvik::orvik_object_clear();
    orvik::orvik_object_init();
  }
  orvik::ScriptState& state() { return *orvik::script_state(obj()); }
  void run(int frames = 1) { harness_->run(frames); }
  platform::Harness& harness() { return *harness_; }

  // A sprite of one colour (opaque unless alpha is given), removed after the test.
  int solid_sprite(int w, int h, int colour, int xorig = 0, int yorig = 0, int frames = 1,
                   std::uint8_t alpha = 255) {
    return painted_sprite(w, h, [&](int, int) { return static_cast<std::uint32_t>(colour & 0xFFFFFF) | std::uint32_t{alpha} << 24; }, xorig, yorig, frames);
  }
  // A sprite whose pixels `paint(x, y)` gives as 0xAABBGGRR (frames side by side, x
  // running over all of them), removed after the test.
  template <class Paint>
  int painted_sprite(int w, int h, Paint paint, int xorig = 0, int yorig = 0, int frames = 1) {
    const int across = w * frames;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(across) * h * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < across; ++x) {
        auto c = static_cast<std::uint32_t>(paint(x, y));
        std::uint8_t* p = &px[(static_cast<std::size_t>(y) * across + x) * 4];
        for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(c >> (8 * i));
      }
    int s = platform::gfx::sprite_add_from_pixels(px.data(), w, h, frames, xorig, yorig);
    sprites_.push_back(s);
    return s;
  }

  // Cells of the calling object's tables.
  double cell(platform::Handle t, int column, int row) { return platform::grid_get(t, column, row).number(); }
  int rows(platform::Handle t) { return platform::grid_exists(t) ? platform::grid_height(t) : 0; }

 private:
  std::unique_ptr<platform::Harness> harness_;
  std::vector<int> sprites_;
};

// An action that holds its event for good, so that a story stops where a test looks.
inline void hold() {
  orvik::orvik_event_pause(1e9);
}

// The fixed step of the runtime: 16667 us, a hair above 1/60 s.
constexpr double frame_time = 16667e-6;

}  // namespace stage_test
