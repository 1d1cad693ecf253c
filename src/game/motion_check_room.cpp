/*
 * Sets up a room that shows the engine's motion effects together: deformation, shaders, animation
 * and perspective, on two scenes. The one object builds it all in a single script event, which its
 * step offers to the engine each time between setting and resetting the event target. Draw then
 * leaves the rendering to the engine. Each handler opens a SelfScope before its engine calls,
 * since these name no instance.
 */
#include "game/motion_check_room.hpp"

#include "engine/core/config.hpp"
#include "engine/core/draw_call.hpp"
#include "engine/core/lookups.hpp"
#include "engine/core/object.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/sequencer.hpp"
#include "engine/motion/animation.hpp"
#include "engine/motion/deformation.hpp"
#include "engine/motion/scaling.hpp"
#include "engine/motion/shader.hpp"
#include "engine/stage/perspective.hpp"
#include "engine/stage/scene.hpp"
#include "platform/gfx/shaders.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/runtime.hpp"

namespace game {
namespace {

using namespace orvik;

int sprite(const char* name) {
  return platform::gfx::sprite_find(name);
}
double shader(const char* name) {
  return platform::gfx::shader_find(name);
}

struct ObjCheckMotion : platform::Instance {
  void create() override {
    SelfScope scope(this);
    orvik_object_init();
    orvik_set_scale(0);
  }
  void step() override {
    SelfScope scope(this);
    orvik_event_set_target();
    if (orvik_event()) {
      // Both scenes are created before any effect starts, as the calls below address them by the
      // names "bg" and "spot".
      orvik_scene_create("bg", sprite("spr_bg_stairwell"), 960, 540, 10, 0, 0, -4, 0);
      orvik_scene_create_ext("spot", sprite("spr_scene_overlay_spot"), orig_center, orig_center, 960, 540, 0,
                             0, 0, 1, -4, 0, 0);
      orvik_scene_deform_start("bg", def_wave, 1.5, 1, 0);
      orvik_scene_shader_start("bg", shader("sh_wave"), 0);
      orvik_scene_shader_start("spot", shader("sh_tint"), 0);
      // The tint's three channels are set one by one, on the scene whose shader was started just
      // above; 1.0, 0.45 and 0.2 give a warm orange.
      orvik_set_shader_float("spot", orvik_type_scene, "tint_r", 1.0);
      orvik_set_shader_float("spot", orvik_type_scene, "tint_g", 0.45);
      orvik_set_shader_float("spot", orvik_type_scene, "tint_b", 0.2);
      orvik_scene_anim_start("spot", anim_bob, 2, 1, 0);
      // The perspective calls name no scene, unlike those above: they act on the stage as a whole.
      orvik_perspective_modify_direct(-40, 0, 60, 0, 1.3, 8, 1);
      orvik_perspective_shader_start(shader("sh_stage"), 0);
    }
    orvik_event_reset_target();
  }
  void draw() override {
    SelfScope scope(this);
    // Draws at a fixed 0, 0, which matches the corner of the view defined below; moving that view
    // would need its position passed here.
    orvik_object_draw(0, 0);
  }
};

}  // namespace

int register_motion_check_room() {
  int obj = platform::register_object<ObjCheckMotion>("obj_check_motion");
  platform::RoomDef room = platform::room_make("rm_check_motion", 1920, 1080);
  room.views_enabled = true;
  room.views[0] = platform::view_make(0, 0, 1920, 1080);
  room.instances.push_back(platform::RoomInstance{obj, 0, 0, 0, nullptr});
  // The room is moved into the registry, so it must be complete by now and not be used afterwards.
  return platform::register_room(std::move(room));
}

}  // namespace game
