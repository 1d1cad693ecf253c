/*
 * Works out how a row's part is scaled to the display and where its origin lies, and writes both
 * to the table. The scale comes from a mode, the display size and either the measured size of the
 * sprite or surface or an initial size. An origin may be a plain position or a marker for the
 * centre or the end.
 */
#include "engine/motion/scaling.hpp"

#include <algorithm>

#include "engine/core/columns.hpp"
#include "engine/core/script_state.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/gfx/surfaces.hpp"

namespace orvik {

std::optional<ScaleFactors> scale_factors(double mode, double dw, double dh, double iw, double ih, double w,
                                          double h) {
  // A zero size would make the factor infinite and the entity vanish or fill the screen.
  auto ok = [](double size) { return size > 0; };
  const ScaleFactors unit{1, 1};
  if (mode < 1) return unit;
  // The larger factor covers the display: a part of 640 by 480 on 1280 by 720 gets 2, not 1.5, and
  // overflows in height.
  if (mode == scale_fill)
    return ok(w) && ok(h) ? ScaleFactors{std::max(dw / w, dh / h), std::max(dw / w, dh / h)} : unit;
  if (mode == scale_x) return ok(w) ? ScaleFactors{dw / w, dw / w} : unit;
  if (mode == scale_y) return ok(h) ? ScaleFactors{dh / h, dh / h} : unit;
  if (mode == scale_stretch) return ok(w) && ok(h) ? ScaleFactors{dw / w, dh / h} : unit;
  if (mode == scale_stretch_x) return ok(w) ? ScaleFactors{dw / w, 1} : unit;
  if (mode == scale_stretch_y) return ok(h) ? ScaleFactors{1, dh / h} : unit;
  // The relative modes compare the display with the initial size, so the size of the part plays no
  // role.
  if (mode == scale_fill_rel) {
    if (!ok(iw) || !ok(ih)) return unit;
    const double f = std::max(dw / iw, dh / ih);
    return ScaleFactors{f, f};
  }
  if (mode == scale_x_rel) return ok(iw) ? ScaleFactors{dw / iw, dw / iw} : unit;
  if (mode > scale_x_rel) return ok(ih) ? ScaleFactors{dh / ih, dh / ih} : unit;
  // Reached by a mode that fits no case, such as NaN; the caller then leaves the stored scale as
  // it was.
  return std::nullopt;
}

void sys_scale_init(platform::Handle table, int row, double display_width, double display_height,
                    double init_width, double init_height, double mode) {
  double w = 1, h = 1;
  // Texts and labels are measured by their surface, rows of other tables by their sprite.
  const ScriptState* s = self_state();
  if (s && (table == s->ds_text || table == s->ds_label)) {
    const int surf = static_cast<int>(platform::grid_get(table, col::surf, row).integer());
    if (surf > 0 && platform::gfx::surface_exists(surf)) {
      w = platform::gfx::surface_get_width(surf);
      h = platform::gfx::surface_get_height(surf);
    }
  } else {
    const int sprite = static_cast<int>(platform::grid_get(table, col::sprite, row).integer());
    w = platform::gfx::sprite_get_width(sprite);
    h = platform::gfx::sprite_get_height(sprite);
  }
  const auto f = scale_factors(mode, display_width, display_height, init_width, init_height, w, h);
  if (!f) return;
  platform::grid_set(table, col::offset_xscale, row, f->x);
  platform::grid_set(table, col::offset_yscale, row, f->y);
}

double orig_value(double orig, double size) {
  if (orig == orig_center) return size / 2;
  if (orig == orig_end) return size;
  return orig;
}

// Width and height must be in the row already: with a width of 200, a centred origin becomes 100.
void sys_orig_init(platform::Handle table, int row, double xorig, double yorig) {
  const double w = platform::grid_get(table, col::width, row).number();
  const double h = platform::grid_get(table, col::height, row).number();
  platform::grid_set(table, col::xorig, row, orig_value(xorig, w));
  platform::grid_set(table, col::yorig, row, orig_value(yorig, h));
}

}  // namespace orvik
