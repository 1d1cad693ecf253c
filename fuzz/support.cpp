/*
 * Starts one game per process and lends its script object, its save folder and odd input numbers
 * to the fuzz targets. The first call that reaches world() runs its static initialiser, which
 * builds the harness, starts the room and makes the save folder; harness(), fresh_object(),
 * empty_save_dir() and put_file() go through it, so a target may begin with whichever it needs.
 * The device flag is read in that initialiser alone, so setting it later changes nothing.
 */
#include "support.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include <unistd.h>

#include "engine/core/config.hpp"
#include "engine/core/object.hpp"
#include "engine/core/seq_context.hpp"
#include "engine/core/sequencer.hpp"
#include "platform/files.hpp"
#include "platform/harness.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"

namespace fuzz {
namespace {

struct FuzzObject : platform::Instance {
  void create() override {
    orvik::SelfScope scope(this);
    orvik::orvik_object_init();
  }
  void step() override {
    orvik::SelfScope scope(this);
    orvik::orvik_event_set_target();
    orvik::orvik_event_reset_target();
  }
};

const int obj_fuzz = platform::register_object<FuzzObject>("obj_fuzz");

// Never destroyed: at exit the runtime's own tables may go first, and the process ends anyway.
platform::Harness* harness_ = nullptr;
bool offscreen = false;

}  // namespace

World& world() {
  static World w = [] {
    World made;
    platform::log_set_quiet(true);
    platform::HarnessOptions options;
    options.asset_root = ORVIK_FUZZ_ASSETS;
    if (offscreen) {
      options.device = platform::gfx::DeviceKind::Offscreen;
      options.window_width = 320;
      options.window_height = 180;
    }
    harness_ = new platform::Harness(options);
    if (!harness_->device_ok()) {
      // The failed harness is gone before the next is built, so the two never exist at once; the
      // second is kept without another device check.
      delete harness_;
      options.device = platform::gfx::DeviceKind::None;
      harness_ = new platform::Harness(options);
    }
    platform::RoomDef room;
    room.name = "rm_fuzz";
    int index = platform::register_room(room);
    platform::set_game_start_hook(orvik::sys_orvik_config);
    harness_->start(index);
    // In memory where there is such a folder: the targets that save sync every file.
    std::error_code ec;
    std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    // The process id in the name keeps targets running side by side out of each other's files.
    made.save_dir = (base /
                     ("orvik-fuzz-" + std::to_string(static_cast<long long>(::getpid()))))
                        .string();
    std::filesystem::create_directories(made.save_dir);
    platform::set_save_dir(made.save_dir);
    return made;
  }();
  return w;
}

void use_offscreen_device() {
  offscreen = true;
}

platform::Harness& harness() {
  world();
  return *harness_;
}

platform::Instance& fresh_object() {
  World& w = world();
  if (w.object && w.object->alive()) {
    // Cleared and made anew in place: a destroyed instance is only freed by a frame.
    orvik::SelfScope scope(w.object);
    orvik::orvik_object_clear();
    orvik::orvik_object_init();
    return *w.object;
  }
  w.object = platform::instance_create<FuzzObject>(0, 0);
  return *w.object;
}

void empty_save_dir() {
  std::error_code ec;
  // A folder that cannot be opened gives an end iterator, so the loop does nothing.
  for (const auto& entry : std::filesystem::directory_iterator(world().save_dir, ec))
    std::filesystem::remove_all(entry.path(), ec);
}

void put_file(std::string_view name, std::string_view bytes) {
  // Opening truncates, so a second put under the same name replaces the file; binary mode keeps
  // line ends unchanged.
  std::ofstream out(std::filesystem::path(world().save_dir) / std::string(name), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

double Bytes::number() {
  static const double picks[] = {0,    1,     -1,   0.5,  1.5,   2,     3,     -4,
                                 100,  1e6,   -1e6, 1e308, -1e308, 1e-308, std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN()};
  std::uint8_t b = byte();
  // There are sixteen picks: byte 17 gives index 1 and so 1, byte 31 gives index 15 and so NaN; a
  // spent input reads as byte 0 and gives 0.
  return picks[b % (sizeof picks / sizeof picks[0])];
}

}  // namespace fuzz
