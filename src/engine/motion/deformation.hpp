#pragma once
// Mesh deformations: a grid of `def_width` x `def_height` points laid over a row's image,
// moved by offsets that a keyframe script sets per keyframe, eased from keyframe to
// keyframe with the timing of animations (even split, loop, reverse, ease override, a
// return to zero offsets over one more keyframe), and drawn as textured triangles stretched
// between the moved points.
//
// A renderer that deforms calls sys_deform_perform once per draw for the row (after
// sys_anim_perform, before sys_shader_perform). While the row's `def_script` is not -1 it
// draws the row's image flat into the row's `def_surf` (made with sys_deform_surface), adds
// the debug overlay (sys_deform_draw_overlay) and draws that surface through the mesh with
// sys_deform_draw, before advancing another row: the mesh size is that of the row advanced
// last.
#include "engine/motion/keyframes.hpp"
#include "engine/motion/motion_clock.hpp"
#include "platform/containers.hpp"
#include "platform/gfx/texture.hpp"
#include "platform/value.hpp"

#include <vector>

namespace orvik {

// Target offsets of every point, indexed by point column and mesh row. Writes outside the
// mesh go nowhere.
class MeshTargets {
 public:
  void reset(int width, int height);
  double& operator()(int column, int row);
  double get(int column, int row) const;
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_ = 0, height_ = 0;
  std::vector<double> values_;
  double scratch_ = 0;
};

// The variables of a deformation script. def_width and def_height are 2 and 4 before the
// set-up pass; a script changes them in its deform() block (at least 2 each is kept).
struct DeformOutputs {
  int def_width = 2, def_height = 4;
  MeshTargets def_xpoint, def_ypoint;
  double def_ease = 0;
};
DeformOutputs& deform_outputs();

// In a deformation script: true only in the set-up pass.
bool deform();

void sys_deform_init(platform::Handle table, int row, double script, double duration, double loop,
                     double reverse, double ease);
// One frame: 1 while the deformation is in progress, 0 when idle and on the frame its
// return to zero ends (the point grid and `def_surf` are gone then).
int sys_deform_perform(platform::Handle table, int row);
void sys_deform_term(platform::Handle table, int row);

// What the row is: a tiled scene at render level 0 lets its outer points move only outward.
struct DeformRow {
  bool outward_edges = false;
};
DeformRow deform_row_kind(platform::Handle table, int row);
void sys_deform_init_ext(platform::Handle table, int row, double script, double duration, double loop,
                         double reverse, double ease, const MotionClock& clock);
int sys_deform_perform_ext(platform::Handle table, int row, DeformRow kind, const MotionClock& clock);
void sys_deform_term_ext(platform::Handle table, int row, const MotionClock& clock);

// Draws the texture (the whole of it, width x height px) through the row's mesh: the image's
// top-left corner at (x, y), the row's total scales and rotation, at the given alpha, in
// white. The draw alpha is 1 afterwards.
void sys_deform_draw(platform::Handle table, int row, const platform::gfx::Texture& texture, double width,
                     double height, double x, double y, double xscale, double yscale, double rot,
                     double alpha);
// The mesh's vertices as sys_deform_draw sends them (two triangles per cell).
struct MeshVertex {
  double x = 0, y = 0, u = 0, v = 0;
};
std::vector<MeshVertex> sys_deform_vertices(platform::Handle table, int row, double width, double height,
                                            double x, double y, double xscale, double yscale, double rot);

// The row's source surface in `column` (def_surf or def_fade_surf) at width x height:
// made when missing or lost, resized when its size differs. -1 when it cannot be made.
int sys_deform_surface(platform::Handle table, int row, int column, int width, int height);
// The debug overlay into the current target (a source surface of width x height px): with
// ov_debug and ov_debug_helpers on, each cell outlined in green with its rising diagonal.
void sys_deform_draw_overlay(double width, double height);

// ---- story actions: they complete in the step they start in ----
void orvik_scene_deform_start(const platform::Value& id, KeyScript script, double duration, double loop,
                              double reverse, double ease = 0);
void orvik_scene_deform_stop(const platform::Value& id);
void orvik_char_deform_start(const platform::Value& id, KeyScript script, double duration, double loop,
                             double reverse, double ease = 0);
void orvik_char_deform_stop(const platform::Value& id);
void orvik_attach_deform_start(const platform::Value& character, const platform::Value& id, KeyScript script,
                               double duration, double loop, double reverse, double ease = 0);
void orvik_attach_deform_stop(const platform::Value& character, const platform::Value& id);
void orvik_textbox_deform_start(const platform::Value& id, KeyScript script, double duration, double loop,
                                double reverse, double ease = 0);
void orvik_textbox_deform_stop(const platform::Value& id);
void orvik_text_deform_start(const platform::Value& id, KeyScript script, double duration, double loop,
                             double reverse, double ease = 0);
void orvik_text_deform_stop(const platform::Value& id);
void orvik_label_deform_start(const platform::Value& id, KeyScript script, double duration, double loop,
                              double reverse, double ease = 0);
void orvik_label_deform_stop(const platform::Value& id);
void orvik_prompt_deform_start(const platform::Value& id, KeyScript script, double duration, double loop,
                               double reverse, double ease = 0);
void orvik_prompt_deform_stop(const platform::Value& id);

// ---- the engine's deformation scripts ----
void def_breathe();
void def_sweep();
void def_wave();

struct DeformHandles {
  int breathe = -1, sweep = -1, wave = -1;
};
const DeformHandles& deform_handles();

}  // namespace orvik
