/*
 * Draws the scene rows of one layer in table order, each through a camera placement and then one
 * of several paths: straight from the sprite, as a repeated surface or through a deformed mesh.
 * draw_layer collects the view and perspective values once, and draw_scene_row turns them with the
 * row's pose into a Placed that its paths share. Drawing also changes the row: it bakes or frees
 * surfaces and sets the shown flag, which a later replace reads to keep the outgoing picture. The
 * order within a row matters, since baking, deformation and shader steps settle which surfaces
 * exist before their handles are read.
 */
#include "engine/stage/scene_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/columns.hpp"
#include "engine/core/draw_call.hpp"
#include "engine/core/entity_action.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/numbers.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/utilities.hpp"
#include "engine/motion/animation.hpp"
#include "engine/motion/deformation.hpp"
#include "engine/motion/shader.hpp"
#include "engine/stage/scene_row.hpp"
#include "platform/gfx/draw.hpp"
#include "platform/gfx/shaders.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/gfx/surfaces.hpp"

namespace orvik {

// Positive angles turn counter-clockwise on a screen whose y runs down: (1, 0) turned by 90 gives
// (0, -1), which points up.
Vec2 rotate_vec(Vec2 v, double degrees) {
  if (degrees == 0) return v;
  double a = degrees * std::numbers::pi / 180;
  double c = std::cos(a), s = std::sin(a);
  return {v.x * c + v.y * s, -v.x * s + v.y * c};
}

// Zoom works about the view's centre. With the centre at 960, a row at 1160 and zoom 2, d.x is 2 *
// (960 - 1160) = -400; subtracting it from the centre puts the row's origin at 1360, so 200 px off
// centre become 400. The offset is weighed by depth through k: at strength 1 and zoom 2, z 0 gives
// 2, z 50 gives 1 and z 100 gives 0.
Placed place_in_perspective(const LayerPlacement& l, const RowPose& p) {
  Placed out;
  double Z = l.zoom;
  Vec2 d{Z * (l.centre.x - p.pos.x), Z * (l.centre.y - p.pos.y)};
  // z 100 does not shift with the offset; a negative z shifts more than z 0.
  double k = l.strength * (Z + p.z * -0.01 * Z);
  Vec2 q = rotate_vec(d, l.rot);
  // The camera is added after the turn, so it moves the picture along the screen's axes whatever
  // the layer's rotation.
  q.x += l.camera.x;
  q.y += l.camera.y;
  out.xscale = p.xscale * Z;
  out.yscale = p.yscale * Z;
  out.rot = l.rot + p.rot + p.anim_rot;
  // The origin is a point of the image, so it takes the full scale and rotation. The animation
  // offset below is a movement within the layer and takes only the layer's zoom and turn.
  Vec2 o = rotate_vec({p.origin.x * out.xscale, p.origin.y * out.yscale}, out.rot);
  Vec2 a = rotate_vec({p.anim.x * Z, p.anim.y * Z}, l.rot);
  out.corner = {l.view.x - o.x - q.x - k * l.offset.x + l.centre.x + a.x,
                l.view.y - o.y - q.y - k * l.offset.y + l.centre.y + a.y};
  // A part cut from the left or top starts further along the image's own turned axes, so the
  // remaining pixels stay where they were.
  Vec2 part = rotate_vec({p.part.x * out.xscale, p.part.y * out.yscale}, out.rot);
  out.drawn = {out.corner.x + part.x, out.corner.y + part.y};
  return out;
}

// The same placement without a camera: no zoom, depth or layer turn, and the animation offset
// stays in screen pixels.
Placed place_flat(Vec2 view, const RowPose& p) {
  Placed out;
  out.xscale = p.xscale;
  out.yscale = p.yscale;
  out.rot = p.rot + p.anim_rot;
  Vec2 o = rotate_vec({p.origin.x * out.xscale, p.origin.y * out.yscale}, out.rot);
  out.corner = {view.x + p.pos.x + p.anim.x - o.x, view.y + p.pos.y + p.anim.y - o.y};
  Vec2 part = rotate_vec({p.part.x * out.xscale, p.part.y * out.yscale}, out.rot);
  out.drawn = {out.corner.x + part.x, out.corner.y + part.y};
  return out;
}

// Finds one source rectangle, in image pixels, that covers the whole view when drawn with texture
// repeat on, so a tiled scene takes a single draw at any rotation.
RepeatRegion repeat_region(Vec2 view, double w, double h, const Placed& placed) {
  RepeatRegion out;
  double sx = placed.xscale, sy = placed.yscale, r = placed.rot;
  // A zero scale would be divided by below and an empty view has no ratio, so the region goes back
  // before drawable is set.
  if (sx == 0 || sy == 0 || w <= 0 || h <= 0) return out;
  double s = 1;
  if (r != 0) {
    // For a 1600 x 800 view at 90 degrees the factor is 0 + 1 * 2 = 2: the short side grows to
    // 1600 and, turned, spans the width.
    double a = r * std::numbers::pi / 180;
    // Just enough for a w x h rectangle turned by r to contain the view.
    s = std::abs(std::cos(a)) + std::abs(std::sin(a)) * std::max(w / h, h / w);
  }
  // The turned rectangle is centred on the view. A mirrored axis runs the region back from
  // the rectangle's far side, so its size stays positive and the corner moves over there.
  double fx = sx < 0 ? -1 : 1, fy = sy < 0 ? -1 : 1;
  Vec2 half = rotate_vec({fx * w / 2 * s, fy * h / 2 * s}, r);
  out.corner = {view.x + (w / 2 - half.x), view.y + (h / 2 - half.y)};
  // Turning the distance back into the image's axes and dividing by the scale gives source pixels.
  // Unturned, with the image corner at 300, the view at 0 and scale 2, left is -150, so the
  // image's first column lands 150 source pixels in, at 300 on screen.
  Vec2 uv = rotate_vec({out.corner.x - placed.corner.x, out.corner.y - placed.corner.y}, -r);
  out.left = uv.x / sx;
  out.top = uv.y / sy;
  // The size is divided by the scale because the draw multiplies it again: 1600 px at scale 2 need
  // 800 source pixels.
  out.width = w * s / std::abs(sx);
  out.height = h * s / std::abs(sy);
  out.drawable = true;
  return out;
}

namespace {

namespace gfx = platform::gfx;
using platform::grid_get;
using platform::grid_set;
using platform::Handle;

double num(Handle t, int c, int r) {
  return grid_get(t, c, r).number();
}

// Draws a surface region through the general surface draw with the row's colours.
void draw_region(int surface, double left, double top, double width, double height, Vec2 at, const Placed& p,
                 const RowColours& c, double alpha) {
  gfx::draw_surface_general(surface, left, top, width, height, at.x, at.y, p.xscale, p.yscale, p.rot, c.c1,
                            c.c2, c.c3, c.c4, alpha);
}

// A picture set aside from its sprite, baked into the fade surface for a draw that needs
// one; from then on the row keeps the surface.
int bake_fade(Handle t, int row, int sprite, double frame) {
  // Clearing the reference makes later frames take the surface, so the baking is not repeated.
  grid_set(t, col::scene::fade_sprite, row, -1);
  RowFrame f;
  f.sprite = sprite;
  // The whole sprite at its own size matches the one case in which a reference is stored instead
  // of a surface.
  f.sprite_w = f.part_w = gfx::sprite_get_width(sprite);
  f.sprite_h = f.part_h = gfx::sprite_get_height(sprite);
  f.frame = frame;
  return bake_into(t, row, col::fade_surf, f, f.sprite_w, f.sprite_h);
}

struct LayerFlags {
  bool legacy;
  double foreground;
};

void draw_scene_row(Handle t, int row, const LayerPlacement& layer, const LayerFlags& flags) {
  ScriptState* s = self_state();
  RowFrame fr = row_frame_begin(t, row, s ? s->time_offset : 1);
  bool legacy = flags.legacy;
  bool tiled = num(t, col::scene::tiled, row) == 1;
  int level = to_index(ov_renderlevel);
  // A mesh is drawn only at render level 0 and outside the legacy path; elsewhere the row is drawn
  // undeformed.
  bool deformed = !legacy && num(t, col::def_script, row) != -1 && level == 0;
  // Tiles and meshes draw from a baked copy of the image; a plain scene needs none, which
  // spares a full-size surface and a copy of the picture whenever one is made.
  bool from_sprite = legacy || (!tiled && !deformed);
  if (from_sprite) {
    // Left from frames in which the row was tiled or deformed; the sprite itself is drawn now.
    if (num(t, col::surf, row) >= 0) entity_free_surface_cell(t, col::surf, row);
    // Tells a later replace that this picture came from the sprite and can be kept without a baked
    // surface.
    grid_set(t, col::scene::shown, row, 1);
  } else {
    grid_set(t, col::scene::shown, row, 0);
    bake_scene(t, row, fr);
  }

  RowAnimation anim = row_animation(t, row);
  int shader = to_index(num(t, col::shader, row));
  if (!legacy) {
    // A return to flat that ends here has freed the mesh's source surface: the row is drawn
    // flat from this frame on, or drawing it would make that surface again for good.
    if (sys_deform_perform(t, row) == 0) deformed = false;
    sys_shader_perform(t, row);
    // The tiled regions reach beyond their source image and rely on repeat to fill the rest.
    gfx::draw_set_texture_repeat(true);
  }

  RowPose pose = row_pose(t, row, fr, anim);
  Placed placed = place_in_perspective(layer, pose);
  write_drawn(t, row, fr, placed);

  RowColours colours = row_colours(t, row);
  double fade_alpha = num(t, col::fade_alpha, row);
  double alpha_in = fr.alpha * anim.alpha * fade_alpha;
  // The outgoing picture loses alpha as fade_alpha rises but never exceeds the row's own. With row
  // alpha 0.5, animation alpha 1 and fade_alpha 0.25, the new picture gets 0.125 and the old one
  // min(0.75, 0.5) = 0.5; at fade_alpha 1 the old one is gone.
  double alpha_out = anim.alpha * std::min(1 - fade_alpha, fr.alpha);
  // The handles are read only now because the steps above may have made or freed the surfaces.
  int surf = to_index(num(t, col::surf, row));
  int fade = to_index(num(t, col::fade_surf, row));
  double fade_sprite = num(t, col::scene::fade_sprite, row);
  // The sprite may have been deleted since it was set aside, so its existence is tested in every
  // draw.
  bool fade_from_sprite = fade_sprite >= 0 && gfx::sprite_exists(static_cast<int>(fade_sprite));
  // Repeating and mesh drawing take a surface, so a reference is baked at the first draw that
  // needs one.
  if (fade_from_sprite && (tiled || deformed)) {
    fade = bake_fade(t, row, static_cast<int>(fade_sprite), num(t, col::scene::fade_frame, row));
    fade_from_sprite = false;
  }
  bool fade_exists = fade_from_sprite || (fade >= 0 && gfx::surface_exists(fade));
  // The picture set aside, over the whole image's corner.
  auto draw_fade_flat = [&] {
    if (fade_from_sprite) {
      int sprite = static_cast<int>(fade_sprite);
      // The repeat state differs between the legacy and the normal path, so it is saved and put
      // back; with repeat on, sampling at the picture's edge could pick up the opposite side.
      bool repeat = gfx::draw_get_texture_repeat();
      gfx::draw_set_texture_repeat(false);
      gfx::draw_sprite_general(sprite, num(t, col::scene::fade_frame, row), 0, 0, gfx::sprite_get_width(sprite),
                               gfx::sprite_get_height(sprite), placed.corner.x, placed.corner.y, placed.xscale,
                               placed.yscale, placed.rot, colours.c1, colours.c2, colours.c3, colours.c4,
                               alpha_out);
      gfx::draw_set_texture_repeat(repeat);
    } else if (fade_exists) {
      draw_region(fade, 0, 0, gfx::surface_get_width(fade), gfx::surface_get_height(fade), placed.corner, placed,
                  colours, alpha_out);
    }
  };
  Vec2 view = layer.view;
  // The smaller a tile, the more repetitions fill the view, so tiles of 4 px or less on either
  // side are left out: 100 px at scale 0.03 is 3.
  bool big_enough = std::abs(fr.part_w * placed.xscale) > 4 && std::abs(fr.part_h * placed.yscale) > 4;

  if (legacy) {
    int sprite = to_index(num(t, col::sprite, row));
    if (!tiled) {
      gfx::draw_sprite_general(sprite, fr.frame, fr.left, fr.top, fr.part_w, fr.part_h, placed.drawn.x,
                               placed.drawn.y, placed.xscale, placed.yscale, placed.rot, colours.c1,
                               colours.c2, colours.c3, colours.c4, alpha_in);
      draw_fade_flat();
    } else if (big_enough) {
      // The platform places a repetition by the sprite's origin; its top-left goes on E.
      gfx::draw_sprite_tiled_ext(sprite, fr.frame,
                                 placed.corner.x + gfx::sprite_get_xoffset(sprite) * placed.xscale,
                                 placed.corner.y + gfx::sprite_get_yoffset(sprite) * placed.yscale,
                                 placed.xscale, placed.yscale, colours.c1, alpha_in);
      // The tiled draws take a single colour and no angle, so only c1 counts here and the rotation
      // has no effect.
      if (fade_exists)
        gfx::draw_surface_tiled_ext(fade, placed.corner.x, placed.corner.y, placed.xscale, placed.yscale,
                                    colours.c1, alpha_out);
    }
    // The legacy path can leave here because it turned on neither the shader nor texture repeat.
    return;
  }

  bool usable = sys_shader_exists(shader) == 1;
  double w = dp_width, h = dp_height;
  RepeatRegion region;
  // The only paths that read the region run at level 0; otherwise it keeps its initial state.
  if (tiled && level == 0) region = repeat_region(view, w, h, placed);

  if (!deformed) {
    if (!tiled) {
      // Inside the image repeat changes nothing but the sampling at its edges, and off it
      // lets the platform skip what is transparent.
      bool inside = fr.left >= 0 && fr.top >= 0 && fr.left + fr.part_w <= fr.sprite_w &&
                    fr.top + fr.part_h <= fr.sprite_h;
      if (inside) gfx::draw_set_texture_repeat(false);
      gfx::draw_sprite_general(fr.sprite, fr.frame, fr.left, fr.top, fr.part_w, fr.part_h, placed.drawn.x,
                               placed.drawn.y, placed.xscale, placed.yscale, placed.rot, colours.c1, colours.c2,
                               colours.c3, colours.c4, alpha_in);
      gfx::draw_set_texture_repeat(true);
      draw_fade_flat();
    } else if (level == 0) {
      if (region.drawable) {
        draw_region(surf, region.left, region.top, region.width, region.height, region.corner, placed,
                    colours, alpha_in);
        if (fade_exists)
          draw_region(fade, region.left, region.top, region.width, region.height, region.corner, placed,
                      colours, alpha_out);
      }
    } else if (big_enough) {
      gfx::draw_surface_tiled_ext(surf, placed.corner.x, placed.corner.y, placed.xscale, placed.yscale,
                                  colours.c1, alpha_in);
      if (fade_exists)
        gfx::draw_surface_tiled_ext(fade, placed.corner.x, placed.corner.y, placed.xscale, placed.yscale,
                                    colours.c1, alpha_out);
    }
  } else {
    // The image goes into a mesh source first: the sprite's full size when drawn once, the
    // view (exactly what the flat path would show) when tiled.
    auto fill_source = [&](int source, int image, bool whole_image) {
      // Colours go into the source at alpha 1; the row's alpha is applied once, when the mesh is
      // drawn.
      gfx::surface_set_target(source);
      gfx::draw_clear_alpha(gfx::c_black, 0);
      if (tiled) {
        if (region.drawable)
          draw_region(image, region.left, region.top, region.width, region.height,
                      {region.corner.x - view.x, region.corner.y - view.y}, placed, colours, 1);
      } else if (whole_image) {
        gfx::draw_surface_general(image, 0, 0, gfx::surface_get_width(image), gfx::surface_get_height(image),
                                  0, 0, 1, 1, 0, colours.c1, colours.c2, colours.c3, colours.c4, 1);
      } else {
        // The part goes to its own left and top inside the full-size source, so a cut leaves a
        // transparent margin and does not shift the picture.
        gfx::draw_surface_general(image, fr.left, fr.top, fr.part_w, fr.part_h, fr.left, fr.top, 1, 1, 0,
                                  colours.c1, colours.c2, colours.c3, colours.c4, 1);
      }
      // The shader has worked on the image by now; it is off for the overlay and for the mesh draw
      // that follows.
      if (usable) gfx::shader_reset();
      draw_mesh_overlay(source);
      gfx::surface_reset_target();
    };
    auto mesh = [&](int source, double alpha) {
      // A tiled source already contains the scale and rotation, so its mesh sits on the view
      // unscaled and unturned. A single picture gets its placement here.
      Vec2 at = tiled ? view : placed.corner;
      double xs = tiled ? 1 : placed.xscale, ys = tiled ? 1 : placed.yscale, rot = tiled ? 0 : placed.rot;
      sys_deform_draw(t, row, gfx::surface_get_texture(source), gfx::surface_get_width(source),
                      gfx::surface_get_height(source), at.x, at.y, xs, ys, rot, alpha);
      // Set again because the outgoing picture may be filled next and has to pass through the same
      // shader.
      if (usable) gfx::shader_set(shader);
    };
    int sw = tiled ? to_index(w) : fr.sprite_w, sh = tiled ? to_index(h) : fr.sprite_h;
    int source = ensure_surface(t, row, col::def_surf, sw, sh);
    if (source >= 0) {
      fill_source(source, surf, false);
      mesh(source, alpha_in);
    }
    if (fade_exists) {
      // The outgoing picture can differ in size from the new sprite, so an untiled one gets a
      // source of its own size.
      int fw = tiled ? sw : gfx::surface_get_width(fade), fh = tiled ? sh : gfx::surface_get_height(fade);
      int fade_source = ensure_surface(t, row, col::def_fade_surf, fw, fh);
      if (fade_source >= 0) {
        fill_source(fade_source, fade, true);
        mesh(fade_source, alpha_out);
      }
    }
  }
  // Puts shader and repeat back, so that neither carries over into the next row.
  if (usable) gfx::shader_reset();
  gfx::draw_set_texture_repeat(false);
}

void draw_layer(double foreground, bool legacy) {
  ScriptState* s = self_state();
  if (!s || s->event_current < 0) return;
  Handle t = s->ds_scene;
  if (!platform::grid_exists(t)) return;
  const PerspectiveValues& pv = sys_perspective_values();
  LayerPlacement layer;
  layer.view = {s->room_xoffset, s->room_yoffset};
  layer.centre = {pv.per_width, pv.per_height};
  layer.camera = {pv.per_x, pv.per_y};
  layer.offset = {pv.per_xoffset, pv.per_yoffset};
  layer.rot = pv.per_rot;
  // Foreground and background have their own strength and zoom, so the two layers can move and
  // scale by different amounts under one camera.
  layer.strength = foreground == 1 ? pv.per_strength_fg : pv.per_strength_bg;
  layer.zoom = foreground == 1 ? pv.per_zoom_fg : pv.per_zoom_bg;
  for (int row = 0; row < platform::grid_height(t); ++row) {
    // A row whose name is -1 is passed over, whatever its other cells hold.
    if (grid_get(t, col::name, row) == platform::Value(-1)) continue;
    if (num(t, col::scene::foreground, row) != foreground) continue;
    draw_scene_row(t, row, layer, {legacy, foreground});
  }
}

}  // namespace

void sys_layer_draw_scene(double foreground) {
  draw_layer(foreground, false);
}

// Draws the same rows from their sprites, without the row shader, deformation or a baked copy of
// the current image.
void sys_layer_draw_scene_legacy(double foreground) {
  draw_layer(foreground, true);
}

}  // namespace orvik
