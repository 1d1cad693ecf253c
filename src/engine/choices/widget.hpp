#pragma once
// The widget rows shared by options, buttons and backlog buttons: one 146-column layout
// and one highlight model. A row is new (-1) until its first draw, then idle (0), hover
// (1) or select (2); each state has a sprite, a position and scale target and a caption
// colour, and a change of state starts an eased tween from where the row stands. The
// caption is drawn once in white into a cached surface of the idle sprite's size and
// drawn tinted with the state's colour.
#include <string>

#include "engine/core/tables.hpp"
#include "platform/containers.hpp"
#include "platform/value.hpp"

namespace orvik {

inline constexpr int ui_state_new = -1;
inline constexpr int ui_state_idle = 0;
inline constexpr int ui_state_hover = 1;
inline constexpr int ui_state_select = 2;

// Everything a create writes. Forms without a text position leave text_x, text_y at -1
// (centred); forms without an origin leave `own_origin` true.
struct WidgetSpec {
  platform::Value id;
  std::string caption;
  int sprite = -1, hover_sprite = -1, select_sprite = -1;
  bool own_origin = true;
  double xorig = 0, yorig = 0;
  double x = 0, y = 0, z = 0;
  double text_x = -1, text_y = -1;
  double scaling = -4;
  int font = -1;
  double colour = 16777215;
  double hover_dx = 0, hover_dy = 0, hover_xscale = 1, hover_yscale = 1, hover_col = 16777215;
  double select_dx = 0, select_dy = 0, select_xscale = 1, select_yscale = 1, select_col = 16777215;
  double state_duration = 0;
  double ease = 0;
  double hover_sound = -1, select_sound = -1;  // buttons only
};

// The hover and select targets of the transformed forms, as offsets from the idle place.
struct Highlight {
  double hover_dx, hover_dy, hover_xscale, hover_yscale, hover_col;
  double select_dx, select_dy, select_xscale, select_yscale, select_col;
  double duration;  // at least 0.01 s
};
void widget_transform(WidgetSpec& w, const Highlight& h);

// The highlight duration of the plain forms: one nominal frame per frame of the select
// sprite, one frame when it does not exist.
double widget_plain_duration(int select_sprite);

// What a plain button create asks for; the extended forms then give it an origin, a text
// position, a scaling and sounds (an invalid sound becomes -1).
WidgetSpec widget_button_spec(const platform::Value& id, const std::string& text, int sprite,
                              int hover_sprite, int select_sprite, double x, double y, double z, int font,
                              double colour, double ease);
void widget_button_ext(WidgetSpec& w, double xorig, double yorig, double text_x, double text_y,
                       double scaling, double hover_sound, double select_sound);

// Appends and fills a row (caption position, columns, origin, scaling factors and the
// seeded drawn geometry); the caller starts the entry transition and sorts. Returns the
// row, or -1 when the table does not exist.
int widget_add_row(TableKind kind, platform::Handle table, const WidgetSpec& w);
// The drawn geometry from the row's size, position, origin and scales (before a draw).
void widget_seed_drawn(platform::Handle table, int row);

// ---- the renderer's steps ----
struct WidgetGeom {
  double left = 0, top = 0, width = 0, height = 0;
  double xscale = 1, yscale = 1, rot = 0, alpha = 1;
  double x = 0, y = 0;  // top-left of the drawn part
};
// Geometry of this draw with the transition's offsets, placed from (ox, oy); stored in the
// drawn columns.
WidgetGeom widget_geometry(platform::Handle table, int row, double ox, double oy);
// The frame to draw (taken before the row's frame advances at the idle sprite's speed).
double widget_frame_step(platform::Handle table, int row, double time_offset);
// The pointer over the unrotated hit box of the idle sprite's bounding box, edges in.
bool widget_pointer_inside(platform::Handle table, int row, const WidgetGeom& g);
// The pointer over the hit box of any unrotated row as last drawn (its drawn columns).
bool widget_pointer_on_any_drawn(platform::Handle table);
// Pointer tests against the position at the end of the last draw.
bool widget_pointer_moved(double xprevious, double yprevious);
bool widget_pressed();
bool widget_released();
bool widget_held();
// Enters `state` when it differs from the row's and runs one step of the highlight tween;
// the frame to draw becomes 0 when the new state's sprite exists.
void widget_highlight(platform::Handle table, int row, int state, double time_frame, double& frame);
// Makes the caption surface when it does not exist.
void widget_caption_surface(platform::Handle table, int row);
// The state's sprite and the caption (from the surface, or as text in the legacy form).
void widget_draw(platform::Handle table, int row, const WidgetGeom& g, int state, double frame, int colour,
                 bool legacy);
// The sprite of a highlight state.
int widget_state_sprite(platform::Handle table, int row, int state);

}  // namespace orvik
