#pragma once
// The stage of the choice, button and input tests: the stage test object with a few
// sprites, a short sound for the interface and the pointer placed in room pixels.
#include <vector>

#include "engine/choices/button.hpp"
#include "engine/choices/input.hpp"
#include "engine/choices/option.hpp"
#include "engine/choices/widget.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/lookups.hpp"
#include "platform/audio/audio.hpp"
#include "platform/gfx/fonts.hpp"
#include "platform/input.hpp"
#include "stage_support.hpp"

namespace choices_test {

class Choices : public stage_test::Stage {
 protected:
  void SetUp() override {
    Stage::SetUp();
    obj().drawing = true;
    idle = solid_sprite(200, 50, 0x303030);
    hover = solid_sprite(200, 50, 0x606060);
    select4 = solid_sprite(200, 50, 0x909090, 0, 0, 4);
    font = platform::gfx::font_find("fnt_default");
    blip = sound("__choices_blip");
    blip2 = sound("__choices_blip2");
    // The pointer rests far from every widget until a test moves it.
    point(-500, -500);
    run(1);
  }

  // A tenth of a second of sound, made once for the whole run.
  static int sound(const char* name) {
    int s = platform::audio::sound_find(name);
    return s >= 0 ? s : platform::audio::sound_add_from_pcm(name, std::vector<float>(4410, 0.1f), 1, 44100);
  }

  // The pointer at a room position, effective from the next frame.
  void point(double x, double y) { harness().move_mouse_room(x, y); }
  void click() { harness().press_mouse(); }
  void unclick() { harness().release_mouse(); }

  int playing(int sound) const { return platform::audio::sound_is_playing(sound) ? 1 : 0; }
  void stop_sounds() { platform::audio::stop_all(); }

  platform::Handle options() { return state().ds_option; }
  platform::Handle buttons() { return state().ds_button; }
  int option_row(const platform::Value& id) {
    return platform::grid_find_in_column(options(), orvik::col::name, id);
  }
  int button_row(const platform::Value& id) {
    return platform::grid_find_in_column(buttons(), orvik::col::name, id);
  }
  int event() { return state().event_current; }

  int idle = -1, hover = -1, select4 = -1, font = -1;
  int blip = -1, blip2 = -1;
};

}  // namespace choices_test
