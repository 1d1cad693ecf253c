#pragma once
// A headless game with one script object in debug mode, for the console tests: keys are
// pressed for one frame and released in the next, as a player taps them.
#include <string>

#include "engine/console/console.hpp"
#include "engine/core/globals.hpp"
#include "platform/input.hpp"
#include "sequencer_story.hpp"

namespace console_test {

class Console : public story::StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    orvik::sys_cmd_init();
    obj = make_a();
    orvik::ov_debug = 1;
    h.run(1);
  }
  void TearDown() override {
    orvik::sys_cmd_init();
    StoryTest::TearDown();
  }

  // One tap: pressed (with the character it types, if any) in one frame, released in the next.
  void tap(int key, const std::string& typed = "") {
    h.press_key(key);
    if (!typed.empty()) h.type(typed);
    h.run(1);
    h.release_key(key);
    h.run(1);
  }
  // Types every character of a text, one tap each.
  void type(const std::string& text) {
    for (char c : text) tap(platform::vk::letter_a, std::string(1, c));
  }
  void open() {
    if (orvik::cmd_visible != 1) tap(platform::vk::backquote);
  }
  // Types the line and presses Enter; the reply.
  std::string enter(const std::string& line) {
    open();
    type(line);
    tap(platform::vk::enter);
    return orvik::cmd_input_result;
  }
  // Runs a line at once, as Enter does, inside the script object's Step.
  std::string run_line(const std::string& line) {
    if (orvik::cmd_visible != 1) {
      orvik::SelfScope scope(obj);
      orvik::sys_toggle_cmd();
    }
    orvik::cmd_input = line;
    orvik::SelfScope scope(obj);
    orvik::sys_cmd_enter();
    return orvik::cmd_input_result;
  }
  int history_size() const {
    return platform::list_exists(orvik::ds_cmd_history) ? platform::list_size(orvik::ds_cmd_history) : 0;
  }
  std::string history(int i) const { return platform::list_get(orvik::ds_cmd_history, i).text(); }

  story::StoryA* obj = nullptr;
};

}  // namespace console_test
