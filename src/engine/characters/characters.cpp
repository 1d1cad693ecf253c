#include "engine/characters/characters.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "engine/core/columns.hpp"
#include "engine/core/draw_call.hpp"
#include "engine/core/entity_action.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/tables.hpp"
#include "engine/core/utilities.hpp"
#include "engine/motion/deformation.hpp"
#include "engine/motion/shader.hpp"
#include "engine/stage/scene_renderer.hpp"
#include "engine/stage/scene_row.hpp"
#include "platform/gfx/draw.hpp"
#include "platform/gfx/shaders.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/gfx/surfaces.hpp"

namespace orvik {
namespace {

namespace gfx = platform::gfx;
namespace ch = col::character;
using platform::grid_get;
using platform::grid_set;
using platform::Handle;
using platform::Value;

constexpr std::string_view top_sprite_name = "spr_bug";

double num(Handle t, int c, int r) {
  return grid_get(t, c, r).number();
}

bool is_sprite(double sprite) {
  return sprite >= 0 && gfx::sprite_exists(static_cast<int>(sprite));
}

bool surface_ok(double surface) {
  return surface >= 0 && gfx::surface_exists(static_cast<int>(surface));
}

// The row's values and its body frame's advance; a frame past the count is reduced once,
// also while paused (the shared advance does that only while it runs).
RowFrame frame_begin(Handle t, int row, double time_offset) {
  RowFrame fr = row_frame_begin(t, row, time_offset);
  double count = num(t, col::frame_count, row);
  if (ov_pause == 1 && num(t, col::frame, row) > count)
    grid_set(t, col::frame, row, num(t, col::frame, row) - count);
  return fr;
}

struct Pass {
  bool legacy = false;
  double highlight = 1;
  bool count_attachments = true;
};

void ensure_highlight(ScriptState& s) {
  if (surface_ok(s.surf_highlight)) return;
  s.surf_highlight = gfx::surface_create(32, 32);
  if (s.surf_highlight >= 0) gfx::surface_clear(s.surf_highlight, gfx::c_black, char_shade_alpha);
}

// The image of a row (a surface region or a sprite part) drawn undeformed, or into its
// deformation source and through the mesh.
struct Image {
  bool sprite = false;
  int handle = -1;
  double frame = 0;
  double left = 0, top = 0, width = 0, height = 0;  // the drawn part
};

void draw_image_part(const Image& im, double left, double top, double w, double h, Vec2 at, double xs,
                     double ys, double rot, const RowColours& c, double alpha) {
  if (im.sprite)
    gfx::draw_sprite_general(im.handle, im.frame, left, top, w, h, at.x, at.y, xs, ys, rot, c.c1, c.c2, c.c3,
                             c.c4, alpha);
  else
    gfx::draw_surface_general(im.handle, left, top, w, h, at.x, at.y, xs, ys, rot, c.c1, c.c2, c.c3, c.c4,
                              alpha);
}

int image_width(const Image& im) {
  return im.sprite ? gfx::sprite_get_width(im.handle) : gfx::surface_get_width(im.handle);
}
int image_height(const Image& im) {
  return im.sprite ? gfx::sprite_get_height(im.handle) : gfx::surface_get_height(im.handle);
}

struct DrawState {
  Handle t;
  int row;
  Placed placed;
  RowColours colours;
  double alpha_in, alpha_out;
  bool deformed;
  bool usable;  // the row's shader is current
  int shader;
  // Composites hold colour already multiplied by alpha (drawn onto a transparent
  // surface); drawn again by source alpha their soft edges would darken.
  bool premultiplied = false;
};

bool plain_blending() {
  return gfx::draw_get_blend_enable() && gfx::draw_get_blend_mode() == gfx::BlendState{};
}

int scaled_colour(int c, double k) {
  auto ch = [k](int v) { return static_cast<int>(std::lround(v * k)); };
  return gfx::make_colour_rgb(ch(gfx::colour_get_red(c)), ch(gfx::colour_get_green(c)),
                              ch(gfx::colour_get_blue(c)));
}

RowColours scaled_colours(const RowColours& c, double k) {
  return {scaled_colour(c.c1, k), scaled_colour(c.c2, k), scaled_colour(c.c3, k), scaled_colour(c.c4, k)};
}

// A premultiplied surface at `alpha`: colour and alpha scaled alike, added over what the
// destination keeps.
void draw_premultiplied_part(const Image& im, double left, double top, double w, double h, Vec2 at, double xs,
                             double ys, double rot, const RowColours& c, double alpha) {
  gfx::BlendState before = gfx::draw_get_blend_mode();
  gfx::draw_set_blend_mode_ext_sep(gfx::BlendFactor::One, gfx::BlendFactor::InvSrcAlpha, gfx::BlendFactor::One,
                                   gfx::BlendFactor::InvSrcAlpha);
  draw_image_part(im, left, top, w, h, at, xs, ys, rot, scaled_colours(c, std::clamp(alpha, 0.0, 1.0)), alpha);
  gfx::draw_set_blend_state(before);
}

// The new image at its share of the cross-fade, then the outgoing one (when there is one)
// over it at the same place, undeformed or through the row's mesh.
void draw_row_images(const DrawState& d, const Image& current, const Image* outgoing) {
  const Placed& p = d.placed;
  if (!d.deformed) {
    auto draw = d.premultiplied ? draw_premultiplied_part : draw_image_part;
    draw(current, current.left, current.top, current.width, current.height, p.drawn, p.xscale, p.yscale, p.rot,
         d.colours, d.alpha_in);
    if (outgoing)
      draw(*outgoing, 0, 0, image_width(*outgoing), image_height(*outgoing), p.drawn, p.xscale, p.yscale, p.rot,
           d.colours, d.alpha_out);
    return;
  }
  auto through_mesh = [&](const Image& im, int column, bool whole, double alpha) {
    int w = image_width(im), h = image_height(im);
    int source = ensure_surface(d.t, d.row, column, w, h);
    if (source < 0 || !gfx::surface_set_target(source)) return;
    gfx::draw_clear_alpha(gfx::c_black, 0);
    if (whole)
      draw_image_part(im, 0, 0, w, h, {0, 0}, 1, 1, 0, d.colours, 1);
    else
      draw_image_part(im, im.left, im.top, im.width, im.height, {im.left, im.top}, 1, 1, 0, d.colours, 1);
    if (d.usable) gfx::shader_reset();
    draw_mesh_overlay(source);
    gfx::surface_reset_target();
    // Placed by the whole image's corner: the drawn part keeps its place in the source.
    sys_deform_draw(d.t, d.row, gfx::surface_get_texture(source), w, h, p.corner.x, p.corner.y, p.xscale,
                    p.yscale, p.rot, alpha);
    if (d.usable) gfx::shader_set(d.shader);
  };
  through_mesh(current, col::def_surf, false, d.alpha_in);
  if (outgoing) through_mesh(*outgoing, col::def_fade_surf, true, d.alpha_out);
}

// One attachment inside the composite (the current render target).
void draw_attachment(Handle a, int row, double time_offset, const Pass& pass) {
  RowFrame fr = frame_begin(a, row, time_offset);
  RowAnimation anim = row_animation(a, row);
  int shader = static_cast<int>(num(a, col::shader, row));
  bool usable = false;
  if (!pass.legacy) {
    sys_deform_perform(a, row);
    sys_shader_perform(a, row);
    usable = sys_shader_exists(shader) == 1;
  }
  RowPose pose = row_pose(a, row, fr, anim);
  Placed placed = place_flat({0, 0}, pose);
  write_drawn(a, row, fr, placed);
  double fade_alpha = num(a, col::fade_alpha, row);
  DrawState d{a,
              row,
              placed,
              row_colours(a, row),
              fr.alpha * anim.alpha * fade_alpha,
              anim.alpha * std::min(1 - fade_alpha, fr.alpha),
              !pass.legacy && num(a, col::def_script, row) != -1,
              usable,
              shader};
  Image current{true, fr.sprite, fr.frame, fr.left, fr.top, fr.part_w, fr.part_h};
  double fade = num(a, col::attach::fade_sprite, row);
  Image outgoing{true, static_cast<int>(fade), fr.frame, 0, 0, 0, 0};
  draw_row_images(d, current, is_sprite(fade) ? &outgoing : nullptr);
  if (usable) gfx::shader_reset();
}

// The face drawn over the body: the talking one while the row speaks, else the idle one.
struct Face {
  int sprite = -1;
  double frame = 0;
  double x = 0, y = 0;
};

Face face_of(Handle t, int row, double idle_frame) {
  double talk = num(t, ch::face_talk, row), idle = num(t, ch::face_idle, row);
  bool speaking = num(t, ch::active_text, row) == 1 || num(t, ch::active_audio, row) == 1;
  Face f{-1, 0, num(t, ch::face_x, row), num(t, ch::face_y, row)};
  if (speaking && is_sprite(talk) && ov_pause == 0) {
    f.sprite = static_cast<int>(talk);
    f.frame = sprite_get_index(f.sprite);
  } else if (is_sprite(idle)) {
    f.sprite = static_cast<int>(idle);
    f.frame = idle_frame;
  }
  return f;
}

// `colour` darkens both alike (white leaves them as they are).
void draw_body_and_face(int body, double body_frame, const Face& face, int colour = gfx::c_white) {
  gfx::draw_sprite_ext(body, body_frame, gfx::sprite_get_xoffset(body), gfx::sprite_get_yoffset(body), 1, 1,
                       0, colour, 1);
  if (face.sprite >= 0) gfx::draw_sprite_ext(face.sprite, face.frame, face.x, face.y, 1, 1, 0, colour, 1);
}

// What the composite of a row without attachments holds: redrawing it is skipped while
// none of it changes, which on a software renderer is most of the stage's fill. Rows with
// attachments are redrawn every frame (their parts move and deform on their own).
struct Composite {
  std::uint64_t stamp = 0;  // the surface's content stamp right after the composite was drawn
  int body = -1, body_index = 0;
  int face = -1, face_index = 0;
  double face_x = 0, face_y = 0;
  int grey = 255;  // the speaker shade, as the grey body and face are drawn with
  gfx::BlendState blend;
  bool filter = false;
  int shader = -1;  // a shader set around the whole layer
  // False while the row is drawn straight onto the stage and the surface was not brought
  // up to date.
  bool made = true;
  bool operator==(const Composite&) const = default;
};

// Keyed by surface handle (handles are never reused); pruned when it grows past what a
// stage holds, as freed surfaces leave their entries behind.
std::unordered_map<int, Composite>& composites() {
  static std::unordered_map<int, Composite> m;
  return m;
}

void remember(int surf, const Composite& c) {
  if (composites().size() > 256) composites().clear();  // entries of freed surfaces
  composites()[surf] = c;
}

bool composite_current(int surf, Composite& want) {
  auto it = composites().find(surf);
  if (it == composites().end()) return false;
  want.stamp = gfx::surface_content_stamp(surf);
  return want.stamp != 0 && it->second == want;
}

// Only the face's frame differs from what the surface holds (an idle face playing): the
// face's rectangle is all that changes.
bool only_the_face_moved(int surf, const Composite& want) {
  auto it = composites().find(surf);
  if (it == composites().end() || want.face < 0 || !it->second.made ||
      it->second.stamp != gfx::surface_content_stamp(surf) || !plain_blending())
    return false;
  Composite had = it->second;
  had.face_index = want.face_index;
  had.stamp = want.stamp;
  return had == want && gfx::sprite_get_width(want.body) == gfx::surface_get_width(surf) &&
         gfx::sprite_get_height(want.body) == gfx::surface_get_height(surf);
}

void made(int surf, Composite c) {
  c.made = true;
  c.stamp = gfx::surface_content_stamp(surf);
  remember(surf, c);
}

void make_composite(int surf, const Composite& c) {
  if (!gfx::surface_set_target(surf)) return;
  gfx::draw_clear_alpha(gfx::c_black, 0);
  Face face{c.face, static_cast<double>(c.face_index), c.face_x, c.face_y};
  draw_body_and_face(c.body, c.body_index, face, gfx::make_colour_rgb(c.grey, c.grey, c.grey));
  gfx::surface_reset_target();
  made(surf, c);
}

// The body's pixels under the face put back as a cleared surface drawn over would hold them
// (colour times alpha, alpha), then the new face over them: the same pixels as drawing the
// whole composite again, for the face's share of its fill.
void redraw_face(int surf, const Composite& c) {
  if (!gfx::surface_set_target(surf)) return;
  double x = c.face_x - gfx::sprite_get_xoffset(c.face), y = c.face_y - gfx::sprite_get_yoffset(c.face);
  double x0 = std::max(0.0, x), y0 = std::max(0.0, y);
  double x1 = std::min<double>(gfx::surface_get_width(surf), x + gfx::sprite_get_width(c.face));
  double y1 = std::min<double>(gfx::surface_get_height(surf), y + gfx::sprite_get_height(c.face));
  int grey = gfx::make_colour_rgb(c.grey, c.grey, c.grey);
  if (x1 > x0 && y1 > y0) {
    gfx::BlendState before = gfx::draw_get_blend_mode();
    gfx::draw_set_blend_mode_ext_sep(gfx::BlendFactor::SrcAlpha, gfx::BlendFactor::Zero, gfx::BlendFactor::One,
                                     gfx::BlendFactor::Zero);
    gfx::draw_sprite_general(c.body, c.body_index, x0, y0, x1 - x0, y1 - y0, x0, y0, 1, 1, 0, grey, grey, grey,
                             grey, 1);
    gfx::draw_set_blend_state(before);
    gfx::draw_sprite_ext(c.face, c.face_index, c.face_x, c.face_y, 1, 1, 0, grey, 1);
  }
  gfx::surface_reset_target();
  made(surf, c);
}

// A row whose composite would only be drawn once, opaque, by plain blending, looks the
// same drawn straight onto the stage: body, then face, where the composite would put them.
// That spares the composite's surface and a pass over it, the bulk of a stage's first frame.
void draw_direct(const DrawState& d, const RowFrame& fr, const Composite& c) {
  const Placed& p = d.placed;
  const RowColours& k = d.colours;  // the shade included
  bool repeat = gfx::draw_get_texture_repeat();
  if (repeat) gfx::draw_set_texture_repeat(false);  // the face is clipped to the part, never repeated
  gfx::draw_sprite_general(c.body, c.body_index, fr.left, fr.top, fr.part_w, fr.part_h, p.drawn.x, p.drawn.y,
                           p.xscale, p.yscale, p.rot, k.c1, k.c2, k.c3, k.c4, 1);
  if (c.face >= 0) {
    double fx = c.face_x - gfx::sprite_get_xoffset(c.face), fy = c.face_y - gfx::sprite_get_yoffset(c.face);
    gfx::draw_sprite_general(c.face, c.face_index, fr.left - fx, fr.top - fy, fr.part_w, fr.part_h, p.drawn.x,
                             p.drawn.y, p.xscale, p.yscale, p.rot, k.c1, k.c2, k.c3, k.c4, 1);
  }
  if (repeat) gfx::draw_set_texture_repeat(true);
}

// The idle face plays once up to its frame count (drawn as frame 0), rests for face_pause
// seconds, then plays again. Returns the frame to draw in this draw.
double advance_idle_face(Handle t, int row, double time_offset, double time_frame) {
  double ff = num(t, ch::face_frame, row), rested = num(t, ch::face_time, row);
  double count = num(t, ch::face_frame_count, row), idle = num(t, ch::face_idle, row);
  if (is_sprite(idle) && ov_pause == 0)
    grid_set(t, ch::face_frame, row,
             std::min(count, ff + sprite_get_speed_real(static_cast<int>(idle)) * time_offset));
  if (ff >= count) {
    grid_set(t, ch::face_time, row, rested + time_frame);
    if (rested >= num(t, ch::face_pause, row)) {
      grid_set(t, ch::face_time, row, 0);
      grid_set(t, ch::face_frame, row, 0);
    }
  }
  return ff;
}

// The composite of a row with attachments, drawn anew: attachments above z 0 behind body
// and face, the others in front, then the shade as an overlay.
void make_attached_composite(ScriptState& s, int surf, Handle attachments, int body, const RowFrame& fr,
                             const Face& face, bool highlighted, double shade, const Pass& pass) {
  if (!gfx::surface_set_target(surf)) return;
  gfx::draw_clear_alpha(gfx::c_black, 0);
  int count = platform::grid_height(attachments);
  if (pass.count_attachments && ov_debug == 1) s.attach_count += count;
  bool drawn = false;
  for (int a = 0; a < count; ++a) {
    if (!drawn && num(attachments, col::z, a) <= 0) {
      draw_body_and_face(body, fr.frame, face);
      drawn = true;
    }
    draw_attachment(attachments, a, s.time_offset, pass);
  }
  if (!drawn) draw_body_and_face(body, fr.frame, face);
  if (highlighted) {
    // Black over the composite by the destination's colour: each pixel keeps its alpha
    // and is darkened by the overlay's alpha times the shade.
    gfx::BlendState before = gfx::draw_get_blend_mode();
    gfx::draw_set_blend_mode_ext(gfx::BlendFactor::DestColour, gfx::BlendFactor::InvSrcAlpha);
    gfx::draw_surface_stretched_ext(s.surf_highlight, 0, 0, fr.sprite_w, fr.sprite_h, gfx::c_white,
                                    std::clamp(shade, 0.0, 1.0));
    gfx::draw_set_blend_state(before);
  }
  gfx::surface_reset_target();
}

void draw_char_row(ScriptState& s, Handle t, int row, const LayerPlacement& layer, const Pass& pass) {
  RowFrame fr = frame_begin(t, row, s.time_offset);
  double shade = num(t, ch::highlight, row);
  double ff = advance_idle_face(t, row, s.time_offset, s.time_frame);

  int body = fr.sprite;
  int surf = static_cast<int>(num(t, col::surf, row));
  if (!surface_ok(surf)) {
    surf = gfx::surface_create(std::max(1, fr.sprite_w), std::max(1, fr.sprite_h));
    grid_set(t, col::surf, row, surf);
    if (!pass.legacy && num(t, col::def_surf, row) >= 0) entity_free_surface_cell(t, col::def_surf, row);
  }
  Handle attachments = static_cast<Handle>(num(t, ch::attach_grid, row));
  if (!platform::grid_exists(attachments)) {
    attachments = table_create(TableKind::attach);
    grid_set(t, ch::attach_grid, row, attachments);
  }

  int count = platform::grid_height(attachments);
  Face face = face_of(t, row, ff);
  bool highlighted = !pass.legacy && pass.highlight == 1 && surface_ok(s.surf_highlight);
  if (highlighted) gfx::draw_set_alpha(1);  // as the darkening leaves it
  // Alone, body and face take the shade as their colour: the same darkening as the overlay
  // of a row with attachments, without a pass over the whole composite.
  int grey = highlighted ? static_cast<int>(std::lround(255 * (1 - char_shade_alpha * std::clamp(shade, 0.0, 1.0))))
                         : 255;
  int shader = static_cast<int>(num(t, col::shader, row));
  bool usable = !pass.legacy && sys_shader_exists(shader) == 1;
  bool plain = !usable && gfx::shader_current() == -1 && plain_blending();
  // Drawn by the built-in shader, the shade can as well be the colour the composite is drawn
  // with: the composite then stays as it is while the shade moves.
  bool shade_when_drawn = count == 0 && plain;
  Composite want{0,
                 body,
                 gfx::sprite_frame_index(body, fr.frame),
                 face.sprite,
                 face.sprite >= 0 ? gfx::sprite_frame_index(face.sprite, face.frame) : 0,
                 face.x,
                 face.y,
                 shade_when_drawn ? 255 : grey,
                 gfx::draw_get_blend_mode(),
                 gfx::draw_get_texture_filter(),
                 gfx::shader_current(),
                 true};
  double fade = num(t, col::fade_surf, row);
  bool outgoing = surface_ok(fade);
  // The composite is left as it is when the row may be drawn straight onto the stage;
  // whether it is, is known once its deformation has run.
  bool may_go_direct = surf >= 0 && count == 0 && plain && !outgoing && fr.left >= 0 && fr.top >= 0 &&
                       fr.left + fr.part_w <= gfx::surface_get_width(surf) &&
                       fr.top + fr.part_h <= gfx::surface_get_height(surf) &&
                       fr.sprite_w == gfx::surface_get_width(surf) && fr.sprite_h == gfx::surface_get_height(surf);
  auto bring_up_to_date = [&] {
    if (surf < 0) return;
    if (count > 0)
      make_attached_composite(s, surf, attachments, body, fr, face, highlighted, shade, pass);
    else if (composite_current(surf, want))
      return;
    else if (only_the_face_moved(surf, want))
      redraw_face(surf, want);
    else
      make_composite(surf, want);
  };
  if (!may_go_direct) bring_up_to_date();

  RowAnimation anim = row_animation(t, row);
  if (!pass.legacy) {
    sys_deform_perform(t, row);
    sys_shader_perform(t, row);
    double k = 6 * s.time_frame;
    double flag = num(t, ch::speaker_flag, row);
    if (pass.highlight == 1 && flag == 0) {
      if (shade < 1) grid_set(t, ch::highlight, row, shade + (1 - shade) * k);
    } else if (shade > 0) {
      grid_set(t, ch::highlight, row, shade - shade * k);
    }
  }

  RowPose pose = row_pose(t, row, fr, anim);
  Placed placed = place_in_perspective(layer, pose);
  write_drawn(t, row, fr, placed);
  double fade_alpha = num(t, col::fade_alpha, row);
  bool deformed = !pass.legacy && num(t, col::def_script, row) != -1;
  RowColours colours = row_colours(t, row);
  DrawState d{t,
              row,
              placed,
              shade_when_drawn ? scaled_colours(colours, grey / 255.0) : colours,
              fr.alpha * anim.alpha * fade_alpha,
              anim.alpha * std::min(1 - fade_alpha, fr.alpha),
              deformed,
              usable,
              shader,
              plain && !deformed};
  if (may_go_direct && !deformed && d.alpha_in >= 1) {
    auto it = composites().find(surf);
    if (it != composites().end() && it->second.made) {
      // Not needed while the row is drawn straight: its pixels go (a replace makes them
      // again), and the handle's successor has no storage until it is drawn into.
      composites().erase(it);
      gfx::surface_free(surf);
      surf = gfx::surface_create(std::max(1, fr.sprite_w), std::max(1, fr.sprite_h));
      grid_set(t, col::surf, row, surf);
    }
    want.made = false;
    if (surf >= 0) remember(surf, want);
    draw_direct(d, fr, want);
  } else if (surf >= 0) {
    if (may_go_direct) bring_up_to_date();
    Image current{false, surf, 0, fr.left, fr.top, fr.part_w, fr.part_h};
    Image old{false, static_cast<int>(fade), 0, 0, 0, 0, 0};
    draw_row_images(d, current, outgoing ? &old : nullptr);
  }
  if (usable) gfx::shader_reset();
}

enum class Rows { all, top_only, until_protagonist };

void draw_pass(const Pass& pass, Rows rows) {
  ScriptState* s = self_state();
  if (!s || s->event_current < 0) return;
  if (!pass.legacy) ensure_highlight(*s);
  if (pass.count_attachments) s->attach_count = 0;
  Handle t = s->ds_character;
  if (!platform::grid_exists(t)) return;
  const PerspectiveValues& pv = sys_perspective_values();
  LayerPlacement layer;
  layer.view = {s->room_xoffset, s->room_yoffset};
  layer.centre = {pv.per_width, pv.per_height};
  layer.camera = {pv.per_x, pv.per_y};
  layer.offset = {pv.per_xoffset, pv.per_yoffset};
  layer.rot = pv.per_rot;
  layer.strength = pv.per_strength_char;
  layer.zoom = pv.per_zoom_char;
  int protagonist = rows == Rows::until_protagonist ? gfx::sprite_find(top_sprite_name) : -2;
  // Rows are read by index on every turn: a row procedure never adds or removes rows.
  for (int row = 0; row < platform::grid_height(t); ++row) {
    if (grid_get(t, col::name, row) == Value(-1)) continue;
    int body = static_cast<int>(num(t, col::sprite, row));
    if (rows == Rows::top_only && gfx::sprite_get_name(body) != top_sprite_name) continue;
    if (rows == Rows::until_protagonist && body == protagonist) return;
    draw_char_row(*s, t, row, layer, pass);
  }
}

}  // namespace

void char_composite_refresh(int surf) {
  auto it = composites().find(surf);
  if (it == composites().end() || it->second.made || !gfx::surface_exists(surf)) return;
  // Drawn as the layer would have: straight rows have plain blending.
  bool filter = gfx::draw_get_texture_filter(), blend_on = gfx::draw_get_blend_enable();
  gfx::BlendState blend = gfx::draw_get_blend_mode();
  gfx::draw_set_texture_filter(it->second.filter);
  gfx::draw_set_blend_enable(true);
  gfx::draw_set_blend_state(it->second.blend);
  make_composite(surf, it->second);
  gfx::draw_set_blend_state(blend);
  gfx::draw_set_blend_enable(blend_on);
  gfx::draw_set_texture_filter(filter);
}

void sys_layer_draw_char(double highlight) {
  draw_pass({false, highlight, true}, Rows::all);
}

void sys_layer_draw_char_top(double highlight) {
  draw_pass({false, highlight, false}, Rows::top_only);
}

void sys_layer_draw_char_legacy() {
  draw_pass({true, 0, true}, Rows::all);
}

void sys_layer_draw_char_yedek(double highlight) {
  draw_pass({false, highlight, true}, Rows::until_protagonist);
}

}  // namespace orvik
