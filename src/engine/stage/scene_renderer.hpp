#pragma once
// The scene layers (background 0, foreground 1) and the drawing model every visual row
// follows: transition values, frame advance, animation, deformation and shader steps,
// placement, the drawn geometry written into columns 39 to 45, then drawing.
//
// sys_layer_draw_scene draws at render levels 0 and 1, from the row's baked image (the
// visible part of the current frame on a surface of the full sprite size); a tiled scene
// is one turned quad covering the view with texture repeat at level 0, and the platform's
// plain tiling at level 1. sys_layer_draw_scene_legacy draws the sprite itself (level 2).
#include "platform/containers.hpp"

namespace orvik {

void sys_layer_draw_scene(double foreground);
void sys_layer_draw_scene_legacy(double foreground);

// ---- placement (shared with the character and emote layers) ----
struct Vec2 {
  double x = 0, y = 0;
};
// R(a): a vector turned by a degrees counter-clockwise on screen (y downward).
Vec2 rotate_vec(Vec2 v, double degrees);

// What one layer of the perspective contributes.
struct LayerPlacement {
  Vec2 view;                      // V: the draw offset
  Vec2 centre;                    // M: per_width, per_height
  Vec2 camera;                    // P: per_x, per_y
  Vec2 offset;                    // O: per_xoffset, per_yoffset
  double rot = 0;                 // per_rot
  double strength = 1, zoom = 1;  // the layer's S and Z
};
// A row's pose before the perspective: position with its transition offset, depth,
// scales without the zoom (user x transition x scaling mode x animation), rotation with the
// transition's, the animation's rotation and offset, origin, and the drawn part's corner.
struct RowPose {
  Vec2 pos;
  double z = 0;
  double xscale = 1, yscale = 1;
  double rot = 0, anim_rot = 0;
  Vec2 anim;
  Vec2 origin;
  Vec2 part;  // L, T
};
struct Placed {
  Vec2 corner;  // E: where the whole image's top-left corner lands
  Vec2 drawn;   // the drawn part's top-left corner (drawn_x, drawn_y)
  double xscale = 1, yscale = 1, rot = 0;
};
Placed place_in_perspective(const LayerPlacement& layer, const RowPose& pose);
// Without perspective (textboxes): the animation offset added directly.
Placed place_flat(Vec2 view, const RowPose& pose);

// The part of the baked image that a tiled scene draws at render level 0 so that one
// quad at `corner`, turned by the scene's rotation, covers the view of size w x h.
struct RepeatRegion {
  bool drawable = false;  // false for a total scale of 0
  Vec2 corner;            // G
  double left = 0, top = 0, width = 0, height = 0;
};
RepeatRegion repeat_region(Vec2 view, double view_width, double view_height, const Placed& placed);

}  // namespace orvik
