#pragma once
// A story for the text and label action tests: one script object whose Step runs the event
// blocks a test gives it and whose Draw is the layered draw call, in a headless game at a
// fixed step. Logic tests run on the `none` device (surfaces keep their sizes, fonts still
// measure); render tests open the offscreen device and skip when no GL context can be made.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "harness_support.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/config.hpp"
#include "engine/core/draw_call.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/object.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/sequencer.hpp"
#include "engine/text/markup_events.hpp"
#include "platform/containers.hpp"
#include "platform/harness.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"

namespace text_story {

struct TextStory : platform::Instance {
  std::function<void()> story;
  std::function<void(int)> on_user;  // the object's user events, by number
  std::function<void()> on_release;  // its global left release, as a story's continue input
  bool drawing = true;
  double view_x = 0, view_y = 0;

  void create() override {
    orvik::SelfScope scope(this);
    orvik::orvik_object_init();
  }
  void step() override {
    orvik::SelfScope scope(this);
    orvik::orvik_event_set_target();
    if (story) story();
    orvik::orvik_event_reset_target();
  }
  void draw() override {
    orvik::SelfScope scope(this);
    if (drawing) orvik::orvik_object_draw(view_x, view_y);
  }
  void user_event(int number) override {
    if (on_user) on_user(number);
  }
  void global_mouse_released(platform::MouseButton b) override {
    orvik::SelfScope scope(this);
    if (b == platform::MouseButton::Left && on_release) on_release();
  }
};

class TextStoryTest : public ::testing::Test {
 protected:
  bool open(platform::gfx::DeviceKind kind) {
    harness_ = harness_support::open_quietly(kind, {1280, 720});
    if (!harness_->device_ok()) return false;
    orvik::sys_orvik_config();
    orvik::markup_events_discard();
    int obj = platform::register_object<TextStory>("obj_text_story");
    platform::RoomDef room = platform::room_make("rm_text_story", 1280, 720);
    room.instances.push_back({obj, 0, 0, 0, nullptr});
    platform::register_room(std::move(room));
    return harness_->start("rm_text_story");
  }
  void SetUp() override { ASSERT_TRUE(open(platform::gfx::DeviceKind::None)); }
  void TearDown() override {
    orvik::markup_events_discard();
    harness_.reset();
  }

  TextStory& obj() { return *harness_->find<TextStory>(); }
  orvik::ScriptState& state() { return *orvik::script_state(obj()); }
  platform::Harness& harness() { return *harness_; }
  void run(int frames = 1) { harness_->run(frames); }
  int event() { return state().event_current; }
  // Clears the script object and makes it new, for the next case of a table.
  void restart() {
    orvik::SelfScope scope(&obj());
    orvik::orvik_object_clear();
    orvik::orvik_object_init();
  }
  // The player's continue, as the input events set it before the next Step.
  void press_continue() { state().text_continue = 1; }

  platform::Handle texts() { return state().ds_text; }
  platform::Handle labels() { return state().ds_label; }
  int rows(platform::Handle t) { return platform::grid_exists(t) ? platform::grid_height(t) : 0; }
  int row_of(platform::Handle t, const platform::Value& id) {
    return platform::grid_exists(t) ? platform::grid_find_in_column(t, orvik::col::name, id) : -1;
  }
  platform::Value get(platform::Handle t, const platform::Value& id, int column) {
    int r = row_of(t, id);
    return r < 0 ? platform::Value() : platform::grid_get(t, column, r);
  }
  double text_cell(const platform::Value& id, int column) { return get(texts(), id, column).number(); }
  double label_cell(const platform::Value& id, int column) { return get(labels(), id, column).number(); }

  // Runs until the text is fully typed (or the frame budget is used up).
  void run_until_typed(const platform::Value& id, int budget = 600) {
    for (int i = 0; i < budget; ++i) {
      if (row_of(texts(), id) >= 0 &&
          text_cell(id, orvik::col::text::char_index) >= text_cell(id, orvik::col::text::char_count))
        return;
      run(1);
    }
  }

 private:
  std::unique_ptr<platform::Harness> harness_;
};

// An action that holds its event for good, so that a story stops where a test looks.
inline void hold() {
  orvik::orvik_event_pause(1e9);
}

}  // namespace text_story
