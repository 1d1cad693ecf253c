/*
 * Exercises the platform layer directly: shapes, a sprite, a surface, a textured mesh, text,
 * keyboard and mouse. The draw handler paints back to front, from the background and grid through
 * the moving showcase to the marker, and draw_gui adds the help text and a cursor ring on top. Key
 * and mouse handlers only change the marker or the window, and the next draw shows the outcome.
 * Motion comes from the game clock, so it does not depend on the frame rate.
 */
#include "game/check_room.hpp"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/device.hpp"
#include "platform/gfx/draw.hpp"
#include "platform/gfx/fonts.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/gfx/surfaces.hpp"
#include "platform/runtime.hpp"
#include "platform/system.hpp"

namespace game {
namespace {

using namespace platform;

// A sprite for the check room: the protagonist's body when the assets have it, else a
// small made one.
int check_sprite() {
  int s = gfx::sprite_find("spr_bug");
  if (s >= 0) return s;
  // The made sprite is stored under this name, so the drawing code can call here every frame and
  // the pixels are built only once.
  s = gfx::sprite_find("__check_ball");
  if (s >= 0) return s;
  std::vector<std::uint8_t> px(96 * 96 * 4);
  for (int p = 0; p < 96 * 96; ++p) {
    // Coordinates run from -48 to 47 around the centre: p = 0 is (-48, -48) and p = 4656 is (0,
    // 0).
    int x = p % 96 - 48, y = p / 96 - 48;
    std::uint8_t* d = &px[static_cast<std::size_t>(p) * 4];
    d[0] = 250;
    // Over that range green runs from 44 to 234 and blue from 12 to 107, so neither cast wraps.
    d[1] = static_cast<std::uint8_t>(140 + y * 2);
    d[2] = static_cast<std::uint8_t>(60 + x);
    // Opaque inside a radius of 46 and clear outside, which leaves the disc a thin empty margin.
    d[3] = x * x + y * y < 46 * 46 ? 255 : 0;
  }
  return gfx::sprite_add_from_pixels(px.data(), 96, 96, 1, 48, 48, "__check_ball");
}

struct ObjCheck : Instance {
  double marker_x = 0, marker_y = 0;
  int presses = 0;
  int panel = -1;  // a surface, made again when lost

  void create() override {
    marker_x = room_width() / 2.0;
    marker_y = room_height() / 2.0;
  }
  void destroy() override { gfx::surface_free(panel); }

  // Repaints the whole panel on each call, so a surface that was lost and made again is never
  // shown blank. The target must be reset at the end, or the drawing that follows would land on
  // the panel instead of the screen.
  void paint_panel() {
    if (!gfx::surface_exists(panel)) panel = gfx::surface_create(320, 200);
    gfx::surface_set_target(panel);
    gfx::draw_clear_alpha(gfx::c_white, 1);
    gfx::draw_set_colour(gfx::c_black);
    gfx::draw_circle(160, 100, 70, true);
    gfx::draw_rectangle(10, 10, 309, 189, true);
    gfx::draw_set_font(-1);
    gfx::draw_text(20, 16, "surface");
    gfx::surface_reset_target();
  }

  // A sprite, a surface with four corner colours, the surface through a waving triangle
  // mesh, and a line of Turkish text.
  void draw_showcase(int w, int h, double t) {
    gfx::draw_sprite_ext(check_sprite(), 0, w * 0.1, h * 0.3, 1.5, 1.5, std::sin(t) * 15, gfx::c_white, 1);
    // Must come before both uses of the panel below, since it may replace the handle.
    paint_panel();
    gfx::draw_surface_general(panel, 0, 0, 320, 200, w * 0.2, h * 0.18, 1, 1, 0, gfx::c_red, gfx::c_green,
                              gfx::c_blue, gfx::c_yellow, 1);
    std::vector<gfx::Vertex> mesh;
    constexpr int columns = 16;
    // Gives the mesh vertex at column c on the top (r = 0) or bottom (r = 1) edge. At c = 8, u is
    // 0.5 and x lies 210 to the right of the mesh's left side. The wave depends on u and time but
    // not on r, so both edges move together and the height stays 200.
    auto point = [&](int c, int r) {
      double u = static_cast<double>(c) / columns;
      double x = w * 0.42 + u * 420, y = h * 0.18 + r * 200 + std::sin(u * 6.283 + t * 2) * 24;
      return gfx::Vertex{static_cast<float>(x),
                         static_cast<float>(y),
                         static_cast<float>(u),
                         static_cast<float>(r),
                         gfx::merge_colour(gfx::c_white, gfx::make_colour_rgb(120, 200, 255), u),
                         1};
    };
    // Each strip is two triangles, 96 vertices in all. Neighbouring strips compute their common
    // edge from the same column number, so no gap opens between them.
    for (int c = 0; c < columns; ++c) {
      gfx::Vertex tl = point(c, 0), tr = point(c + 1, 0), bl = point(c, 1), br = point(c + 1, 1);
      mesh.insert(mesh.end(), {tl, tr, bl, bl, tr, br});
    }
    gfx::draw_primitive_surface(gfx::Primitive::TriangleList, mesh, panel);
    const char* turkish = "Çağrı, ışık, gölge; İstanbul’da ‘şiir’ ve ÜÖ";
    int font = gfx::font_find("fnt_story_serif");
    gfx::draw_set_colour(gfx::c_white);
    if (font >= 0) {
      gfx::draw_set_font(font);
      gfx::draw_text(w * 0.1, h * 0.4, turkish);
    } else {
      gfx::draw_set_font(-1);  // the built-in face is small: enlarge it
      gfx::draw_text_transformed(w * 0.1, h * 0.4, turkish, 2.5, 2.5, 0);
    }
    // Font choice is shared drawing state, so it is put back for whatever draws text next.
    gfx::draw_set_font(-1);
  }
  // Handles one key per call, so two held arrows add up to a diagonal. The marker is not kept
  // inside the room.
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
    // Room coordinates, as the marker is drawn in the room; draw_gui uses the GUI pair for its
    // ring.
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
    // The limit is inclusive so the far edge gets a line too: a width of 1920 gives 17 lines.
    for (int gx = 0; gx <= w; gx += 120) gfx::draw_line(gx, 0, gx, h);
    for (int gy = 0; gy <= h; gy += 120) gfx::draw_line(0, gy, w, gy);
    gfx::draw_set_alpha(1);
    // A wheel turning once every four seconds of game time.
    double t = static_cast<double>(current_time_us()) / 1e6;
    double cx = w * 0.8, cy = h * 0.3, r = h * 0.12;
    gfx::draw_circle_colour(cx, cy, r, gfx::c_yellow, gfx::make_colour_rgb(200, 80, 20), false);
    double a = t * 3.14159265358979323846 / 2;
    gfx::draw_set_colour(gfx::c_black);
    // Subtracting the sine makes the spoke turn anticlockwise, since y grows downwards: after one
    // second the angle is a quarter turn and it points straight up.
    gfx::draw_line_width(cx, cy, cx + std::cos(a) * r, cy - std::sin(a) * r, 4);
    gfx::draw_set_colour(gfx::make_colour_rgb(80, 220, 120));
    gfx::draw_triangle(w * 0.1, h * 0.85, w * 0.2, h * 0.6, w * 0.3, h * 0.85, false);
    draw_showcase(w, h, t);
    // The marker.
    gfx::draw_set_colour(gfx::c_red);
    gfx::draw_rectangle(marker_x - 20, marker_y - 20, marker_x + 20, marker_y + 20, false);
    gfx::draw_set_colour(gfx::c_white);
    gfx::draw_rectangle(marker_x - 20, marker_y - 20, marker_x + 20, marker_y + 20, true);
  }
  void draw_gui() override {
    // Alignment, font and colour persist between draws, so they are set here rather than assumed.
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
