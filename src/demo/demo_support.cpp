/*
 * Builds the room a demonstration runs in and the two buttons that end one; callers supply the
 * objects, ids and font.
 */
#include "demo/demo_support.hpp"

#include <utility>

#include "asset_ids.hpp"
#include "engine/orvik.hpp"
#include "platform/runtime.hpp"

namespace demo {

int register_demo_room(const char* name, int width, int height, int log_object, int story_object) {
  platform::RoomDef room = platform::room_make(name, width, height);
  room.views_enabled = true;
  room.views[0] = platform::view_make(0, 0, width, height);
  room.instances.push_back(platform::RoomInstance{log_object, 0, 0, 0, nullptr});
  room.instances.push_back(platform::RoomInstance{story_object, 0, 0, 0, nullptr});
  return platform::register_room(std::move(room));
}

void create_end_buttons(const EndButtons& b, double W, double H) {
  using namespace assets::sprites;
  // The restart sprite's width sets both offsets, so the anchors stay symmetric even if the close
  // sprite is wider: with W 3840 and a width of 400 they are 1520 and 2320.
  double w = platform::gfx::sprite_get_width(spr_btn_restart);
  orvik::orvik_button_create(b.restart_id, "", spr_btn_restart, spr_btn_restart_hover, spr_btn_restart_select,
                             W / 2 - w, H / 2, -1, b.font, c_white, orvik::trans_fade, 0.25, 4);
  orvik::orvik_button_create(b.close_id, "", spr_btn_close, spr_btn_close_hover, spr_btn_close_select,
                             W / 2 + w, H / 2, -1, b.font, c_white, orvik::trans_fade, 0.25, 4);
}

}  // namespace demo
