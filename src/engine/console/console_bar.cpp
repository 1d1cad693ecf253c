// The console bar: a strip along the bottom of the display showing "> ", the line (or the
// reply, or the prompt) and a caret. Its picture lives in `cmd_surf` and is drawn again only
// when the console marked it; every other frame just draws the cached surface.
#include <algorithm>
#include <cmath>

#include "engine/console/console.hpp"
#include "engine/core/script_state.hpp"
#include "platform/gfx/draw.hpp"
#include "platform/gfx/fonts.hpp"
#include "platform/gfx/surfaces.hpp"

namespace orvik {

namespace {

namespace gfx = platform::gfx;

// The first n characters of a UTF-8 text.
std::string first_chars(const std::string& s, double n) {
  std::size_t i = 0;
  for (double left = n; i < s.size() && left > 0; left -= 1) {
    i += 1;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) i += 1;
  }
  return s.substr(0, i);
}

void redraw(double width, double height, int font, int background_colour, int line_colour) {
  const std::string& shown = !cmd_input_result.empty() ? cmd_input_result
                             : cmd_input.empty()       ? cmd_input_default
                                                       : cmd_input;
  const double s = gfx::font_get_size(font);
  gfx::surface_set_target(cmd_surf);
  gfx::draw_clear_alpha(background_colour, 1);
  gfx::draw_set_colour(line_colour);
  gfx::draw_set_alpha(1);
  // Through the centres of the top pixel row, so that the whole row is lit.
  gfx::draw_line(0, 0.5, width, 0.5);
  gfx::draw_set_font(font);
  cmd_x = gfx::string_width_font(font, "> " + first_chars(shown, cmd_input_index - 1));
  const double left = 1.5 * s + std::min(0.0, width - cmd_x - 5 * s);
  gfx::draw_text(left, 0.25 * height, "> " + shown);
  gfx::draw_text(left + cmd_x, 0.25 * height + 1, "_");
  gfx::surface_reset_target();
  gfx::draw_set_font(gfx::font_find("fnt_default"));
  gfx::draw_set_colour(gfx::c_white);
  cmd_refresh = 0;
}

}  // namespace

void sys_cmd_draw(double x, double y, double width, double height, int font, int background_colour,
                  int line_colour) {
  const ScriptState* st = self_state();
  const double step = 0.1 * (st ? st->time_offset : 1.0);
  const bool closing = cmd_visible != 1 && cmd_alpha > 0;
  const bool opening = cmd_visible == 1 && cmd_alpha < 1;
  if (closing || opening) {
    cmd_alpha += opening ? step : -step;
    cmd_y = height - std::min(height, height * cmd_alpha);
    cmd_alpha = std::clamp(cmd_alpha, 0.0, 1.0);
  }
  if (cmd_alpha <= 0) return;

  const int w = std::max(1, static_cast<int>(std::ceil(width)));
  const int h = std::max(1, static_cast<int>(std::ceil(height)));
  if (cmd_surf < 0 || !gfx::surface_exists(cmd_surf)) {
    cmd_surf = gfx::surface_create(w, h);
    cmd_refresh = 1;
  } else if (gfx::surface_get_width(cmd_surf) != w || gfx::surface_get_height(cmd_surf) != h) {
    gfx::surface_resize(cmd_surf, w, h);
    cmd_refresh = 1;
  }
  if (cmd_surf < 0) return;
  if (cmd_refresh == 1) redraw(width, height, font, background_colour, line_colour);

  gfx::draw_surface_ext(cmd_surf, x, y + cmd_y, 1, 1, 0, gfx::c_white, cmd_alpha);
  gfx::draw_set_alpha(1);
}

}  // namespace orvik
