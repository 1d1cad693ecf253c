#pragma once
// The headless game the demonstrations run in: a 1920 x 1080 window, the game's sounds
// loaded, dialogs answered without a window, the engine at its defaults.
#include <memory>

#include "engine/core/config.hpp"
#include "platform/audio/audio.hpp"
#include "platform/harness.hpp"
#include "platform/log.hpp"
#include "platform/system.hpp"

namespace demo_test {

inline std::unique_ptr<platform::Harness> make_harness() {
  platform::HarnessOptions o;
  o.window_width = 1920;
  o.window_height = 1080;
  o.asset_root = ORVIK_TEST_ASSETS;
  platform::log_set_quiet(true);
  auto harness = std::make_unique<platform::Harness>(o);
  platform::audio::sounds_load();
  platform::log_set_quiet(false);
  platform::set_dialogs_headless(true);
  orvik::sys_orvik_config();
  return harness;
}

}  // namespace demo_test
