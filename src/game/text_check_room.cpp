/*
 * Holds one fixed screen on display: the room's single object runs a two-event script in its Step
 * pass, where the first event builds the backdrop, textbox, text and label and the second only
 * waits. Create prepares the object for the engine, and Draw lets the engine paint what the script
 * set up. Each handler opens a SelfScope first, because the engine calls take no instance
 * argument.
 */
#include "game/text_check_room.hpp"

#include "engine/core/config.hpp"
#include "engine/core/draw_call.hpp"
#include "engine/core/object.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/sequencer.hpp"
#include "engine/motion/transitions.hpp"
#include "engine/stage/scene.hpp"
#include "engine/stage/textbox.hpp"
#include "engine/text/label_actions.hpp"
#include "engine/text/label_modify.hpp"
#include "engine/text/text_actions.hpp"
#include "engine/text/text_modify.hpp"
#include "engine/text/text_settings.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/runtime.hpp"

namespace game {
namespace {

using namespace orvik;

int sprite(const char* name) {
  return platform::gfx::sprite_find(name);
}

constexpr const char* line =
    "Ada||The rain had not stopped for three days, and [color=#40B0FF]the lamps of the old stairwell[/color] "
    "flickered above the landing.\n[link=ev_other, ev_user0]Ask her about the letter[/link], or wait for the "
    "night to pass and for the water to find its way down the walls.";

struct ObjCheckText : platform::Instance {
  void create() override {
    SelfScope scope(this);
    orvik_object_init();
    orvik_set_scale(0);
  }
  void step() override {
    SelfScope scope(this);
    orvik_event_set_target();
    if (orvik_event()) {
      orvik_set_speed(60);
      orvik_scene_create("bg", sprite("spr_bg_stairwell"), 960, 540, 10, 0, 0, -4, 0);
      orvik_textbox_create("tb", sprite("spr_textbox"), 0, 1080, 5, -4, 0);
      orvik_text_create("txt", "", line, 140, 870, 0, 1640, 0, -1, -4, 0);
      orvik_text_modify_style("txt", 16777215, 16777215, 12632256, 12632256, 0, 0, 1, 0);
      orvik_label_create("names", -1, 140, 820, -1, 800, 6, -1, -4, 0);
      orvik_label_modify_style("names", 65535, 65535, 33023, 33023, 0, 0, 1, 0);
    }
    // A pause this long keeps the script on the built screen instead of letting it run past its
    // last event.
    if (orvik_event()) orvik_event_pause(1e9);
    // Runs on every step, outside the event blocks, so each set_target above has its reset.
    orvik_event_reset_target();
  }
  void draw() override {
    SelfScope scope(this);
    platform::View v = platform::view_get(0);
    orvik_object_draw(v.x, v.y);
  }
};

}  // namespace

// The object is registered first because the room's instance entry needs its index. The view
// covers the whole 1920 x 1080 room from 0, 0, so room and view coordinates agree.
int register_text_check_room() {
  int obj = platform::register_object<ObjCheckText>("obj_check_text");
  platform::RoomDef room = platform::room_make("rm_check_text", 1920, 1080);
  room.views_enabled = true;
  room.views[0] = platform::view_make(0, 0, 1920, 1080);
  room.instances.push_back(platform::RoomInstance{obj, 0, 0, 0, nullptr});
  return platform::register_room(std::move(room));
}

}  // namespace game
