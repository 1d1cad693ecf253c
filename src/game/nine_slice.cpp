/*
 * Draws one sprite as a frame filling the rectangle from (x1, y1) to (x2, y2): four corners, then
 * four edges and the centre. An unknown sprite draws nothing.
 */
#include "game/nine_slice.hpp"

#include "platform/gfx/draw.hpp"
#include "platform/gfx/sprites.hpp"

namespace game {

void OskelSlice(int sprite, double x1, double y1, double x2, double y2) {
  namespace gfx = platform::gfx;
  if (!gfx::sprite_exists(sprite)) return;
  // The tile size comes from the width alone, so a sprite 48 wide is cut at 16 and 32 both ways.
  double s = gfx::sprite_get_width(sprite) / 3.0;
  double w = x2 - x1, h = y2 - y1;
  gfx::draw_sprite_part(sprite, 0, 0, 0, s, s, x1, y1);
  gfx::draw_sprite_part(sprite, 0, 2 * s, 0, s, s, x1 + w - s, y1);
  gfx::draw_sprite_part(sprite, 0, 0, 2 * s, s, s, x1, y1 + h - s);
  gfx::draw_sprite_part(sprite, 0, 2 * s, 2 * s, s, s, x1 + w - s, y1 + h - s);
  const int white = 0xFFFFFF;
  // The source is one pixel high, so the scale equals the length in pixels: 100 high with s = 16
  // gives 68.
  gfx::draw_sprite_part_ext(sprite, 0, 0, s, s, 1, x1, y1 + s, 1, h - 2 * s, white, 1);
  gfx::draw_sprite_part_ext(sprite, 0, 2 * s, s, s, 1, x1 + w - s, y1 + s, 1, h - 2 * s, white, 1);
  gfx::draw_sprite_part_ext(sprite, 0, s, 0, 1, s, x1 + s, y1, w - 2 * s, 1, white, 1);
  gfx::draw_sprite_part_ext(sprite, 0, s, 2 * s, 1, s, x1 + s, y1 + h - s, w - 2 * s, 1, white, 1);
  gfx::draw_sprite_part_ext(sprite, 0, s, s, 1, 1, x1 + s, y1 + s, w - 2 * s, h - 2 * s, white, 1);
}

}  // namespace game
