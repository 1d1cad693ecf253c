/*
 * Puts one scripted object into a room of its own, so that a textbox, a choice and a button can be
 * seen at work together. The object's step walks the whole script from the top each time, between
 * the calls that set and reset the event target, and the engine decides which blocks to enter. Its
 * draw passes the corner of view 0 to the engine, which draws what the script has built. Each
 * handler opens a SelfScope first, because the engine calls take no instance as an argument.
 */
#include "game/choices_check_room.hpp"

#include "engine/choices/choices.hpp"
#include "engine/core/config.hpp"
#include "engine/core/draw_call.hpp"
#include "engine/core/lookups.hpp"
#include "engine/core/object.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/sequencer.hpp"
#include "engine/motion/scaling.hpp"
#include "engine/motion/transitions.hpp"
#include "engine/stage/scene.hpp"
#include "engine/stage/textbox.hpp"
#include "engine/text/text_actions.hpp"
#include "platform/audio/audio.hpp"
#include "platform/gfx/fonts.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/runtime.hpp"

namespace game {
namespace {

using namespace orvik;

int sprite(const char* name) {
  return platform::gfx::sprite_find(name);
}
int font(const char* name) {
  return platform::gfx::font_find(name);
}
double sound(const char* name) {
  return platform::audio::sound_find(name);
}

struct ObjCheckChoices : platform::Instance {
  // Latches once the focus has been moved; without it every later step would move the focus on
  // again.
  bool focused = false;

  void create() override {
    SelfScope scope(this);
    orvik_object_init();
    orvik_set_scale(0);
  }
  void step() override {
    SelfScope scope(this);
    // The keyboard puts the focus on the second option once the options stand.
    if (!focused && orvik_exists(all, orvik_type_option) == 1) {
      // One call moves the focus by one option, and it takes two to reach the second. The test
      // runs before this step's script, so it sees options that an earlier step created.
      orvik_do_option_nav(1);
      orvik_do_option_nav(1);
      focused = true;
    }
    orvik_event_set_target();
    if (orvik_event()) {
      orvik_scene_create("bg", sprite("spr_bg_stairwell"), 960, 540, 10, 0, 0, -4, 0);
      orvik_textbox_create_ext("tb", sprite("spr_textbox_main"), orig_center, orig_end, 960, 1080, 0, scale_x,
                               -4, 0, 0);
      orvik_text_create("txt", "", "Three doors. Which one will you open?", 240, 860, 0, 1400,
                        font("fnt_story_serif"), 16777215, -4, 0);
      orvik_prompt_create("prompt", sprite("spr_prompt_wait"), -4, sprite("spr_prompt_auto"), pos_auto,
                          pos_auto, 0, trans_fade, 0.5);
      orvik_button_create("auto", "Auto", sprite("spr_btn_textbox"), sprite("spr_btn_textbox_hover"),
                          sprite("spr_btn_textbox_select"), 1620, 720, 0, font("fnt_default"), 16777215,
                          trans_fade, 0.5);
      // The options are created inside this condition, so they belong to the choice just opened;
      // the block is skipped while orvik_option returns false.
      if (orvik_option("doors", 0, 0, 0.2, 0, sound("snd_option_hover"), sound("snd_option_select"))) {
        int idle = sprite("spr_option_default"), hover = sprite("spr_option_light_hover");
        int select = sprite("spr_option_select"), f = font("fnt_mainmenu");
        // Dark captions on the light hover and select plates, a little larger while hovered.
        auto option = [&](const char* id, const char* text, double y) {
          // The caption colours are plain numbers: 16777215 is white, 3158064 is 0x303030 and
          // 2105376 is 0x202020. The lambda captures the sprite and font indices by reference,
          // which holds because it is called just below, within the same block.
          orvik_option_create_transformed(id, text, idle, hover, select, 960, y, 0, f, 16777215, 0, 0, 1.04,
                                          3158064, 0, 0, 0.98, 2105376, 0.15, trans_fade, 0.3);
        };
        option("red", "The red door", 200);
        option("blue", "The blue door", 330);
        option("none", "Neither", 460);
      }
    }
    orvik_event_reset_target();
  }
  void draw() override {
    SelfScope scope(this);
    platform::View v = platform::view_get(0);
    orvik_object_draw(v.x, v.y);
  }
};

}  // namespace

int register_choices_check_room() {
  int obj = platform::register_object<ObjCheckChoices>("obj_check_choices");
  platform::RoomDef room = platform::room_make("rm_check_choices", 1920, 1080);
  // The object's draw reads view 0, so the room has to define it; here its corner is 0, 0 and it
  // covers the whole room.
  room.views_enabled = true;
  room.views[0] = platform::view_make(0, 0, 1920, 1080);
  room.instances.push_back(platform::RoomInstance{obj, 0, 0, 0, nullptr});
  return platform::register_room(std::move(room));
}

}  // namespace game
