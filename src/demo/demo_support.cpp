#include "demo/demo_support.hpp"

#include <utility>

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
  double w = platform::gfx::sprite_get_width(b.restart[0]);
  orvik::orvik_button_create(b.restart_id, "", b.restart[0], b.restart[1], b.restart[2], W / 2 - w, H / 2, -1,
                             b.font, c_white, orvik::trans_fade, 0.25, 4);
  orvik::orvik_button_create(b.close_id, "", b.close[0], b.close[1], b.close[2], W / 2 + w, H / 2, -1, b.font,
                             c_white, orvik::trans_fade, 0.25, 4);
}

}  // namespace demo
