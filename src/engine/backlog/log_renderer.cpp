// The backlog pass: the entries as a column, the newest at the bottom, with the item
// numbering that selection uses, the scroll rule that brings the selected item into view,
// culling of records off screen, the dimming of records that are not selected, the replay
// icons and the dividers.
#include <algorithm>
#include <cmath>

#include "engine/backlog/backlog.hpp"
#include "engine/backlog/log_object.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/utilities.hpp"
#include "platform/gfx/draw.hpp"
#include "platform/gfx/fonts.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/gfx/surfaces.hpp"
#include "platform/input.hpp"

namespace orvik {
namespace {

namespace gfx = platform::gfx;
namespace bl = col::backlog;
namespace lt = col::backlog_text;
using platform::grid_get;
using platform::grid_set;
using platform::Handle;
using platform::Value;

double num(Handle t, int c, int r) {
  return grid_get(t, c, r).number();
}

// A non-finite cell becomes -1, which the callers handle as no resource.
int handle_at(Handle t, int c, int r) {
  double v = num(t, c, r);
  return std::isfinite(v) ? static_cast<int>(v) : -1;
}

// A missing sprite or a non-finite value becomes -1, so the later code only needs to test the
// sign.
int as_sprite(double v) {
  return std::isfinite(v) && gfx::sprite_exists(static_cast<int>(v)) ? static_cast<int>(v) : -1;
}

// The state of one draw. The column is built upwards: f.log_yoffset goes down by each record's
// height and each gap, and bottom() turns it into the GUI position where the next item ends.
struct Pass {
  LogObjectState* s;
  LogFrame f;
  double spacing, width, font, colour;
  double dh = 0, dw = 0;
  int divider = -1, icon = -1, icon_active = -1;
  bool legacy = false;

  // With a GUI height of 720, no scroll and an offset of -10, the next item ends at 710. A larger
  // log_ycurrent moves the column up.
  double bottom() const { return f.gui_height - s->log_ycurrent + f.log_yoffset; }
  bool touch() const { return s->log_touch_active == 1; }

  // With a gap of 10, an item of height 150 ending at 100 has its top 60 too high, so log_y falls
  // by 60. Only log_y changes; positions use log_ycurrent, so the current pass keeps its layout.
  void scroll(double b, double h) {
    double gap = spacing + dh;
    if (b - h - gap < 0) s->log_y += b - h - gap;
    if (b + gap > f.gui_height) s->log_y += b + gap - f.gui_height;
  }

  void free_image(Handle records, int r) {
    int surf = handle_at(records, col::surf, r);
    if (surf >= 0) gfx::surface_free(surf);
    // With -1 stored, sys_log_init makes the image again when the record returns to the screen.
    // The height stays in its own column, so the column's length is unaffected.
    grid_set(records, col::surf, r, -1);
  }

  void draw_record(Handle records, int r, double b, double h, bool selected) {
    double k = 15 * s->time_frame;
    double a = num(records, col::alpha, r);
    // The alpha moves part of the way to its target on each draw. With a time_frame of 0.02, k is
    // 0.3, and a record at 0.5 that becomes selected goes to 0.65. In touch mode every drawn
    // record heads for full opacity.
    a += ((selected || touch() ? 1.0 : 0.5) - a) * k;
    grid_set(records, col::alpha, r, a);
    double x = (f.gui_width - width) * 0.5;
    if (!legacy) {
      int surf = handle_at(records, col::surf, r);
      if (surf >= 0 && gfx::surface_exists(surf))
        gfx::draw_surface_ext(surf, x, b - h, 1, 1, 0, gfx::c_white, a);
      gfx::draw_set_alpha(ov_log_alpha);
      return;
    }
    if (!(b > 0 && b - h < f.gui_height)) return;
    int fnt = font == -2 ? handle_at(records, lt::font, r) : static_cast<int>(font);
    int c[4];
    for (int q = 0; q < 4; ++q)
      c[q] = static_cast<int>(colour == -2 ? num(records, col::col1 + q, r) : colour);
    Value plain = grid_get(records, lt::text_wrapped, r);
    gfx::draw_set_font(fnt);
    gfx::draw_text_ext_colour(x, b - h, plain.is_text() ? plain.text() : "",
                              gfx::string_height_font(fnt, "W") * num(records, lt::lineheight, r), width,
                              c[0], c[1], c[2], c[3], a);
    gfx::draw_set_font(gfx::font_find("fnt_default"));
  }

  // Runs after the entry's records have moved the offset, so bottom() is now the entry's upper
  // edge. The icon stands there, left of the text column, for entries with clips only.
  void replay_icon(int entry) {
    if (icon < 0) return;
    double t = bottom();
    Value clips = grid_get(ds_log, bl::log_clips, entry);
    if (!(t + gfx::sprite_get_height(icon) > 0 && t < f.gui_height && clips.is_text() &&
          !clips.text().empty()))
      return;
    bool playing =
        platform::grid_exists(ds_log_queue) && num(ds_log_queue, col::replay::replay_row, 0) == entry;
    int sprite = playing && icon_active >= 0 ? icon_active : icon;
    double x = (f.gui_width - width) * 0.5 - gfx::sprite_get_width(icon), y = t;
    gfx::draw_sprite_ext(sprite, sprite_get_index(sprite), x, y, 1, 1, 0, gfx::c_white, ov_log_alpha);
    gfx::BBox box = gfx::sprite_get_bbox(sprite);
    // The sprite is placed by its origin, so the origin is subtracted to get the box on screen.
    double left = x - gfx::sprite_get_xoffset(sprite) + box.left;
    double top = y - gfx::sprite_get_yoffset(sprite) + box.top;
    if (mouse_check_region_gui(left, top, box.right - box.left, box.bottom - box.top) != 1) return;
    s->mouse_hover = 1;
    if (!legacy) {
      // A second, additive draw brightens the hovered icon; the blend state is restored for what
      // is drawn next.
      gfx::BlendState blend = gfx::draw_get_blend_mode();
      gfx::draw_set_blend_mode(gfx::BlendMode::Add);
      gfx::draw_sprite_ext(sprite, sprite_get_index(sprite), x, y, 1, 1, 0, gfx::c_white, ov_log_alpha);
      gfx::draw_set_blend_state(blend);
    }
    if (platform::mouse_check_button_released(platform::mb_left)) {
      // The entry and the frame values of this pass are stored before the call, because playback
      // starts in the middle of the pass and those values would otherwise be from before it.
      s->log_event = entry;
      log_frame_store(f);
      orvik_do_log_play();
    }
  }

  void gap() {
    // The divider sits in the middle of its gap. With a spacing of 20 and a height of 4 the gap is
    // 24, and the divider covers 10 to 14 of it.
    if (dh > 0) {
      f.log_yoffset -= spacing + dh;
      double t = bottom();
      if (t + spacing + dh > 0 && t < f.gui_height)
        gfx::draw_sprite_stretched_ext(divider, sprite_get_index(divider), f.gui_width * 0.5 - dw * 0.5,
                                       t + spacing * 0.5, dw, dh, gfx::c_white, ov_log_alpha);
    } else {
      f.log_yoffset -= spacing;
    }
  }

  void run(int background) {
    // The newest entry starts one gap above the GUI's lower edge.
    f.log_yoffset = -(spacing + dh);
    // Items are numbered from 0 at the newest record upwards.
    int counter = -1;
    if (ov_log_alpha < 1) gfx::draw_set_alpha(ov_log_alpha);
    if (background >= 0)
      gfx::draw_sprite_stretched_ext(background, sprite_get_index(background), -1, -1, f.gui_width + 1,
                                     f.gui_height + 1, gfx::c_white, ov_log_alpha);
    if (!platform::grid_exists(ds_log)) return;
    for (int e = platform::grid_height(ds_log) - 1; e >= 0; --e) {
      Handle records = handle_at(ds_log, bl::log_text_grid, e);
      int count = records > 0 && platform::grid_exists(records) ? platform::grid_height(records) : 0;
      // An entry without records still takes one number and can be selected, with a height of 0.
      if (count == 0) {
        ++counter;
        if (counter == s->log_current) {
          s->log_event = e;
          if (!touch()) scroll(bottom(), 0);
        }
      }
      for (int r = count - 1; r >= 0; --r) {
        double b = bottom();
        double h = num(records, col::height, r);
        // Numbers are given before culling, so a record keeps its number wherever the view is
        // scrolled.
        ++counter;
        bool selected = counter == s->log_current;
        // The scroll rule must also come before culling: a selected record off screen has to be
        // able to bring itself into view.
        if (selected) {
          s->log_event = e;
          if (!touch()) scroll(b, h);
        }
        // A culled record frees its image but still moves the offset by its stored height, so
        // those above it stay in place.
        if (b < 0 || b - h > f.gui_height) {
          free_image(records, r);
          f.log_yoffset -= h;
          continue;
        }
        // Each visible record overwrites log_current in turn, so after a touch pass it holds the
        // topmost one on screen.
        if (touch()) {
          s->log_current = counter;
          selected = true;
        }
        if (sys_log_init(records, r, width, font) >= 0) {
          // The image is painted at full alpha so that the view's opacity is not baked into it and
          // applied twice.
          gfx::draw_set_alpha(1);
          sys_log_perform(records, r, font, colour);
          gfx::draw_set_alpha(ov_log_alpha);
        } else if (legacy) {
          sys_log_perform(records, r, font, colour);
        }
        // A record laid out just now has its height from this frame on.
        h = num(records, col::height, r);
        draw_record(records, r, b, h, selected);
        f.log_yoffset -= h;
      }
      replay_icon(e);
      gap();
    }
    // This is the highest item number, not the number of items: five items give 4, and an empty
    // log gives -1.
    if (s->log_count == 0) s->log_count = counter;
  }
};

void draw_log(double background, double divider, double icon, double icon_active, double spacing,
              double width, double font, double colour, bool legacy) {
  LogObjectState* s = log_self();
  if (!s || ov_log_alpha <= 0) return;
  // The GUI size comes from the stored frame; the old layout offset is replaced at the start of
  // run.
  Pass p{s, log_frame(), spacing, width, font, colour};
  p.legacy = legacy;
  p.divider = as_sprite(divider);
  p.icon = as_sprite(icon);
  p.icon_active = as_sprite(icon_active);
  if (p.divider >= 0) {
    p.dh = gfx::sprite_get_height(p.divider);
    // A divider wider than the GUI is narrowed to it; a smaller one keeps its width.
    p.dw = std::min<double>(gfx::sprite_get_width(p.divider), p.f.gui_width);
  }
  p.run(as_sprite(background));
  // Stored after the pass, so the readable layout offset is the one left by the last, oldest
  // entry.
  log_frame_store(p.f);
}

}  // namespace

void sys_layer_draw_log(double background, double divider, double replay_icon, double replay_active_icon,
                        double spacing, double width, double font, double colour) {
  draw_log(background, divider, replay_icon, replay_active_icon, spacing, width, font, colour, false);
}

// Records are drawn directly as plain text, and a hovered replay icon gets no brightening.
void sys_layer_draw_log_legacy(double background, double divider, double replay_icon,
                               double replay_active_icon, double spacing, double width, double font,
                               double colour) {
  draw_log(background, divider, replay_icon, replay_active_icon, spacing, width, font, colour, true);
}

}  // namespace orvik
