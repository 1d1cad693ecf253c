// Console lines and typed keys: the first byte splits the input into a line run at once and
// a stream of key taps (typed characters and the editing keys), one frame each, with the
// console open in debug mode. Commands that end the game or leave the room are unset. A line
// typed into runs on to the typed keys, so that typing at the length limit is reached too.
#include <string>

#include "engine/console/console.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/object.hpp"
#include "engine/core/script_state.hpp"
#include "platform/input.hpp"
#include "support.hpp"

namespace {

const int editing_keys[] = {platform::vk::enter,  platform::vk::backspace, platform::vk::delete_key,
                            platform::vk::left,   platform::vk::right,     platform::vk::up,
                            platform::vk::down,   platform::vk::home,      platform::vk::end,
                            platform::vk::backquote, platform::vk::escape, platform::vk::tab};

void unset_leaving_commands() {
  for (const char* name : {"exit", "game_end", "game_restart", "room_goto", "orvik_room_goto", "orvik_file_load",
                           "orvik_goto", "orvik_goto_unread"})
    orvik::sys_cmd_add(name, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 512) return 0;
  platform::Harness& h = fuzz::harness();
  fuzz::Bytes in(data, size);
  std::size_t split = in.byte();
  std::string_view rest = in.rest();
  std::string line(rest.substr(0, std::min(split, rest.size())));
  // A split of 255 repeats the line past the length a line may have, as a paste would.
  while (split == 255 && !line.empty() && line.size() <= 2 * orvik::cmd_line_max) line += line;
  std::string_view keys = rest.substr(std::min(split, rest.size()));

  fuzz::empty_save_dir();
  platform::Instance& self = fuzz::fresh_object();
  orvik::sys_cmd_init();
  unset_leaving_commands();
  orvik::ov_debug = 1;
  {
    orvik::SelfScope scope(&self);
    orvik::sys_toggle_cmd();
    orvik::cmd_input = line;
    orvik::sys_cmd_enter();
    // The line again, cut to what a line may hold, to type on at its end.
    if (split == 255) orvik::cmd_input = line.substr(0, orvik::cmd_line_max);
    orvik::cmd_input_index = static_cast<double>(orvik::cmd_input.size()) + 1;
  }
  unset_leaving_commands();
  for (std::size_t k = 0; k < keys.size() && k < 48; ++k) {
    unsigned char c = static_cast<unsigned char>(keys[k]);
    int key = c < 0x20 ? editing_keys[c % (sizeof editing_keys / sizeof editing_keys[0])]
                       : platform::vk::letter_a;
    h.press_key(key);
    // Typed text arrives as whole characters, as the window system hands it over.
    static const char* const wide[] = {"\xC3\xA7", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xC4\xB1"};
    if (c >= 0x80)
      h.type(wide[c % 4]);
    else if (c >= 0x20)
      h.type(std::string(1, static_cast<char>(c)));
    h.run(1);
    h.release_key(key);
    h.run(1);
  }
  orvik::sys_cmd_init();
  orvik::ov_debug = 0;
  return 0;
}
