// The game executable.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "demo/demo_classic.hpp"
#include "demo/demo_mascot.hpp"
#include "engine/core/config.hpp"
#include "game/backlog_check_room.hpp"
#include "game/characters_check_room.hpp"
#include "game/check_room.hpp"
#include "game/choices_check_room.hpp"
#include "game/menu.hpp"
#include "game/motion_check_room.hpp"
#include "game/stage_check_room.hpp"
#include "game/story.hpp"
#include "game/text_check_room.hpp"
#include "platform/audio/audio.hpp"
#include "platform/files.hpp"
#include "platform/gamepad.hpp"
#include "platform/gfx/device.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"
#include "story/chapters.hpp"

namespace {

constexpr const char* usage =
    "usage: velduram [--headless] [--fixed-step] [--frames N] [--screenshot FILE] [--save-dir DIR] [--room "
    "NAME]";

// A frames value of -1 means that no limit was given. The parser accepts only 1 and up, so the
// command line cannot produce it, and it reaches frame_loop_run unchanged.
struct Options {
  bool headless = false;
  bool fixed_step = false;
  long long frames = -1;
  std::string screenshot;
  std::string save_dir;
  std::string room;
};

// Returns 2, the exit code for a bad command line; a run that fails later ends with 1.
int fail_usage(const std::string& message) {
  std::fprintf(stderr, "velduram: %s\n%s\n", message.c_str(), usage);
  return 2;
}

// 0 when the options are good, else the exit code.
int parse(int argc, char** argv, Options& o, bool& help) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Takes the next argument, whatever it looks like, and moves i past it so that the loop does
    // not read it as an option. Fails at the end of the list or on an empty argument.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return !out.empty();
    };
    // Parsing goes on after --help, so a bad option behind it still ends in the usage error.
    if (a == "--help" || a == "-h") {
      help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--fixed-step") {
      o.fixed_step = true;
    } else if (a == "--frames") {
      std::string n;
      if (!value(n)) return fail_usage("--frames needs a number of frames");
      // The whole argument must be the number: "12x" stops at the x and is refused, as is a value
      // too large for long long, which sets ec.
      auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), o.frames);
      if (ec != std::errc() || end != n.data() + n.size() || o.frames < 1)
        return fail_usage("--frames needs a whole number above 0, not '" + n + "'");
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return fail_usage("--screenshot needs a file name");
    } else if (a == "--save-dir") {
      if (!value(o.save_dir)) return fail_usage("--save-dir needs a folder");
    } else if (a == "--room") {
      if (!value(o.room)) return fail_usage("--room needs a room name");
    } else {
      return fail_usage("unknown option '" + std::string(a) + "'");
    }
  }
  return 0;
}

// Only a headless run has a fallback: offscreen first, then no drawing at all. A window that does
// not open is a failure for the caller to report.
bool open_device(bool headless) {
  platform::gfx::DeviceConfig config;
  config.kind = headless ? platform::gfx::DeviceKind::Offscreen : platform::gfx::DeviceKind::Window;
  if (platform::gfx::device_open(config)) return true;
  if (!headless) return false;
  platform::log_info("headless: the offscreen device did not open; running without drawing");
  config.kind = platform::gfx::DeviceKind::None;
  return platform::gfx::device_open(config);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  bool help = false;
  if (int code = parse(argc, argv, o, help)) return code;
  if (help) {
    std::printf("%s\n", usage);
    return 0;
  }

  // The game starts in the splash; the check rooms stay reachable with --room.
  int first_room = game::register_menu_rooms();
  game::register_story_room();
  story::register_chapters();
  game::register_check_room();
  game::register_stage_check_room();
  game::register_motion_check_room();
  game::register_text_check_room();
  game::register_characters_check_room();
  game::register_choices_check_room();
  game::register_backlog_check_room();
  demo::register_demo_classic_room();
  demo::register_demo_mascot_room();
  int room = first_room;
  if (!o.room.empty()) {
    // Looked up only after all rooms are registered, as the name can belong to any of them.
    room = platform::room_find(o.room);
    if (room < 0) {
      std::fprintf(stderr, "velduram: there is no room named '%s'\n", o.room.c_str());
      return 2;
    }
  }
  if (!o.save_dir.empty()) platform::set_save_dir(o.save_dir);

  // The sound output and the sound list need nothing of the window: they are made ready on
  // a thread of their own while the window and its GL context open. A failed output device
  // logs one line and plays silently.
  auto start_sound = [headless = o.headless] {
    // headless is captured as a copy, so the thread holds no reference to the options.
    platform::audio::device_open(headless ? platform::audio::DeviceKind::None
                                          : platform::audio::DeviceKind::Device);
    platform::audio::sounds_load();
  };
  std::thread sound_start;
  try {
    // The std::thread constructor throws system_error when the system cannot start a thread;
    // sound_start then stays empty and is not joinable.
    sound_start = std::thread(start_sound);
  } catch (const std::system_error&) {
    start_sound();  // no thread to spare: one after the other
  }
  bool drawing = open_device(o.headless);
  // Joined before the result of open_device is looked at, so both paths below find the sound start
  // finished. Returning with a joinable thread would end the program through std::terminate.
  if (sound_start.joinable()) sound_start.join();
  if (!drawing) {
    platform::audio::device_close();
    std::fprintf(stderr, "velduram: no window could be opened; to run without one: velduram --headless\n");
    return 1;
  }
  platform::set_fixed_step(o.fixed_step);
  platform::set_frame_pacing(!o.headless);

  // Comes before game_begin, so the engine is in place when the first room starts.
  orvik::orvik_install();
  int code = 0;
  if (!platform::game_begin(room)) {
    code = 1;
  } else {
    platform::frame_loop_run(o.frames);
    // The loop has ended but the device is still open, so the picture can still be taken. A failed
    // save changes only the exit code; the shutdown below runs all the same.
    if (!o.screenshot.empty() && !platform::gfx::screenshot_save(o.screenshot)) code = 1;
  }
  // The runtime goes first and the devices last, so anything the reset still runs finds them open.
  platform::runtime_reset();
  platform::gamepad_reset();
  platform::audio::device_close();
  platform::gfx::device_close();
  return code;
}
