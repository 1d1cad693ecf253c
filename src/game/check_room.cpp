#include "game/check_room.hpp"

#include <cmath>
#include <string>

#include "platform/gfx/device.hpp"
#include "platform/gfx/draw.hpp"
#include "platform/gfx/fonts.hpp"
#include "platform/runtime.hpp"
#include "platform/system.hpp"

namespace game {
namespace {

using namespace platform;

struct ObjCheck : Instance {
  double marker_x = 0, marker_y = 0;
  int presses = 0;

  void create() override {
    marker_x = room_width() / 2.0;
    marker_y = room_height() / 2.0;
  }
  void key_held(int key) override {
    constexpr double speed = 6;
    if (key == vk::left) marker_x -= speed;
    if (key == vk::right) marker_x += speed;
    if (key == vk::up) marker_y -= speed;
    if (key == vk::down) marker_y += speed;
  }
  void key_press(int key) override {
    ++presses;
    if (key == vk::escape) request_game_end();
    if (key == vk::letter('F')) gfx::window_set_fullscreen(!gfx::window_fullscreen());
  }
  void global_mouse_pressed(MouseButton b) override {
    if (b != MouseButton::Left) return;
    marker_x = mouse_x();
    marker_y = mouse_y();
  }
  void draw() override {
    int w = room_width(), h = room_height();
    gfx::draw_rectangle_colour(0, 0, w, h, gfx::make_colour_rgb(24, 32, 56), gfx::make_colour_rgb(24, 32, 56),
                               gfx::make_colour_rgb(70, 40, 80), gfx::make_colour_rgb(70, 40, 80), false);
    // A grid every 120 room pixels shows the view's scale.
    gfx::draw_set_alpha(0.25);
    gfx::draw_set_colour(gfx::c_white);
    for (int gx = 0; gx <= w; gx += 120) gfx::draw_line(gx, 0, gx, h);
    for (int gy = 0; gy <= h; gy += 120) gfx::draw_line(0, gy, w, gy);
    gfx::draw_set_alpha(1);
    // A wheel turning once every four seconds of game time.
    double t = static_cast<double>(current_time_us()) / 1e6;
    double cx = w * 0.8, cy = h * 0.3, r = h * 0.12;
    gfx::draw_circle_colour(cx, cy, r, gfx::c_yellow, gfx::make_colour_rgb(200, 80, 20), false);
    double a = t * 3.14159265358979323846 / 2;
    gfx::draw_set_colour(gfx::c_black);
    gfx::draw_line_width(cx, cy, cx + std::cos(a) * r, cy - std::sin(a) * r, 4);
    gfx::draw_set_colour(gfx::make_colour_rgb(80, 220, 120));
    gfx::draw_triangle(w * 0.1, h * 0.85, w * 0.2, h * 0.6, w * 0.3, h * 0.85, false);
    // The marker.
    gfx::draw_set_colour(gfx::c_red);
    gfx::draw_rectangle(marker_x - 20, marker_y - 20, marker_x + 20, marker_y + 20, false);
    gfx::draw_set_colour(gfx::c_white);
    gfx::draw_rectangle(marker_x - 20, marker_y - 20, marker_x + 20, marker_y + 20, true);
  }
  void draw_gui() override {
    gfx::draw_set_halign(gfx::HAlign::Left);
    gfx::draw_set_valign(gfx::VAlign::Top);
    gfx::draw_set_font(-1);
    gfx::draw_set_colour(gfx::c_white);
    std::string lines = "Orvik check room\nframe " + std::to_string(frame_count()) +
                        "\narrows: move   click: place   F: fullscreen   Esc: quit";
    gfx::draw_text(16, 16, lines);
    gfx::draw_set_colour(gfx::c_yellow);
    gfx::draw_circle(mouse_gui_x(), mouse_gui_y(), 6, true);
  }
};

}  // namespace

int register_check_room() {
  int obj = register_object<ObjCheck>("obj_check");
  RoomDef room;
  room.name = "rm_check";
  room.width = 1920;
  room.height = 1080;
  room.instances.push_back(RoomInstance{obj, 0, 0, 0, nullptr});
  return register_room(std::move(room));
}

}  // namespace game
