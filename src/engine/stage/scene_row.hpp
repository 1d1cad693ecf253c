#pragma once
// The steps of drawing one visual row that the scene and textbox renderers share:
// effective values with the transition, frame advance, the bake of a scene's visible part,
// the animation values, the pose before placement, the drawn geometry, and the surfaces a
// row makes for itself.
#include "engine/stage/scene_renderer.hpp"
#include "platform/containers.hpp"

namespace orvik {

// Step 1 and 2: the row with its transition applied, and the frame to draw (as stored
// before this draw's advance).
struct RowFrame {
  int sprite = -1;
  int sprite_w = 0, sprite_h = 0;  // the sprite's full size
  double left = 0, top = 0, part_w = 0, part_h = 0;
  Vec2 pos;                       // x, y plus the transition offset
  double xscale = 1, yscale = 1;  // user scale times the transition factor
  double rot = 0;                 // rotation plus the transition's
  double alpha = 1;               // alpha times the transition factor
  double frame = 0;
};
// Reads the effective values and advances `frame` by the sprite's speed times the
// frame-length factor, unless the engine is paused; a frame past the count wraps once.
RowFrame row_frame_begin(platform::Handle table, int row, double time_offset);
// The same values without the advance.
RowFrame row_frame_peek(platform::Handle table, int row);

// A scene's baked image: made again when missing (the mesh source then goes too), for an
// animated sprite, and while the drawn part's size differs from the row's. Tiled and
// deformed scenes draw from it; the others draw straight from their sprite.
void bake_scene(platform::Handle table, int row, const RowFrame& frame);
// The image a bake holds, drawn into the current target (a sprite-sized one), replacing
// the pixels it covers.
void draw_scene_image(const RowFrame& frame);
// The image drawn that way into the column's surface, made or resized to width x height
// and cleared first; the surface, or -1 when it cannot be made or drawn into.
int bake_into(platform::Handle table, int row, int column, const RowFrame& frame, int width, int height);

struct RowAnimation {
  bool active = false;
  double x = 0, y = 0, xscale = 1, yscale = 1, rot = 0, alpha = 1;
};
// Advances the row's animation (sys_anim_perform) and reads its values while one runs.
RowAnimation row_animation(platform::Handle table, int row);

// The pose the placement works on: scales are user x transition x scaling mode x
// animation, before any zoom.
RowPose row_pose(platform::Handle table, int row, const RowFrame& frame, const RowAnimation& anim);

// Columns 39 to 45: the drawn part, its top-left corner in the room, scales, rotation.
void write_drawn(platform::Handle table, int row, const RowFrame& frame, const Placed& placed);

struct RowColours {
  int c1 = 0xFFFFFF, c2 = 0xFFFFFF, c3 = 0xFFFFFF, c4 = 0xFFFFFF;
};
RowColours row_colours(platform::Handle table, int row);

// The surface held in a column, at w x h: created when it does not exist, resized when it
// has another size. -1 when it cannot be made.
int ensure_surface(platform::Handle table, int row, int column, int width, int height);

// In debug mode with the helpers on: the outline of every mesh cell, drawn into the mesh
// source so that it deforms with the image.
void draw_mesh_overlay(int source);

}  // namespace orvik
