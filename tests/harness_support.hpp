#pragma once
// A harness on the built assets, as the drawing tests of every suite and the benchmarks
// open it: the asset lists' notices are kept quiet while the device opens.
#include <memory>

#include "platform/audio/audio.hpp"
#include "platform/harness.hpp"
#include "platform/log.hpp"

namespace harness_support {

struct Open {
  int width = 1920, height = 1080;
  bool sounds = false;        // the game's sound list loaded too
  bool stay_quiet = false;    // the log stays quiet afterwards (benchmarks)
};

// Check device_ok() on the result: a drawing device may not be available.
inline std::unique_ptr<platform::Harness> open_quietly(platform::gfx::DeviceKind device, const Open& how = {}) {
  platform::HarnessOptions o;
  o.device = device;
  o.window_width = how.width;
  o.window_height = how.height;
  o.asset_root = ORVIK_TEST_ASSETS;
  platform::log_set_quiet(true);
  auto harness = std::make_unique<platform::Harness>(o);
  if (how.sounds) platform::audio::sounds_load();
  if (!how.stay_quiet) platform::log_set_quiet(false);
  return harness;
}

}  // namespace harness_support
