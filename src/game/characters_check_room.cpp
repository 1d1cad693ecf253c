/*
 * Stages two characters, a hat and an emote over a background, then holds that picture. The step
 * handler runs an event sequence whose first event creates everything and whose second is a very
 * long pause; draw then paints the object relative to the current view. Creation goes through the
 * sequencer, so it happens as an event and not again on every step.
 */
#include "game/characters_check_room.hpp"

#include "engine/characters/attachment.hpp"
#include "engine/characters/character.hpp"
#include "engine/characters/emote.hpp"
#include "engine/core/config.hpp"
#include "engine/core/draw_call.hpp"
#include "engine/core/lookups.hpp"
#include "engine/core/object.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/sequencer.hpp"
#include "engine/motion/easing.hpp"
#include "engine/motion/scaling.hpp"
#include "engine/motion/transitions.hpp"
#include "engine/stage/scene.hpp"
#include "engine/text/speaking.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/runtime.hpp"

namespace game {
namespace {

using namespace orvik;

int sprite(const char* name) {
  return platform::gfx::sprite_find(name);
}

struct ObjCheckCharacters : platform::Instance {
  void create() override {
    SelfScope scope(this);
    // Prepares the object's engine state before the scale is set and before step or draw use it.
    orvik_object_init();
    orvik_set_scale(0);
  }
  void step() override {
    SelfScope scope(this);
    // The typewriter would do this while the robot's line types.
    sys_anim_speech("robot", 1, orvik_type_text, 1);
    // Opens the stretch in which the events belong to this object; orvik_event_reset_target closes
    // it, so the orvik_event calls must stay between the two.
    orvik_event_set_target();
    if (orvik_event()) {
      orvik_scene_create("bg", sprite("spr_bg_family_room"), 960, 540, 10, 0, 0, trans_fade, 0.3);
      orvik_char_create("father", sprite("spr_father_body"), sprite("spr_father_face_neutral"), -4, 180, 170,
                        -2, 0, 0, 0, trans_slide_right, 0.5, ease_quad_out);
      // The hat names "father" as its owner, so the father is created before it.
      orvik_attach_create("father", "hat", sprite("spr_hat"), 0, 0, -1, -4, 0);
      orvik_char_create_ext("robot", sprite("spr_robot_body"), sprite("spr_robot_idle"),
                            sprite("spr_robot_talk"), 0, orig_end, 1060, 1070, -2, 222, 100, 0, 0, 3,
                            trans_fade, 0.5, 0);
      orvik_emote_create("surprise", sprite("spr_emote_surprise"), 1280, 110, -10, 1);
    }
    // The pause is long enough that the sequence in practice stays here and the scene remains up.
    if (orvik_event()) orvik_event_pause(1e9);
    orvik_event_reset_target();
  }
  void draw() override {
    SelfScope scope(this);
    platform::View v = platform::view_get(0);
    orvik_object_draw(v.x, v.y);
  }
};

}  // namespace

int register_characters_check_room() {
  int obj = platform::register_object<ObjCheckCharacters>("obj_check_characters");
  platform::RoomDef room = platform::room_make("rm_check_characters", 1920, 1080);
  room.views_enabled = true;
  // View 0 covers the whole room from its origin, and draw reads this same view for its offset.
  room.views[0] = platform::view_make(0, 0, 1920, 1080);
  room.instances.push_back(platform::RoomInstance{obj, 0, 0, 0, nullptr});
  return platform::register_room(std::move(room));
}

}  // namespace game
