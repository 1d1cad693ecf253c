#pragma once
// The stage of the backlog tests: one backlog object in a room of its own, keeping 50
// entries and drawing the view in its GUI draw event with the arguments a test gives.
// Steps are recorded straight into the backlog; a few voice clips are made once per run.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harness_support.hpp"
#include "engine/backlog/backlog.hpp"
#include "engine/choices/input.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/config.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/log_record.hpp"
#include "engine/core/script_state.hpp"
#include "platform/audio/audio.hpp"
#include "platform/containers.hpp"
#include "platform/gfx/draw.hpp"
#include "platform/gfx/fonts.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/gfx/surfaces.hpp"
#include "platform/harness.hpp"
#include "platform/input.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"

namespace backlog_test {

struct DrawArgs {
  double background = -4, divider = -4, icon = -4, icon_active = -4;
  double spacing = 72, width = 1200, font = -2, colour = -2;
};

struct LogObject : platform::Instance {
  std::function<void()> on_step;
  DrawArgs args;
  bool drawing = true;
  int target = -1;  // a surface the view is drawn into instead of the window

  void create() override {
    orvik::SelfScope scope(this);
    orvik::orvik_log_init(50);
  }
  void step() override {
    orvik::SelfScope scope(this);
    if (on_step) on_step();
  }
  void draw_gui() override {
    orvik::SelfScope scope(this);
    if (!drawing) return;
    bool into = target >= 0 && platform::gfx::surface_set_target(target);
    if (into) platform::gfx::draw_clear(0);  // each frame on black, as on the window
    orvik::orvik_log_draw(args.background, args.divider, args.icon, args.icon_active, args.spacing,
                          args.width, args.font, args.colour);
    if (into) platform::gfx::surface_reset_target();
  }
};

class Backlog : public ::testing::Test {
 protected:
  bool open(platform::gfx::DeviceKind kind) {
    harness_ = harness_support::open_quietly(kind, {1280, 720});
    if (!harness_->device_ok()) return false;
    platform::audio::device_open(platform::audio::DeviceKind::None);
    orvik::sys_orvik_config();
    int obj = platform::register_object<LogObject>("obj_backlog_test");
    platform::RoomDef room = platform::room_make("rm_backlog_test", 1280, 720);
    room.instances.push_back({obj, 0, 0, 0, nullptr});
    platform::register_room(std::move(room));
    return harness_->start("rm_backlog_test");
  }
  void SetUp() override {
    ASSERT_TRUE(open(platform::gfx::DeviceKind::None));
    font = platform::gfx::font_find("fnt_default");
    point(-100, -100);
    run(1);
  }
  void TearDown() override {
    for (int sprite : sprites_) platform::gfx::sprite_delete(sprite);
    sprites_.clear();
    harness_.reset();
    orvik::cmd_visible = 0;
  }

  LogObject& obj() { return *harness_->find<LogObject>(); }
  orvik::LogObjectState& state() { return *orvik::log_object_state(obj()); }
  void run(int frames = 1) { harness_->run(frames); }
  platform::Harness& harness() { return *harness_; }

  // Runs code as the backlog object.
  void as_log(const std::function<void()>& f) {
    orvik::SelfScope scope(&obj());
    f();
  }

  // One committed step of text records (each "name|text" or a plain text) and clips.
  void step(std::vector<std::string> texts, std::vector<int> clips = {}) {
    for (const std::string& t : texts) {
      std::size_t bar = t.find('|');
      if (bar == std::string::npos)
        orvik::orvik_log_add(-1, t);
      else
        orvik::orvik_log_add(-1, t.substr(bar + 1), t.substr(0, bar));
    }
    for (int c : clips) orvik::orvik_log_add(-1, c);
    orvik::sys_queue_submit("log");
  }

  // Opens the view and runs until it has wholly faded in.
  void show() {
    orvik::orvik_do_log_display(1);
    for (int i = 0; i < 40 && orvik::ov_log_alpha < 1; ++i) run(1);
    ASSERT_EQ(orvik::ov_log_alpha, 1);
  }
  void hide_fully() {
    orvik::orvik_do_log_display(0);
    for (int i = 0; i < 40 && orvik::ov_log_alpha > 0; ++i) run(1);
    ASSERT_EQ(orvik::ov_log_alpha, 0);
  }

  // A clip of the given length in seconds, made once for the whole run.
  static int clip(const char* name, double seconds) {
    int s = platform::audio::sound_find(name);
    if (s >= 0) return s;
    return platform::audio::sound_add_from_pcm(
        name, std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.1f), 1, 1000);
  }

  int solid_sprite(int w, int h, int colour, int xorig = 0, int yorig = 0) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
      px[i] = static_cast<std::uint8_t>(colour & 0xFF);
      px[i + 1] = static_cast<std::uint8_t>((colour >> 8) & 0xFF);
      px[i + 2] = static_cast<std::uint8_t>((colour >> 16) & 0xFF);
      px[i + 3] = 255;
    }
    int s = platform::gfx::sprite_add_from_pixels(px.data(), w, h, 1, xorig, yorig);
    sprites_.push_back(s);
    return s;
  }

  void point(double x, double y) { harness_->move_mouse_gui(x, y); }

  platform::Handle records(int entry) {
    return static_cast<platform::Handle>(
        platform::grid_get(orvik::ds_log, orvik::col::backlog::log_text_grid, entry).number());
  }
  double cell(platform::Handle t, int c, int r) { return platform::grid_get(t, c, r).number(); }

  int font = -1;

 private:
  std::unique_ptr<platform::Harness> harness_;
  std::vector<int> sprites_;
};

}  // namespace backlog_test
