/*
 * Sets up a one-object room whose stage is scripted in step() and drawn in draw(). The script is
 * walked again at every Step, and orvik_event() decides which blocks run. Each handler opens a
 * SelfScope first, as the engine calls work on the current instance.
 */
#include "game/stage_check_room.hpp"

#include "engine/core/config.hpp"
#include "engine/core/draw_call.hpp"
#include "engine/core/object.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/sequencer.hpp"
#include "engine/motion/easing.hpp"
#include "engine/motion/scaling.hpp"
#include "engine/motion/transitions.hpp"
#include "engine/stage/scene.hpp"
#include "engine/stage/textbox.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/runtime.hpp"

namespace game {
namespace {

using namespace orvik;

int sprite(const char* name) {
  // Called inside the event block, so names are looked up when the event runs, not at
  // registration.
  return platform::gfx::sprite_find(name);
}

struct ObjCheckStage : platform::Instance {
  void create() override {
    SelfScope scope(this);
    set_var(hook_screen_darkener, 1);
    orvik_object_init();
    orvik_set_scale(0);
  }
  void step() override {
    SelfScope scope(this);
    // The event calls belong between this and the reset below.
    orvik_event_set_target();
    if (orvik_event()) {
      orvik_scene_create("bg", sprite("spr_bg_stairwell"), 960, 540, 10, 0, 0, trans_fade, 0.5);
      orvik_scene_create_ext("curtain", sprite("spr_scene_curtain"), orig_center, orig_center, 960, 540, 0,
                             scale_fill, 0, 1, trans_zoom_out, 1.5, ease_quad_out);
      // Anchored to the middle of the view's bottom edge, (960, 1080). The wipe takes 2 seconds,
      // hence half way at 60 frames.
      orvik_textbox_create_ext("tb", sprite("spr_textbox_main"), orig_center, orig_end, 960, 1080, 0, scale_x,
                               trans_wipe_up, 2, 0);
    }
    // A second event, after the one that creates "tb", since it finds the box by that name.
    if (orvik_event()) orvik_textbox_modify_style("tb", 16777215, 16777215, 12632256, 12632256, 0.92, 1);
    orvik_event_reset_target();
  }
  void draw() override {
    SelfScope scope(this);
    platform::View v = platform::view_get(0);
    orvik_object_draw(v.x, v.y);
  }
};

}  // namespace

// The object is registered first because the room's instance entry needs its index.
int register_stage_check_room() {
  int obj = platform::register_object<ObjCheckStage>("obj_check_stage");
  platform::RoomDef room = platform::room_make("rm_check_stage", 1920, 1080);
  room.views_enabled = true;
  room.views[0] = platform::view_make(0, 0, 1920, 1080);
  room.instances.push_back(platform::RoomInstance{obj, 0, 0, 0, nullptr});
  return platform::register_room(std::move(room));
}

}  // namespace game
